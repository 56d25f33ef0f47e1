#include "UFrameCreateOrdersMain.h"

#include "UDueTimers.h"
#include "UFendixScaling.h"
#include "UFrameCreateOrder.h"
#include "UFrameNewOrderList.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UNewOrderSheetPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QApplication>

namespace {

// The elapsed times' step.
constexpr int kCreatedTimeTickMs = 1000;

} // namespace

TFrameCreateOrdersMain::TFrameCreateOrdersMain(QWidget *AParent, TOrderList *ANewOrders,
                                               TOrderList *ACurrentOrders)
    : TFendixContentFrame(AParent), FNewOrders(ANewOrders), FCurrentOrders(ACurrentOrders),
      tmrCreatedTime(std::make_unique<TDueTimer>([this] { RefreshCreatedTime(); }))
{
    setObjectName(QStringLiteral("FrameCreateOrdersMain"));
    FFrameCreateOrder = TFrameCreateOrder::Attach(this, nullptr, this);
    FFrameNewOrderList = TFrameNewOrderList::Attach(this, this, FNewOrders);
    // The editor's busy state is the page's, and the other way round.
    connect(FFrameCreateOrder, &TFrameCreateOrder::DataUpdatingChanged, this,
            &TFrameCreateOrdersMain::SetDataUpdating);
    connect(FFrameNewOrderList, &TFrameNewOrderList::AddClicked, this,
            &TFrameCreateOrdersMain::AddSheet);
    connect(FFrameNewOrderList, &TFrameNewOrderList::TabClicked, this,
            &TFrameCreateOrdersMain::TabClicked);
    connect(FFrameNewOrderList, &TFrameNewOrderList::CloseClicked, this,
            &TFrameCreateOrdersMain::CloseClicked);
}

TFrameCreateOrdersMain::~TFrameCreateOrdersMain() = default;

TFrameCreateOrdersMain *TFrameCreateOrdersMain::Attach(QWidget *AParent, TOrderList *ANewOrders,
                                                       TOrderList *ACurrentOrders)
{
    auto *page = CreateForm<TFrameCreateOrdersMain>(AParent, ANewOrders, ACurrentOrders);
    if (AParent != nullptr)
        page->setGeometry(AParent->rect());
    page->show();
    return page;
}

TOrder *TFrameCreateOrdersMain::SelectedOrder() const
{
    return FSelectedOrder != nullptr && FSelectedAlive.IsAlive() ? FSelectedOrder : nullptr;
}

bool TFrameCreateOrdersMain::TimerRunning() const
{
    return tmrCreatedTime->IsActive();
}

void TFrameCreateOrdersMain::RefreshContents(TOrder *AOrder, bool AMoveToSelectedOrderPage)
{
    if (FDataUpdating) {
        // The sheet in creation stays in the editor until the creation's answer.
        FRefreshPending = true;
        FPendingOrder = AOrder;
        FPendingMoveToPage = AMoveToSelectedOrderPage;
        return;
    }
    FRefreshPending = false;
    TOrder *selected = nullptr;
    if (AOrder != nullptr && FNewOrders->Contains(AOrder))
        selected = AOrder;
    else if (SelectedOrder() != nullptr && FNewOrders->Contains(SelectedOrder()))
        selected = SelectedOrder();
    else if (FNewOrders->Count() > 0)
        selected = FNewOrders->First();
    FSelectedOrder = selected;
    FSelectedAlive = selected != nullptr ? selected->LifetimeToken() : TLifetimeToken::Of(nullptr);
    // The page shown again for the sheet staff are typing into (an agency's service changed, a
    // call came in, the store was read again): loading it anew would move the focus to the
    // first box left to fill, and the keys typed next would land there. The sheet stays as it
    // is in its editor; only its quote is asked again.
    const QWidget *focused = QApplication::focusWidget();
    const bool typedInto = selected != nullptr && selected == FFrameCreateOrder->Sheet()
                           && focused != nullptr && FFrameCreateOrder->isAncestorOf(focused);
    if (typedInto)
        FFrameCreateOrder->RefreshQuote();
    else if (selected != nullptr)
        FFrameCreateOrder->RefreshOrder(FCurrentOrders, selected, true,
                                        TOrderModifyType::omtNormal);
    else
        FFrameCreateOrder->ClearEditors();
    tmrCreatedTime->Start(kCreatedTimeTickMs);
    FFrameNewOrderList->RefreshNewOrderList(FNewOrders, FSelectedOrder, AMoveToSelectedOrderPage);
}

void TFrameCreateOrdersMain::RefreshNewOrderList(bool AMoveToSelectedOrderPage)
{
    FFrameNewOrderList->RefreshNewOrderList(FNewOrders, SelectedOrder(), AMoveToSelectedOrderPage);
}

void TFrameCreateOrdersMain::RefreshStoreOrderMemos()
{
    FFrameCreateOrder->RefreshStoreOrderMemos();
}

void TFrameCreateOrdersMain::DisableTimer()
{
    tmrCreatedTime->Stop();
}

void TFrameCreateOrdersMain::RefreshCreatedTime()
{
    FFrameNewOrderList->RefreshCreatedTime();
    tmrCreatedTime->Start(kCreatedTimeTickMs);
}

void TFrameCreateOrdersMain::SetDataUpdating(bool AValue)
{
    if (FDataUpdating == AValue)
        return;
    FDataUpdating = AValue;
    FFrameCreateOrder->SetDataUpdating(AValue);
    FFrameNewOrderList->setEnabled(!AValue);
    if (!AValue && FRefreshPending)
        RefreshContents(FPendingOrder, FPendingMoveToPage);
}

bool TFrameCreateOrdersMain::CanRemoveFrame()
{
    return !FDataUpdating;
}

// ---- The tabs

void TFrameCreateOrdersMain::AddSheet()
{
    if (FDataUpdating)
        return;
    // An untouched sheet is replaced; one the store typed on (or reserved) stays, a memo for the
    // rider too. What the editor writes into a sheet as it loads it (the pickup time, amounts of
    // 0) is no typing.
    if (TOrder *selected = SelectedOrder()) {
        if (!selected->IsEmpty() || SheetWorthCaching(*selected)
            || !selected->GetStoreOrderMemo().isEmpty()) {
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("text.Orders.CreateOrders.OrderDataSaved")),
                TToastType::totInfo);
        } else {
            FFrameCreateOrder->NullifyOrder(selected);
            FNewOrders->DeleteItem(selected);
            FNewOrders->AcceptChanges();
            FSelectedOrder = nullptr;
        }
    }
    auto *sheet = new TOrder();
    sheet->SetOrderType(TOrdersOrderType::ootStoreOrder);
    sheet->SetOrderAgencyId(QStringLiteral("self"));
    sheet->AcceptChanges();
    FNewOrders->AddItem(sheet);
    // The new sheet's tab shows: its page comes into view.
    UmShowCreateOrders show;
    show.Order = sheet;
    show.MoveToSelectedPage = true;
    WindowMessages::Send(show);
    WindowMessages::Send(UmRefreshLeftMenu());
}

void TFrameCreateOrdersMain::TabClicked(TOrder *AOrder)
{
    if (FDataUpdating || AOrder == nullptr)
        return;
    UmShowCreateOrders show;
    show.Order = AOrder;
    show.MoveToSelectedPage = true;
    WindowMessages::Send(show);
}

void TFrameCreateOrdersMain::CloseClicked(TOrder *AOrder)
{
    if (FDataUpdating || AOrder == nullptr)
        return;
    UmRemoveNewOrder remove;
    remove.Order = AOrder;
    remove.MoveToSelectedPage = false;
    WindowMessages::Send(remove);
    // With the page on top the main window only shows it again: the left menu counts the sheets
    // left here, as after the add button.
    WindowMessages::Send(UmRefreshLeftMenu());
}

// ---- Layout

void TFrameCreateOrdersMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameCreateOrdersMain::LayOut()
{
    const int row = ScaledPixels(this, TFrameNewOrderList::kDesignHeight);
    FFrameCreateOrder->setGeometry(0, 0, width(), qMax(0, height() - row));
    FFrameNewOrderList->setGeometry(0, qMax(0, height() - row), width(), row);
}
