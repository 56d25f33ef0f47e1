/*
 * Turns the JSON table of resolve options into a flat list and searches it by order type, delivery
 * status and cancel type. Both loaders end in LoadSolutionsFromText, which appends to FItems entry
 * by entry, and the lookup scans that list from the front. Loading adds and never clears, so
 * entries of a second load stand behind those of the first and lose against them. A lookup returns
 * a pointer into FItems, which holds only until the next load.
 */
#include "UResolveSolutionHelpers.h"

#include "UDeliveries.h"
#include "UEnumWire.h"
#include "UJsonLimits.h"
#include "ULoggers.h"
#include "UOrders.h"
#include "UResourceUtils.h"

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// A condition's wire string; throws when the key is missing or not a string (the load stops).
QString ConditionText(const json &AConditions, const char *AKey)
{
    return QString::fromStdString(AConditions.at(AKey).get<std::string>());
}

} // namespace

bool TResolveSolutions::LoadSolutions()
{
    return LoadSolutionsFromText(
        ResourceUtil().LoadStringResource(QStringLiteral("json_resolveSolutions"), true));
}

bool TResolveSolutions::LoadSolutionsFromText(const QString &AText)
{
    const QByteArray utf8 = AText.toUtf8();
    const json root = ParseBoundedJson(std::string_view(utf8.constData(), utf8.size()));
    // A discarded value is how nlohmann marks a text that did not parse.
    if (root.is_discarded() || !root.is_object()) {
        LoggerHandler().Warn(QStringLiteral("RESOLVE_SOLUTIONS_LOAD_FAILED"),
                             QStringLiteral("the resolve guide's table is not a JSON object"));
        return false;
    }
    const auto entries = root.find("resolve_solutions");
    // A table without the list counts as read: it offers no options and adds nothing to FItems.
    if (entries == root.end() || !entries->is_array())
        return true;
    try {
        for (const json &entry : *entries) {
            if (!entry.is_object())
                continue;
            const auto conditions = entry.find("conditions");
            const auto solutions = entry.find("solutions");
            // An entry of the wrong shape costs only itself; the loop goes on with the next one.
            if (conditions == entry.end() || !conditions->is_object() || solutions == entry.end()
                || !solutions->is_array())
                continue;
            const QString orderType = ConditionText(*conditions, "orderType");
            const QString status = ConditionText(*conditions, "deliveryStatus");
            const QString cancelType = ConditionText(*conditions, "deliveryCancelType");
            TResolveSolution solution;
            for (const json &name : *solutions)
                if (name.is_string())
                    solution.FFrameNames.append(QString::fromStdString(name.get<std::string>()));
            // An empty cancel type is let through on purpose of the lookup: it converts to none
            // and so matches deliveries without a cancel type.
            if (orderType.isEmpty() || status.isEmpty() || solution.FFrameNames.isEmpty())
                continue;
            solution.FOrderType = WireToEnum<TOrdersOrderType>(orderType);
            solution.FDeliveryStatus = WireToEnum<TDeliveriesStatus>(status);
            solution.FDeliveryCancelType = WireToEnum<TDeliveriesCancelType>(cancelType);
            FItems.push_back(std::move(solution));
        }
    } catch (const std::exception &AError) {
        // The number logged counts the entries kept, not the position in the table: with one entry
        // skipped and two kept, a fault in the fourth reports 2.
        LoggerHandler().Warn(QStringLiteral("RESOLVE_SOLUTIONS_LOAD_FAILED"),
                             QStringLiteral("the resolve guide's table stopped at entry %1: %2")
                                 .arg(FItems.size())
                                 .arg(QString::fromUtf8(AError.what())));
        return false;
    }
    return true;
}

const TResolveSolution *TResolveSolutions::CheckSolutions(const TOrder &AOrder,
                                                          const TDelivery &ADelivery) const
{
    return CheckSolutions(AOrder.GetOrderType(), ADelivery.GetStatus(), ADelivery.GetCancelType());
}

const TResolveSolution *TResolveSolutions::CheckSolutions(TOrdersOrderType AOrderType,
                                                          TDeliveriesStatus AStatus,
                                                          TDeliveriesCancelType ACancelType) const
{
    for (const TResolveSolution &solution : FItems)
        if (solution.FOrderType == AOrderType && solution.FDeliveryStatus == AStatus
            && solution.FDeliveryCancelType == ACancelType)
            return &solution;
    return nullptr;
}
