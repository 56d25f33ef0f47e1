#include "USheetWindows.h"

#include "UFrameCreateOrder.h"
#include "UFrmComplexPayment.h"
#include "UFrmReservationDelivery.h"
#include "ULoggers.h"
#include "UOrderCreationChains.h"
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

// The program's windows; those not built yet only log that they were asked for.
class TProgramSheetWindows final : public ISheetWindows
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
    bool EditReservation(QWidget *, TFendixFormAnalytic *ACaller, TOrder &ASheet) override
    {
        return TFrmReservationDelivery::Execute(ACaller, ASheet);
    }
    bool EditComplexPayment(QWidget *, TFendixFormAnalytic *ACaller, TOrder &ASheet) override
    {
        return TFrmComplexPaymnet::Execute(ACaller, ASheet);
    }
    void ShowMap(QWidget *, TFendixFormAnalytic *, const TOrder &ASheet) override
    {
        LogNotBuilt(QStringLiteral("the map of the drop address"), &ASheet);
    }
    void CreateOrder(QWidget *AEditor, TOrder &ASheet, TSheetCreation AKind) override
    {
        if (auto *editor = qobject_cast<TFrameCreateOrder *>(AEditor))
            StartOrderCreation(*editor, ASheet, AKind);
    }
};

TProgramSheetWindows &ProgramWindows()
{
    static TProgramSheetWindows windows;
    return windows;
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
    return installed != nullptr ? *installed : ProgramWindows();
}

ISheetWindows *InstallSheetWindows(ISheetWindows *AWindows)
{
    return std::exchange(Installed(), AWindows);
}
