#include "UJsonPayloads.h"

#include "UJsonDocuments.h"

#include <limits>

namespace {

using TKind = TJsonPayload::TKind;

std::uint32_t NameHash(std::string_view AName)
{
    // FNV-1a: names are short, and a miss only costs one text compare more.
    std::uint32_t hash = 2166136261u;
    for (const char c : AName) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Index after the node at AIndex and everything in it.
std::uint32_t After(const std::vector<TJsonPayloadNode> &ANodes, std::uint32_t AIndex)
{
    const TJsonPayloadNode &node = ANodes[AIndex];
    return node.Kind == TKind::jpkArray || node.Kind == TKind::jpkObject ? node.End : AIndex + 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TJsonPayloadBlock

TJsonPayloadBlock::~TJsonPayloadBlock()
{
    if (FReleaseHook)
        FReleaseHook(FReleaseBytes);
}

std::int64_t TJsonPayloadBlock::MemoryBytes() const
{
    return static_cast<std::int64_t>(FNodes.capacity() * sizeof(TJsonPayloadNode)
                                     + FTexts.capacity() + sizeof(*this));
}

void TJsonPayloadBlock::SetReleaseHook(std::int64_t ABytes, std::function<void(std::int64_t)> AHook)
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
    std::string scratch;
    // simdjson refuses a container at its limit; the builder counts the levels itself.
    const simdjson::error_code error =
        WithJsonDocument(AText, false, AMaxDepth + 1, [&](simdjson::dom::element ARoot) {
            return SendJsonDocumentEvents(ARoot, builder, scratch) ? simdjson::SUCCESS
                                                                   : simdjson::DEPTH_ERROR;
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
    const std::string text = AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
    return std::string_view(FBlock->Texts()).substr(node.Text.Offset, node.Size);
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
        AOut += TJson(std::string(GetString())).dump(-1, ' ', false,
                                                     TJson::error_handler_t::replace);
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
    const std::string_view texts(FBlock->Texts());
    const std::uint32_t hash = NameHash(AName);
    std::optional<TJsonPayload> found;
    std::uint32_t child = FIndex + 1;
    for (std::uint32_t i = 0; i < nodes[FIndex].Size; ++i) {
        const TJsonPayloadNode &name = nodes[child];
        if (name.Text.Hash == hash && name.Size == AName.size()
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
    const std::string_view texts(FBlock->Texts());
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
    FStartNodes = FBlock->FNodes.size();
    FStartTexts = FBlock->FTexts.size();
}

bool TJsonPayloadBuilder::IsComplete() const
{
    return FHasRoot && FOpen.empty();
}

TJsonPayload TJsonPayloadBuilder::Take()
{
    const auto root = static_cast<std::uint32_t>(FStartNodes);
    FStartNodes = FBlock->FNodes.size();
    FStartTexts = FBlock->FTexts.size();
    FHasRoot = false;
    return TJsonPayload(FBlock, root);
}

void TJsonPayloadBuilder::Abandon()
{
    FBlock->FNodes.resize(FStartNodes);
    FBlock->FTexts.resize(FStartTexts);
    FOpen.clear();
    FHasRoot = false;
}

bool TJsonPayloadBuilder::AddText(std::string_view AText, TJsonPayloadNode &ANode)
{
    std::string &texts = FBlock->FTexts;
    if (texts.size() + AText.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    ANode.Size = static_cast<std::uint32_t>(AText.size());
    ANode.Text.Offset = static_cast<std::uint32_t>(texts.size());
    texts.append(AText);
    return true;
}

bool TJsonPayloadBuilder::Put(const TJsonPayloadNode &ANode)
{
    std::vector<TJsonPayloadNode> &nodes = FBlock->FNodes;
    if (FOpen.empty()) {
        // One value at a time.
        if (FHasRoot)
            return false;
        FHasRoot = true;
    } else {
        TJsonPayloadNode &parent = nodes[FOpen.back()];
        // An object's pairs are counted at their names.
        if (parent.Kind == TKind::jpkArray)
            ++parent.Size;
    }
    if (nodes.size() >= std::numeric_limits<std::uint32_t>::max())
        return false;
    nodes.push_back(ANode);
    return true;
}

bool TJsonPayloadBuilder::null()
{
    return Put(TJsonPayloadNode());
}

bool TJsonPayloadBuilder::boolean(bool AValue)
{
    TJsonPayloadNode node;
    node.Kind = TKind::jpkBoolean;
    node.IsTrue = AValue;
    return Put(node);
}

bool TJsonPayloadBuilder::number_integer(TJson::number_integer_t AValue)
{
    TJsonPayloadNode node;
    node.Kind = AValue >= 0 ? TKind::jpkUnsigned : TKind::jpkInteger;
    node.Integer = AValue;
    return Put(node);
}

bool TJsonPayloadBuilder::number_unsigned(TJson::number_unsigned_t AValue)
{
    TJsonPayloadNode node;
    node.Kind = TKind::jpkUnsigned;
    node.Unsigned = AValue;
    return Put(node);
}

bool TJsonPayloadBuilder::number_float(TJson::number_float_t AValue, const TJson::string_t &)
{
    TJsonPayloadNode node;
    node.Kind = TKind::jpkFloat;
    node.Float = AValue;
    return Put(node);
}

bool TJsonPayloadBuilder::string(TJson::string_t &AValue)
{
    TJsonPayloadNode node;
    node.Kind = TKind::jpkString;
    return AddText(AValue, node) && Put(node);
}

bool TJsonPayloadBuilder::key(TJson::string_t &AName)
{
    if (FOpen.empty())
        return false;
    TJsonPayloadNode &parent = FBlock->FNodes[FOpen.back()];
    if (parent.Kind != TKind::jpkObject)
        return false;
    ++parent.Size;
    TJsonPayloadNode node;
    node.Kind = TKind::jpkString;
    if (!AddText(AName, node))
        return false;
    node.Text.Hash = NameHash(AName);
    FBlock->FNodes.push_back(node);
    return true;
}

bool TJsonPayloadBuilder::Start(TKind AKind)
{
    if (static_cast<int>(FOpen.size()) >= FMaxDepth)
        return false;
    TJsonPayloadNode node;
    node.Kind = AKind;
    if (!Put(node))
        return false;
    FOpen.push_back(static_cast<std::uint32_t>(FBlock->FNodes.size() - 1));
    return true;
}

bool TJsonPayloadBuilder::End()
{
    if (FOpen.empty())
        return false;
    FBlock->FNodes[FOpen.back()].End = static_cast<std::uint32_t>(FBlock->FNodes.size());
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
