#include "UJsonPayloads.h"

#include "UJsonDocuments.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

using TKind = TJsonPayload::TKind;

// Up to four first bytes of a name: a look-up compares whole names only where these match.
// Gathered in a register: a copy of fewer than four bytes through memory would stall the load of
// the whole word that follows it (every name of every event passes here).
std::uint32_t NameHead(std::string_view AName)
{
    std::uint32_t head = 0;
    const std::size_t bytes = std::min<std::size_t>(AName.size(), sizeof(head));
    for (std::size_t i = 0; i < bytes; ++i)
        head |= std::uint32_t(static_cast<unsigned char>(AName[i])) << (8 * i);
    return head;
}

// Index after the node at AIndex and everything in it.
std::uint32_t After(std::span<const TJsonPayloadNode> ANodes, std::uint32_t AIndex)
{
    const TJsonPayloadNode &node = ANodes[AIndex];
    return node.Kind == TKind::jpkArray || node.Kind == TKind::jpkObject ? node.End : AIndex + 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TJsonPayloadBlock

TJsonPayloadBlock::TJsonPayloadBlock(TJsonPayloadStorage AStorage)
    : FNodes(std::move(AStorage.Nodes)), FNodeCapacity(FNodes ? AStorage.NodeCapacity : 0),
      FTexts(std::move(AStorage.Texts)), FTextCapacity(FTexts ? AStorage.TextCapacity : 0)
{
}

TJsonPayloadBlock::~TJsonPayloadBlock()
{
    if (!FReleaseHook)
        return;
    TJsonPayloadStorage storage;
    storage.Nodes = std::move(FNodes);
    storage.NodeCapacity = FNodeCapacity;
    storage.Texts = std::move(FTexts);
    storage.TextCapacity = FTextCapacity;
    FReleaseHook(FReleaseBytes, std::move(storage));
}

std::int64_t TJsonPayloadBlock::MemoryBytes() const
{
    return static_cast<std::int64_t>(FNodeCapacity * sizeof(TJsonPayloadNode) + FTextCapacity
                                     + sizeof(*this));
}

void TJsonPayloadBlock::Reserve(std::size_t ANodes, std::size_t ATextBytes)
{
    Grow(ANodes, ATextBytes);
}

void TJsonPayloadBlock::Grow(std::size_t ANodes, std::size_t ATextBytes)
{
    if (FNodeCount + ANodes > FNodeCapacity) {
        const std::size_t capacity = std::max(FNodeCount + ANodes, FNodeCapacity * 2);
        auto nodes = std::make_unique_for_overwrite<TJsonPayloadNode[]>(capacity);
        if (FNodeCount > 0)
            std::memcpy(nodes.get(), FNodes.get(), FNodeCount * sizeof(TJsonPayloadNode));
        FNodes = std::move(nodes);
        FNodeCapacity = capacity;
    }
    if (FTextBytes + ATextBytes > FTextCapacity) {
        const std::size_t capacity = std::max(FTextBytes + ATextBytes, FTextCapacity * 2);
        auto texts = std::make_unique_for_overwrite<char[]>(capacity);
        if (FTextBytes > 0)
            std::memcpy(texts.get(), FTexts.get(), FTextBytes);
        FTexts = std::move(texts);
        FTextCapacity = capacity;
    }
}

void TJsonPayloadBlock::SetReleaseHook(std::int64_t ABytes, TReleaseHook AHook)
{
    FReleaseBytes = ABytes;
    FReleaseHook = std::move(AHook);
}

// ---------------------------------------------------------------------------------------------
// TJsonPayload

std::optional<TJsonPayload> TJsonPayload::Parse(std::string_view AText, int AMaxDepth)
{
    auto block = std::make_shared<TJsonPayloadBlock>();
    TJsonPayloadBuilder builder(block, AMaxDepth);
    switch (builder.ReadValue(AText, false)) {
    case TJsonPayloadRead::jprValue:
        return builder.Take();
    case TJsonPayloadRead::jprRefused:
        return std::nullopt;
    case TJsonPayloadRead::jprLongInteger:
        break;
    }
    // Whole numbers beyond 64 bits: nlohmann's reader takes them as floating-point numbers.
    try {
        // The builder refuses the levels beyond the limit, and nlohmann's reader keeps its own
        // stack, so no depth reaches the call stack.
        if (nlohmann::ordered_json::sax_parse(AText.begin(), AText.end(), &builder)
            && builder.IsComplete())
            return builder.Take();
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

TJsonPayload TJsonPayload::FromJson(const nlohmann::ordered_json &AValue)
{
    // The value was made by the program, so its depth is whatever it is.
    auto block = std::make_shared<TJsonPayloadBlock>();
    TJsonPayloadBuilder builder(block, std::numeric_limits<int>::max());
    const std::string text =
        AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    nlohmann::ordered_json::sax_parse(text, &builder);
    return builder.IsComplete() ? builder.Take() : TJsonPayload();
}

TJsonPayload::TKind TJsonPayload::Kind() const
{
    return FBlock ? FBlock->Nodes()[FIndex].Kind : TKind::jpkNull;
}

bool TJsonPayload::IsNumber() const
{
    const TKind kind = Kind();
    return kind == TKind::jpkInteger || kind == TKind::jpkUnsigned || kind == TKind::jpkFloat;
}

bool TJsonPayload::GetBoolean() const
{
    return FBlock && FBlock->Nodes()[FIndex].Kind == TKind::jpkBoolean
           && FBlock->Nodes()[FIndex].IsTrue;
}

double TJsonPayload::GetDouble() const
{
    if (!FBlock)
        return 0;
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    switch (node.Kind) {
    case TKind::jpkInteger:
        return static_cast<double>(node.Integer);
    case TKind::jpkUnsigned:
        return static_cast<double>(node.Unsigned);
    case TKind::jpkFloat:
        return node.Float;
    default:
        return 0;
    }
}

std::string_view TJsonPayload::GetString() const
{
    if (!FBlock)
        return {};
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    if (node.Kind != TKind::jpkString)
        return {};
    return FBlock->Texts().substr(node.Text.Offset, node.Size);
}

QString TJsonPayload::GetText() const
{
    if (IsString()) {
        const std::string_view text = GetString();
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    return QString::fromStdString(Dump());
}

std::string TJsonPayload::Dump() const
{
    std::string out;
    DumpTo(out);
    return out;
}

void TJsonPayload::DumpTo(std::string &AOut) const
{
    using TJson = nlohmann::ordered_json;
    if (!FBlock) {
        AOut += "null";
        return;
    }
    const auto &nodes = FBlock->Nodes();
    const TJsonPayloadNode &node = nodes[FIndex];
    switch (node.Kind) {
    case TKind::jpkNull:
        AOut += "null";
        return;
    case TKind::jpkBoolean:
        AOut += node.IsTrue ? "true" : "false";
        return;
    case TKind::jpkInteger:
        AOut += std::to_string(node.Integer);
        return;
    case TKind::jpkUnsigned:
        AOut += std::to_string(node.Unsigned);
        return;
    case TKind::jpkFloat:
        // The JSON library's form of a number ("12.0", "1e+20"), as it printed these before.
        AOut += TJson(node.Float).dump();
        return;
    case TKind::jpkString:
        AOut +=
            TJson(std::string(GetString())).dump(-1, ' ', false, TJson::error_handler_t::replace);
        return;
    case TKind::jpkArray: {
        AOut += '[';
        std::uint32_t child = FIndex + 1;
        for (std::uint32_t i = 0; i < node.Size; ++i) {
            if (i > 0)
                AOut += ',';
            TJsonPayload(FBlock, child).DumpTo(AOut);
            child = After(nodes, child);
        }
        AOut += ']';
        return;
    }
    case TKind::jpkObject: {
        AOut += '{';
        std::uint32_t child = FIndex + 1;
        for (std::uint32_t i = 0; i < node.Size; ++i) {
            if (i > 0)
                AOut += ',';
            TJsonPayload(FBlock, child).DumpTo(AOut);
            AOut += ':';
            TJsonPayload(FBlock, child + 1).DumpTo(AOut);
            child = After(nodes, child + 1);
        }
        AOut += '}';
        return;
    }
    }
}

nlohmann::ordered_json TJsonPayload::ToJson() const
{
    using TJson = nlohmann::ordered_json;
    if (!FBlock)
        return nullptr;
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    switch (node.Kind) {
    case TKind::jpkNull:
        return nullptr;
    case TKind::jpkBoolean:
        return node.IsTrue;
    case TKind::jpkInteger:
        return node.Integer;
    case TKind::jpkUnsigned:
        return node.Unsigned;
    case TKind::jpkFloat:
        return node.Float;
    case TKind::jpkString:
        return std::string(GetString());
    case TKind::jpkArray: {
        TJson array = TJson::array();
        for (const TJsonPayload &element : Elements())
            array.push_back(element.ToJson());
        return array;
    }
    case TKind::jpkObject: {
        TJson object = TJson::object();
        for (const auto &[name, value] : Members())
            object[std::string(name)] = value.ToJson();
        return object;
    }
    }
    return nullptr;
}

int TJsonPayload::Size() const
{
    const TKind kind = Kind();
    return kind == TKind::jpkArray || kind == TKind::jpkObject
               ? static_cast<int>(FBlock->Nodes()[FIndex].Size)
               : 0;
}

std::optional<TJsonPayload> TJsonPayload::At(int AIndex) const
{
    if (!IsArray() || AIndex < 0 || AIndex >= Size())
        return std::nullopt;
    const auto &nodes = FBlock->Nodes();
    std::uint32_t child = FIndex + 1;
    for (int i = 0; i < AIndex; ++i)
        child = After(nodes, child);
    return TJsonPayload(FBlock, child);
}

std::optional<TJsonPayload> TJsonPayload::Find(std::string_view AName) const
{
    if (!IsObject())
        return std::nullopt;
    const auto &nodes = FBlock->Nodes();
    const std::string_view texts = FBlock->Texts();
    const std::uint32_t head = NameHead(AName);
    std::optional<TJsonPayload> found;
    std::uint32_t child = FIndex + 1;
    for (std::uint32_t i = 0; i < nodes[FIndex].Size; ++i) {
        const TJsonPayloadNode &name = nodes[child];
        if (name.Text.Head == head && name.Size == AName.size()
            && texts.substr(name.Text.Offset, name.Size) == AName)
            found = TJsonPayload(FBlock, child + 1);
        child = After(nodes, child + 1);
    }
    return found;
}

std::vector<TJsonPayload> TJsonPayload::Elements() const
{
    std::vector<TJsonPayload> elements;
    if (!IsArray())
        return elements;
    const auto &nodes = FBlock->Nodes();
    elements.reserve(nodes[FIndex].Size);
    std::uint32_t child = FIndex + 1;
    for (std::uint32_t i = 0; i < nodes[FIndex].Size; ++i) {
        elements.push_back(TJsonPayload(FBlock, child));
        child = After(nodes, child);
    }
    return elements;
}

std::vector<std::pair<std::string_view, TJsonPayload>> TJsonPayload::Members() const
{
    std::vector<std::pair<std::string_view, TJsonPayload>> members;
    if (!IsObject())
        return members;
    const auto &nodes = FBlock->Nodes();
    const std::string_view texts = FBlock->Texts();
    members.reserve(nodes[FIndex].Size);
    std::uint32_t child = FIndex + 1;
    for (std::uint32_t i = 0; i < nodes[FIndex].Size; ++i) {
        const TJsonPayloadNode &name = nodes[child];
        members.emplace_back(texts.substr(name.Text.Offset, name.Size),
                             TJsonPayload(FBlock, child + 1));
        child = After(nodes, child + 1);
    }
    return members;
}

std::int64_t TJsonPayload::BlockBytes() const
{
    return FBlock ? FBlock->MemoryBytes() : 0;
}

// ---------------------------------------------------------------------------------------------
// TJsonPayloadBuilder

TJsonPayloadBuilder::TJsonPayloadBuilder(std::shared_ptr<TJsonPayloadBlock> ABlock, int AMaxDepth)
    : FBlock(std::move(ABlock)), FMaxDepth(AMaxDepth)
{
    FStartNodes = FBlock->FNodeCount;
    FStartTexts = FBlock->FTextBytes;
}

bool TJsonPayloadBuilder::IsComplete() const
{
    return FHasRoot && FOpen.empty();
}

TJsonPayload TJsonPayloadBuilder::Take()
{
    const auto root = static_cast<std::uint32_t>(FStartNodes);
    FStartNodes = FBlock->FNodeCount;
    FStartTexts = FBlock->FTextBytes;
    FHasRoot = false;
    return TJsonPayload(FBlock, root);
}

void TJsonPayloadBuilder::Abandon()
{
    FBlock->FNodeCount = FStartNodes;
    FBlock->FTextBytes = FStartTexts;
    FOpen.clear();
    FHasRoot = false;
}

bool TJsonPayloadBuilder::AddText(std::string_view AText, TJsonPayloadNode &ANode)
{
    TJsonPayloadBlock &block = *FBlock;
    if (block.FTextBytes + AText.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (block.FTextBytes + AText.size() > block.FTextCapacity)
        block.Grow(0, AText.size());
    ANode.Size = static_cast<std::uint32_t>(AText.size());
    ANode.Text.Offset = static_cast<std::uint32_t>(block.FTextBytes);
    if (!AText.empty())
        std::memcpy(block.FTexts.get() + block.FTextBytes, AText.data(), AText.size());
    block.FTextBytes += AText.size();
    return true;
}

// Nodes are written field by field where they stay: a node put together elsewhere and copied in
// whole would be read back before its parts are stored, which stalls every node of every event.
TJsonPayloadNode *TJsonPayloadBuilder::Put(TKind AKind)
{
    TJsonPayloadBlock &block = *FBlock;
    if (FOpen.empty()) {
        // One value at a time.
        if (FHasRoot)
            return nullptr;
        FHasRoot = true;
    } else {
        TJsonPayloadNode &parent = block.FNodes[FOpen.back()];
        // An object's pairs are counted at their names.
        if (parent.Kind == TKind::jpkArray)
            ++parent.Size;
    }
    return NewNode(AKind);
}

TJsonPayloadNode *TJsonPayloadBuilder::NewNode(TKind AKind)
{
    TJsonPayloadBlock &block = *FBlock;
    if (block.FNodeCount >= std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    if (block.FNodeCount == block.FNodeCapacity)
        block.Grow(1, 0);
    TJsonPayloadNode *node = &block.FNodes[block.FNodeCount++];
    node->Kind = AKind;
    node->IsTrue = false;
    node->Size = 0;
    return node;
}

bool TJsonPayloadBuilder::null()
{
    TJsonPayloadNode *node = Put(TKind::jpkNull);
    if (node)
        node->Unsigned = 0;
    return node != nullptr;
}

bool TJsonPayloadBuilder::boolean(bool AValue)
{
    TJsonPayloadNode *node = Put(TKind::jpkBoolean);
    if (!node)
        return false;
    node->IsTrue = AValue;
    node->Unsigned = 0;
    return true;
}

bool TJsonPayloadBuilder::number_integer(TJson::number_integer_t AValue)
{
    TJsonPayloadNode *node = Put(AValue >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger);
    if (node)
        node->Integer = AValue;
    return node != nullptr;
}

bool TJsonPayloadBuilder::number_unsigned(TJson::number_unsigned_t AValue)
{
    TJsonPayloadNode *node = Put(TKind::jpkUnsigned);
    if (node)
        node->Unsigned = AValue;
    return node != nullptr;
}

bool TJsonPayloadBuilder::number_float(TJson::number_float_t AValue, const TJson::string_t &)
{
    TJsonPayloadNode *node = Put(TKind::jpkFloat);
    if (node)
        node->Float = AValue;
    return node != nullptr;
}

bool TJsonPayloadBuilder::string(TJson::string_t &AValue)
{
    return AddString(AValue);
}

bool TJsonPayloadBuilder::AddString(std::string_view AText)
{
    TJsonPayloadNode *node = Put(TKind::jpkString);
    if (!node)
        return false;
    node->Text.Head = 0;
    return AddText(AText, *node);
}

bool TJsonPayloadBuilder::key(TJson::string_t &AName)
{
    return AddKey(AName);
}

bool TJsonPayloadBuilder::AddKey(std::string_view AName)
{
    if (FOpen.empty())
        return false;
    TJsonPayloadNode &parent = FBlock->FNodes[FOpen.back()];
    if (parent.Kind != TKind::jpkObject)
        return false;
    ++parent.Size;
    TJsonPayloadNode *node = NewNode(TKind::jpkString);
    if (!node)
        return false;
    node->Text.Head = NameHead(AName);
    return AddText(AName, *node);
}

bool TJsonPayloadBuilder::MakeRoomFor(std::size_t ATextBytes)
{
    // Every node and every text byte comes from a character of the text: with room for that
    // many, no step of a reading grows the block. The reader writes texts in whole vector
    // registers, a little beyond each text's end.
    const std::size_t textBytes = ATextBytes + kTextPaddingBytes;
    constexpr std::size_t kMaxIndex = std::numeric_limits<std::uint32_t>::max();
    if (FBlock->FNodeCount + ATextBytes + 1 > kMaxIndex
        || FBlock->FTextBytes + textBytes > kMaxIndex)
        return false;
    FBlock->Grow(ATextBytes + 1, textBytes);
    PrefetchForWrite(ATextBytes);
    return true;
}

// The block's memory was last read by the thread that took the payloads before: each line the
// walk stores into must first be taken back from that thread's core, one after another. Asked for
// all at once before the walk, those transfers overlap.
#if defined(__x86_64__)
// PREFETCHW asks for the line to write; processors without it take it as no operation.
__attribute__((target("prfchw")))
#endif
void TJsonPayloadBuilder::PrefetchForWrite(std::size_t ATextBytes) const
{
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kMaxBytes = 4096;
    const auto prefetch = [](const char *AFrom, std::size_t ABytes) {
        for (std::size_t at = 0; at < std::min(ABytes, kMaxBytes); at += kLine)
            __builtin_prefetch(AFrom + at, 1, 3);
    };
    const TJsonPayloadBlock &block = *FBlock;
    // An event of realistic orders has about a node for every six characters of its text, and
    // texts of about two thirds of its length; asking for more than is written gains nothing.
    prefetch(reinterpret_cast<const char *>(block.FNodes.get() + block.FNodeCount),
             std::min(ATextBytes / 6, block.FNodeCapacity - block.FNodeCount)
                 * sizeof(TJsonPayloadNode));
    prefetch(block.FTexts.get() + block.FTextBytes,
             std::min(ATextBytes * 2 / 3, block.FTextCapacity - block.FTextBytes));
}

bool TJsonPayloadBuilder::Start(TKind AKind)
{
    if (static_cast<int>(FOpen.size()) >= FMaxDepth)
        return false;
    TJsonPayloadNode *node = Put(AKind);
    if (!node)
        return false;
    node->End = 0;
    FOpen.push_back(static_cast<std::uint32_t>(FBlock->FNodeCount - 1));
    return true;
}

bool TJsonPayloadBuilder::End()
{
    if (FOpen.empty())
        return false;
    FBlock->FNodes[FOpen.back()].End = static_cast<std::uint32_t>(FBlock->FNodeCount);
    FOpen.pop_back();
    return true;
}

bool TJsonPayloadBuilder::start_object(std::size_t)
{
    return Start(TKind::jpkObject);
}

bool TJsonPayloadBuilder::end_object()
{
    return End();
}

bool TJsonPayloadBuilder::start_array(std::size_t)
{
    return Start(TKind::jpkArray);
}

bool TJsonPayloadBuilder::end_array()
{
    return End();
}

// ---------------------------------------------------------------------------------------------
// Reading with simdjson's on-demand reader

namespace {

namespace ondemand = simdjson::ondemand;

static_assert(TJsonPayloadBuilder::kTextPaddingBytes >= simdjson::SIMDJSON_PADDING);
// PlainStringBytes finds the first byte of a word in its lowest bits.
static_assert(std::endian::native == std::endian::little);

// What a thread keeps for texts up to kReusedJsonParserBytes: its on-demand parser (whose
// buffers stay allocated, a few times the largest such text) and a buffer to pad texts in.
struct TThreadOnDemandReader
{
    ondemand::parser Parser;
    std::unique_ptr<char[]> Padded;
    std::size_t PaddedBytes = 0;
};

// Iterates AText (copied after padding unless AIsPadded) and hands the parser and the document to
// AUse, which returns an error code of its own. EMPTY for an empty text. Larger texts get a
// parser of their own, freed afterwards, so that one of them does not pin its memory.
template <class TUse>
simdjson::error_code WithOnDemandDocument(std::string_view AText, bool AIsPadded, TUse &&AUse)
{
    // An empty view may have no data pointer at all, which must not be copied from.
    if (AText.empty())
        return simdjson::EMPTY;
    const auto read = [&](ondemand::parser &AParser, const char *AData) {
        ondemand::document document;
        if (const simdjson::error_code error =
                AParser.iterate(AData, AText.size(), AText.size() + simdjson::SIMDJSON_PADDING)
                    .get(document))
            return error;
        return AUse(AParser, document);
    };
    if (AText.size() > kReusedJsonParserBytes) {
        ondemand::parser parser;
        if (AIsPadded)
            return read(parser, AText.data());
        const simdjson::padded_string padded(AText);
        return padded.data() ? read(parser, padded.data()) : simdjson::MEMALLOC;
    }
    thread_local TThreadOnDemandReader reader;
    if (AIsPadded)
        return read(reader.Parser, AText.data());
    const std::size_t bytes = AText.size() + simdjson::SIMDJSON_PADDING;
    if (reader.PaddedBytes < bytes) {
        reader.Padded = std::make_unique_for_overwrite<char[]>(bytes);
        reader.PaddedBytes = bytes;
    }
    std::memcpy(reader.Padded.get(), AText.data(), AText.size());
    std::memset(reader.Padded.get() + AText.size(), 0, simdjson::SIMDJSON_PADDING);
    return read(reader.Parser, reader.Padded.get());
}

// Bytes of a JSON string's text from AFrom (after its opening quote) before its closing quote or
// its first backslash, read a word at a time. The reader found the closing quote, and the text's
// padding after it keeps the last word's bytes readable.
std::size_t PlainStringBytes(const char *AFrom)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    for (std::size_t at = 0;; at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, AFrom + at, sizeof(word));
        const std::uint64_t quotes = word ^ (kOnes * '"');
        const std::uint64_t backslashes = word ^ (kOnes * '\\');
        // The lowest byte that is zero in either has its high bit set; bytes above it may be
        // marked falsely, which the lowest set bit never is.
        const std::uint64_t found =
            (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighs;
        if (found != 0)
            return at + static_cast<std::size_t>(std::countr_zero(found)) / 8;
    }
}

// A number getter's error as a full parse reports it: a whole number beyond 64 bits (which the
// getter of its kind calls of an incorrect type) is NUMBER_ERROR, as every malformed number is.
simdjson::error_code NumberError(simdjson::error_code AError)
{
    return AError == simdjson::INCORRECT_TYPE ? simdjson::NUMBER_ERROR : AError;
}

// How a full parse ends on a text that starts with AToken, a number as the reader found it (up to
// what follows it), and has more after it: NUMBER_ERROR when AToken is no number (which a full
// parse finds before what follows), TAPE_ERROR when it is one.
simdjson::error_code NumberTokenError(std::string_view AToken)
{
    const simdjson::padded_string token(AToken);
    ondemand::parser parser;
    ondemand::document document;
    ondemand::number_type type{};
    simdjson::error_code error =
        token.data() ? parser.iterate(token).get(document) : simdjson::MEMALLOC;
    if (!error)
        error = document.get_number_type().get(type);
    if (!error) {
        switch (type) {
        case ondemand::number_type::signed_integer:
            error = document.get_int64().error();
            break;
        case ondemand::number_type::unsigned_integer:
            error = document.get_uint64().error();
            break;
        case ondemand::number_type::floating_point_number:
            error = document.get_double().error();
            break;
        }
    }
    return NumberError(error) == simdjson::NUMBER_ERROR ? simdjson::NUMBER_ERROR
                                                        : simdjson::TAPE_ERROR;
}

// True when the reader has come to the end of the text: nothing follows the value.
bool IsAtEnd(ondemand::document &ADocument)
{
    return ADocument.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

} // namespace

// Appends what the on-demand reader yields to a builder, in the order of the text, so that the
// first fault in the text decides how the reading ends, as with a full parse. On-demand reading
// checks a value only when it is read: everything is walked, none of it skipped.
class TJsonOnDemandWalk final
{
public:
    // AOuterLevels: levels of the text around the values walked; a container at
    // ANonEmptyDepth levels into the text or deeper is refused unless it is empty.
    TJsonOnDemandWalk(TJsonPayloadBuilder &ABuilder, const ondemand::parser &AParser,
                      int AOuterLevels, int ANonEmptyDepth)
        : FBuilder(ABuilder), FParser(AParser), FOuterLevels(AOuterLevels),
          FNonEmptyDepth(ANonEmptyDepth)
    {
    }

    // The reader's error, or the builder's (DEPTH_ERROR), once a step failed.
    [[nodiscard]] simdjson::error_code Error() const { return FError; }

    // AValue (a document or a value in it) and everything in it.
    template <class TValue> bool Value(TValue &AValue);
    // ARaw unescaped straight to the end of the block's texts (whose room the builder made).
    bool Text(ondemand::raw_json_string ARaw, std::string_view &AText);

private:
    bool Check(simdjson::error_code AError)
    {
        FError = AError;
        return AError == simdjson::SUCCESS;
    }
    // As Check, for the getter of a number's kind (see NumberError).
    bool CheckNumber(simdjson::error_code AError) { return Check(NumberError(AError)); }
    // Before the first child of the innermost open container.
    bool Enter()
    {
        if (static_cast<int>(FBuilder.FOpen.size()) + FOuterLevels < FNonEmptyDepth)
            return true;
        FError = simdjson::DEPTH_ERROR;
        return false;
    }
    bool Open(TKind AKind)
    {
        if (FBuilder.Start(AKind))
            return true;
        FError = simdjson::DEPTH_ERROR;
        return false;
    }
    // AIsBuilt: the builder's step worked (it fails only beyond what a block indexes).
    bool Built(bool AIsBuilt)
    {
        if (!AIsBuilt)
            FError = simdjson::CAPACITY;
        return AIsBuilt;
    }
    // ARaw as the text of ANode, a name's (AIsName) or a string's.
    bool Text(ondemand::raw_json_string ARaw, TJsonPayloadNode &ANode, bool AIsName);
    template <class TValue> bool Number(TValue &AValue);
    template <class TValue> bool ReadNumber(TValue &AValue);
    template <class TValue> bool String(TValue &AValue);

    TJsonPayloadBuilder &FBuilder;
    const ondemand::parser &FParser;
    int FOuterLevels;
    int FNonEmptyDepth;
    simdjson::error_code FError = simdjson::SUCCESS;
};

template <class TValue> bool TJsonOnDemandWalk::Value(TValue &AValue)
{
    ondemand::json_type type{};
    if (!Check(AValue.type().get(type)))
        return false;
    switch (type) {
    case ondemand::json_type::array: {
        ondemand::array array;
        if (!Check(AValue.get_array().get(array)) || !Open(TKind::jpkArray))
            return false;
        bool isFirst = true;
        for (auto element : array) {
            ondemand::value child;
            if (!Check(element.get(child)) || (isFirst && !Enter()) || !Value(child))
                return false;
            isFirst = false;
        }
        return FBuilder.End();
    }
    case ondemand::json_type::object: {
        ondemand::object object;
        if (!Check(AValue.get_object().get(object)) || !Open(TKind::jpkObject))
            return false;
        bool isFirst = true;
        for (auto member : object) {
            ondemand::field field;
            if (!Check(std::move(member).get(field)) || (isFirst && !Enter()))
                return false;
            isFirst = false;
            // As AddKey, with the name unescaped in place.
            ++FBuilder.FBlock->FNodes[FBuilder.FOpen.back()].Size;
            TJsonPayloadNode *name = FBuilder.NewNode(TKind::jpkString);
            if (!Built(name != nullptr) || !Text(field.key(), *name, true) || !Value(field.value()))
                return false;
        }
        return FBuilder.End();
    }
    case ondemand::json_type::number:
        return Number(AValue);
    case ondemand::json_type::string:
        return String(AValue);
    case ondemand::json_type::boolean: {
        bool isTrue = false;
        return Check(AValue.get_bool().get(isTrue)) && Built(FBuilder.boolean(isTrue));
    }
    case ondemand::json_type::null: {
        bool isNull = false;
        if (!Check(AValue.is_null().get(isNull)))
            return false;
        return isNull ? Built(FBuilder.null()) : Check(simdjson::N_ATOM_ERROR);
    }
    }
    return Check(simdjson::TAPE_ERROR);
}

template <class TValue> bool TJsonOnDemandWalk::Number(TValue &AValue)
{
    if (ReadNumber(AValue))
        return true;
    if constexpr (std::is_same_v<TValue, ondemand::document>) {
        // A text of a number and more after it: the more is refused before the number is read,
        // where a full parse reads the number first, and a malformed one (a whole number beyond
        // 64 bits among them) ends it there.
        std::string_view token;
        if (FError == simdjson::TRAILING_CONTENT && !AValue.raw_json_token().get(token))
            FError = NumberTokenError(token);
    }
    return false;
}

template <class TValue> bool TJsonOnDemandWalk::ReadNumber(TValue &AValue)
{
    // Each kind read with its own getter: the reader's number of all kinds reads numbers of more
    // than 19 digits with a fraction as 0.
    ondemand::number_type type{};
    if (!Check(AValue.get_number_type().get(type)))
        return false;
    switch (type) {
    case ondemand::number_type::signed_integer: {
        std::int64_t value = 0;
        return CheckNumber(AValue.get_int64().get(value)) && Built(FBuilder.number_integer(value));
    }
    case ondemand::number_type::unsigned_integer: {
        std::uint64_t value = 0;
        return CheckNumber(AValue.get_uint64().get(value))
               && Built(FBuilder.number_unsigned(value));
    }
    case ondemand::number_type::floating_point_number:
        break;
    }
    double value = 0;
    if (!CheckNumber(AValue.get_double().get(value)))
        return false;
    TJsonPayloadNode *node = FBuilder.Put(TKind::jpkFloat);
    if (!Built(node != nullptr))
        return false;
    node->Float = value;
    return true;
}

template <class TValue> bool TJsonOnDemandWalk::String(TValue &AValue)
{
    ondemand::raw_json_string raw;
    if (!Check(AValue.get_raw_json_string().get(raw)))
        return false;
    TJsonPayloadNode *node = FBuilder.Put(TKind::jpkString);
    return Built(node != nullptr) && Text(raw, *node, false);
}

bool TJsonOnDemandWalk::Text(ondemand::raw_json_string ARaw, TJsonPayloadNode &ANode, bool AIsName)
{
    std::string_view text;
    if (!Text(ARaw, text))
        return false;
    ANode.Size = static_cast<std::uint32_t>(text.size());
    ANode.Text.Offset = static_cast<std::uint32_t>(text.data() - FBuilder.FBlock->FTexts.get());
    ANode.Text.Head = AIsName ? NameHead(text) : 0;
    return true;
}

bool TJsonOnDemandWalk::Text(ondemand::raw_json_string ARaw, std::string_view &AText)
{
    TJsonPayloadBlock &block = *FBuilder.FBlock;
    char *const to = block.FTexts.get() + block.FTextBytes;
    const char *const from = ARaw.raw();
    const std::size_t plain = PlainStringBytes(from);
    if (from[plain] == '"') {
        // Nothing to unescape (most names and strings): copied as it stands.
        std::memcpy(to, from, plain);
        AText = std::string_view(to, plain);
    } else {
        auto *end = reinterpret_cast<std::uint8_t *>(to);
        if (!Check(FParser.unescape(ARaw, end).get(AText)))
            return false;
    }
    block.FTextBytes += AText.size();
    return true;
}

// ---------------------------------------------------------------------------------------------
// TJsonPayloadBuilder, reading texts

TJsonPayloadRead TJsonPayloadBuilder::ReadValue(std::string_view AText, bool AIsPadded)
{
    const TJsonPayloadBlock &block = *FBlock;
    const std::size_t nodes = block.FNodeCount;
    const std::size_t texts = block.FTextBytes;
    if (!MakeRoomFor(AText.size()))
        return TJsonPayloadRead::jprRefused;
    const simdjson::error_code error = WithOnDemandDocument(
        AText, AIsPadded, [&](const ondemand::parser &AParser, ondemand::document &ADocument) {
            TJsonOnDemandWalk walk(*this, AParser, 0, std::numeric_limits<int>::max());
            if (!walk.Value(ADocument))
                return walk.Error();
            return IsAtEnd(ADocument) ? simdjson::SUCCESS : simdjson::TRAILING_CONTENT;
        });
    return Ended(error, nodes, texts);
}

TJsonPayloadRead TJsonPayloadBuilder::ReadNamedArray(std::string_view AText, bool AIsPadded,
                                                     int ADocumentDepth, std::string_view &AName)
{
    const TJsonPayloadBlock &block = *FBlock;
    const std::size_t nodes = block.FNodeCount;
    const std::size_t texts = block.FTextBytes;
    if (!MakeRoomFor(AText.size()))
        return TJsonPayloadRead::jprRefused;
    const simdjson::error_code error = WithOnDemandDocument(
        AText, AIsPadded, [&](const ondemand::parser &AParser, ondemand::document &ADocument) {
            TJsonOnDemandWalk walk(*this, AParser, 1, ADocumentDepth);
            ondemand::array array;
            if (const simdjson::error_code arrayError = ADocument.get_array().get(array))
                return arrayError;
            int index = 0;
            for (auto element : array) {
                ondemand::value value;
                if (const simdjson::error_code elementError = element.get(value))
                    return elementError;
                if (index == 0) {
                    // The array is level 1 of the text.
                    if (ADocumentDepth <= 1)
                        return simdjson::DEPTH_ERROR;
                    ondemand::raw_json_string raw;
                    if (const simdjson::error_code nameError = value.get_raw_json_string().get(raw))
                        return nameError;
                    if (!walk.Text(raw, AName))
                        return walk.Error();
                    // The name is no part of the value.
                    FStartTexts = FBlock->FTextBytes;
                } else if (index == 1) {
                    if (!walk.Value(value))
                        return walk.Error();
                } else {
                    // Read through, then dropped again.
                    const std::size_t valueNodes = FBlock->FNodeCount;
                    const std::size_t valueTexts = FBlock->FTextBytes;
                    FHasRoot = false;
                    if (!walk.Value(value))
                        return walk.Error();
                    FBlock->FNodeCount = valueNodes;
                    FBlock->FTextBytes = valueTexts;
                    FHasRoot = true;
                }
                ++index;
            }
            if (index == 0)
                return simdjson::INCORRECT_TYPE;
            return IsAtEnd(ADocument) ? simdjson::SUCCESS : simdjson::TRAILING_CONTENT;
        });
    return Ended(error, nodes, texts);
}

TJsonPayloadRead TJsonPayloadBuilder::Ended(int AError, std::size_t ANodes, std::size_t ATexts)
{
    if (AError == simdjson::SUCCESS)
        return TJsonPayloadRead::jprValue;
    // Nothing of a text that was not read stays.
    FBlock->FNodeCount = ANodes;
    FBlock->FTextBytes = ATexts;
    FStartNodes = ANodes;
    FStartTexts = ATexts;
    FOpen.clear();
    FHasRoot = false;
    return AError == simdjson::NUMBER_ERROR ? TJsonPayloadRead::jprLongInteger
                                            : TJsonPayloadRead::jprRefused;
}
