#include "UDataAccess.SocketIOPackets.h"

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOJsonStreams.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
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

// Whether simdjson's document reader refused a text for what a browser reads and the stream
// reader reads too (UJsonTextMends.h): a lone half of a surrogate pair, bytes that are no UTF-8,
// a number beyond the doubles or beyond 64 bits. Such a text is read as a stream.
bool IsReadAsStream(simdjson::error_code error)
{
    return error == simdjson::STRING_ERROR || error == simdjson::UTF8_ERROR
           || error == simdjson::NUMBER_ERROR;
}

// Parses ATEXT with simdjson and hands the document to AUse. The parser's depth limit is
// kMaxPacketJsonDepth.
template <class TUse>
simdjson::error_code WithDocument(QByteArrayView text, bool isPadded, TUse &&use)
{
    return WithJsonDocument(std::string_view(text.data(), static_cast<size_t>(text.size())),
                            isPadded, kMaxPacketJsonDepth, std::forward<TUse>(use));
}

// nlohmann's events passed on to AINNER, nested as simdjson's document reader allows them with
// the limit kMaxPacketJsonDepth: a container at that level must be empty. So both readers take
// the same texts.
template <class TInner> class TBoundedEvents
{
public:
    explicit TBoundedEvents(TInner &inner) : FInner(inner) {}

    bool null() { return !FIsEmptyPending && FInner.null(); }
    bool boolean(bool value) { return !FIsEmptyPending && FInner.boolean(value); }
    bool number_integer(TJson::number_integer_t value)
    {
        return !FIsEmptyPending && FInner.number_integer(value);
    }
    bool number_unsigned(TJson::number_unsigned_t value)
    {
        return !FIsEmptyPending && FInner.number_unsigned(value);
    }
    bool number_float(TJson::number_float_t value, const TJson::string_t &literal)
    {
        return !FIsEmptyPending && FInner.number_float(value, literal);
    }
    bool string(TJson::string_t &text) { return !FIsEmptyPending && FInner.string(text); }
    bool binary(TJson::binary_t &) { return false; }
    bool start_object(size_t elements) { return Open() && FInner.start_object(elements); }
    bool key(TJson::string_t &name) { return !FIsEmptyPending && FInner.key(name); }
    bool end_object() { return Close() && FInner.end_object(); }
    bool start_array(size_t elements) { return Open() && FInner.start_array(elements); }
    bool end_array() { return Close() && FInner.end_array(); }
    template <class TException> bool parse_error(size_t, const std::string &, const TException &)
    {
        return false;
    }

private:
    bool Open()
    {
        if (FIsEmptyPending || ++FDepth > kMaxPacketJsonDepth)
            return false;
        FIsEmptyPending = FDepth == kMaxPacketJsonDepth;
        return true;
    }
    bool Close()
    {
        FIsEmptyPending = false;
        --FDepth;
        return true;
    }

    TInner &FInner;
    int FDepth = 0;
    bool FIsEmptyPending = false;
};

// The stream reader over AText with the bound of TBoundedEvents; false when the text is refused.
// It reads the integers beyond 64 bits that simdjson refuses, as numbers with their literal.
template <class TEvents> bool ReadBounded(QByteArrayView text, TEvents &events)
{
    TBoundedEvents<TEvents> bounded(events);
    try {
        return TJsonStreamReader(std::string_view(text.data(), size_t(text.size()))).Read(bounded);
    } catch (const std::exception &) {
        return false;
    }
}

bool ParseAsStream(QByteArrayView text, TJson &value)
{
    TJsonValueBuilder builder(value, kMaxPacketJsonDepth);
    return ReadBounded(text, builder);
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

// The events of an event's array ["NAME", data, more arguments...], read as a stream: the name
// is kept, the data's events go to ADATA (a TJsonPayloadCount or a TJsonPayloadBuilder), the
// rest is read through. Read through ReadBounded, which bounds the nesting.
template <class TData> class TEventArrayEvents
{
public:
    explicit TEventArrayEvents(TData &data) : FData(data) {}

    [[nodiscard]] bool IsComplete() const { return FIsDone; }
    [[nodiscard]] std::string &Name() { return FName; }
    [[nodiscard]] bool HasData() const { return FIndex >= 1; }

    bool null() { return Scalar() && (!IsData() || FData.null()); }
    bool boolean(bool value) { return Scalar() && (!IsData() || FData.boolean(value)); }
    bool number_integer(TJson::number_integer_t value)
    {
        return Scalar() && (!IsData() || FData.number_integer(value));
    }
    bool number_unsigned(TJson::number_unsigned_t value)
    {
        return Scalar() && (!IsData() || FData.number_unsigned(value));
    }
    bool number_float(TJson::number_float_t value, const TJson::string_t &literal)
    {
        return Scalar() && (!IsData() || FData.number_float(value, literal));
    }
    bool string(TJson::string_t &text)
    {
        if (!StartValue())
            return false;
        if (FDepth == 1 && FIndex == 0) {
            FName = std::move(text);
            return true;
        }
        return !IsData() || FData.string(text);
    }
    bool binary(TJson::binary_t &) { return false; }
    bool start_object(size_t elements)
    {
        // The text's value is the event's array, and its first element the name.
        if (FDepth == 0 || !StartValue() || (FDepth == 1 && FIndex == 0))
            return false;
        return (!IsData() || FData.start_object(elements)) && Open();
    }
    bool key(TJson::string_t &name) { return !IsData() || FData.key(name); }
    bool end_object()
    {
        return Close([&] { return FData.end_object(); });
    }
    bool start_array(size_t elements)
    {
        if (FDepth == 0) {
            if (FIsDone)
                return false;
            return Open();
        }
        if (!StartValue() || (FDepth == 1 && FIndex == 0))
            return false;
        return (!IsData() || FData.start_array(elements)) && Open();
    }
    bool end_array()
    {
        return Close([&] { return FData.end_array(); });
    }
    template <class TException> bool parse_error(size_t, const std::string &, const TException &)
    {
        return false;
    }

private:
    // A value begins at the current level: a new element of the event's array at its level.
    bool StartValue()
    {
        if (FDepth == 0)
            return false;
        if (FDepth == 1)
            ++FIndex;
        return true;
    }
    bool Scalar() { return StartValue() && !(FDepth == 1 && FIndex == 0); }
    // Whether the value at hand is the data's (or inside it).
    [[nodiscard]] bool IsData() const { return FIndex == 1; }
    bool Open()
    {
        ++FDepth;
        return true;
    }
    template <class TClose> bool Close(TClose &&close)
    {
        --FDepth;
        if (FDepth == 0) {
            FIsDone = true;
            return FIndex >= 0; // an empty array has no name
        }
        return !IsData() || close();
    }

    TData &FData;
    int FDepth = 0;
    int FIndex = -1; // the element of the event's array at hand
    bool FIsDone = false;
    std::string FName;
};

// Whether an event whose text takes ATextBytes is too costly to read (kMaxEventFormTimesText):
// then APacket says it was left out, with the event's name, its size and what it would take.
bool IsRefused(qsizetype textBytes, const TJsonPayloadCount &count, std::string_view name,
               TSocketIoPacket &packet)
{
    if (textBytes <= kMinCountedEventBytes
        || count.ReadingBytes() <= size_t(kMaxEventFormTimesText) * size_t(textBytes))
        return false;
    packet.Kind = TSocketIoPacketKind::spkRefused;
    packet.Message =
        QStringLiteral("the event %1 of %2 bytes was left out: its %3 values would take %4 "
                       "bytes to read")
            .arg(BoundedPacketText(QByteArrayView(name.data(), qsizetype(name.size()))))
            .arg(textBytes)
            .arg(count.Nodes)
            .arg(qint64(count.ReadingBytes()));
    return true;
}

// The event's array in JSON (the text after the namespace and any acknowledgement id) read as
// a stream (see kMaxDocumentEventBytes): the data is counted first, then built into exactly that
// room of ABLOCK. It reads what the document reader reads, and integers beyond 64 bits, which
// that one refuses, as numbers with their literal.
bool ReadEventStream(QByteArrayView json, const std::shared_ptr<TJsonPayloadBlock> &block,
                     const std::function<QString(std::string_view)> &nameOf,
                     TSocketIoPacket &packet)
{
    TJsonPayloadCount count;
    TEventArrayEvents<TJsonPayloadCount> counting(count);
    try {
        if (!ReadBounded(json, counting) || !counting.IsComplete())
            return false;
        packet.EventName = nameOf(counting.Name());
        if (!counting.HasData()) {
            packet.Data = TJsonPayload();
            return true;
        }
        if (IsRefused(json.size(), count, counting.Name(), packet))
            return true;
        block->Reserve(count.Nodes, count.TextBytes);
        TJsonPayloadBuilder builder(block, kMaxPacketJsonDepth);
        TEventArrayEvents<TJsonPayloadBuilder> building(builder);
        if (!ReadBounded(json, building) || !building.IsComplete() || !builder.IsComplete()) {
            builder.Abandon();
            return false;
        }
        packet.Data = builder.Take();
        return true;
    } catch (const std::exception &) {
        return false;
    }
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
    if (json.size() > target.MaxDocumentBytes)
        return ReadEventStream(json, block, nameOf, packet);
    bool isParsed = false;
    const simdjson::error_code error =
        WithDocument(json, isPadded, [&](simdjson::dom::element root, const TJsonTokens &tokens) {
            isParsed = true;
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
            // The data's first token: [ "name" , data.
            constexpr std::uint32_t dataToken = 3;
            const std::string_view text(json.data(), size_t(json.size()));
            std::optional<TJsonPayloadCount> count;
            if (json.size() > kMinCountedEventBytes) {
                count = TJsonPayloadCount::Of(data, tokens, dataToken);
                if (IsRefused(json.size(), *count, name, packet))
                    return simdjson::SUCCESS;
            }
            TJsonPayloadBuilder builder(block, kMaxPacketJsonDepth);
            if (!builder.Add(data, text, tokens, dataToken, count ? &*count : nullptr)) {
                builder.Abandon();
                return simdjson::DEPTH_ERROR;
            }
            packet.Data = builder.Take();
            return simdjson::SUCCESS;
        });
    if (isParsed || !IsReadAsStream(error))
        return error == simdjson::SUCCESS;
    // The slow way for what the document reader refuses whole where one value is odd.
    return ReadEventStream(json, block, nameOf, packet);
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
    if (IsReadAsStream(error)) {
        value = TJson();
        return ParseAsStream(text, value);
    }
    return error == simdjson::SUCCESS;
}

bool IsPacketJson(QByteArrayView text, QString *errorText)
{
    simdjson::error_code error =
        WithDocument(text, false, [](simdjson::dom::element) { return simdjson::SUCCESS; });
    if (IsReadAsStream(error)) {
        TJson value;
        if (ParseAsStream(text, value))
            return true;
    }
    if (error != simdjson::SUCCESS && errorText)
        *errorText = QString::fromUtf8(simdjson::error_message(error));
    return error == simdjson::SUCCESS;
}

qint64 MaxParsedGrowthBytes(qsizetype textBytes, const TJsonPayloadBlock &block)
{
    const auto bytes = static_cast<size_t>(std::max<qsizetype>(0, textBytes));
    // A long event is counted, then built into exactly its room (its form at most the cut); the
    // block's contents move along.
    if (textBytes > kMinCountedEventBytes)
        return block.MemoryBytes() + kMaxEventFormTimesText * textBytes;
    // The document reader asks for room for the most any text of that length holds; a text it
    // refuses for a long integer is counted and takes no more than that.
    return block.GrowthBytes(TJsonPayloadBuilder::MaxNodesFor(bytes), bytes);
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
        if (packet.Kind != TSocketIoPacketKind::spkRefused)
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
