/*
 * Checks the store record on its own and against a test server. The record remembers which fields
 * were set after it was read from JSON, and an update sends just those, so tests load a store
 * first and edit it afterwards. A reply to an update is read back into the record and ends the
 * edited state, while a refused reply must change nothing. The server tests sign in, start an
 * operation with an outcome's two callbacks and wait for it before looking at the store. The last
 * two follow the agency account's token, store lookup and transfer, and the ways the token request
 * fails.
 */
#include "support/AccountsTestSupport.h"

#include "RecordSnapshots.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using json = nlohmann::ordered_json;

// A store read from JSON as the server sends it, so that later setters count as edits.
std::unique_ptr<TStore> ReadStore(const char *AExtra = "")
{
    auto store = std::make_unique<TStore>();
    // The extra text lands just before the closing brace, so it has to begin with its own comma.
    // It may repeat a key from the fixed part, in which case the later value counts.
    const QString text =
        QStringLiteral(
            R"({"storeId":7,"name":"가게","phone":"02","jibunAddress":"서울특별시 강남구 역삼동 1",)"
            R"("roadAddress":"","detailAddress":"1층","location":{"latitude":"37.5","longitude":"127"},)"
            R"("productPrepareTime":20,"ownerName":"김","countryOfOrigin":"국내산","manageOrderAgencyId":"self"%1})")
            .arg(QString::fromUtf8(AExtra));
    // An ASSERT cannot be used here, because it needs a function returning void.
    EXPECT_TRUE(store->FromJsonString(text));
    return store;
}

// A fresh outcome for each operation, so that an earlier one's Completed is not mistaken for the
// next one's.
std::shared_ptr<TOutcome> Start()
{
    return std::make_shared<TOutcome>();
}

} // namespace

TEST(StoreRecord, UpdateSendsOnlyWhatWasEdited)
{
    struct TCase
    {
        const char *Name;
        // Runs on a store just read, so its setters are the only edits the record knows.
        std::function<void(TStore &)> Edit;
        const char *Variables;
    };
    // Some edits send more or less than the field that was set. A road address takes the unchanged
    // location along, an emptied origin goes as null so that the server clears it, and a changed
    // phone leaves an object with conditions but no data.
    const TCase cases[] = {
        {"detail address", [](TStore &s) { s.SetDetailAddress(QStringLiteral("2층")); },
         R"({"conditions":{"storeId":7},"data":{"detailAddress":"2층"}})"},
        {"road address brings the location",
         [](TStore &s) { s.SetRoadAddress(QStringLiteral("서울 테헤란로 1")); },
         R"({"conditions":{"storeId":7},"data":{"roadAddress":"서울 테헤란로 1","location":{"latitude":"37.5","longitude":"127"}}})"},
        {"emptied origin is null", [](TStore &s) { s.SetCountryOfOrigin(QString()); },
         R"({"conditions":{"storeId":7},"data":{"countryOfOrigin":null}})"},
        {"phone is never sent", [](TStore &s) { s.SetPhone(QStringLiteral("031")); },
         R"({"conditions":{"storeId":7}})"},
        {"prepare time as a number", [](TStore &s) { s.SetProductPrepareTime(35); },
         R"({"conditions":{"storeId":7},"data":{"productPrepareTime":35}})"},
    };
    for (const auto &c : cases) {
        auto store = ReadStore();
        // Null means there is nothing to send. That differs from the phone case, where an edit
        // exists but yields no data.
        EXPECT_TRUE(store->UpdateVariables().is_null()) << c.Name;
        c.Edit(*store);
        EXPECT_EQ(store->UpdateVariables().dump(), std::string(c.Variables)) << c.Name;
    }
}

TEST(StoreRecord, AddressHelpersAndRoadShops)
{
    auto store = ReadStore();
    // The store was read with an empty road address, so asking for it falls back to the other
    // kind.
    EXPECT_EQ(store->GetAddress(TAddressType::atRoad), store->GetJibunAddress());
    EXPECT_EQ(store->GetAddress(TAddressType::atNone), QString());
    // Takes the address up to its first space: the city out of city, district and lot.
    EXPECT_EQ(store->GetSiDo(), QStringLiteral("서울특별시"));
    store->SetJibunAddress(QString());
    store->SetRoadAddress(QStringLiteral("부산광역시"));
    // With the first address emptied, the city comes from the road address. That is a single word
    // without a space, and it is returned whole.
    EXPECT_EQ(store->GetSiDo(), QStringLiteral("부산광역시"));
    EXPECT_EQ(store->GetAddress(TAddressType::atJibun), QStringLiteral("부산광역시"));

    struct TCase
    {
        const char *Manager;
        bool RoadShop;
    };
    // Letter case counts: "self" makes a road shop and "Self" does not. An empty id does not
    // either.
    for (const TCase c :
         {TCase{"self", true}, TCase{"Self", false}, TCase{"agency-brisdeck-2", true},
          TCase{"BRISDECK", false}, TCase{"", false}}) {
        // The extra text repeats the agency key that ReadStore already holds as "self", so the
        // false cases depend on the later value winning. The temporary byte array lives until the
        // call has returned, which keeps the pointer valid.
        auto s = ReadStore(QStringLiteral(R"(,"manageOrderAgencyId":"%1")")
                               .arg(QLatin1String(c.Manager))
                               .toUtf8()
                               .constData());
        EXPECT_EQ(s->IsRoadShop(), c.RoadShop) << c.Manager;
    }
}

TEST(StoreRecord, TheActiveAgencyFollowsThePrecedenceAndOnlyDoneCounts)
{
    struct TCase
    {
        const char *Contracts;
        const char *Active;
    };
    // In the first case both contracts are DONE and the second one listed wins, so the choice does
    // not follow list order. In the second the paused contract is passed over, and in the third a
    // DONE contract with an unlisted agency gives no active one.
    const TCase cases[] = {
        {R"([{"deliveryAgencyId":"qorvan","mappingStatus":"DONE"},{"deliveryAgencyId":"sennit","mappingStatus":"DONE"}])",
         "sennit"},
        {R"([{"deliveryAgencyId":"marvento","mappingStatus":"PAUSED"},{"deliveryAgencyId":"qorvan","mappingStatus":"DONE"}])",
         "qorvan"},
        {R"([{"deliveryAgencyId":"other","mappingStatus":"DONE"}])", ""},
    };
    for (const auto &c : cases) {
        auto store = ReadStore((std::string(R"(,"deliveryAgencyStores":)") + c.Contracts).c_str());
        const TDeliveryAgencyStore *active = store->ActiveDeliveryAgencyStore();
        // No active agency is a null pointer, turned into an empty text here for the comparison.
        EXPECT_EQ(active ? active->GetDeliveryAgencyId().toStdString() : std::string(), c.Active);
    }
    // A null list keeps the contracts read before.
    auto store = ReadStore(
        R"(,"deliveryAgencyStores":[{"deliveryAgencyId":"sennit","mappingStatus":"DONE"}])");
    EXPECT_TRUE(
        store->FromJsonString(QStringLiteral(R"({"storeId":7,"deliveryAgencyStores":null})")));
    EXPECT_EQ(store->DeliveryAgencyStores().Count(), 1);
}

TEST(StoreRecord, SearchVariablesHoldOnlyWhatWasGiven)
{
    EXPECT_EQ(TStoreList::SearchVariables(TStoresStatus::ssNone, QStringLiteral("123"), {}, {}, {})
                  .dump(),
              R"({"where":{"businessNumber":"123"}})");
    // This status adds no filter, and with nothing else given even the "where" key is left out.
    EXPECT_EQ(TStoreList::SearchVariables(TStoresStatus::ssEnd, {}, {}, {}, {}).dump(), "{}");
    // Sort fields and directions are two lists paired by position: createdAt with true becomes
    // "asc", name with false becomes "desc".
    EXPECT_EQ(
        TStoreList::SearchVariables(TStoresStatus::ssApproved, {}, QStringLiteral("010"),
                                    {QStringLiteral("createdAt"), QStringLiteral("name")},
                                    {true, false})
            .dump(),
        R"({"where":{"status":"approved","phone":"010"},"orderOption":[["createdAt","asc"],["name","desc"]]})");
}

TEST_F(AccountsTest, UpdateStoreSendsTheEditsAndReadsTheReply)
{
    SignIn();
    auto read = Start();
    TStore store;
    store.ReadStoreAsync(101, read->OnCompleted(), read->OnError());
    ASSERT_TRUE(Wait(read));

    // Nothing edited: completes without a request.
    const int before = RequestCount();
    auto idle = Start();
    store.UpdateStoreAsync(idle->OnCompleted(), idle->OnError());
    // Checked without waiting: with nothing edited the completed callback runs before
    // UpdateStoreAsync returns.
    EXPECT_TRUE(idle->Completed);
    EXPECT_EQ(RequestCount(), before);

    store.SetDetailAddress(QStringLiteral("3층"));
    auto update = Start();
    store.UpdateStoreAsync(update->OnCompleted(), update->OnError());
    ASSERT_TRUE(Wait(update));
    ASSERT_TRUE(update->Completed) << update->Content.toStdString();
    // Reading the reply ends the edited state, so another update right away would have nothing to
    // send.
    EXPECT_FALSE(store.Edited());
    EXPECT_EQ(store.GetDetailAddress(), QStringLiteral("3층"));
    // The server records the request body as text, so it is parsed a second time. The ordered JSON
    // type keeps the keys as they were sent, which the comparison of dumped text relies on.
    const auto sent = json::parse(
        Server->Control("requests", {{"path", "/graphql"}}).back()["body"].get<std::string>());
    EXPECT_EQ(sent["variables"].dump(),
              R"({"conditions":{"storeId":101},"data":{"detailAddress":"3층"}})");
}

// A store's reply refused for a value the store cannot hold, found after the rest of the store
// was read (its name and its platform and agency links among them), leaves the store exactly as
// it was, its edit included; the operation fails with the client's exception. The same for the
// store's read and for the reply to its update.
TEST_F(AccountsTest, ARefusedStoreReplyLeavesTheStoreAsItWas)
{
    SignIn();
    for (const std::string operation : {"store", "updateStore"}) {
        SCOPED_TRACE(operation);
        auto read = Start();
        TStore store;
        store.ReadStoreAsync(101, read->OnCompleted(), read->OnError());
        ASSERT_TRUE(Wait(read));
        ASSERT_TRUE(read->Completed);
        // The scripted reply empties both link lists, which would only be visible on a store that
        // has links to lose.
        ASSERT_GT(store.OrderAgencyStores().Count() + store.DeliveryAgencyStores().Count(), 0);
        // The edit is needed twice: as unsent state that must survive the refusal, and because an
        // update without one would complete without a request and never meet the scripted reply.
        store.SetDetailAddress(QStringLiteral("3층"));
        // Captures the store by reference, so calling it again later describes the store as it is
        // then.
        const auto snapshot = [&store] {
            return RecordSnapshot(store) + RawRecordsSnapshot(store.OrderAgencyStores())
                   + RawRecordsSnapshot(store.DeliveryAgencyStores());
        };
        const std::string before = snapshot();

        // Starting from the store's own JSON keeps the reply readable except for what is changed
        // below.
        json reply = json::parse(store.ToJsonString().toStdString());
        reply["storeId"] = 101;
        reply["name"] = "다른 가게";
        reply["orderAgencyStores"] = json::array();
        reply["deliveryAgencyStores"] = json::array();
        // The preparation time is a whole number, so 1.5 is the value that gets the reply refused.
        // The new name and the emptied lists are acceptable by themselves and would show in the
        // snapshot if they had been applied.
        reply["productPrepareTime"] = 1.5;
        // Sent with status 200, so the failure has to come from reading the reply and not from the
        // HTTP status.
        Server->Control("fail", {{"operationName", operation},
                                 {"status", 200},
                                 {"contentType", "application/json"},
                                 {"body", json{{"data", {{operation, reply}}}}.dump()}});
        auto refused = Start();
        if (operation == "store")
            store.ReadStoreAsync(101, refused->OnCompleted(), refused->OnError());
        else
            store.UpdateStoreAsync(refused->OnCompleted(), refused->OnError());
        ASSERT_TRUE(Wait(refused));
        EXPECT_TRUE(refused->Failed);
        EXPECT_TRUE(refused->Errors.HasCode(QStringLiteral("CLIENT_EXCEPTION")));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(AccountsTest, StoresAreFoundByBusinessNumber)
{
    SignIn();
    auto outcome = Start();
    TStoreList stores;
    // Only the business number filters here; the status, phone and sort order are left open.
    stores.ReadStoresByBusinessNumberAndPhoneAsync(TStoresStatus::ssNone,
                                                   QStringLiteral("1234567891"), {}, {}, {},
                                                   outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed);
    ASSERT_EQ(stores.Count(), 1);
    EXPECT_TRUE(stores.Exists(102));
    EXPECT_EQ(stores.GetStore(102)->GetStatus(), TStoresStatus::ssCreated);
}

TEST_F(AccountsTest, TheAgencyAccountGrantGoesAsAFormBodyAndTheStoreFollows)
{
    SignIn();
    TStore store;
    QString token;
    bool failed = false;
    // The password holds characters that mean something in a form body.
    store.ReadMarventoAccessTokenAsync(
        QStringLiteral("mv-store"), QStringLiteral("mv-pass&=1"),
        [&](TObject *, const QString &AResult) { token = AResult; },
        [&](TObject *, int, const QString &) { failed = true; });
    // These callbacks hand over a text and write to local variables, so the wait ends on either a
    // token or a failure and must come before those variables go out of scope.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !token.isEmpty() || failed; }));
    ASSERT_FALSE(failed);
    const auto grant = Server->Control("requests", {{"path", "/api/v1/auth/token"}});
    ASSERT_EQ(grant.size(), 1u);
    // The credentials travel in the body; the query part of the URL stays empty.
    EXPECT_EQ(grant[0]["query"], "");
    EXPECT_EQ(grant[0]["headers"]["content-type"], "application/x-www-form-urlencoded");
    // Form encoding turns & into %26 and = into %3D, otherwise the password would be cut at the &
    // and the rest read as another field. The closing & shows that the value ends there.
    EXPECT_NE(grant[0]["body"].get<std::string>().find("password=mv-pass%26%3D1&"),
              std::string::npos);

    QString data;
    store.ReadMarventoStoreAsync(
        token, [&](TObject *, const QString &AResult) { data = AResult; },
        [&](TObject *, int, const QString &) { failed = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return !data.isEmpty() || failed; }));
    // The result is the reply's JSON as text, and the caller parses it. Its two ids are the ones
    // the transfer below is given.
    EXPECT_EQ(json::parse(data.toStdString())["code"], "MV-STORE-9");
    EXPECT_EQ(json::parse(data.toStdString())["distributorId"], "MV-DIST-3");

    // The transfer makes the agency's store a store of the platform.
    auto transfer = Start();
    store.TransferMarventoStoreAsync(QStringLiteral("MV-DIST-3"), QStringLiteral("MV-STORE-9"),
                                     transfer->OnCompleted(), transfer->OnError());
    ASSERT_TRUE(Wait(transfer));
    ASSERT_TRUE(transfer->Completed) << transfer->Content.toStdString();
    EXPECT_EQ(store.GetName(), QStringLiteral("마르벤토 가맹점"));
    EXPECT_EQ(store.GetStatus(), TStoresStatus::ssCreated);
}

TEST_F(AccountsTest, AgencyAccountFailuresReachTheErrorCallback)
{
    struct TCase
    {
        const char *Name;
        json Fault; // scripted reply, or null for the real one
        const char *Password;
        int Status;
        int Logged; // EXTERNAL_REST_API_ERROR entries
    };
    // What gets logged is a 200 reply without a usable token; a 400 or 302 only reaches the
    // callback with its status. The deeply nested value has to end as such an unusable reply too,
    // without exhausting the stack.
    const TCase cases[] = {
        {"wrong password", nullptr, "nope", 400, 0},
        {"no token in a 200 reply",
         json{{"status", 200}, {"path", "/api/v1/auth/token"}, {"body", "{}"}}, "mv-pass&=1", 200,
         1},
        // Redirects are not followed: a token in a 3xx reply is no answer.
        {"a token in a redirect",
         json{{"status", 302},
              {"path", "/api/v1/auth/token"},
              {"body", R"({"access_token":"forged"})"}},
         "mv-pass&=1", 302, 0},
        {"a token nested a hundred thousand levels deep",
         json{{"status", 200},
              {"path", "/api/v1/auth/token"},
              {"body",
               R"({"access_token":)" + std::string(100000, '[') + std::string(100000, ']') + "}"}},
         "mv-pass&=1", 200, 1},
    };
    // A running total, because the log is not emptied between cases: 0, 1, 1, 2.
    int logged = 0;
    for (const auto &c : cases) {
        // A null fault scripts nothing, so the wrong password meets the server's real answer.
        if (!c.Fault.is_null())
            Server->Control("fail", c.Fault);
        TStore store;
        // -2 stands for no callback yet and -3 for success. Neither is an HTTP status, so a token
        // wrongly accepted shows up as -3 in the comparison below.
        int status = -2;
        store.ReadMarventoAccessTokenAsync(
            QStringLiteral("mv-store"), QString::fromLatin1(c.Password),
            [&](TObject *, const QString &) { status = -3; },
            [&](TObject *, int AStatus, const QString &) { status = AStatus; });
        ASSERT_TRUE(ProcessEventsUntil([&] { return status != -2; })) << c.Name;
        EXPECT_EQ(status, c.Status) << c.Name;
        logged += c.Logged;
        EXPECT_EQ(Logs.Logger().Count(QStringLiteral("EXTERNAL_REST_API_ERROR")), logged) << c.Name;
    }
    // The searched text stops before the characters that form encoding changes, so it would match
    // the password in plain or encoded form.
    EXPECT_FALSE(Logs.Logger().AllText().contains(QStringLiteral("mv-pass")));
}
