#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// Keeps secrets and customer details out of log entries. The logger handler runs every entry
// through ScrubEntry before any logger sees it; the block builders of the log metadata scrub
// their texts as well, so a block is clean wherever it goes. Any thread.
class TLogSecrets final
{
public:
    TLogSecrets() = delete;

    // True for member names that hold a secret: tokens, passwords and their digests, API keys,
    // authorisation values, secrets, verification codes, SMS and withdrawal keys and bank
    // account numbers ("accessToken", "user-password",
    // "x-api-key", "verificationCode", ...). Compared without case, "-", "_" and blanks.
    [[nodiscard]] static bool IsSecretKey(const QString &AName);

    // Remove (or replace by kRedacted) every secret member, at any depth; mask customer
    // details; scrub every string value as RedactText does. Values nested deeper than
    // kMaxJsonDepth are replaced by kTooDeep, so the result can always be printed.
    static void RemoveSecretMembers(nlohmann::ordered_json &AValue);
    static void RedactSecretMembers(nlohmann::ordered_json &AValue);

    // A text that may carry secrets. JSON text has its secret members redacted (and is written
    // compact). Any other text has replaced: the known secrets (AddKnownSecrets) wherever they
    // stand; bearer and basic credentials; the values of secret "name": "value" pairs of JSON
    // inside the text (also escaped JSON, and a pair cut short by the text's end); the values of
    // secret name=value and name: value pairs anywhere in the text.
    [[nodiscard]] static QString RedactText(const QString &AText);

    // The signed-in user's own secrets (access and refresh token, password digest), hidden by
    // value from every log entry whatever surrounds them. They are remembered for the rest of
    // the run (the newest kMaxKnownSecrets), so a token replaced by a renewal stays hidden too.
    // Values shorter than kMinKnownSecretLength are ignored.
    static void AddKnownSecrets(const QStringList &AValues);
    // Forgets them all (tests).
    static void ClearKnownSecrets();

    // The last scrubbing of a log entry: RedactText on the message, RedactSecretMembers on the
    // data, and texts longer than kMaxLogTextChars cut (with a note of how much was cut).
    static void ScrubEntry(QString &AMessage, nlohmann::ordered_json &AData);
    // AText cut to AMaxChars characters, followed by " ... (N more characters)" when cut.
    [[nodiscard]] static QString Shortened(const QString &AText,
                                           qsizetype AMaxChars = kMaxLogTextChars);

    // "010-1234-5678" -> "010-****-5678": every digit but the first three and the last four.
    [[nodiscard]] static QString MaskPhone(const QString &APhone);
    // Keeps the first two words of an address (region and district) and hides the rest.
    [[nodiscard]] static QString MaskAddress(const QString &AAddress);
    // "김철수" -> "김**": the first character, then one "*" for each other one.
    [[nodiscard]] static QString MaskName(const QString &AName);
    // "kim@example.com" -> "k***@example.com"; text without "@" becomes "***".
    [[nodiscard]] static QString MaskEmail(const QString &AEmail);

    static constexpr const char *kRedacted = "[redacted]";
    static constexpr const char *kTooDeep = "[nested too deep]";
    static constexpr qsizetype kMinKnownSecretLength = 8;
    static constexpr qsizetype kMaxKnownSecrets = 32;
    static constexpr qsizetype kMaxLogTextChars = 8192;
};
