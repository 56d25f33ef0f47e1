// Any bytes as outside JSON text, mended where a reader refused it whole for one bad value
// (TJsonTextMend). Beside "no crash, no sanitizer report", the mend keeps its promises: its text
// is UTF-8 throughout; what the parsers read differs from it only where a number stands, each
// such number a JSON number literal written there as a zero of its length, in the text's order;
// mending the mended text changes none of its bytes; and every reader of a text reads it as it
// reads the mended text (the value, the payload, the numbers' values from their literals).

#include "UJsonLimits.h"
#include "UJsonNumberTexts.h"
#include "UJsonPayloads.h"
#include "UJsonTextMends.h"

#include <simdjson.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

void Check(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

bool IsZeroForm(std::string_view ALiteral)
{
    if (ALiteral.starts_with('-'))
        ALiteral.remove_prefix(1);
    return ALiteral.size() >= 3 && ALiteral.substr(0, 2) == "0e"
           && ALiteral.find_first_not_of('0', 2) == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const std::string_view text(reinterpret_cast<const char *>(AData), ASize);
    const std::optional<TJsonTextMend> mend = TJsonTextMend::Of(text);
    if (!mend)
        return 0;
    const std::string_view mended = mend->Text();
    const std::string_view parsed = mend->Parsed();
    Check(simdjson::validate_utf8(mended.data(), mended.size()));
    Check(parsed.size() == mended.size());
    std::size_t from = 0;
    std::size_t lastOrdinal = 0;
    for (const TJsonTextMend::TNumber &number : mend->Numbers()) {
        Check(number.At >= from && number.At + number.Length <= mended.size());
        Check(from == 0 || number.Ordinal > lastOrdinal);
        Check(parsed.substr(from, number.At - from) == mended.substr(from, number.At - from));
        const std::string_view literal = mended.substr(number.At, number.Length);
        Check(IsWholeNumberLiteral(literal).has_value());
        Check(IsZeroForm(parsed.substr(number.At, number.Length)));
        Check(literal.starts_with('-') == parsed.substr(number.At).starts_with('-'));
        from = number.At + number.Length;
        lastOrdinal = number.Ordinal;
    }
    Check(parsed.substr(from) == mended.substr(from));
    const std::optional<TJsonTextMend> again = TJsonTextMend::Of(mended);
    Check(!again || again->Text() == mended);

    // The text reads as its mended text reads.
    const auto same = [](const nlohmann::ordered_json &A, const nlohmann::ordered_json &B) {
        return A.is_discarded() ? B.is_discarded() : A == B;
    };
    Check(same(ParseBoundedJson(text), ParseBoundedJson(mended)));
    const std::optional<TJsonPayload> payload = TJsonPayload::Parse(text);
    const std::optional<TJsonPayload> mendedPayload = TJsonPayload::Parse(mended);
    Check(payload.has_value() == mendedPayload.has_value());
    if (payload)
        Check(payload->Dump() == mendedPayload->Dump());
    return 0;
}
