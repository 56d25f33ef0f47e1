// The menu, history and statistics records reading a server reply: change histories (and a
// snapshot text on its own), menu items with their links, groups, options, a platform's menu
// comparison, categories and the finished-order statistics, with what the pages ask of them.

#include "UCategories.h"
#include "UFinishedOrderStats.h"
#include "UJsonLimits.h"
#include "ULoggers.h"
#include "UOrderAgencyStoreProducts.h"
#include "UOrderHistories.h"
#include "UStoreProducts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using json = nlohmann::ordered_json;

template <typename TList> void ReadList(const json &AReply, TList &AList)
{
    try {
        AList.FromJson(AReply);
    } catch (const std::exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static const bool quiet = [] {
        SetLoggerConfigurationSource([] { return json::array(); });
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char *>(AData), ASize);
    // The bytes as a snapshot's text, the way a history entry carries it.
    TOrderHistoryItem snapshot;
    snapshot.FromJson(json(std::string(text)));
    (void)snapshot.GetMaintenanceFee();

    const json reply = ParseBoundedJson(text);
    if (reply.is_discarded())
        return 0;

    TOrderHistoryList histories;
    ReadList(reply, histories);
    histories.Sort(QStringLiteral("createdAt"), false);
    for (const TOrderHistory *entry : histories) {
        (void)entry->GetEventName();
        (void)entry->After().ExtraCharges();
    }

    TStoreProductList products;
    ReadList(reply, products);
    for (TStoreProduct *product : products) {
        (void)product->GetProductType();
        (void)product->OptionMappings().HasOption(21);
        (void)product->ToJson();
        TStoreProduct copy;
        copy.FromModel(*product, TAssignOp::aoCopy);
        product->OptionMappings().DeleteOption(21);
        product->DiscardChanges();
    }
    TStoreProduct one;
    if (reply.is_object())
        one.FromJson(reply);

    TStoreProductGroupList groups;
    ReadList(reply, groups);
    (void)groups.GetLastIndex();
    groups.RearrangeSort();

    TOrderAgencyStoreProductList entries;
    ReadList(reply, entries);
    (void)entries.ActiveCount();

    TCategoryList categories;
    ReadList(reply, categories);
    for (const TCategory *category : categories)
        (void)category->GetCode();

    TFinishedOrderStat stat;
    if (reply.is_object()) {
        stat.FromJson(reply);
        stat.MergeFromJson(reply);
        (void)stat.DeliveryPriceInfo().DeliveryChargesWithDistance();
        (void)stat.ToJson();
    }
    return 0;
}
