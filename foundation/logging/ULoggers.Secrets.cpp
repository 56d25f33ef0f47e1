#include "ULoggers.Secrets.h"

#include <QRegularExpression>

#include <array>

namespace {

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

// Parts of a normalised member name that mark a secret.
constexpr std::array<const char *, 13> kSecretParts = {
    "token",         "password",         "passwd",       "secret",   "apikey",
    "authorization", "verificationcode", "verifycode",   "authcode", "smscode",
    "smskey",        "accountkey",       "accountnumber"};
// Whole normalised names that mark a secret.
constexpr std::array<const char *, 4> kSecretNames = {"pwd", "otp", "pin", "key"};

// Customer details stay in a log entry only masked: phones keep their ends, addresses their
// region and district; detail addresses, building names and locations are hidden whole.
void MaskCustomerDetail(const QString &AName, nlohmann::ordered_json &AValue)
{
    const QString name = Normalised(AName);
    if (name == QLatin1String("location")) {
        if (!AValue.is_null())
            AValue = "***";
        return;
    }
    if (!AValue.is_string())
        return;
    const QString text = QString::fromStdString(AValue.get<std::string>());
    if (name.contains(QLatin1String("phone")))
        AValue = TLogSecrets::MaskPhone(text).toStdString();
    else if (name.contains(QLatin1String("detailaddress"))
             || name.contains(QLatin1String("addressdetail"))
             || name == QLatin1String("buildingname"))
        AValue = text.isEmpty() ? "" : "***";
    else if (name.contains(QLatin1String("address")) && !name.contains(QLatin1String("type"))
             && !name.contains(QLatin1String("mac")) && !name.contains(QLatin1String("ip"))
             && !name.contains(QLatin1String("email")))
        AValue = TLogSecrets::MaskAddress(text).toStdString();
}

template <bool ARemove> void Scrub(nlohmann::ordered_json &AValue)
{
    if (AValue.is_object()) {
        for (auto it = AValue.begin(); it != AValue.end();) {
            const QString name = QString::fromStdString(it.key());
            MaskCustomerDetail(name, *it);
            if (TLogSecrets::IsSecretKey(name)) {
                if constexpr (ARemove) {
                    it = AValue.erase(it);
                    continue;
                } else {
                    *it = TLogSecrets::kRedacted;
                }
            } else {
                Scrub<ARemove>(*it);
            }
            ++it;
        }
    } else if (AValue.is_array()) {
        for (auto &element : AValue)
            Scrub<ARemove>(element);
    }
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
    Scrub<true>(AValue);
}

void TLogSecrets::RedactSecretMembers(nlohmann::ordered_json &AValue)
{
    Scrub<false>(AValue);
}

QString TLogSecrets::RedactText(const QString &AText)
{
    const QString trimmed = AText.trimmed();
    if (trimmed.startsWith(QLatin1Char('{')) || trimmed.startsWith(QLatin1Char('['))) {
        auto json = nlohmann::ordered_json::parse(trimmed.toStdString(), nullptr, false);
        if (!json.is_discarded()) {
            RedactSecretMembers(json);
            return QString::fromStdString(
                json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        }
    }
    static const QRegularExpression bearer(QStringLiteral("(Bearer)(\\s+|%20|\\+)[^\\s&\"',;]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pair(
        QStringLiteral("([A-Za-z][A-Za-z0-9_-]*)(\\s*[=:]\\s*)(\"?)([^\\s&\"',;]+)"));
    QString result = AText;
    result.replace(bearer, QStringLiteral("\\1 ") + QLatin1String(kRedacted));
    QString out;
    qsizetype last = 0;
    auto it = pair.globalMatch(result);
    while (it.hasNext()) {
        const auto match = it.next();
        if (!IsSecretKey(match.captured(1)) || match.captured(4) == QLatin1String(kRedacted))
            continue;
        out += result.mid(last, match.capturedStart(4) - last) + QLatin1String(kRedacted);
        last = match.capturedEnd(4);
    }
    out += result.mid(last);
    return out;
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
