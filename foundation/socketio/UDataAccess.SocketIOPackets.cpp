#include "UDataAccess.SocketIOPackets.h"

#include "UDataAccess.SocketIOFrames.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TJson = nlohmann::ordered_json;

// Feeds one simdjson element to the builder. The document is at most kMaxPacketJsonDepth deep
// (the parser checks), so the recursion is bounded.
bool Walk(simdjson::dom::element element, TJsonValueBuilder &builder)
{
    std::string scratch;
    return SendJsonDocumentEvents(element, builder, scratch);
}

// Parses ATEXT with simdjson and hands the document to AUse. The parser's depth limit is
// kMaxPacketJsonDepth.
template <class TUse>
simdjson::error_code WithDocument(QByteArrayView text, bool isPadded, TUse &&use)
{
    return WithJsonDocument(std::string_view(text.data(), static_cast<size_t>(text.size())),
                            isPadded, kMaxPacketJsonDepth, std::forward<TUse>(use));
}

// nlohmann's reader, for the integers beyond 64 bits that simdjson refuses; bounded the same way.
bool ParseWithNlohmann(QByteArrayView text, TJson &value)
{
    TJsonValueBuilder builder(value, kMaxPacketJsonDepth);
    try {
        return TJson::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception &) {
        return false;
    }
}

// Splits "/ns,rest" into the namespace and the rest; text without the slash is the default
// namespace. AHasComma is false for "/ns" alone. ANames, when given, supplies the namespace's
// text.
void SplitNamespace(QByteArrayView text, QString &ns, QByteArrayView &rest, bool &hasComma,
                    TSocketIoNames *names = nullptr)
{
    hasComma = true;
    if (text.isEmpty() || text.front() != '/') {
        ns.clear();
        rest = text;
        return;
    }
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) {
        ns = QString::fromUtf8(text.sliced(1));
        rest = {};
        hasComma = false;
        return;
    }
    ns =
        names ? names->Of(text.sliced(1, comma - 1)) : QString::fromUtf8(text.sliced(1, comma - 1));
    rest = text.sliced(comma + 1);
}

// An event's body: an optional acknowledgement id, then an array whose first element is the
// event name. The first argument becomes the data (null without one), built into the target's
// block; further ones are not used by this program.
bool ParseEvent(QByteArrayView body, bool isPadded, const TSocketIoParseTarget &target,
                TSocketIoPacket &packet)
{
    qsizetype at = 0;
    while (at < body.size() && body.at(at) >= '0' && body.at(at) <= '9')
        ++at;
    const QByteArrayView json = body.sliced(at);
    if (json.isEmpty())
        return false;
    const auto nameOf = [&](std::string_view name) {
        const QByteArrayView bytes(name.data(), qsizetype(name.size()));
        return target.Names ? target.Names->Of(bytes) : QString::fromUtf8(bytes);
    };
    const std::shared_ptr<TJsonPayloadBlock> block =
        target.Block ? target.Block : std::make_shared<TJsonPayloadBlock>();
    const simdjson::error_code error =
        WithDocument(json, isPadded, [&](simdjson::dom::element root) {
            simdjson::dom::array array;
            std::string_view name;
            if (root.get_array().get(array) || array.size() == 0
                || array.at(0).get_string().get(name))
                return simdjson::INCORRECT_TYPE;
            packet.EventName = nameOf(name);
            simdjson::dom::element data;
            if (array.at(1).get(data)) {
                packet.Data = TJsonPayload();
                return simdjson::SUCCESS;
            }
            TJsonPayloadBuilder builder(block, kMaxPacketJsonDepth);
            if (!builder.Add(data, size_t(json.size()))) {
                builder.Abandon();
                return simdjson::DEPTH_ERROR;
            }
            packet.Data = builder.Take();
            return simdjson::SUCCESS;
        });
    if (error != simdjson::NUMBER_ERROR)
        return error == simdjson::SUCCESS;
    // The slow way for integers beyond 64 bits.
    TJson array;
    if (!ParseWithNlohmann(json, array) || !array.is_array() || array.empty()
        || !array[0].is_string())
        return false;
    packet.EventName = nameOf(array[0].get_ref<const std::string &>());
    packet.Data = array.size() > 1 ? TJsonPayload::FromJson(array[1]) : TJsonPayload();
    return true;
}

QString ErrorMessage(QByteArrayView payload)
{
    TJson value;
    if (!ParsePacketJson(payload, value))
        return BoundedPacketText(payload).trimmed();
    if (value.is_string())
        return BoundedPacketText(value.get_ref<const std::string &>());
    if (value.is_object()) {
        const auto it = value.find("message");
        if (it != value.end() && it->is_string())
            return BoundedPacketText(it->get_ref<const std::string &>());
    }
    return BoundedPacketText(value.dump());
}

bool ReadInteger(const TJson &object, const char *key, int &out)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return false;
    qint64 value = 0;
    if (it->is_number_integer()) {
        value = it->get<qint64>();
    } else if (it->is_number()) {
        const double number = it->get<double>();
        if (!(number > 0 && number <= 24.0 * 3600 * 1000))
            return false;
        value = static_cast<qint64>(number);
    } else if (it->is_string()) {
        bool ok = false;
        value = QString::fromStdString(it->get<std::string>()).toLongLong(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    // A day at most: the watchdog adds the two values.
    if (value <= 0 || value > 24 * 3600 * 1000)
        return false;
    out = static_cast<int>(value);
    return true;
}

// "40/NAME," with NAME of ASCII letters and underscores.
bool ReadJoinedNamespace(QByteArrayView text, QString &ns)
{
    if (!text.startsWith("40/"))
        return false;
    qsizetype at = 3;
    while (at < text.size()) {
        const char c = text.at(at);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'))
            break;
        ++at;
    }
    if (at == 3 || at >= text.size() || text.at(at) != ',')
        return false;
    ns = QString::fromLatin1(text.sliced(3, at - 3));
    return true;
}

TSocketIoPacket Invalid()
{
    TSocketIoPacket packet;
    packet.Kind = TSocketIoPacketKind::spkInvalid;
    packet.Message = kInvalidPacketText;
    return packet;
}

} // namespace

bool ParsePacketJson(QByteArrayView text, TJson &value, bool isPadded)
{
    const simdjson::error_code error =
        WithDocument(text, isPadded, [&](simdjson::dom::element root) {
            TJsonValueBuilder builder(value, kMaxPacketJsonDepth);
            return Walk(root, builder) ? simdjson::SUCCESS : simdjson::DEPTH_ERROR;
        });
    if (error == simdjson::NUMBER_ERROR)
        return ParseWithNlohmann(text, value);
    return error == simdjson::SUCCESS;
}

bool IsPacketJson(QByteArrayView text, QString *errorText)
{
    simdjson::error_code error =
        WithDocument(text, false, [](simdjson::dom::element) { return simdjson::SUCCESS; });
    if (error == simdjson::NUMBER_ERROR) {
        TJson value;
        if (ParseWithNlohmann(text, value))
            return true;
    }
    if (error != simdjson::SUCCESS && errorText)
        *errorText = QString::fromUtf8(simdjson::error_message(error));
    return error == simdjson::SUCCESS;
}

QString BoundedPacketText(QByteArrayView utf8)
{
    // A character takes at most four bytes; the cut may split one, which becomes U+FFFD.
    if (utf8.size() <= kMaxPacketTextChars)
        return QString::fromUtf8(utf8);
    QString text = QString::fromUtf8(utf8.first(std::min(utf8.size(), kMaxPacketTextChars * 4)));
    if (text.size() > kMaxPacketTextChars)
        text.truncate(kMaxPacketTextChars);
    return text + QStringLiteral("...");
}

QString EngineIoVersionText(TSocketIoVersion version)
{
    return version == TSocketIoVersion::siv2 ? QStringLiteral("3") : QStringLiteral("4");
}

void AdjustPingTimes(int &pingIntervalMs, int &pingTimeoutMs)
{
    if (pingTimeoutMs - pingIntervalMs < 5000 && pingTimeoutMs > 5000)
        pingIntervalMs = pingTimeoutMs - 5000;
}

bool ParseOpenPacket(QByteArrayView json, TEngineIoOpenPacket &open)
{
    TJson value;
    if (!ParsePacketJson(json, value) || !value.is_object())
        return false;
    const auto sid = value.find("sid");
    if (sid != value.end() && sid->is_string())
        open.Sid = BoundedPacketText(sid->get_ref<const std::string &>());
    ReadInteger(value, "pingInterval", open.PingIntervalMs);
    ReadInteger(value, "pingTimeout", open.PingTimeoutMs);
    AdjustPingTimes(open.PingIntervalMs, open.PingTimeoutMs);
    return true;
}

QString TSocketIoNames::Of(QByteArrayView utf8)
{
    for (const auto &[bytes, text] : FSeen)
        if (bytes == utf8)
            return text;
    QString text = QString::fromUtf8(utf8);
    if (FSeen.size() < kMaxNames)
        FSeen.emplace_back(utf8.toByteArray(), text);
    return text;
}

TSocketIoPacket ParseSocketIoText(QByteArrayView text, bool isPadded,
                                  const TSocketIoParseTarget &target)
{
    TSocketIoPacket packet;
    if (text.isEmpty())
        return packet;
    switch (text.front()) {
    case kEngineIoOpen:
        if (!ParseOpenPacket(text.sliced(1), packet.Open))
            return Invalid();
        packet.Kind = TSocketIoPacketKind::spkOpen;
        return packet;
    case kEngineIoClose:
        packet.Kind = TSocketIoPacketKind::spkClose;
        return packet;
    case kEngineIoPing:
        packet.Kind = TSocketIoPacketKind::spkPing;
        packet.PingPayload = text.sliced(1).toByteArray();
        return packet;
    case kEngineIoMessage:
        break;
    default:
        return packet;
    }
    if (text.size() < 2)
        return packet;
    const char socketIoType = text.at(1);
    const QByteArrayView body = text.sliced(2);
    QByteArrayView rest;
    bool hasComma = true;
    switch (socketIoType) {
    case '0':
        if (ReadJoinedNamespace(text, packet.Namespace)) {
            packet.Kind = TSocketIoPacketKind::spkNamespaceJoined;
        } else {
            packet.Kind = TSocketIoPacketKind::spkError;
            packet.Message = kNamespaceParseErrorPrefix + BoundedPacketText(text);
        }
        return packet;
    case '1':
        SplitNamespace(body, packet.Namespace, rest, hasComma);
        packet.Namespace = BoundedPacketText(packet.Namespace.toUtf8());
        packet.Kind = TSocketIoPacketKind::spkNamespaceDisconnected;
        packet.Message = kNamespaceDisconnectedPrefix + packet.Namespace;
        return packet;
    case '2':
        SplitNamespace(body, packet.Namespace, rest, hasComma, target.Names);
        if (!hasComma || !ParseEvent(rest, isPadded, target, packet))
            return Invalid();
        packet.Kind = TSocketIoPacketKind::spkEvent;
        return packet;
    case '4':
        SplitNamespace(body, packet.Namespace, rest, hasComma);
        packet.Kind = TSocketIoPacketKind::spkError;
        packet.Message = ErrorMessage(rest);
        return packet;
    default:
        return packet;
    }
}

QByteArray JoinNamespacePacket(const QString &ns, const QString &token, TSocketIoVersion version)
{
    QByteArray text = "40";
    if (!ns.isEmpty())
        text += '/' + ns.toUtf8();
    if (version == TSocketIoVersion::siv2)
        text += "?authorization=bearer%20" + PercentEncodeQueryValue(token);
    if (!ns.isEmpty() || version == TSocketIoVersion::siv2)
        text += ',';
    return text;
}

QByteArray EventPacketWithText(const QString &ns, const QString &eventName, QByteArrayView jsonText)
{
    const std::string name = TJson(eventName.toStdString()).dump();
    QByteArray text;
    text.reserve(8 + ns.size() * 3 + qsizetype(name.size()) + jsonText.size());
    text += "42";
    if (!ns.isEmpty())
        text += '/' + ns.toUtf8() + ',';
    text += '[';
    text.append(name.data(), qsizetype(name.size()));
    text += ',';
    text.append(jsonText);
    text += ']';
    return text;
}

QByteArray EventPacket(const QString &ns, const QString &eventName, const TJson &data)
{
    const std::string json = data.dump();
    return EventPacketWithText(ns, eventName, QByteArrayView(json.data(), qsizetype(json.size())));
}

QString SocketIoPath(const QString &pathPrefix)
{
    QString path = pathPrefix;
    if (path.contains(QLatin1String("/socket.io/")))
        return path;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += QLatin1String("/socket.io/");
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

QByteArray PercentEncodeQueryValue(const QString &value)
{
    return value.toUtf8().toPercentEncoding();
}

bool MakeSocketIoEndpoint(const QString &host, const QString &pathPrefix, quint32 port,
                          const QString &token, TSocketIoVersion version, bool useSsl,
                          TSocketIoEndpoint &endpoint, QString &error)
{
    QString bareHost = host.trimmed();
    if (bareHost.contains(QLatin1String("http://"))) {
        bareHost.remove(QLatin1String("http://"));
        useSsl = false;
    } else if (bareHost.contains(QLatin1String("https://"))) {
        bareHost.remove(QLatin1String("https://"));
        useSsl = true;
    } else if (port != 80 && port != 443) {
        error = QStringLiteral("Unknown protocol.");
        return false;
    }
    while (bareHost.endsWith(QLatin1Char('/')))
        bareHost.chop(1);
    if (bareHost.contains(QLatin1String("://"))) {
        error = QStringLiteral("Host must not contain protocol explanation. ex) "
                               "www.example.com, 127.0.0.1");
        return false;
    }
    static const QRegularExpression badHostCharacters(QStringLiteral("[\\s/?#@]"));
    if (bareHost.isEmpty() || bareHost.contains(badHostCharacters)) {
        error = QStringLiteral("Invalid socket host.");
        return false;
    }
    if (port == 0 || port > 65535) {
        error = QStringLiteral("Invalid socket port %1.").arg(port);
        return false;
    }
    endpoint.Host = bareHost;
    endpoint.Port = static_cast<quint16>(port);
    endpoint.UseSsl = useSsl;
    // The path keeps its slashes; anything a request line cannot carry is escaped.
    endpoint.PathOnly = SocketIoPath(pathPrefix).toUtf8().toPercentEncoding("/!$&'()*+,;=:@");
    endpoint.PathAndQuery =
        endpoint.PathOnly + "?authorization=Bearer%20" + PercentEncodeQueryValue(token)
        + "&EIO=" + EngineIoVersionText(version).toLatin1() + "&transport=websocket";
    return true;
}
