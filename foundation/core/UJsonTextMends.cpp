#include "UJsonTextMends.h"

#include <simdjson.h>

#include <charconv>
#include <cstring>

static_assert(kJsonTextMendPaddingBytes >= simdjson::SIMDJSON_PADDING);

namespace {

bool IsMendDigit(char AChar)
{
    return AChar >= '0' && AChar <= '9';
}

// Whether ALiteral is a JSON number literal: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumberLiteral(std::string_view ALiteral)
{
    std::size_t at = ALiteral.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < ALiteral.size() && IsMendDigit(ALiteral[at]))
            ++at;
        return at - from;
    };
    if (at < ALiteral.size() && ALiteral[at] == '0')
        ++at;
    else if (digits() == 0)
        return false;
    if (at < ALiteral.size() && ALiteral[at] == '.') {
        ++at;
        if (digits() == 0)
            return false;
    }
    if (at < ALiteral.size() && (ALiteral[at] == 'e' || ALiteral[at] == 'E')) {
        ++at;
        if (at < ALiteral.size() && (ALiteral[at] == '+' || ALiteral[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == ALiteral.size();
}

// Whether the number a literal writes is one our parsers cannot hold: beyond the doubles, or a
// whole number written without a fraction or an exponent that is beyond 64 bits.
bool IsUnheldNumber(std::string_view ALiteral)
{
    const char *const first = ALiteral.data();
    const char *const last = first + ALiteral.size();
    if (ALiteral.find_first_of(".eE") == std::string_view::npos) {
        if (ALiteral.size() < 19)
            return false;
        if (ALiteral.starts_with('-')) {
            std::int64_t value = 0;
            return std::from_chars(first, last, value).ec != std::errc();
        }
        std::uint64_t value = 0;
        return std::from_chars(first, last, value).ec != std::errc();
    }
    return IsBeyondTheDoubles(ALiteral);
}

// The mended text, made only once something is changed: the bytes before a change are copied
// when it is made.
class TMendWriter final
{
public:
    explicit TMendWriter(std::string_view AText) : FText(AText) {}

    // The bytes [AFrom, ATo) of the text read as AWith.
    void Replace(std::size_t AFrom, std::size_t ATo, std::string_view AWith)
    {
        if (FOut.empty())
            FOut.reserve(FText.size() + FText.size() / 8 + kJsonTextMendPaddingBytes);
        FOut.append(FText.substr(FCopied, AFrom - FCopied));
        FOut.append(AWith);
        FCopied = ATo;
        FIsChanged = true;
    }
    [[nodiscard]] bool IsChanged() const { return FIsChanged; }
    // Where the text's byte AAt (not before the last change) stands in the mended text.
    [[nodiscard]] std::size_t Place(std::size_t AAt) const { return FOut.size() + AAt - FCopied; }
    // The whole mended text (the text itself when nothing changed).
    [[nodiscard]] std::string Finish()
    {
        if (!FIsChanged)
            return std::string(FText);
        FOut.append(FText.substr(FCopied));
        return std::move(FOut);
    }

private:
    std::string_view FText;
    std::string FOut;
    std::size_t FCopied = 0;
    bool FIsChanged = false;
};

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementEscape = "\\ufffd";

} // namespace

int Utf8CharacterAt(std::string_view AText, std::size_t AAt, int &AIllFormedBytes)
{
    const auto lead = static_cast<unsigned char>(AText[AAt]);
    if (lead < 0x80)
        return 1;
    // The range of the byte after the lead; every later one is a plain continuation byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    int continuations = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        if (lead == 0xE0)
            low = 0xA0; // no overlong form
        else if (lead == 0xED)
            high = 0x9F; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        if (lead == 0xF0)
            low = 0x90; // no overlong form
        else if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        AIllFormedBytes = 1;
        return 0;
    }
    for (int taken = 1; taken <= continuations; ++taken) {
        const std::size_t at = AAt + static_cast<std::size_t>(taken);
        const auto byte = at < AText.size() ? static_cast<unsigned char>(AText[at]) : 0;
        if (at >= AText.size() || byte < low || byte > high) {
            AIllFormedBytes = taken;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    return continuations + 1;
}

std::optional<TJsonTextMend> TJsonTextMend::Of(std::string_view AText)
{
    // Most texts are UTF-8 whole: then no byte needs a closer look for it.
    const bool isUtf8 = simdjson::validate_utf8(AText.data(), AText.size());
    TMendWriter writer(AText);
    std::vector<TNumber> numbers;
    std::size_t ordinal = 0;
    bool isInString = false;
    const std::size_t size = AText.size();
    std::size_t at = 0;
    while (at < size) {
        if (isInString && isUtf8) {
            // To the string's next quote or backslash at once: a string's other bytes stay.
            const char *const from = AText.data() + at;
            const auto *quote = static_cast<const char *>(std::memchr(from, '"', size - at));
            const std::size_t span =
                quote != nullptr ? static_cast<std::size_t>(quote - from) : size - at;
            const auto *slash = static_cast<const char *>(std::memchr(from, '\\', span));
            at += slash != nullptr ? static_cast<std::size_t>(slash - from) : span;
            if (at >= size)
                break;
        }
        const auto byte = static_cast<unsigned char>(AText[at]);
        if (byte >= 0x80) {
            int illFormed = 0;
            const int length = isUtf8 ? 1 : Utf8CharacterAt(AText, at, illFormed);
            if (length > 0) {
                at += static_cast<std::size_t>(length);
            } else {
                writer.Replace(at, at + static_cast<std::size_t>(illFormed), kReplacementUtf8);
                at += static_cast<std::size_t>(illFormed);
            }
            continue;
        }
        if (isInString) {
            if (byte == '"') {
                isInString = false;
                ++at;
                continue;
            }
            if (byte != '\\') {
                ++at;
                continue;
            }
            if (at + 1 < size && AText[at + 1] == 'u') {
                const int unit = JsonEscapedUnitAt(AText, at + 2);
                const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
                if (isHigh && at + 12 <= size && AText[at + 6] == '\\' && AText[at + 7] == 'u') {
                    const int low = JsonEscapedUnitAt(AText, at + 8);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        at += 12; // a whole pair
                        continue;
                    }
                }
                if (isHigh || (unit >= 0xDC00 && unit <= 0xDFFF))
                    writer.Replace(at, at + 6, kReplacementEscape);
                at += unit >= 0 ? 6 : 2;
                continue;
            }
            // The escaped byte cannot end the string; one beyond ASCII is looked at as UTF-8
            // (the escape is the parser's to refuse).
            at += at + 1 < size && static_cast<unsigned char>(AText[at + 1]) < 0x80 ? 2 : 1;
            continue;
        }
        if (byte == '"') {
            isInString = true;
            ++at;
            continue;
        }
        if (byte == '-' || IsMendDigit(static_cast<char>(byte))) {
            std::size_t end = at + 1;
            std::size_t exponent = 0; // where the exponent's letter stands, if anywhere
            for (; end < size; ++end) {
                const char c = AText[end];
                if (c == 'e' || c == 'E')
                    exponent = end;
                else if (!IsMendDigit(c) && c != '.' && c != '+' && c != '-')
                    break;
            }
            // Only a literal of 19 characters or more, or one whose exponent has three digits,
            // can write a number beyond 64 bits or beyond the doubles.
            const std::string_view literal = AText.substr(at, end - at);
            if ((literal.size() >= 19 || (exponent != 0 && end - exponent > 3))
                && IsJsonNumberLiteral(literal) && IsUnheldNumber(literal))
                numbers.push_back({ordinal, writer.Place(at), literal.size()});
            ++ordinal;
            at = end;
            continue;
        }
        ++at;
    }
    if (!writer.IsChanged() && numbers.empty())
        return std::nullopt;
    std::string text = writer.Finish();
    TJsonTextMend mend;
    mend.FSize = text.size();
    mend.FText = std::move(text);
    mend.FText.append(kJsonTextMendPaddingBytes, ' ');
    if (!numbers.empty()) {
        // A zero of the literal's length, in a form every parser takes: 0e0...0 (a literal
        // such a number has takes three characters at least, beside its sign).
        mend.FParsed = mend.FText;
        for (const TNumber &number : numbers) {
            std::size_t at = number.At;
            const std::size_t end = number.At + number.Length;
            if (mend.FParsed[at] == '-')
                ++at;
            mend.FParsed[at++] = '0';
            mend.FParsed[at++] = 'e';
            for (; at < end; ++at)
                mend.FParsed[at] = '0';
        }
    }
    mend.FNumbers = std::move(numbers);
    return mend;
}
