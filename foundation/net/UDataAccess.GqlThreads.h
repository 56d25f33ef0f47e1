#pragma once

// One asynchronous GraphQL operation. It waits for its reply on the transfer thread, reads it
// there (a large one on the hand-over pool) and ends on the main thread, where an expired token
// asks for a renewal (whose answer comes back through the hand-over; the request is then sent
// again) and the callback runs: no thread waits for the network on its behalf. It is in the
// module's registry of running requests from its start until its callback has returned (or was
// dropped); it counts as terminated once its reply has been read, so shutdown never waits for the
// main thread.

#include "UDataAccess.GraphQLModules.h"
#include "UDataAccess.Types.h"
#include "ULifetimes.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TGqlThread;
struct THttpResponse;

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
    TGqlThread(TGraphQLModule *AModule, TObject *ACaller, const QString &AUrl,
               const QString &AToken, std::shared_ptr<const TGraphqlObject> AOperator,
               const QString &AVariables, TOnGqlQueryCompletedRef ACallback,
               TGqlResultTextReader AReadResultText = {});

    TGqlThread(const TGqlThread &) = delete;
    TGqlThread &operator=(const TGqlThread &) = delete;

    // Sends the request (GUI thread); the steps that follow keep this object alive until the
    // callback ran or was dropped.
    void Start(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry);

    [[nodiscard]] bool IsTerminated() const { return FTerminated.load(); }
    [[nodiscard]] const QString &QueryId() const { return FQueryId; }
    [[nodiscard]] const QString &OperationName() const { return FOperationName; }

private:
    class TRegistration;
    using TRegistrationRef = std::shared_ptr<TRegistration>;

    // GUI thread: sends the request with FToken, or answers at once when it must not be sent.
    void Send(const TRegistrationRef &ARegistration);
    // Transfer thread: reads the reply (a large one on the pool) and hands it to the GUI thread.
    void Received(const TRegistrationRef &ARegistration, THttpResponse &&AResponse);
    // GUI thread: asks for the renewal of an expired token, or ends with AOutcome.
    void Read(const TRegistrationRef &ARegistration, TGqlOutcome &&AOutcome);
    // GUI thread: the renewal's answer; sends again with the new token, or ends refused.
    void Renewed(const TRegistrationRef &ARegistration, TGqlOutcome &&AOutcome, bool ARenewed,
                 const QString &AToken);
    // Hands an outcome known without a reply to the GUI thread (never a call inside Start).
    void AnswerLater(const TRegistrationRef &ARegistration, TGqlOutcome AOutcome);
    // GUI thread.
    void DeliverResult();

    TGraphQLModule *FModule;
    // The module's shutdown flag: once it is set, nothing here touches the module again.
    std::shared_ptr<std::atomic<bool>> FShuttingDown;
    TObject *FCaller = nullptr;
    TLifetimeToken FCallerLifetime;
    QString FUrl;
    QString FToken;
    std::shared_ptr<const TGraphqlObject> FOperator;
    QString FQueryId;
    QString FOperationName;
    QString FVariables;
    std::uint64_t FMadeAt = 0; // the module's renewal mark when the request was made
    int FRenewals = 0;
    TGqlOutcome FOutcome;
    TOnGqlQueryCompletedRef FOnGqlQueryCompletedRef;
    TGqlResultTextReader FReadResultText; // reads the result where the reply is read
    std::atomic<bool> FTerminated{false};
};
