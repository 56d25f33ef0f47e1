#pragma once

// One asynchronous GraphQL operation on a worker thread of its own. The thread registers itself
// with the module's registry while it runs, executes the request, hands the result to the main
// thread and waits until the callback has returned, then leaves the registry and frees itself.

#include "UDataAccess.GraphQLModules.h"
#include "UDataAccess.Types.h"
#include "UGuiThreadCalls.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class TGqlThread;

// The running request threads. Released once at shutdown: a thread that starts afterwards does
// nothing, and callbacks not delivered by then are dropped (the gate closes).
struct TGraphQLModule::TRegistry
{
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<std::shared_ptr<TGqlThread>> Threads;
    bool Released = false;
    TGuiCallGate CallbackGate;
};

class TGqlThread final : public std::enable_shared_from_this<TGqlThread>
{
public:
    // GUI thread (takes the caller's life guard there).
    TGqlThread(TObject *ACaller, const QString &AUrl, const QString &AToken,
               std::shared_ptr<const TGraphqlObject> AOperator, const QString &AVariables,
               TOnQueryThreadExecute AOnQueryThreadExecute, TOnGqlQueryCompletedRef ACallback);

    TGqlThread(const TGqlThread &) = delete;
    TGqlThread &operator=(const TGqlThread &) = delete;

    // Starts the worker thread (detached; it keeps this object alive until it ends).
    void Start(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry);

    [[nodiscard]] bool IsTerminated() const { return FTerminated.load(); }
    [[nodiscard]] const QString &QueryId() const { return FQueryId; }
    [[nodiscard]] const QString &OperationName() const { return FOperationName; }

private:
    void Execute(const std::shared_ptr<TGraphQLModule::TRegistry> &ARegistry);
    void DeliverResult();

    TObject *FCaller = nullptr;
    std::weak_ptr<const void> FCallerGuard;
    bool FHasCaller = false;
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
