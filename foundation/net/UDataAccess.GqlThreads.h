#pragma once

// One asynchronous GraphQL operation, run through the program's hand-over pool. It is in the
// module's registry of running requests from the start of its request until its callback has
// returned on the main thread (or was dropped); it counts as terminated once the request itself
// is over, so shutdown never waits for the main thread.

#include "UDataAccess.GraphQLModules.h"
#include "UDataAccess.Types.h"
#include "ULifetimes.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class TGqlThread;

// The running requests. Released once at shutdown: a request that starts afterwards does
// nothing, and callbacks not delivered by then are dropped.
struct TGraphQLModule::TRegistry
{
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::shared_ptr<TGqlThread>> Threads;
    bool Released = false;
};

class TGqlThread final : public std::enable_shared_from_this<TGqlThread>
{
public:
    // GUI thread (takes the caller's lifetime token there).
    TGqlThread(TObject *ACaller, const QString &AUrl, const QString &AToken,
               std::shared_ptr<const TGraphqlObject> AOperator, const QString &AVariables,
               TOnQueryThreadExecute AOnQueryThreadExecute, TOnGqlQueryCompletedRef ACallback);

    TGqlThread(const TGqlThread &) = delete;
    TGqlThread &operator=(const TGqlThread &) = delete;

    // Hands the request to the pool; the pool keeps this object alive until it answered.
    void Start(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry);

    [[nodiscard]] bool IsTerminated() const { return FTerminated.load(); }
    [[nodiscard]] const QString &QueryId() const { return FQueryId; }
    [[nodiscard]] const QString &OperationName() const { return FOperationName; }

private:
    class TRegistration;
    // Worker: the request. nullptr when the registry was released (no request, no callback).
    std::shared_ptr<TRegistration>
    Execute(const std::shared_ptr<TGraphQLModule::TRegistry> &ARegistry);
    // Main thread.
    void DeliverResult();
    [[nodiscard]] static bool IsReleased(TGraphQLModule::TRegistry &ARegistry);

    TObject *FCaller = nullptr;
    TLifetimeToken FCallerLifetime;
    QString FUrl;
    QString FToken;
    std::shared_ptr<const TGraphqlObject> FOperator;
    QString FQueryId;
    QString FOperationName;
    QString FVariables;
    QString FContent;
    TGqlErrors FErrors;
    bool FSucceed = false;
    TOnQueryThreadExecute FOnQueryThreadExecute;
    TOnGqlQueryCompletedRef FOnGqlQueryCompletedRef;
    std::atomic<bool> FTerminated{false};
};
