#include "ULoggers.Secrets.h"

#include "UConvertUtils.h"
#include "UJsonLimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace {

using TJson = nlohmann::ordered_json;

QString Normalised(const QString &AName)
{
    QString result;
    result.reserve(AName.size());
    for (const QChar c : AName) {
        if (c != QLatin1Char('-') && c != QLatin1Char('_') && !c.isSpace())
            result += c.toLower();
    }
    return result;
}

// Parts of a normalised member name that mark a secret. A verification's id is one: with the
// login ID and phone it is exchanged for a temporary token. A coupling code links a platform
// to the store for whoever types it first.
constexpr std::array<const char *, 17> kSecretParts = {
    "token",          "password",         "passwd",     "secret",    "apikey",
    "authorization",  "verificationcode", "verifycode", "authcode",  "smscode",
    "smskey",         "accountkey",       "accountnum", "accountno", "bankaccount",
    "verificationid", "couplingcode"};
// Whole normalised names that mark a secret.
constexpr std::array<const char *, 4> kSecretNames = {"pwd", "otp", "pin", "key"};
// Words that start an authorisation value; the credential follows them after a blank.
constexpr std::array<const char *, 4> kSchemeWords = {"bearer", "basic", "digest", "token"};

// JSON text inside a string inside JSON text ... is parsed this many levels deep; deeper
// levels get the plain-text treatment.
constexpr int kMaxEmbeddedJsonLevels = 4;
// Longer strings are not parsed: the known secrets are replaced, then the text is cut to the
// log's limit before the pattern scrubbing, so the work per entry stays bounded.
constexpr qsizetype kMaxParsedChars = 1024 * 1024;

std::mutex gKnownLock;
std::shared_ptr<const QStringList> gKnown = std::make_shared<QStringList>();

std::shared_ptr<const QStringList> KnownSecrets()
{
    std::lock_guard lock(gKnownLock);
    return gKnown;
}

QString ReplaceKnownSecrets(QString AText)
{
    for (const QString &secret : *KnownSecrets())
        AText.replace(secret, QLatin1String(TLogSecrets::kRedacted));
    return AText;
}

// Normalised names of members that name a customer or locate them more closely than their
// district: hidden whole.
constexpr std::array<const char *, 11> kHiddenCustomerNames = {
    "orderername",      "receivername", "customername",   "buildingname",  "roadname",
    "eupmyeondong",     "ri",           "mainlandnumber", "sublandnumber", "mainbuildingnumber",
    "subbuildingnumber"};

bool IsHiddenCustomerName(const QString &ANormalisedName)
{
    for (const char *name : kHiddenCustomerNames) {
        if (ANormalisedName == QLatin1String(name))
            return true;
    }
    return false;
}

// What a member "...name" names when it is no person: these names stay readable. Any other
// name ("name", "userName", "ownerName", "driverName", a new "...Name") is taken for a person's.
constexpr std::array<const char *, 43> kThingNames = {
    "operation", "event",    "query",  "file",  "host",        "computer", "class",    "model",
    "field",     "type",     "style",  "font",  "device",      "printer",  "port",     "bank",
    "agency",    "store",    "shop",   "brand", "product",     "menu",     "category", "group",
    "option",    "release",  "code",   "app",   "application", "display",  "server",   "sheet",
    "tab",       "page",     "form",   "frame", "window",      "process",  "thread",   "logger",
    "domain",    "platform", "service"};
// Members that name the holder of an account without "name" in their name.
constexpr std::array<const char *, 2> kPersonNames = {"depositor", "accountholder"};

bool IsPersonName(const QString &ANormalisedName)
{
    for (const char *name : kPersonNames) {
        if (ANormalisedName == QLatin1String(name))
            return true;
    }
    if (!ANormalisedName.endsWith(QLatin1String("name")))
        return false;
    const QStringView thing = QStringView(ANormalisedName).chopped(4);
    for (const char *name : kThingNames) {
        if (thing.endsWith(QLatin1String(name)))
            return false;
    }
    return true;
}

bool IsBusinessNumberName(const QString &ANormalisedName)
{
    return ANormalisedName.contains(QLatin1String("businessnumber"))
           || ANormalisedName.contains(QLatin1String("biznum"))
           || ANormalisedName.contains(QLatin1String("bizno"))
           || ANormalisedName.contains(QLatin1String("registrationnumber"));
}

// Every digit of AText after the first AKeep hidden.
QString MaskDigitsAfter(const QString &AText, int AKeep)
{
    QString result = AText;
    int seen = 0;
    for (QChar &c : result) {
        if (!c.isDigit())
            continue;
        if (seen >= AKeep)
            c = QLatin1Char('*');
        ++seen;
    }
    return result;
}

// Replaces each match of APattern in AText by what AMask makes of it.
QString MaskMatches(const QString &AText, const QRegularExpression &APattern,
                    const std::function<QString(const QString &)> &AMask)
{
    QString out;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = APattern.globalMatch(AText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(AText).mid(copied, match.capturedStart(0) - copied);
        out += AMask(match.captured(0));
        copied = match.capturedEnd(0);
    }
    if (copied == 0)
        return AText;
    out += QStringView(AText).mid(copied);
    return out;
}

// Personal data found by its form wherever it stands in a text, whatever the member or the
// sentence it came in: telephone numbers (mobile, area code, 050 and 070 numbers, with or
// without separators), business registration numbers, account and card numbers (three to five
// groups of digits joined by hyphens, 10 to 16 digits in all) and the street or lot part of an
// address with its number. Dates, times, versions, ids and digits inside longer words stay.
QString MaskPersonalData(const QString &AText)
{
    static const QRegularExpression phone(QStringLiteral(
        R"re((?<![\w.\-])(?:01[016789]|0[2-6]\d?|050\d?|070)[\-. ]?\d{3,4}[\-. ]?\d{4}(?![\w\-]|\.\d))re"));
    static const QRegularExpression business(
        QStringLiteral(R"re((?<![\w.\-])\d{3}-\d{2}-\d{5}(?![\w\-]|\.\d))re"));
    static const QRegularExpression account(
        QStringLiteral(R"re((?<![\w.\-])\d{2,6}(?:-\d{2,8}){2,4}(?![\w\-]|\.\d))re"));
    // Tried once for each run of Hangul, digits and dots, from its start: a try from each
    // syllable after a dot read the rest of the run again, so a long run cost its length squared.
    static const QRegularExpression address(QStringLiteral(
        R"re((?<![가-힣0-9·.])[0-9·.]*[가-힣][가-힣0-9·.]*(?:로|길|동|읍|면|리|가)\s+\d+(?:-\d+)?(?![\d가-힣\-]))re"));
    if (AText.isEmpty())
        return AText;
    QString result = MaskMatches(
        AText, phone, [](const QString &AMatch) { return TLogSecrets::MaskPhone(AMatch); });
    result = MaskMatches(result, business,
                         [](const QString &AMatch) { return MaskDigitsAfter(AMatch, 3); });
    result = MaskMatches(result, account, [](const QString &AMatch) {
        int digits = 0;
        for (const QChar c : AMatch)
            digits += c.isDigit() ? 1 : 0;
        // Fewer digits: a date or a time, say.
        return digits >= 10 && digits <= 16 ? MaskDigitsAfter(AMatch, 0) : AMatch;
    });
    return MaskMatches(result, address, [](const QString &) { return QStringLiteral("***"); });
}

// Personal details stay in a log entry only masked, by what the member holds: people's names
// keep their first character, business numbers their first three digits, phones their ends,
// addresses their region and district, e-mail addresses their first letter and domain; memos,
// detail addresses, the finer address parts and locations are hidden whole. The texts are then
// masked by their form as well (MaskPersonalData).
void MaskCustomerDetail(const QString &AName, TJson &AValue)
{
    const QString name = Normalised(AName);
    // What the store and its riders write to each other, and a rider's phone, never stay in a
    // log, not even masked.
    if (name == QLatin1String("deliverymessage") || name == QLatin1String("deliverymessages")
        || name == QLatin1String("driverphone") || name == QLatin1String("riderphone")) {
        if (!AValue.is_null() && !(AValue.is_string() && AValue.get<std::string>().empty()))
            AValue = "***";
        return;
    }
    if (name.endsWith(QLatin1String("location"))) {
        if (!AValue.is_null())
            AValue = "***";
        return;
    }
    if (!AValue.is_string())
        return;
    const QString text = QString::fromStdString(AValue.get<std::string>());
    if (name.contains(QLatin1String("detailaddress"))
        || name.contains(QLatin1String("addressdetail")) || name.contains(QLatin1String("memo"))
        || IsHiddenCustomerName(name))
        AValue = text.isEmpty() ? "" : "***";
    else if (IsPersonName(name))
        AValue = TLogSecrets::MaskName(text).toStdString();
    else if (IsBusinessNumberName(name))
        AValue = MaskDigitsAfter(text, 3).toStdString();
    else if (name.contains(QLatin1String("phone")))
        AValue = TLogSecrets::MaskPhone(text).toStdString();
    else if (name.contains(QLatin1String("email")))
        AValue = text.isEmpty() ? "" : TLogSecrets::MaskEmail(text).toStdString();
    else if (name.contains(QLatin1String("address")) && !name.contains(QLatin1String("type"))
             && !name.contains(QLatin1String("mac")) && !name.contains(QLatin1String("ip")))
        AValue = TLogSecrets::MaskAddress(text).toStdString();
}

QString RedactAt(const QString &AText, int AEmbedLevel);

// A member name that holds a known secret (a map keyed by token, say) is renamed.
void RedactKnownSecretsInNames(TJson &AObject)
{
    const auto known = KnownSecrets();
    if (known->isEmpty())
        return;
    bool found = false;
    for (auto it = AObject.begin(); it != AObject.end() && !found; ++it) {
        const QString name = QString::fromStdString(it.key());
        found = ReplaceKnownSecrets(name) != name;
    }
    if (!found)
        return;
    TJson renamed = TJson::object();
    for (auto it = AObject.begin(); it != AObject.end(); ++it)
        renamed[ReplaceKnownSecrets(QString::fromStdString(it.key())).toStdString()] =
            std::move(*it);
    AObject = std::move(renamed);
}

void Scrub(TJson &AValue, bool ARemove, int ADepth, int AEmbedLevel)
{
    if (ADepth > kMaxJsonDepth) {
        AValue = TLogSecrets::kTooDeep;
        return;
    }
    if (AValue.is_object()) {
        RedactKnownSecretsInNames(AValue);
        for (auto it = AValue.begin(); it != AValue.end();) {
            const QString name = QString::fromStdString(it.key());
            MaskCustomerDetail(name, *it);
            if (TLogSecrets::IsSecretKey(name)) {
                if (ARemove) {
                    it = AValue.erase(it);
                    continue;
                }
                *it = TLogSecrets::kRedacted;
            } else {
                Scrub(*it, ARemove, ADepth + 1, AEmbedLevel);
            }
            ++it;
        }
    } else if (AValue.is_array()) {
        for (auto &element : AValue)
            Scrub(element, ARemove, ADepth + 1, AEmbedLevel);
    } else if (AValue.is_string()) {
        const QString text = QString::fromStdString(AValue.get<std::string>());
        const QString scrubbed = RedactAt(text, AEmbedLevel + 1);
        if (scrubbed != text)
            AValue = scrubbed.toStdString();
    }
}

bool IsSchemeWord(QStringView AWord)
{
    for (const char *word : kSchemeWords) {
        if (AWord.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The end of a string value that starts at AFrom inside JSON text escaped ABackslashes deep
// (0 for plain JSON, 1 for JSON inside a JSON string, 3 for one more level): its closing quote
// has that many backslashes before it, modulo the doubling of every further escape level.
// AText.size() when the text ends first.
qsizetype StringValueEnd(const QString &AText, qsizetype AFrom, qsizetype ABackslashes)
{
    const qsizetype period = 2 * (ABackslashes + 1);
    qsizetype run = 0;
    for (qsizetype i = AFrom; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c == QLatin1Char('\\')) {
            ++run;
            continue;
        }
        if (c == QLatin1Char('"') && run % period == ABackslashes)
            return i - ABackslashes;
        run = 0;
    }
    return AText.size();
}

// A text is made whole (WithWholeCharacters) before any pattern looks at it: a search refuses
// text that holds half a character, which left every secret and phone in such a text as it was.
// The pair scanners below then search their text again from many places without having it
// checked again each time: the check reads the whole text, so a long text with many pairs cost
// its length times their number (a minute for a large reply, on the thread that logs).
constexpr QRegularExpression::MatchOptions kWholeTextMatch =
    QRegularExpression::DontCheckSubjectStringMatchOption;

// AText with every surrogate that is not half of a pair replaced by U+FFFD.
QString WithWholeCharacters(QString AText)
{
    ReplaceBrokenSurrogates(AText);
    return AText;
}

// Replaces the values of secret "name": "value" pairs of JSON that stands inside a text,
// escaped or not, also when the text ends inside the value. AText holds whole characters.
QString RedactQuotedPairs(const QString &AText)
{
    static const QRegularExpression key(
        QStringLiteral(R"re((\\*)"([^"\\\r\n]{1,64})(\\*)"\s*:\s*)re"));
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    while (from < AText.size()) {
        const QRegularExpressionMatch match =
            key.match(AText, from, QRegularExpression::NormalMatch, kWholeTextMatch);
        if (!match.hasMatch())
            break;
        const qsizetype backslashes = match.capturedLength(1);
        qsizetype next = match.capturedEnd(0);
        if (match.capturedLength(3) != backslashes
            || !TLogSecrets::IsSecretKey(match.captured(2))) {
            from = next; // a nested object's pairs follow this name
            continue;
        }
        qsizetype valueStart = next;
        qsizetype valueEnd = next;
        const QString opening = QString(backslashes, QLatin1Char('\\')) + QLatin1Char('"');
        if (QStringView(AText).mid(next).startsWith(opening)) {
            valueStart = next + opening.size();
            valueEnd = StringValueEnd(AText, valueStart, backslashes);
        } else {
            while (valueEnd < AText.size()) {
                const QChar c = AText.at(valueEnd);
                if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('}')
                    || c == QLatin1Char(']') || c == QLatin1Char('"') || c == QLatin1Char('\\'))
                    break;
                ++valueEnd;
            }
        }
        if (valueEnd > valueStart) {
            out += QStringView(AText).mid(copied, valueStart - copied);
            out += QLatin1String(TLogSecrets::kRedacted);
            copied = valueEnd;
        }
        from = std::max(valueEnd, next);
    }
    if (copied == 0)
        return AText;
    out += QStringView(AText).mid(copied);
    return out;
}

// Replaces the values of secret name=value and name: value pairs wherever they stand. AText
// holds whole characters.
QString RedactNamedPairs(const QString &AText)
{
    static const QRegularExpression pair(
        QStringLiteral(R"re((?<![\w"\\-])([A-Za-z][\w.-]{0,63})\s*[=:]\s*)re"));
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    while (from < AText.size()) {
        const QRegularExpressionMatch match =
            pair.match(AText, from, QRegularExpression::NormalMatch, kWholeTextMatch);
        if (!match.hasMatch())
            break;
        const qsizetype valueStart = match.capturedEnd(0);
        if (!TLogSecrets::IsSecretKey(match.captured(1))) {
            from = valueStart; // the value may itself hold a pair ("error:password=...")
            continue;
        }
        qsizetype start = valueStart;
        qsizetype end = valueStart;
        const QChar quote = start < AText.size() ? AText.at(start) : QChar();
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            start = valueStart + 1;
            end = AText.indexOf(quote, start);
            if (end < 0)
                end = AText.size();
        } else {
            auto wordEnd = [&AText](qsizetype AFrom) {
                qsizetype i = AFrom;
                while (i < AText.size()) {
                    const QChar c = AText.at(i);
                    if (c.isSpace() || c == QLatin1Char('&') || c == QLatin1Char('"')
                        || c == QLatin1Char('\'') || c == QLatin1Char(',') || c == QLatin1Char(';')
                        || c == QLatin1Char('<') || c == QLatin1Char('>'))
                        break;
                    ++i;
                }
                return i;
            };
            end = wordEnd(start);
            // "Authorization: Basic dXNl..." hides the credential after the scheme word too.
            if (IsSchemeWord(QStringView(AText).mid(start, end - start)) && end < AText.size()
                && AText.at(end) == QLatin1Char(' ')) {
                qsizetype credential = end;
                while (credential < AText.size() && AText.at(credential) == QLatin1Char(' '))
                    ++credential;
                end = wordEnd(credential);
            }
        }
        if (end > start
            && QStringView(AText).mid(start, end - start)
                   != QLatin1String(TLogSecrets::kRedacted)) {
            out += QStringView(AText).mid(copied, start - copied);
            out += QLatin1String(TLogSecrets::kRedacted);
            copied = end;
        }
        from = std::max(end, valueStart + 1);
    }
    if (copied == 0)
        return AText;
    out += QStringView(AText).mid(copied);
    return out;
}

QString RedactPlain(const QString &AText)
{
    static const QRegularExpression bearer(
        QStringLiteral("(Bearer)(\\s+|%20|\\+)[^\\s&\"',;\\\\]+"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = ReplaceKnownSecrets(WithWholeCharacters(AText));
    result.replace(bearer, QStringLiteral("\\1 ") + QLatin1String(TLogSecrets::kRedacted));
    return MaskPersonalData(RedactNamedPairs(RedactQuotedPairs(result)));
}

QString RedactAt(const QString &AText, int AEmbedLevel)
{
    if (AText.size() > kMaxParsedChars) {
        // Too long to parse for a log entry: only the part that can be logged is scrubbed.
        return RedactPlain(
            TLogSecrets::Shortened(ReplaceKnownSecrets(AText), TLogSecrets::kMaxLogTextChars));
    }
    if (AEmbedLevel <= kMaxEmbeddedJsonLevels) {
        const QString trimmed = AText.trimmed();
        if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
            TJson json = ParseBoundedJson(trimmed.toStdString());
            if (!json.is_discarded()) {
                Scrub(json, false, 0, AEmbedLevel);
                return QString::fromStdString(
                    json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            }
        }
    }
    return RedactPlain(AText);
}

} // namespace

bool TLogSecrets::IsSecretKey(const QString &AName)
{
    const QString name = Normalised(AName);
    for (const char *part : kSecretParts) {
        if (name.contains(QLatin1String(part)))
            return true;
    }
    for (const char *whole : kSecretNames) {
        if (name == QLatin1String(whole))
            return true;
    }
    return false;
}

void TLogSecrets::RemoveSecretMembers(nlohmann::ordered_json &AValue)
{
    Scrub(AValue, true, 0, 0);
}

void TLogSecrets::RedactSecretMembers(nlohmann::ordered_json &AValue)
{
    Scrub(AValue, false, 0, 0);
}

QString TLogSecrets::RedactText(const QString &AText)
{
    return RedactAt(AText, 0);
}

void TLogSecrets::AddKnownSecrets(const QStringList &AValues)
{
    std::lock_guard lock(gKnownLock);
    QStringList newest;
    for (const QString &value : AValues) {
        if (value.size() >= kMinKnownSecretLength && !newest.contains(value))
            newest.append(value);
    }
    for (const QString &value : *gKnown) {
        if (!newest.contains(value) && newest.size() < kMaxKnownSecrets)
            newest.append(value);
    }
    // Replaced longest first, so a secret that contains another is replaced whole.
    auto known = std::make_shared<QStringList>(newest);
    std::stable_sort(known->begin(), known->end(),
                     [](const QString &A, const QString &B) { return A.size() > B.size(); });
    gKnown = std::move(known);
}

void TLogSecrets::ClearKnownSecrets()
{
    std::lock_guard lock(gKnownLock);
    gKnown = std::make_shared<QStringList>();
}

void TLogSecrets::ScrubEntry(QString &AMessage, nlohmann::ordered_json &AData)
{
    AMessage = Shortened(RedactText(AMessage));
    if (AData.is_null() || AData.is_discarded())
        return;
    RedactSecretMembers(AData);
    // Cut every long text of the data (scrubbed above, so no secret is split by the cut).
    std::vector<TJson *> pending{&AData};
    while (!pending.empty()) {
        TJson *value = pending.back();
        pending.pop_back();
        if (value->is_structured()) {
            for (auto &child : *value)
                pending.push_back(&child);
        } else if (value->is_string()
                   && value->get_ref<const std::string &>().size()
                          > static_cast<std::size_t>(kMaxLogTextChars)) {
            *value = Shortened(QString::fromStdString(value->get<std::string>())).toStdString();
        }
    }
}

QString TLogSecrets::Shortened(const QString &AText, qsizetype AMaxChars)
{
    if (AText.size() <= AMaxChars)
        return AText;
    qsizetype cut = AMaxChars;
    if (cut > 0 && AText.at(cut - 1).isHighSurrogate())
        --cut; // never split a character
    return AText.left(cut) + QStringLiteral(" ... (%1 more characters)").arg(AText.size() - cut);
}

QString TLogSecrets::MaskPhone(const QString &APhone)
{
    int digits = 0;
    for (const QChar c : APhone)
        digits += c.isDigit() ? 1 : 0;
    QString result = APhone;
    int seen = 0;
    for (QChar &c : result) {
        if (!c.isDigit())
            continue;
        if (seen >= 3 && seen < digits - 4)
            c = QLatin1Char('*');
        ++seen;
    }
    return result;
}

QString TLogSecrets::MaskAddress(const QString &AAddress)
{
    const QStringList words = AAddress.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() <= 2)
        return words.isEmpty() ? QString() : words.join(QLatin1Char(' ')) + QStringLiteral(" ***");
    return words.mid(0, 2).join(QLatin1Char(' ')) + QStringLiteral(" ***");
}

QString TLogSecrets::MaskName(const QString &AName)
{
    const QString name = AName.trimmed();
    if (name.isEmpty())
        return {};
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + QString(name.size() - first, QLatin1Char('*'));
}

QString TLogSecrets::MaskEmail(const QString &AEmail)
{
    const qsizetype at = AEmail.lastIndexOf(QLatin1Char('@'));
    if (at <= 0)
        return QStringLiteral("***");
    return AEmail.left(1) + QStringLiteral("***") + AEmail.mid(at);
}
