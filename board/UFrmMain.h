#pragma once

#include "UFendixFormBases.h"
#include "UNewOrderTimers.h"
#include "UTypes.Messages.h"
#include "UUpdateHandlers.h"
#include "UWindowMessageQueue.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QScrollArea;
class QWidget;
class TFendixLabel;
class TFendixPanel;
class TOrder;
class TAlarmMessages;
class TFrameCurrentOrders;
class TOrderList;
class TSocketIoClient;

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
    void ChooseCurrentStore();

    [[nodiscard]] TOrderList &CurrentOrders() { return *FCurrentOrders; }
    [[nodiscard]] TSocketIoClient &Socket() { return *FSocket; }
    [[nodiscard]] TFrameCurrentOrders *CurrentOrdersPage() const { return FCurrentOrdersPage; }
    // The store's name and its number of orders on the board, above the board.
    [[nodiscard]] QString StoreLabelText() const;
    [[nodiscard]] bool RefreshingOneOrder() const { return !FSingleReads.empty(); }
    [[nodiscard]] bool IsTerminating() const { return FTerminating; }
    [[nodiscard]] int AcceptableOrderCount() const { return FAcceptableOrderCount; }
    // The reminder that repeats the new-order sound while orders await acceptance.
    [[nodiscard]] TNewOrderTimer &NewOrderTimer() { return FNewOrderTimer; }
    [[nodiscard]] int NewOrderBadgeCount() const { return FNewOrderBadgeCount; }
    // Full reads finished (successful or not) since the window was made.
    [[nodiscard]] int FullReadsDone() const { return FFullReadsDone; }
    // The namespaces joined since the last connect, all four.
    [[nodiscard]] bool AllNamespacesJoined() const;
    // The alarm stack in the top-right corner.
    [[nodiscard]] TAlarmMessages &AlarmMessages() { return *FAlarmMessages; }
    // The deliveries with a rider's message not read yet.
    [[nodiscard]] const std::vector<double> &NewRiderMessages() const { return FNewRiderMessages; }

    // Ends the program (the message loop ends once the current message is handled).
    void Terminate();
    // A restart was asked for: the program's main block starts the program again once the
    // message loop has ended.
    [[nodiscard]] bool RestartRequested() const { return FRestartRequested; }

    // Ends the message loop for Terminate (tests replace it: the real one would end every event
    // loop of the test's process).
    std::function<void()> EndMessageLoop = [] { QCoreApplication::exit(0); };
    // Where the update check of a restored connection looks (the running program's update host
    // by default).
    std::function<TUpdateHandler::TSettings()> UpdateSettings = [] {
        return ProgramUpdateSettings();
    };

    // Called after each recount of the current orders (the board repaints from it).
    std::function<void(double ATargetOrderId)> OnOrdersRescanned;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void BuildControls();
    // Keeps the scaled window inside its monitor's work area (first show).
    void FitToWorkArea();
    void RegisterMessages();
    // The messages of the live events' notices: alarms and rider messages.
    void RegisterNoticeMessages();
    // Handlers that only log that AWhere is not built yet.
    template <class... TMsgs> void LogNotBuiltMessages(const char *AWhere);

    // Store switch.
    TLResult ChangeCurrentStore(const TCurrentStoreParams &AParams);
    TLResult RefreshCurrentStore(const TCurrentStoreParams &AParams);
    void ClearStoreData();
    [[nodiscard]] bool IsStoreApproved() const;
    [[nodiscard]] int CurrentStoreId() const;

    // Live events.
    bool ConnectSocket();
    void JoinStoreRooms(int AStoreId, bool AApproved);
    void LeaveStoreRooms(int AStoreId);
    void OnSocketConnected();
    void OnNamespaceJoined(const QString &ANamespace);
    void OnSocketEvent(const QString &ANamespace, const QString &AEventName,
                       const TJsonPayload &AMessage);
    void OnSocketError(const QString &AMessage);
    void SocketEmit(const TSocketEmitParams &AParams);

    // Current orders.
    void RefreshOrders(const TRefreshOrderParams *AParams);
    void RefreshCurrentOrders(std::function<void()> AOnCompleted);
    void RefreshOneOrder(double AOrderId, const QString &AQueryId);
    // A full read holds the live events and shows the hourglass while it runs.
    void SetFullReadRunning(bool ARunning);
    TLResult ShowCurrentOrderMenu();
    void RescanCurrentOrders(double ATargetOrderId);
    // The reminder fell due: recount, and sound it while orders still await acceptance.
    void NewOrderTimerFired();
    void ShowAutoCompletedOrders(double AOrderId);

    // Delivery quotes of the orders without a delivery, read one at a time.
    [[nodiscard]] static bool NeedsPreDeliveryQuote(const TOrder &AOrder);
    void ClearPreDeliveryQuotes();
    void EnqueueMissingPreDeliveryQuotes();
    void ReadPreDeliveryPossible(double AOrderId);

    void ShowWarningToast(const QString &AKey);
    // The error popup with the texts of the two locale keys, then the program's end.
    void EndWithError(const QString &ACode, const QString &ATitleKey, const QString &ATextKey);
    void ActivateFromOutside();

    // The order actions' messages and the timed order notifications (UFrmMain.OrderActions.cpp).
    void RegisterOrderActionMessages();
    // A timed order notification fell due: the alarm, the widget's message or the pickup popup.
    void OrderNotificationDue(const TOrderNotificationParams &AParams);
    // The open popups of the named classes (or the one of that window) take new data.
    void RefreshPopups(const TRefreshContentsParams &AParams);

    // Logout, close and restart.
    [[nodiscard]] TLogOutParams CloseParams() const;
    void RestartApplication();
    // The update check of a restored live-event connection: one at a time; an update that is
    // needed shows the mandatory-update notice.
    void CheckUpdatesAfterReconnect();

    TWindowMessageReceiver FReceiver;
    // Made before the content and destroyed first: its alarms are children of this window.
    std::unique_ptr<TAlarmMessages> FAlarmMessages;
    std::vector<double> FNewRiderMessages;
    TNewOrderTimer FNewOrderTimer{[this] { NewOrderTimerFired(); }};
    std::unique_ptr<TOrderList> FCurrentOrders;
    std::unique_ptr<TSocketIoClient> FSocket;

    TFendixPanel *FPanelLeftMenu = nullptr;
    TFendixPanel *FPanelTitleBar = nullptr;
    QScrollArea *FContents = nullptr;
    TFendixLabel *FStatusLabel = nullptr;
    TFrameCurrentOrders *FCurrentOrdersPage = nullptr;

    bool FTerminating = false;
    bool FRestartRequested = false;
    bool FUpdateCheckRunning = false;
    bool FStoreChosen = false;
    // The left menu and the advertisement guide are missing: said once, not at every return.
    bool FBoardExtrasMissingLogged = false;
    bool FFittedToWorkArea = false;
    int FAuthorizationDeny = 0;
    bool FReconnectingSocket = false;
    bool FOrderInfoJoined = false;
    bool FStoreInfoJoined = false;
    bool FNoticeJoined = false;
    bool FClientMessageJoined = false;
    int FPrevAcceptableOrderCount = 0;
    int FAcceptableOrderCount = 0;
    int FNewOrderBadgeCount = 0;
    int FFullReadsDone = 0;

    // Each store (and each sign-in) is a generation; replies of an older one are dropped.
    quint64 FStoreGeneration = 0;
    // A full read replaces the list; replies of single reads begun on the replaced orders are
    // dropped.
    quint64 FListGeneration = 0;
    bool FFullReadRunning = false;
    quint64 FFullReadSerial = 0;
    struct TSingleRead
    {
        double OrderId = 0;
        quint64 ListGeneration = 0;
        std::unique_ptr<TOrder> NewOrder; // the order read when the list did not hold it yet
    };
    std::map<quint64, TSingleRead> FSingleReads;
    quint64 FNextReadId = 0;
    // The round of quote reads (a full read or a store switch starts a new one) and the orders
    // whose quote is being read in it.
    quint64 FQuoteRound = 0;
    std::set<double> FQuoteReads;
};
