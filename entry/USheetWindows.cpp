#include "USheetWindows.h"

#include "ULoggers.h"
#include "UOrders.h"
#include "USheetRules.h"
#include "UStringUtils.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// Writes what was asked for, with the sheet's ids and phone only; the log's scrubber masks the
// phone (010-****-5678).
void LogNotBuilt(const QString &AWhat, const TOrder *ASheet)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    if (ASheet != nullptr) {
        data["orderId"] = ASheet->GetOrderId();
        data["parentOrderId"] = ASheet->ReorderRelation().GetParentOrderId();
        data["ordererPhone"] =
            StringUtil().AsSeparatedPhoneNumber(DigitsOf(ASheet->GetOrdererPhone())).toStdString();
    }
    LoggerHandler().Info(QStringLiteral("ORDER_SHEET_WINDOW_NOT_BUILT"),
                         AWhat + QStringLiteral(" was asked for; it is not part of this build yet"),
                         std::move(data));
}

class TSheetWindowsStandIn final : public ISheetWindows
{
public:
    int SimpleAddressSearch(QWidget *, TFendixFormAnalytic *, bool, TAddressSimpleSearch &) override
    {
        LogNotBuilt(QStringLiteral("the simple address search"), nullptr);
        return 0;
    }
    TMapLocation AddressServices(QWidget *, TFendixFormAnalytic *, const TCoordinate &, int,
                                 bool) override
    {
        LogNotBuilt(QStringLiteral("the address-services page"), nullptr);
        return {};
    }
    bool EditReservation(QWidget *, TFendixFormAnalytic *, TOrder &ASheet) override
    {
        LogNotBuilt(QStringLiteral("the reservation popup"), &ASheet);
        return false;
    }
    bool EditComplexPayment(QWidget *, TFendixFormAnalytic *, TOrder &ASheet) override
    {
        LogNotBuilt(QStringLiteral("the complex payment popup"), &ASheet);
        return false;
    }
    void ShowMap(QWidget *, TFendixFormAnalytic *, const TOrder &ASheet) override
    {
        LogNotBuilt(QStringLiteral("the map of the drop address"), &ASheet);
    }
    void CreateOrder(QWidget *, TOrder &ASheet, TSheetCreation AKind) override
    {
        static const char *const kinds[] = {"the agency delivery order's creation",
                                            "the self delivery order's creation",
                                            "the packing order's creation"};
        LogNotBuilt(QString::fromLatin1(kinds[static_cast<int>(AKind)]), &ASheet);
    }
};

TSheetWindowsStandIn &StandIn()
{
    static TSheetWindowsStandIn standIn;
    return standIn;
}

ISheetWindows *&Installed()
{
    static ISheetWindows *installed = nullptr;
    return installed;
}

} // namespace

ISheetWindows &SheetWindows()
{
    ISheetWindows *installed = Installed();
    return installed != nullptr ? *installed : StandIn();
}

ISheetWindows *InstallSheetWindows(ISheetWindows *AWindows)
{
    return std::exchange(Installed(), AWindows);
}
