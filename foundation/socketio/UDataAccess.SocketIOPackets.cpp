#include "UDataAccess.SocketIOPackets.h"

#include <QRegularExpression>

#include <cstring>
#include <string>

namespace {

using TJson = nlohmann::ordered_json;

constexpr int kMaxJsonDepth = 256;

bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void SkipSpace(const char *&p, const char *end, bool &sawSpace)
{
    while (p < end && IsJsonSpace(*p)) {
        sawSpace = true;
        ++p;
    }
}

bool SkipString(const char *&p, const char *end, bool &sawEscape)
{
    if (p >= end || *p != '"')
        return false;
    ++p;
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            ++p;
            return true;
        }
        if (c == '\\') {
            sawEscape = true;
            p += 2;
            continue;
        }
        if (c < 0x20)
            return false;
        ++p;
    }
    return false;
}

bool SkipLiteral(const char *&p, const char *end, const char *literal)
{
    const size_t n = std::strlen(literal);
    if (end - p < static_cast<ptrdiff_t>(n) || std::memcmp(p, literal, n) != 0)
        return false;
    p += n;
    return true;
}

// Moves P past one JSON value. Checks the structure (brackets, strings, literals, number
// characters) but not every number rule; ASawSpace tells whether blanks stood between tokens.
bool SkipValue(const char *&p, const char *end, bool &sawSpace, int depth)
{
    if (p >= end || depth > kMaxJsonDepth)
        return false;
    bool sawEscape = false;
    switch (*p) {
    case '"':
        return SkipString(p, end, sawEscape);
    case '{':
    case '[': {
        const char close = *p == '{' ? '}' : ']';
        const bool isObject = close == '}';
        ++p;
        SkipSpace(p, end, sawSpace);
        if (p < end && *p == close) {
            ++p;
            return true;
        }
        for (;;) {
            if (isObject) {
                if (!SkipString(p, end, sawEscape))
                    return false;
                SkipSpace(p, end, sawSpace);
                if (p >= end || *p != ':')
                    return false;
                ++p;
                SkipSpace(p, end, sawSpace);
            }
            if (!SkipValue(p, end, sawSpace, depth + 1))
                return false;
            SkipSpace(p, end, sawSpace);
            if (p >= end)
                return false;
            if (*p == close) {
                ++p;
                return true;
            }
            if (*p != ',')
                return false;
            ++p;
            SkipSpace(p, end, sawSpace);
        }
    }
    case 't': return SkipLiteral(p, end, "true");
    case 'f': return SkipLiteral(p, end, "false");
    case 'n': return SkipLiteral(p, end, "null");
    default: {
        const char *start = p;
        while (p < end
               && ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.' || *p == 'e'
                   || *p == 'E'))
            ++p;
        return p > start;
    }
    }
}

QString JsonStringValue(const char *start, const char *end)
{
    // A name without escapes is its own bytes between the quotes.
    const char *inner = start + 1;
    const char *innerEnd = end - 1;
    if (std::memchr(inner, '\\', innerEnd - inner) == nullptr)
        return QString::fromUtf8(inner, innerEnd - inner);
    try {
        return QString::fromStdString(TJson::parse(start, end).get<std::string>());
    } catch (const std::exception &) {
        return {};
    }
}

// Splits "/ns,rest" into the namespace and the rest; text without the slash is the default
// namespace.
void SplitNamespace(QByteArrayView text, QString &ns, QByteArrayView &rest)
{
    if (text.isEmpty() || text.front() != '/') {
        ns.clear();
        rest = text;
        return;
    }
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) {
        ns = QString::fromUtf8(text.sliced(1));
        rest = {};
        return;
    }
    ns = QString::fromUtf8(text.sliced(1, comma - 1));
    rest = text.sliced(comma + 1);
}

void ParseEvent(QByteArrayView body, TSocketIoPacket &packet)
{
    const char *p = body.data();
    const char *end = p + body.size();
    // An acknowledgement id may stand before the array.
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    bool sawSpace = false;
    SkipSpace(p, end, sawSpace);
    if (p >= end || *p != '[')
        return;
    ++p;
    SkipSpace(p, end, sawSpace);
    const char *nameStart = p;
    bool sawEscape = false;
    if (!SkipString(p, end, sawEscape))
        return;
    const char *nameEnd = p;
    SkipSpace(p, end, sawSpace);
    if (p >= end)
        return;
    QString data;
    if (*p == ',') {
        ++p;
        SkipSpace(p, end, sawSpace);
        const char *dataStart = p;
        bool dataSpace = false;
        if (!SkipValue(p, end, dataSpace, 0))
            return;
        const char *dataEnd = p;
        SkipSpace(p, end, sawSpace);
        if (p >= end || (*p != ']' && *p != ','))
            return;
        if (!dataSpace) {
            data = QString::fromUtf8(dataStart, dataEnd - dataStart);
        } else {
            try {
                data = QString::fromStdString(TJson::parse(dataStart, dataEnd).dump());
            } catch (const std::exception &) {
                return;
            }
        }
    } else if (*p != ']') {
        return;
    }
    packet.EventName = JsonStringValue(nameStart, nameEnd);
    packet.Data = std::move(data);
}

QString ErrorMessage(QByteArrayView payload)
{
    try {
        const TJson value = TJson::parse(payload.begin(), payload.end());
        if (value.is_string())
            return QString::fromStdString(value.get<std::string>());
        if (value.is_object()) {
            const auto it = value.find("message");
            if (it != value.end() && it->is_string())
                return QString::fromStdString(it->get<std::string>());
        }
        return QString::fromStdString(value.dump());
    } catch (const std::exception &) {
        return QString::fromUtf8(payload).trimmed();
    }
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
        value = static_cast<qint64>(it->get<double>());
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

} // namespace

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
    try {
        const TJson value = TJson::parse(json.begin(), json.end());
        if (!value.is_object())
            return false;
        const auto sid = value.find("sid");
        if (sid != value.end() && sid->is_string())
            open.Sid = QString::fromStdString(sid->get<std::string>());
        ReadInteger(value, "pingInterval", open.PingIntervalMs);
        ReadInteger(value, "pingTimeout", open.PingTimeoutMs);
        AdjustPingTimes(open.PingIntervalMs, open.PingTimeoutMs);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

TSocketIoPacket ParseSocketIoText(QByteArrayView text)
{
    TSocketIoPacket packet;
    if (text.isEmpty())
        return packet;
    switch (text.front()) {
    case kEngineIoOpen:
        packet.Kind = TSocketIoPacketKind::spkOpen;
        ParseOpenPacket(text.sliced(1), packet.Open);
        return packet;
    case kEngineIoPing:
        packet.Kind = TSocketIoPacketKind::spkPing;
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
    if (socketIoType == '0') {
        static const QRegularExpression namespaceText(QStringLiteral("^40/([A-Za-z_]+),"));
        const QString whole = QString::fromUtf8(text);
        const QRegularExpressionMatch match = namespaceText.match(whole);
        if (match.hasMatch()) {
            packet.Kind = TSocketIoPacketKind::spkNamespaceJoined;
            packet.Namespace = match.captured(1);
        } else {
            packet.Kind = TSocketIoPacketKind::spkError;
            packet.Message = kNamespaceParseErrorPrefix + whole;
        }
        return packet;
    }
    if (socketIoType == '1') {
        QByteArrayView rest;
        SplitNamespace(body, packet.Namespace, rest);
        packet.Kind = TSocketIoPacketKind::spkNamespaceDisconnected;
        packet.Message = kNamespaceDisconnectedPrefix + packet.Namespace;
        return packet;
    }
    if (socketIoType == '4') {
        QByteArrayView payload;
        SplitNamespace(body, packet.Namespace, payload);
        packet.Kind = TSocketIoPacketKind::spkError;
        packet.Message = ErrorMessage(payload);
        return packet;
    }
    if (socketIoType == '2') {
        QByteArrayView payload;
        SplitNamespace(body, packet.Namespace, payload);
        packet.Kind = TSocketIoPacketKind::spkEvent;
        ParseEvent(payload, packet);
        return packet;
    }
    return packet;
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

QByteArray EventPacket(const QString &ns, const QString &eventName, const TJson &data)
{
    TJson array = TJson::array();
    array.push_back(eventName.toStdString());
    array.push_back(data);
    const std::string json = array.dump();
    QByteArray text = "42";
    if (!ns.isEmpty())
        text += '/' + ns.toUtf8() + ',';
    text.append(json.data(), static_cast<qsizetype>(json.size()));
    return text;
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
    endpoint.PathAndQuery = endpoint.PathOnly + "?authorization=Bearer%20"
                            + PercentEncodeQueryValue(token)
                            + "&EIO=" + EngineIoVersionText(version).toLatin1()
                            + "&transport=websocket";
    return true;
}
