#include "UJsonPayloads.h"

#include "UJsonDocuments.h"
#include "UJsonNumberTexts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using TKind = TJsonPayload::TKind;

// The head of a node: the kind in the low three bits; kInPlace marks a text or whole number held
// in the body itself (and a boolean's true); an in-place text's length stands in the three bits
// above it; an array's, an object's or an out-of-place text's size keeps its four highest bits in
// the head's upper half, its 24 lower ones in the body's first three bytes, and the last four
// bytes hold End or the text's offset.
constexpr std::uint8_t kKindBits = 0x07;
constexpr std::uint8_t kInPlace = 0x08;
constexpr std::size_t kInPlaceBytes = sizeof(TJsonPayloadNode::Body);
// The largest size a node holds: an array's elements, a text's bytes.
constexpr std::uint32_t kMaxNodeSize = (std::uint32_t(1) << 28) - 1;
// Whole numbers from -2^55 to 2^56 - 1 stand in the body (seven bytes, signed for jpkInteger).
constexpr std::int64_t kMinInPlaceInteger = -(std::int64_t(1) << 55);
constexpr std::uint64_t kMaxInPlaceUnsigned = (std::uint64_t(1) << 56) - 1;

TKind KindOf(const TJsonPayloadNode &ANode)
{
    return static_cast<TKind>(ANode.Head & kKindBits);
}

bool IsInPlace(const TJsonPayloadNode &ANode)
{
    return (ANode.Head & kInPlace) != 0;
}

std::uint32_t SizeOf(const TJsonPayloadNode &ANode)
{
    return std::uint32_t(ANode.Body[0]) | (std::uint32_t(ANode.Body[1]) << 8)
           | (std::uint32_t(ANode.Body[2]) << 16) | (std::uint32_t(ANode.Head >> 4) << 24);
}

// End of an array or object, the offset of an out-of-place text or whole number.
std::uint32_t FarOf(const TJsonPayloadNode &ANode)
{
    std::uint32_t far = 0;
    std::memcpy(&far, ANode.Body + 3, sizeof(far));
    return far;
}

void SetSizeAndFar(TJsonPayloadNode &ANode, std::uint32_t ASize, std::uint32_t AFar)
{
    ANode.Head = std::uint8_t((ANode.Head & (kKindBits | kInPlace)) | ((ASize >> 24) << 4));
    ANode.Body[0] = std::uint8_t(ASize);
    ANode.Body[1] = std::uint8_t(ASize >> 8);
    ANode.Body[2] = std::uint8_t(ASize >> 16);
    std::memcpy(ANode.Body + 3, &AFar, sizeof(AFar));
}

std::size_t InPlaceLength(const TJsonPayloadNode &ANode)
{
    return (ANode.Head >> 4) & 0x07;
}

// A text of at most kInPlaceBytes as the node of AKind that holds it in place.
TJsonPayloadNode InPlaceText(TKind AKind, std::string_view AText)
{
    TJsonPayloadNode node{};
    node.Head = std::uint8_t(std::uint8_t(AKind) | kInPlace | (AText.size() << 4));
    if (!AText.empty())
        std::memcpy(node.Body, AText.data(), AText.size());
    return node;
}

std::string_view TextOf(const TJsonPayloadNode &ANode, std::string_view ATexts)
{
    if (IsInPlace(ANode))
        return {reinterpret_cast<const char *>(ANode.Body), InPlaceLength(ANode)};
    return ATexts.substr(FarOf(ANode), SizeOf(ANode));
}

// A whole number's bits: the body's seven bytes (sign-extended for jpkInteger), or the eight
// bytes in the texts.
std::uint64_t WholeOf(const TJsonPayloadNode &ANode, std::string_view ATexts)
{
    std::uint64_t bits = 0;
    if (!IsInPlace(ANode)) {
        std::memcpy(&bits, ATexts.data() + FarOf(ANode), sizeof(bits));
        return bits;
    }
    for (std::size_t i = kInPlaceBytes; i-- > 0;)
        bits = (bits << 8) | ANode.Body[i];
    if (KindOf(ANode) == TKind::jpkInteger && (bits & (std::uint64_t(1) << 55)) != 0)
        bits |= ~kMaxInPlaceUnsigned;
    return bits;
}

bool IsInPlaceWhole(std::int64_t AValue, TKind AKind)
{
    return AKind == TKind::jpkInteger ? AValue >= kMinInPlaceInteger
                                      : static_cast<std::uint64_t>(AValue) <= kMaxInPlaceUnsigned;
}

// The bytes a text takes in the texts (none when it stands in its node).
std::size_t TextBytesOf(std::string_view AText)
{
    return AText.size() <= kInPlaceBytes ? 0 : AText.size();
}

// Index after the node at AIndex and everything in it.
std::uint32_t After(std::span<const TJsonPayloadNode> ANodes, std::uint32_t AIndex)
{
    const TJsonPayloadNode &node = ANodes[AIndex];
    const TKind kind = KindOf(node);
    return kind == TKind::jpkArray || kind == TKind::jpkObject ? FarOf(node) : AIndex + 1;
}

// Counts simdjson's document as TJsonPayloadCount counts the builder's events, its tokens as
// SendDocument's walk counts them (TJsonTokens): every element or member takes the token before
// it, a container's closing bracket its last token, the opening one too when it is empty.
class TDocumentCount final
{
public:
    TDocumentCount(TJsonPayloadCount &ACount, const TJsonTokens &ATokens, std::uint32_t AToken)
        : FCount(ACount), FTokens(ATokens), FToken(AToken)
    {
    }

    void Walk(simdjson::dom::element AElement)
    {
        using simdjson::dom::element_type;
        ++FCount.Nodes;
        const element_type type = AElement.type();
        // A container's first token; a value's only one.
        const std::uint32_t token =
            type == element_type::ARRAY || type == element_type::OBJECT ? FToken : FToken++;
        switch (type) {
        case element_type::ARRAY: {
            // Held in a local: the result that value_unsafe() is taken from is a temporary.
            const simdjson::dom::array array = AElement.get_array().value_unsafe();
            for (const simdjson::dom::element child : array) {
                ++FToken; // [ or ,
                Walk(child);
            }
            FToken += FToken == token ? 2 : 1; // ]
            return;
        }
        case element_type::OBJECT: {
            const simdjson::dom::object object = AElement.get_object().value_unsafe();
            for (const simdjson::dom::key_value_pair field : object) {
                FToken += 3; // { or , then "name" :
                ++FCount.Nodes;
                FCount.TextBytes += TextBytesOf(field.key);
                FCount.LongestText = std::max(FCount.LongestText, field.key.size());
                Walk(field.value);
            }
            FToken += FToken == token ? 2 : 1; // }
            return;
        }
        case element_type::INT64: {
            const std::int64_t value = AElement.get_int64().value_unsafe();
            // A 0 written -0 keeps its literal, which stands in its node.
            if (value == 0 && FTokens.NumberLiteral(token).starts_with('-'))
                return;
            if (!IsInPlaceWhole(value, value >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger))
                FCount.TextBytes += sizeof(std::int64_t);
            return;
        }
        case element_type::UINT64:
            if (AElement.get_uint64().value_unsafe() > kMaxInPlaceUnsigned)
                FCount.TextBytes += sizeof(std::uint64_t);
            return;
        case element_type::DOUBLE:
            FCount.TextBytes += TextBytesOf(FTokens.NumberLiteral(token));
            return;
        case element_type::STRING: {
            const std::string_view text = AElement.get_string().value_unsafe();
            FCount.TextBytes += TextBytesOf(text);
            FCount.LongestText = std::max(FCount.LongestText, text.size());
            return;
        }
        case element_type::BOOL:
        case element_type::NULL_VALUE:
            return;
        }
    }

private:
    TJsonPayloadCount &FCount;
    const TJsonTokens &FTokens;
    std::uint32_t FToken;
};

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
    Grow(ANodes, ATextBytes, !IsEmpty());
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
    bool isParsed = false;
    std::string_view text = AText;
    const auto add = [&](simdjson::dom::element ARoot, const TJsonTokens &ATokens) {
        isParsed = true;
        return builder.Add(ARoot, text, ATokens, 0) ? simdjson::SUCCESS : simdjson::DEPTH_ERROR;
    };
    simdjson::error_code error = WithJsonDocument(AText, false, AMaxDepth + 1, add);
    if (error == simdjson::SUCCESS && builder.IsComplete())
        return builder.Take();
    if (isParsed)
        return std::nullopt;
    // A lone half of a surrogate pair, bytes that are no UTF-8 and numbers the parser cannot
    // hold (beyond 64 bits, beyond the doubles) cost only themselves: the text is read mended,
    // the numbers' literals kept.
    const std::optional<TJsonTextMend> mend = TJsonTextMend::Of(AText);
    if (!mend)
        return std::nullopt;
    builder.Abandon();
    text = mend->Text();
    error = WithMendedJsonDocument(*mend, AMaxDepth + 1, add);
    if (error == simdjson::SUCCESS && builder.IsComplete())
        return builder.Take();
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
    return FBlock ? KindOf(FBlock->Nodes()[FIndex]) : TKind::jpkNull;
}

bool TJsonPayload::IsNumber() const
{
    const TKind kind = Kind();
    return kind == TKind::jpkInteger || kind == TKind::jpkUnsigned || kind == TKind::jpkFloat;
}

bool TJsonPayload::GetBoolean() const
{
    return FBlock && Kind() == TKind::jpkBoolean && IsInPlace(FBlock->Nodes()[FIndex]);
}

double TJsonPayload::GetDouble() const
{
    if (!FBlock)
        return 0;
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    switch (KindOf(node)) {
    case TKind::jpkInteger:
        return static_cast<double>(static_cast<std::int64_t>(WholeOf(node, FBlock->Texts())));
    case TKind::jpkUnsigned:
        return static_cast<double>(WholeOf(node, FBlock->Texts()));
    case TKind::jpkFloat:
        return JsonNumberValue(TextOf(node, FBlock->Texts()));
    default:
        return 0;
    }
}

std::string TJsonPayload::GetNumberText() const
{
    if (!FBlock)
        return {};
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    switch (KindOf(node)) {
    case TKind::jpkInteger:
        return std::to_string(static_cast<std::int64_t>(WholeOf(node, FBlock->Texts())));
    case TKind::jpkUnsigned:
        return std::to_string(WholeOf(node, FBlock->Texts()));
    case TKind::jpkFloat:
        return std::string(TextOf(node, FBlock->Texts()));
    default:
        return {};
    }
}

std::string_view TJsonPayload::GetString() const
{
    if (!FBlock)
        return {};
    const TJsonPayloadNode &node = FBlock->Nodes()[FIndex];
    if (KindOf(node) != TKind::jpkString)
        return {};
    return TextOf(node, FBlock->Texts());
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
    switch (KindOf(node)) {
    case TKind::jpkNull:
        AOut += "null";
        return;
    case TKind::jpkBoolean:
        AOut += IsInPlace(node) ? "true" : "false";
        return;
    case TKind::jpkInteger:
    case TKind::jpkUnsigned:
        AOut += GetNumberText();
        return;
    case TKind::jpkFloat:
        // As it was written.
        AOut += TextOf(node, FBlock->Texts());
        return;
    case TKind::jpkString:
        AOut +=
            TJson(std::string(GetString())).dump(-1, ' ', false, TJson::error_handler_t::replace);
        return;
    case TKind::jpkArray: {
        AOut += '[';
        std::uint32_t child = FIndex + 1;
        for (std::uint32_t i = 0; i < SizeOf(node); ++i) {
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
        for (std::uint32_t i = 0; i < SizeOf(node); ++i) {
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
    switch (KindOf(node)) {
    case TKind::jpkNull:
        return nullptr;
    case TKind::jpkBoolean:
        return IsInPlace(node);
    case TKind::jpkInteger:
        return static_cast<std::int64_t>(WholeOf(node, FBlock->Texts()));
    case TKind::jpkUnsigned:
        return WholeOf(node, FBlock->Texts());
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
               ? static_cast<int>(SizeOf(FBlock->Nodes()[FIndex]))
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
    const std::uint32_t pairs = SizeOf(nodes[FIndex]);
    std::optional<TJsonPayload> found;
    std::uint32_t child = FIndex + 1;
    if (AName.size() <= kInPlaceBytes) {
        // A short name stands in its node: the whole node is compared at once.
        const TJsonPayloadNode wanted = InPlaceText(TKind::jpkString, AName);
        for (std::uint32_t i = 0; i < pairs; ++i) {
            if (std::memcmp(&nodes[child], &wanted, sizeof(wanted)) == 0)
                found = TJsonPayload(FBlock, child + 1);
            child = After(nodes, child + 1);
        }
        return found;
    }
    for (std::uint32_t i = 0; i < pairs; ++i) {
        const TJsonPayloadNode &name = nodes[child];
        if (!IsInPlace(name) && SizeOf(name) == AName.size()
            && texts.substr(FarOf(name), AName.size()) == AName)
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
    const std::uint32_t size = SizeOf(nodes[FIndex]);
    elements.reserve(size);
    std::uint32_t child = FIndex + 1;
    for (std::uint32_t i = 0; i < size; ++i) {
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
    const std::uint32_t pairs = SizeOf(nodes[FIndex]);
    members.reserve(pairs);
    std::uint32_t child = FIndex + 1;
    for (std::uint32_t i = 0; i < pairs; ++i) {
        members.emplace_back(TextOf(nodes[child], texts), TJsonPayload(FBlock, child + 1));
        child = After(nodes, child + 1);
    }
    return members;
}

std::int64_t TJsonPayload::BlockBytes() const
{
    return FBlock ? FBlock->MemoryBytes() : 0;
}

std::optional<double> JsonWrittenId(const TJsonPayload &AValue)
{
    if (AValue.IsNumber())
        return IdOfNumberLiteral(AValue.GetNumberText());
    if (AValue.IsString())
        return IdOfNumberLiteral(AValue.GetString());
    return std::nullopt;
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
    if (AText.size() <= kInPlaceBytes) {
        // The bytes after the text stay zero: a look-up compares whole nodes.
        ANode.Head = std::uint8_t(ANode.Head | kInPlace | (AText.size() << 4));
        std::uint8_t body[kInPlaceBytes] = {};
        if (!AText.empty())
            std::memcpy(body, AText.data(), AText.size());
        std::memcpy(ANode.Body, body, kInPlaceBytes);
        return true;
    }
    TJsonPayloadBlock &block = *FBlock;
    if (AText.size() > kMaxNodeSize
        || block.FTextBytes + AText.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (block.FTextBytes + AText.size() > block.FTextCapacity)
        block.Grow(0, AText.size());
    SetSizeAndFar(ANode, static_cast<std::uint32_t>(AText.size()),
                  static_cast<std::uint32_t>(block.FTextBytes));
    std::memcpy(block.FTexts.get() + block.FTextBytes, AText.data(), AText.size());
    block.FTextBytes += AText.size();
    return true;
}

// Nodes are written field by field where they stay: a node put together elsewhere and copied in
// whole would be read back before its parts are stored, which stalls every node of every event.
TJsonPayloadNode *TJsonPayloadBuilder::Put(TKind AKind)
{
    if (FOpen.empty()) {
        // One value at a time.
        if (FHasRoot)
            return nullptr;
        FHasRoot = true;
    } else {
        TOpen &parent = FOpen.back();
        // An object's pairs are counted at their names.
        if (parent.IsArray) {
            if (parent.Size == kMaxNodeSize)
                return nullptr;
            ++parent.Size;
        }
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
    node->Head = std::uint8_t(AKind);
    return node;
}

bool TJsonPayloadBuilder::null()
{
    return Put(TKind::jpkNull) != nullptr;
}

bool TJsonPayloadBuilder::boolean(bool AValue)
{
    TJsonPayloadNode *node = Put(TKind::jpkBoolean);
    if (!node)
        return false;
    if (AValue)
        node->Head |= kInPlace;
    return true;
}

bool TJsonPayloadBuilder::number_integer(TJson::number_integer_t AValue)
{
    // nlohmann's reader gives integers written without a sign as number_unsigned: a 0 here was
    // written -0, which only its literal keeps.
    if (AValue == 0)
        return AddLiteral("-0");
    return AddInteger(AValue, AValue >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger);
}

bool TJsonPayloadBuilder::number_unsigned(TJson::number_unsigned_t AValue)
{
    return AddInteger(static_cast<std::int64_t>(AValue), TKind::jpkUnsigned);
}

bool TJsonPayloadBuilder::AddInteger(std::int64_t AValue, TKind AKind)
{
    TJsonPayloadNode *node = Put(AKind);
    if (!node)
        return false;
    const auto bits = static_cast<std::uint64_t>(AValue);
    if (IsInPlaceWhole(AValue, AKind)) {
        node->Head |= kInPlace;
        for (std::size_t i = 0; i < kInPlaceBytes; ++i)
            node->Body[i] = std::uint8_t(bits >> (8 * i));
        return true;
    }
    TJsonPayloadBlock &block = *FBlock;
    if (block.FTextBytes + sizeof(bits) > std::numeric_limits<std::uint32_t>::max())
        return false;
    if (block.FTextBytes + sizeof(bits) > block.FTextCapacity)
        block.Grow(0, sizeof(bits));
    SetSizeAndFar(*node, sizeof(bits), static_cast<std::uint32_t>(block.FTextBytes));
    std::memcpy(block.FTexts.get() + block.FTextBytes, &bits, sizeof(bits));
    block.FTextBytes += sizeof(bits);
    return true;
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
    return node && AddText(ALiteral, *node);
}

bool TJsonPayloadBuilder::string(TJson::string_t &AValue)
{
    return AddString(AValue);
}

bool TJsonPayloadBuilder::AddString(std::string_view AText)
{
    TJsonPayloadNode *node = Put(TKind::jpkString);
    return node && AddText(AText, *node);
}

bool TJsonPayloadBuilder::key(TJson::string_t &AName)
{
    return AddKey(AName);
}

bool TJsonPayloadBuilder::AddKey(std::string_view AName)
{
    if (FOpen.empty())
        return false;
    TOpen &parent = FOpen.back();
    if (parent.IsArray || parent.Size == kMaxNodeSize)
        return false;
    ++parent.Size;
    TJsonPayloadNode *node = NewNode(TKind::jpkString);
    return node && AddText(AName, *node);
}

bool TJsonPayloadBuilder::Add(simdjson::dom::element AElement, std::string_view AText,
                              const TJsonTokens &ATokens, std::uint32_t AFirstToken,
                              const TJsonPayloadCount *ACount)
{
    // With room for the value, no step below grows the block. Without its count, room for the
    // most any text of that length takes: every text byte takes a character of the text.
    const std::size_t textBytes = AText.size();
    if (ACount)
        FBlock->Reserve(ACount->Nodes, ACount->TextBytes);
    else
        FBlock->Grow(MaxNodesFor(textBytes), textBytes);
    PrefetchForWrite(textBytes);
    FTokens = &ATokens;
    FToken = AFirstToken;
    const bool isAdded = Walk(AElement);
    FTokens = nullptr;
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
    // texts (those longer than a node's body) of about a third of its length; asking for more
    // than is written gains nothing.
    prefetch(reinterpret_cast<const char *>(block.FNodes.get() + block.FNodeCount),
             std::min(ATextBytes / 6, block.FNodeCapacity - block.FNodeCount)
                 * sizeof(TJsonPayloadNode));
    prefetch(block.FTexts.get() + block.FTextBytes,
             std::min(ATextBytes / 3, block.FTextCapacity - block.FTextBytes));
}

bool TJsonPayloadBuilder::Walk(simdjson::dom::element AElement)
{
    using simdjson::dom::element_type;
    const element_type type = AElement.type();
    // A container's first token, a value's only one: counted as TDocumentCount counts them.
    const std::uint32_t token =
        type == element_type::ARRAY || type == element_type::OBJECT ? FToken : FToken++;
    switch (type) {
    case element_type::ARRAY: {
        // Held in a local: the result that value_unsafe() is taken from is a temporary.
        const simdjson::dom::array array = AElement.get_array().value_unsafe();
        if (!Start(TKind::jpkArray))
            return false;
        for (const simdjson::dom::element child : array) {
            ++FToken; // [ or ,
            if (!Walk(child))
                return false;
        }
        FToken += FToken == token ? 2 : 1; // ]
        return End();
    }
    case element_type::OBJECT: {
        const simdjson::dom::object object = AElement.get_object().value_unsafe();
        if (!Start(TKind::jpkObject))
            return false;
        for (const simdjson::dom::key_value_pair field : object) {
            FToken += 3; // { or , then "name" :
            if (!AddKey(field.key) || !Walk(field.value))
                return false;
        }
        FToken += FToken == token ? 2 : 1; // }
        return End();
    }
    case element_type::INT64: {
        const std::int64_t value = AElement.get_int64().value_unsafe();
        if (value == 0) {
            const std::string_view literal = FTokens->NumberLiteral(token);
            if (literal.starts_with('-'))
                return AddLiteral(literal);
        }
        return AddInteger(value, value >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger);
    }
    case element_type::UINT64:
        return number_unsigned(AElement.get_uint64().value_unsafe());
    case element_type::DOUBLE: {
        const std::string_view literal = FTokens->NumberLiteral(token);
        if (literal.empty()) // cannot be: the tokens are the document's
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
    if (!Put(AKind))
        return false;
    FOpen.push_back(
        {static_cast<std::uint32_t>(FBlock->FNodeCount - 1), 0, AKind == TKind::jpkArray});
    return true;
}

bool TJsonPayloadBuilder::End()
{
    if (FOpen.empty())
        return false;
    const TOpen open = FOpen.back();
    SetSizeAndFar(FBlock->FNodes[open.Node], open.Size,
                  static_cast<std::uint32_t>(FBlock->FNodeCount));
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
// TJsonPayloadCount

TJsonPayloadCount TJsonPayloadCount::Of(simdjson::dom::element AElement, const TJsonTokens &ATokens,
                                        std::uint32_t AFirstToken)
{
    TJsonPayloadCount count;
    TDocumentCount(count, ATokens, AFirstToken).Walk(AElement);
    return count;
}

bool TJsonPayloadCount::number_integer(TJson::number_integer_t AValue)
{
    // A 0 here was written -0: its literal stands in its node.
    if (AValue != 0
        && !IsInPlaceWhole(AValue, AValue >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger))
        TextBytes += sizeof(AValue);
    return Node();
}

bool TJsonPayloadCount::number_unsigned(TJson::number_unsigned_t AValue)
{
    if (AValue > kMaxInPlaceUnsigned)
        TextBytes += sizeof(AValue);
    return Node();
}

bool TJsonPayloadCount::number_float(TJson::number_float_t AValue, const TJson::string_t &ALiteral)
{
    return Text(ALiteral.empty() ? TJson(AValue).dump() : ALiteral);
}

bool TJsonPayloadCount::Text(std::string_view AText)
{
    TextBytes += TextBytesOf(AText);
    return Node();
}

bool TJsonPayloadCount::String(std::string_view AText)
{
    LongestText = std::max(LongestText, AText.size());
    return Text(AText);
}
