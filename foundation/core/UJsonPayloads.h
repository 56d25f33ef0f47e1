#pragma once

// JSON values read in place. A payload is parsed once (the Socket.IO client does it on its I/O
// thread) into a compact block of nodes and texts; whoever reads it later (the live-event
// handlers on the GUI thread) looks values up in that block without parsing or copying, and the
// block is freed in one piece when the last payload that holds it goes.
//
// A block holds the values of one or more payloads: the Socket.IO client puts every event of one
// read into one block, so a burst of events costs a few allocations, not a few per value.
// Payloads are immutable once handed out: copies may be read on any thread, and the block goes
// with the last copy, wherever that is.
//
// Objects keep their pairs in the order they were sent; a name given twice is found with its last
// value (as the ordered JSON reader keeps it), while Members() and Dump() give every pair.

#include "UJsonLimits.h"
#include "UJsonNumberTexts.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QVarLengthArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TJsonPayloadBlock;
class TJsonTokens; // UJsonDocuments.h

namespace simdjson::dom {
class element;
} // namespace simdjson::dom

class TJsonPayload final
{
public:
    enum class TKind : std::uint8_t {
        jpkNull,
        jpkBoolean,
        jpkInteger,  // a negative whole number (int64)
        jpkUnsigned, // a whole number from 0 up (uint64)
        jpkFloat,    // any other number (kept as its literal): a fraction, an exponent, -0,
                     // whole numbers beyond 64 bits
        jpkString,
        jpkArray,
        jpkObject,
    };

    // JSON null, in no block.
    TJsonPayload() = default;

    // Reads AText (UTF-8, one JSON value) into a block of its own. Nothing when the text is no
    // JSON value or nests deeper than AMaxDepth. A lone half of a surrogate pair and bytes that
    // are no UTF-8 read as U+FFFD, a number beyond the doubles keeps its literal
    // (UJsonTextMends.h). Any thread.
    [[nodiscard]] static std::optional<TJsonPayload> Parse(std::string_view AText,
                                                           int AMaxDepth = kMaxJsonDepth);
    // The same value as AValue, in a block of its own (tests, and values the program makes).
    [[nodiscard]] static TJsonPayload FromJson(const nlohmann::ordered_json &AValue);

    [[nodiscard]] TKind Kind() const;
    [[nodiscard]] bool IsNull() const { return Kind() == TKind::jpkNull; }
    [[nodiscard]] bool IsBoolean() const { return Kind() == TKind::jpkBoolean; }
    [[nodiscard]] bool IsNumber() const;
    [[nodiscard]] bool IsString() const { return Kind() == TKind::jpkString; }
    [[nodiscard]] bool IsArray() const { return Kind() == TKind::jpkArray; }
    [[nodiscard]] bool IsObject() const { return Kind() == TKind::jpkObject; }

    // True only for JSON true.
    [[nodiscard]] bool GetBoolean() const;
    // Any number as a double (whole numbers beyond 2^53 rounded); 0 for anything else.
    [[nodiscard]] double GetDouble() const;
    // A string's UTF-8 bytes; empty for anything else. Valid while this payload (or a copy that
    // shares its block) lives.
    [[nodiscard]] std::string_view GetString() const;
    // The value's text form: a string as it is, a number as it was written ("1.50", "1e2",
    // "-0", "18446744073709551616"), anything else as its compact JSON text.
    [[nodiscard]] QString GetText() const;
    // A number's literal as it was written (an integer's decimal text); empty for anything
    // else.
    [[nodiscard]] std::string GetNumberText() const;
    // Compact JSON text, every pair of an object included (numbers as they were written).
    [[nodiscard]] std::string Dump() const;
    // The value as the ordered JSON library holds it (for tests and for writing it out).
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    // Elements of an array, pairs of an object; 0 for anything else.
    [[nodiscard]] int Size() const;
    // An array's element; nothing when out of range or not an array.
    [[nodiscard]] std::optional<TJsonPayload> At(int AIndex) const;
    // An object's value of AName (the last one when the name is given twice); nothing when the
    // object has no such name, or this is no object. Linear in the object's size.
    [[nodiscard]] std::optional<TJsonPayload> Find(std::string_view AName) const;
    // An array's elements, in order; empty for anything else.
    [[nodiscard]] std::vector<TJsonPayload> Elements() const;
    // An object's pairs as sent; empty for anything else. The names live as long as the block.
    [[nodiscard]] std::vector<std::pair<std::string_view, TJsonPayload>> Members() const;

    // Bytes of the block this payload lives in (shared with the other payloads of the block).
    [[nodiscard]] std::int64_t BlockBytes() const;

private:
    friend class TJsonPayloadBuilder;
    TJsonPayload(std::shared_ptr<const TJsonPayloadBlock> ABlock, std::uint32_t AIndex)
        : FBlock(std::move(ABlock)), FIndex(AIndex)
    {
    }
    void DumpTo(std::string &AOut) const;

    std::shared_ptr<const TJsonPayloadBlock> FBlock;
    std::uint32_t FIndex = 0;
};

// The id a number or a text writes, as it was written (IdOfNumberLiteral: 5005.0000000000000001
// and 2^53 + 1 are none, whatever double they round to); nothing for anything else. The payload's
// counterpart of a reply's JsonWrittenId (UFendixModel.JsonStream.h).
[[nodiscard]] std::optional<double> JsonWrittenId(const TJsonPayload &AValue);

// One node of a block: eight bytes, whatever the value. Its head holds the kind (the low three
// bits) and flags; its body holds the value or where the value stands in the block's texts:
// - a boolean: true or false in the head;
// - a whole number: its value in the body when it takes at most 56 bits, else its eight bytes in
//   the texts;
// - a string, a name, the literal of a jpkFloat number: its bytes in the body when they are at
//   most seven (so most names and short values take no texts), else their offset and size in the
//   texts;
// - an array or object: its elements' count (an object's pairs) and End, the index after its last
//   descendant, so a reader skips a whole child in one step. It is followed by its children (an
//   object's as name, value, name, value...).
// The layout is read and written only by UJsonPayloads.cpp.
struct TJsonPayloadNode
{
    std::uint8_t Head;
    std::uint8_t Body[7];
};
static_assert(sizeof(TJsonPayloadNode) == 8);

// The memory of a block's nodes and texts. A block that goes hands it to its release hook, which
// may give it to a later block instead of freeing it: memory used again costs no page faults.
struct TJsonPayloadStorage
{
    std::unique_ptr<TJsonPayloadNode[]> Nodes;
    std::size_t NodeCapacity = 0;
    std::unique_ptr<char[]> Texts;
    std::size_t TextCapacity = 0;

    [[nodiscard]] std::int64_t Bytes() const
    {
        return static_cast<std::int64_t>(NodeCapacity * sizeof(TJsonPayloadNode) + TextCapacity);
    }
};

// The nodes and texts of one or more payloads. Written by one builder, then only read.
class TJsonPayloadBlock final
{
public:
    // Runs once, when the block is freed, with the bytes given to SetReleaseHook and the block's
    // memory.
    using TReleaseHook = std::function<void(std::int64_t ABytes, TJsonPayloadStorage AStorage)>;

    TJsonPayloadBlock() = default;
    // An empty block in the memory of one that went (see TJsonPayloadStorage).
    explicit TJsonPayloadBlock(TJsonPayloadStorage AStorage);
    // Calls the release hook (see SetReleaseHook).
    ~TJsonPayloadBlock();
    TJsonPayloadBlock(const TJsonPayloadBlock &) = delete;
    TJsonPayloadBlock &operator=(const TJsonPayloadBlock &) = delete;

    [[nodiscard]] std::span<const TJsonPayloadNode> Nodes() const
    {
        return {FNodes.get(), FNodeCount};
    }
    [[nodiscard]] std::string_view Texts() const { return {FTexts.get(), FTextBytes}; }
    [[nodiscard]] bool IsEmpty() const { return FNodeCount == 0; }
    // What the block holds in memory.
    [[nodiscard]] std::int64_t MemoryBytes() const;
    // Room for ANodes more nodes and ATextBytes more bytes of texts, so that filling it moves
    // nothing: exactly that room when an empty block grows for it (a block that holds values
    // grows as a builder grows it, at least twice its room, so that filling it value by value
    // moves what it holds only a few times).
    void Reserve(std::size_t ANodes, std::size_t ATextBytes);
    // The bytes a builder's growth of the block allocates anew (its contents moved along) for
    // room of ANodes more nodes and ATextBytes more bytes of texts, as Add asks for; 0 when the
    // block has the room.
    [[nodiscard]] std::int64_t GrowthBytes(std::size_t ANodes, std::size_t ATextBytes) const;
    // AHook runs once, with ABytes and the block's memory, when the block is freed, on the thread
    // that drops the last payload of it (flow control counts off the memory a consumer let go of,
    // and keeps the memory for a later block). Set before the block's payloads are handed to
    // another thread.
    void SetReleaseHook(std::int64_t ABytes, TReleaseHook AHook);

private:
    friend class TJsonPayloadBuilder;
    // Room for ANodes more nodes and ATextBytes more bytes of texts; what is there moves along.
    // AIsDoubling: at least twice the room there was (a block filled a node at a time).
    void Grow(std::size_t ANodes, std::size_t ATextBytes, bool AIsDoubling = true);

    std::unique_ptr<TJsonPayloadNode[]> FNodes;
    std::size_t FNodeCount = 0;
    std::size_t FNodeCapacity = 0;
    std::unique_ptr<char[]> FTexts;
    std::size_t FTextBytes = 0;
    std::size_t FTextCapacity = 0;
    std::int64_t FReleaseBytes = 0;
    TReleaseHook FReleaseHook;
};

// What the payload of a value takes in a block: its nodes and the bytes of its texts. Counted
// from the events a TJsonPayloadBuilder builds the value from (nlohmann's SAX interface), or
// from simdjson's document (Of), with the builder's rules of what stands in a node's body, so
// that a block can be given exactly the room the value takes before it is built.
struct TJsonPayloadCount
{
    using TJson = nlohmann::ordered_json;

    std::size_t Nodes = 0;
    std::size_t TextBytes = 0;
    // The bytes of the longest string or name.
    std::size_t LongestText = 0;

    // The memory of the nodes and texts counted.
    [[nodiscard]] std::size_t Bytes() const { return Nodes * sizeof(TJsonPayloadNode) + TextBytes; }
    // What reading the value takes besides its text, at the most: its payload, and room for its
    // longest string (which a reader decodes before the builder copies it).
    [[nodiscard]] std::size_t ReadingBytes() const { return Bytes() + LongestText; }

    // AElement and everything in it; ATokens and AFirstToken as for TJsonPayloadBuilder::Add.
    [[nodiscard]] static TJsonPayloadCount
    Of(simdjson::dom::element AElement, const TJsonTokens &ATokens, std::uint32_t AFirstToken);

    bool null() { return Node(); }
    bool boolean(bool) { return Node(); }
    bool number_integer(TJson::number_integer_t AValue);
    bool number_unsigned(TJson::number_unsigned_t AValue);
    bool number_float(TJson::number_float_t AValue, const TJson::string_t &ALiteral);
    bool string(TJson::string_t &AText) { return String(AText); }
    bool binary(TJson::binary_t &) { return false; }
    bool start_object(std::size_t) { return Node(); }
    bool key(TJson::string_t &AName) { return String(AName); }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return Node(); }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

private:
    bool Node()
    {
        ++Nodes;
        return true;
    }
    bool Text(std::string_view AText);
    bool String(std::string_view AText);
};

// Appends values to a block through the event interface of nlohmann's SAX reader, which
// SendJsonDocumentEvents (UJsonDocuments.h) also speaks. One value at a time: after the events of
// one complete value, Take() gives its payload. A value whose events fail (too deep, or the
// reader gave up) is removed again with Abandon(). Not thread-safe; a block is appended to only
// until its payloads leave the thread.
class TJsonPayloadBuilder final
{
public:
    using TJson = nlohmann::ordered_json;

    TJsonPayloadBuilder(std::shared_ptr<TJsonPayloadBlock> ABlock, int AMaxDepth);

    bool null();
    bool boolean(bool AValue);
    bool number_integer(TJson::number_integer_t AValue);
    bool number_unsigned(TJson::number_unsigned_t AValue);
    bool number_float(TJson::number_float_t AValue, const TJson::string_t &);
    bool string(TJson::string_t &AValue);
    bool binary(TJson::binary_t &) { return false; }
    bool start_object(std::size_t AElements);
    bool key(TJson::string_t &AName);
    bool end_object();
    bool start_array(std::size_t AElements);
    bool end_array();
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

    // AElement and everything in it, straight from simdjson's document (its texts are copied
    // once, into the block). AText is the JSON text it was read from, ATokens that text's tokens
    // and AFirstToken the element's first among them (the literals of its numbers that are no
    // plain integer are read off the text at their tokens). The block gets room for the value
    // first: exactly ACount when it is given (the value's count), else the most any text of
    // AText's length takes (MaxNodesFor and its length in texts). False when it nests deeper
    // than the limit.
    bool Add(simdjson::dom::element AElement, std::string_view AText, const TJsonTokens &ATokens,
             std::uint32_t AFirstToken, const TJsonPayloadCount *ACount = nullptr);
    // The most nodes a JSON text of ATextBytes holds: every node takes at least two characters
    // (a container its two brackets, a value its own and a separator), all but the last.
    [[nodiscard]] static constexpr std::size_t MaxNodesFor(std::size_t ATextBytes)
    {
        return ATextBytes / 2 + 2;
    }

    // True once one whole value has been given.
    [[nodiscard]] bool IsComplete() const;
    // The payload of the value just built; the builder starts on the next value.
    [[nodiscard]] TJsonPayload Take();
    // Removes what the value begun since the last Take put into the block.
    void Abandon();

private:
    // An open array or object: its node, and its elements so far (an object's pairs).
    struct TOpen
    {
        std::uint32_t Node;
        std::uint32_t Size;
        bool IsArray;
    };

    // The next node, of AKind, counted in its array; null when there may be no more nodes.
    TJsonPayloadNode *Put(TJsonPayload::TKind AKind);
    // The next node, of AKind, counted nowhere (an object's name); null as Put.
    TJsonPayloadNode *NewNode(TJsonPayload::TKind AKind);
    void PrefetchForWrite(std::size_t ATextBytes) const;
    bool Walk(simdjson::dom::element AElement);
    // A number kept as its literal (jpkFloat).
    bool AddLiteral(std::string_view ALiteral);
    bool Start(TJsonPayload::TKind AKind);
    bool End();
    bool AddString(std::string_view AText);
    bool AddKey(std::string_view AName);
    bool AddInteger(std::int64_t AValue, TJsonPayload::TKind AKind);
    [[nodiscard]] bool AddText(std::string_view AText, TJsonPayloadNode &ANode);

    std::shared_ptr<TJsonPayloadBlock> FBlock;
    int FMaxDepth;
    QVarLengthArray<TOpen, 32> FOpen; // the open arrays and objects
    std::size_t FStartNodes = 0;
    std::size_t FStartTexts = 0;
    bool FHasRoot = false;
    // While Add walks a document: the tokens of its text, and the token the walk stands at.
    const TJsonTokens *FTokens = nullptr;
    std::uint32_t FToken = 0;
};
