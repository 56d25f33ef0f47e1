#include "StandInSessions.h"

#include "EventWaits.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"

using json = nlohmann::ordered_json;

TStandInSession::TStandInSession() : FServer(TTestServer::Shared()) {}

TStandInSession::~TStandInSession()
{
    if (!FStarted)
        return;
    WaitForIdle();
    CurrentUser()->ForceLogout();
    OverrideServerEndpoint(kHostPresenter, QString());
    OverrideServerEndpoint(kHostPresenterReadonly, QString());
}

::testing::AssertionResult TStandInSession::Start()
{
    if (!FServer->IsRunning())
        return ::testing::AssertionFailure() << FServer->Error().toStdString();
    FServer->Control("reset");
    FServer->Control("socketio.reset");
    FStarted = true;
    SystemTime()->SetTimeSpan(0);
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    OverrideServerEndpoint(kHostPresenter, FServer->GraphqlUrl());
    OverrideServerEndpoint(kHostPresenterReadonly, FServer->GraphqlUrl());
    QString content;
    if (!CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content))
        return ::testing::AssertionFailure() << "sign-in refused: " << content.toStdString();
    CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(kStoreId));
    if (CurrentUser()->CurrentStore() == nullptr)
        return ::testing::AssertionFailure() << "store " << kStoreId << " is not the user's";
    return ::testing::AssertionSuccess();
}

std::vector<json> TStandInSession::Variables(const char *AOperationName)
{
    std::vector<json> list;
    for (const json &text : FServer->Control("gqlVariables", {{"operationName", AOperationName}}))
        list.push_back(text.is_string() ? json::parse(text.get<std::string>()) : json());
    return list;
}

std::vector<std::string> TStandInSession::SyncData()
{
    std::vector<std::string> list;
    for (const json &text : FServer->Control("socketio.syncData"))
        list.push_back(text.get<std::string>());
    return list;
}

bool TStandInSession::WaitForIdle()
{
    return ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
}
