/*
 * Makes and ends the link to the Halvo app through a library bound at run time, and carries orders
 * and delivery statuses over it. THalvoDllService holds the library's functions and the session's
 * events; THalvoDllServiceHelper queues attempts, status updates and finalising as jobs, which one
 * worker thread runs in the order they were posted. A new order comes in on a library thread,
 * passes through the events to FOrders, and its outcome is the answer the library gets. Results
 * for the program go through a gate that Disconnect closes, and a run number raised at each stop
 * tells an older connection run to give up.
 */
#include "UHalvoDllServices.h"

#include "Tasquin.h"
#include "UConvertUtils.h"
#include "UEncryptionUtils.h"
#include "UEnumWire.h"
#include "UEnvironments.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "USystemTimes.h"
#include "UTasquinBuildFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <dlfcn.h>

#include <cmath>
#include <utility>

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusNoConnection = -1;
constexpr int kStatusRefusedKey = 401;
constexpr int kStatusPlatformFailure = 500;
// TDateTime counts in days, so a difference times 1440 is in minutes: 0.03125 days are 45 minutes.
constexpr double kSecondsPerDay = 86400.0;
constexpr double kMinutesPerDay = 1440.0;

QString ResultText(THalvoConnectionResult AResult)
{
    return EnumToWire(AResult);
}

QString &LibraryFile()
{
    static QString file;
    return file;
}

// The text must end with a zero character, as no length is given. The QString holds its own copy,
// so it outlives the library's buffer; a null pointer becomes a null string.
QString Text(const char16_t *AText)
{
    return AText != nullptr ? QString::fromUtf16(AText) : QString();
}

// The three callbacks the library calls on its threads. Nothing may leave them as an exception.
bool OnNewDelivery(const char16_t *AOrderNo, const char16_t *ARoadNameAddress,
                   const char16_t *AAddress, const char16_t *AAddressDetail,
                   const char16_t *APhoneNo, const char16_t *ALatitude, const char16_t *ALongitude,
                   const char16_t *ATitle, int32_t AQuantity, int32_t AAmount, int32_t APaymentType,
                   const char16_t *AMemo)
{
    try {
        // Events() hands out a copy, so the function stays alive through the call even when
        // Finalize clears FEvents on another thread meanwhile.
        const auto event = THalvoDllService::Instance().Events().OnNewOrderCreated;
        if (!event)
            return false;
        THalvoNewOrder order;
        order.OrderAgencyOrderId = Text(AOrderNo);
        order.DropRoadAddress = Text(ARoadNameAddress);
        order.DropAddress = Text(AAddress);
        order.DropAddressDetail = Text(AAddressDetail);
        order.OrdererPhone = Text(APhoneNo);
        order.Latitude = Text(ALatitude);
        order.Longitude = Text(ALongitude);
        order.OrderProductsName = Text(ATitle);
        order.Quantity = AQuantity;
        order.Amount = AAmount;
        order.PaymentType = APaymentType;
        order.OrdererOrderMemo = Text(AMemo);
        // Runs to its end on the library's thread: the library gets its answer when the order has
        // been dealt with, not when it was taken in.
        return event(order);
    } catch (...) {
        // An exception gives the library the same answer as an order that failed.
        return false;
    }
}

void OnStatusChanged(const char16_t *AOrderNo, int32_t AOrderStatus)
{
    try {
        if (const auto event = THalvoDllService::Instance().Events().OnOrderStatusChanged)
            event(Text(AOrderNo), AOrderStatus);
    } catch (...) {
    }
}

void OnDisconnected()
{
    try {
        if (const auto event = THalvoDllService::Instance().Events().OnDisconnected)
            event();
    } catch (...) {
    }
}

void LogInitializeResult(THalvoConnectionResult AResult, int ACode)
{
    // The platform key stays out of the log, also when the app refused it.
    nlohmann::ordered_json data =
        CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation()});
    // Setting a key on a JSON value that is neither an object nor null throws, so the code is
    // added to an object and otherwise left out.
    if (data.is_object())
        data["libraryCode"] = ACode;
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_INITIALIZE_FAILED"),
                         QStringLiteral("Halvo dll service initialize result : ")
                             + ResultText(AResult),
                         std::move(data));
}

} // namespace

// -1 and 500 both become bcrInitializeFailed, while 401 stays apart as a refused key. A code not
// listed becomes bcrNone, which Attempt treats as a failure that leaves the connection status as
// it was.
THalvoConnectionResult HalvoInitializeResult(int ACode)
{
    switch (ACode) {
    case kStatusOk:
        return THalvoConnectionResult::bcrSuccess;
    case kStatusNoConnection:
    case kStatusPlatformFailure:
        return THalvoConnectionResult::bcrInitializeFailed;
    case kStatusRefusedKey:
        return THalvoConnectionResult::bcrAuthenticationFailed;
    default:
        return THalvoConnectionResult::bcrNone;
    }
}

// A changed allocation is sent as a rider assigned, like the first one. Without a value there is
// nothing to tell the app, and UpdateDeliveryStatus returns false before it queues a job.
std::optional<THalvoDeliveryStatus> HalvoDeliveryStatusOf(TDeliveriesStatus AStatus)
{
    switch (AStatus) {
    case TDeliveriesStatus::dsAllocated:
    case TDeliveriesStatus::dsAllocationChanged:
        return THalvoDeliveryStatus::bdsRiderAssigned;
    case TDeliveriesStatus::dsPickupFinished:
        return THalvoDeliveryStatus::bdsPickupCompleted;
    case TDeliveriesStatus::dsDropFinished:
        return THalvoDeliveryStatus::bdsDeliveryCompleted;
    default:
        return std::nullopt;
    }
}

QString HalvoRiderKey(const QString &ARiderId, TDateTime ANow)
{
    // The month is part of the text to encrypt: rider "R7" in March 2025 gives "R7202503". The
    // text stays the same through a calendar month and changes with the next one, so ANow decides
    // which key a status carries.
    const QString month = DateTimeToQDateTime(ANow).toString(QStringLiteral("yyyyMM"));
    return EncryptionUtil().EncryptAES256(
        ARiderId + month, Environment().GetValue(QStringLiteral("halvo-aes256-key")),
        Environment().GetValue(QStringLiteral("halvo-aes256-iv")));
}

// ---- The binding

struct THalvoDllService::TExports
{
    // decltype takes each type from the library's own header without using the function, so this
    // needs no linking against the library, and a changed signature there reaches these pointers
    // by itself.
    decltype(&::IsHalvoInstalled) IsHalvoInstalled = nullptr;
    decltype(&::IsHalvoRunning) IsHalvoRunning = nullptr;
    decltype(&::RegisterNewDeliveryFunction) RegisterNewDeliveryFunction = nullptr;
    decltype(&::RegisterStatusChangedFunction) RegisterStatusChangedFunction = nullptr;
    decltype(&::RegisterDisconnectedFunction) RegisterDisconnectedFunction = nullptr;
    decltype(&::InitializeService) InitializeService = nullptr;
    decltype(&::FinalizeService) FinalizeService = nullptr;
    decltype(&::UpdateDeliveryStatus) UpdateDeliveryStatus = nullptr;
};

THalvoDllService &THalvoDllService::Instance()
{
    static THalvoDllService service;
    return service;
}

void THalvoDllService::SetLibraryFile(const QString &AFile)
{
    // Has to be called before the first use of Exports(), which reads the name once; a later
    // change has no effect.
    LibraryFile() = AFile;
}

const THalvoDllService::TExports *THalvoDllService::Exports()
{
    // Loaded once and never unloaded: the library's threads and our callbacks outlive any
    // moment at which unloading would be safe; at exit the library finalises itself.
    static const std::optional<TExports> exports = []() -> std::optional<TExports> {
        // A file set by SetLibraryFile is the single candidate, with no fallback. Otherwise the
        // order is the program's folder, the build's file, then the bare name.
        QStringList files;
        if (!LibraryFile().isEmpty()) {
            files << LibraryFile();
        } else {
            files << QCoreApplication::applicationDirPath() + QStringLiteral("/libtasquin.so");
            files << QString::fromUtf8(TasquinBuildFile());
            files << QStringLiteral("libtasquin.so");
        }
        void *handle = nullptr;
        for (const QString &file : files) {
            // A bare name has no slash and goes straight to dlopen, which searches the system's
            // library paths for it; checked as a file, it would be looked for in the current
            // folder and skipped.
            if (file.contains(QLatin1Char('/')) && !QFileInfo::exists(file))
                continue;
            // RTLD_NOW resolves the library's undefined functions here, so one that can't be found
            // fails the load and not a later call. RTLD_LOCAL keeps its symbols from being used by
            // libraries loaded after it.
            handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr)
                break;
        }
        if (handle == nullptr) {
            LoggerHandler().Warn(QStringLiteral("HALVO_DLL_NOT_LOADED"),
                                 QStringLiteral("the relay library could not be loaded"));
            // The empty result is kept in the static as well: a load that failed isn't tried again
            // while the program runs.
            return std::nullopt;
        }
        TExports found;
        bool complete = true;
        const auto bind = [&](auto &AFunction, const char *AName) {
            AFunction = reinterpret_cast<std::remove_reference_t<decltype(AFunction)>>(
                dlsym(handle, AName));
            // The lookup comes before this test, so each name is looked up even after a miss, and
            // a single miss leaves complete false for good.
            complete = complete && AFunction != nullptr;
        };
        bind(found.IsHalvoInstalled, "IsHalvoInstalled");
        bind(found.IsHalvoRunning, "IsHalvoRunning");
        bind(found.RegisterNewDeliveryFunction, "RegisterNewDeliveryFunction");
        bind(found.RegisterStatusChangedFunction, "RegisterStatusChangedFunction");
        bind(found.RegisterDisconnectedFunction, "RegisterDisconnectedFunction");
        bind(found.InitializeService, "InitializeService");
        bind(found.FinalizeService, "FinalizeService");
        bind(found.UpdateDeliveryStatus, "UpdateDeliveryStatus");
        // All or nothing: a table with a gap is never handed out, so callers test the table's
        // pointer and not each function in it.
        if (!complete) {
            LoggerHandler().Warn(QStringLiteral("HALVO_DLL_NOT_LOADED"),
                                 QStringLiteral("the relay library lacks an export"));
            return std::nullopt;
        }
        return found;
    }();
    // Points into the static above, so it stays valid after the return and nobody has to free it.
    return exports ? &*exports : nullptr;
}

bool THalvoDllService::IsLoaded()
{
    return Exports() != nullptr;
}

bool THalvoDllService::IsAppInstalled()
{
    // The first question loads the library. When it can't be loaded, the app counts as not
    // installed, and in IsAppRunning as not running.
    const TExports *exports = Exports();
    return exports != nullptr && exports->IsHalvoInstalled();
}

bool THalvoDllService::IsAppRunning()
{
    const TExports *exports = Exports();
    return exports != nullptr && exports->IsHalvoRunning();
}

// Returns a copy so that callbacks run without FLock. Held through an order's creation, the lock
// would block Initialize and Finalize for as long as that takes.
THalvoDllService::TEvents THalvoDllService::Events() const
{
    std::lock_guard lock(FLock);
    return FEvents;
}

bool THalvoDllService::Initialized() const
{
    std::lock_guard lock(FLock);
    return FInitialized;
}

// The steps depend on each other: app installed, app running, old link finalised, callbacks
// registered, link opened. The first that fails decides the result, and the logged code stays 0
// unless InitializeService was reached.
THalvoConnectionResult THalvoDllService::Initialize(const QString &ASignKey, TEvents AEvents)
{
    using R = THalvoConnectionResult;
    const TExports *exports = Exports();
    if (exports == nullptr) {
        LogInitializeResult(R::bcrUnexpectedException, 0);
        return R::bcrUnexpectedException;
    }
    {
        std::lock_guard lock(FLock);
        // Set before the Finalize below, which would otherwise return early on the first start
        // without asking the library.
        FEverStarted = true;
    }
    R result = R::bcrNone;
    int code = 0;
    if (!exports->IsHalvoInstalled()) {
        result = R::bcrAppNotInstalled;
    } else if (!exports->IsHalvoRunning()) {
        result = R::bcrAppNotRunning;
    } else if (!Finalize() || !exports->RegisterNewDeliveryFunction(&OnNewDelivery)
               || !exports->RegisterStatusChangedFunction(&OnStatusChanged)
               || !exports->RegisterDisconnectedFunction(&OnDisconnected)) {
        // Stands for a failed Finalize and for each of the three registrations: the chain stops at
        // the first call that returns false.
        result = R::bcrFinalizeFailed;
    } else {
        // The events are in place before the link opens: an order handed over at once finds
        // them.
        {
            std::lock_guard lock(FLock);
            FEvents = std::move(AEvents);
        }
        const std::u16string key = ASignKey.toStdU16String();
        // Called without FLock, because the library can call back before this returns, on this
        // thread or another, and the callbacks take FLock in Events().
        code = exports->InitializeService(key.c_str());
        result = HalvoInitializeResult(code);
        std::lock_guard lock(FLock);
        FInitialized = result == R::bcrSuccess;
        // After a failed start the events go again, so a late callback finds no function to call.
        if (!FInitialized)
            FEvents = {};
    }
    LogInitializeResult(result, code);
    return result;
}

bool THalvoDllService::Finalize()
{
    {
        std::lock_guard lock(FLock);
        // Cleared before the library is asked, so a callback that arrives while it finalises finds
        // nothing to call; one already running keeps its own copy.
        FEvents = {};
        FInitialized = false;
        // A library this process never started has nothing to finalise: it is not even loaded
        // for a user who does not use the relay (a logout, the close).
        if (!FEverStarted)
            return true;
    }
    const TExports *exports = Exports();
    if (exports == nullptr)
        return true;
    // Zero or less counts as done, 1 or more as a failure. FLock is free by now: the library waits
    // here for its callbacks, and one of them that was waiting for the lock in Events() would
    // never end.
    return exports->FinalizeService() < 1;
}

bool THalvoDllService::ChangeDeliveryStatus(const QString &AOrderNo,
                                            THalvoDeliveryStatus ADeliveryStatus,
                                            const QString &ARiderKey, const QString &ARiderName,
                                            int ADropExpectedMinutes)
{
    const TExports *exports = Exports();
    bool sent = false;
    if (exports != nullptr) {
        // Named strings keep the pointers from c_str() valid until the library call returns.
        const std::u16string orderNo = AOrderNo.toStdU16String();
        const std::u16string riderKey = ARiderKey.toStdU16String();
        const std::u16string riderName = ARiderName.toStdU16String();
        // The library's status numbers, named: never an ordinal taken on trust.
        int32_t status = 0;
        switch (ADeliveryStatus) {
        case THalvoDeliveryStatus::bdsRiderAssigned:
            status = 0;
            break;
        case THalvoDeliveryStatus::bdsPickupCompleted:
            status = 1;
            break;
        case THalvoDeliveryStatus::bdsDeliveryCompleted:
            status = 2;
            break;
        }
        sent = exports->UpdateDeliveryStatus(orderNo.c_str(), status, riderKey.c_str(),
                                             riderName.c_str(), ADropExpectedMinutes);
    }
    // Written for each request, also when the library isn't loaded and sent has stayed false.
    LoggerHandler().Info(QStringLiteral("HALVO_DLL_CHANGE_DELIVERY_STATUS"),
                         QStringLiteral("Halvo dll service changeDeliveryStatus result = ")
                             + (sent ? QStringLiteral("True") : QStringLiteral("False")),
                         CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation(),
                                                        CommonMetaData().GetHalvoChangeDelivery(
                                                            AOrderNo, ADeliveryStatus, ARiderKey,
                                                            ARiderName, ADropExpectedMinutes)}));
    return sent;
}

// ---- The connector

THalvoDllServiceHelper::THalvoDllServiceHelper()
    : FClockSeconds([] { return SystemNow() * kSecondsPerDay; }),
      FOrders(std::make_unique<THalvoOrderRoad>())
{
}

THalvoDllServiceHelper::~THalvoDllServiceHelper()
{
    // Comes first so that a retry loop ends at its next check and a pause at once; otherwise the
    // join below could last as long as the retry limit.
    StopRetries();
    // Queued calls hold a plain pointer to this object, so none of them may run once it is gone.
    FGate.Close();
    {
        std::lock_guard lock(FJobLock);
        // Set under FJobLock, so the worker can't test its condition just before the change and
        // then sleep through the wake-up.
        FJobsEnd = true;
    }
    FJobWake.notify_all();
    // What was asked runs to its end (a finalising among it); nothing of it waits for the GUI.
    if (FWorker.joinable())
        FWorker.join();
}

THalvoDllServiceHelper &HalvoDllServiceHelper()
{
    static THalvoDllServiceHelper helper;
    return helper;
}

void THalvoDllServiceHelper::SetRetryTiming(std::function<double()> AClockSeconds, int APauseMs)
{
    // RunRetries copies both values when it starts, so a change reaches the next run and not the
    // one under way.
    std::lock_guard lock(FLock);
    FClockSeconds = std::move(AClockSeconds);
    FPauseMs = APauseMs;
}

void THalvoDllServiceHelper::SetOrderCreation(THalvoOrderCreation ACreation)
{
    // The old object takes its context with it. The new one gets its own at the next
    // RefreshOrderContext, which StartRetryThread calls before it posts the run.
    FOrders = std::make_unique<THalvoOrderRoad>(std::move(ACreation));
}

void THalvoDllServiceHelper::SetConnectionAttempt(TConnectionAttempt AAttempt)
{
    std::lock_guard lock(FLock);
    // An empty function brings back the library's own Initialize, see Attempt.
    FAttempt = std::move(AAttempt);
}

void THalvoDllServiceHelper::RefreshOrderContext()
{
    // Captured on the calling thread and kept in FOrders, so an order that arrives on a library
    // thread works from this snapshot.
    FOrders->SetContext(THalvoOrderContext::Capture());
}

void THalvoDllServiceHelper::Reset(const QString &, THandlers AHandlers)
{
    std::lock_guard lock(FLock);
    // Left set from the last Disconnect, the flag would silence both the loss of the new link and
    // the final failure of its retries.
    FForceDisconnect = false;
    FLastConnectionResult = THalvoConnectionResult::bcrNone;
    // A gate closed by the last Disconnect never opens again: the new session has its own.
    if (FGate.IsClosed())
        FGate = TGuiCallGate();
    FHandlers = std::move(AHandlers);
}

void THalvoDllServiceHelper::StartRetryThread(const QString &AApiKey, THandlers AHandlers,
                                              std::function<void(std::uint64_t ARun)> AWork)
{
    // The old run is out of date before the handlers are replaced, so its next check ends it.
    StopRetries();
    Reset(AApiKey, std::move(AHandlers));
    RefreshOrderContext();
    // Set before the job is posted: ConnectionStatus() answers with the new state at once, even
    // while an older job keeps the worker busy.
    SetStatus(THalvoDllConnectionStatus::bcsTryConnecting);
    std::uint64_t run = 0;
    {
        std::lock_guard lock(FLock);
        // The run stays valid while FRetryRun keeps this number. With 4 before, StopRetries makes
        // it 5 and the work gets 5; a Disconnect then makes it 6, and RunStopped(5) is true.
        run = FRetryRun;
    }
    Post([work = std::move(AWork), run] { work(run); });
}

// Jobs run in the order posted, which callers rely on: a finalising comes after the attempt before
// it and ahead of a later connection. FWorker has no lock of its own, so calls must not overlap.
void THalvoDllServiceHelper::Post(std::function<void()> AJob)
{
    {
        std::lock_guard lock(FJobLock);
        FJobs.push_back(std::move(AJob));
    }
    FJobWake.notify_all();
    // The thread starts with the first job. It misses the notification above but finds the job,
    // since its wait tests the queue before it sleeps.
    if (!FWorker.joinable())
        FWorker = std::thread([this] { RunJobs(); });
}

void THalvoDllServiceHelper::RunJobs()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(FJobLock);
            FJobWake.wait(lock, [this] { return FJobsEnd || !FJobs.empty(); });
            // An empty queue here means FJobsEnd is set. Jobs still waiting at the end are run
            // first, so a finalising already asked for isn't lost.
            if (FJobs.empty())
                return;
            // Taken out under the lock but run without it, so Post can add jobs while a long
            // attempt goes on.
            job = std::move(FJobs.front());
            FJobs.pop_front();
        }
        // An exception that left the thread's function would end the whole program; caught here,
        // it costs this one job and the next still runs.
        try {
            job();
        } catch (...) {
            LoggerHandler().Warn(QStringLiteral("HALVO_DLL_JOB_FAILED"),
                                 QStringLiteral("a relay connector job ended with an exception"));
        }
    }
}

void THalvoDllServiceHelper::ConnectAsync(const QString &AApiKey, int ARetryLimitSeconds,
                                          THandlers AHandlers)
{
    StartRetryThread(AApiKey, std::move(AHandlers),
                     [this, AApiKey, ARetryLimitSeconds](std::uint64_t ARun) {
                         // A run stopped while it waited in the queue makes no attempt at all.
                         if (RunStopped(ARun))
                             return;
                         const THalvoConnectionResult first = Attempt(AApiKey, ARun);
                         // Stopped meanwhile: the run's handlers are no longer asked for.
                         if (RunStopped(ARun))
                             return;
                         if (first == THalvoConnectionResult::bcrSuccess) {
                             Queue([](THalvoDllServiceHelper &AHelper) {
                                 if (AHelper.FHandlers.OnFirstAttemptConnected)
                                     AHelper.FHandlers.OnFirstAttemptConnected();
                             });
                             return;
                         }
                         Queue([first](THalvoDllServiceHelper &AHelper) {
                             if (AHelper.FHandlers.OnFirstAttemptFailed)
                                 AHelper.FHandlers.OnFirstAttemptFailed(first);
                         });
                         // The time limit starts here, so the first attempt doesn't count towards
                         // it, and the second follows without a pause. A success from now on is
                         // reported by OnConnected, not OnFirstAttemptConnected.
                         RunRetries(AApiKey, ARetryLimitSeconds, ARun);
                     });
}

// Has no separate first attempt: each failure goes to OnConnectFailed, and the end to OnConnected
// or OnConnectFinallyFailed.
void THalvoDllServiceHelper::TryConnectAsync(const QString &AApiKey, int ARetryLimitSeconds,
                                             THandlers AHandlers)
{
    StartRetryThread(AApiKey, std::move(AHandlers),
                     [this, AApiKey, ARetryLimitSeconds](std::uint64_t ARun) {
                         RunRetries(AApiKey, ARetryLimitSeconds, ARun);
                     });
}

void THalvoDllServiceHelper::StopRetries()
{
    {
        std::lock_guard lock(FLock);
        // Stops without waiting: an attempt under way runs to its end, and its result is then
        // ignored. The number changes under the lock that the pause in RunRetries uses, so the
        // wake-up can't be missed.
        ++FRetryRun;
    }
    FRetryWake.notify_all();
}

bool THalvoDllServiceHelper::RunStopped(std::uint64_t ARun) const
{
    std::lock_guard lock(FLock);
    return ARun != FRetryRun;
}

void THalvoDllServiceHelper::RunRetries(const QString &AApiKey, int ALimitSeconds,
                                        std::uint64_t ARun)
{
    std::function<double()> clock;
    int pauseMs = 0;
    {
        std::lock_guard lock(FLock);
        clock = FClockSeconds;
        pauseMs = FPauseMs;
    }
    const auto stopping = [this, ARun] { return RunStopped(ARun); };
    const double start = clock();
    THalvoConnectionResult last = THalvoConnectionResult::bcrNone;
    while (!stopping()) {
        // Tested before an attempt and never during one, so the last may end after the limit. With
        // a limit of 30 seconds, a pause of 5 and attempts that fail at once, they start at about
        // 0, 5, 10, 15, 20 and 25. A limit of 0 allows none, and the final failure then carries
        // bcrNone.
        if (clock() >= start + ALimitSeconds)
            break;
        last = Attempt(AApiKey, ARun);
        if (last == THalvoConnectionResult::bcrSuccess || stopping())
            break;
        Queue([last](THalvoDllServiceHelper &AHelper) {
            if (AHelper.FHandlers.OnConnectFailed)
                AHelper.FHandlers.OnConnectFailed(last);
        });
        std::unique_lock lock(FLock);
        // The lock is released during the pause. The condition makes a chance wake-up go on
        // waiting, while a new run number ends the pause at once.
        FRetryWake.wait_for(lock, std::chrono::milliseconds(pauseMs),
                            [this, ARun] { return ARun != FRetryRun; });
    }
    // A stopped run reports nothing, not even a success: the status belongs to whoever stopped it.
    if (stopping())
        return;
    if (last == THalvoConnectionResult::bcrSuccess) {
        Queue([](THalvoDllServiceHelper &AHelper) {
            if (AHelper.FHandlers.OnConnected)
                AHelper.FHandlers.OnConnected();
        });
        return;
    }
    {
        std::lock_guard lock(FLock);
        // A Disconnect can still come in after the check above; it has already set the status
        // itself.
        if (FForceDisconnect)
            return;
    }
    Queue([last](THalvoDllServiceHelper &AHelper) {
        // Set in the same queued call as the handler, so OnConnectFinallyFailed finds
        // bcsNotConnected already in place.
        AHelper.SetStatus(THalvoDllConnectionStatus::bcsNotConnected);
        if (AHelper.FHandlers.OnConnectFinallyFailed)
            AHelper.FHandlers.OnConnectFinallyFailed(last);
    });
}

THalvoConnectionResult THalvoDllServiceHelper::Attempt(const QString &AApiKey, std::uint64_t ARun)
{
    THalvoDllService::TEvents events;
    events.OnNewOrderCreated = [this](const THalvoNewOrder &AOrder) { return NewOrder(AOrder); };
    // The main window has nothing to do on the app's own status changes.
    events.OnOrderStatusChanged = [](const QString &, int) {};
    events.OnDisconnected = [this] { ConnectionClosed(); };
    TConnectionAttempt attempt;
    {
        std::lock_guard lock(FLock);
        // Lets ConnectionClosed see that an attempt is under way and whether the loss is reported
        // from the attempt's own thread.
        FAttemptThread = std::this_thread::get_id();
        FLostDuringAttempt = false;
        // Copied so that the attempt runs without FLock, which ConnectionClosed needs if the link
        // drops meanwhile.
        attempt = FAttempt;
    }
    THalvoConnectionResult result =
        attempt ? attempt(AApiKey, std::move(events))
                : THalvoDllService::Instance().Initialize(AApiKey, std::move(events));
    bool lost = false;
    {
        std::lock_guard lock(FLock);
        // A default id belongs to no thread and means that no attempt is under way.
        FAttemptThread = std::thread::id();
        // Connected and lost at once: the attempt failed, and the retries go on. Counted as
        // connected, the link would stay lost unnoticed: its loss was reported already.
        lost = std::exchange(FLostDuringAttempt, false)
               && result == THalvoConnectionResult::bcrSuccess;
        if (lost)
            result = THalvoConnectionResult::bcrInitializeFailed;
        // Stopped meanwhile (a disconnect, a new connection road): the state is theirs; the
        // link this attempt may have made is finalised by the job after it.
        if (ARun != FRetryRun)
            return result;
        // bcrNone matches neither branch and leaves the status alone, but is still kept as the
        // last result.
        if (result == THalvoConnectionResult::bcrSuccess)
            FConnectionStatus = THalvoDllConnectionStatus::bcsConnected;
        else if (result != THalvoConnectionResult::bcrNone)
            FConnectionStatus = THalvoDllConnectionStatus::bcsTryConnecting;
        FLastConnectionResult = result;
    }
    if (lost)
        LoggerHandler().Info(QStringLiteral("HALVO_DLL_CONNECTION_CLOSED"),
                             QStringLiteral("Halvo dll service connection closed as it was made."));
    return result;
}

bool THalvoDllServiceHelper::Disconnect()
{
    TGuiCallGate gate;
    {
        std::lock_guard lock(FLock);
        FForceDisconnect = true;
        // Ends the run as StopRetries does, but under one lock with the status: an attempt that
        // finishes later sees the new number and can't set bcsConnected again.
        ++FRetryRun;
        FConnectionStatus = THalvoDllConnectionStatus::bcsNotConnected;
        // Closing this copy has to close FGate too, since Reset looks at FGate to decide whether
        // the new session needs another gate.
        gate = FGate;
    }
    FRetryWake.notify_all();
    // What the callbacks queued for the GUI is dropped; a callback still running queues nothing.
    gate.Close();
    // Finalising waits for the callbacks, which may be creating an order on the server: after
    // any attempt still running, on the connector's thread.
    Post([] {
        if (!THalvoDllService::Instance().Finalize())
            LoggerHandler().Warn(QStringLiteral("HALVO_DLL_FINALIZE_FAILED"),
                                 QStringLiteral("the relay library could not be finalised"));
    });
    // Says that the finalising was queued, not that it worked; a failure shows up in the log
    // alone.
    return true;
}

bool THalvoDllServiceHelper::IsAppInstalled()
{
    return THalvoDllService::Instance().IsAppInstalled();
}

bool THalvoDllServiceHelper::IsAppRunning()
{
    return THalvoDllService::Instance().IsAppRunning();
}

// True means the update was queued, not that the app received it. The first two arguments aren't
// used.
bool THalvoDllServiceHelper::UpdateDeliveryStatus(
    double, double, const QString &AOrderAgencyOrderId, TDeliveriesStatus ADeliveryStatus,
    const QString &ARiderId, const QString &ARiderName, TDateTime ADropExpectedAt)
{
    if (ConnectionStatus() != THalvoDllConnectionStatus::bcsConnected)
        return false;
    const std::optional<THalvoDeliveryStatus> status = HalvoDeliveryStatusOf(ADeliveryStatus);
    if (!status)
        return false;
    // One moment for both the minutes and the rider key's month, taken when the update is asked
    // for and not when its job runs.
    const TDateTime now = SystemNow();
    // Rounded to the nearest minute: 0.03125 days ahead gives 45. Without an expected time it is
    // 0, and a time already past gives a negative number.
    const int minutes =
        ADropExpectedAt > 0
            ? static_cast<int>(std::lround((ADropExpectedAt - now) * kMinutesPerDay))
            : 0;
    // The write to the app's socket may wait for it: on the connector's thread.
    Post([this, orderNo = AOrderAgencyOrderId, status = *status,
          riderKey = HalvoRiderKey(ARiderId, now), riderName = ARiderName, minutes] {
        // Asked again because the link may have gone while the job waited; the update is then
        // dropped without a report.
        if (ConnectionStatus() == THalvoDllConnectionStatus::bcsConnected)
            (void)THalvoDllService::Instance().ChangeDeliveryStatus(orderNo, status, riderKey,
                                                                    riderName, minutes);
    });
    return true;
}

THalvoDllConnectionStatus THalvoDllServiceHelper::ConnectionStatus() const
{
    std::lock_guard lock(FLock);
    return FConnectionStatus;
}

THalvoConnectionResult THalvoDllServiceHelper::LastConnectionResult() const
{
    std::lock_guard lock(FLock);
    return FLastConnectionResult;
}

void THalvoDllServiceHelper::SetStatus(THalvoDllConnectionStatus AStatus)
{
    std::lock_guard lock(FLock);
    FConnectionStatus = AStatus;
}

void THalvoDllServiceHelper::Queue(std::function<void(THalvoDllServiceHelper &)> AWork)
{
    TGuiCallGate gate;
    {
        std::lock_guard lock(FLock);
        // The gate of the session that queues the call: after a Disconnect the call is dropped and
        // can't reach the handlers of a later session, which has its own gate.
        gate = FGate;
    }
    gate.CallQueued([this, work = std::move(AWork)] { work(*this); });
}

bool THalvoDllServiceHelper::NewOrder(const THalvoNewOrder &AOrder)
{
    // Runs on the library's thread, which waits for the answer, so the order is handled here and
    // not queued.
    const THalvoOrderOutcome outcome = FOrders->Handle(AOrder);
    if (outcome.Result == THalvoProcessResult::bprFailed) {
        // The outcome is captured by value, as the handler may run after this method has returned.
        Queue([outcome](THalvoDllServiceHelper &AHelper) {
            if (AHelper.FHandlers.OnNewOrderHandled)
                AHelper.FHandlers.OnNewOrderHandled(outcome);
        });
    }
    // The next order finds the token and store as they are now.
    Queue([](THalvoDllServiceHelper &AHelper) { AHelper.RefreshOrderContext(); });
    // Any result other than bprSucceed answers false, though bprFailed alone is passed on to
    // OnNewOrderHandled.
    return outcome.Result == THalvoProcessResult::bprSucceed;
}

void THalvoDllServiceHelper::ConnectionClosed()
{
    {
        // Attempt clears its thread id and sets the status under this same lock, so a loss is seen
        // either during the attempt or after the link was counted, never in between.
        std::lock_guard lock(FLock);
        if (FForceDisconnect)
            return;
        if (FAttemptThread != std::thread::id()) {
            // A handshake that failed closes its link on the attempt's own thread: the attempt
            // reports it by its result. From any other thread the loss is of the link the
            // attempt has just made, before the attempt could count it as connected.
            if (FAttemptThread != std::this_thread::get_id())
                FLostDuringAttempt = true;
            return;
        }
        // Only a link that counted as connected was lost.
        if (FConnectionStatus != THalvoDllConnectionStatus::bcsConnected)
            return;
    }
    Queue([](THalvoDllServiceHelper &AHelper) {
        if (AHelper.FHandlers.OnConnectionClosed)
            AHelper.FHandlers.OnConnectionClosed();
    });
}
