#pragma once

#include "UFendixFormBases.h"
#include "UMainAttention.h"
#include "UMainCallerIdCalls.h"
#include "UMainFullReads.h"
#include "UMainLiveEvents.h"
#include "UMainNotices.h"
#include "UMainOrderCounts.h"
#include "UMainOrderSheets.h"
#include "UMainPageFrames.h"
#include "UMainRestorationReads.h"
#include "UMainSessionEnds.h"
#include "UMainSingleReads.h"
#include "UMainStoreEntries.h"
#include "UMainWindowReceivers.h"
#include "UTypes.Messages.h"
#include "UUpdateHandlers.h"
#include "UWindowMessageQueue.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QWidget;
class TFendixButton;
class TFendixContentFrame;
class TFrameSet;
class TFendixGlyphButton;
class TFendixPanel;
class TFrameTitleBarBannerNotices;
class TOrder;
class TAlarmMessages;
class TFrameCurrentOrders;
class TFrameLeftMenu;
class TOrderList;
class TSocketIoClient;
class TSocketReconnection;
class TDueTimer;
class TMainAdvertisements;
class TMainDeliveryQuotes;
class TMainOrderModification;
class TMainRelayLink;
class TMainReplyRescans;
class TMainSalesDownloads;
class TMainTitleBar;
class TMainTokenRenewal;
class TSleepWatch;

// The program's main window: the left menu, the title bar, the content area for the pages and
// the program's one live-event connection. It owns the board's current orders. Every other
// window and worker reaches it through the typed window messages it handles here. GUI thread.
class TFrmMain final : public TFendixVirtualKeyboardContainerForm
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *AParent = nullptr);
    ~TFrmMain() override;

    // The store choice of a fresh sign-in: resets the per-login state, picks the store, switches
    // to it (socket connect and rooms included) and reads its orders. Runs on every show.
    void ChooseCurrentStore() { FStoreEntry->Choose(); }

    [[nodiscard]] TOrderList &CurrentOrders() { return *FCurrentOrders; }
    // The new-order sheets in writing, the one selected (null for none) and the create-orders
    // page (made on first use).
    [[nodiscard]] TOrderList &NewOrders() { return FSheets->Sheets(); }
    [[nodiscard]] TOrder *SelectedSheet() const { return FSheets->Selected(); }
    [[nodiscard]] TFrameCreateOrdersMain *CreateOrdersPage() const;
    // The calls of the call list (the main window's; emptied once they became sheets).
    [[nodiscard]] TStoreCustomerAddresses &CallerAddresses() { return FCallerIdCalls->Calls(); }
    // The start of the caller-ID boxes again, due after a box sent more than a number.
    [[nodiscard]] TDueTimer &ReinitializeCidTimer() const { return FCallerIdCalls->RestartTimer(); }
    [[nodiscard]] TSocketIoClient &Socket() { return FLiveEvents->Socket(); }
    [[nodiscard]] TFrameCurrentOrders *CurrentOrdersPage() const { return FCurrentOrdersPage; }
    // The left menu: store button, page tabs with their counts, the agency card, the banner.
    [[nodiscard]] TFrameLeftMenu *LeftMenu() const { return FFrameLeftMenu; }
    // The store's name and its number of orders on the board, above the board.
    [[nodiscard]] QString StoreLabelText() const;
    [[nodiscard]] bool RefreshingOneOrder() const { return FSingleReads->Running(); }
    [[nodiscard]] bool FullReadRunning() const { return FFullReads->Running(); }
    [[nodiscard]] bool IsTerminating() const { return FSessionEnd->IsTerminating(); }
    [[nodiscard]] int AcceptableOrderCount() const { return FOrderCounts->AcceptableCount(); }
    // The reminder that repeats the new-order sound while orders await acceptance.
    [[nodiscard]] TNewOrderTimer &NewOrderTimer() { return FOrderCounts->Reminder(); }
    [[nodiscard]] int NewOrderBadgeCount() const { return FOrderCounts->BadgeCount(); }
    // Full reads finished (successful or not) since the window was made.
    [[nodiscard]] int FullReadsDone() const { return FFullReads->Done(); }
    // A restored connection's read of the board has not succeeded yet.
    [[nodiscard]] bool IsBoardReadOwed() const { return FRestorationRead->IsOwed(); }
    // The store's order room was joined after its board had been read: the read after the join
    // has not been asked yet.
    [[nodiscard]] bool IsJoinReadOwed() const { return FFullReads->JoinReadOwed(); }
    // That read's failures since the restoration, and the wait before its next try (tests).
    [[nodiscard]] int RestorationReadFailures() const { return FRestorationRead->Failures(); }
    [[nodiscard]] TDueTimer &RestorationReadRetry() const { return FRestorationRead->Retry(); }
    // The announcement of the orders a read owed to left-out events brought (tests).
    [[nodiscard]] TDueTimer &RestorationAnnouncement() const
    {
        return FRestorationRead->Announcement();
    }
    // The namespaces joined since the last connect, all four.
    [[nodiscard]] bool AllNamespacesJoined() const { return FLiveEvents->AllNamespacesJoined(); }
    // The alarm stack in the top-right corner.
    [[nodiscard]] TAlarmMessages &AlarmMessages() { return *FAlarmMessages; }
    // The deliveries with a rider's message not read yet.
    [[nodiscard]] const std::vector<double> &NewRiderMessages() const
    {
        return FMainNotices->NewRiderMessages();
    }
    // The title bar's bell (its picture 1: new notices wait, 0: nothing new), its banner strip
    // and the window buttons.
    [[nodiscard]] TFendixButton *NotificationsButton() const;
    // The title bar's button of the alarms folded out of the page's way.
    [[nodiscard]] TFendixButton *FoldedAlarmsButton() const;
    [[nodiscard]] int NotificationImage() const;
    [[nodiscard]] TFrameTitleBarBannerNotices *BannerNotices() const;
    [[nodiscard]] TFendixGlyphButton *MinimizeButton() const;
    [[nodiscard]] TFendixGlyphButton *MaximizeButton() const;
    [[nodiscard]] TFendixGlyphButton *CloseButton() const;

    // Ends the program: the window hides, the server operations still running are waited for
    // (without holding up the event loop, at most TMainSessionEnd::kCloseWaitMs), then the message
    // loop ends.
    void Terminate() { FSessionEnd->Terminate(); }

    // The close button: the close question, then logout and close (settings saved, rooms left,
    // the relay link ended). Every other close of the window asks the same way.
    void actCloseExecute() { FSessionEnd->CloseWithQuestion(); }
    // The same close without the question: the system ends the program (SIGTERM, the end of
    // the session).
    void CloseWithoutQuestion() { FSessionEnd->CloseWithoutQuestion(); }
    // Closes every popup of the window that lets itself be closed. AOnAllModalClosed runs once
    // no modal run is left, at once when none was open; what an earlier call waits to run
    // still runs, before it.
    void CloseAllPopups(std::function<void()> AOnAllModalClosed = {});
    // The restoration of the live-event connection after a loss.
    [[nodiscard]] TSocketReconnection &Reconnection() { return FLiveEvents->Reconnection(); }
    // Logouts and closes asked for so far (each counted once it has done its work).
    [[nodiscard]] int LogoutsDone() const { return FSessionEnd->LogoutsDone(); }
    // A store is being entered (a switch, a re-entry), or one is waiting to be.
    [[nodiscard]] bool StoreChangeRunning() const { return FStoreEntry->Changes().Running(); }

    // The login window after a logout (tests replace it): true when a user signed in.
    std::function<bool()> RunLoginWindow;
    // Whether the board's opening may show the store-program notice, the popup advertisement
    // and the invitation to agree to advertising (tests of other work turn them off: each waits
    // for a click).
    static inline bool AdvertisementPopupsAllowed = true;
    // A restart was asked for: the program's main block starts the program again once the
    // message loop has ended.
    [[nodiscard]] bool RestartRequested() const { return FSessionEnd->RestartRequested(); }

    // Ends the message loop for Terminate (tests replace it: the real one would end every event
    // loop of the test's process).
    std::function<void()> EndMessageLoop = [] { QCoreApplication::exit(0); };
    // Where the update check of a restored connection looks (the running program's update host
    // by default).
    std::function<TUpdateHandler::TSettings()> UpdateSettings = [] {
        return ProgramUpdateSettings();
    };

    // ---- Pages (UFrmMain.Pages.cpp). The content area shows the top page of the frame stack:
    // a main page (the board, and the pages of the left menu) replaces every page once the page
    // on top lets itself be left; a detail page is pushed over the page that opened it, and the
    // back button pops it.
    // Shows AMainPage as the only page: 1 when shown; 0 when the program ends, no store is
    // current, or the page on top refused to go (nothing changes then). AAskWhenOnTop false:
    // a page already on top is replaced without asking it.
    TLResult ShowMainPage(TFendixContentFrame *AMainPage, bool AAskWhenOnTop = true);
    // Pushes a page over the top one unless AContent is on top already; null left or title
    // frames are the defaults.
    void PushPage(TFendixContentFrame *ALeft, TFendixContentFrame *ATitleBar,
                  TFendixContentFrame *AContent);
    // The back button: pops the top page when it lets itself be left. True when popped.
    bool GoBack();
    [[nodiscard]] TFendixContentFrame *TopPage() const;
    [[nodiscard]] bool IsTopPage(const TFendixContentFrame *APage) const;
    [[nodiscard]] int PageCount() const;
    // The board is the page shown (the top page, or the stack is empty).
    [[nodiscard]] bool BoardShown() const;
    // How much of the window's foot, in pixels above its bottom edge, a popup spanning
    // ALeft..ARight (screen x, right edge excluded) leaves free so as not to cover the buttons at
    // the foot of the page on top (the detail's action bar, the create and modify buttons); 0
    // when it covers none.
    [[nodiscard]] int FootKeptFree(int ALeft, int ARight) const;
    // The buttons at the foot of the page shown (none for a page without), shown or not.
    [[nodiscard]] std::vector<QWidget *> FootButtons() const;
    [[nodiscard]] TFendixButton *BackButton() const;
    // The settings page, made on its first opening (UmShowSettingsMenu).
    [[nodiscard]] TFrameSettingsMain *SettingsPage() const { return FPages.SettingsMain; }
    // The store-management page, made on its first opening (UmShowManageStores).
    [[nodiscard]] TFrameManageStores *ManageStoresPage() const { return FPages.ManageStores; }
    // A handler of the message AId is registered (the message table's test).
    [[nodiscard]] bool HandlesMessage(TMessageId AId) const { return FReceiver.Handles(AId); }
    // The modify-order page, once made (UFrmMain.Modify.cpp).
    [[nodiscard]] TFrameModifyOrder *ModifyOrderPage() const { return FPages.ModifyOrder; }
    // The current-order detail page and its title bar, made after the board's first read (or on
    // first use, when that comes first).
    [[nodiscard]] TFrameCurrentOrderDetailMain *CurrentOrderDetailPage() const;
    // The order products picker's content area, made on its first opening
    // (UmShowOrderProductsPicker); its group menu and title bar beside it.
    [[nodiscard]] TFrameContentOrderProducts *OrderProductsPicker() const;
    [[nodiscard]] TFrameLeftMenuOrderProducts *OrderProductsGroupMenu() const;
    [[nodiscard]] TFrameTitleBarOrderProducts *OrderProductsTitleBar() const;
    // The store products page's three frames, made on its first opening (UmShowStoreProducts).
    [[nodiscard]] TFrameContentStoreProducts *StoreProductsContent() const;
    [[nodiscard]] TFrameLeftMenuStoreProducts *StoreProductsLeftMenu() const;
    [[nodiscard]] TFrameTitleBarStoreProducts *StoreProductsTitleBar() const;
    // The platform menu import's frames, made on its first opening (UmShowOrderAgencyProducts).
    [[nodiscard]] TFrameContentOrderAgencyStoreProducts *OrderAgencyProductsContent() const;
    [[nodiscard]] TFrameLeftMenuOrderAgencyProducts *OrderAgencyProductsLeftMenu() const;
    // The completed-order detail page, made on first use.
    [[nodiscard]] TFrameCompletedOrderDetailMain *CompletedOrderDetailPage() const;

    // The completed-orders page and the sales page, made on first use.
    [[nodiscard]] TFrameCompletedOrdersMain *CompletedOrdersPage() const;
    [[nodiscard]] TFrameDetailSalesMain *DetailSalesPage() const { return FPages.DetailSalesMain; }
    [[nodiscard]] TFrameContentDepositHistories *DepositHistoriesPage() const;

    // Called after each recount of the current orders (the board repaints from it).
    std::function<void(double ATargetOrderId)> OnOrdersRescanned;

    // Screens and power (UFrmMain.Power.cpp).
    // The screens changed (one was removed): the window goes to the monitor of the setting, or
    // to the primary one when that is gone.
    void ScreensChanged();
    // Listens to AWatch for the computer's suspend and resume (the system bus's by default): the
    // live events reconnect quietly after a resume.
    void WatchSleep(std::unique_ptr<TSleepWatch> AWatch);
    // Quiet reconnections begun since the window was made.
    [[nodiscard]] int QuietReconnects() const { return FLiveEvents->QuietReconnects(); }
    // The content's room for the on-screen keyboard: its full height while the keyboard is out
    // (0: none) and how far it scrolls with the keyboard in.
    [[nodiscard]] int KeyboardFreeHeight() const { return FOrgContentAreaHeight; }
    [[nodiscard]] int KeyboardScrollSize() const { return FScrollSize; }
    [[nodiscard]] QScrollArea *ContentsScrollArea() const { return FContents; }

    // The attention signals (their part: TMainAttention).
    // The main window is the active window (set when it is activated from outside the program,
    // by a click or from the widget; cleared when the program loses the activation).
    [[nodiscard]] bool MainFormActivated() const { return FAttention->Activated(); }
    // The orders that asked for the taskbar alert since the window was last activated.
    [[nodiscard]] const std::vector<double> &FlashOrders() const
    {
        return FAttention->FlashOrders();
    }
    // Starts (true) or stops (false) the taskbar alert; tests replace it.
    std::function<void(bool AFlash)> FlashTaskbar;
    // The program lost the activation to another program.
    void ApplicationDeactivated() { FAttention->ApplicationDeactivated(); }
    // A second start of the program asked for it: the taskbar button flashes until the window
    // is activated; the window stays where it is (in front, behind or minimised).
    void AskForAttention() { FAttention->AskForAttention(); }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void ScaleArranged() override;

private:
    void BuildControls();
    // Keeps the scaled window inside its monitor's work area (first show).
    void FitToWorkArea();
    // The same inside AArea (a monitor's work area), centred in it.
    void FitToArea(const QRect &AArea);
    void RegisterMessages();
    // The messages of the live events' notices: alarms and rider messages.
    void RegisterNoticeMessages();
    // The title bar's store label: the current store's name, and the board's count once a full
    // read has brought the store's orders (before it, a count of what single reads brought would
    // be wrong).
    void ShowStoreLabel();
    [[nodiscard]] int CurrentStoreId() const;

    // Current orders.
    void RefreshOrders(const TRefreshOrderParams *AParams);
    TLResult ShowCurrentOrderMenu();
    void ShowAutoCompletedOrders(double AOrderId);

    // The left menu's messages: its refresh, the agency reads and windows, the banner slot.
    void RegisterLeftMenuMessages();
    // The create-orders page (UFrmMain.Pages.cpp), made on first use.
    void MakeCreateOrdersPage();
    TLResult ShowCreateOrderMenu();
    // The create page on top filled with ASheet, its tab row turned to the sheet's page (a
    // call's, a reorder's, a relay order's sheet): one fill, never the sheet selected before.
    TLResult ShowCreateOrderPageWith(TOrder *ASheet);
    void ShowCreateOrders(TOrder *ASheet, bool AMoveToSelectedPage);
    // Pages (UFrmMain.Pages.cpp).
    void InitializePages();
    void RegisterPageMessages();
    // The order products picker (UFrmMain.Products.cpp).
    void RegisterProductPickerMessages();
    void ShowOrderProductsPicker(const TOrderProductsPickerParams &AParams);
    // The picker's frames are made on their first use, then kept.
    void MakeOrderProductsPicker();
    [[nodiscard]] bool OrderProductsPickerOnTop() const;
    // The store products page and the platform menu import (UFrmMain.StoreProducts.cpp).
    void RegisterStoreProductMessages();
    void ShowStoreProducts(const TStoreProductGroupParams &AParams);
    void MakeStoreProductsPage();
    [[nodiscard]] bool StoreProductsOnTop() const;
    void ShowOrderAgencyProducts();
    void SelectOrderAgencyProductGroup(int AGroup);
    // The modify-order page (UFrmMain.Modify.cpp).
    void RegisterModifyMessages();
    // Makes the detail page and its title bar, hidden, unless they are made: ahead, a moment
    // after the board's first read, so that the first opening costs what a later one does.
    void MakeCurrentOrderDetailPage();
    void ShowCurrentOrderDetail(const TRefreshOrderParams &AParams);
    void RefreshCurrentOrderDetail(double AOrderId);
    // UmShowCompletedOrderDetail (AReadOnly false: over the board) and UmShowCompletedOrderById
    // (read-only, over whatever page is on top).
    void ShowCompletedOrderDetail(double AOrderId, bool AReadOnly);
    void BeforeRemovePage(TFrameSet *AFrameSet, bool &ACanRemove);
    void WatchScreensAndPower();
    // The keyboard takes ATarget's room: true when the content shrank.
    bool MakeKeyboardRoom(QWidget *ATarget, const QRect &AKeyboard);
    void GiveBackKeyboardRoom();
    // The completed-orders page, the sales page and the balance history (UFrmMain.Pages.cpp).
    TLResult ShowCompletedOrderMenu(int APageIndex);
    void ShowDetailSales(const TDetailSalesParams &AParams);
    TLResult ShowStoreDepositMenu(TDateTime ADay);
    // The settings page and the move to another monitor (UFrmMain.Settings.cpp).
    void RegisterSettingsMessages();
    TLResult ShowSettingsMenu(int ATabIndex);
    // The store-management page and the store products pages (UFrmMain.Stores.cpp).
    void RegisterStoreMessages();
    // UFrmMain.Integrations.cpp: the store's links to order platforms.
    void RegisterIntegrationMessages();
    void AgencyMappingChanged(const TUpdateOrderAgencyMappingStatusParams &AParams);
    TLResult ShowManageStores(int ATabIndex);
    void MonitorChanged(int AMonitorIndex);
    void AfterRemovePage(TFrameSet *ANewTop);
    // After each change of the page on top: the back button, and the banner strip's room.
    void UpdateTitleBar();

    void ShowWarningToast(const QString &AKey);

    // The order actions' messages (UFrmMain.OrderActions.cpp).
    void RegisterOrderActionMessages();
    // The open popups of the named classes (or the one of that window) take new data.
    void RefreshPopups(const TRefreshContentsParams &AParams);

    // Logout, close and restart (UFrmMain.Session.cpp): the session's end with what of the
    // window it ends, and the pages a logout frees.
    void RegisterSessionMessages();
    [[nodiscard]] std::unique_ptr<TMainSessionEnd> MakeSessionEnd();
    void ClearPopupsAndPages();
    void FreePageFrames();

    TMainWindowReceiver FReceiver;
    // Logout, close, restart and the program's end; made first and destroyed last of the parts,
    // which ask it whether the program ends.
    std::unique_ptr<TMainSessionEnd> FSessionEnd;
    // The attention signals (see MainFormActivated and FlashOrders).
    std::unique_ptr<TMainAttention> FAttention;
    // Made before the content and destroyed first: its alarms are children of this window.
    std::unique_ptr<TAlarmMessages> FAlarmMessages;
    std::unique_ptr<TOrderList> FCurrentOrders;
    // The board's counts and the new-order reminder.
    std::unique_ptr<TMainOrderCounts> FOrderCounts;
    // The sheets in writing and the one selected.
    std::unique_ptr<TMainOrderSheets> FSheets;
    // The caller-ID boxes and the calls of the call list.
    std::unique_ptr<TMainCallerIdCalls> FCallerIdCalls;
    // The relay link to the order platform's app.
    std::unique_ptr<TMainRelayLink> FRelayLink;
    // The pending Excel download and the VAT report download.
    std::unique_ptr<TMainSalesDownloads> FSalesDownloads;
    // The one live-event connection (destroyed first with the window: see ~TFrmMain).
    std::unique_ptr<TMainLiveEvents> FLiveEvents;
    // The renewal of the access token for every requester.
    std::unique_ptr<TMainTokenRenewal> FTokenRenewal;
    // The board's read owed by a restored connection, and the orders it missed.
    std::unique_ptr<TMainRestorationRead> FRestorationRead;
    // The store choice of a sign-in and the store entries, one change at a time.
    std::unique_ptr<TMainStoreEntry> FStoreEntry;
    // The delivery quotes of the orders without a delivery, read one at a time.
    std::unique_ptr<TMainDeliveryQuotes> FDeliveryQuotes;
    // The reads of single orders of the board, and its full reads.
    std::unique_ptr<TMainSingleReads> FSingleReads;
    std::unique_ptr<TMainFullReads> FFullReads;
    // The board redrawn once for the replies delivered together.
    std::unique_ptr<TMainReplyRescans> FReplyRescans;
    // The advertisements after each read of the advertisement guide.
    std::unique_ptr<TMainAdvertisements> FAdvertisements;

    TFendixPanel *FPanelLeftMenu = nullptr;
    TMainTitleBar *FTitleBar = nullptr;
    // The room the alarms stand in, between the title bar and the page (empty without alarms).
    QScrollArea *FContents = nullptr;
    TFrameCurrentOrders *FCurrentOrdersPage = nullptr;
    TFrameLeftMenu *FFrameLeftMenu = nullptr;
    QWidget *FPanelContentArea = nullptr;
    // The notices, the bell's picture and the rider's messages not read yet.
    std::unique_ptr<TMainNotices> FMainNotices;
    // The pages made on their first opening.
    TMainPageFrames FPages;
    // The order the modify page edits, and its openings.
    std::unique_ptr<TMainOrderModification> FOrderModification;

    int FOrgContentAreaHeight = 0;
    int FScrollSize = 0;
    // Makes the detail page a moment after the board's first read, when the window is idle.
    std::unique_ptr<TDueTimer> FDetailPageAhead;
    bool FStoreChosen = false;
    bool FFittedToWorkArea = false;
    // The window installed the program's delivery popups (and takes them away at its end).
    bool FInstalledDeliveryPopups = false;
};
