#include "UMainOrderModifications.h"

#include "UFrameModifyOrder.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <QApplication>

TMainOrderModification::TMainOrderModification(THost AHost) : FHost(std::move(AHost)) {}

void TMainOrderModification::Open(double AOrderId, bool AReadOrderFirst,
                                  TOrderModifyType AModifyType)
{
    if (FHost.IsTerminating() || FHost.CurrentStoreId() == 0)
        return;
    const TOrder *current = FHost.Orders->GetOrder(AOrderId);
    // The page's own order, when the picker hands it back.
    const bool handedBack =
        !AReadOrderFirst && FOrder != nullptr && FOrder->GetOrderId() == AOrderId;
    if (current == nullptr && !handedBack)
        return;
    TFrameModifyOrder *page = FHost.Page();
    if (page->DataUpdating())
        return; // a save runs: it shows the order itself when it ends
    // The order shown from here on is this opening's: the read of an earlier one that answers
    // late never puts its order back on the page.
    const quint64 opening = ++FOpenSerial;
    if (handedBack) {
        FHost.PushPage();
        page->RefreshOrder(FOrder.get(), false, AModifyType);
        return;
    }
    page->ClearEditors();
    // The order of an earlier opening is not this one's: a refresh while the read runs (an
    // agency opening or closing) must not show it again.
    FOrder.reset();
    page->RefreshStoreOrderMemos();
    FHost.PushPage();
    auto copy = std::make_unique<TOrder>();
    copy->FromModel(*current, TAssignOp::aoCopy);
    if (!AReadOrderFirst) {
        Show(std::move(copy), true, AModifyType);
        return;
    }
    // The order as the server holds it now is the one a save compares against.
    std::shared_ptr<TOrder> read(copy.release());
    const TLifetimeToken alive = FLifetime.Token();
    const auto stillAsked = [this, alive, opening] {
        return alive.IsAlive() && FHost.PageOnTop() && FOpenSerial == opening;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    read->ReadOrderAsync(
        FHost.CurrentStoreId(), AOrderId, false,
        [this, stillAsked, read, AModifyType](TObject *) {
            QApplication::restoreOverrideCursor();
            if (!stillAsked())
                return;
            auto order = std::make_unique<TOrder>();
            order->FromModel(*read, TAssignOp::aoCopy);
            Show(std::move(order), true, AModifyType);
        },
        [this, stillAsked](TObject *, int, const TGqlErrors &, const QString &) {
            QApplication::restoreOverrideCursor();
            if (stillAsked())
                FHost.ReadFailed();
        });
}

void TMainOrderModification::Show(std::unique_ptr<TOrder> AOrder, bool AOverwriteOrgOrder,
                                  TOrderModifyType AModifyType)
{
    TFrameModifyOrder *page = FHost.Page();
    // The page forgets the order it showed before that order is freed.
    page->ClearEditors();
    FOrder = std::move(AOrder);
    page->RefreshOrder(FOrder.get(), AOverwriteOrgOrder, AModifyType);
}

void TMainOrderModification::Refresh()
{
    if (FOrder == nullptr || !FHost.PageOnTop())
        return;
    TFrameModifyOrder *page = FHost.Page();
    if (page->DataUpdating())
        return;
    // Refilled while staff type into it (an agency's service changed), the page would move the
    // focus away and the keys typed next would land elsewhere: it keeps what is typed and only
    // asks its quote again.
    const QWidget *focused = QApplication::focusWidget();
    if (focused != nullptr && page->isAncestorOf(focused)) {
        page->RefreshQuote();
        return;
    }
    page->RefreshOrder(FOrder.get(), false, TOrderModifyType::omtNone);
}
