#include "UDataAccess.GqlThreads.h"

#include "ULoggers.h"

#include <algorithm>
#include <thread>

TGqlThread::TGqlThread(TObject *ACaller, const QString &AUrl, const QString &AToken,
                       std::shared_ptr<const TGraphqlObject> AOperator, const QString &AVariables,
                       TOnQueryThreadExecute AOnQueryThreadExecute,
                       TOnGqlQueryCompletedRef ACallback)
    : FCaller(ACaller), FHasCaller(ACaller != nullptr), FUrl(AUrl), FToken(AToken),
      FOperator(std::move(AOperator)), FVariables(AVariables),
      FOnQueryThreadExecute(std::move(AOnQueryThreadExecute)),
      FOnGqlQueryCompletedRef(std::move(ACallback))
{
    if (ACaller)
        FCallerGuard = ACaller->LifeGuard();
    FQueryId = FOperator->QueryId;
    FOperationName = FOperator->OperationName;
}

void TGqlThread::Start(std::shared_ptr<TGraphQLModule::TRegistry> ARegistry)
{
    std::thread([self = shared_from_this(), registry = std::move(ARegistry)] {
        self->Execute(registry);
    }).detach();
}

void TGqlThread::Execute(const std::shared_ptr<TGraphQLModule::TRegistry> &ARegistry)
{
    {
        std::lock_guard lock(ARegistry->Lock);
        if (ARegistry->Released)
            return; // the program is ending: no request, no callback
        ARegistry->Threads.push_back(shared_from_this());
    }

    if (FOnQueryThreadExecute)
        FOnQueryThreadExecute(FUrl, FToken, *FOperator, FVariables, FSucceed, FContent, FErrors);

    // The callback runs on the main thread while this thread waits; a closed gate (shutdown)
    // drops it.
    ARegistry->CallbackGate.CallBlocking([this] { DeliverResult(); });

    FTerminated = true;
    {
        std::lock_guard lock(ARegistry->Lock);
        auto &threads = ARegistry->Threads;
        threads.erase(std::remove(threads.begin(), threads.end(), shared_from_this()),
                      threads.end());
    }
    ARegistry->Changed.notify_all();
}

void TGqlThread::DeliverResult()
{
    if (!FOnGqlQueryCompletedRef)
        return;
    // A record destroyed while its request ran never hears of the reply.
    if (FHasCaller && FCallerGuard.expired())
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
