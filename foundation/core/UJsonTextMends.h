#pragma once

// Outside JSON read as a browser reads it, so that one bad value costs only itself. Our parsers
// (simdjson's and nlohmann's) refuse a whole text for any of these, where a browser reads the
// text and only the one value is odd:
// - a lone half of a UTF-16 surrogate pair written as an escape: a high half not followed by
//   the escape of a low half ("\ud83d" where a text was cut between the two halves of an
//   emoji, "\ud83d\u0041"), or a low half alone. It reads as U+FFFD; the rest of the text stays.
// - bytes that are no UTF-8: each maximal ill-formed subsequence reads as one U+FFFD, as the
//   WHATWG decoder reads them (browsers' TextDecoder, Qt's QString::fromUtf8).
// - a number the parsers cannot hold: one beyond the doubles ("1e400"; simdjson and nlohmann
//   refuse it) and a whole number beyond 64 bits (simdjson refuses it). It keeps its literal,
//   and its value is JsonNumberValue's: infinite beyond the doubles. What such a value means in
//   a field is the record's business.
// A reader tries the text as it came first; a text refused is mended (TJsonTextMend) and read
// again, so texts without such values cost nothing more. Any thread.

#include "UJsonNumberTexts.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes readable after a mended text's end (simdjson::SIMDJSON_PADDING), so that simdjson
// reads it in place.
inline constexpr std::size_t kJsonTextMendPaddingBytes = 64;

// The UTF-16 code unit that the four hexadecimal digits at AText[AAt] write (those of a \u
// escape); -1 when they are none. Inline: the readers' string loops call it for every escape.
[[nodiscard]] inline int JsonEscapedUnitAt(std::string_view AText, std::size_t AAt)
{
    if (AAt > AText.size() || AText.size() - AAt < 4)
        return -1;
    int unit = 0;
    for (std::size_t i = AAt; i < AAt + 4; ++i) {
        const char c = AText[i];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The UTF-8 character that starts at AText[AAt]: its length in bytes when it is a whole, well
// formed character (1 for ASCII), else 0 with AIllFormedBytes the length of its maximal
// ill-formed subsequence (at least 1), which reads as one U+FFFD.
[[nodiscard]] int Utf8CharacterAt(std::string_view AText, std::size_t AAt, int &AIllFormedBytes);

// A text read again after it was refused: what it says (Text: lone halves and ill-formed bytes
// as U+FFFD, numbers as written) and what the parsers read (Parsed: Text with each number they
// cannot hold written as a zero of the same length, so that every value stands where it stands
// in Text). A reader of Parsed takes such a number's literal from Text, at the same place.
class TJsonTextMend final
{
public:
    // A number of Text that Parsed writes as a zero: the Ordinal-th number literal of the text
    // (counted from 0), at At, Length bytes.
    struct TNumber
    {
        std::size_t Ordinal = 0;
        std::size_t At = 0;
        std::size_t Length = 0;
    };

    // Nothing when AText holds nothing to mend (it is refused for another reason then).
    [[nodiscard]] static std::optional<TJsonTextMend> Of(std::string_view AText);

    // kJsonTextMendPaddingBytes readable bytes follow both.
    [[nodiscard]] std::string_view Text() const { return {FText.data(), FSize}; }
    [[nodiscard]] std::string_view Parsed() const
    {
        return FNumbers.empty() ? Text() : std::string_view(FParsed.data(), FSize);
    }
    [[nodiscard]] const std::vector<TNumber> &Numbers() const { return FNumbers; }

    // nlohmann's SAX parser over Parsed, whose events AEvents gets with the numbers as Text
    // writes them (number_float with JsonNumberValue and the literal). Its result.
    template <class TEvents> bool SaxParse(TEvents &AEvents) const;

private:
    TJsonTextMend() = default;

    std::string FText;   // FSize bytes, then the padding
    std::string FParsed; // the same when a number was written as a zero; else empty
    std::size_t FSize = 0;
    std::vector<TNumber> FNumbers;
};

// nlohmann's events passed on to TInner, but the numbers that a mended text's Parsed writes as
// zeros are passed on as its Text writes them. Every other event passes unchanged.
template <class TInner> class TMendedNumberEvents final
{
public:
    using TJson = nlohmann::ordered_json;

    TMendedNumberEvents(TInner &AInner, const TJsonTextMend &AMend) : FInner(AInner), FMend(AMend)
    {
    }

    bool null() { return FInner.null(); }
    bool boolean(bool AValue) { return FInner.boolean(AValue); }
    bool number_integer(TJson::number_integer_t AValue)
    {
        return IsMended() ? Mended() : FInner.number_integer(AValue);
    }
    bool number_unsigned(TJson::number_unsigned_t AValue)
    {
        return IsMended() ? Mended() : FInner.number_unsigned(AValue);
    }
    bool number_float(TJson::number_float_t AValue, const TJson::string_t &ALiteral)
    {
        return IsMended() ? Mended() : FInner.number_float(AValue, ALiteral);
    }
    bool string(TJson::string_t &AValue) { return FInner.string(AValue); }
    bool binary(TJson::binary_t &AValue) { return FInner.binary(AValue); }
    bool start_object(std::size_t AElements) { return FInner.start_object(AElements); }
    bool key(TJson::string_t &AName) { return FInner.key(AName); }
    bool end_object() { return FInner.end_object(); }
    bool start_array(std::size_t AElements) { return FInner.start_array(AElements); }
    bool end_array() { return FInner.end_array(); }
    template <class TException>
    bool parse_error(std::size_t APosition, const std::string &AToken, const TException &AException)
    {
        return FInner.parse_error(APosition, AToken, AException);
    }

private:
    // Whether the number at hand is one Parsed writes as a zero (numbers come in the text's
    // order, one event each).
    bool IsMended()
    {
        const auto &numbers = FMend.Numbers();
        const bool isMended = FNext < numbers.size() && numbers[FNext].Ordinal == FCount;
        ++FCount;
        if (isMended)
            ++FNext;
        return isMended;
    }
    bool Mended();

    TInner &FInner;
    const TJsonTextMend &FMend;
    std::size_t FCount = 0; // numbers so far
    std::size_t FNext = 0;  // the next mended number
    TJson::string_t FLiteral;
};

template <class TInner> bool TMendedNumberEvents<TInner>::Mended()
{
    const TJsonTextMend::TNumber &number = FMend.Numbers()[FNext - 1];
    FLiteral.assign(FMend.Text().substr(number.At, number.Length));
    return FInner.number_float(JsonNumberValue(FLiteral), FLiteral);
}

template <class TEvents> bool TJsonTextMend::SaxParse(TEvents &AEvents) const
{
    const std::string_view parsed = Parsed();
    if (FNumbers.empty())
        return nlohmann::ordered_json::sax_parse(parsed.begin(), parsed.end(), &AEvents);
    TMendedNumberEvents<TEvents> events(AEvents, *this);
    return nlohmann::ordered_json::sax_parse(parsed.begin(), parsed.end(), &events);
}
