#pragma once

// Small readers of server reply members shared by the deposit, withdrawal and verification
// records: a member's text, presence tests and strict integer conversion. GUI thread or any.

#include "UTypes.Model.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

namespace ReplyValues {

using json = nlohmann::ordered_json;

// The text of a JSON value: a string's content, a number of a reply as it was written (an open
// TJsonLiteralScope), anything else as its JsonText ("true", "[12]").
[[nodiscard]] QString Text(const json &AValue);
// The compact JSON text of a value, its numbers (those inside it too) as a reply wrote them where
// an open TJsonLiteralScope knows them: a reply's part handed on as text is the server's, never
// a printed double ("1e2", "1.50" and a 20-digit id stay as they came).
[[nodiscard]] QString JsonText(const json &AValue);
// JsonText appended to AOut as UTF-8.
void AppendJsonText(std::string &AOut, const json &AValue);
// The member, or nullptr when AObject is not an object or lacks it.
[[nodiscard]] const json *Member(const json &AObject, const char *AKey);
// The member when present and not JSON null, else nullptr.
[[nodiscard]] const json *NonNullMember(const json &AObject, const char *AKey);
// The integer value of a text (blanks around allowed); raises EConvertError otherwise.
[[nodiscard]] int TextToInt(const QString &AText);
// The text of a required member; raises EConvertError when it is missing.
[[nodiscard]] QString RequiredText(const json &AObject, const char *AKey);

// The message of an exception: the program's own message, else what().
[[nodiscard]] QString ExceptionText(const std::exception &AException);
// One error "CLIENT_EXCEPTION" with the exception's message, for reads that report an exception
// without logging it.
void SetClientException(TGqlErrors &AErrors, const std::exception &AException);

} // namespace ReplyValues
