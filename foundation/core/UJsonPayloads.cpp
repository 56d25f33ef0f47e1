#include "UJsonPayloads.h"

#include "UJsonDocuments.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

// The value of a number literal (as JSON writes it; nlohmann's and simdjson's readers round it
// the same way). One beyond the doubles is infinite, or 0 for a negative exponent.
double LiteralValue(std::string_view ALiteral)
{
    double value = 0;
    const char *end = ALiteral.data() + ALiteral.size();
    const auto result = std::from_chars(ALiteral.data(), end, value);
    if (result.ec == std::errc())
        return value;
    const bool isNegative = !ALiteral.empty() && ALiteral.front() == '-';
    const std::size_t exponent = ALiteral.find_first_of("eE");
    const bool isTiny = exponent != std::string_view::npos && exponent + 1 < ALiteral.size()
                        && ALiteral[exponent + 1] == '-';
    const double magnitude = isTiny ? 0.0 : std::numeric_limits<double>::infinity();
    return isNegative ? -magnitude : magnitude;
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
    Grow(ANodes, ATextBytes, false);
}

std::int64_t TJsonPayloadBlock::GrowthBytes(std::size_t ANodes, std::size_t ATextBytes) const
{
    std::int64_t bytes = 0;
    if (FNodeCount + ANodes > FNodeCapacity)
        bytes += static_cast<std::int64_t>(std::max(FNodeCount + ANodes, FNodeCapacity * 2)
                                           * sizeof(TJsonPayloadNode));
    if (FTextBytes + ATextBytes > FTextCapacity)
        bytes += static_cast<std::int64_t>(std::max(FTextBytes + ATextBytes, FTextCapacity * 2));
    return bytes;
}

void TJsonPayloadBlock::Grow(std::size_t ANodes, std::size_t ATextBytes, bool AIsDoubling)
{
    if (FNodeCount + ANodes > FNodeCapacity) {
        const std::size_t capacity =
            std::max(FNodeCount + ANodes, AIsDoubling ? FNodeCapacity * 2 : 0);
        auto nodes = std::make_unique_for_overwrite<TJsonPayloadNode[]>(capacity);
        if (FNodeCount > 0)
            std::memcpy(nodes.get(), FNodes.get(), FNodeCount * sizeof(TJsonPayloadNode));
        FNodes = std::move(nodes);
        FNodeCapacity = capacity;
    }
    if (FTextBytes + ATextBytes > FTextCapacity) {
        const std::size_t capacity =
            std::max(FTextBytes + ATextBytes, AIsDoubling ? FTextCapacity * 2 : 0);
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
    // simdjson refuses a container at its limit; the builder counts the levels itself.
    const simdjson::error_code error =
        WithJsonDocument(AText, false, AMaxDepth + 1, [&](simdjson::dom::element ARoot) {
            return builder.Add(ARoot, AText) ? simdjson::SUCCESS : simdjson::DEPTH_ERROR;
        });
    if (error == simdjson::SUCCESS && builder.IsComplete())
        return builder.Take();
    if (error != simdjson::NUMBER_ERROR)
        return std::nullopt;
    // Whole numbers beyond 64 bits: nlohmann's reader takes them as floating-point numbers.
    builder.Abandon();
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
        return LiteralValue(FBlock->Texts().substr(node.Text.Offset, node.Size));
    default:
        return 0;
    }
}

std::string TJsonPayload::GetNumberText() const
{
    if (!FBlock)
        return {};
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    switch (node.Kind) {
    case TKind::jpkInteger:
        return std::to_string(node.Integer);
    case TKind::jpkUnsigned:
        return std::to_string(node.Unsigned);
    case TKind::jpkFloat:
        return std::string(FBlock->Texts().substr(node.Text.Offset, node.Size));
    default:
        return {};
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
        // As it was written.
        AOut += FBlock->Texts().substr(node.Text.Offset, node.Size);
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
        return GetDouble();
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
    // nlohmann's reader gives integers written without a sign as number_unsigned: a 0 here was
    // written -0, which only its literal keeps.
    if (AValue == 0)
        return AddLiteral("-0");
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

bool TJsonPayloadBuilder::number_float(TJson::number_float_t AValue,
                                       const TJson::string_t &ALiteral)
{
    if (!ALiteral.empty())
        return AddLiteral(ALiteral);
    // Handed on without its literal: the JSON library's form of the value.
    return AddLiteral(TJson(AValue).dump());
}

bool TJsonPayloadBuilder::AddLiteral(std::string_view ALiteral)
{
    TJsonPayloadNode *node = Put(TKind::jpkFloat);
    if (!node)
        return false;
    node->Text.Head = 0;
    return AddText(ALiteral, *node);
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

bool TJsonPayloadBuilder::Add(simdjson::dom::element AElement, std::string_view AText)
{
    // Every text byte takes one character of the text (a literal kept is text too): with room
    // for that many and the most nodes, no step below grows the block, and no more is asked for
    // than the value's text could ever need.
    const std::size_t textBytes = AText.size();
    FBlock->Grow(MaxNodesFor(textBytes), textBytes);
    PrefetchForWrite(textBytes);
    FLiterals = TJsonNumberLiterals(AText);
    FNumbers = 0;
    // An integer 0 may have been written -0 only where the text holds that.
    FMayHoldMinusZero = AText.find("-0") != std::string_view::npos;
    const bool isAdded = Walk(AElement);
    FLiterals = TJsonNumberLiterals();
    return isAdded;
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

bool TJsonPayloadBuilder::Walk(simdjson::dom::element AElement)
{
    using simdjson::dom::element_type;
    switch (AElement.type()) {
    case element_type::ARRAY: {
        // Held in a local: the result that value_unsafe() is taken from is a temporary.
        const simdjson::dom::array array = AElement.get_array().value_unsafe();
        if (!Start(TKind::jpkArray))
            return false;
        for (const simdjson::dom::element child : array)
            if (!Walk(child))
                return false;
        return End();
    }
    case element_type::OBJECT: {
        const simdjson::dom::object object = AElement.get_object().value_unsafe();
        if (!Start(TKind::jpkObject))
            return false;
        for (const simdjson::dom::key_value_pair field : object)
            if (!AddKey(field.key) || !Walk(field.value))
                return false;
        return End();
    }
    case element_type::INT64: {
        // The document's numbers in the order of the text: this is its FNumbers-th.
        const std::size_t number = FNumbers++;
        const std::int64_t value = AElement.get_int64().value_unsafe();
        if (value == 0 && FMayHoldMinusZero) {
            const std::string_view literal = FLiterals.At(number);
            if (literal.starts_with('-'))
                return AddLiteral(literal);
        }
        TJsonPayloadNode *node = Put(value >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger);
        if (node)
            node->Integer = value;
        return node != nullptr;
    }
    case element_type::UINT64:
        ++FNumbers;
        return number_unsigned(AElement.get_uint64().value_unsafe());
    case element_type::DOUBLE: {
        const std::string_view literal = FLiterals.At(FNumbers++);
        if (literal.empty()) // cannot be: the text is the document's
            return number_float(AElement.get_double().value_unsafe(), {});
        return AddLiteral(literal);
    }
    case element_type::STRING:
        return AddString(AElement.get_string().value_unsafe());
    case element_type::BOOL:
        return boolean(AElement.get_bool().value_unsafe());
    case element_type::NULL_VALUE:
        return null();
    }
    return false;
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
