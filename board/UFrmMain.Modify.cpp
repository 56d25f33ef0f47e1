// The modify-order page on the main window: opened for a current order (from its detail's
// action bar, or by the resolve guide to request a failed delivery again at once), shown again
// when the products picker hands the order back, and refreshed when an agency opens or closes.

#include "UFrmMain.h"

#include "UFrameModifyOrder.h"
#include "UFrameStacks.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UUsers.h"

#include <QApplication>

void TFrmMain::RegisterModifyMessages()
{
    FReceiver.On<UmModifyOrderDetails>(
        [this](UmModifyOrderDetails &AMsg) { ModifyOrderDetails(AMsg); });
    FReceiver.On<UmRefreshModifyOrder>([this](UmRefreshModifyOrder &) { RefreshModifyOrder(); });
}

void TFrmMain::ModifyOrderDetails(const UmModifyOrderDetails &AMsg)
{
    if (IsTerminating() || CurrentUser()->CurrentStore() == nullptr)
        return;
    const TOrder *current = nullptr;
    for (int i = 0; i < FCurrentOrders->Count() && current == nullptr; ++i)
        if (FCurrentOrders->GetItem(i)->GetOrderId() == AMsg.OrderId)
            current = FCurrentOrders->GetItem(i);
    // The page's own order, when the picker hands it back.
    const bool handedBack = !AMsg.ReadOrderFirst && FModifyOrder != nullptr
                            && FModifyOrder->GetOrderId() == AMsg.OrderId;
    if (current == nullptr && !handedBack)
        return;
    if (FPages.ModifyOrder == nullptr) {
        FPages.ModifyOrder = TFrameModifyOrder::Attach(FPanelContentArea);
        FPages.ModifyOrder->hide();
    }
    if (FPages.ModifyOrder->DataUpdating())
        return; // a save runs: it shows the order itself when it ends
    // The order shown from here on is this opening's: the read of an earlier one that answers
    // late never puts its order back on the page.
    const quint64 opening = ++FModifyOpenSerial;
    if (handedBack) {
        PushPage(nullptr, nullptr, FPages.ModifyOrder);
        FPages.ModifyOrder->RefreshOrder(FModifyOrder.get(), false, AMsg.ModifyType);
        return;
    }
    FPages.ModifyOrder->ClearEditors();
    // The order of an earlier opening is not this one's: a refresh while the read runs (an
    // agency opening or closing) must not show it again.
    FModifyOrder.reset();
    FPages.ModifyOrder->RefreshStoreOrderMemos();
    PushPage(nullptr, nullptr, FPages.ModifyOrder);
    auto copy = std::make_unique<TOrder>();
    copy->FromModel(*current, TAssignOp::aoCopy);
    if (!AMsg.ReadOrderFirst) {
        ShowModifyOrder(std::move(copy), true, AMsg.ModifyType);
        return;
    }
    // The order as the server holds it now is the one a save compares against.
    std::shared_ptr<TOrder> read(copy.release());
    const TOrderModifyType modifyType = AMsg.ModifyType;
    const double orderId = AMsg.OrderId;
    const QPointer<TFrmMain> self(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    read->ReadOrderAsync(
        CurrentStoreId(), orderId, false,
        [self, read, modifyType, opening](TObject *) {
            QApplication::restoreOverrideCursor();
            if (self.isNull() || !self->IsTopPage(self->FPages.ModifyOrder)
                || self->FModifyOpenSerial != opening)
                return;
            auto order = std::make_unique<TOrder>();
            order->FromModel(*read, TAssignOp::aoCopy);
            self->ShowModifyOrder(std::move(order), true, modifyType);
        },
        [self, opening](TObject *, int, const TGqlErrors &, const QString &) {
            QApplication::restoreOverrideCursor();
            if (self.isNull() || !self->IsTopPage(self->FPages.ModifyOrder)
                || self->FModifyOpenSerial != opening)
                return;
            self->ShowWarningToast(QStringLiteral("errors.orders.read-error"));
            self->GoBack();
        });
}

void TFrmMain::ShowModifyOrder(std::unique_ptr<TOrder> AOrder, bool AOverwriteOrgOrder,
                               TOrderModifyType AModifyType)
{
    // The page forgets the order it showed before that order is freed.
    FPages.ModifyOrder->ClearEditors();
    FModifyOrder = std::move(AOrder);
    FPages.ModifyOrder->RefreshOrder(FModifyOrder.get(), AOverwriteOrgOrder, AModifyType);
}

void TFrmMain::RefreshModifyOrder()
{
    if (FPages.ModifyOrder == nullptr || !IsTopPage(FPages.ModifyOrder) || FModifyOrder == nullptr
        || FPages.ModifyOrder->DataUpdating())
        return;
    // Refilled while staff type into it (an agency's service changed), the page would move the
    // focus away and the keys typed next would land elsewhere: it keeps what is typed and only
    // asks its quote again.
    const QWidget *focused = QApplication::focusWidget();
    if (focused != nullptr && FPages.ModifyOrder->isAncestorOf(focused)) {
        FPages.ModifyOrder->RefreshQuote();
        return;
    }
    FPages.ModifyOrder->RefreshOrder(FModifyOrder.get(), false, TOrderModifyType::omtNone);
}
