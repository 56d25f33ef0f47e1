/*
 * Writes JSON in two ways and supplies the time, escaping and URL helpers around it. The path
 * setters turn their value into a JSON value first, then find the receiving object through
 * WalkPath; one family replaces an existing pair, the other leaves it alone. The key overloads all
 * end in ReplacePair on the object itself. TJson instead appends tokens to a text and keeps a
 * stack of open containers, so a root must be begun before values are added and each container
 * closed by its own kind. VariantToJson serves both ways, and date-times pass through the local
 * offset cached per thread.
 */
#include "UJsonUtils.h"

#include "UConvertUtils.h"
#include "UVariantUtils.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

using json = nlohmann::ordered_json;

namespace {

// Milliseconds of a hundred million days either side of 1970: past every date a calendar holds
// and still well inside the range of a 64-bit integer and of QDateTime.
constexpr double kMaxDateMs = 8.64e15;

// Walks the path's objects (making them where needed) and returns the object that receives the
// last key, with that key; nullptr when nothing is to be written.
json *WalkPath(json &AJson, const QString &APath, std::string &ALastKey)
{
    // Only an existing object is accepted as the root: a default-constructed (null) JSON value is
    // not turned into one, so nothing is written to it.
    if (APath.isEmpty() || !AJson.is_object())
        return nullptr;
    // Empty parts are kept, so "a..b" walks through an object whose key is the empty string. Only
    // an empty last key is refused, and that happens before anything in AJson changes.
    const QStringList keys = APath.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (keys.last().isEmpty())
        return nullptr;
    json *current = &AJson;
    // Stops one short of the last key. For "a.b.c" it steps into "a" and then "b", and leaves "c"
    // to the caller.
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        const std::string key = keys.at(i).toStdString();
        const auto it = current->find(key);
        if (it != current->end() && it->is_object()) {
            current = &*it;
            continue;
        }
        // A number, string, array or null in the way is dropped; its replacement object lands at
        // the end of the parent, not in the old position.
        if (it != current->end())
            current->erase(key);
        // The ordered object is a vector of pairs, so appending directly skips the library's
        // search for a duplicate. That is right only because the key is known to be absent here.
        // The pointer taken to the new element holds as long as the parent vector does not change,
        // and the walk only goes deeper from here.
        auto &pairs = current->get_ref<json::object_t &>();
        pairs.emplace_back(key, json::object());
        current = &pairs.back().second;
    }
    ALastKey = keys.last().toStdString();
    return current;
}

// Erasing first keeps keys unique, since emplace_back does not look for an existing one. With
// {"a":1,"b":2}, replacing "a" by 3 gives {"b":2,"a":3}.
void ReplacePair(json &AObject, const std::string &AKey, json AValue)
{
    if (AKey.empty() || !AObject.is_object())
        return;
    AObject.erase(AKey);
    AObject.get_ref<json::object_t &>().emplace_back(AKey, std::move(AValue));
}

void PutUnlessPresent(json &AJson, const QString &APath, json AValue)
{
    try {
        std::string key;
        json *target = WalkPath(AJson, APath, key);
        // A key that holds null counts as present, so an object put after SetJsonPathNull at the
        // same path is not written.
        if (target != nullptr && !target->contains(key))
            target->get_ref<json::object_t &>().emplace_back(key, std::move(AValue));
    } catch (const std::exception &) {
    }
}

void ReplaceAtPath(json &AJson, const QString &APath, json AValue)
{
    try {
        std::string key;
        if (json *target = WalkPath(AJson, APath, key))
            ReplacePair(*target, key, std::move(AValue));
    } catch (const std::exception &) {
    }
}

// Types without a case of their own, unsigned integers among them, reach the default branch and
// become JSON strings. The QDateTime case can throw, because DateTimeToUnixMs rejects local times
// that do not exist.
json VariantToJson(const QVariant &AValue)
{
    if (!AValue.isValid())
        return json("");
    switch (AValue.metaType().id()) {
    case QMetaType::Int:
        return json(AValue.toInt());
    case QMetaType::LongLong:
    case QMetaType::Long:
        return json(static_cast<std::int64_t>(AValue.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return JsonFloat(AValue.toDouble());
    case QMetaType::Bool:
        return json(AValue.toBool());
    case QMetaType::QDateTime:
        return JsonFloat(DateTimeToUnixMs(QDateTimeToDateTime(AValue.toDateTime())));
    case QMetaType::Nullptr:
        return json("");
    default:
        return json(VarToStr(AValue).toStdString());
    }
}

// Returns the seconds to add to UTC to get local time at that instant. Negative times are rounded
// down, not toward zero: -1 ms gives (-1 - 999) / 1000 = -1, the second it belongs to, where plain
// division would give 0.
qint64 LocalOffsetSecsAt(qint64 AUtcMs)
{
    // Asking the system reads the time zone (a file status at least) each time; the offset can
    // only change at a whole second, so each thread keeps the last second's.
    const qint64 second = AUtcMs >= 0 ? AUtcMs / 1000 : (AUtcMs - 999) / 1000;
    // The starting value cannot equal a real second, as milliseconds divided by 1000 never get
    // near it, so the first call on each thread asks the system. Being per thread, the pair needs
    // no lock.
    thread_local qint64 lastSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 lastOffset = 0;
    if (second != lastSecond) {
        lastOffset = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime).offsetFromUtc();
        lastSecond = second;
    }
    return lastOffset;
}

// Dumping a JSON string value yields the text already escaped and with its surrounding quotes,
// ready to append as a key or a value.
QString JsonStringToken(const QString &AValue)
{
    return QString::fromStdString(json(AValue.toStdString()).dump());
}

} // namespace

// ---------------------------------------------------------------------------------------------

void SetJsonPathValue(json &AJson, const QString &APath, const QVariant &AValue)
{
    // The value is converted before ReplaceAtPath starts, outside that function's own try block. A
    // conversion that throws therefore leaves AJson untouched, with any old pair still in place.
    try {
        ReplaceAtPath(AJson, APath, VariantToJson(AValue));
    } catch (const std::exception &) {
    }
}

void SetJsonPathDateTime(json &AJson, const QString &APath, TDateTime AValue)
{
    try {
        ReplaceAtPath(AJson, APath, JsonFloat(DateTimeToUnixMs(AValue)));
    } catch (const std::exception &) {
    }
}

void SetJsonPathObject(json &AJson, const QString &APath, json AObject)
{
    PutUnlessPresent(AJson, APath, std::move(AObject));
}

void SetJsonPathNull(json &AJson, const QString &APath)
{
    // Writes a real JSON null, unlike a null or invalid QVariant given to SetJsonPathValue, which
    // becomes "".
    PutUnlessPresent(AJson, APath, json(nullptr));
}

void SetJsonPathArray(json &AJson, const QString &APath, json AArray)
{
    PutUnlessPresent(AJson, APath, std::move(AArray));
}

void SetJsonPathStringArray(json &AJson, const QString &APath, const QStringList &AValues)
{
    // Starting from an explicit array makes an empty list come out as []; a default JSON value
    // would stay null when nothing is pushed.
    json array = json::array();
    for (const QString &value : AValues)
        array.push_back(value.toStdString());
    ReplaceAtPath(AJson, APath, std::move(array));
}

void SetJsonPathIntegerArray(json &AJson, const QString &APath, const QList<int> &AValues)
{
    json array = json::array();
    for (int value : AValues)
        array.push_back(value);
    ReplaceAtPath(AJson, APath, std::move(array));
}

void SetJsonPathPairArray(json &AJson, const QString &APath, const QStringList &AKeys,
                          const QStringList &AValues)
{
    try {
        std::string key;
        json *target = WalkPath(AJson, APath, key);
        if (target == nullptr || AKeys.isEmpty() || target->contains(key))
            return;
        json array = json::array();
        for (qsizetype i = 0; i < AKeys.size(); ++i) {
            // AKeys sets the length: missing values become "" and surplus ones are ignored. Keys
            // a, b with the single value 1 give [["a","1"],["b",""]].
            const QString value = i < AValues.size() ? AValues.at(i) : QString();
            array.push_back(json::array({AKeys.at(i).toStdString(), value.toStdString()}));
        }
        target->get_ref<json::object_t &>().emplace_back(key, std::move(array));
    } catch (const std::exception &) {
    }
}

void AddOrReplacePair(json &AJson, const QString &AKey, json AValue)
{
    try {
        ReplacePair(AJson, AKey.toStdString(), std::move(AValue));
    } catch (const std::exception &) {
    }
}

void AddOrReplacePair(json &AJson, const QString &AKey, const QString &AValue)
{
    // The explicit json(...) selects the general overload. Passing AValue on as it is would call
    // this same function again; the other typed overloads depend on this too.
    AddOrReplacePair(AJson, AKey, json(AValue.toStdString()));
}

// Without this overload a string literal would go to the bool one, because C++ prefers the
// built-in pointer-to-bool conversion over constructing a QString.
void AddOrReplacePair(json &AJson, const QString &AKey, const char *AValue)
{
    AddOrReplacePair(AJson, AKey, json(std::string(AValue != nullptr ? AValue : "")));
}

void AddOrReplacePair(json &AJson, const QString &AKey, double AValue)
{
    AddOrReplacePair(AJson, AKey, JsonFloat(AValue));
}

void AddOrReplacePair(json &AJson, const QString &AKey, int AValue)
{
    AddOrReplacePair(AJson, AKey, json(AValue));
}

void AddOrReplacePair(json &AJson, const QString &AKey, long AValue)
{
    // long has 32 or 64 bits depending on the platform, so both long forms are stored as a 64-bit
    // integer.
    AddOrReplacePair(AJson, AKey, json(static_cast<std::int64_t>(AValue)));
}

void AddOrReplacePair(json &AJson, const QString &AKey, long long AValue)
{
    AddOrReplacePair(AJson, AKey, json(static_cast<std::int64_t>(AValue)));
}

void AddOrReplacePair(json &AJson, const QString &AKey, bool AValue)
{
    AddOrReplacePair(AJson, AKey, json(AValue));
}

void AddOrReplacePair(json &AJson, const QString &AKey, const QStringList &AValues)
{
    json array = json::array();
    for (const QString &value : AValues)
        array.push_back(value.toStdString());
    AddOrReplacePair(AJson, AKey, std::move(array));
}

void AddOrReplacePair(json &AJson, const QString &AKey, const QList<int> &AValues)
{
    json array = json::array();
    for (int value : AValues)
        array.push_back(value);
    AddOrReplacePair(AJson, AKey, std::move(array));
}

void AddOrReplaceDateTimePair(json &AJson, const QString &AKey, TDateTime AValue)
{
    try {
        AddOrReplacePair(AJson, AKey, JsonFloat(DateTimeToUnixMs(AValue)));
    } catch (const std::exception &) {
    }
}

// ---------------------------------------------------------------------------------------------

double DateTimeToUnixMs(TDateTime ADateTime)
{
    // The wall-clock value read as if it were UTC, then moved back by the offset that is in
    // force at the resulting instant. The offsets a day before and after cover any transition.
    const long double wallMs =
        (static_cast<long double>(ADateTime) - kUnixDateDelta) * kMSecsPerDay;
    // Far past any date (a hundred million days): no instant, and no conversion to an integer.
    if (!std::isfinite(ADateTime) || std::fabs(wallMs) > kMaxDateMs)
        throw EConvertError(QStringLiteral("Invalid date-time"));
    // The range check above keeps this cast defined. It needs isfinite as well, because a NaN
    // compares false with every limit. The whole milliseconds serve only to look up offsets; the
    // fraction stays in wallMs for the final rounding.
    const auto wall = static_cast<qint64>(std::floor(wallMs));
    const qint64 candidates[2] = {LocalOffsetSecsAt(wall - 86400000),
                                  LocalOffsetSecsAt(wall + 86400000)};
    qint64 chosen = 0;
    int valid = 0;
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && candidates[1] == candidates[0])
            break;
        const qint64 offset = candidates[i];
        // An offset fits only if it is in force at the instant it leads to. Take a zone that moves
        // from +1 h to +2 h at 01:00 UTC: local 02:30 gives 01:30 UTC with +1 h, where +2 h
        // applies, and 00:30 UTC with +2 h, where +1 h applies. Neither fits, so the time does not
        // exist.
        if (LocalOffsetSecsAt(wall - offset * 1000) != offset)
            continue;
        const bool isDaylight =
            QDateTime::fromMSecsSinceEpoch(wall - offset * 1000, Qt::LocalTime).isDaylightTime();
        // The first offset that fits is taken even if it is daylight time; a later one replaces it
        // only if it is standard time. When +2 h returns to +1 h at 01:00 UTC, local 02:30 fits
        // both, and +1 h wins, giving 01:30 UTC.
        if (valid == 0 || !isDaylight)
            chosen = offset; // an ambiguous local time counts as standard time
        ++valid;
    }
    if (valid == 0)
        throw EConvertError(QStringLiteral("Local time does not exist in the local time zone"));
    // Subtracts from the unfloored value so that the fraction takes part in rounding: 999.6 ms at
    // offset 0 gives 1000, not 999.
    return static_cast<double>(std::nearbyint(wallMs - chosen * 1000.0L));
}

// An instant has exactly one offset, so no choice is needed in this direction. In a repeated
// autumn hour two instants give the same local time, and DateTimeToUnixMs then returns the
// standard-time one for both.
TDateTime UnixMsToDateTime(double AMs)
{
    // The zone's offset is looked up at a moment a date can hold (a converted NaN or a number
    // past it would be undefined); such a time stays as meaningless as it came.
    const double at =
        std::isfinite(AMs) ? std::clamp(std::floor(AMs), -kMaxDateMs, kMaxDateMs) : 0.0;
    const qint64 offset = LocalOffsetSecsAt(static_cast<qint64>(at));
    return static_cast<double>((static_cast<long double>(AMs) + offset * 1000.0L) / kMSecsPerDay
                               + kUnixDateDelta);
}

QString EscapeGraphQLString(const QString &AText)
{
    if (AText.isEmpty())
        return AText;
    QString result;
    result.reserve(AText.size() + AText.size() / 8 + 8);
    for (QChar ch : AText) {
        // Each character is examined once, so the backslashes added here are not escaped again. No
        // surrounding quotes are added, unlike JsonStringToken.
        switch (ch.unicode()) {
        case u'\\':
            result += QLatin1String("\\\\");
            break;
        case u'"':
            result += QLatin1String("\\\"");
            break;
        case u'\r':
            result += QLatin1String("\\r");
            break;
        case u'\n':
            result += QLatin1String("\\n");
            break;
        case u'\t':
            result += QLatin1String("\\t");
            break;
        case u'\b':
            result += QLatin1String("\\b");
            break;
        case u'\f':
            result += QLatin1String("\\f");
            break;
        default:
            if (ch.unicode() < 0x20) {
                result += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                result += ch;
            }
            break;
        }
    }
    return result;
}

QString BuildUrl(const QString &AHost, int APort, const QString &AScheme, const QString &APath,
                 const QString &AQuery)
{
    QString scheme = AScheme;
    if (scheme.isEmpty()) {
        switch (APort) {
        case 20:
            scheme = QStringLiteral("ftp");
            break;
        case 80:
            scheme = QStringLiteral("http");
            break;
        case 443:
            scheme = QStringLiteral("https");
            break;
        case 587:
            scheme = QStringLiteral("smtp");
            break;
        default:
            throw Exception(QStringLiteral("Unknown protocol."));
        }
    }
    scheme.remove(QLatin1Char(':'));
    scheme.remove(QLatin1Char('/'));
    scheme += QStringLiteral("://");
    if (AHost.contains(QStringLiteral("://")))
        throw Exception(QStringLiteral("Host must not contain protocol explanation. ex) "
                                       "api.example.com, 192.168.0.10"));
    // The comparison includes "://" because the suffix is already attached, and it is
    // case-sensitive. Port 443 is written out even for https.
    const QString port = (APort == 80 && scheme == QStringLiteral("http://"))
                             ? QString()
                             : QLatin1Char(':') + QString::number(APort);
    QString path = APath;
    if (path.startsWith(QLatin1Char('/')))
        path = path.mid(1).trimmed();
    QString query = AQuery;
    if (query.startsWith(QLatin1Char('?')))
        query = query.mid(1).trimmed();
    return scheme + AHost + port + QLatin1Char('/') + path + QLatin1Char('?') + query;
}

// ---------------------------------------------------------------------------------------------

void TJson::NewLine(int ALevel)
{
    FText += QLatin1Char('\n');
    FText += QString(ALevel * 2, QLatin1Char(' '));
}

// Prepares the text for one value, be it a plain token or a nested container. Inside an object
// WriteKey has already written the comma and counted the pair, so here the pending key is only
// used up; inside an array the comma, line break and count happen here.
void TJson::BeforeValue()
{
    if (FLevels.empty()) {
        if (FStarted)
            throw Exception(QStringLiteral("Invalid JSON writer state: the root is closed"));
        return;
    }
    TLevel &level = FLevels.back();
    if (level.IsObject) {
        if (!level.KeyPending)
            throw Exception(QStringLiteral("Invalid JSON writer state: a pair needs a key"));
        level.KeyPending = false;
        return;
    }
    if (level.Count > 0)
        FText += QLatin1Char(',');
    if (FIndented)
        NewLine(static_cast<int>(FLevels.size()));
    ++level.Count;
}

void TJson::WriteKey(const QString &AKey)
{
    // Checked before any text is appended, so a refused key leaves the output as it was.
    if (FLevels.empty() || !FLevels.back().IsObject || FLevels.back().KeyPending)
        throw Exception(QStringLiteral("Invalid JSON writer state: no object for a pair"));
    TLevel &level = FLevels.back();
    if (level.Count > 0)
        FText += QLatin1Char(',');
    if (FIndented)
        NewLine(static_cast<int>(FLevels.size()));
    FText += JsonStringToken(AKey);
    FText += FIndented ? QStringLiteral(": ") : QStringLiteral(":");
    ++level.Count;
    // Until a value follows, this flag makes a second key or a closing brace raise.
    level.KeyPending = true;
}

TJson &TJson::AddRaw(const QString &AToken)
{
    // The root has to be an object or array; a lone value cannot start the text.
    if (FLevels.empty())
        throw Exception(QStringLiteral("Invalid JSON writer state: nothing begun"));
    BeforeValue();
    FText += AToken;
    return *this;
}

TJson &TJson::Add(const QString &AValue)
{
    return AddRaw(JsonStringToken(AValue));
}

TJson &TJson::Add(double AValue)
{
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(AValue))
        return AddRaw(QStringLiteral("null"));
    // A whole number (an id of sixteen digits among them) is written exactly, as JsonFloat
    // writes it: its 15-digit form would be another number.
    const json number = JsonFloat(AValue);
    if (number.is_number_integer())
        return AddRaw(QString::fromStdString(number.dump()));
    return AddRaw(FloatToStrGeneral(AValue));
}

TJson &TJson::Add(const QVariant &AValue)
{
    // An invalid or null variant is written as "", not as null.
    return AddRaw(QString::fromStdString(VariantToJson(AValue).dump()));
}

TJson &TJson::AddDateTime(TDateTime AValue)
{
    // Local time as text, with no offset and no conversion to UTC, unlike the Unix milliseconds
    // the path setters write.
    return Add(FormatDateTimeWith(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"), AValue,
                                  QLatin1Char('-'), QLatin1Char(':')));
}

TJson &TJson::AddNull()
{
    return AddRaw(QStringLiteral("null"));
}

TJson &TJson::AddNull(const QString &AKey)
{
    WriteKey(AKey);
    return AddNull();
}

TJson &TJson::AddUndefined()
{
    return AddRaw(QStringLiteral("undefined"));
}

TJson &TJson::AddUndefined(const QString &AKey)
{
    WriteKey(AKey);
    return AddUndefined();
}

void TJson::Open(bool AIsObject)
{
    if (FLevels.empty()) {
        if (FStarted)
            throw Exception(QStringLiteral("Invalid JSON writer state: the root is closed"));
        FStarted = true;
    } else {
        // A nested container is itself a value of its parent, so it needs the same comma or
        // pending key as a plain one.
        BeforeValue();
    }
    FText += AIsObject ? QLatin1Char('{') : QLatin1Char('[');
    FLevels.push_back(TLevel{AIsObject, 0, false});
}

void TJson::Close(bool AIsObject)
{
    if (FLevels.empty() || FLevels.back().IsObject != AIsObject || FLevels.back().KeyPending)
        throw Exception(QStringLiteral("Invalid JSON writer state: nothing to close"));
    // Read before the level is popped. An empty container stays {} or [] even when indented, and
    // after the pop the stack size is the parent's depth, which lines the closing bracket up with
    // the line that opened it.
    const bool hadItems = FLevels.back().Count > 0;
    FLevels.pop_back();
    if (FIndented && hadItems)
        NewLine(static_cast<int>(FLevels.size()));
    FText += AIsObject ? QLatin1Char('}') : QLatin1Char(']');
}

TJson &TJson::BeginObject()
{
    Open(true);
    return *this;
}

TJson &TJson::BeginObject(const QString &AKey)
{
    // The key must come first: Open then uses it up as the parent's pending key.
    WriteKey(AKey);
    Open(true);
    return *this;
}

TJson &TJson::BeginArray()
{
    Open(false);
    return *this;
}

TJson &TJson::BeginArray(const QString &AKey)
{
    WriteKey(AKey);
    Open(false);
    return *this;
}

TJson &TJson::EndObject()
{
    Close(true);
    return *this;
}

TJson &TJson::EndArray()
{
    Close(false);
    return *this;
}

TJson &TJson::Clear()
{
    // Indentation is also reset here, but only once a root was begun. An indentation chosen
    // through ToString on a fresh writer survives this call.
    if (FStarted) {
        FText.clear();
        FLevels.clear();
        FStarted = false;
        FIndented = false;
    }
    return *this;
}

QString TJson::ToString(bool AIndented)
{
    // Open containers are not closed or checked, so the text may be incomplete. Calling this
    // without an argument also turns indentation off for later tokens.
    const QString text = FText;
    FIndented = AIndented;
    return text;
}

TJsonUtil::TJsonUtil() : FJson(std::make_unique<TJson>()) {}

TJson &TJsonUtil::Jsons()
{
    if (!FJson)
        FJson = std::make_unique<TJson>();
    // Hands out the same writer each time, so text from an earlier use must be taken with ToString
    // before this is called again.
    return FJson->Clear();
}

TJsonUtil *JsonUtil()
{
    // Built once on the first call and owned by this function; callers must not delete the
    // returned pointer.
    static TJsonUtil instance;
    return &instance;
}
