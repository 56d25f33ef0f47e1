#include "UMainStoreEntries.h"

#include "UAddressSimpleSearches.h"
#include "UAppSettings.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyStores.h"
#include "UFrmFailRefreshStore.h"
#include "UFrmPopupMessage.h"
#include "UGuiThreadCalls.h"
#include "UHalvoDllServices.h"
#include "ULeftMenuPresentations.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderAgencies.h"
#include "UOrderNotificationHandlers.h"
#include "UProgramInitializers.h"
#include "UStartupReports.h"
#include "UStoreClientInfoHistories.h"
#include "UStoreDeposits.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "USurtaxes.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// The store and the user's link to it are both approved.
bool IsApprovedLink(const TStore *AStore, const TStoreUser *ALink)
{
    return AStore && ALink && AStore->GetStatus() == TStoresStatus::ssApproved
           && ALink->GetStatus() == TStoreUsersStatus::susApproved;
}

constexpr int kMaxAuthorizationDeny = 3;

// The deposit alarms the left menu raised for one agency's contract.
struct TDepositAlarmMarks
{
    QString AgencyId;
    bool DefaultAmount = false;
    bool UserSettingAmount = false;
};

std::vector<TDepositAlarmMarks> DepositAlarmMarksOf(const TStore *AStore)
{
    std::vector<TDepositAlarmMarks> marks;
    if (AStore != nullptr)
        for (const TDeliveryAgencyStore *contract : AStore->DeliveryAgencyStores())
            marks.push_back({contract->GetDeliveryAgencyId(),
                             contract->StoreDeposit().AlarmedDefaultAmount(),
                             contract->StoreDeposit().AlarmedUserSettingAmount()});
    return marks;
}

void RestoreDepositAlarmMarks(TStore *AStore, const std::vector<TDepositAlarmMarks> &AMarks)
{
    if (AStore == nullptr)
        return;
    for (TDeliveryAgencyStore *contract : AStore->DeliveryAgencyStores())
        for (const TDepositAlarmMarks &marks : AMarks)
            if (marks.AgencyId == contract->GetDeliveryAgencyId()) {
                contract->StoreDeposit().SetAlarmedDefaultAmount(marks.DefaultAmount);
                contract->StoreDeposit().SetAlarmedUserSettingAmount(marks.UserSettingAmount);
            }
}

} // namespace

TMainStoreEntry::TMainStoreEntry(THost AHost)
    : FHost(std::move(AHost)),
      FChanges(TMainStoreChanges::THost{
          .IsTerminating = [this] { return IsTerminating(); },
          .CurrentStoreId = [] { return CurrentUser()->CurrentStoreId(); },
          .Run = [this](const TCurrentStoreParams &AParams) { Run(AParams); },
          .BusyChanged =
              [this](bool ABusy) {
                  if (FHost.BusyChanged)
                      FHost.BusyChanged(ABusy);
              }})
{
}

bool TMainStoreEntry::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

void TMainStoreEntry::Choose()
{
    StartupReport::Mark("window-shown");
    // A new sign-in: what a store change of the last one still awaits is dropped.
    ++FSignInSerial;
    FChanges.Forget();
    FAuthorizationDeny = 0;
    TUser *user = CurrentUser();
    if (!user->LoggedIn()) {
        FHost.EndWithError(QStringLiteral("MAINWINDOW_NOT_SIGNED_IN"),
                           QStringLiteral("errors.account.FailLogin"),
                           QStringLiteral("text.Commons.InvalidAppRunning"));
        return;
    }
    // A new signed-in period: no loss, no reconnection counted, no forced logout asked yet.
    FHost.NewSignIn();
    // A new sign-in period: nothing queued in the last one is dispatched.
    FHost.ForgetStoreEvents();
    ClearStore();
    user->SetCurrentStore(nullptr);
    if (user->StoreUserList().Count() == 0) {
        FHost.EndWithError(QStringLiteral("MAINWINDOW_NO_STORE"),
                           QStringLiteral("text.Commons.Error"),
                           QStringLiteral("text.Commons.ErrorNoConnectedStore"));
        return;
    }

    int storeId = 0;
    const int used = AppSettings().Default().UsedStoreId();
    if (used > 0 && user->StoreUserList().Exists(used))
        storeId = used;
    if (storeId == 0) {
        for (TStoreUser *link : user->StoreUserList()) {
            if (link->GetStatus() == TStoreUsersStatus::susApproved
                && link->Store()->GetStatus() == TStoresStatus::ssApproved) {
                storeId = link->GetStoreId();
                break;
            }
        }
    }
    if (storeId == 0)
        storeId = user->StoreUserList().First()->GetStoreId();

    // The agency tables, read without holding up the window: without them the program cannot
    // work, so the retry popup reads them again or ends the program.
    FChanges.SetBusy(true);
    const quint64 signIn = FSignInSerial;
    const TLifetimeToken alive = FLifetime.Token();
    // Still this sign-in, and the program goes on.
    const auto current = [this, alive, signIn] {
        return alive.IsAlive() && signIn == FSignInSerial && !IsTerminating();
    };
    ReadAgencyListsAsync([this, current, storeId](bool ALoaded) {
        if (!current())
            return;
        if (ALoaded) {
            EnterFirstStore(storeId);
            return;
        }
        LoggerHandler().Warn(QStringLiteral("MAINWINDOW_AGENCIES_NOT_READ"),
                             QStringLiteral("the agency lists could not be read from the server"));
        // After the reply's delivery has returned: the popup runs modally.
        CallLater(FHost.Window, [this, current, storeId] {
            if (!current())
                return;
            const bool loaded = FHost.AskAgencyRetry([this](std::function<void(bool)> ADone) {
                ReadAgencyListsAsync(std::move(ADone));
            });
            if (!current())
                return;
            if (!loaded) {
                FChanges.SetBusy(false);
                FHost.EndProgram();
                return;
            }
            EnterFirstStore(storeId);
        });
    });
}

void TMainStoreEntry::ReadAgencyListsAsync(std::function<void(bool ALoaded)> ADone)
{
    // Both are read, whichever fails; the answer comes once both have answered.
    struct TBoth
    {
        int Left = 2;
        bool Loaded = true;
    };
    auto both = std::make_shared<TBoth>();
    const TLifetimeToken alive = FLifetime.Token();
    const auto answered = [both, alive, ADone](bool ALoaded) {
        both->Loaded = both->Loaded && ALoaded;
        if (--both->Left == 0 && alive.IsAlive() && ADone)
            ADone(both->Loaded);
    };
    OrderAgencies().InitializeAsync(answered);
    DeliveryAgencies().InitializeAsync(answered);
}

void TMainStoreEntry::EnterFirstStore(int AStoreId)
{
    StartupReport::Mark("agencies-read");
    // The notices are asked once the board's read has gone out (below): that read is the
    // start's longest wait, and asked first it takes a connection already open instead of
    // queueing behind the others' new ones.
    TCurrentStoreParams entry = StoreEntryParams(AStoreId);
    entry.ShowNotices = false;
    FChanges.Enter(entry, [this](bool AEntered) {
        if (!AEntered) {
            FHost.Terminate();
            return;
        }
        StartupReport::Mark("store-entered");
        TUser *user = CurrentUser();
        const TStore *store = user->CurrentStore();
        const TStoreUser *link = user->CurrentStoreUser();
        const bool storeOpen = store
                               && (store->GetStatus() == TStoresStatus::ssNone
                                   || store->GetStatus() == TStoresStatus::ssApproved);
        const bool linkOpen = link && link->GetStatus() != TStoreUsersStatus::susCreated
                              && link->GetStatus() != TStoreUsersStatus::susRejected;
        if (storeOpen && linkOpen) {
            // Read whatever page is on top: the board takes its place next, and until the
            // read has answered it shows its skeleton.
            UmRefreshOrders orders;
            orders.ForceRefresh = true;
            WindowMessages::Send(orders);
            WindowMessages::Send(UmShowCurrentOrderMenu());
        } else {
            UmShowManageStores manage;
            manage.MainContentIdentifier = 0;
            WindowMessages::Send(manage);
        }
        ShowNotices();
        // The caller-ID boxes start (again) with the store.
        WindowMessages::Send(UmReinitializeCid());
        // The relay link to the order platform's app, when the user uses it.
        if (AppSettings().Default().UseHalvo())
            WindowMessages::Send(UmConnectRelayService());
        const int storeId = CurrentUser()->CurrentStoreId();
        ProgramInitializer().InitializeAccountData(storeId, SystemNow());
        // On the program's one history record: a temporary one would be gone before the answer,
        // and with it the log of a failure and the sending again after a renewed sign-in.
        StoreClientInfoHistory()->CreateStoreClientInfoHistoryAtLoggedInAsync(storeId);
        FHost.FirstStoreEntered();
    });
}

TLResult TMainStoreEntry::Change(const TCurrentStoreParams &AParams)
{
    if (IsTerminating())
        return 0;
    // Taken up: the store is entered once the server has answered (Entered), without holding up
    // the window meanwhile. A switch asked on the store-management page hears how it ended.
    if (AParams.KeepsStoreOnFailure)
        FChanges.Enter(AParams, [this](bool AEntered) { FHost.SwitchEnded(AEntered); });
    else
        FChanges.Enter(AParams, {});
    return 1;
}

void TMainStoreEntry::Run(const TCurrentStoreParams &AParams)
{
    RefreshAsync(AParams, [this, AParams](TLResult AResult) {
        if (AResult == 2) {
            // Signed in again after the server denied the read: once more.
            Run(AParams);
            return;
        }
        if (AResult == 1) {
            Entered(AParams);
            return;
        }
        LoggerHandler().Warn(
            QStringLiteral("MAINWINDOW_STORE_SWITCH_FAILED"),
            QStringLiteral("the store %1 could not be made current").arg(AParams.StoreId));
        // Its retry enters the store with every step; refused, the program ends, unless staff
        // were switching away from a store that is still current: that store stays. After the
        // reply's delivery has returned: the popup runs modally.
        const quint64 signIn = FSignInSerial;
        const TLifetimeToken alive = FLifetime.Token();
        CallLater(FHost.Window, [this, alive, signIn, AParams] {
            if (!alive.IsAlive() || signIn != FSignInSerial)
                return;
            const bool keepsStore =
                AParams.KeepsStoreOnFailure && CurrentUser()->CurrentStore() != nullptr;
            const bool entered = !IsTerminating()
                                 && FHost.AskStoreRetry(
                                     AParams.StoreId,
                                     [this](int AStoreId, std::function<void(bool)> ADone) {
                                         Retry(AStoreId, std::move(ADone));
                                     },
                                     keepsStore);
            if (!alive.IsAlive() || signIn != FSignInSerial)
                return;
            if (!entered && keepsStore && !IsTerminating()) {
                KeptAfterFailedSwitch(AParams.StoreId);
                // The popup's run may have seen a logout and another sign-in: this change is
                // over then, and the new sign-in's first change is not.
                if (alive.IsAlive() && signIn == FSignInSerial)
                    FChanges.Finish(false);
                return;
            }
            if (!entered) {
                FHost.EndProgram();
                FChanges.Finish(false);
                return;
            }
            Entered(AParams);
        });
    });
}

void TMainStoreEntry::Retry(int AStoreId, std::function<void(bool AEntered)> ADone, int ATry)
{
    RefreshAsync(StoreReentryParams(AStoreId), [this, AStoreId, ADone, ATry](TLResult AResult) {
        // 2: signed in again but not entered yet; the store must really be current before the
        // caller goes on.
        if (AResult == 2 && ATry + 1 < TFrmFailRefreshStore::kMaxSwitches) {
            Retry(AStoreId, ADone, ATry + 1);
            return;
        }
        if (ADone)
            ADone(AResult == 1);
    });
}

void TMainStoreEntry::Entered(const TCurrentStoreParams &AParams)
{
    // Relay orders are created for the store that is current now.
    HalvoDllServiceHelper().RefreshOrderContext();
    // The settings file is written at every entry, the same store's too: settings changed in
    // memory only since the last save (the widget's place taken at a click on it, a save that
    // failed) reach the file here, and the program may end without its own close.
    AppSettings().Default().SetUsedStoreId(AParams.StoreId);
    AppSettings().Default().SaveSettingFile();
    if (AParams.ShowNotices)
        ShowNotices();
    FChanges.Finish(true);
}

void TMainStoreEntry::KeptAfterFailedSwitch(int AStoreId)
{
    const TStore *current = CurrentUser()->CurrentStore();
    const QString name = current ? current->GetName() : QString();
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_STORE_SWITCH_ABANDONED"),
                         QStringLiteral("the switch to the store %1 failed; the store %2 stays")
                             .arg(AStoreId)
                             .arg(current ? current->GetStoreId() : 0));
    TFrmPopupMessage::ShowPopup(
        FHost.Window, nullptr,
        LocaleText(QStringLiteral("text.Stores.Commons.TitleStoreSwitchFailed")),
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Stores.Commons.DescStoreSwitchFailed")),
                          {name}),
        TPopupMsgType::pmtInfo);
}

void TMainStoreEntry::ShowNotices()
{
    UmRefreshNotices notices;
    notices.ShowAlarm = !AppSettings().Default().IsNewbie();
    WindowMessages::Send(notices);
    WindowMessages::Send(UmRefreshBannerNotices());
}

void TMainStoreEntry::RefreshAsync(const TCurrentStoreParams &AParams,
                                   std::function<void(TLResult AResult)> ADone)
{
    if (IsTerminating()) {
        ADone(0);
        return;
    }
    TUser *user = CurrentUser();
    // The current store's rooms are left only once another store is really entered: a refused
    // id or a store list that cannot be read again keeps them, so that the board goes on
    // receiving its orders.
    if (AParams.StoreId == 0) {
        LoggerHandler().Fatal(QStringLiteral("FAIL_SET_CURRENTSTORE"),
                              QStringLiteral("storeId is 0 in TFrmMain.UmRefreshCurrentStore."));
        ADone(0);
        return;
    }
    if (!user->StoreUserList().Exists(AParams.StoreId)) {
        ADone(1);
        return;
    }
    // The links are read apart and taken over only while this sign-in lasts and this entry
    // lives: a late answer changes nothing.
    auto links = std::make_shared<TStoreUserList>();
    const TLifetimeToken alive = FLifetime.Token();
    const quint64 signIn = FSignInSerial;
    links->ReadStoreUsersAsync(
        [this, alive, signIn, links, AParams, ADone](TObject *) {
            if (!alive.IsAlive() || signIn != FSignInSerial)
                return;
            CurrentUser()->StoreUserList().TakeLinksOf(*links);
            // A store linked meanwhile (on the server, another PC) shows in the store
            // drop-down at once.
            FHost.StoreListRead();
            FAuthorizationDeny = 0;
            ADone(ApplyStoreUsers(AParams));
        },
        [this, alive, signIn, ADone](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive() || signIn != FSignInSerial)
                return;
            StoreUsersNotRead(AErrors, ADone);
        });
}

void TMainStoreEntry::StoreUsersNotRead(const TGqlErrors &AErrors,
                                        std::function<void(TLResult)> ADone)
{
    TUser *user = CurrentUser();
    const auto notRead = [this, ADone] {
        if (const int current = CurrentUser()->CurrentStoreId(); current != 0) {
            LoggerHandler().Warn(
                QStringLiteral("MAINWINDOW_STORE_NOT_REREAD"),
                QStringLiteral("the stores could not be read again; store %1 stays current and "
                               "keeps its live-event rooms")
                    .arg(current));
        }
        FHost.Warn(QStringLiteral("errors.stores.read-error"));
        ADone(0);
    };
    if (!AErrors.HasCode(QStringLiteral("AUTHORIZATION_DENY"))
        || ++FAuthorizationDeny >= kMaxAuthorizationDeny || user->GetPassword().isEmpty()) {
        notRead();
        return;
    }
    // Denied: signed in again (without waiting), then the caller enters the store once more.
    const TLifetimeToken alive = FLifetime.Token();
    const quint64 signIn = FSignInSerial;
    user->LogInAsync(
        user->GetLoginId(), user->GetPassword(),
        [this, alive, signIn, ADone](TObject *) {
            if (alive.IsAlive() && signIn == FSignInSerial)
                ADone(2);
        },
        [this, alive, signIn, notRead](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive() && signIn == FSignInSerial)
                notRead();
        });
}

TLResult TMainStoreEntry::ApplyStoreUsers(const TCurrentStoreParams &AParams)
{
    if (IsTerminating())
        return 0;
    TUser *user = CurrentUser();
    const int previousStoreId = user->CurrentStoreId();
    bool boardCleared = false;
    bool ordersKept = false;
    if (TStore *store = user->StoreUserList().GetStore(AParams.StoreId)) {
        if (previousStoreId != AParams.StoreId) {
            // The old store's queued events never reach the new store's board (nor raise its
            // popups or sounds); re-entering the same store keeps them.
            FHost.ForgetStoreEvents();
            if (previousStoreId != 0 && FHost.Connected() && AParams.RejoinSocketRooms)
                FHost.LeaveRooms(previousStoreId);
        }
        // What was alarmed of the deposits stays with the store entered again (its records are
        // made anew): a short deposit is alarmed once until it recovers, not at each entry.
        const std::vector<TDepositAlarmMarks> depositMarks =
            previousStoreId == AParams.StoreId ? DepositAlarmMarksOf(user->CurrentStore())
                                               : std::vector<TDepositAlarmMarks>();
        if (user->CurrentStore()) {
            // The same store entered again keeps its orders: a page that leaves them unread (the
            // store administration under the store button) must not leave the orders arriving
            // meanwhile counted alone, nor the others without their reminders. A store that lost
            // its approval shows none.
            ordersKept =
                previousStoreId == AParams.StoreId
                && IsApprovedLink(store, user->StoreUserList().GetStoreUser(AParams.StoreId));
            user->SetCurrentStore(nullptr);
            // A store entered again (a server event, a link changed) keeps what staff are
            // writing: a sheet not in a cache file yet would be lost, and the one shown would be
            // taken from under their hands.
            ClearStore(ordersKept, previousStoreId == AParams.StoreId);
            boardCleared = true;
        }
        user->SetCurrentStore(store);
        RestoreDepositAlarmMarks(user->CurrentStore(), depositMarks);
        FHost.ShowStoreLabel();
    }
    if (!user->CurrentStore())
        return 0;
    if (!OrderNotificationHandler().Running())
        OrderNotificationHandler().StartNotification();

    const int storeId = user->CurrentStoreId();
    const bool approved = ::IsCurrentStoreApproved();
    // The rooms before the board's read: the read asked after the join misses no order made
    // meanwhile (none is owed to the join then). Without a connection the rooms are joined once
    // its namespaces are, and the board is read again then (TMainFullReads::OrderRoomJoined).
    const bool rejoinNow = AParams.RejoinSocketRooms && FHost.Connected();
    if (rejoinNow)
        FHost.JoinRooms(storeId, approved);
    // A caller that leaves the orders to another page still gets them read while the board, or
    // an order's detail over it, stays in view: its cleared list is never left on screen.
    if ((AParams.RefreshOrders || (boardCleared && FHost.BoardInView())) && approved) {
        UmRefreshOrders orders;
        // Another store's orders, or a list emptied for the store entered again, are read
        // whatever page is on top.
        orders.ForceRefresh = previousStoreId != storeId || boardCleared;
        WindowMessages::Send(orders);
    } else if (ordersKept && approved) {
        // Not read now: the kept orders are counted again at once (the badge, the reminders, the
        // board's tabs), as after a read.
        FHost.Recount();
    }
    FHost.RestoreSheets();
    if (AParams.RefreshLeftMenu) {
        UmRefreshLeftMenu menu;
        menu.RefreshDeliveryCondition = true;
        menu.RefreshStoreDeposit = true;
        WindowMessages::Send(menu);
    }
    if (AParams.ReadAvailableDongs) {
        // The simple address search lists the areas the store's own-brand agency delivers to.
        TAddressSimpleSearchList &areas = AddressSimpleSearches();
        if (approved
            && user->CurrentStore()->DeliveryAgencyStores().GetDeliveryAgencyStore(
                QStringLiteral("marvento")))
            areas.ReadAvailableDongAsync(
                storeId, QStringLiteral("marvento"), [](TObject *) {},
                [](TObject *, int, const TGqlErrors &, const QString &) {});
        else
            areas.ClearList();
    }
    if (AParams.ReadSurtaxPeriods && approved
        && user->CurrentStore()->DeliveryAgencyStores().GetDeliveryAgencyStore(
            QStringLiteral("marvento"))) {
        // The VAT-report button shows inside the periods read; a failed read hides it.
        const TLifetimeToken alive = FLifetime.Token();
        auto refresh = [this, alive] {
            if (alive.IsAlive())
                FHost.SurtaxPeriodsRead();
        };
        Surtaxes()->ReadSurtaxAsync(
            storeId, [refresh](TObject *) { refresh(); },
            [refresh](TObject *, int, const TGqlErrors &, const QString &) { refresh(); });
    }
    if (AParams.RejoinSocketRooms && !rejoinNow && !FHost.Connect())
        return 0;
    return 1;
}

void TMainStoreEntry::SignedOut()
{
    // A logout: what a store change still awaits is dropped.
    ++FSignInSerial;
    FChanges.Forget();
    ClearStore();
}

void TMainStoreEntry::ClearStore(bool AKeepOrderList, bool AKeepSheets)
{
    // Replies of the old store's reads are dropped from here on.
    ++FStoreGeneration;
    FHost.ClearStore(AKeepOrderList, AKeepSheets);
}
