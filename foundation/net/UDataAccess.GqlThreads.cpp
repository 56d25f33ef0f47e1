#include "UDataAccess.GqlThreads.h"

#include "UDataAccess.CurlClients.h"
#include "UHandOvers.h"
#include "ULoggers.h"

#include <algorithm>

namespace {

// Replies up to this size are read on the transfer thread (a few hundred microseconds at most);
// larger ones on the hand-over pool, so that reading them never holds other transfers up.
constexpr qsizetype kReadOnTransferThreadBytes = 64 * 1024;

} // namespace

// Keeps a request in the registry while it lives; the last owner (the answer, once it ran or
// was dropped, or the step that found the program ending) takes it out.
class TGqlThread::TRegistration final
{
public:
    TRegistration(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry,
                  std::shared_ptr<TGqlThread> AThread)
        : FRegistry(std::move(ARegistry)), FThread(std::move(AThread))
    {
    }
    TRegistration(const TRegistration &) = delete;
    TRegistration &operator=(const TRegistration &) = delete;
    ~TRegistration()
    {
        {
            std::lock_guard lock(FRegistry->Lock);
            FThread->FTerminated = true;
            auto &threads = FRegistry->Threads;
            threads.erase(std::remove(threads.begin(), threads.end(), FThread), threads.end());
        }
        FRegistry->Changed.notify_all();
    }

    // The request is over for shutdown's purposes (its reply was read, or it was never sent);
    // what is left is the main thread's part, which shutdown does not wait for.
    void SetTerminated(bool ATerminated)
    {
        // Only this request's steps set it, one after the other: unchanged, nothing to tell
        // (a request's first send finds it false already).
        if (FThread->FTerminated.load() == ATerminated)
            return;
        {
            std::lock_guard lock(FRegistry->Lock);
            FThread->FTerminated = ATerminated;
        }
        FRegistry->Changed.notify_all();
    }

private:
    std::shared_ptr<TGraphQLModule::TRegistry> FRegistry;
    std::shared_ptr<TGqlThread> FThread;
};

TGqlThread::TGqlThread(TGraphQLModule *AModule, TObject *ACaller, const QString &AUrl,
                       const QString &AToken, std::shared_ptr<const TGraphqlObject> AOperator,
                       const QString &AVariables, TOnGqlQueryCompletedRef ACallback,
                       TGqlResultTextReader AReadResultText)
    : FModule(AModule), FShuttingDown(AModule->FShuttingDown), FCaller(ACaller), FUrl(AUrl),
      FToken(AToken), FOperator(std::move(AOperator)), FVariables(AVariables),
      FOnGqlQueryCompletedRef(std::move(ACallback)), FReadResultText(std::move(AReadResultText))
{
    // A request without a caller answers whatever happens; one with a caller only while the
    // caller lives.
    if (ACaller)
        FCallerLifetime = ACaller->LifetimeToken();
    FQueryId = FOperator->QueryId;
    FOperationName = FOperator->OperationName;
}

void TGqlThread::Start(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry)
{
    {
        std::lock_guard lock(ARegistry->Lock);
        if (ARegistry->Released)
            return; // the program is ending: no request, no callback
        ARegistry->Threads.push_back(shared_from_this());
    }
    const auto registration = std::make_shared<TRegistration>(ARegistry, shared_from_this());
    FMadeAt = FModule->RenewalMark();
    Send(registration);
}

void TGqlThread::Send(const TRegistrationRef &ARegistration)
{
    ARegistration->SetTerminated(false);
    TGqlOutcome outcome;
    THttpRequest request;
    if (!FModule->MaySend(*FOperator, FToken, outcome.Errors)
        || !FModule->MakeRequest(FUrl, FToken, *FOperator, FVariables, request, outcome)) {
        AnswerLater(ARegistration, std::move(outcome));
        return;
    }
    std::shared_ptr<TGqlThread> self = shared_from_this();
    TCurlClient::PerformAsync(std::move(request), [self, ARegistration](THttpResponse &&AResponse) {
        self->Received(ARegistration, std::move(AResponse));
    });
}

void TGqlThread::Received(const TRegistrationRef &ARegistration, THttpResponse &&AResponse)
{
    // The program ends (the transfer was aborted): nothing more, no callback.
    if (FShuttingDown->load())
        return;
    std::shared_ptr<TGqlThread> self = shared_from_this();
    if (AResponse.Body.size() <= kReadOnTransferThreadBytes) {
        // A small reply is read at once: a trip through the pool would cost more than reading.
        TGqlOutcome outcome;
        FModule->Interpret(AResponse, *FOperator, FVariables, outcome, FReadResultText);
        ARegistration->SetTerminated(true);
        HandOverPool().Deliver(FCallerLifetime, [self = std::move(self), ARegistration,
                                                 outcome = std::move(outcome)]() mutable {
            self->Read(ARegistration, std::move(outcome));
        });
        return;
    }
    HandOverPool().Run(
        FCallerLifetime,
        [self, ARegistration, response = std::move(AResponse)] {
            TGqlOutcome outcome;
            if (!self->FShuttingDown->load())
                self->FModule->Interpret(response, *self->FOperator, self->FVariables, outcome,
                                         self->FReadResultText);
            ARegistration->SetTerminated(true);
            return outcome;
        },
        [self, ARegistration](TGqlOutcome AOutcome) {
            self->Read(ARegistration, std::move(AOutcome));
        },
        [self, ARegistration](const TWorkError &AError) {
            // Interpret answers every failure itself; whatever still escaped it is answered
            // here as a client failure.
            TGqlOutcome outcome;
            outcome.Errors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), AError.Message, {});
            self->Read(ARegistration, std::move(outcome));
        });
}

void TGqlThread::AnswerLater(const TRegistrationRef &ARegistration, TGqlOutcome AOutcome)
{
    ARegistration->SetTerminated(true);
    std::shared_ptr<TGqlThread> self = shared_from_this();
    HandOverPool().Run(
        FCallerLifetime, [outcome = std::move(AOutcome)]() mutable { return std::move(outcome); },
        [self, ARegistration](TGqlOutcome AOutcome) {
            self->Read(ARegistration, std::move(AOutcome));
        },
        [self, ARegistration](const TWorkError &) { self->Read(ARegistration, TGqlOutcome()); });
}

void TGqlThread::Read(const TRegistrationRef &ARegistration, TGqlOutcome &&AOutcome)
{
    if (FShuttingDown->load())
        return; // dropped once shutdown began (before the registry is released)
    if (AOutcome.IsTokenExpired) {
        if (FRenewals < TGraphQLModule::kMaxTokenRenewals) {
            // Nothing waits for the renewal: its answer comes back here, through the hand-over.
            ++FRenewals;
            std::shared_ptr<TGqlThread> self = shared_from_this();
            FModule->RenewAccessTokenAsync(
                FToken, FMadeAt,
                [self, ARegistration, outcome = AOutcome](bool ARenewed, const QString &AToken) {
                    HandOverPool().Deliver(self->FCallerLifetime, [self, ARegistration, outcome,
                                                                   ARenewed, AToken]() mutable {
                        self->Renewed(ARegistration, std::move(outcome), ARenewed, AToken);
                    });
                });
            return;
        }
        TGraphQLModule::RefuseRenewal(AOutcome);
    }
    FOutcome = std::move(AOutcome);
    DeliverResult();
}

void TGqlThread::Renewed(const TRegistrationRef &ARegistration, TGqlOutcome &&AOutcome,
                         bool ARenewed, const QString &AToken)
{
    if (FShuttingDown->load())
        return; // dropped once shutdown began (before the registry is released)
    if (ARenewed) {
        FToken = AToken;
        Send(ARegistration);
        return;
    }
    TGraphQLModule::RefuseRenewal(AOutcome);
    FOutcome = std::move(AOutcome);
    DeliverResult();
}

void TGqlThread::DeliverResult()
{
    if (!FOnGqlQueryCompletedRef)
        return;
    try {
        FOnGqlQueryCompletedRef(FCaller, FOperationName, FVariables, FOutcome.Succeed,
                                FOutcome.Content, FOutcome.Errors);
    } catch (const std::exception &e) {
        LoggerHandler().Error(QStringLiteral("GQL_CALLBACK_ERROR"),
                              QStringLiteral("an exception escaped the callback of ")
                                  + FOperationName + QStringLiteral(" : ")
                                  + QString::fromUtf8(e.what()));
    } catch (...) {
        LoggerHandler().Error(QStringLiteral("GQL_CALLBACK_ERROR"),
                              QStringLiteral("an exception escaped the callback of ")
                                  + FOperationName);
    }
}
