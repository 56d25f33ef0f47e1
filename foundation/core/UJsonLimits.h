#pragma once

// Bounds for JSON that comes from outside the program (server replies, socket packets, files).
// The JSON library reads and writes nested values recursively in places (printing, copying,
// comparing), so text that nests deeper than kMaxJsonDepth is refused before it is parsed:
// no value built from outside input can take the stack down later. Reading stays linear in the
// text: an object's names are checked for duplicates through an index once it has more than a
// few (the JSON library's own reader looks each new name up among all before it, so an object
// of n names costs n * n / 2 compares). Memory stays bounded whatever the text's shape: a value
// of the JSON library takes some 16 to 24 times the characters of "[[],[],...]" or "["","",...]",
// so the parsed form of a long text is counted before it is built, and a text whose form would
// take more than kMaxJsonFormBytes is refused unbuilt. Any thread.

#include "UJsonTextMends.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The deepest nesting of arrays and objects accepted from outside input.
inline constexpr int kMaxJsonDepth = 256;

// The most memory the parsed form of one text read by ParseBoundedJson or ReadBoundedJson may
// take: its values, their containers and texts. Ordinary replies take some 3 to 8 times their
// text, so a text of 8 MB of them still reads.
inline constexpr std::size_t kMaxJsonFormBytes = 64 * 1024 * 1024;

// True when the arrays and objects of AText nest deeper than AMaxDepth. The text is only scanned
// (strings skipped, escapes honoured), never parsed, so any bytes are safe; one pass, no
// allocation.
[[nodiscard]] bool JsonNestsDeeperThan(std::string_view AText,
                                       int AMaxDepth = kMaxJsonDepth) noexcept;

// Parses outside input. A discarded value (is_discarded()) when the text is not JSON, nests
// deeper than AMaxDepth, its parsed form would take more than kMaxJsonFormBytes, or memory runs
// out. Never throws. A lone half of a surrogate pair, bytes that are no UTF-8 and a number
// beyond the doubles cost only themselves (UJsonTextMends.h): U+FFFD, and an infinite double.
[[nodiscard]] nlohmann::ordered_json ParseBoundedJson(std::string_view AText,
                                                      int AMaxDepth = kMaxJsonDepth) noexcept;

// Parses outside input for a reader that reports failures by exception: throws
// std::runtime_error when the text nests deeper than AMaxDepth or its parsed form would take more
// than kMaxJsonFormBytes, and the JSON library's parse error when it is not JSON. Mends as
// ParseBoundedJson does.
[[nodiscard]] nlohmann::ordered_json ReadBoundedJson(std::string_view AText,
                                                     int AMaxDepth = kMaxJsonDepth);
// The same; AMend holds the mended text when the text was read mended (nothing otherwise).
[[nodiscard]] nlohmann::ordered_json ReadBoundedJson(std::string_view AText,
                                                     std::optional<TJsonTextMend> &AMend,
                                                     int AMaxDepth = kMaxJsonDepth);

// The names of an ordered JSON object being filled, by their place among its members.
using TJsonNameIndex = std::unordered_map<std::string, std::size_t>;

// Adds a member to the ordered object AObject as nlohmann's reader does: a name that is there
// already takes the new value in its first member's place. Linear in the object's names over a
// whole fill: once the object has more than a few names, AIndex (kept beside the object while
// it fills, empty at first) indexes them. Returns the member's value.
nlohmann::ordered_json &PutJsonMember(nlohmann::ordered_json &AObject, std::string &&AName,
                                      nlohmann::ordered_json &&AValue,
                                      std::unique_ptr<TJsonNameIndex> &AIndex);

// Builds an ordered JSON value from the events of a reader (nlohmann's SAX parser, or simdjson's
// document through SendJsonDocumentEvents), as nlohmann's parser builds it: of an object's
// duplicate names the first keeps its place and takes the last value. Linear in the number of
// events; containers deeper than AMaxDepth end the build (the event returns false). Strings and
// names take exactly their size.
class TJsonValueBuilder final
{
public:
    using TJson = nlohmann::ordered_json;

    // AElementCounts, when given, holds each container's count of elements (an object's names,
    // duplicates included) in the order the containers start: each is reserved exactly that room.
    TJsonValueBuilder(TJson &ARoot, int AMaxDepth, bool AThrowsParseErrors = false,
                      const std::vector<std::uint32_t> *AElementCounts = nullptr);
    ~TJsonValueBuilder();
    TJsonValueBuilder(const TJsonValueBuilder &) = delete;
    TJsonValueBuilder &operator=(const TJsonValueBuilder &) = delete;

    // nlohmann::json_sax interface.
    bool null();
    bool boolean(bool AValue);
    bool number_integer(TJson::number_integer_t AValue);
    bool number_unsigned(TJson::number_unsigned_t AValue);
    bool number_float(TJson::number_float_t AValue, const TJson::string_t &ALiteral);
    bool string(TJson::string_t &AValue);
    bool binary(TJson::binary_t &AValue);
    bool start_object(std::size_t AElements);
    bool key(TJson::string_t &AName);
    bool end_object();
    bool start_array(std::size_t AElements);
    bool end_array();
    // Throws the parser's exception when the builder was made to; else ends the parse.
    template <class TException>
    bool parse_error(std::size_t, const std::string &, const TException &AException)
    {
        if (FThrowsParseErrors)
            throw AException;
        return false;
    }

    // Containers open now (0 once the root value is complete).
    [[nodiscard]] std::size_t Depth() const;
    // A whole value where a scalar may stand (false when it cannot be placed).
    bool Value(TJson &&AValue) { return Put(std::move(AValue)) != nullptr; }

private:
    struct TLevel;
    bool Start(TJson AContainer, std::size_t AElements);
    bool End();
    TJson *Put(TJson &&AValue);

    TJson &FRoot;
    int FMaxDepth;
    bool FThrowsParseErrors;
    const std::vector<std::uint32_t> *FElementCounts;
    std::size_t FContainers = 0; // started so far
    std::vector<TLevel> FStack;
    std::string FKey;
};
