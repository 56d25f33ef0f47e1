#include "UMainLiveEvents.h"

#include "UDataAccess.SocketIOClients.h"
#include "UEnvironments.h"
#include "UEventQueues.h"
#include "UFrmReconnectSocket.h"
#include "UFrmResynchronizeInformation.h"
#include "UGuiThreadCalls.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "USleepWatches.h"
#include "USocketEvents.h"
#include "USocketReconnections.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QWidget>

#include <nlohmann/json.hpp>

#include <utility>

namespace {

const QString &kOrderInfo = SocketNamespaces::OrderInfo;
const QString &kStoreInfo = SocketNamespaces::StoreInfo;
const QString &kNotice = SocketNamespaces::Notice;
const QString &kClientMessage = SocketNamespaces::ClientMessage;

// Emits held while the live-event connection is not joined.
constexpr std::size_t kMaxHeldEmits = 200;

} // namespace

TMainLiveEvents::TMainLiveEvents(THost AHost)
    : FHost(std::move(AHost)), FSocket(std::make_unique<TSocketIoClient>()),
      FReconnection(std::make_unique<TSocketReconnection>())
{
    FSocket->SetName(QStringLiteral("Socket"));
    FSocket->SetSocketIoVersion(TSocketIoVersion::siv4);
    FSocket->OnSocketIoConnected = [this](TSocketIoClient *) { SocketConnected(); };
    FSocket->OnSocketIoNamespaceJoined = [this](TSocketIoClient *, const QString &ANamespace) {
        NamespaceJoinAnswered(ANamespace);
    };
    FSocket->OnSocketIoEvent = [this](TSocketIoClient *, const QString &ANamespace,
                                      const QString &AEventName, const TJsonPayload &AData) {
        EventReceived(ANamespace, AEventName, AData);
    };
    FSocket->OnSocketIoError = [this](TSocketIoClient *, const QString &, const QString &AMessage) {
        ErrorReceived(AMessage);
    };
    FSocket->OnSocketIoEventLeftOut = [this](TSocketIoClient *, const QString &ANamespace,
                                             const QString &AMessage) {
        EventLeftOut(ANamespace, AMessage);
    };
    FReconnection->Connect = [this] { return StartConnection(); };
    // A try with a token the server refused would be refused again: renewed first.
    FReconnection->TokenRefused = [this] { return FHost.TokenRefused(); };
    FReconnection->RenewToken = [this] { FHost.RenewToken(); };
}

TMainLiveEvents::~TMainLiveEvents()
{
    DropConnection();
}

void TMainLiveEvents::DropConnection()
{
    // The socket itself stays until this part goes: what the window still asks of it while it
    // is destroyed (leaving the rooms, an emit) finds a socket that delivers nothing back.
    FSocket->OnSocketIoConnected = nullptr;
    FSocket->OnSocketIoNamespaceJoined = nullptr;
    FSocket->OnSocketIoEvent = nullptr;
    FSocket->OnSocketIoError = nullptr;
    FSocket->OnSocketIoEventLeftOut = nullptr;
}

bool TMainLiveEvents::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

bool TMainLiveEvents::Connected() const
{
    return FSocket->Connected();
}

bool TMainLiveEvents::AllNamespacesJoined() const
{
    return FOrderInfoJoined && FStoreInfoJoined && FNoticeJoined && FClientMessageJoined;
}

bool TMainLiveEvents::NamespaceJoined(const QString &ANamespace) const
{
    if (ANamespace == kOrderInfo)
        return FOrderInfoJoined;
    if (ANamespace == kStoreInfo)
        return FStoreInfoJoined;
    if (ANamespace == kNotice)
        return FNoticeJoined;
    return ANamespace == kClientMessage && FClientMessageJoined;
}

bool TMainLiveEvents::Connect()
{
    if (FSocket->Connected())
        return true;
    if (!StartConnection()) {
        UmSocketDisconnected lost;
        lost.Message = TSocketIoClient::GetLastErrorMessage();
        WindowMessages::Send(lost);
        return false;
    }
    return true;
}

bool TMainLiveEvents::StartConnection()
{
    // The socket counts as connected from here on, and the joins of the lost connection would
    // let an emit through before this one has joined its namespaces (a packet for a namespace
    // not joined ends the connection, and the emit is lost).
    FOrderInfoJoined = FStoreInfoJoined = FNoticeJoined = FClientMessageJoined = false;
    return ConnectLiveEvents(*FSocket, CurrentUser()->GetAccessToken());
}

void TMainLiveEvents::JoinStoreRooms(int AStoreId, bool AApproved)
{
    // Only in the namespaces joined already: a packet for one whose join is still under way
    // ends the whole connection, and that one joins the current store's room once it is joined
    // (NamespaceJoinAnswered). The order and sync rooms are an approved store's only: a store
    // that lost its approval leaves them (joining or leaving twice changes nothing).
    for (const QString &name : {kOrderInfo, kClientMessage}) {
        if (!NamespaceJoined(name))
            continue;
        if (!AApproved) {
            FSocket->LeaveRoom(name, AStoreId);
            continue;
        }
        FSocket->JoinRoom(name, AStoreId);
        if (name == kOrderInfo)
            FHost.OrderRoomJoined(FReconnection->IsReconnecting() || FQuietReconnect);
    }
    for (const QString &name : {kStoreInfo, kNotice})
        if (NamespaceJoined(name))
            FSocket->JoinRoom(name, AStoreId);
}

void TMainLiveEvents::LeaveStoreRooms(int AStoreId)
{
    // A namespace not joined yet holds no room of the store.
    for (const QString &name : {kOrderInfo, kStoreInfo, kNotice, kClientMessage})
        if (NamespaceJoined(name))
            FSocket->LeaveRoom(name, AStoreId);
}

void TMainLiveEvents::LeaveAndDisconnect(int AStoreId)
{
    FReconnection->Finish();
    FHeldEmits.clear();
    if (!FSocket->Connected())
        return;
    // Every room joined for the store, the sync room too: the server sends nothing more to a
    // program that has logged out.
    if (AStoreId > 0)
        LeaveStoreRooms(AStoreId);
    FSocket->Disconnect();
}

void TMainLiveEvents::EventReceived(const QString &ANamespace, const QString &AEventName,
                                    const TJsonPayload &AMessage)
{
    if (Environment().CurrentTarget() != QLatin1String("production")) {
        // One short line per event: which event it was, not who is signed in (every event
        // would repeat the whole user).
        LoggerHandler().Info(QStringLiteral("SOCKETIO_MESSAGE_RECEIVED"),
                             QStringLiteral("Socket Push Received"),
                             nlohmann::ordered_json{{"socketEvent",
                                                     {{"namespace", ANamespace.toStdString()},
                                                      {"eventName", AEventName.toStdString()}}}});
    }
    // Heard now, whenever it is handled: what it names came while connected.
    if (FHost.EventReceived)
        FHost.EventReceived(AMessage);
    // The queue hands the events back one at a time (UmSocketEvent), held while the board is
    // read in full.
    SocketIoQueueHandler().Enqueue(ANamespace, AEventName, AMessage);
}

void TMainLiveEvents::EventLeftOut(const QString &ANamespace, const QString &AMessage)
{
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_EVENT_LEFT_OUT"),
                         QStringLiteral("a live event of %1 was left out (%2); the board is read "
                                        "again")
                             .arg(ANamespace, AMessage));
    if (FHost.EventLeftOut && !IsTerminating())
        FHost.EventLeftOut();
}

void TMainLiveEvents::Emit(const TSocketEmitParams &AParams)
{
    if (FSocket->Connected() && AllNamespacesJoined()) {
        FSocket->Emit(AParams.Namespace, AParams.EventName, AParams.Message);
        return;
    }
    // The other PCs hear it once the connection is back; the oldest go first when a long loss
    // has piled up more than a connection would send at once.
    if (!CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    if (FHeldEmits.size() >= kMaxHeldEmits)
        FHeldEmits.erase(FHeldEmits.begin());
    FHeldEmits.push_back({CurrentUser()->CurrentStore()->GetStoreId(), AParams});
}

void TMainLiveEvents::SendHeldEmits()
{
    std::vector<THeldEmit> held;
    held.swap(FHeldEmits);
    const TStore *store = CurrentUser()->CurrentStore();
    for (const THeldEmit &item : held) {
        // Another store's PCs must not hear what was told to this one's.
        if (store == nullptr || item.StoreId != store->GetStoreId())
            continue;
        FSocket->Emit(item.Params.Namespace, item.Params.EventName, item.Params.Message);
    }
}

void TMainLiveEvents::SocketConnected()
{
    FOrderInfoJoined = FStoreInfoJoined = FNoticeJoined = FClientMessageJoined = false;
    const QString token = CurrentUser()->GetAccessToken();
    for (const QString &name : {kOrderInfo, kStoreInfo, kNotice, kClientMessage})
        FSocket->JoinNamespace(name, token);
}

void TMainLiveEvents::NamespaceJoinAnswered(const QString &ANamespace)
{
    // The namespace counts as joined whether or not a store is entered yet: a store entered
    // later joins its rooms only in joined namespaces (JoinStoreRooms).
    bool *joined = nullptr;
    if (ANamespace == kOrderInfo)
        joined = &FOrderInfoJoined;
    else if (ANamespace == kStoreInfo)
        joined = &FStoreInfoJoined;
    else if (ANamespace == kNotice)
        joined = &FNoticeJoined;
    else if (ANamespace == kClientMessage)
        joined = &FClientMessageJoined;
    else
        return;
    *joined = true;
    if (!CurrentUser()->CurrentStore() || !CurrentUser()->CurrentStoreUser())
        return;
    const int storeId = CurrentUser()->CurrentStoreId();
    // The order and sync rooms are an approved store's only.
    const bool approvedOnly = ANamespace == kOrderInfo || ANamespace == kClientMessage;
    if (!approvedOnly || FHost.IsStoreApproved()) {
        FSocket->JoinRoom(ANamespace, storeId);
        if (ANamespace == kOrderInfo)
            FHost.OrderRoomJoined(FReconnection->IsReconnecting() || FQuietReconnect);
    }
    if (!AllNamespacesJoined())
        return;
    SendHeldEmits();
    // The try of the reconnect popup has connected: it closes.
    FReconnection->TryConnected();
    if (FReconnection->IsReconnecting()) {
        JoinedAgain();
    } else if (FQuietReconnect) {
        // The board is read again: what the connection missed while the computer slept, whose
        // orders are announced after the read as after a restoration.
        FQuietReconnect = false;
        FHost.Restored();
        UmRefreshOrders orders;
        orders.OrderId = 0;
        orders.ForceRefresh = true;
        WindowMessages::Send(orders);
    } else if (FHost.Joined) {
        FHost.Joined();
    }
}

void TMainLiveEvents::JoinedAgain()
{
    FReconnection->Restore();
    LoggerHandler().Info(QStringLiteral("MAINWINDOW_SOCKET_RESTORED"),
                         QStringLiteral("the live-event connection is back"));
    CheckUpdates();
    FHost.Restored();
    // After the socket's delivery has returned: the popup runs modally.
    const TLifetimeToken alive = FLifetime.Token();
    CallLater(FHost.Window, [this, alive] {
        if (alive.IsAlive() && !IsTerminating())
            TFrmResynchronizeInformation::ExecuteWith(FHost.Window);
    });
}

void TMainLiveEvents::CheckUpdates()
{
    // A check still running answers for this restoration too.
    if (FUpdateCheckRunning || FHost.UpdateSettings == nullptr || !*FHost.UpdateSettings)
        return;
    FUpdateCheckRunning = true;
    const TUpdateHandler handler((*FHost.UpdateSettings)());
    handler.CheckUpdatesAsync(FLifetime.Token(), [this](const TUpdateCheck &ACheck) {
        FUpdateCheckRunning = false;
        if (!ACheck.Message.isEmpty())
            LoggerHandler().Warn(QStringLiteral("UPDATE_CHECK_FAILED"), ACheck.Message);
        if (ACheck.NeedUpdate && !IsTerminating())
            WindowMessages::Send(UmShowMandatoryUpdates());
    });
}

void TMainLiveEvents::ErrorReceived(const QString &AMessage)
{
    // A namespace refused the token: the connection ends next, and the try after it connects
    // with a renewed one as soon as the renewal has ended.
    if (AMessage != QLatin1String("expired token"))
        return;
    FHost.CurrentTokenRefused();
    FReconnection->TryTokenRefused();
    FHost.RenewToken();
}

void TMainLiveEvents::ConnectionLost(const TSocketErrorParams *AParams)
{
    if (IsTerminating())
        return;
    const QString message = AParams ? AParams->Message : QString();
    // The quiet reconnection after a resume failed: a loss like any other.
    FQuietReconnect = false;
    // A try of the reconnect popup that ended before it was joined.
    if (FReconnection->IsTrying()) {
        FReconnection->TryFailed(message);
        return;
    }
    LoggerHandler().Error(
        QStringLiteral("SOCKETIO_DISCONNECTED"), TSocketIoClient::GetLastErrorMessage(),
        CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation(),
                                       CommonMetaData().GetSocketErrorMetaData(
                                           AParams ? AParams->Namespace : QString(), message)}));
    if (FSocket->Connected())
        FSocket->Disconnect();
    TUser *user = CurrentUser();
    const bool signedIn = user->LoggedIn() && user->CurrentStore();
    const bool startsRestoration = signedIn && !FReconnection->IsReconnecting();
    FHost.Lost(startsRestoration);
    if (!signedIn)
        return;
    if (startsRestoration)
        FReconnection->Lost();
    // Without a session there is nothing to connect with: the forced logout follows.
    if (user->RefreshTokenExpired())
        return;
    ShowReconnectPopup();
}

void TMainLiveEvents::ShowReconnectPopup()
{
    if (FReconnectPopupOpen)
        return;
    FReconnectPopupOpen = true;
    // After the socket's delivery has returned: the popup runs modally, and the socket must go
    // on delivering meanwhile.
    const TLifetimeToken alive = FLifetime.Token();
    const bool queued = CallLater(FHost.Window, [this, alive] {
        if (!alive.IsAlive())
            return;
        // Shown again whenever something else closed it while the connection is still down:
        // nobody would reconnect otherwise.
        while (!IsTerminating() && FReconnection->IsReconnecting() && CurrentUser()->LoggedIn()
               && !CurrentUser()->RefreshTokenExpired()) {
            const TModalResult result =
                TFrmReconnectSocket::Execute(FHost.Window, FSocket.get(), FReconnection.get());
            if (!alive.IsAlive())
                return;
            if (result == ModalResults::mrRestartApplication && !IsTerminating()) {
                FReconnectPopupOpen = false;
                WindowMessages::Send(UmRestartApplication());
                return;
            }
            // A try that connected ends the loop through its restoration, unless the connection
            // was lost again before the popup had gone: that loss found the popup still open and
            // left the tries to it, so it shows again.
            if (result == ModalResults::mrAbort)
                break;
        }
        FReconnectPopupOpen = false;
    });
    if (!queued)
        FReconnectPopupOpen = false;
}

void TMainLiveEvents::ReconnectQuietly()
{
    // A restoration under way goes on with its own tries.
    if (FReconnection->IsReconnecting())
        return;
    // The connection may have died unnoticed while the computer slept: it is made afresh,
    // quietly. The rooms are joined again as on any connect, and the board is read again once
    // they are; only a connection that cannot be made is a loss (ConnectionLost).
    ++FQuietReconnects;
    FQuietReconnect = true;
    if (FHost.ReconnectingQuietly && CurrentUser()->LoggedIn() && CurrentUser()->CurrentStore())
        FHost.ReconnectingQuietly();
    FSocket->Disconnect();
    Connect();
}

void TMainLiveEvents::WatchSleep(std::unique_ptr<TSleepWatch> AWatch)
{
    FSleepWatch = std::move(AWatch);
    QObject::connect(FSleepWatch.get(), &TSleepWatch::Suspending, FSleepWatch.get(), [] {
        if (CurrentUser()->CurrentStore())
            LoggerHandler().Info(
                QStringLiteral("SYSTEM_POWER_SUSPENDED"),
                QStringLiteral("local system power is suspending..."),
                CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation()}));
    });
    QObject::connect(FSleepWatch.get(), &TSleepWatch::Resumed, FSleepWatch.get(),
                     [this] { SystemResumed(); });
}

void TMainLiveEvents::SystemResumed()
{
    if (IsTerminating() || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    LoggerHandler().Info(QStringLiteral("SYSTEM_POWER_RESUMED"),
                         QStringLiteral("local system power is resuming..."),
                         CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation()}));
    ReconnectQuietly();
}
