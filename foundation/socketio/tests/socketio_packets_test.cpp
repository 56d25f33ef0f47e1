#include "UDataAccess.SocketIOPackets.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EngineIoOpen, PingTimesAreReadAndAdjusted)
{
    struct TCase
    {
        const char *Json;
        int Interval;
        int Timeout;
        const char *Sid;
    };
    const std::vector<TCase> cases = {
        {R"({"sid":"abc","pingInterval":25000,"pingTimeout":20000})", 15000, 20000, "abc"},
        {R"({"sid":"abc","pingInterval":25000,"pingTimeout":60000})", 25000, 60000, "abc"},
        {R"({"sid":"s","pingInterval":"300","pingTimeout":"200"})", 300, 200, "s"},
        {R"({"sid":null,"pingInterval":null})", 25000, 30000, ""},
        {R"({"pingInterval":-5,"pingTimeout":1e30})", 25000, 30000, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        const TSocketIoPacket packet = ParseSocketIoText(QByteArray("0") + c.Json);
        EXPECT_EQ(packet.Kind, TSocketIoPacketKind::spkOpen);
        EXPECT_EQ(packet.Open.PingIntervalMs, c.Interval);
        EXPECT_EQ(packet.Open.PingTimeoutMs, c.Timeout);
        EXPECT_EQ(packet.Open.Sid, QString::fromUtf8(c.Sid));
    }
}

TEST(SocketIoPackets, NamespaceConnect)
{
    TSocketIoPacket packet = ParseSocketIoText(R"(40/ORDER_INFO,{"sid":"x1"})");
    EXPECT_EQ(packet.Kind, TSocketIoPacketKind::spkNamespaceJoined);
    EXPECT_EQ(packet.Namespace, "ORDER_INFO");

    for (const char *text : {"40", "40/ORDER-INFO,{}", "40{\"sid\":\"a\"}"}) {
        SCOPED_TRACE(text);
        packet = ParseSocketIoText(text);
        EXPECT_EQ(packet.Kind, TSocketIoPacketKind::spkError);
        EXPECT_TRUE(packet.Namespace.isEmpty());
        EXPECT_EQ(packet.Message, kNamespaceParseErrorPrefix + QString::fromUtf8(text));
    }
}

TEST(SocketIoPackets, ErrorMessageIsReadAsJson)
{
    struct TCase
    {
        const char *Text;
        const char *Namespace;
        const char *Message;
    };
    const std::vector<TCase> cases = {
        {R"(44/ORDER_INFO,"expired token")", "ORDER_INFO", "expired token"},
        {R"(44/ORDER_INFO,{"message":"expired token"})", "ORDER_INFO", "expired token"},
        {R"(44/NOTICE,{"message":"만료된 토큰","data":{"code":1}})", "NOTICE", "만료된 토큰"},
        {R"(44/NOTICE,{"code":1})", "NOTICE", R"({"code":1})"},
        {R"(44{"message":"x, y"})", "", "x, y"},
        {"44/NOTICE,not json", "NOTICE", "not json"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        const TSocketIoPacket packet = ParseSocketIoText(QByteArray(c.Text));
        EXPECT_EQ(packet.Kind, TSocketIoPacketKind::spkError);
        EXPECT_EQ(packet.Namespace, QString::fromUtf8(c.Namespace));
        EXPECT_EQ(packet.Message, QString::fromUtf8(c.Message));
    }
}

TEST(SocketIoPackets, EventNameAndDataText)
{
    struct TCase
    {
        const char *Text;
        const char *Namespace;
        const char *Name;
        const char *Data;
    };
    const std::vector<TCase> cases = {
        {R"(42/ORDER_INFO,["ORDER_CREATE_FOR_ORDER",{"orderId":1}])", "ORDER_INFO",
         "ORDER_CREATE_FOR_ORDER", R"({"orderId":1})"},
        // The namespace and a comma inside the data arrive unchanged.
        {R"(42/ORDER_INFO,["E",{"note":"ORDER_INFO,x","a":[1,2,{"b":null}]}])", "ORDER_INFO",
         "E", R"({"note":"ORDER_INFO,x","a":[1,2,{"b":null}]})"},
        {R"(42/NOTICE,["공지",{"text":"한글 \"따옴표\" 끝한"}])", "NOTICE", "공지",
         R"({"text":"한글 \"따옴표\" 끝한"})"},
        // Blanks between tokens are dropped from the data text.
        {"42/NOTICE,[ \"E\" , { \"a\" : 1 , \"b\" : [ true , false ] } ]", "NOTICE", "E",
         R"({"a":1,"b":[true,false]})"},
        {R"(42/NOTICE,["E","text",3])", "NOTICE", "E", R"("text")"},
        {R"(42/NOTICE,["E\u0041",-1.5e3])", "NOTICE", "EA", "-1.5e3"},
        {R"(42/NOTICE,12["E",{}])", "NOTICE", "E", "{}"},
        {R"(42["E",{}])", "", "E", "{}"},
        {R"(42/NOTICE,["E"])", "NOTICE", "E", ""},
        {R"(42/NOTICE,["E",{"a":])", "NOTICE", "", ""},
        {R"(42/NOTICE,[1,{}])", "NOTICE", "", ""},
        {R"(42/NOTICE,["E",{"a":1]])", "NOTICE", "", ""},
        {R"(42/NOTICE,{"a":1})", "NOTICE", "", ""},
        {"42/NOTICE", "NOTICE", "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        const TSocketIoPacket packet = ParseSocketIoText(QByteArray(c.Text));
        EXPECT_EQ(packet.Kind, TSocketIoPacketKind::spkEvent);
        EXPECT_EQ(packet.Namespace, QString::fromUtf8(c.Namespace));
        EXPECT_EQ(packet.EventName, QString::fromUtf8(c.Name));
        EXPECT_EQ(packet.Data, QString::fromUtf8(c.Data));
    }
}

TEST(SocketIoPackets, DeeplyNestedDataDoesNotOverflowTheStack)
{
    const QByteArray deep = "42/N,[\"E\"," + QByteArray(100000, '[') + "]";
    const TSocketIoPacket packet = ParseSocketIoText(deep);
    EXPECT_EQ(packet.Kind, TSocketIoPacketKind::spkEvent);
    EXPECT_TRUE(packet.EventName.isEmpty());
}

TEST(SocketIoPackets, OtherPacketsAreIgnoredOrPings)
{
    EXPECT_EQ(ParseSocketIoText("2").Kind, TSocketIoPacketKind::spkPing);
    const TSocketIoPacket disconnected = ParseSocketIoText("41/NOTICE,");
    EXPECT_EQ(disconnected.Kind, TSocketIoPacketKind::spkNamespaceDisconnected);
    EXPECT_EQ(disconnected.Namespace, "NOTICE");
    for (const char *text : {"", "1", "3", "43/NOTICE,1[]", "6", "4"})
        EXPECT_EQ(ParseSocketIoText(text).Kind, TSocketIoPacketKind::spkIgnored) << text;
}

TEST(SocketIoPackets, ClientTexts)
{
    EXPECT_EQ(JoinNamespacePacket("NOTICE", "tok", TSocketIoVersion::siv4), "40/NOTICE,");
    EXPECT_EQ(JoinNamespacePacket("NOTICE", "tok", TSocketIoVersion::siv2),
              "40/NOTICE?authorization=bearer%20tok,");
    EXPECT_EQ(EventPacket("STORE_INFO", "ROOM_JOIN", {{"room", 15}}),
              R"(42/STORE_INFO,["ROOM_JOIN",{"room":15}])");
    EXPECT_EQ(QString::fromUtf8(EventPacket("N", "E", {{"b", "한글"}, {"a", 1}})),
              QStringLiteral(R"(42/N,["E",{"b":"한글","a":1}])"));
}

TEST(SocketIoEndpoint, PathUnderPrefix)
{
    struct TCase
    {
        const char *Prefix;
        const char *Path;
    };
    for (const TCase &c : {TCase{"/socket.io/", "/socket.io/"}, TCase{"", "/socket.io/"},
                           TCase{"/", "/socket.io/"}, TCase{"/api/", "/api/socket.io/"},
                           TCase{"api", "/api/socket.io/"}, TCase{"ws/", "/ws/socket.io/"}})
        EXPECT_EQ(SocketIoPath(QString::fromUtf8(c.Prefix)), QString::fromUtf8(c.Path)) << c.Prefix;
}

TEST(SocketIoEndpoint, HostSchemeDecidesTls)
{
    TSocketIoEndpoint endpoint;
    QString error;
    ASSERT_TRUE(MakeSocketIoEndpoint("https://h.example/", "", 443, "a.b-c_d",
                                     TSocketIoVersion::siv4, false, endpoint, error));
    EXPECT_EQ(endpoint.Host, "h.example");
    EXPECT_EQ(endpoint.Port, 443);
    EXPECT_TRUE(endpoint.UseSsl);
    EXPECT_EQ(endpoint.PathAndQuery,
              "/socket.io/?authorization=Bearer%20a.b-c_d&EIO=4&transport=websocket");
    EXPECT_EQ(endpoint.PathOnly, "/socket.io/");

    ASSERT_TRUE(MakeSocketIoEndpoint("http://127.0.0.1", "/api/", 8080, "t+/=&",
                                     TSocketIoVersion::siv2, true, endpoint, error));
    EXPECT_FALSE(endpoint.UseSsl);
    EXPECT_EQ(endpoint.Port, 8080);
    EXPECT_EQ(endpoint.PathAndQuery,
              "/api/socket.io/?authorization=Bearer%20t%2B%2F%3D%26&EIO=3&transport=websocket");
}

TEST(SocketIoEndpoint, UnusableHostsAndPortsAreRefused)
{
    struct TCase
    {
        const char *Host;
        quint32 Port;
    };
    for (const TCase &c : {TCase{"https://", 443}, TCase{"https://h/x", 443},
                           TCase{"https://ftp://h", 443}, TCase{"h.example", 8080},
                           TCase{"https://h", 0}, TCase{"https://h", 70000},
                           TCase{"https://a b", 443}}) {
        TSocketIoEndpoint endpoint;
        QString error;
        EXPECT_FALSE(MakeSocketIoEndpoint(QString::fromUtf8(c.Host), "", c.Port, "tok",
                                          TSocketIoVersion::siv4, true, endpoint, error))
            << c.Host << " " << c.Port;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains("tok"));
    }
}
