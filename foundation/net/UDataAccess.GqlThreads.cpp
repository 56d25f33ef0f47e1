#include "UDataAccess.GqlThreads.h"

#include "UHandOvers.h"
#include "ULoggers.h"

#include <algorithm>

// Keeps a request in the registry while it lives; the last owner (the answer, once it ran or
// was dropped) takes it out.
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
            auto &threads = FRegistry->Threads;
            threads.erase(std::remove(threads.begin(), threads.end(), FThread), threads.end());
        }
        FRegistry->Changed.notify_all();
    }

private:
    std::shared_ptr<TGraphQLModule::TRegistry> FRegistry;
    std::shared_ptr<TGqlThread> FThread;
};

TGqlThread::TGqlThread(TObject *ACaller, const QString &AUrl, const QString &AToken,
                       std::shared_ptr<const TGraphqlObject> AOperator, const QString &AVariables,
                       TOnQueryThreadExecute AOnQueryThreadExecute,
                       TOnGqlQueryCompletedRef ACallback)
    : FCaller(ACaller), FUrl(AUrl), FToken(AToken), FOperator(std::move(AOperator)),
      FVariables(AVariables), FOnQueryThreadExecute(std::move(AOnQueryThreadExecute)),
      FOnGqlQueryCompletedRef(std::move(ACallback))
{
    // A request without a caller answers whatever happens; one with a caller only while the
    // caller lives.
    if (ACaller)
        FCallerLifetime = ACaller->LifetimeToken();
    FQueryId = FOperator->QueryId;
    FOperationName = FOperator->OperationName;
}

bool TGqlThread::IsReleased(TGraphQLModule::TRegistry &ARegistry)
{
    std::lock_guard lock(ARegistry.Lock);
    return ARegistry.Released;
}

void TGqlThread::Start(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry)
{
    std::shared_ptr<TGqlThread> self = shared_from_this();
    HandOverPool().Run(
        FCallerLifetime, [self, ARegistry] { return self->Execute(ARegistry); },
        [self, ARegistry](std::shared_ptr<TRegistration> ARegistration) {
            // Nothing when the request never ran; dropped once shutdown began.
            if (ARegistration && !IsReleased(*ARegistry))
                self->DeliverResult();
        },
        [self, ARegistry](const TWorkError &AError) {
            // The request routine answers every failure itself; whatever still escaped it is
            // answered here as a client failure.
            self->FTerminated = true;
            if (IsReleased(*ARegistry))
                return;
            self->FSucceed = false;
            self->FErrors.Clear();
            self->FErrors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), AError.Message, {});
            self->DeliverResult();
        });
}

std::shared_ptr<TGqlThread::TRegistration>
TGqlThread::Execute(const std::shared_ptr<TGraphQLModule::TRegistry> &ARegistry)
{
    {
        std::lock_guard lock(ARegistry->Lock);
        if (ARegistry->Released)
            return nullptr; // the program is ending: no request, no callback
        ARegistry->Threads.push_back(shared_from_this());
    }
    auto registration = std::make_shared<TRegistration>(ARegistry, shared_from_this());
    if (FOnQueryThreadExecute)
        FOnQueryThreadExecute(FUrl, FToken, *FOperator, FVariables, FSucceed, FContent, FErrors);
    // The request is over; its answer waits for the main thread, which shutdown never waits for.
    FTerminated = true;
    ARegistry->Changed.notify_all();
    return registration;
}

void TGqlThread::DeliverResult()
{
    if (!FOnGqlQueryCompletedRef)
        return;
    try {
        FOnGqlQueryCompletedRef(FCaller, FOperationName, FVariables, FSucceed, FContent, FErrors);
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
