/*
 * Runs the communication object against a fake order app on a port of its own and checks both what
 * reaches the app and what reaches the host's callbacks. The RelayLink fixture holds the app, a
 * settable clock, the trace log, a callback recorder and a gate that can hold callbacks. A test
 * chooses the app's handshake, builds the object with MakeComm, calls InitializeService and then
 * plays either side. Messages and callbacks come from other threads, so tests wait for events;
 * several prove an absence by sending a marker message and counting what came before it.
 */
#include "UDMComm.h"
#include "URelayCipher.h"
#include "URelayLines.h"
#include "URelayMessages.h"
#include "support/FakeOrderApp.h"
#include "support/RelayTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <set>
#include <stdexcept>

using namespace Tasquin;
using namespace RelayTest;
using json = nlohmann::json;
using THandshake = TFakeOrderApp::THandshake;

namespace {

// TracesCarryCodesAndLengthsOnly searches the trace for this text too, so it must not be a string
// that a trace line could hold by chance.
constexpr const char *kPlatformKey = "platform-key-7";

// A complete order as the app sends it, with "amount" as text and "quantity" as a number, so that
// both forms are read. Tests replace or erase single members to make their variants.
json Delivery(const std::string &AOrderNo)
{
    return json{{"orderNo", AOrderNo},
                {"roadNameAddress", "서울특별시 중구 세종대로 110"},
                {"address", "서울특별시 중구 태평로1가 31"},
                {"addressDetail", "3층 301호"},
                {"phoneNo", "050-7123-4567"},
                {"latitude", "37.5663"},
                {"longitude", "126.9779"},
                {"title", "김치찌개 외 1건"},
                {"quantity", 2},
                {"amount", "18000"},
                {"paymentType", 1},
                {"memo", "문 앞에 놓아 주세요"}};
}

// Gives a test its own app, clock, trace and recorder. FComm stays empty until MakeComm or the
// test itself creates it, so that settings, hooks and the app's handshake can be chosen first.
class RelayLink : public testing::Test
{
protected:
    // AChange runs last and can therefore replace whatever QuickHooks set, such as the port, the
    // random source or the trace. The ASSERT here leaves this helper but not the calling test, so
    // a test goes on after a failed registration.
    void MakeComm(TRelaySettings ASettings = QuickSettings(),
                  const std::function<void(TRelayHooks &)> &AChange = {})
    {
        TRelayHooks hooks = QuickHooks(FApp.Port(), FClock, FTrace);
        if (AChange)
            AChange(hooks);
        FComm = std::make_unique<TDMComm>(std::move(ASettings), std::move(hooks));
        ASSERT_TRUE(RegisterAll(*FComm));
    }
    // Relies on the fake app's default handshake, which accepts; tests that need other settings or
    // hooks call MakeComm and InitializeService themselves.
    void Connect()
    {
        MakeComm();
        ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    }
    // Waits until the reader has made ACount more passes.
    void WaitForPasses(uint64_t ACount) { ASSERT_TRUE(FClock.WaitForMoreReads(ACount)); }
    // Callbacks held at the gate are let go before the library is finalised.
    void TearDown() override { FGate.Open(); }

    TFakeOrderApp FApp{InitPassPhrase()};
    TFakeClock FClock;
    TTraceLog FTrace;
    TCallbackRecorder FRecorder;
    TGate FGate;
    // Declared last and so destroyed first: its threads may still use the app, the clock, the
    // trace, the recorder and the gate while it shuts down.
    std::unique_ptr<TDMComm> FComm;
};

// Checks the first message member by member and then its raw text, because a parsed object no
// longer shows the order of its members.
TEST_F(RelayLink, HandshakeSendsTheInitMessageAndConnects)
{
    Connect();
    EXPECT_TRUE(FComm->IsConnected());
    const auto init = FApp.WaitFor("RC_INIT_RELAY");
    ASSERT_TRUE(init);
    EXPECT_EQ((*init)["key"], kPlatformKey);
    EXPECT_EQ((*init)["exeFileName"], "/opt/store/dalvenor");
    EXPECT_EQ((*init)["dllVersion"], "2.0.0");
    const std::string utc = (*init)["utc"];
    ASSERT_EQ(utc.size(), 20u) << utc;
    for (size_t i = 0; i < utc.size(); ++i) {
        // The pattern's "0" stands for any digit; its other characters must match exactly, which
        // pins the separators, the "T" and the closing "Z".
        const char expected = std::string_view("0000-00-00T00:00:00Z")[i];
        EXPECT_TRUE(expected == '0' ? std::isdigit(static_cast<unsigned char>(utc[i]))
                                    : utc[i] == expected)
            << utc;
    }
    // The order of the members is the app's.
    const std::string plain = FApp.Received().front().PlainText;
    // rfind with position 0 can match at the very start alone, so this is a prefix test.
    EXPECT_EQ(plain.rfind(R"({"requestCode":"RC_INIT_RELAY","key":)", 0), 0u) << plain;
    EXPECT_EQ(FRecorder.Disconnects(), 0);
}

// One reply to the init message and what InitializeService must return for it: a TInitializeResult
// value, or the app's own code passed through.
struct THandshakeCase
{
    const char *Name;
    const char *Reply;
    int32_t Result;
};

// Names the case in test listings instead of printing its bytes.
[[maybe_unused]] void PrintTo(const THandshakeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RelayHandshake : public RelayLink, public testing::WithParamInterface<THandshakeCase>
{
};

// Whatever is wrong with the reply, the outcome must be the same: the result code is returned,
// sending is refused and the link is closed on the app's side as well.
TEST_P(RelayHandshake, FailedReplyLeavesTheLibraryDisconnected)
{
    // The reply has to be set before InitializeService, which performs the whole handshake before
    // it returns.
    FApp.SetHandshake(THandshake::hsReply, GetParam().Reply);
    MakeComm();
    EXPECT_EQ(FComm->InitializeService(kPlatformKey), GetParam().Result);
    EXPECT_FALSE(FComm->IsConnected());
    EXPECT_FALSE(FComm->SetDeliveryCompleted("B-1"));
    // The link that carried the init message was closed: the host hears of it once.
    EXPECT_EQ(FRecorder.Disconnects(), 1);
    EXPECT_TRUE(FApp.WaitForConnectionClosed());
}

// A code such as 401 comes back unchanged, and "500" sent as text comes back as 500. Zero and the
// negative codes become irBadReplyCode instead: a 0 passed through would read as success. Code 200
// without a sign key fails too, since later lines could not be enciphered.
INSTANTIATE_TEST_SUITE_P(
    Replies, RelayHandshake,
    testing::Values(
        THandshakeCase{"CodeZero", R"({"rspCode":0,"data":{"signKey":"s"}})",
                       static_cast<int32_t>(TInitializeResult::irBadReplyCode)},
        THandshakeCase{"CodeMinusOne", R"({"rspCode":-1,"data":{"signKey":"s"}})",
                       static_cast<int32_t>(TInitializeResult::irBadReplyCode)},
        THandshakeCase{"CodeMinusTwo", R"({"rspCode":"-2"})",
                       static_cast<int32_t>(TInitializeResult::irBadReplyCode)},
        THandshakeCase{"CodeMissing", R"({"rspMsg":"?"})",
                       static_cast<int32_t>(TInitializeResult::irBadReplyCode)},
        THandshakeCase{"Unauthorised", R"({"rspCode":401,"rspMsg":"unknown key"})", 401},
        THandshakeCase{"ServerErrorAsText", R"({"rspCode":"500"})", 500},
        THandshakeCase{"OkWithoutSignKey", R"({"rspCode":200,"data":{}})",
                       static_cast<int32_t>(TInitializeResult::irNoSignKey)},
        THandshakeCase{"OkWithoutData", R"({"rspCode":"200"})",
                       static_cast<int32_t>(TInitializeResult::irNoSignKey)},
        THandshakeCase{"NotJson", "<html>", static_cast<int32_t>(TInitializeResult::irBadReply)},
        THandshakeCase{"JsonButNoObject", "[200]",
                       static_cast<int32_t>(TInitializeResult::irBadReply)}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(RelayLink, HandshakeWaitsPastEmptyLinesForTheReply)
{
    FApp.SetHandshake(THandshake::hsSilent);
    MakeComm();
    // InitializeService blocks this thread until the reply comes, so the app's part is played on
    // another one, which waits for the init message before it answers.
    auto app = std::async(std::launch::async, [this] {
        if (!FApp.WaitFor("RC_INIT_RELAY"))
            return;
        const std::string reply = TFakeOrderApp::Encipher(
            R"({"rspCode":"200","data":{"signKey":"sign-key-1"}})", InitPassPhrase());
        // The handshake splits at LF: the text before the reply is three lines, a lone CR, nothing
        // and a lone CR, which must be skipped and not taken for a bad reply.
        FApp.SendRaw("\r\n\n\r\n" + reply + "\r\n");
    });
    EXPECT_EQ(FComm->InitializeService(kPlatformKey), 0);
    // Waits for the helper task, which uses the fixture, and rethrows what it may have thrown.
    app.get();
    EXPECT_TRUE(FComm->IsConnected());
    EXPECT_EQ(FRecorder.Disconnects(), 0);
}

TEST_F(RelayLink, SilentAppMeetsTheHandshakeDeadline)
{
    FApp.SetHandshake(THandshake::hsSilent);
    TRelaySettings settings = QuickSettings();
    // Short enough to keep the test quick. The check below compares with the far larger
    // kEventBound, so a loaded machine does not fail it.
    settings.HandshakeTimeoutMs = 50;
    MakeComm(settings);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FComm->InitializeService(kPlatformKey),
              static_cast<int32_t>(TInitializeResult::irNoReply));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kEventBound);
    EXPECT_FALSE(FComm->IsConnected());
}

// The app accepts the handshake and closes at once, so two outcomes are legitimate: a success soon
// followed by a disconnect, or irNoReply. Both must end disconnected.
TEST_F(RelayLink, ClosedLinkIsNeverLeftReportedAsConnected)
{
    FApp.SetHandshake(THandshake::hsAcceptClose);
    MakeComm();
    const int32_t result = FComm->InitializeService(kPlatformKey);
    // Whether the close is seen with the reply or just after it, it ends as a closed link.
    if (result == 0)
        EXPECT_TRUE(FRecorder.WaitForDisconnects(1));
    else
        EXPECT_EQ(result, static_cast<int32_t>(TInitializeResult::irNoReply));
    // Asked outside the branches because the host is owed the notice in both outcomes.
    EXPECT_TRUE(FRecorder.WaitForDisconnects(1));
    EXPECT_FALSE(FComm->IsConnected());
}

TEST_F(RelayLink, NothingListeningIsAConnectFailure)
{
    uint16_t port = 0;
    {
        // The app lives just long enough to be given a port; once it is gone, that number is one
        // on which nothing listens.
        const TFakeOrderApp gone{InitPassPhrase()};
        port = gone.Port();
    }
    MakeComm(QuickSettings(),
             [port](TRelayHooks &AHooks) { AHooks.RelayPort = [port] { return port; }; });
    EXPECT_EQ(FComm->InitializeService(kPlatformKey),
              static_cast<int32_t>(TInitializeResult::irConnectFailed));
    // No link was ever opened, so there is nothing to report as lost, unlike a handshake that
    // fails after connecting.
    EXPECT_EQ(FRecorder.Disconnects(), 0);
}

TEST_F(RelayLink, AppOfAnotherUserGetsNoKeyMaterial)
{
    // The app really runs as this user; expecting the next user number makes the peer check fail
    // without needing a second account.
    MakeComm(QuickSettings(), [](TRelayHooks &AHooks) { AHooks.PeerUserId = getuid() + 1; });
    EXPECT_EQ(FComm->InitializeService(kPlatformKey),
              static_cast<int32_t>(TInitializeResult::irPeerRefused));
    EXPECT_TRUE(FApp.WaitForConnectionClosed());
    // The init message carries the platform key, so the refusal has to come before anything is
    // written.
    EXPECT_TRUE(FApp.Received().empty());
    EXPECT_TRUE(FTrace.Contains("INIT_PEER_REFUSED"));
}

// The same refusal with a real second user: a child process gives up root, listens, and reports
// its port through a pipe. The peer check itself is left as QuickHooks sets it.
TEST_F(RelayLink, ListenerStartedByAnotherUserIsRefused)
{
    // Without root the child could not change its user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    int ports[2];
    ASSERT_EQ(pipe(ports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls here: the parent has threads.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(1);
        // The port stays 0 in the address, so the system picks a free one at bind and getsockname
        // reads back which.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(fd, 1) != 0
            || getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            _exit(1);
        const uint16_t port = ntohs(address.sin_port);
        if (write(ports[1], &port, sizeof port) != sizeof port)
            _exit(1);
        // The child must stay alive, since its listening socket closes with it; the parent ends it
        // with SIGKILL.
        for (;;)
            pause();
    }
    uint16_t port = 0;
    const bool gotPort = read(ports[0], &port, sizeof port) == sizeof port;
    close(ports[0]);
    close(ports[1]);
    if (gotPort) {
        MakeComm(QuickSettings(),
                 [port](TRelayHooks &AHooks) { AHooks.RelayPort = [port] { return port; }; });
        EXPECT_EQ(FComm->InitializeService(kPlatformKey),
                  static_cast<int32_t>(TInitializeResult::irPeerRefused));
    }
    // The child is ended and reaped before the last expectation. The checks above use EXPECT, not
    // ASSERT, so that a failure among them still gets here.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(gotPort);
}

TEST_F(RelayLink, QuietLinkPingsOnceAfterFiveSeconds)
{
    Connect(); // the handshake sets the last ping to 1000
    // 6000 is exactly 5000 after the last ping, and the interval must be exceeded: the ping is due
    // at 6001. One sent here already would bring the next forward to 11001 and make the count
    // below 2.
    FClock.Now = 6000;
    WaitForPasses(3);
    FClock.Now = 6001;
    ASSERT_TRUE(FApp.WaitFor("RC_PING"));
    // Again exactly 5000 after the last ping, now at 6001, so nothing may go out before 11002.
    FClock.Now = 11001;
    WaitForPasses(3);
    // A marker sent now arrives after any ping written before it.
    ASSERT_TRUE(FComm->SetDeliveryCompleted("marker"));
    ASSERT_TRUE(FApp.WaitFor("RC_SET_ORDER_COMPLETED"));
    EXPECT_EQ(FApp.CountOf("RC_PING"), 1u);
    FClock.Now = 11002;
    // Index 1 asks for the second ping; the first has index 0.
    ASSERT_TRUE(FApp.WaitFor("RC_PING", 1));
}

TEST_F(RelayLink, WrappedTickStartsThePingCountAgain)
{
    Connect();
    FClock.Now = 10; // below the last ping: counted from 0
    // The reader must see the small tick itself. If the clock jumped straight to 5011, no step
    // backwards would be noticed.
    WaitForPasses(3);
    // 5011 is more than 5000 past the restart but 4011 past the old ping at 1000, so a ping now
    // shows that the count began again.
    FClock.Now = 5011;
    ASSERT_TRUE(FApp.WaitFor("RC_PING"));
}

class RelayNewDeliveryAnswer : public RelayLink, public testing::WithParamInterface<bool>
{
};

// Follows one order through the library and back: app to callback with its fields converted, then
// the callback's answer to the app as "status".
TEST_P(RelayNewDeliveryAnswer, HostsAnswerGoesBackToTheApp)
{
    FRecorder.Answer = GetParam();
    Connect();
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B20240124-0001"));
    ASSERT_TRUE(FRecorder.WaitForDeliveries(1));
    const auto reply = FApp.WaitFor("RC_RTN_NEW_DELIVERY");
    ASSERT_TRUE(reply);
    // Comparing the whole object also catches a member too many in the reply.
    EXPECT_EQ(*reply, (json{{"requestCode", "RC_RTN_NEW_DELIVERY"},
                            {"orderNo", "B20240124-0001"},
                            {"status", GetParam()}}));
    const TDeliveryCall call = FRecorder.Deliveries().front();
    EXPECT_EQ(call.OrderNo, "B20240124-0001");
    EXPECT_EQ(call.RoadNameAddress, "서울특별시 중구 세종대로 110");
    EXPECT_EQ(call.Address, "서울특별시 중구 태평로1가 31");
    EXPECT_EQ(call.AddressDetail, "3층 301호");
    EXPECT_EQ(call.PhoneNo, "050-7123-4567");
    EXPECT_EQ(call.Latitude, "37.5663");
    EXPECT_EQ(call.Longitude, "126.9779");
    EXPECT_EQ(call.Title, "김치찌개 외 1건");
    EXPECT_EQ(call.Quantity, 2);
    // Sent as the text "18000" and handed over as a number.
    EXPECT_EQ(call.Amount, 18000);
    EXPECT_EQ(call.PaymentType, 1);
    EXPECT_EQ(call.Memo, "문 앞에 놓아 주세요");
}

INSTANTIATE_TEST_SUITE_P(Answers, RelayNewDeliveryAnswer, testing::Bool(), [](const auto &AInfo) {
    return std::string(AInfo.param ? "Accepted" : "Declined");
});

TEST_F(RelayLink, DeliveryWithoutCallbackIsDeclined)
{
    // Built directly, since MakeComm would register the callbacks.
    FComm = std::make_unique<TDMComm>(QuickSettings(), QuickHooks(FApp.Port(), FClock, FTrace));
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B-9"));
    const auto reply = FApp.WaitFor("RC_RTN_NEW_DELIVERY");
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["status"], false);
}

// An amount with a fraction, or none at all, reaches the host as 0, and the host's answer goes
// back: the host refuses such an order itself, with its own word to the store.
TEST_F(RelayLink, AnAmountWithAFractionOrNoneReachesTheHostAsZero)
{
    // The host declines, so "status" is false in either case; the trace check at the end shows
    // that the refusal was the host's and not the library's.
    FRecorder.Answer = false;
    Connect();
    json decimal = Delivery("B-2");
    // A number with a fraction, where Delivery sends whole digits as text; the other order has no
    // amount at all.
    decimal["amount"] = 12000.5;
    json missing = Delivery("B-3");
    missing.erase("amount");
    FApp.SendData("CT_NEW_DELIVERY", decimal);
    FApp.SendData("CT_NEW_DELIVERY", missing);
    ASSERT_TRUE(FRecorder.WaitForDeliveries(2));
    for (size_t i = 0; i < 2; ++i) {
        const auto reply = FApp.WaitFor("RC_RTN_NEW_DELIVERY", i);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["status"], false);
    }
    for (const TDeliveryCall &call : FRecorder.Deliveries())
        EXPECT_EQ(call.Amount, 0) << call.OrderNo;
    // Ensures that both answers came from the callback: a refusal by the library itself would
    // leave this text in the trace.
    EXPECT_FALSE(FTrace.Contains("NEW_DELIVERY_REFUSED"));
}

// Two orders whose numbers the app sends as JSON numbers past 64 bits stay two orders, each
// answered under the number it came with.
TEST_F(RelayLink, OrderNumbersSentAsLongNumbersKeepEveryDigit)
{
    // Both numbers exceed the 64-bit range, whose top is 18446744073709551615. Read as doubles,
    // which lie 4096 apart at that size, the two orders would merge into one.
    Connect();
    const std::string numbers[] = {"20240124000000000001", "20240124000000000002"};
    for (const std::string &number : numbers) {
        json data = Delivery("placeholder");
        data["code"] = "CT_NEW_DELIVERY";
        std::string text = json{{"rspCode", "200"}, {"data", data}}.dump();
        const std::string quoted = R"("placeholder")";
        // The number is put into the finished text, quotes included, because a json value could
        // not hold it exactly. It therefore goes out as a bare JSON number.
        text.replace(text.find(quoted), quoted.size(), number);
        FApp.SendRaw(TFakeOrderApp::Encipher(text, "sign-key-1") + "\r\n");
    }
    ASSERT_TRUE(FRecorder.WaitForDeliveries(2));
    // Two numbers, two workers: either may come first.
    const std::set<std::string> expected(std::begin(numbers), std::end(numbers));
    std::set<std::string> handedOver;
    std::set<std::string> answered;
    for (size_t i = 0; i < 2; ++i) {
        handedOver.insert(FRecorder.Deliveries()[i].OrderNo);
        const auto reply = FApp.WaitFor("RC_RTN_NEW_DELIVERY", i);
        ASSERT_TRUE(reply);
        // The digits survive because the number travels back as text.
        ASSERT_TRUE((*reply)["orderNo"].is_string()) << *reply;
        answered.insert((*reply)["orderNo"].get<std::string>());
    }
    EXPECT_EQ(handedOver, expected);
    EXPECT_EQ(answered, expected);
}

TEST_F(RelayLink, StatusChangesReachTheHost)
{
    Connect();
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "B-3"}, {"orderStatus", 3}});
    // Without "orderStatus" the host is given 2, as checked below.
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "B-4"}});
    ASSERT_TRUE(FRecorder.WaitForStatuses(2));
    auto statuses = FRecorder.Statuses();
    // Different orders may be handled by different workers, so the arrival order is not fixed and
    // the list is sorted before it is compared.
    std::sort(statuses.begin(), statuses.end(),
              [](const auto &A, const auto &B) { return A.OrderNo < B.OrderNo; });
    EXPECT_EQ(statuses[0].OrderNo, "B-3");
    EXPECT_EQ(statuses[0].OrderStatus, 3);
    EXPECT_EQ(statuses[1].OrderNo, "B-4");
    EXPECT_EQ(statuses[1].OrderStatus, 2);
    // A status message gets no reply.
    EXPECT_EQ(FApp.CountOf("RC_RTN_NEW_DELIVERY"), 0u);
}

// After the app hangs up, sending is refused, and finalising still succeeds without reporting the
// lost link a second time.
TEST_F(RelayLink, AppClosingTheLinkIsReportedOnce)
{
    Connect();
    FApp.CloseConnection();
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    EXPECT_FALSE(FComm->IsConnected());
    EXPECT_FALSE(FComm->SetDeliveryCompleted("B-5"));
    EXPECT_EQ(FComm->FinalizeService(), 0);
    EXPECT_EQ(FRecorder.Disconnects(), 1);
}

// Sends one message of each kind that must be dropped without harm, then a good one. The good one
// serves as the marker: once it has reached the host, the reader has been through the lines before
// it.
TEST_F(RelayLink, DroppedMessagesKeepTheLink)
{
    Connect();
    FApp.SendRaw("\r\n");      // empty line
    FApp.SendRaw("\r\n\r\n");  // more of them
    FApp.SendRaw("\t \t\r\n"); // nothing but separators
    // Base64 of bytes no app enciphered: deciphers to noise, no JSON.
    FApp.SendRaw(EncodeBase64Lines(std::string(40, '\xff')) + "\r\n");
    FApp.Send("not json"); // deciphers, no JSON
    // Names a known code, so it is the "rspCode" other than 200 that gets it dropped.
    FApp.Send(json{{"rspCode", "500"}, {"data", {{"code", "CT_DONE_DELIVERY"}}}});
    FApp.Send(json{{"rspCode", "200"}, {"data", "CT_DONE_DELIVERY"}}); // data no object
    FApp.SendData("CT_SOMETHING_NEW", {{"orderNo", "B-6"}});
    FApp.SendData("CT_PING_REPLY", json::object());
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "B-7"}, {"orderStatus", 1}});
    ASSERT_TRUE(FRecorder.WaitForStatuses(1));
    const auto statuses = FRecorder.Statuses();
    // Exactly one status shows that none of the dropped messages reached the callback.
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].OrderNo, "B-7");
    EXPECT_TRUE(FComm->IsConnected());
    EXPECT_EQ(FRecorder.Disconnects(), 0);
}

TEST_F(RelayLink, PartLineSurvivesReadTimeouts)
{
    Connect();
    // One line sent in three pieces: bytes 0 to 19, 20 to 49, and the rest with its ending.
    const std::string line = TFakeOrderApp::Encipher(
        json{{"rspCode", "200"}, {"data", {{"code", "CT_DONE_DELIVERY"}, {"orderNo", "B-8"}}}}
            .dump(),
        "sign-key-1");
    FApp.SendRaw(line.substr(0, 20));
    // Lets the reader pass several times with part of a line in hand. Losing that part on a read
    // that brings nothing would spoil the message.
    WaitForPasses(5);
    FApp.SendRaw(line.substr(20, 30));
    WaitForPasses(5);
    FApp.SendRaw(line.substr(50) + "\r\n");
    ASSERT_TRUE(FRecorder.WaitForStatuses(1));
    EXPECT_EQ(FRecorder.Statuses()[0].OrderNo, "B-8");
}

// Bytes that must end the link once it is up, and the text the trace must then hold as the reason.
struct TEndingCase
{
    const char *Name;
    std::string Bytes;
    const char *Reason;
};

// Names the case in test listings instead of printing its bytes.
[[maybe_unused]] void PrintTo(const TEndingCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RelayEndingLine : public RelayLink, public testing::WithParamInterface<TEndingCase>
{
};

TEST_P(RelayEndingLine, EndsTheLinkWithAReason)
{
    TRelaySettings settings = QuickSettings();
    // The limit appears as a number in two of the expected reasons, so changing it here means
    // changing it there.
    settings.MaxLineBytes = 1024;
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendRaw(GetParam().Bytes);
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    EXPECT_FALSE(FComm->IsConnected());
    EXPECT_TRUE(FTrace.Contains(GetParam().Reason));
    EXPECT_TRUE(FApp.WaitForConnectionClosed());
}

// The two long cases differ in their ending. 2000 bytes without one show that the limit applies
// while the line is still growing, so a sender cannot fill memory by withholding the end; 1500
// bytes with one show that a finished line is measured as well.
INSTANTIATE_TEST_SUITE_P(
    Lines, RelayEndingLine,
    testing::Values(TEndingCase{"ShortBlob", "QUJDREVGRw==\r\n", "not decipherable"},
                    TEndingCase{"OverLongWithoutEnd", std::string(2000, 'A'),
                                "line longer than 1024 bytes"},
                    TEndingCase{"OverLongWithEnd", std::string(1500, 'A') + "\r\n",
                                "line longer than 1024 bytes"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(RelayLink, RiderStatusGoesOutEscapedToAscii)
{
    Connect();
    ASSERT_TRUE(FComm->UpdateDeliveryStatus("B-10", 1, "9f86d081", "김라이더", 12));
    const auto message = FApp.WaitFor("RC_RIDER_STATUS");
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, (json{{"requestCode", "RC_RIDER_STATUS"},
                              {"orderNo", "B-10"},
                              {"deliveryStatus", "DS_PICKUP_COMPLETED"},
                              {"riderKey", "9f86d081"},
                              {"riderName", "김라이더"},
                              {"estimatedTimeOfArrival", 12}}));
    // The parsed message above looks the same whether the name was escaped or not, so the escaping
    // has to be checked in the deciphered text.
    const std::string plain = FApp.Received().back().PlainText;
    // A raw string: it searches for literal backslashes and hex digits, not for the Korean
    // characters.
    EXPECT_NE(plain.find(R"("riderName":"\uAE40\uB77C\uC774\uB354")"), std::string::npos) << plain;
    for (const char ch : plain)
        EXPECT_LT(static_cast<unsigned char>(ch), 128);
}

TEST_F(RelayLink, RiderStatusOutsideZeroToTwoIsRefused)
{
    Connect();
    // The values next to the valid range 0 to 2 on both sides, and the smallest one there is.
    for (const int32_t status : {3, -1, -3, INT32_MIN}) {
        EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-11", status, "k", "n", 0)) << status;
    }
    FApp.CloseConnection();
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    // The refusal must hold when the link is down as well, and the count below shows that nothing
    // was written in either state.
    EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-11", 5, "k", "n", 0));
    EXPECT_EQ(FApp.CountOf("RC_RIDER_STATUS"), 0u);
}

// What the host does between a status given while its link is down and the next link.
struct TSessionCase
{
    const char *Name;
    bool Finalises;  // FinalizeService and the registrations first, as the program reconnects
    const char *Key; // the key of the next InitializeService
};

[[maybe_unused]] void PrintTo(const TSessionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RelayStatusSession : public RelayLink, public testing::WithParamInterface<TSessionCase>
{
};

// A status refused while the link is down must stay refused: if one were kept, it would go out
// with the next link, after the host had been told that it failed. The cases differ in how the
// host gets to that link.
TEST_P(RelayStatusSession, StatusWhileTheLinkIsDownIsRefusedAndNeverSentLater)
{
    MakeComm();
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.CloseConnection();
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    // The caller learns that these did not reach the app: none is kept to go out later.
    for (const int32_t status : {0, 1, 2}) {
        EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-12", status, "k1", "Kim", 20)) << status;
    }

    if (GetParam().Finalises) {
        EXPECT_EQ(FComm->FinalizeService(), 0);
        // Finalising empties the callback slots, so they have to be filled again before
        // reconnecting.
        ASSERT_TRUE(RegisterAll(*FComm));
    }
    ASSERT_EQ(FComm->InitializeService(GetParam().Key), 0);
    // A marker after the handshake: anything sent with the new link came before it.
    ASSERT_TRUE(FComm->SetDeliveryCompleted("marker"));
    ASSERT_TRUE(FApp.WaitFor("RC_SET_ORDER_COMPLETED"));
    // The marker arrived, so a status kept from before would have been received by now.
    EXPECT_EQ(FApp.CountOf("RC_RIDER_STATUS"), 0u);
    // A status given on the new link goes out on it, once.
    ASSERT_TRUE(FComm->UpdateDeliveryStatus("B-12", 2, "k1", "Kim", 0));
    const auto sent = FApp.WaitFor("RC_RIDER_STATUS");
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["deliveryStatus"], "DS_DELIVERY_COMPLETED");
    ASSERT_TRUE(FComm->SetDeliveryCompleted("marker"));
    // The second marker closes the check that the new status went out once and not twice.
    ASSERT_TRUE(FApp.WaitFor("RC_SET_ORDER_COMPLETED", 1));
    EXPECT_EQ(FApp.CountOf("RC_RIDER_STATUS"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RelayStatusSession,
    testing::Values(TSessionCase{"FinalisedFirst", true, kPlatformKey},
                    TSessionCase{"ReinitialisedWithTheSameKey", false, kPlatformKey},
                    TSessionCase{"ReinitialisedWithAnotherKey", false, "platform-key-8"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(RelayLink, StatusWithoutALinkIsRefusedAndNeverSentLater)
{
    MakeComm();
    // Before the first InitializeService, and after a FinalizeService.
    EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-17", 0, "k", "n", 0));
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    EXPECT_EQ(FComm->FinalizeService(), 0);
    EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-18", 1, "k", "n", 0));
    ASSERT_TRUE(RegisterAll(*FComm));
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    ASSERT_TRUE(FComm->SetDeliveryCompleted("marker"));
    ASSERT_TRUE(FApp.WaitFor("RC_SET_ORDER_COMPLETED"));
    EXPECT_EQ(FApp.CountOf("RC_RIDER_STATUS"), 0u);
    // The refusals leave a reason in the trace, so that the host's maintainer can tell them from a
    // bad status value.
    EXPECT_TRUE(FTrace.Contains("RIDER_STATUS_REFUSED not connected"));
}

// Finds the longest order number that fits the line limit and checks both sides of that border. A
// refusal must come before the write: half a line on the link would spoil whatever followed.
TEST_F(RelayLink, TextLongerThanALineIsRefusedBeforeAnythingIsWritten)
{
    TRelaySettings settings = QuickSettings();
    settings.MaxLineBytes = 1024;
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    // The longest order number whose completion still fits in one line, and one that does not.
    size_t fitting = 0;
    // Tries one digit more in each round and stops at the first length whose enciphered and framed
    // line exceeds the limit, so the border is computed and not written down as a number.
    while (FramedLineBytes(BuildOrderCompletedMessage(std::string(fitting + 1, '7')).size())
           <= settings.MaxLineBytes)
        ++fitting;
    size_t tooLong = fitting + 1;
    // One digit past the border; the calls below are far beyond it.
    EXPECT_FALSE(FComm->SetDeliveryCompleted(std::string(tooLong, '7')));
    EXPECT_FALSE(FComm->SetDeliveryCompleted(std::string(100000, '7')));
    EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-19", 0, "k", std::string(100000, 'n'), 0));
    ASSERT_TRUE(FComm->SetDeliveryCompleted(std::string(fitting, '7')));
    const auto completed = FApp.WaitFor("RC_SET_ORDER_COMPLETED");
    ASSERT_TRUE(completed);
    EXPECT_EQ((*completed)["orderNo"], std::string(fitting, '7'));
    // Nothing but the init message came before it, and the link goes on.
    EXPECT_EQ(FApp.Received().size(), 2u);
    EXPECT_TRUE(FComm->IsConnected());
    EXPECT_EQ(FRecorder.Disconnects(), 0);
}

TEST_F(RelayLink, WriteThatCannotCompleteEndsTheLink)
{
    TRelaySettings settings = QuickSettings();
    // Base64 adds a third, so the 700 KiB order number below becomes about 933 KiB and stays
    // within this limit. The write has to fail on the socket, not on the length check.
    settings.MaxLineBytes = 1024 * 1024;
    settings.WriteTimeoutMs = 50;
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    // While the app does not read, sent lines pile up in the socket buffers.
    FApp.PauseReading(true);
    // Lines the app does not read fill the socket buffers (a few megabytes on loopback) until
    // one cannot be written whole.
    const std::string orderNo(700 * 1024, '7');
    int written = 0;
    // The bound of 64 lines, well over 50 MiB, keeps the loop finite if writes went on succeeding;
    // the ASSERT below then reports it.
    while (written < 64 && FComm->SetDeliveryCompleted(orderNo))
        ++written;
    ASSERT_LT(written, 64);
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    EXPECT_FALSE(FComm->IsConnected());
    EXPECT_TRUE(FTrace.Contains("ThreadMessage Exception : write not completed"));
    // The app has to read again, or it would not get as far as the closed link.
    FApp.PauseReading(false);
    EXPECT_FALSE(FComm->SetDeliveryCompleted("B-20"));
    // The app first reads and deciphers the megabytes the buffers held: slow under sanitizers on
    // a busy machine, so the wait is generous.
    ASSERT_TRUE(FApp.WaitForConnectionClosed(std::chrono::seconds(60)));
    // The app read whole lines only: nothing was written after the broken one.
    const auto received = FApp.Received();
    // The lines that were reported as written, and the init message before them.
    EXPECT_EQ(received.size(), static_cast<size_t>(written) + 1);
    for (const auto &line : received)
        EXPECT_TRUE(line.Message.is_object()) << line.Line.size() << " bytes";
    EXPECT_EQ(FRecorder.Disconnects(), 1);
}

// Sends 150 orders while the host's callbacks are held at the gate. Two workers and eight waiting
// places take at most ten; the rest must be declined at once, without new threads.
TEST_F(RelayLink, FloodWhileTheHostIsBusyIsRefusedWithoutPilingUpThreads)
{
    TRelaySettings settings = QuickSettings();
    settings.ActionWorkers = 2;
    settings.ActionQueueLimit = 8;
    FRecorder.DeliveryHook = [this](const TDeliveryCall &) { FGate.Wait(); };
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    const size_t threadsBefore = ProcessThreadCount();
    constexpr int kFlood = 150;
    for (int i = 0; i < kFlood; ++i)
        FApp.SendData("CT_NEW_DELIVERY", Delivery("F-" + std::to_string(i)));
    // At most two in the host's hands and eight waiting: the others (at least 140) are
    // answered false at once.
    constexpr size_t kMostTaken = 2 + 8;
    // Index 139 asks for the 140th reply, the number that must come while the gate is still shut.
    ASSERT_TRUE(FApp.WaitFor("RC_RTN_NEW_DELIVERY", kFlood - kMostTaken - 1));
    EXPECT_TRUE(FGate.WaitForWaiting(2));
    // The count was taken before the flood, so the workers are the sole growth allowed.
    EXPECT_LE(ProcessThreadCount(), threadsBefore + settings.ActionWorkers);
    // With the gate shut no callback has returned, so a reply of true at this point could not be
    // the host's.
    for (const auto &received : FApp.Received()) {
        if (received.Message.value("requestCode", "") == "RC_RTN_NEW_DELIVERY") {
            EXPECT_EQ(received.Message["status"], false);
        }
    }
    EXPECT_TRUE(FTrace.Contains("ACTION_QUEUE_FULL"));

    // Every delivery is answered once: true for those the host took, false for the refused.
    FGate.Open();
    // Index 149 is the last of the 150 replies.
    ASSERT_TRUE(FApp.WaitFor("RC_RTN_NEW_DELIVERY", kFlood - 1));
    size_t accepted = 0;
    for (const auto &received : FApp.Received())
        accepted += received.Message.value("status", false) ? 1 : 0;
    EXPECT_EQ(accepted, FRecorder.Deliveries().size());
    EXPECT_GE(accepted, 2u);
    // Fewer than ten is allowed, as how many were taken depends on how fast the workers started.
    EXPECT_LE(accepted, kMostTaken);
    EXPECT_EQ(FApp.CountOf("RC_RTN_NEW_DELIVERY"), static_cast<size_t>(kFlood));
    EXPECT_TRUE(FComm->IsConnected());
}

// Messages of one order must reach the host one after the other, while other orders go ahead.
// Order O-1 is held in its delivery callback while its statuses, and one of O-2, come in behind
// it.
TEST_F(RelayLink, OrdersMessagesReachTheHostInTheOrderTheyCame)
{
    FRecorder.DeliveryHook = [this](const TDeliveryCall &ACall) {
        if (ACall.OrderNo == "O-1")
            FGate.Wait();
    };
    Connect();
    FApp.SendData("CT_NEW_DELIVERY", Delivery("O-1"));
    // O-1 must be in the callback before its statuses are sent, so that they really find it busy.
    ASSERT_TRUE(FGate.WaitForWaiting(1));
    for (const int status : {0, 1, 3})
        FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "O-1"}, {"orderStatus", status}});
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "O-2"}, {"orderStatus", 1}});
    // Another order is not held up by the busy one ...
    ASSERT_TRUE(FRecorder.WaitForStatuses(1));
    // More reader passes give a status of O-1 the time to slip through wrongly before the list is
    // looked at.
    WaitForPasses(5);
    const auto early = FRecorder.Statuses();
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0].OrderNo, "O-2");
    // ... while the busy order's statuses wait for its delivery, then come in order.
    FGate.Open();
    // Three statuses of O-1 and the one of O-2.
    ASSERT_TRUE(FRecorder.WaitForStatuses(4));
    std::vector<int32_t> order;
    for (const auto &status : FRecorder.Statuses()) {
        if (status.OrderNo == "O-1")
            order.push_back(status.OrderStatus);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 3}));
    ASSERT_TRUE(FApp.WaitFor("RC_RTN_NEW_DELIVERY"));
}

TEST_F(RelayLink, AnswerThatCannotReachTheAppIsReportedToTheHost)
{
    TRelaySettings settings = QuickSettings();
    settings.Debug = false; // reported all the same
    // A single worker keeps R-2 waiting while R-1 is in the callback.
    settings.ActionWorkers = 1;
    FRecorder.DeliveryHook = [this](const TDeliveryCall &ACall) {
        if (ACall.OrderNo == "R-1")
            FGate.Wait();
    };
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendData("CT_NEW_DELIVERY", Delivery("R-1"));
    FApp.SendData("CT_NEW_DELIVERY", Delivery("R-2"));
    ASSERT_TRUE(FGate.WaitForWaiting(1));
    // The host initialises again while it handles R-1; R-2 waits behind it.
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FGate.Open();
    ASSERT_TRUE(FTrace.WaitFor("NEW_DELIVERY_REPLY_LOST"));
    // R-2 came on the old link too: no answer could reach the app, so the host never saw it.
    FComm->FinalizeService();
    // R-1 alone: R-2 was taken off the queue without being shown to the host.
    EXPECT_EQ(FRecorder.Deliveries().size(), 1u);
    EXPECT_EQ(FApp.CountOf("RC_RTN_NEW_DELIVERY"), 0u);
}

TEST_F(RelayLink, CipherFailureIsAFailureNeverAnEmptyLine)
{
    // While it is set, the random source fails and no line can be enciphered.
    const auto failing = std::make_shared<std::atomic<bool>>(true);
    // The flag is shared because the hook lives on in FComm after this test's body has ended; it
    // is atomic because the reader thread asks for random bytes too, for its pings.
    MakeComm(QuickSettings(), [failing](TRelayHooks &AHooks) {
        AHooks.Random = [failing](unsigned char *ABuffer, size_t ALength) {
            // RAND_bytes reports success with 1, so the hook returns true just for real random
            // bytes.
            return !failing->load() && RAND_bytes(ABuffer, static_cast<int>(ALength)) == 1;
        };
    });
    EXPECT_EQ(FComm->InitializeService(kPlatformKey),
              static_cast<int32_t>(TInitializeResult::irSendFailed));
    EXPECT_FALSE(FComm->IsConnected());

    *failing = false;
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    *failing = true;
    EXPECT_FALSE(FComm->SetDeliveryCompleted("B-14"));
    EXPECT_FALSE(FComm->UpdateDeliveryStatus("B-14", 0, "k", "n", 0));
    // The ping cannot go out either: the link ends and the host hears of it once.
    FClock.Now = 6001;
    // The clock now stands more than five seconds after the ping time of 1000 set by the
    // handshake, so a ping is due and fails to be enciphered.
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    EXPECT_FALSE(FComm->IsConnected());
    EXPECT_TRUE(FTrace.Contains("ping not sent"));
    EXPECT_TRUE(FApp.WaitForConnectionClosed());
    // The app got the one init message that could be enciphered, and no empty line.
    const auto received = FApp.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Message.value("requestCode", ""), "RC_INIT_RELAY");
    // One notice in all: the first attempt, whose init message could not be sent, adds none.
    EXPECT_EQ(FRecorder.Disconnects(), 1);
}

// A place at which the library is made to throw, whether that costs the link, and the trace text
// that must report it.
struct TContainedCase
{
    const char *Name;
    const char *ThrowAt; // the trace text at which the library's own code fails
    bool LinkEnds;
    const char *Reason;
};

[[maybe_unused]] void PrintTo(const TContainedCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RelayContainedFailure : public RelayLink, public testing::WithParamInterface<TContainedCase>
{
};

// An exception that escaped a thread would end the host's process. The trace hook provides one at
// a chosen point inside the library, and the test checks how far the damage reaches.
TEST_P(RelayContainedFailure, NeverEndsTheHostsProcess)
{
    MakeComm(QuickSettings(), [this](TRelayHooks &AHooks) {
        AHooks.Trace = [record = FTrace.Hook(),
                        throwAt = std::string(GetParam().ThrowAt)](std::string_view AText) {
            // Recorded before the throw, so the log also holds the line at which the failure was
            // raised.
            record(AText);
            if (AText.starts_with(throwAt))
                throw std::runtime_error("failure at " + throwAt);
        };
    });
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B-15"));
    ASSERT_TRUE(FTrace.WaitFor(GetParam().Reason));
    // A failed reader pass gives up the link; a failed action loses its own message alone.
    if (GetParam().LinkEnds) {
        ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
        EXPECT_FALSE(FComm->IsConnected());
        EXPECT_TRUE(FApp.WaitForConnectionClosed());
    } else {
        // The link goes on serving the next message.
        FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "B-16"}});
        ASSERT_TRUE(FRecorder.WaitForStatuses(1));
        EXPECT_TRUE(FComm->IsConnected());
        EXPECT_EQ(FRecorder.Disconnects(), 0);
    }
    // In both cases the throw comes before the callback, so the host does not see the order.
    EXPECT_TRUE(FRecorder.Deliveries().empty());
}

// Both starting texts are compared with the beginning of a trace line and must stay in step with
// what the library writes there.
INSTANTIATE_TEST_SUITE_P(
    Failures, RelayContainedFailure,
    testing::Values(TContainedCase{"InsideAReaderPass", "ThreadMessageRun: line", true,
                                   "ThreadMessage Exception : failure inside a reader pass"},
                    TContainedCase{"InsideAnAction", "TNewOrderAction.ExecAction", false,
                                   "NEW_DELIVERY_ACTION_FAILED"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// FinalizeService must wait for the callbacks already running, let their answers out, and allow
// none to start once it has returned. Three deliveries are kept in the callback while another
// thread finalises.
TEST_F(RelayLink, FinaliseWaitsForRunningCallbacksAndNoneStartsAfter)
{
    std::atomic<int> entered{0};
    std::atomic<bool> release{false};
    std::atomic<bool> finalised{false};
    std::atomic<int> late{0};
    // "late" counts callbacks that begin after FinalizeService has returned. The hook refers to
    // locals of this test, which is why FComm is destroyed before the test ends.
    FRecorder.DeliveryHook = [&](const TDeliveryCall &) {
        if (finalised)
            ++late;
        ++entered;
        while (!release)
            std::this_thread::yield();
    };
    Connect();
    // Three different orders, so that they can be in the callback at the same time.
    for (int i = 0; i < 3; ++i)
        FApp.SendData("CT_NEW_DELIVERY", Delivery("B-2" + std::to_string(i)));
    const auto deadline = std::chrono::steady_clock::now() + kEventBound;
    while (entered < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(entered, 3);

    // On a thread of its own, because the call must block until "release" is set here.
    auto finalise = std::async(std::launch::async, [&] {
        const int32_t result = FComm->FinalizeService();
        finalised = true;
        return result;
    });
    // The callbacks are blocked: finalising cannot have ended.
    EXPECT_EQ(finalise.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // Once finalising has begun (the link is let go of, the slots emptied), more deliveries find
    // the slots empty or the reader stopped. Sent before that, one would be a delivery like the
    // others.
    const auto begun = std::chrono::steady_clock::now() + kEventBound;
    while (FComm->IsConnected() && std::chrono::steady_clock::now() < begun)
        std::this_thread::yield();
    if (FComm->IsConnected()) {
        // The callbacks have to be let go before leaving: the destructor of a future from
        // std::async waits for its task, and that task waits for them.
        release = true;
        FAIL() << "finalising never let go of the link";
    }
    // Comes after the link was let go of, so it must not become a fourth delivery.
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B-29"));
    release = true;
    EXPECT_EQ(finalise.get(), 0);
    EXPECT_FALSE(FComm->IsConnected());
    // The link closed only after them: the answers the host gave reached the app.
    ASSERT_TRUE(FApp.WaitForConnectionClosed());
    size_t accepted = 0;
    for (const auto &received : FApp.Received()) {
        if (received.Message.value("requestCode", "") == "RC_RTN_NEW_DELIVERY")
            accepted += received.Message["status"] == true ? 1 : 0;
    }
    // The three held deliveries were accepted, and their answers still got out although finalising
    // had begun.
    EXPECT_EQ(accepted, 3u);
    // Nothing of the library may run once it is gone (the sanitizers watch this).
    FComm.reset();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(FRecorder.Deliveries().size(), 3u);
}

TEST_F(RelayLink, FinaliseFromInsideCallbacksDoesNotWaitForItself)
{
    // The callback runs on a worker that finalising would normally wait for; waiting for it from
    // here would block for good.
    FRecorder.DeliveryHook = [this](const TDeliveryCall &) { FComm->FinalizeService(); };
    Connect();
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B-30"));
    ASSERT_TRUE(FRecorder.WaitForDeliveries(1));
    EXPECT_FALSE(FComm->IsConnected());

    // The disconnect notice: a host that reconnects from inside it.
    FRecorder.DeliveryHook = nullptr;
    // Starts at a value other than 0, so a hook that did not run cannot pass for a successful
    // reconnect.
    std::atomic<int32_t> reconnect{99};
    FRecorder.DisconnectHook = [&] {
        FComm->FinalizeService();
        RegisterAll(*FComm);
        reconnect = FComm->InitializeService(kPlatformKey);
    };
    // The finalise inside the delivery callback emptied the slots.
    ASSERT_TRUE(RegisterAll(*FComm));
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.CloseConnection();
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    EXPECT_EQ(reconnect, 0);
    EXPECT_TRUE(FComm->IsConnected());
    // The hook refers to the local "reconnect" and would outlive it, while closing the new link
    // may still send a notice.
    FRecorder.DisconnectHook = nullptr;
}

// A message read while a callback finalises, waiting for a worker of its own.
struct TWaitingMessageCase
{
    const char *Name;
    const char *OrderNo; // of the status read while the delivery "B-40" is in the host's hands
    // With several workers the status waits because of its order number; with one it waits for the
    // worker itself.
    size_t Workers;
};

[[maybe_unused]] void PrintTo(const TWaitingMessageCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RelayFinaliseInside : public RelayLink,
                            public testing::WithParamInterface<TWaitingMessageCase>
{
};

// A callback finalises while a message waits that cannot start before this callback returns, or
// that finds no free worker. Finalising must neither wait for ever nor hand the message to the
// host.
TEST_P(RelayFinaliseInside, FinaliseInsideACallbackReturnsWhileAMessageWaits)
{
    std::atomic<bool> finalised{false};
    FRecorder.DeliveryHook = [this, &finalised](const TDeliveryCall &) {
        // The status is read and waits: behind this delivery, or for the worker running it.
        ASSERT_TRUE(FTrace.WaitFor("New Message CT_DONE_DELIVERY"));
        FComm->FinalizeService();
        finalised = true;
    };
    TRelaySettings settings = QuickSettings();
    settings.ActionWorkers = GetParam().Workers;
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B-40"));
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", GetParam().OrderNo}, {"orderStatus", 3}});
    ASSERT_TRUE(FRecorder.WaitForDeliveries(1));
    // A bounded wait, so that a finalise that hangs is reported with a message.
    const auto deadline = std::chrono::steady_clock::now() + kEventBound;
    while (!finalised && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(finalised) << "FinalizeService inside the callback did not return";
    // The waiting status is not handed over: the host has finalised.
    FComm.reset();
    // Looked at after the object is gone, when no thread of it can add a status.
    EXPECT_TRUE(FRecorder.Statuses().empty());
}

// In the first case the waiting status has the delivery's own order number and four workers are
// allowed; in the second it belongs to another order, but the one worker is running the callback.
INSTANTIATE_TEST_SUITE_P(
    Messages, RelayFinaliseInside,
    testing::Values(TWaitingMessageCase{"ItsOrdersNextMessage", "B-40", 4},
                    TWaitingMessageCase{"AnotherOrdersMessageWithTheOnlyWorkerBusy", "B-41", 1}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(RelayLink, StatusChangeDroppedOnAFullQueueIsReported)
{
    TRelaySettings settings = QuickSettings();
    // A lost status must be reported even with the debug switch off, as the host would otherwise
    // not learn of it.
    settings.Debug = false; // reported all the same
    settings.ActionWorkers = 1;
    settings.ActionQueueLimit = 1;
    FRecorder.DeliveryHook = [this](const TDeliveryCall &) { FGate.Wait(); };
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendData("CT_NEW_DELIVERY", Delivery("Q-1"));
    // Q-1 has to be in the callback already. If it were still waiting, it would take up the single
    // place that Q-2 needs.
    ASSERT_TRUE(FGate.WaitForWaiting(1));
    // One waits; the cancellation after it finds the queue full.
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "Q-2"}, {"orderStatus", 1}});
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "Q-3"}, {"orderStatus", 3}});
    EXPECT_TRUE(FTrace.WaitFor("STATUS_CHANGE_DROPPED"));
    FGate.Open();
    ASSERT_TRUE(FRecorder.WaitForStatuses(1));
    // The queue keeps what it has accepted: the newcomer Q-3 is turned away, not the waiting Q-2.
    EXPECT_EQ(FRecorder.Statuses()[0].OrderNo, "Q-2");
}

// A second InitializeService replaces the link instead of failing or keeping two.
TEST_F(RelayLink, InitialisingWhileConnectedClosesTheOldLinkFirst)
{
    Connect();
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    // Read without waiting, which is the point: the notice must be out by the time the call
    // returns.
    EXPECT_EQ(FRecorder.Disconnects(), 1); // reported before the call returned
    EXPECT_EQ(FApp.ConnectionCount(), 2u);
    EXPECT_TRUE(FComm->IsConnected());
}

// A filled slot refuses further callbacks, nullptr included, so a registration cannot be replaced
// or cleared by accident. FinalizeService is what frees it.
TEST_F(RelayLink, RegistrationKeepsTheFirstCallbackUntilFinalised)
{
    FComm = std::make_unique<TDMComm>(QuickSettings(), QuickHooks(FApp.Port(), FClock, FTrace));
    const auto other = [](const char16_t *, int32_t) {};
    EXPECT_TRUE(FComm->RegisterStatusChangedFunction(nullptr)); // empty into empty
    // Succeeds because registering nullptr above left the slot empty.
    EXPECT_TRUE(FComm->RegisterStatusChangedFunction(&TCallbackRecorder::OnStatusChanged));
    EXPECT_FALSE(FComm->RegisterStatusChangedFunction(other));
    EXPECT_FALSE(FComm->RegisterStatusChangedFunction(nullptr));
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    FApp.SendData("CT_DONE_DELIVERY", {{"orderNo", "B-31"}});
    EXPECT_TRUE(FRecorder.WaitForStatuses(1)); // the first one still answers
    EXPECT_EQ(FComm->FinalizeService(), 0);
    // Accepted now, where the same callback was refused before finalising.
    EXPECT_TRUE(FComm->RegisterStatusChangedFunction(other));
}

TEST_F(RelayLink, FinalisingANeverConnectedLibrary)
{
    MakeComm();
    // Called twice: finalising with nothing to close succeeds, and so does repeating it.
    EXPECT_EQ(FComm->FinalizeService(), 0);
    EXPECT_EQ(FComm->FinalizeService(), 0);
    EXPECT_FALSE(FComm->SetDeliveryCompleted("B-32"));
}

// Takes a delivery, a rider status and a lost link through the library with the trace on, and then
// searches the trace for order numbers, personal details and keys.
TEST_F(RelayLink, TracesCarryCodesAndLengthsOnly)
{
    Connect();
    FApp.SendData("CT_NEW_DELIVERY", Delivery("B-SECRET-ORDER"));
    ASSERT_TRUE(FApp.WaitFor("RC_RTN_NEW_DELIVERY"));
    ASSERT_TRUE(FComm->UpdateDeliveryStatus("B-SECRET-ORDER", 0, "rider-key", "김라이더", 5));
    ASSERT_TRUE(FApp.WaitFor("RC_RIDER_STATUS"));
    FApp.CloseConnection();
    ASSERT_TRUE(FRecorder.WaitForDisconnects(1));
    const auto lines = FTrace.Lines();
    // An empty log would pass the search below without proving anything.
    EXPECT_FALSE(lines.empty());
    for (const auto &line : lines) {
        // "rspCode" is no secret, but finding it would mean that message text had been written to
        // the trace.
        for (const char *secret : {"SECRET", "050-7123", "세종대로", "rider-key", "김라이더",
                                   "sign-key-1", kPlatformKey, kPrefix, kWord, "rspCode"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

// Covers an ordinary connect. Lost answers and dropped statuses are traced even with the switch
// off, as other tests here show.
TEST_F(RelayLink, TraceIsSilentWithoutTheDebugSwitch)
{
    TRelaySettings settings = QuickSettings();
    settings.Debug = false;
    MakeComm(settings);
    ASSERT_EQ(FComm->InitializeService(kPlatformKey), 0);
    EXPECT_TRUE(FTrace.Lines().empty());
}

} // namespace
