#include "StandInSessions.h"

#include "EventWaits.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UOrders.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"

using json = nlohmann::ordered_json;

TStandInSession::TStandInSession() : FServer(TTestServer::Shared()) {}

TStandInSession::~TStandInSession()
{
    // A session whose server was not running has changed nothing, so there is nothing to undo.
    if (!FStarted)
        return;
    // Running calls get the chance to end before the user is signed out and the endpoints change
    // under them.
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
    // Set before the sign-in, so a refused login is still cleaned up by the destructor.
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

void TStandInSession::SeedOrders(const json &AOrders)
{
    FServer->Control("seedOrders", {{"orders", AOrders}});
}

std::unique_ptr<TOrder> TStandInSession::ReadOrder(double AOrderId)
{
    auto order = std::make_unique<TOrder>();
    // Both callbacks set done, but only success sets read, so a refused read ends the wait at once
    // instead of running into the timeout.
    bool done = false;
    bool read = false;
    order->ReadOrderAsync(
        kStoreId, AOrderId, false,
        [&](TObject *) {
            done = true;
            read = true;
        },
        [&](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return done; }));
    EXPECT_TRUE(read) << "order " << AOrderId << " was not read";
    return read ? std::move(order) : nullptr;
}

json TStandInSession::ServerOrder(double AOrderId)
{
    for (const json &order : FServer->Control("orders"))
        if (order.value("orderId", 0.0) == AOrderId)
            return order;
    // A default-constructed json is null, which tells the caller that no order matched.
    return json();
}

std::vector<json> TStandInSession::Variables(const char *AOperationName)
{
    std::vector<json> list;
    // Each entry is itself JSON text and is parsed here; one that is not a string becomes null, so
    // the list keeps one element per entry.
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
