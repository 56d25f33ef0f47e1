#include "UFrmMain.h"

#include "UAdvertisementHandler.h"
#include "UAppSettings.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDueTimers.h"
#include "UEnvironments.h"
#include "UEventQueues.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameManageStores.h"
#include "UFrameSettingsMain.h"
#include "UFrameStacks.h"
#include "UFrameTitleBarBannerNotices.h"
#include "UFrmAlarmMessages.h"
#include "UFrmFailRefreshStore.h"
#include "UFrmOrderFinishedAutoCompleted.h"
#include "UFrmPopupMessage.h"
#include "UFrmRefreshAgenciesInfo.h"
#include "UFrmShowUpdates.h"
#include "UFrmStatusMessage.h"
#include "UFrmToastMessage.h"
#include "UFrmWidget.h"
#include "UGuiThreadCalls.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UMainAdvertisements.h"
#include "UMainAttention.h"
#include "UMainDeliveryQuotes.h"
#include "UMainFullReads.h"
#include "UMainNotices.h"
#include "UMainOrderModifications.h"
#include "UMainRelayLinks.h"
#include "UMainReplyRescans.h"
#include "UMainSalesDownloads.h"
#include "UMainSingleReads.h"
#include "UMainTitleBars.h"
#include "UMainTokenRenewals.h"
#include "UNoticePictures.h"
#include "UNotices.h"
#include "UOrderDeliveryPopups.h"
#include "UOrderLists.h"
#include "UOrderNotificationHandlers.h"
#include "UOrderReadWaits.h"
#include "UOrders.h"
#include "USocketEvents.h"
#include "USocketReconnections.h"
#include "UStoreCustomerAddresses.h"
#include "UStores.h"
#include "UTypes.Windows.h"
#include "UUsers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Design pixels (the window's scale applies).
constexpr int kLeftMenuWidth = 200;
// The board's tab row (six tabs of 104 and the sort button 120 from the right edge) beside the
// left menu, and a card's fixed columns beside an address column of about 240.
constexpr int kMinimumDesignWidth = kLeftMenuWidth + 6 * 104 + 120;
// The title bar, the tab row and one whole card with its group's margin.
constexpr int kMinimumDesignHeight = 480;
// What the alarms leave of the page's height at least: the board's tab row and one whole card.
constexpr int kPageRoomUnderAlarms = 200;
// After the board's first read: long enough for the board to be painted and the start's other
// replies taken, short enough that staff rarely open an order before.
constexpr int kDetailPageAheadDelayMs = 500;

} // namespace

TFrmMain::TFrmMain(QWidget *AParent)
    : TFendixVirtualKeyboardContainerForm(AParent), FSessionEnd(MakeSessionEnd()),
      FCurrentOrders(std::make_unique<TOrderList>()),
      FOrderCounts(std::make_unique<TMainOrderCounts>(TMainOrderCounts::THost{
          .IsTerminating = [this] { return IsTerminating(); },
          .Orders = FCurrentOrders.get(),
          .ShowCount = [this] { ShowStoreLabel(); },
          .RefreshBoard =
              [this](double ATargetOrderId, const std::vector<double> &AChangedOrderIds) {
                  FCurrentOrdersPage->RefreshOrders(FCurrentOrders.get(), ATargetOrderId,
                                                    AChangedOrderIds);
              },
          .SynchronizeNotifications =
              [this](const std::vector<double> &AChangedOrderIds) {
                  if (AChangedOrderIds.empty())
                      OrderNotificationHandler().SynchronizeCurrentOrders(*FCurrentOrders);
                  else
                      OrderNotificationHandler().SynchronizeCurrentOrders(*FCurrentOrders,
                                                                          AChangedOrderIds);
              },
          .ShowWidgetCounts =
              [this](const TWidgetOrderCounts &ACounts) { FAttention->ShowOrderCounts(ACounts); },
          .Rescanned = &OnOrdersRescanned})),
      FRestorationRead(std::make_unique<TMainRestorationRead>(TMainRestorationRead::THost{
          .IsTerminating = [this] { return IsTerminating(); },
          .Orders = FCurrentOrders.get(),
          .BoardCounted = [this] { return FFullReads->BoardCounted(); },
          .StoreGeneration = [this] { return FStoreEntry->StoreGeneration(); },
          .ConnectionJoined =
              [this] { return FLiveEvents->Connected() && FLiveEvents->AllNamespacesJoined(); },
          .Reconnecting = [this] { return FLiveEvents->Reconnection().IsReconnecting(); },
          .SingleReadsRunning = [this] { return RefreshingOneOrder(); },
          .ReadBoard =
              [this](std::function<void()> AOnSucceeded, std::function<void()> AOnFailed,
                     bool AQuiet) {
                  FFullReads->Read(std::move(AOnSucceeded), std::move(AOnFailed), AQuiet);
              },
          .AfterLiveEvents =
              [](std::function<void()> AWork) {
                  SocketIoQueueHandler().AtQueueEnd(std::move(AWork));
              },
          .Rescan = [this] { FOrderCounts->Rescan(0); },
          .Announce =
              [](const QString &AEvent, const TJsonPayload &APayload) {
                  // Through the live-event queue, as the event itself would have come.
                  SocketIoQueueHandler().Enqueue(SocketNamespaces::OrderInfo, AEvent, APayload);
              }})),
      FDetailPageAhead(std::make_unique<TDueTimer>([this] {
          if (!IsTerminating())
              MakeCurrentOrderDetailPage();
      }))
{
    setWindowTitle(LocaleText(QStringLiteral("applicationName")));
    // The window draws its own title bar: moved by it, with its own window buttons.
    setWindowFlag(Qt::FramelessWindowHint);
    // The program's main form from its creation on (a login window shown before it is not): its
    // pages are shown before it on its first show, and they scale with it, not by themselves
    // first and then once more with it.
    SetMainForm(this);
    FAlarmMessages = std::make_unique<TAlarmMessages>(this);
    // The order actions open the delivery popups the program has (a test's own stay).
    if (InstalledDeliveryPopups() == nullptr) {
        InstallDeliveryPopups(&OrderDeliveryPopups());
        FInstalledDeliveryPopups = true;
    }
    BuildControls();
    // The alarms stand over the page under the title bar, never over its buttons, and never
    // move the page: they fold into the title bar's button as staff work on the page.
    FAlarmMessages->SetColumnRoom([this] { return FTitleBar->height(); },
                                  [this] {
                                      return height() - FTitleBar->height()
                                             - ScaledPixels(this, kPageRoomUnderAlarms);
                                  });
    // The status popups stand over the page's foot but never over its buttons (cleared on
    // destruction).
    TFrmStatusMessage::SetFootKeptFree(
        [this](int ALeft, int ARight) { return FootKeptFree(ALeft, ARight); });

    FReplyRescans = std::make_unique<TMainReplyRescans>(TMainReplyRescans::THost{
        .IsTerminating = [this] { return IsTerminating(); },
        .Rescan =
            [this](double ATargetOrderId, const std::vector<double> &AChangedOrderIds) {
                FOrderCounts->Rescan(ATargetOrderId, AChangedOrderIds);
            },
        .RefreshCard =
            [this](double AOrderId) {
                static const std::vector<TOrderGroupType> kEveryGroup = {
                    TOrderGroupType::ogtWaitingReceipt, TOrderGroupType::ogtResolve,
                    TOrderGroupType::ogtReceipted,      TOrderGroupType::ogtAllocated,
                    TOrderGroupType::ogtPickuped,       TOrderGroupType::ogtReserved};
                FCurrentOrdersPage->RefreshOrderGroups(kEveryGroup, AOrderId);
            }});
    FFullReads = std::make_unique<TMainFullReads>(TMainFullReads::THost{
        .IsTerminating = [this] { return IsTerminating(); },
        .Orders = FCurrentOrders.get(),
        .StoreGeneration = [this] { return FStoreEntry->StoreGeneration(); },
        .SingleReadsRunning = [this] { return RefreshingOneOrder(); },
        .Started =
            [this](bool ABoardStays, bool AQuiet) {
                FCurrentOrdersPage->HideError();
                if (!ABoardStays)
                    FCurrentOrdersPage->ShowSkeleton();
                FDeliveryQuotes->Clear();
                // A read in the background asks no quote again that is still fresh.
                if (AQuiet)
                    FDeliveryQuotes->KeepFreshQuotes();
            },
        // While the server answers, the board makes the cards of its first fill.
        .Asked = [this] { FCurrentOrdersPage->PrepareCards(); },
        .Replaced =
            [this](bool AJoinReadFollows) {
                // The single reads begun on orders the list already held are over: an order
                // that left has ended and its reply never comes; one that stayed may still take
                // its reply, and its card follows it then (see TMainSingleReads).
                FSingleReads->ListReplaced();
                // A read owed to the order room's join follows at once and quotes its own
                // orders.
                if (!AJoinReadFollows)
                    FDeliveryQuotes->QuoteMissing();
                FCurrentOrdersPage->ResetErrorFrame();
            },
        .Filled =
            [this] {
                // Once the board is painted and the window idle, the detail page is made ahead.
                if (FPages.CurrentOrderDetailMain == nullptr && !FDetailPageAhead->IsActive())
                    FDetailPageAhead->Start(kDetailPageAheadDelayMs);
            },
        .Failed =
            [this](bool AOrdersStay, bool ATellStaff) {
                // A quiet read's failure leaves the orders in view; the read that asked it tries
                // again by itself.
                if (!AOrdersStay) {
                    FCurrentOrdersPage->HideSkeleton();
                    FCurrentOrdersPage->ShowError();
                }
                if (ATellStaff)
                    ShowWarningToast(QStringLiteral("errors.orders.read-error"));
            }});
    FSingleReads = std::make_unique<TMainSingleReads>(TMainSingleReads::THost{
        .IsTerminating = [this] { return IsTerminating(); },
        .Orders = FCurrentOrders.get(),
        .StoreGeneration = [this] { return FStoreEntry->StoreGeneration(); },
        .Recount = [this] { FOrderCounts->Rescan(0); },
        .Replied =
            [this](double AOrderId) {
                FReplyRescans->Replied(AOrderId);
                // The order's reply carries no quote (the server works quotes out apart): an
                // order still awaiting its rider, read again after an action or an event, has
                // its quote read again instead of showing it as being read until a full read.
                if (const TOrder *order =
                        AOrderId != 0 ? FCurrentOrders->GetOrder(AOrderId) : nullptr)
                    FDeliveryQuotes->OrderAdded(*order);
            },
        .OrderAdded = [this](const TOrder &AOrder) { FDeliveryQuotes->OrderAdded(AOrder); },
        .NewOrderNotRead = [this] { FFullReads->Owe(true); },
        .Failed = [this] { ShowWarningToast(QStringLiteral("errors.orders.read-error")); },
        .Ended = [this] { FFullReads->ReadOwed(); }});
    FDeliveryQuotes = std::make_unique<TMainDeliveryQuotes>(
        TMainDeliveryQuotes::THost{.IsTerminating = [this] { return IsTerminating(); },
                                   .Orders = FCurrentOrders.get(),
                                   .Quoted =
                                       [this](double AOrderId) {
                                           FCurrentOrdersPage->RefreshOrderGroups(
                                               {TOrderGroupType::ogtWaitingReceipt}, AOrderId);
                                       }});
    FStoreEntry = std::make_unique<TMainStoreEntry>(TMainStoreEntry::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .NewSignIn =
            [this] {
                FLiveEvents->Reconnection().Reset();
                FSessionEnd->NewSignIn();
                FRestorationRead->NewSignIn();
            },
        .ForgetStoreEvents =
            [this] {
                FlushEventQueues();
                FAlarmMessages->ClearAlarm();
                FMainNotices->ForgetRiderMessages();
            },
        .ClearStore =
            [this](bool AKeepOrderList, bool AKeepSheets) {
                // The same store entered again keeps its orders, and the read it owes: the
                // orders that came without their events are still announced after it.
                if (AKeepOrderList)
                    FRestorationRead->StoreEnteredAgain();
                else
                    FRestorationRead->Forget();
                FSingleReads->Clear();
                FDeliveryQuotes->Clear();
                FFullReads->Forget();
                FCurrentOrdersPage->ClearOrders();
                FCurrentOrders->DropPendingReads();
                if (!AKeepOrderList)
                    FCurrentOrders->ClearList();
                // The store's sheets stay in their cache files; the next store restores its own.
                if (!AKeepSheets) {
                    FSheets->Clear();
                    FCallerIdCalls->Calls().ClearList();
                    // The file asked for by the store left (or by the user who left) is not fetched
                    // for the next one; re-entering the same store keeps it.
                    FSalesDownloads->GiveUp();
                }
                FOrderCounts->Clear();
                // The old store's order notifications never fall due on the new store's board.
                OrderNotificationHandler().StopNotification();
            },
        .ShowStoreLabel = [this] { ShowStoreLabel(); },
        .Connected = [this] { return FLiveEvents->Connected(); },
        .Connect = [this] { return FLiveEvents->Connect(); },
        .JoinRooms = [this](int AStoreId,
                            bool AApproved) { FLiveEvents->JoinStoreRooms(AStoreId, AApproved); },
        .LeaveRooms = [this](int AStoreId) { FLiveEvents->LeaveStoreRooms(AStoreId); },
        .BoardInView =
            [this] {
                return IsTopPage(FCurrentOrdersPage)
                       || (FPages.CurrentOrderDetailMain != nullptr
                           && IsTopPage(FPages.CurrentOrderDetailMain));
            },
        .Recount = [this] { FOrderCounts->Rescan(0); },
        .RestoreSheets =
            [this] {
                FSheets->Restore();
                if (IsTopPage(FPages.CreateOrdersMain))
                    WindowMessages::Send(UmShowCreateOrders());
            },
        .StoreListRead =
            [this] {
                if (FPages.ManageStores != nullptr)
                    FPages.ManageStores->StoreListRead();
            },
        .SurtaxPeriodsRead = [this] { FFrameLeftMenu->RefreshDownloadSurtaxButton(); },
        .SwitchEnded =
            [this](bool AEntered) {
                if (FPages.ManageStores != nullptr)
                    FPages.ManageStores->StoreSwitchEnded(AEntered);
            },
        .FirstStoreEntered = [this] { FAttention->ActivateWidgetAfterStart(); },
        .BusyChanged =
            [this](bool ABusy) {
                // The store button and the agency cards' refresh send nothing more meanwhile.
                if (FFrameLeftMenu != nullptr)
                    FFrameLeftMenu->SetStoreChanging(ABusy);
            },
        .Warn = [this](const QString &AKey) { ShowWarningToast(AKey); },
        .EndWithError =
            [this](const QString &ACode, const QString &ATitleKey, const QString &ATextKey) {
                // Staff are told why the program ends before it does; the log keeps it too.
                LoggerHandler().Error(ACode, LocaleText(ATextKey));
                TFrmPopupMessage::ShowPopup(this, nullptr, LocaleText(ATitleKey),
                                            LocaleText(ATextKey), TPopupMsgType::pmtError);
                Terminate();
            },
        .EndProgram = [this] { FSessionEnd->EndProgram(); },
        .Terminate = [this] { Terminate(); },
        .AskAgencyRetry =
            [](TMainStoreEntry::TAgencyRead ARead) {
                return TFrmRefreshAgenciesInfo::Execute(std::move(ARead));
            },
        .AskStoreRetry =
            [this](int AStoreId, TMainStoreEntry::TStoreRetry ARetry, bool AKeepsStore) {
                return TFrmFailRefreshStore::Execute(this, AStoreId, std::move(ARetry),
                                                     AKeepsStore);
            }});
    FTokenRenewal = std::make_unique<TMainTokenRenewal>(TMainTokenRenewal::THost{
        .IsTerminating = [this] { return IsTerminating(); },
        .RenewingChanged =
            [this](bool ARenewing) { FLiveEvents->Reconnection().SetTokenRenewing(ARenewing); }});
    FLiveEvents = std::make_unique<TMainLiveEvents>(TMainLiveEvents::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .IsStoreApproved = [] { return IsCurrentStoreApproved(); },
        .OrderRoomJoined =
            [this](bool ARestoring) {
                FFullReads->OrderRoomJoined(ARestoring || FRestorationRead->IsOwed());
            },
        .TokenRefused =
            [this] { return FTokenRenewal->IsRefused(CurrentUser()->GetAccessToken()); },
        .CurrentTokenRefused =
            [this] { FTokenRenewal->NoteRefused(CurrentUser()->GetAccessToken()); },
        .RenewToken = [this] { FTokenRenewal->RenewAsync(); },
        .Lost = [this](bool AStartsRestoration) { FRestorationRead->Lost(AStartsRestoration); },
        .Restored = [this] { FRestorationRead->Restored(); },
        .ReconnectingQuietly = [this] { FRestorationRead->Lost(true); },
        // A read owed meanwhile (a live event left out while the namespaces were joined) goes
        // now: no restoration reads the board for it.
        .Joined = [this] { FRestorationRead->Read(); },
        .EventReceived =
            [this](const TJsonPayload &APayload) { FRestorationRead->EventReceived(APayload); },
        .EventLeftOut = [this] { FRestorationRead->EventLeftOut(); },
        .UpdateSettings = &UpdateSettings});
    FAttention = std::make_unique<TMainAttention>(
        TMainAttention::THost{.Window = this,
                              .IsTerminating = [this] { return IsTerminating(); },
                              .FlashTaskbar = &FlashTaskbar,
                              .Orders = FCurrentOrders.get(),
                              .PageOverBoard =
                                  [this] {
                                      return FCurrentOrdersPage != nullptr && PageCount() > 0
                                             && !IsTopPage(FCurrentOrdersPage);
                                  }});
    FAdvertisements = std::make_unique<TMainAdvertisements>(TMainAdvertisements::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .SignInSerial = [this] { return FStoreEntry->SignInSerial(); },
        .PopupsAllowed = [] { return AdvertisementPopupsAllowed; },
        .ShowSlots =
            [this](const TAdvertisement *ALeftMenu, const TAdvertisement *ABoard) {
                FFrameLeftMenu->RefreshAdvertisement(ALeftMenu);
                if (FCurrentOrdersPage != nullptr)
                    FCurrentOrdersPage->RefreshAdvertisement(ABoard);
            }});
    FMainNotices = std::make_unique<TMainNotices>(TMainNotices::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .SignInSerial = [this] { return FStoreEntry->SignInSerial(); },
        .ImageChanged =
            [this](int AImage) {
                if (FTitleBar)
                    FTitleBar->NotificationsButton()->SetImageIndex(
                        AImage == 1 ? NoticePictures::kBellWithNews : NoticePictures::kBell);
            }});
    FSheets = std::make_unique<TMainOrderSheets>(TMainOrderSheets::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .CurrentStoreId = [this] { return CurrentStoreId(); },
        .MakePage = [this] { MakeCreateOrdersPage(); },
        .PageOnTop = [this] { return IsTopPage(FPages.CreateOrdersMain); },
        .ShowPageWith = [this](TOrder *ASheet) { ShowCreateOrderPageWith(ASheet); },
        .ReleaseEditors =
            [this] {
                if (FPages.CreateOrdersMain != nullptr)
                    FPages.CreateOrdersMain->Editor()->ClearEditors();
            },
        .CloseAllPopups =
            [this](std::function<void()> AThen) { CloseAllPopups(std::move(AThen)); }});
    FCallerIdCalls = std::make_unique<TMainCallerIdCalls>(TMainCallerIdCalls::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .HasStore = [] { return CurrentUser()->CurrentStore() != nullptr; },
        .BoxesChanged =
            [this] {
                if (IsTopPage(FPages.SettingsMain))
                    FPages.SettingsMain->RefreshCidFrame();
            }});
    FRelayLink = std::make_unique<TMainRelayLink>(TMainRelayLink::THost{
        .Window = this,
        .IsTerminating = [this] { return IsTerminating(); },
        .SessionsEnded = [this] { return LogoutsDone(); },
        // The integrations tab follows the relay's connection when the store page is on top.
        .StateChanged =
            [this] {
                if (!IsTerminating() && IsTopPage(FPages.ManageStores))
                    FPages.ManageStores->RefreshHalvoDllConnectionStatus();
            },
        .OpenOrderSheet =
            [this](const THalvoNewOrder &AOrder) { FSheets->OpenRelayOrder(AOrder); }});
    FSalesDownloads = std::make_unique<TMainSalesDownloads>(TMainSalesDownloads::THost{
        .Window = this, .IsTerminating = [this] { return IsTerminating(); }});
    RegisterMessages();
    WatchScreensAndPower();
}

TFrmMain::~TFrmMain()
{
    // The connection goes first: nothing it still delivers may reach a half-destroyed window.
    FLiveEvents->DropConnection();
    // A worker waiting for a renewal is answered: nobody will renew any more.
    FTokenRenewal->GiveUp();
    FAlarmMessages.reset();
    TFrmStatusMessage::SetFootKeptFree({});
    // Without the window the widget has nothing to stand in for.
    if (TFrmWidget *widget = TFrmWidget::Instance())
        widget->DeactivateWidget();
    // The one frame stack forgets this window's pages.
    TFrameStack &stack = FrameStack();
    if (stack.MainForm() == this) {
        stack.RemoveAllStacks();
        stack.OnBeforeRemoveFrame = nullptr;
        stack.OnAfterRemoveFrame = nullptr;
        stack.Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    FSingleReads->Clear();
    OrderNotificationHandler().StopNotification();
    if (FInstalledDeliveryPopups && InstalledDeliveryPopups() == &OrderDeliveryPopups())
        InstallDeliveryPopups(nullptr);
    // A read cut short by the window's end must not leave the live events held (a store change
    // gives back the busy cursor as it goes).
    FFullReads->Forget();
}

void TFrmMain::BuildControls()
{
    // The design size: scaled so that its height fills the work area's (FitToWorkArea). The
    // minimum is what the board needs whole: the six tabs beside the sort button, and the
    // cards' fixed columns beside an address column that can still be read (texts beyond it
    // are elided). Both are design pixels and scale with the window.
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(kMinimumDesignWidth, kMinimumDesignHeight);
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    FPanelLeftMenu = new TFendixPanel(this);
    FPanelLeftMenu->setObjectName(QStringLiteral("panelLeftMenu"));
    FPanelLeftMenu->SetStyleId(QStringLiteral("panels-content-grey"));
    FPanelLeftMenu->setFixedWidth(kLeftMenuWidth);
    auto *leftColumn = new QVBoxLayout(FPanelLeftMenu);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    FFrameLeftMenu = TFrameLeftMenu::Attach(FPanelLeftMenu);
    leftColumn->addWidget(FFrameLeftMenu);
    main->addWidget(FPanelLeftMenu);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("panelContentMain"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    FTitleBar = new TMainTitleBar(
        content, TMainTitleBar::THost{.GoBack = [this] { GoBack(); },
                                      .UnfoldAlarms = [this] { FAlarmMessages->Unfold(); },
                                      .ShowNotices =
                                          [this] {
                                              WindowMessages::Send(UmRefreshBannerNotices());
                                              FMainNotices->Show(nullptr);
                                          },
                                      .Close = [this] { actCloseExecute(); }});
    FAlarmMessages->OnFoldChanged = [this](bool AFolded, int ACount) {
        FTitleBar->ShowFoldedAlarms(AFolded, ACount);
    };
    // A press on the title bar's free room, or on the store's name that fills the pages' area
    // when a page brings no title bar of its own, moves the window as a system caption would.
    EnableDragBy(FTitleBar);
    EnableDragBy(FTitleBar->PagesTitleArea());
    EnableDragBy(FTitleBar->StoreLabel());
    column->addWidget(FTitleBar);
    FContents = new QScrollArea(content);
    FContents->setObjectName(QStringLiteral("sbContents"));
    FContents->setWidgetResizable(true);
    FContents->setFrameShape(QFrame::NoFrame);
    // The pages' area: the frame stack fits the page on top into it.
    FPanelContentArea = new QWidget(FContents);
    FPanelContentArea->setObjectName(QStringLiteral("panelContentArea"));
    FCurrentOrdersPage = TFrameCurrentOrders::Create(FPanelContentArea, FCurrentOrders.get());
    FContents->setWidget(FPanelContentArea);
    column->addWidget(FContents, 1);
    main->addWidget(content, 1);
    InitializePages();
}

void TFrmMain::RegisterMessages()
{
    // A message no handler takes answers 0 and is otherwise lost: its sender's mistake (a
    // number the window's table does not hold, a handler registered nowhere) shows in the log.
    FReceiver.Inner().SetObserver([this](TMessageId AId, bool AIsPosted) {
        if (FReceiver.Inner().HasHandler(AId))
            return;
        const std::string_view name = MessageName(AId);
        LoggerHandler().Warn(
            QStringLiteral("MAINWINDOW_MESSAGE_NOT_HANDLED"),
            QStringLiteral("%1 arrived (%2) with no handler")
                .arg(name.empty()
                         ? QStringLiteral("0x%1").arg(AId, 0, 16)
                         : QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                     AIsPosted ? QStringLiteral("posted") : QStringLiteral("sent")));
    });
    FReceiver.On<UmChangeCurrentStore>(
        [this](UmChangeCurrentStore &AMsg) { return FStoreEntry->Change(AMsg); });
    // The same store entry: one at a time, answered once the server has.
    FReceiver.On<UmRefreshCurrentStore>(
        [this](UmRefreshCurrentStore &AMsg) { return FStoreEntry->Change(AMsg); });
    FReceiver.On<UmRefreshOrders>([this](UmRefreshOrders &AMsg) { RefreshOrders(&AMsg); });
    FReceiver.On<UmSocketEvent>([](UmSocketEvent &AMsg) {
        SocketEvent().HandleSocketEvent(AMsg.Namespace, AMsg.EventName, AMsg.Message);
    });
    FReceiver.On<UmSocketEmit>([this](UmSocketEmit &AMsg) { FLiveEvents->Emit(AMsg); });
    FReceiver.On<UmReadPreDeliveryPossible>(
        [this](UmReadPreDeliveryPossible &AMsg) { FDeliveryQuotes->Read(AMsg.OrderId); });
    FReceiver.On<UmShowCurrentOrderMenu>(
        [this](UmShowCurrentOrderMenu &) { return ShowCurrentOrderMenu(); });
    RegisterSessionMessages();

    RegisterStoreMessages();
    RegisterIntegrationMessages();
    FReceiver.On<UmConnectRelayService>(
        [this](UmConnectRelayService &) { return FRelayLink->Connect(); });
    FReceiver.On<UmRemoveNewOrder>(
        [this](UmRemoveNewOrder &AMsg) { FSheets->Remove(dynamic_cast<TOrder *>(AMsg.Order)); });
    FReceiver.On<UmSaveNewOrders>([this](UmSaveNewOrders &AMsg) {
        FSheets->Save(dynamic_cast<TOrder *>(AMsg.Order));
        WindowMessages::Send(UmRefreshLeftMenu());
    });
    FReceiver.On<UmDeleteSavedNewOrder>([this](UmDeleteSavedNewOrder &AMsg) {
        FSheets->DeleteSaved(dynamic_cast<const TOrder *>(AMsg.Order), AMsg.StoreId);
    });
    FReceiver.On<UmCreateReorder>([this](UmCreateReorder &AMsg) { FSheets->OpenReorder(AMsg); });
    FReceiver.On<UmCreateCidOrders>(
        [this](UmCreateCidOrders &AMsg) { FSheets->OpenCalls(FCallerIdCalls->Calls(), AMsg); });
    FReceiver.On<UmReinitializeCid>([this](UmReinitializeCid &) { FCallerIdCalls->Start(); });
    FReceiver.On<UmShowAutoCompletedOrders>(
        [this](UmShowAutoCompletedOrders &AMsg) { ShowAutoCompletedOrders(AMsg.OrderId); });
    RegisterPageMessages();
    RegisterModifyMessages();
    RegisterProductPickerMessages();
    RegisterStoreProductMessages();
    FReceiver.On<UmSetDownloadFile>(
        [this](UmSetDownloadFile &AMsg) { FSalesDownloads->Expect(AMsg); });
    FReceiver.On<UmAbortDownload>([this](UmAbortDownload &) { FSalesDownloads->Abort(); });
    FReceiver.On<UmDownloadExcel>(
        [this](UmDownloadExcel &AMsg) { FSalesDownloads->Download(AMsg); });
    FReceiver.On<UmShowSurtaxDownload>(
        [this](UmShowSurtaxDownload &) { FSalesDownloads->ShowSurtaxDownload(); });
    RegisterSettingsMessages();
    RegisterLeftMenuMessages();
    FReceiver.On<UmRefreshNotices>([this](UmRefreshNotices &AMsg) { FMainNotices->Refresh(AMsg); });
    FReceiver.On<UmShowNotice>([this](UmShowNotice &AMsg) { FMainNotices->Show(&AMsg); });
    FReceiver.On<UmRefreshBannerNotices>([this](UmRefreshBannerNotices &) {
        if (!IsTerminating() && FTitleBar && CurrentUser()->CurrentStore())
            FTitleBar->BannerNotices()->RefreshInfo(CurrentStoreId());
    });
    FReceiver.On<UmSetNotificationIcon>(
        [this](UmSetNotificationIcon &AMsg) { FMainNotices->SetImageFromOutside(AMsg.Index); });
    RegisterNoticeMessages();
    HandleUpdateNotices(FReceiver.Inner(), this);
    FReceiver.Registered<UmShowUpdates, UmShowMandatoryUpdates>();
    // The taskbar alert, the widget and the timed order notifications.
    FlashTaskbar = [this](bool AFlash) { FAttention->TaskbarAlert(AFlash); };
    FReceiver.On<UmStartFlashing>(
        [this](UmStartFlashing &AMsg) { FAttention->StartFlashing(AMsg.OrderId); });
    FReceiver.On<UmStopFlashing>(
        [this](UmStopFlashing &AMsg) { FAttention->StopFlashing(AMsg.OrderId); });
    FReceiver.On<UmActivateMainWindow>(
        [this](UmActivateMainWindow &AMsg) { FAttention->ActivateFromOutside(AMsg.PageChosen); });
    FReceiver.On<UmAddWidgetMessage>([](UmAddWidgetMessage &AMsg) {
        if (AppSettings().Default().UseWidget()) {
            const TAddWidgetParams copy = AMsg;
            FrmWidget().AddWidgetMessage(copy);
        }
    });
    FReceiver.On<UmOrderNotification>(
        [this](UmOrderNotification &AMsg) { FAttention->OrderNotificationDue(AMsg); });
    // The order actions' popups and the timed order notifications (UFrmMain.OrderActions.cpp).
    RegisterOrderActionMessages();
}

// ---- The left menu -------------------------------------------------------------------------

void TFrmMain::RegisterLeftMenuMessages()
{
    FReceiver.On<UmRefreshLeftMenu>([this](UmRefreshLeftMenu &AMsg) {
        if (!IsTerminating())
            FFrameLeftMenu->RefreshMenu(FOrderCounts->BadgeCount(), FSheets->BeingWrittenCount(),
                                        AMsg.RefreshDeliveryCondition, AMsg.RefreshStoreDeposit);
    });
    FReceiver.On<UmShowDeliveryAgency>([this](UmShowDeliveryAgency &AMsg) {
        if (!IsTerminating())
            FFrameLeftMenu->ShowDeliveryAgency(AMsg.AgencyId);
    });
    FReceiver.On<UmRefreshDeliveryAgencyInfo>([this](UmRefreshDeliveryAgencyInfo &AMsg) {
        if (!IsTerminating())
            FFrameLeftMenu->RefreshDeliveryAgencyInfo(AMsg.AgencyId, true, true);
    });
    FReceiver.On<UmShowAdvertisements>([this](UmShowAdvertisements &) { FAdvertisements->Show(); });
}

// ---- The live events' notices ---------------------------------------------------------------

void TFrmMain::RegisterNoticeMessages()
{
    FReceiver.On<UmAddAlarm>([this](UmAddAlarm &AMsg) {
        if (!IsTerminating())
            FAlarmMessages->AddAlarm(AMsg);
    });
    FReceiver.On<UmRemoveAlarm>([this](UmRemoveAlarm &AMsg) {
        FAlarmMessages->RemoveAlarm(AMsg.AlarmId, AMsg.Identifier);
    });
    FReceiver.On<UmUpdateNewRiderMessages>([this](UmUpdateNewRiderMessages &AMsg) {
        FMainNotices->UpdateRiderMessage(AMsg.DeliveryId, AMsg.IsNew);
    });
}

void TFrmMain::changeEvent(QEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow() && FAttention)
        FAttention->WindowActivated();
    if (AEvent->type() == QEvent::WindowStateChange && FTitleBar)
        FTitleBar->WindowStateShown(isMaximized());
}

void TFrmMain::showEvent(QShowEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::showEvent(AEvent);
    if (!FFittedToWorkArea) {
        FFittedToWorkArea = true;
        FitToWorkArea();
    }
    if (!FStoreChosen) {
        FStoreChosen = true;
        // After the window has painted once; the choice blocks on the server.
        CallLater(this, [this] { ChooseCurrentStore(); });
    }
}

void TFrmMain::FitToWorkArea()
{
    // The scale follows the work area's height; on a screen narrower than the design's shape
    // the window would reach past the right edge, so it takes the work area's width instead
    // (the board lays its cards out to any width). Where even the window's minimum is wider than
    // the work area (a 5:4 screen), the window scales down until its minimum fits. Centred, as
    // after a monitor change.
    TScreenInfo monitor;
    if (KitScreens().ScreenOf(this, monitor))
        FitToArea(monitor.WorkArea);
}

void TFrmMain::FitToArea(const QRect &AArea)
{
    if (AArea.isEmpty())
        return;
    const QRect area = AArea;
    // The frame the window system adds, where it adds one, counts too.
    const QSize frame = frameGeometry().size() - size();
    const QSize room = area.size() - frame;
    const QSize minimum = minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height()) {
        const double fit = std::min(static_cast<double>(room.width()) / minimum.width(),
                                    static_cast<double>(room.height()) / minimum.height());
        const double scale = EffectiveScaleFactor(this);
        RearrangeScale(scale, scale * fit);
        // Smaller than intended: it takes the whole work area.
        resize(room);
    }
    resize(size().boundedTo(room));
    const QSize framed = size() + frame;
    move(area.left() + (area.width() - framed.width()) / 2,
         area.top() + (area.height() - framed.height()) / 2);
}

TLResult TFrmMain::ShowCurrentOrderMenu()
{
    // "Done" (1) only when the board is shown: while the program ends, or without a store, it
    // is not.
    if (IsTerminating())
        return 0;
    // The board replaces every page once the page on top lets itself be left.
    if (ShowMainPage(FCurrentOrdersPage) == 0)
        return 0;
    FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtCurrentOrder);
    // The guide's slots are placed once it has been read (UmShowAdvertisements).
    AdvertisementSlots().SetOnAfterReadAdvertisement(
        [](TObject *) { WindowMessages::Post(UmShowAdvertisements()); });
    AdvertisementSlots().GetAdvertisementGuide();
    // It comes back on its first tab, newest first.
    FContents->show();
    FCurrentOrdersPage->ResetFilters();
    if (FFullReads->Running()) {
        // The read under way fills the board when it answers; its skeleton stands until then
        // (the list it replaces, or the empty pane with its own reads, would show meanwhile).
    } else if (FCurrentOrders->HasPreOrder()) {
        FCurrentOrdersPage->ClearOrders();
        FOrderCounts->Rescan(0);
    } else {
        // The board counts its tabs afresh: the badge and the title count with it.
        FOrderCounts->Recount({});
        FCurrentOrdersPage->RefreshOrders(FCurrentOrders.get(), 0);
    }
    return 1;
}

int TFrmMain::NotificationImage() const
{
    return FMainNotices->Image();
}

TFendixButton *TFrmMain::NotificationsButton() const
{
    return FTitleBar->NotificationsButton();
}

TFendixButton *TFrmMain::FoldedAlarmsButton() const
{
    return FTitleBar->FoldedAlarmsButton();
}

TFrameTitleBarBannerNotices *TFrmMain::BannerNotices() const
{
    return FTitleBar->BannerNotices();
}

TFendixGlyphButton *TFrmMain::MinimizeButton() const
{
    return FTitleBar->MinimizeButton();
}

TFendixGlyphButton *TFrmMain::MaximizeButton() const
{
    return FTitleBar->MaximizeButton();
}

TFendixGlyphButton *TFrmMain::CloseButton() const
{
    return FTitleBar->CloseButton();
}

TFendixButton *TFrmMain::BackButton() const
{
    return FTitleBar->BackButton();
}

QString TFrmMain::StoreLabelText() const
{
    return FTitleBar->StoreLabel()->Text();
}

int TFrmMain::CurrentStoreId() const
{
    return CurrentUser()->CurrentStoreId();
}

void TFrmMain::ShowWarningToast(const QString &AKey)
{
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_TOAST"), LocaleText(AKey));
    TFrmToastMessage::ShowToast(this, LocaleText(AKey), TToastType::totWarning);
}

// ---- Current orders ------------------------------------------------------------------------

void TFrmMain::RefreshOrders(const TRefreshOrderParams *AParams)
{
    if (IsTerminating() || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    // The board page comes with the current-orders page; until then the main window keeps the
    // list current for whatever shows it.
    if (!AParams || AParams->OrderId <= 0) {
        // A restored connection owes a read that is tried until it succeeds (the orders that
        // came meanwhile are announced after it, whatever page is on top).
        if (FRestorationRead->IsOwed()) {
            FRestorationRead->Read();
            return;
        }
        // Another page on top (an order's detail): the board is read when it shows again
        // (AfterRemovePage, the left menu's tab, the widget), unless the read is forced.
        const bool forced = AParams && AParams->ForceRefresh;
        if (!forced && !BoardShown())
            return;
        // While single reads run the list is only recounted; the full read follows once the
        // last of them has ended (TMainFullReads::ReadOwed), not never.
        if (RefreshingOneOrder())
            FFullReads->Owe(forced);
        FFullReads->Read([this] { FOrderCounts->Rescan(0); });
        return;
    }
    std::vector<std::shared_ptr<TOrderReadWait>> waits;
    if (AParams->ReadWait)
        waits.push_back(AParams->ReadWait);
    FSingleReads->Read(AParams->OrderId, AParams->QueryId, std::move(waits));
}

void TFrmMain::ShowAutoCompletedOrders(double AOrderId)
{
    if (IsTerminating())
        return;
    // The board reads them again (one order, or all of them when the server named several),
    // and the detail page the order it shows.
    UmRefreshOrders orders;
    orders.OrderId = AOrderId;
    WindowMessages::Send(orders);
    UmRefreshCurrentOrderDetail detail;
    detail.OrderId = AOrderId;
    WindowMessages::Send(detail);
    TDefaultAppSetting &settings = AppSettings().Default();
    if (settings.NoticeFinishAutoCompleted() && TFrmOrderFinishedAutoCompleted::Execute(this)) {
        settings.SetNoticeFinishAutoCompleted(false);
        settings.SaveSettingFile();
    }
}

void TFrmMain::ShowStoreLabel()
{
    const TStore *store = CurrentUser()->CurrentStore();
    QString text = store ? store->GetName() : QString();
    // The board's own count (its "all" tab): an order the board no longer shows, such as one
    // rejected when its time ran out, is not counted.
    if (FFullReads->BoardCounted())
        text += QStringLiteral(" · ") + QString::number(FOrderCounts->CountedCount());
    FTitleBar->SetStoreText(text);
}

void TFrmMain::ScaleArranged()
{
    FTitleBar->TextsRescaled();
}
