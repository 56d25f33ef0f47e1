#pragma once

// JSON text read with simdjson's document parser and handed on as the events of nlohmann's SAX
// interface (null, boolean, number_*, string, key, start_/end_object, start_/end_array), so
// that one event handler reads a text from either parser. simdjson is several times faster;
// nlohmann's parser streams in little memory and reads what simdjson refuses (a byte order mark),
// so callers fall back to it when a text is refused. A text refused whole for one bad value (a
// lone half of a surrogate pair, bytes that are no UTF-8, a number beyond 64 bits or beyond the
// doubles) is read mended instead (WithMendedJsonDocument, UJsonTextMends.h).
//
// Numbers come as nlohmann gives them: integers from 0 up as number_unsigned, negative ones as
// number_integer, the others as number_float (without their literal).
//
// Any thread: each thread reuses parsers of its own for texts up to kReusedJsonParserBytes.

#include "UJsonTextMends.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// Texts up to this size reuse a parser per thread and depth limit (its buffers stay allocated,
// about five times the largest such text); larger ones get a parser of their own that is freed
// afterwards, so one large text does not pin its memory.
inline constexpr std::size_t kReusedJsonParserBytes = 4 * 1024 * 1024;

// A parser of the calling thread for texts up to kReusedJsonParserBytes, with the depth limit
// AMaxDepth (WithJsonDocument). It is lent until the lease ends; a thread that asks again
// meanwhile (a handler parsing a text of its own) gets another one.
class TJsonParserLease
{
public:
    explicit TJsonParserLease(int AMaxDepth);
    ~TJsonParserLease();
    TJsonParserLease(const TJsonParserLease &) = delete;
    TJsonParserLease &operator=(const TJsonParserLease &) = delete;

    // Null when no parser could be allocated.
    [[nodiscard]] simdjson::dom::parser *Parser() const { return FParser; }

private:
    simdjson::dom::parser *FParser = nullptr;
    bool *FBusy = nullptr;
    std::unique_ptr<simdjson::dom::parser> FOwned; // when the thread's parsers are all lent
};

// Where the parse of a text found its tokens: the first byte of every value, name, bracket,
// colon and comma, in the order of the text (simdjson's first stage finds them all; its document
// keeps only the values). A walk of the document in the order of the text meets them in that
// order: every container takes a token where it opens and one where it closes, every member its
// name's and the colon's, every element or member after the first a comma's, every other value
// one. A walk that counts them so (JsonTokenCount) knows where each value's text stands, and a
// number's literal is read off the text there instead of being looked for. Valid while the
// document is.
class TJsonTokens
{
public:
    TJsonTokens() = default;
    // AHasMendedNumbers: the parsed text was a mended one's (TJsonTextMend), AText its Text, in
    // which the numbers that the parsed text writes as zeros stand as they were written.
    TJsonTokens(const char *AText, const std::uint32_t *AStarts, std::uint32_t ACount,
                bool AHasMendedNumbers = false)
        : FText(AText), FStarts(AStarts), FCount(ACount), FHasMendedNumbers(AHasMendedNumbers)
    {
    }

    // Whether a number of the document whose value is 0 may stand for another number, which
    // its literal writes (JsonNumberValue): one beyond the doubles or beyond 64 bits, which the
    // parser could not hold.
    [[nodiscard]] bool HasMendedNumbers() const { return FHasMendedNumbers; }

    // The literal of the number whose token is AToken (JSON blanks after it left out); empty
    // when that token is no number's or the tokens are not known.
    [[nodiscard]] std::string_view NumberLiteral(std::uint32_t AToken) const
    {
        if (AToken >= FCount)
            return {};
        const char *begin = FText + FStarts[AToken];
        // The parse ends its tokens with the text's end, so a last value ends there too.
        const char *end = FText + FStarts[AToken + 1];
        const char first = *begin;
        if (first != '-' && (first < '0' || first > '9'))
            return {};
        while (end > begin
               && (end[-1] == ' ' || end[-1] == '\n' || end[-1] == '\r' || end[-1] == '\t'))
            --end;
        return {begin, static_cast<std::size_t>(end - begin)};
    }

    // Asks the processor for where the token AToken starts, ahead of its use.
    void Prefetch(std::uint32_t AToken) const
    {
        if (AToken < FCount)
            __builtin_prefetch(FStarts + AToken);
    }
    // The bytes from the token AToken to the next one (a value's literal and the blanks after
    // it); 0 when the tokens are not known.
    [[nodiscard]] std::uint32_t TokenLength(std::uint32_t AToken) const
    {
        return AToken < FCount ? FStarts[AToken + 1] - FStarts[AToken] : 0;
    }

private:
    const char *FText = nullptr;
    const std::uint32_t *FStarts = nullptr;
    std::uint32_t FCount = 0;
    bool FHasMendedNumbers = false;
};

// The tokens of the text AParser parsed last, whose first byte is at AText (or, for a mended
// text, whose literals stand at AText: see TJsonTokens).
[[nodiscard]] inline TJsonTokens ParsedJsonTokens(const simdjson::dom::parser &AParser,
                                                  const char *AText, bool AHasMendedNumbers = false)
{
    // The first stage's tokens stay with the parser for its second stage and after it; the
    // library keeps them public for such uses, and ends them with the text's end.
    const auto &stages = *AParser.implementation;
    return {AText, stages.structural_indexes.get(), stages.n_structural_indexes, AHasMendedNumbers};
}

// The tokens of a value: 1 for a value that is no container, else its brackets, its elements'
// or members' tokens and what stands between them (TJsonTokens). Bounded by the parser's depth
// limit.
[[nodiscard]] std::uint32_t JsonTokenCount(simdjson::dom::element AValue);

// WithJsonDocument, its tokens reading literals at ALiterals (AText itself, or a mended text's
// Text).
template <class TUse>
simdjson::error_code WithJsonDocumentOf(std::string_view AText, bool AIsPadded, int AMaxDepth,
                                        const char *ALiterals, bool AHasMendedNumbers, TUse &&AUse)
{
    // An empty view may have no data pointer at all, which the parser must not copy from.
    if (AText.empty())
        return simdjson::EMPTY;
    const auto parseAndUse = [&](simdjson::dom::parser &AParser) {
        simdjson::dom::element root;
        const simdjson::error_code error =
            AParser.parse(AText.data(), AText.size(), !AIsPadded).get(root);
        if (error)
            return error;
        if constexpr (std::is_invocable_v<TUse, simdjson::dom::element, const TJsonTokens &>)
            return AUse(root, ParsedJsonTokens(AParser, ALiterals, AHasMendedNumbers));
        else
            return AUse(root);
    };
    if (AText.size() <= kReusedJsonParserBytes) {
        const TJsonParserLease lease(AMaxDepth);
        if (lease.Parser() == nullptr)
            return simdjson::MEMALLOC;
        return parseAndUse(*lease.Parser());
    }
    simdjson::dom::parser parser(AText.size());
    if (const simdjson::error_code error =
            parser.allocate(AText.size(), static_cast<std::size_t>(AMaxDepth)))
        return error;
    return parseAndUse(parser);
}

// Parses AText (AIsPadded: simdjson::SIMDJSON_PADDING readable bytes follow it, so it is not
// copied) and hands the root element to AUse, which returns an error code of its own; an AUse
// that takes a second argument gets the text's tokens (TJsonTokens) with it. The parse's error
// when the text is refused (EMPTY for an empty text). The document's strings live until AUse
// returns. simdjson's depth limit AMaxDepth refuses a container at that depth unless it is
// empty: a reader that counts its own depth and accepts N levels passes N + 1.
template <class TUse>
simdjson::error_code WithJsonDocument(std::string_view AText, bool AIsPadded, int AMaxDepth,
                                      TUse &&AUse)
{
    return WithJsonDocumentOf(AText, AIsPadded, AMaxDepth, AText.data(), false,
                              std::forward<TUse>(AUse));
}

// WithJsonDocument of a text that was refused and mended (TJsonTextMend): the document of
// AMend's Parsed, whose tokens find the literals of its numbers in AMend's Text (so a number
// written as a zero there has its own literal, and its value is that literal's). Readers of
// such a document take numbers through the tokens: SendJsonDocumentEvents and JsonDocumentValue,
// which know none, would hand such a number on as the zero.
template <class TUse>
simdjson::error_code WithMendedJsonDocument(const TJsonTextMend &AMend, int AMaxDepth, TUse &&AUse)
{
    return WithJsonDocumentOf(AMend.Parsed(), true, AMaxDepth, AMend.Text().data(),
                              !AMend.Numbers().empty(), std::forward<TUse>(AUse));
}

// AElement as nlohmann's value: what nlohmann's parser gives for the same text (numbers as
// SendJsonDocumentEvents hands them on, of an object's duplicate keys the last).
[[nodiscard]] nlohmann::ordered_json JsonDocumentValue(simdjson::dom::element AElement);

// Hands AElement and everything in it to AEvents as nlohmann's SAX events, in the document's
// order (an object's duplicate keys included). False as soon as a handler returns false.
// AScratch carries each string and key (handlers may move from it). The recursion is bounded by
// the parser's depth limit.
template <class TEvents>
bool SendJsonDocumentEvents(simdjson::dom::element AElement, TEvents &AEvents,
                            std::string &AScratch)
{
    using simdjson::dom::element_type;
    switch (AElement.type()) {
    case element_type::ARRAY: {
        const simdjson::dom::array array = AElement.get_array().value_unsafe();
        if (!AEvents.start_array(array.size()))
            return false;
        for (const simdjson::dom::element child : array)
            if (!SendJsonDocumentEvents(child, AEvents, AScratch))
                return false;
        return AEvents.end_array();
    }
    case element_type::OBJECT: {
        const simdjson::dom::object object = AElement.get_object().value_unsafe();
        if (!AEvents.start_object(object.size()))
            return false;
        for (const simdjson::dom::key_value_pair field : object) {
            AScratch.assign(field.key);
            if (!AEvents.key(AScratch) || !SendJsonDocumentEvents(field.value, AEvents, AScratch))
                return false;
        }
        return AEvents.end_object();
    }
    case element_type::INT64: {
        const std::int64_t value = AElement.get_int64().value_unsafe();
        if (value >= 0)
            return AEvents.number_unsigned(static_cast<std::uint64_t>(value));
        return AEvents.number_integer(value);
    }
    case element_type::UINT64:
        return AEvents.number_unsigned(AElement.get_uint64().value_unsafe());
    case element_type::DOUBLE: {
        static const nlohmann::ordered_json::string_t noLiteral;
        return AEvents.number_float(AElement.get_double().value_unsafe(), noLiteral);
    }
    case element_type::STRING:
        AScratch.assign(AElement.get_string().value_unsafe());
        return AEvents.string(AScratch);
    case element_type::BOOL:
        return AEvents.boolean(AElement.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
        return AEvents.null();
    }
    return false;
}

// A JSON value handed on to be read: its text, and where that text was parsed already (the
// value stands in a larger reply whose document is at hand), simdjson's element of it with the
// tokens of the parsed text and the value's first token among them, so that a reader takes its
// events from the element instead of parsing the text again. The element, the tokens and the
// text stay valid while the value is being read, not after.
class TJsonValueText
{
public:
    explicit TJsonValueText(std::string_view AText) : FText(AText), FHasText(true) {}
    // AFindText gives the value's text as it stands in the parsed text, when it is asked for.
    TJsonValueText(simdjson::dom::element AParsed, const TJsonTokens &ATokens,
                   std::uint32_t AFirstToken, std::function<std::string_view()> AFindText)
        : FParsed(AParsed), FIsParsed(true), FTokens(ATokens), FFirstToken(AFirstToken),
          FFindText(std::move(AFindText))
    {
    }

    // The value's JSON text (UTF-8), as it came.
    [[nodiscard]] std::string_view Text() const
    {
        if (!FHasText) {
            FText = FFindText ? FFindText() : std::string_view();
            FHasText = true;
        }
        return FText;
    }
    // The value as parsed already; null when only the text is at hand.
    [[nodiscard]] const simdjson::dom::element *Parsed() const
    {
        return FIsParsed ? &FParsed : nullptr;
    }
    // With Parsed: the parsed text's tokens, and the value's first one among them.
    [[nodiscard]] const TJsonTokens &Tokens() const { return FTokens; }
    [[nodiscard]] std::uint32_t FirstToken() const { return FFirstToken; }

private:
    mutable std::string_view FText;
    mutable bool FHasText = false;
    simdjson::dom::element FParsed;
    bool FIsParsed = false;
    TJsonTokens FTokens;
    std::uint32_t FFirstToken = 0;
    std::function<std::string_view()> FFindText;
};
