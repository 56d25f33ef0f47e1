#pragma once

// JSON text read as a stream of the events of nlohmann's SAX interface (null, boolean, number_*,
// string, key, start_/end_object, start_/end_array), for texts too long for simdjson's document
// reader, whose room is many times the text. The reader keeps nothing of the text but the string
// or number at hand: nlohmann's own reader keeps every character since the last string or number
// for its error messages, so a run of brackets or literals cost as much again as the text.
//
// It reads what simdjson's document reader reads of a mended text (UJsonTextMends.h: strict JSON,
// no byte order mark; a lone half of a surrogate pair and bytes that are no UTF-8 read as U+FFFD,
// as a browser reads them): whole numbers beyond 64 bits and numbers beyond the doubles as numbers
// of the floating kind with their literal, as nlohmann's reader hands them on (infinite beyond
// the doubles). Numbers come as nlohmann gives them: integers from 0 up as number_unsigned,
// negative ones (and -0) as number_integer, the others as number_float with their literal.
// Nesting is bounded by the events, which refuse what is too deep. Any thread; one reader per
// text.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TJsonStreamReader final
{
public:
    using TJson = nlohmann::ordered_json;

    explicit TJsonStreamReader(std::string_view AText) : FText(AText) {}

    // Hands the text's one value to AEvents, whitespace around it allowed. False when the text
    // is no JSON value or a handler refused an event.
    template <class TEvents> bool Read(TEvents &AEvents);

private:
    enum class TNumberKind { nkInvalid, nkInteger, nkUnsigned, nkFloat };

    // Back to the text's start, noting whether the whole text is UTF-8.
    void Start();
    void SkipSpace();
    // The string whose opening quote stands at FAt, decoded into FString, which takes no more
    // room than the longest string so far decoded; FAt then stands after its closing quote.
    // False when it is no JSON string.
    bool ReadString();
    // The number that starts at FAt; FAt then stands after it. Its value goes to AInteger,
    // AUnsigned or AFloat by its kind, a float's literal to FLiteral.
    TNumberKind ReadNumber(std::int64_t &AInteger, std::uint64_t &AUnsigned, double &AFloat);
    // The literal AWord at FAt; FAt then stands after it.
    bool ReadWord(std::string_view AWord);

    std::string_view FText;
    bool FIsUtf8 = true; // the whole text is UTF-8
    std::size_t FAt = 0;
    std::string FString;
    std::string FLiteral;
};

template <class TEvents> bool TJsonStreamReader::Read(TEvents &AEvents)
{
    // The containers open, '[' or '{', innermost last.
    std::vector<char> open;
    Start();
    for (;;) {
        // A value.
        SkipSpace();
        if (FAt >= FText.size())
            return false;
        bool isDone = true; // a whole value was read (not a container opened)
        switch (FText[FAt]) {
        case '{':
            ++FAt;
            if (!AEvents.start_object(std::size_t(-1)))
                return false;
            SkipSpace();
            if (FAt < FText.size() && FText[FAt] == '}') {
                ++FAt;
                if (!AEvents.end_object())
                    return false;
                break;
            }
            open.push_back('{');
            isDone = false;
            break;
        case '[':
            ++FAt;
            if (!AEvents.start_array(std::size_t(-1)))
                return false;
            SkipSpace();
            if (FAt < FText.size() && FText[FAt] == ']') {
                ++FAt;
                if (!AEvents.end_array())
                    return false;
                break;
            }
            open.push_back('[');
            isDone = false;
            break;
        case '"':
            if (!ReadString() || !AEvents.string(FString))
                return false;
            break;
        case 't':
            if (!ReadWord("true") || !AEvents.boolean(true))
                return false;
            break;
        case 'f':
            if (!ReadWord("false") || !AEvents.boolean(false))
                return false;
            break;
        case 'n':
            if (!ReadWord("null") || !AEvents.null())
                return false;
            break;
        default: {
            std::int64_t integer = 0;
            std::uint64_t whole = 0;
            double number = 0;
            switch (ReadNumber(integer, whole, number)) {
            case TNumberKind::nkInvalid:
                return false;
            case TNumberKind::nkInteger:
                if (!AEvents.number_integer(integer))
                    return false;
                break;
            case TNumberKind::nkUnsigned:
                if (!AEvents.number_unsigned(whole))
                    return false;
                break;
            case TNumberKind::nkFloat:
                if (!AEvents.number_float(number, FLiteral))
                    return false;
                break;
            }
            break;
        }
        }

        // What follows a whole value: a comma and the next one, or the end of its container.
        while (isDone) {
            SkipSpace();
            if (open.empty())
                return FAt == FText.size();
            if (FAt >= FText.size())
                return false;
            const char next = FText[FAt++];
            if (next == ',') {
                isDone = false;
                break;
            }
            if (next != (open.back() == '[' ? ']' : '}'))
                return false;
            const bool isEnded = open.back() == '[' ? AEvents.end_array() : AEvents.end_object();
            if (!isEnded)
                return false;
            open.pop_back();
        }
        // In an object, a name and its colon come before the value.
        if (open.back() == '{') {
            SkipSpace();
            if (FAt >= FText.size() || FText[FAt] != '"' || !ReadString() || !AEvents.key(FString))
                return false;
            SkipSpace();
            if (FAt >= FText.size() || FText[FAt] != ':')
                return false;
            ++FAt;
        }
    }
}
