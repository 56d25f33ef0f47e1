// The end of the main window's signed-in period as the window takes part in it: its session
// messages handed on to the session's end (TMainSessionEnd), what of the window a logout and a
// close end, and the pages a logout frees.

#include "UFrmMain.h"

#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrameStacks.h"
#include "UFrameTitleBarCurrentOrderDetail.h"

#include "UDataAccess.GraphQLModules.h"
#include "UFrameCurrentOrders.h"
#include "UFrmAlarmMessages.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"
#include "UMainRelayLinks.h"
#include "UMainTokenRenewals.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UPageSessions.h"
#include "USocketReconnections.h"

#include <QCloseEvent>

#include <utility>

void TFrmMain::RegisterSessionMessages()
{
    FReceiver.On<UmSocketDisconnected>(
        [this](UmSocketDisconnected &AMsg) { FLiveEvents->ConnectionLost(&AMsg); });
    FReceiver.On<UmLogOut>([this](UmLogOut &AMsg) { FSessionEnd->LogOut(AMsg); });
    FReceiver.On<UmCloseApplication>(
        [this](UmCloseApplication &AMsg) { FSessionEnd->CloseApplication(AMsg); });
    FReceiver.On<UmRestartApplication>([this](UmRestartApplication &) { FSessionEnd->Restart(); });
    FReceiver.On<UmAccessTokenExpired>(
        [this](UmAccessTokenExpired &AMsg) { return FTokenRenewal->Expired(AMsg); });
    FReceiver.On<UmRefreshTokenExpired>(
        [this](UmRefreshTokenExpired &) { FSessionEnd->RefreshTokenExpired(); });
    FReceiver.On<UmServerErrorLimitExceeded>(
        [this](UmServerErrorLimitExceeded &) { FSessionEnd->ServerErrorLimitExceeded(); });
    FReceiver.On<UmCloseChildForms>([this](UmCloseChildForms &) { CloseAllPopups(); });
}

std::unique_ptr<TMainSessionEnd> TFrmMain::MakeSessionEnd()
{
    // Made before the window's parts: what it reaches of them it reaches only once they are.
    return std::make_unique<TMainSessionEnd>(TMainSessionEnd::THost{
        .Window = this,
        .CurrentStoreId = [this] { return CurrentStoreId(); },
        .ForgetStore = [this] { FStoreEntry->SignedOut(); },
        .EndSessionParts =
            [this] {
                FMainNotices->ForgetRiderMessages();
                FRelayLink->EndSession();
                FCallerIdCalls->Stop();
            },
        .ClearPopupsAndPages = [this] { ClearPopupsAndPages(); },
        .LeaveStore = [this](int AStoreId) { FLiveEvents->LeaveAndDisconnect(AStoreId); },
        .ClearSheets = [this] { FSheets->Clear(); },
        .CloseLinks =
            [this] {
                FRelayLink->Disconnect();
                FCallerIdCalls->Stop();
            },
        .FinishReconnection = [this] { FLiveEvents->Reconnection().Finish(); },
        .GiveUpRenewal = [this] { FTokenRenewal->GiveUp(); },
        .ChooseStoreAnew = [this] { FStoreChosen = false; },
        .WarningToast = [this](const QString &AKey) { ShowWarningToast(AKey); },
        .ServerOperationsRunning =
            [] {
                return GraphQLModule().RunningThreadCount() != 0 || HandOverPool().Pending() != 0;
            },
        .RunLoginWindow = &RunLoginWindow,
        .EndMessageLoop = &EndMessageLoop});
}

void TFrmMain::closeEvent(QCloseEvent *AEvent)
{
    // The window never just closes: the window system's close (its button, Alt+F4) takes the
    // program's close path, which asks first and ends the message loop itself.
    AEvent->ignore();
    if (!IsTerminating())
        CallLater(this, [this] { actCloseExecute(); });
}

void TFrmMain::CloseAllPopups(std::function<void()> AOnAllModalClosed)
{
    FSessionEnd->CloseAllPopups(std::move(AOnAllModalClosed));
}

void TFrmMain::ClearPopupsAndPages()
{
    // The alarms and their counter would otherwise stay over the login window.
    FAlarmMessages->ClearAlarm();
    FreePageFrames();
    GlobalSession().ClearCurrentSession();
}

void TFrmMain::FreePageFrames()
{
    // The board page is made anew: the next store starts on a page of its own, not on the
    // leftovers of the last one.
    TFrameCurrentOrders *old = FCurrentOrdersPage;
    FrameStack().ClearStack();
    FCurrentOrdersPage = TFrameCurrentOrders::Create(FPanelContentArea, FCurrentOrders.get());
    old->hide();
    old->deleteLater();
    // The create-orders page is made anew on its next use.
    if (FPages.CreateOrdersMain != nullptr) {
        TFrameCreateOrdersMain *page = std::exchange(FPages.CreateOrdersMain, nullptr);
        page->DisableTimer();
        page->hide();
        page->deleteLater();
    }
    // The products picker stays (it is made once) but forgets the last store's order.
    if (FPages.ContentOrderProducts != nullptr) {
        FPages.ContentOrderProducts->SetOrder(nullptr, TEditType::edtSelect,
                                              TOrderModifyType::omtNone);
        FPages.ContentOrderProducts->ClearContents();
    }
    // The detail page stays (it is made once) but shows nothing of the last store.
    if (FPages.CurrentOrderDetailMain != nullptr) {
        FPages.TitleBarCurrentOrderDetail->ClearContents();
        FPages.CurrentOrderDetailMain->ClearContents();
    }
    InitializePages();
    UpdateTitleBar();
}
