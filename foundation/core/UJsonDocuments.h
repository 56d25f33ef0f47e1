#pragma once

// JSON text read with simdjson's document parser and handed on as the events of nlohmann's SAX
// interface (null, boolean, number_*, string, key, start_/end_object, start_/end_array), so
// that one event handler reads a text from either parser. simdjson is several times faster;
// nlohmann's parser streams in little memory and reads what simdjson refuses (integers beyond
// 64 bits, a byte order mark), so callers fall back to it when a text is refused.
//
// Numbers come as nlohmann gives them: integers from 0 up as number_unsigned, negative ones as
// number_integer, the others as number_float (without their literal).
//
// Any thread: each thread reuses parsers of its own for texts up to kReusedJsonParserBytes.

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

// Parses AText (AIsPadded: simdjson::SIMDJSON_PADDING readable bytes follow it, so it is not
// copied) and hands the root element to AUse, which returns an error code of its own. The
// parse's error when the text is refused (EMPTY for an empty text). The document's strings live
// until AUse returns. simdjson's depth limit AMaxDepth refuses a container at that depth unless
// it is empty: a reader that counts its own depth and accepts N levels passes N + 1.
template <class TUse>
simdjson::error_code WithJsonDocument(std::string_view AText, bool AIsPadded, int AMaxDepth,
                                      TUse &&AUse)
{
    // An empty view may have no data pointer at all, which the parser must not copy from.
    if (AText.empty())
        return simdjson::EMPTY;
    simdjson::dom::element root;
    if (AText.size() <= kReusedJsonParserBytes) {
        const TJsonParserLease lease(AMaxDepth);
        if (lease.Parser() == nullptr)
            return simdjson::MEMALLOC;
        const simdjson::error_code error =
            lease.Parser()->parse(AText.data(), AText.size(), !AIsPadded).get(root);
        return error ? error : AUse(root);
    }
    simdjson::dom::parser parser(AText.size());
    if (const simdjson::error_code error =
            parser.allocate(AText.size(), static_cast<std::size_t>(AMaxDepth)))
        return error;
    const simdjson::error_code error =
        parser.parse(AText.data(), AText.size(), !AIsPadded).get(root);
    return error ? error : AUse(root);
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
// value stands in a larger reply whose document is at hand), simdjson's element of it, so that a
// reader takes its events from the element instead of parsing the text again. The element and
// the text stay valid while the value is being read, not after.
class TJsonValueText
{
public:
    explicit TJsonValueText(std::string_view AText) : FText(AText), FHasText(true) {}
    // AFindText gives the value's text as it stands in the parsed text, when it is asked for.
    TJsonValueText(simdjson::dom::element AParsed, std::function<std::string_view()> AFindText)
        : FParsed(AParsed), FIsParsed(true), FFindText(std::move(AFindText))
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

private:
    mutable std::string_view FText;
    mutable bool FHasText = false;
    simdjson::dom::element FParsed;
    bool FIsParsed = false;
    std::function<std::string_view()> FFindText;
};
