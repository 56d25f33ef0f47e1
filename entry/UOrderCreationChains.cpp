#include "UOrderCreationChains.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UFrameCreateOrder.h"
#include "UFrmCannotReorder.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrderCreationRules.h"
#include "UOrderLists.h"
#include "UOrderOperations.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "USheetRules.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// The sheets whose creation runs, each with its lifetime: a sheet freed meanwhile never blocks
// a new sheet made at its address.
struct TSheetInCreation
{
    const TOrder *Sheet;
    TLifetimeToken Alive;
};

std::vector<TSheetInCreation> &SheetsBeingCreated()
{
    static std::vector<TSheetInCreation> sheets;
    return sheets;
}

void LogCreation(const char *ACode, const QString &AMessage, double AOrderId,
                 const TGqlErrors *AErrors = nullptr)
{
    json data{{"orderId", AOrderId}};
    if (AErrors != nullptr)
        data["code"] = FirstErrorCode(*AErrors).toStdString();
    LoggerHandler().Info(QLatin1String(ACode), AMessage, std::move(data));
}

// One creation, from the press to the board's read of the new order. It keeps itself alive
// through the callbacks of the operation it waits for.
class TOrderCreation final : public std::enable_shared_from_this<TOrderCreation>
{
public:
    TOrderCreation(TFrameCreateOrder &AEditor, TOrder &ASheet, TSheetCreation AKind)
        : FEditor(&AEditor), FSheet(&ASheet), FSheetAlive(ASheet.LifetimeToken()),
          FRoute(CreationRoute(AKind == TSheetCreation::scPacking,
                               ASheet.ReorderRelation().GetReorderType())),
          FType(AKind == TSheetCreation::scSelfDelivery ? TDeliveriesDeliveryType::ddtSelf
                                                        : TDeliveriesDeliveryType::ddtAgency)
    {
    }

    void Start();

private:
    [[nodiscard]] TOrder *Sheet() const { return FSheetAlive.IsAlive() ? FSheet : nullptr; }
    void SetBusy(bool ABusy);
    // The creation's answer came (or it stopped before one): the sheet may be sent again.
    void EndSheetCreation();
    void StopBeforeCreation();
    void CannotReorder();
    void PreCheckFailed(const TGqlErrors &AErrors);
    void Create();
    void CreationFailed(const TGqlErrors &AErrors);
    void DeliveryOrderCreated();
    void PackingOrderCreated();
    void RemoveSheet(bool AMoveToSelectedPage);
    void RequestDelivery();
    void DeliveryRequested();
    void DeliveryRequestFailed(const QString &AContent, const TGqlErrors &AErrors);
    void ReadCreatedOrder();
    void SetBoardCopyProcessing(bool AProcessing);

    QPointer<TFrameCreateOrder> FEditor;
    TOrder *FSheet;
    TLifetimeToken FSheetAlive;
    TCreationRoute FRoute;
    TDeliveriesDeliveryType FType;
    int FStoreId = 0;
    // The sheet's cache file, deleted with the sheet once the order is made, even where the
    // sheet was freed meanwhile (the store was left).
    QString FCacheFileName;
    TDateTime FPickupWishAt = 0;
    // The copy of the sheet sent to the server; the answer fills it.
    std::shared_ptr<TOrder> FCreated;
    // The order as it stands on the board until the board reads it (not owned).
    TOrder *FBoardCopy = nullptr;
    TLifetimeToken FBoardCopyAlive = TLifetimeToken::Of(nullptr);
    // What the caller-ID log line needs of the sheet, which is gone by then.
    bool FIsCidOrder = false;
    QString FCidRoadAddress;
    QString FCidJibunAddress;
    QString FCidAddressDetail;
};

void TOrderCreation::Start()
{
    TOrder *sheet = Sheet();
    const TUser *user = CurrentUser();
    if (sheet == nullptr || FEditor.isNull() || FEditor->DataUpdating()
        || IsSheetBeingCreated(sheet))
        return;
    SheetsBeingCreated().push_back({sheet, FSheetAlive});
    SetBusy(true);
    if (user == nullptr || !user->LoggedIn() || user->CurrentStore() == nullptr) {
        StopBeforeCreation();
        return;
    }
    FStoreId = user->CurrentStoreId();
    // Every created order has at least one line: the amount to pay as a pseudo line.
    if (sheet->OrderProducts().Count() == 0)
        sheet->OrderProducts().AddPsuedoProduct(
            sheet->GetOrderId(), LocaleText(QStringLiteral("text.Orders.Commons.PseudoProduct")),
            sheet->GetActualPayPrice());
    if (IsReorderRoute(FRoute)
        && ReorderLimitPassed(sheet->ReorderRelation().LimitReorderTime(), SystemNow())) {
        CannotReorder();
        return;
    }
    if (!CreationNeedsPreCheck(FRoute, FType)) {
        Create();
        return;
    }
    auto self = shared_from_this();
    const bool started =
        FEditor->ReadCreationPreCheck([self](TObject *) { self->Create(); },
                                      [self](TObject *, int, const TGqlErrors &AErrors,
                                             const QString &) { self->PreCheckFailed(AErrors); });
    if (!started)
        StopBeforeCreation();
}

void TOrderCreation::SetBusy(bool ABusy)
{
    if (!FEditor.isNull())
        FEditor->SetDataUpdating(ABusy);
}

void TOrderCreation::EndSheetCreation()
{
    std::erase_if(SheetsBeingCreated(), [this](const TSheetInCreation &AEntry) {
        return AEntry.Sheet == FSheet || !AEntry.Alive.IsAlive();
    });
}

void TOrderCreation::StopBeforeCreation()
{
    EndSheetCreation();
    SetBusy(false);
}

void TOrderCreation::CannotReorder()
{
    EndSheetCreation();
    SetBusy(false);
    const double parentId = Sheet() != nullptr ? Sheet()->GetOrderId() : 0;
    LogCreation("ORDER_REORDER_NOT_ALLOWED",
                QStringLiteral("the parent order may not be reordered"), parentId);
    TFrmCannotReorder::Execute();
    UmShowCompletedOrderDetail detail;
    detail.OrderId = parentId;
    WindowMessages::Send(detail);
    RemoveSheet(false);
}

void TOrderCreation::PreCheckFailed(const TGqlErrors &AErrors)
{
    if (!CreationPreCheckStops(AErrors)) {
        // The request reports what the agency refuses; the order is made all the same.
        Create();
        return;
    }
    StopBeforeCreation();
    if (!FEditor.isNull() && Sheet() != nullptr && FEditor->Sheet() == Sheet())
        FEditor->ShowCreationPreCheckRefusal(AErrors);
}

void TOrderCreation::Create()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr) {
        StopBeforeCreation();
        return;
    }
    FCacheFileName = sheet->CacheFileName();
    FPickupWishAt = sheet->GetPickupWishAt();
    FIsCidOrder = sheet->IsCidOrder();
    FCidRoadAddress = sheet->CidRoadAddress();
    FCidJibunAddress = sheet->CidJibunAddress();
    FCidAddressDetail = sheet->CidAddressDetail();
    FCreated = std::make_shared<TOrder>();
    FCreated->FromModel(*sheet, TAssignOp::aoCopy);
    const TReorderRelation &link = sheet->ReorderRelation();
    auto self = shared_from_this();
    TOnQueryCompletedRef done = [self](TObject *) {
        if (IsPackingRoute(self->FRoute))
            self->PackingOrderCreated();
        else
            self->DeliveryOrderCreated();
    };
    TOnQueryErrorRef failed = [self](TObject *, int, const TGqlErrors &AErrors, const QString &) {
        self->CreationFailed(AErrors);
    };
    switch (FRoute) {
    case TCreationRoute::crDeliveryOrder:
        FCreated->CreateDeliveryOrderAsync(FStoreId, FType, std::move(done), std::move(failed));
        break;
    case TCreationRoute::crDeliveryReorder:
        FCreated->CreateDeliveryReorderAsync(link.GetParentOrderId(), link.GetReorderType(),
                                             link.GetReorderReason(), FStoreId, std::move(done),
                                             std::move(failed));
        break;
    case TCreationRoute::crPackingOrder:
        FCreated->CreatePackingOrderAsync(FStoreId, std::move(done), std::move(failed));
        break;
    case TCreationRoute::crPackingReorder:
        FCreated->CreatePackingReorderAsync(link.GetParentOrderId(), link.GetReorderType(),
                                            link.GetReorderReason(), FStoreId, std::move(done),
                                            std::move(failed));
        break;
    }
}

void TOrderCreation::CreationFailed(const TGqlErrors &AErrors)
{
    LogCreation("ORDER_CREATE_FAILED", QStringLiteral("the order was not created"),
                Sheet() != nullptr ? Sheet()->GetOrderId() : 0, &AErrors);
    FCreated.reset();
    const TCreationRefusal refusal = CreationRefusal(AErrors, IsPackingRoute(FRoute));
    if (refusal.CannotReorder) {
        CannotReorder();
        return;
    }
    EndSheetCreation();
    SetBusy(false);
    ShowOrderToast(refusal.ToastKey, TToastType::totWarning);
}

void TOrderCreation::RemoveSheet(bool AMoveToSelectedPage)
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr) {
        // The store's sheets were let go while the order was made: the sheet's file goes from
        // the folder of the store it was made for, so that it never comes back as a sheet.
        if (FCacheFileName.isEmpty() || FStoreId == 0)
            return;
        TOrder gone;
        gone.SetCacheFileName(FCacheFileName);
        UmDeleteSavedNewOrder deleteFile;
        deleteFile.Order = &gone;
        deleteFile.StoreId = FStoreId;
        WindowMessages::Send(deleteFile);
        return;
    }
    UmRemoveNewOrder remove;
    remove.Order = sheet;
    remove.MoveToSelectedPage = AMoveToSelectedPage;
    WindowMessages::Send(remove);
}

void TOrderCreation::DeliveryOrderCreated()
{
    EndSheetCreation();
    SetBusy(false);
    LogCreation("ORDER_CREATED", QStringLiteral("a delivery order was created"),
                FCreated->GetOrderId());
    // The board shows the order at once, as being worked on, until it reads it.
    if (!FEditor.isNull())
        if (TOrderList *board = FEditor->CurrentOrders()) {
            auto *copy = new TOrder();
            copy->FromModel(*FCreated, TAssignOp::aoCopy);
            copy->SetIsPreOrder(true);
            copy->SetIsProcessing(true);
            board->AddItem(copy);
            FBoardCopy = copy;
            FBoardCopyAlive = copy->LifetimeToken();
        }
    WindowMessages::Send(UmShowCurrentOrderMenu());
    RemoveSheet(true);
    RequestDelivery();
}

void TOrderCreation::RequestDelivery()
{
    auto self = shared_from_this();
    FCreated->CurrentDelivery().RequestDeliveryAsync(
        FStoreId, FCreated->GetOrderId(), FType, FPickupWishAt, FCreated->GetIsUntact(),
        FCreated->AddressSearchType() == TAddressSearchType::astSimpleSearch,
        [self](TObject *) { self->DeliveryRequested(); },
        [self](TObject *, int, const TGqlErrors &AErrors, const QString &AContent) {
            self->DeliveryRequestFailed(AContent, AErrors);
        });
}

void TOrderCreation::SetBoardCopyProcessing(bool AProcessing)
{
    if (FBoardCopy != nullptr && FBoardCopyAlive.IsAlive())
        FBoardCopy->SetIsProcessing(AProcessing);
}

void TOrderCreation::DeliveryRequested()
{
    SetBoardCopyProcessing(false);
    TClientSyncData data;
    data.OrderId = FCreated->GetOrderId();
    data.DeliveryId = FCreated->CurrentDelivery().GetDeliveryId();
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestSucceed, data);
    RefreshStoreDeposit();
    if (FIsCidOrder)
        LoggerHandler().Info(QStringLiteral("CID_ORDER_CREATE"),
                             QStringLiteral("CID order has been created."),
                             CidOrderLogData(*FCreated, FCidRoadAddress, FCidJibunAddress,
                                             FCidAddressDetail, FType));
    // Created orders print whatever the printing setting says of the order's platform; with
    // printing off nothing prints and the board reads the order at once.
    auto self = shared_from_this();
    PrintOrderReceiptsInBackground(*FCreated, false, true, [self] { self->ReadCreatedOrder(); });
}

void TOrderCreation::DeliveryRequestFailed(const QString &AContent, const TGqlErrors &AErrors)
{
    SetBoardCopyProcessing(false);
    const TDelivery &delivery = FBoardCopy != nullptr && FBoardCopyAlive.IsAlive()
                                    ? FBoardCopy->CurrentDelivery()
                                    : FCreated->CurrentDelivery();
    CommonOrderActionsUIHandler().HandleRequestDeliveryFailed(*FCreated, delivery, AContent,
                                                              AErrors, FEditor.data());
    TClientSyncData data;
    data.OrderId = FCreated->GetOrderId();
    SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestFailed, data);
    // The order stays on the server: the board reads it and shows its failed request.
    ReadCreatedOrder();
}

void TOrderCreation::ReadCreatedOrder()
{
    UmRefreshOrders refresh;
    refresh.OrderId = FCreated->GetOrderId();
    refresh.ForceRefresh = true;
    WindowMessages::Send(refresh);
    FCreated.reset();
}

void TOrderCreation::PackingOrderCreated()
{
    EndSheetCreation();
    SetBusy(false);
    const double orderId = FCreated->GetOrderId();
    LogCreation("ORDER_CREATED", QStringLiteral("a packing order was created"), orderId);
    TClientSyncData data;
    data.OrderId = orderId;
    SendClientSyncMessage(TClientSyncEvent::csePackingOrderCreateSucceed, data);
    if (!FEditor.isNull())
        if (TOrderList *board = FEditor->CurrentOrders()) {
            auto *order = new TOrder();
            order->FromModel(*FCreated, TAssignOp::aoCopy);
            order->SetIsPreOrder(true);
            order->SetIsProcessing(true);
            board->AddItem(order);
            FBoardCopy = order;
            FBoardCopyAlive = order->LifetimeToken();
        }
    WindowMessages::Send(UmShowCurrentOrderMenu());
    RemoveSheet(false);
    // The receipt is printed from the values taken now; the board's own order may be replaced
    // by a read before the print ends.
    auto self = shared_from_this();
    const QPointer<TFrameCreateOrder> editor = FEditor;
    PrintOrderReceiptsInBackground(*FCreated, false, true, [self, editor] {
        // The board's copy goes and the order is read anew from the server.
        if (self->FBoardCopy != nullptr && self->FBoardCopyAlive.IsAlive() && !editor.isNull())
            if (TOrderList *board = editor->CurrentOrders(); board != nullptr)
                board->DeleteItem(self->FBoardCopy);
        self->FBoardCopy = nullptr;
        self->ReadCreatedOrder();
    });
}

} // namespace

void StartOrderCreation(TFrameCreateOrder &AEditor, TOrder &ASheet, TSheetCreation AKind)
{
    std::make_shared<TOrderCreation>(AEditor, ASheet, AKind)->Start();
}

bool IsSheetBeingCreated(const TOrder *ASheet)
{
    const std::vector<TSheetInCreation> &sheets = SheetsBeingCreated();
    return ASheet != nullptr
           && std::any_of(sheets.begin(), sheets.end(), [ASheet](const TSheetInCreation &AEntry) {
                  return AEntry.Sheet == ASheet && AEntry.Alive.IsAlive();
              });
}
