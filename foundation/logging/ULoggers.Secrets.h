#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Keeps secrets and customer details out of log entries.
class TLogSecrets final
{
public:
    TLogSecrets() = delete;

    // True for member names that hold a secret: tokens, passwords and their digests, API keys,
    // authorisation values, secrets, verification codes, SMS and withdrawal keys and bank
    // account numbers ("accessToken", "user-password",
    // "x-api-key", "verificationCode", ...). Compared without case, "-", "_" and blanks.
    [[nodiscard]] static bool IsSecretKey(const QString &AName);

    // Removes every secret member, at any depth.
    static void RemoveSecretMembers(nlohmann::ordered_json &AValue);
    // Replaces the value of every secret member, at any depth, by kRedacted.
    static void RedactSecretMembers(nlohmann::ordered_json &AValue);

    // A text that may carry secrets: JSON text has its secret members redacted (and is written
    // compact); other text has bearer tokens and secret "name=value" / "name: value" pairs
    // replaced.
    [[nodiscard]] static QString RedactText(const QString &AText);

    // "010-1234-5678" -> "010-****-5678": every digit but the first three and the last four.
    [[nodiscard]] static QString MaskPhone(const QString &APhone);
    // Keeps the first two words of an address (region and district) and hides the rest.
    [[nodiscard]] static QString MaskAddress(const QString &AAddress);

    static constexpr const char *kRedacted = "[redacted]";
};
