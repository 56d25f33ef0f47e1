/*
 * Checks the report about the client machine that TStoreClientInfoHistory builds and sends when a
 * user signs in, signs out or at other times. The machine's facts come from a fake, so the values
 * and their failures are fixed by the test. BuildClientInfo is tested directly for its pairs and
 * their order, while the sending methods are followed from outside, through the requests the
 * server recorded and the entries in the log, as they take no callbacks.
 */
#include "DepositsTestSupport.h"
#include "UStoreClientInfoHistories.h"

#include <gtest/gtest.h>

using namespace DepositsTest;

namespace {

// Stands in for the real machine. Its public members can be changed between two reports of one
// test, and the next report built shows the change.
class TFakeFacts final : public IClientMachineFacts
{
public:
    // Null until a test sets it; the report built meanwhile has no "macAddress" pair.
    QString Mac;
    std::uint64_t Physical = 17179869184ull; // 16 GiB
    std::uint64_t Available = 8589934592ull; // 8 GiB
    QString Settings = QStringLiteral("{\n    \"printer\": {}\n}");
    bool ThrowAtLocale = false;

    QString ClientVersion() const override { return QStringLiteral("3.2.1.45"); }
    QString OsVersion() const override { return QStringLiteral("Debian GNU/Linux 12 "); }
    QString OsLocale() const override
    {
        if (ThrowAtLocale)
            throw EConvertError(QStringLiteral("no locale"));
        return QStringLiteral("ko-KR");
    }
    QString MacAddress() const override { return Mac; }
    QString DeviceName() const override { return QStringLiteral("COUNTER-PC"); }
    std::uint64_t PhysicalMemoryBytes() const override { return Physical; }
    std::uint64_t AvailableMemoryBytes() const override { return Available; }
    QString ClientSettingData() const override { return Settings; }
};

class StoreClientInfo : public TServerTest
{
protected:
    void SetUp() override
    {
        TServerTest::SetUp();
        auto facts = std::make_unique<TFakeFacts>();
        // Taken before the move, which leaves the local pointer empty; through it a test can still
        // alter facts it has handed over.
        Facts = facts.get();
        StoreClientInfoHistory()->SetMachineFacts(std::move(facts));
    }
    void TearDown() override
    {
        // Takes the fake back out of the shared history object before the base class tears down,
        // so it does not carry over into another test.
        StoreClientInfoHistory()->SetMachineFacts(nullptr);
        TServerTest::TearDown();
    }

    // The reports the stand-in received, in order.
    std::vector<json> Reports()
    {
        std::vector<json> reports;
        for (const json &request : Server().Control("requests", {{"path", "/graphql"}})) {
            // Parsing without exceptions turns an unreadable body into a discarded value. It is no
            // object, so it is skipped before value(), which would throw on it, is reached.
            const json body = json::parse(request.at("body").get<std::string>(), nullptr, false);
            if (body.is_object()
                && body.value("operationName", std::string()) == "createStoreClientInfoHistory")
                reports.push_back(body.at("variables").at("data"));
        }
        return reports;
    }

    // Not owned; valid only while the history object holds the fake.
    TFakeFacts *Facts = nullptr;
};

// Lists the keys as the object iterates them, so comparing two lists checks the order of the pairs
// as well as their presence.
QStringList Keys(const json &AObject)
{
    QStringList keys;
    for (auto it = AObject.begin(); it != AObject.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

} // namespace

// The divisor is 1024768, not 1048576: 8 GiB gives 8382.32 and so 8382, where mebibytes would give
// 8192, and 16 GiB gives 16764.64 and so 16765. Both 2.5 and 1.5 units give 2, as a half goes to
// the even neighbour; rounding halves up would make the first one 3.
TEST(StoreClientInfoMemory, UsesItsOwnDivisorRoundedHalfToEven)
{
    EXPECT_EQ(TStoreClientInfoHistory::MemoryUnits(8589934592ull), 8382);
    EXPECT_EQ(TStoreClientInfoHistory::MemoryUnits(17179869184ull), 16765);
    EXPECT_EQ(TStoreClientInfoHistory::MemoryUnits(static_cast<std::uint64_t>(1024768.0 * 2.5)), 2);
    EXPECT_EQ(TStoreClientInfoHistory::MemoryUnits(static_cast<std::uint64_t>(1024768.0 * 1.5)), 2);
}

TEST_F(StoreClientInfo, EachReportCarriesItsOwnPairsInOrder)
{
    TStoreClientInfoHistory &history = *StoreClientInfoHistory();
    // The two flags choose sign-in and sign-out. With neither set, the report has no time and ends
    // with the settings; a sign-in or sign-out carries its time instead and leaves the settings
    // out.
    const json plain = history.BuildClientInfo(101, false, false).at("data");
    EXPECT_EQ(Keys(plain), (QStringList{"storeId", "clientVersion", "osVersion", "osLocale",
                                        "deviceName", "physicalMemory", "workingMemory",
                                        "applicationType", "clientSettingData"}));
    EXPECT_EQ(plain.at("physicalMemory"), 16765);
    EXPECT_EQ(plain.at("workingMemory"), 8382);
    EXPECT_EQ(plain.at("applicationType"), "DESKTOP");

    Facts->Mac = QStringLiteral("00-1a-2b-3c-4d-5e");
    const json signIn = history.BuildClientInfo(101, true, false).at("data");
    EXPECT_EQ(Keys(signIn), (QStringList{"storeId", "loggedInAt", "clientVersion", "osVersion",
                                         "osLocale", "macAddress", "deviceName", "physicalMemory",
                                         "workingMemory", "applicationType"}));
    EXPECT_TRUE(signIn.at("loggedInAt").is_number());
    const json signOut = history.BuildClientInfo(101, false, true).at("data");
    EXPECT_TRUE(signOut.contains("loggedOutAt"));
    EXPECT_FALSE(signOut.contains("clientSettingData"));

    // A fact that cannot be read ends the gathering; what was gathered is kept, the gap logged.
    Facts->ThrowAtLocale = true;
    // The locale is read third, after the client and system versions, so those two and the store
    // id are what remains.
    EXPECT_EQ(Keys(history.BuildClientInfo(101, false, false).at("data")),
              (QStringList{"storeId", "clientVersion", "osVersion"}));
    EXPECT_TRUE(Logs().AllText().contains(QStringLiteral("no locale")));
}

TEST_F(StoreClientInfo, ReportsReachTheServerAndFailuresAreOnlyLogged)
{
    TStoreClientInfoHistory &history = *StoreClientInfoHistory();
    history.CreateStoreClientInfoHistoryAtLoggedInAsync(101);
    history.CreateStoreClientInfoHistoryAtAsync(101);
    // The third report is sent only once the first two have arrived; otherwise reports[2] below
    // might not be the sign-out.
    ASSERT_TRUE(ProcessEventsUntil([this] { return Reports().size() == 2; }));
    history.CreateStoreClientInfoHistoryAtLoggedOutAsync(101);
    ASSERT_TRUE(ProcessEventsUntil([this] { return Reports().size() == 3; }));
    const std::vector<json> reports = Reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].at("storeId"), 101);
    EXPECT_TRUE(reports[2].contains("loggedOutAt"));
    EXPECT_EQ(Logs().Count(QStringLiteral("GQL_REQUEST_ERROR")), 0);

    // A refusal (a store the user is not linked to) and a lost request end in one log entry each.
    history.CreateStoreClientInfoHistoryAtAsync(999);
    ASSERT_TRUE(ProcessEventsUntil([this] {
        for (const auto &entry : Logs().Entries()) {
            if (entry.Message.startsWith(QStringLiteral("error occured from GraphQL query. ")))
                return true;
        }
        return false;
    }));
    // Counts entries that match code, message and operation together, so that another failed
    // request in the log is not taken for a report's.
    const auto failuresLogged = [this] {
        int count = 0;
        for (const auto &entry : Logs().Entries())
            count += entry.Code == QStringLiteral("GQL_REQUEST_ERROR")
                             && entry.Message.startsWith(
                                 QStringLiteral("error occured from GraphQL query."))
                             && entry.Data.contains(QStringLiteral("createStoreClientInfoHistory"))
                         ? 1
                         : 0;
        return count;
    };
    // Taken after the refusal above, which may already have added to the count; the lost request
    // must raise it by one.
    const int before = failuresLogged();
    FailNext("createStoreClientInfoHistory");
    history.CreateStoreClientInfoHistoryAtLoggedOutAsync(101);
    EXPECT_TRUE(ProcessEventsUntil([&] { return failuresLogged() == before + 1; }))
        << Logs().AllText().toStdString();
}
