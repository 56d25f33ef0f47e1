#pragma once

// Everything a read left in orders, as one text: two reads of the same reply compare equal only
// when they left the same records. Shared by the tests and the order reply fuzz target.

#include "RecordSnapshots.h"
#include "UOrderLists.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

namespace orders_test {

// The order's JSON with what the board derives from it (proceed time, current delivery) and
// its change flags.
[[nodiscard]] nlohmann::ordered_json OrderSnapshot(const TOrder &AOrder);
// The snapshots of a list's orders, in order, as text.
[[nodiscard]] std::string BoardSnapshot(const TOrderList &AList);

// Everything an order holds, as text: its RecordSnapshot, every raw record of every child list
// (deleted ones too) and every child record with their own children, the local values, the
// proceed time and the whole current delivery. Equal texts: nothing of the order differs.
[[nodiscard]] std::string WholeOrderSnapshot(const TOrder &AOrder);
// The same for a delivery: fields, statuses, messages, charges and the last message.
[[nodiscard]] std::string WholeDeliverySnapshot(const TDelivery &ADelivery);

// How a read ended: "read" when ARead returned normally, else the class and text of what it
// threw.
template <typename TRead> [[nodiscard]] std::string ReadOutcome(TRead &&ARead)
{
    try {
        ARead();
        return "read";
    } catch (const Exception &AError) {
        return std::string(AError.ClassName()) + ": " + AError.what();
    } catch (const std::exception &AError) {
        return std::string("std::exception: ") + AError.what();
    }
}

} // namespace orders_test
