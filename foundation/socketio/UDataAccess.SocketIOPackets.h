#pragma once

// Engine.IO and Socket.IO packet texts, and the connect address, as plain functions: the I/O
// thread of the Socket.IO client parses every received text with them and builds every text
// it sends. No state, no sockets; callable from any thread.

#include "UJsonPayloads.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// siv2 speaks Engine.IO 3 (the client pings), siv4 Engine.IO 4 (the server pings, the client
// answers and watches the pings).
enum class TSocketIoVersion { siv2, siv4 };

[[nodiscard]] QString EngineIoVersionText(TSocketIoVersion version);

// Engine.IO packet type digits.
constexpr char kEngineIoOpen = '0';
constexpr char kEngineIoClose = '1';
constexpr char kEngineIoPing = '2';
constexpr char kEngineIoPong = '3';
constexpr char kEngineIoMessage = '4';

// Limits on the JSON of every received packet: nesting depth, and the characters of a text made
// from a packet for the last error and the log.
constexpr int kMaxPacketJsonDepth = 128;
constexpr qsizetype kMaxPacketTextChars = 1000;

// An event's text up to this size is read with simdjson's document reader (the thread's reused
// parser keeps memory of some times the largest such text); a larger one is read as a stream,
// twice: once to count what its data takes, then into exactly that room.
constexpr qsizetype kMaxDocumentEventBytes = 256 * 1024;
// An event's text longer than this is counted before anything of it is built, by either reader:
// its parsed form, and room for its longest string (the stream reader's, for the string at hand).
// When that would take more than kMaxEventFormTimesText times its text, the event is refused
// (spkRefused): the form of tiny values takes more than their text (8 bytes for every 2
// characters of "[0,0,...]"), while real events take about 1.4 times theirs. So reading an
// event never takes more than about four times its size, its own text included, whatever its
// shape. A shorter event is built as it is read, into room for the most its text may hold.
constexpr qsizetype kMinCountedEventBytes = 64 * 1024;
constexpr qsizetype kMaxEventFormTimesText = 3;

// The most memory reading a received text of ATextBytes into ABlock allocates for what it keeps:
// its parsed form, and the block's growth to take it (the block's contents move along). Flow
// control counts it before the text is parsed. Any thread.
[[nodiscard]] qint64 MaxParsedGrowthBytes(qsizetype textBytes, const TJsonPayloadBlock &block);

// Reads AText (UTF-8 JSON, one value) into AValue: objects keep their pair order, a name given
// twice keeps its first place and its last value, integers beyond 64 bits become doubles. False
// when the text is no JSON value or nests deeper than kMaxPacketJsonDepth; AValue is then
// unspecified. With AIsPadded the caller promises TPaddedBuffer::kPaddingBytes readable bytes
// after the text, which spares a copy. Any thread.
bool ParsePacketJson(QByteArrayView text, nlohmann::ordered_json &value, bool isPadded = false);
// True when AText is one JSON value within the depth limit; nothing is built. AError, when
// given, receives the reason of a false. Any thread.
[[nodiscard]] bool IsPacketJson(QByteArrayView text, QString *error = nullptr);

struct TEngineIoOpenPacket
{
    QString Sid;
    int PingIntervalMs = 25000;
    int PingTimeoutMs = 30000;
};

// Reads the JSON object of an open packet (the text after "0") into AOpen: "sid",
// "pingInterval" and "pingTimeout" when present, then AdjustPingTimes. False when the text is
// no JSON object; AOpen then keeps its values.
bool ParseOpenPacket(QByteArrayView json, TEngineIoOpenPacket &open);
// When the timeout leaves less than 5 s beyond the interval (and exceeds 5 s), the interval
// becomes timeout - 5 s.
void AdjustPingTimes(int &pingIntervalMs, int &pingTimeoutMs);

enum class TSocketIoPacketKind {
    spkIgnored, // pong, upgrade, noop, Socket.IO ack and binary packets, unknown types
    spkOpen,    // Engine.IO open
    spkClose,   // Engine.IO close: the server ends the session
    spkPing,    // Engine.IO ping; PingPayload is echoed in the pong
    spkNamespaceJoined,
    spkNamespaceDisconnected, // the server ended one namespace ("41/NS,")
    spkError,                 // Socket.IO connect error, or a namespace connect that does not parse
    spkEvent,
    spkRefused, // an event too costly to read (kMaxEventFormTimesText): left out; Message says so
    spkInvalid, // a packet that breaks the protocol; Message says how
};

struct TSocketIoPacket
{
    TSocketIoPacketKind Kind = TSocketIoPacketKind::spkIgnored;
    QString Namespace;
    QString EventName;
    TJsonPayload Data; // the event's first argument, null when it has none
    QString Message;   // error text, at most about kMaxPacketTextChars
    TEngineIoOpenPacket Open;
    QByteArray PingPayload;
};

// The texts of namespaces and event names seen on one connection, reused: a stream of events of
// the same few names makes no new text for each. Holds a bounded number of names; others are
// made each time. Not thread-safe.
class TSocketIoNames final
{
public:
    static constexpr size_t kMaxNames = 64;
    [[nodiscard]] QString Of(QByteArrayView utf8);

private:
    std::vector<std::pair<QByteArray, QString>> FSeen;
};

// Where the reader of one connection puts what it reads: the block that receives the events'
// data (shared by the events of one read; null gives each event a block of its own) and the
// names seen so far (null: none kept).
struct TSocketIoParseTarget
{
    std::shared_ptr<TJsonPayloadBlock> Block;
    TSocketIoNames *Names = nullptr;
    // An event's text longer than this is read as a stream (kMaxDocumentEventBytes).
    qsizetype MaxDocumentBytes = kMaxDocumentEventBytes;
};

// Parses one received text (one WebSocket text message, UTF-8). An open packet's ping values
// start from the defaults of TEngineIoOpenPacket. AIsPadded as for ParsePacketJson.
[[nodiscard]] TSocketIoPacket ParseSocketIoText(QByteArrayView text, bool isPadded = false,
                                                const TSocketIoParseTarget &target = {});

inline const QString kNamespaceParseErrorPrefix =
    QStringLiteral("a namespace has joined but cannot parse namespace text. = ");

inline const QString kNamespaceDisconnectedPrefix =
    QStringLiteral("The server disconnected the namespace ");

inline const QString kInvalidPacketText =
    QStringLiteral("The server sent a packet that cannot be read");

// Texts sent by the client.
[[nodiscard]] QByteArray JoinNamespacePacket(const QString &ns, const QString &token,
                                             TSocketIoVersion version);
// "42/NS," and the array of the event name and AData, AData written once.
[[nodiscard]] QByteArray EventPacket(const QString &ns, const QString &eventName,
                                     const nlohmann::ordered_json &data);
// The same with data that is JSON text already (UTF-8), taken as it is.
[[nodiscard]] QByteArray EventPacketWithText(const QString &ns, const QString &eventName,
                                             QByteArrayView jsonText);

// At most kMaxPacketTextChars characters of AText, cut with "..." when longer.
[[nodiscard]] QString BoundedPacketText(QByteArrayView utf8);

// The path of the Socket.IO endpoint under a path prefix: "" and "/" give "/socket.io/",
// "api" and "/api/" give "/api/socket.io/"; a path that already holds "/socket.io/" stays.
[[nodiscard]] QString SocketIoPath(const QString &pathPrefix);

// Where and how to connect: built from the configured host (with scheme), path, port and the
// access token.
struct TSocketIoEndpoint
{
    QString Host;
    quint16 Port = 443;
    bool UseSsl = true;
    QByteArray PathAndQuery; // holds the token: never log it
    QByteArray PathOnly;     // safe to log
};

// False with AError when the host or port cannot be used. AUseSsl is the TLS choice kept when
// the host names no scheme.
bool MakeSocketIoEndpoint(const QString &host, const QString &pathPrefix, quint32 port,
                          const QString &token, TSocketIoVersion version, bool useSsl,
                          TSocketIoEndpoint &endpoint, QString &error);

// Percent-encodes a query value: every byte but letters, digits and "-._~".
[[nodiscard]] QByteArray PercentEncodeQueryValue(const QString &value);
