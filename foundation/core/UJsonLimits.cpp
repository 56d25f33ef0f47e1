#include "UJsonLimits.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Objects with more names than this get a hash index for the duplicate check; below it a scan
// of the names is cheaper than the index.
constexpr std::size_t kLinearObjectNames = 16;
// A reader's count of elements is trusted for a reservation up to this many.
constexpr std::size_t kMaxReservedElements = std::size_t(1) << 16;

using TJson = nlohmann::ordered_json;

// The heap bytes of a string of ASize bytes held as TJsonValueBuilder holds it (exactly its size,
// beyond what fits in the string itself).
std::size_t StringHeapBytes(std::size_t ASize)
{
    constexpr std::size_t kInPlaceChars = 15;
    return ASize > kInPlaceChars ? ASize + 1 : 0;
}

// The most bytes a value's parsed form takes per character of its text: "" alone takes a value
// and a string (48 bytes) for two characters; "[[[]]]" and "["",""]" take less. A vector grown
// one element at a time may have as much room again to spare.
constexpr std::size_t kMaxFormBytesPerChar = 2 * ((sizeof(TJson) + sizeof(TJson::string_t)) / 2);

// What TJsonValueBuilder's value of a text takes, counted from the text's events before it is
// built: every value's place (in an array or at the root; an object's member holds its name and
// value in place), each container's own part and each string's and name's bytes, and each
// container's count of elements. Ends the read (false) once the form would take more than
// AMaxBytes. The count vector takes 4 bytes for a container of at least 40.
class TJsonFormCount
{
public:
    TJsonFormCount(std::size_t AMaxBytes, bool AThrowsParseErrors)
        : FMaxBytes(AMaxBytes), FThrowsParseErrors(AThrowsParseErrors)
    {
    }

    [[nodiscard]] bool IsOverBudget() const { return FBytes > FMaxBytes; }
    [[nodiscard]] const std::vector<std::uint32_t> &ElementCounts() const { return FCounts; }

    bool null() { return Value(0); }
    bool boolean(bool) { return Value(0); }
    bool number_integer(TJson::number_integer_t) { return Value(0); }
    bool number_unsigned(TJson::number_unsigned_t) { return Value(0); }
    bool number_float(TJson::number_float_t, const TJson::string_t &) { return Value(0); }
    bool string(TJson::string_t &AValue)
    {
        return Value(sizeof(TJson::string_t) + StringHeapBytes(AValue.size()));
    }
    bool binary(TJson::binary_t &) { return false; }
    bool start_object(std::size_t) { return Start(sizeof(TJson::object_t)); }
    bool key(TJson::string_t &AName)
    {
        ++FCounts[FOpen.back()];
        FIsMemberValue = true;
        return Add(sizeof(TJson::object_t::value_type) + StringHeapBytes(AName.size()));
    }
    bool end_object() { return End(); }
    bool start_array(std::size_t) { return Start(sizeof(TJson::array_t)); }
    bool end_array() { return End(); }
    template <class TException>
    bool parse_error(std::size_t, const std::string &, const TException &AException)
    {
        if (FThrowsParseErrors)
            throw AException;
        return false;
    }

private:
    bool Add(std::size_t ABytes)
    {
        FBytes += ABytes;
        return FBytes <= FMaxBytes;
    }
    // A value of AOwnBytes beside its place.
    bool Value(std::size_t AOwnBytes)
    {
        std::size_t bytes = AOwnBytes;
        if (FIsMemberValue)
            FIsMemberValue = false; // its place is the member's
        else {
            bytes += sizeof(TJson);
            if (!FOpen.empty())
                ++FCounts[FOpen.back()];
        }
        return Add(bytes);
    }
    bool Start(std::size_t AOwnBytes)
    {
        if (!Value(AOwnBytes))
            return false;
        FOpen.push_back(FCounts.size());
        FCounts.push_back(0);
        return true;
    }
    bool End()
    {
        FOpen.pop_back();
        return true;
    }

    std::size_t FMaxBytes;
    bool FThrowsParseErrors;
    std::size_t FBytes = 0;
    bool FIsMemberValue = false;
    std::vector<std::uint32_t> FCounts;
    std::vector<std::size_t> FOpen; // the containers open, by their place in FCounts
};

// Reads AText into AValue with the bounds of ParseBoundedJson; false when it is no JSON (or,
// with AThrows, the JSON library's parse error). A text too short to take kMaxJsonFormBytes is
// built at once; a longer one is counted first, and refused (AIsOverBudget) or built into exactly
// the room it was counted to take. AMend, when given, is AText mended: its Parsed is read.
bool ReadBounded(std::string_view AText, const TJsonTextMend *AMend, int AMaxDepth, bool AThrows,
                 TJson &AValue, bool &AIsOverBudget)
{
    const auto parse = [&](auto &AEvents) {
        return AMend != nullptr ? AMend->SaxParse(AEvents)
                                : TJson::sax_parse(AText.begin(), AText.end(), &AEvents);
    };
    AIsOverBudget = false;
    AValue = TJson();
    if (AText.size() <= kMaxJsonFormBytes / kMaxFormBytesPerChar) {
        TJsonValueBuilder builder(AValue, AMaxDepth + 1, AThrows);
        return parse(builder);
    }
    TJsonFormCount count(kMaxJsonFormBytes, AThrows);
    if (!parse(count)) {
        AIsOverBudget = count.IsOverBudget();
        return false;
    }
    TJsonValueBuilder builder(AValue, AMaxDepth + 1, AThrows, &count.ElementCounts());
    return parse(builder);
}

} // namespace

nlohmann::ordered_json &PutJsonMember(nlohmann::ordered_json &AObject, std::string &&AName,
                                      nlohmann::ordered_json &&AValue,
                                      std::unique_ptr<TJsonNameIndex> &AIndex)
{
    // The ordered object is a vector of pairs underneath: members are appended in place.
    using TPairs = nlohmann::ordered_json::object_t::Container;
    auto &pairs = static_cast<TPairs &>(AObject.get_ref<nlohmann::ordered_json::object_t &>());
    if (AIndex) {
        const auto [it, isNew] = AIndex->try_emplace(AName, pairs.size());
        if (!isNew) {
            pairs[it->second].second = std::move(AValue);
            return pairs[it->second].second;
        }
    } else {
        for (auto &pair : pairs) {
            if (pair.first == AName) {
                pair.second = std::move(AValue);
                return pair.second;
            }
        }
        if (pairs.size() + 1 > kLinearObjectNames) {
            AIndex = std::make_unique<TJsonNameIndex>();
            AIndex->reserve(pairs.size() * 2);
            for (std::size_t i = 0; i < pairs.size(); ++i)
                AIndex->emplace(pairs[i].first, i);
            AIndex->emplace(AName, pairs.size());
        }
    }
    pairs.emplace_back(std::move(AName), std::move(AValue));
    return pairs.back().second;
}

struct TJsonValueBuilder::TLevel
{
    TJson *Container = nullptr;
    // The object's names once it has many (PutJsonMember).
    std::unique_ptr<TJsonNameIndex> Index;
};

TJsonValueBuilder::TJsonValueBuilder(TJson &ARoot, int AMaxDepth, bool AThrowsParseErrors,
                                     const std::vector<std::uint32_t> *AElementCounts)
    : FRoot(ARoot), FMaxDepth(AMaxDepth), FThrowsParseErrors(AThrowsParseErrors),
      FElementCounts(AElementCounts)
{
}

TJsonValueBuilder::~TJsonValueBuilder() = default;

bool TJsonValueBuilder::null()
{
    return Put(TJson(nullptr)) != nullptr;
}

bool TJsonValueBuilder::boolean(bool AValue)
{
    return Put(TJson(AValue)) != nullptr;
}

bool TJsonValueBuilder::number_integer(TJson::number_integer_t AValue)
{
    return Put(TJson(AValue)) != nullptr;
}

bool TJsonValueBuilder::number_unsigned(TJson::number_unsigned_t AValue)
{
    return Put(TJson(AValue)) != nullptr;
}

bool TJsonValueBuilder::number_float(TJson::number_float_t AValue, const TJson::string_t &)
{
    return Put(TJson(AValue)) != nullptr;
}

bool TJsonValueBuilder::string(TJson::string_t &AValue)
{
    // A copy takes exactly the string's size; the reader's own buffer may have grown beyond it.
    return Put(TJson(TJson::string_t(AValue))) != nullptr;
}

bool TJsonValueBuilder::binary(TJson::binary_t &)
{
    return false; // JSON text has no binary values
}

bool TJsonValueBuilder::start_object(std::size_t AElements)
{
    return Start(TJson::object(), AElements);
}

bool TJsonValueBuilder::key(TJson::string_t &AName)
{
    FKey = TJson::string_t(AName); // exactly its size, as string() takes
    return true;
}

bool TJsonValueBuilder::end_object()
{
    return End();
}

bool TJsonValueBuilder::start_array(std::size_t AElements)
{
    return Start(TJson::array(), AElements);
}

bool TJsonValueBuilder::end_array()
{
    return End();
}

bool TJsonValueBuilder::Start(TJson AContainer, std::size_t AElements)
{
    if (static_cast<int>(FStack.size()) >= FMaxDepth)
        return false;
    TJson *placed = Put(std::move(AContainer));
    if (placed == nullptr)
        return false;
    // nlohmann's reader says -1 (unknown); simdjson's document knows the count.
    if (FElementCounts != nullptr)
        AElements = (*FElementCounts)[FContainers++];
    else if (AElements > kMaxReservedElements)
        AElements = std::size_t(-1);
    if (AElements != std::size_t(-1)) {
        if (placed->is_array())
            placed->get_ref<TJson::array_t &>().reserve(AElements);
        else
            placed->get_ref<TJson::object_t &>().reserve(AElements);
    }
    FStack.push_back({placed, nullptr});
    return true;
}

bool TJsonValueBuilder::End()
{
    if (FStack.empty())
        return false;
    FStack.pop_back();
    return true;
}

std::size_t TJsonValueBuilder::Depth() const
{
    return FStack.size();
}

TJsonValueBuilder::TJson *TJsonValueBuilder::Put(TJson &&AValue)
{
    if (FStack.empty()) {
        FRoot = std::move(AValue);
        return &FRoot;
    }
    TLevel &level = FStack.back();
    if (level.Container->is_array()) {
        auto &array = level.Container->get_ref<TJson::array_t &>();
        array.push_back(std::move(AValue));
        return &array.back();
    }
    TJson &member =
        PutJsonMember(*level.Container, std::move(FKey), std::move(AValue), level.Index);
    FKey.clear();
    return &member;
}

bool JsonNestsDeeperThan(std::string_view AText, int AMaxDepth) noexcept
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > AMaxDepth)
                return true;
            break;
        case ']':
        case '}':
            // Unbalanced closers are the parser's business; they never deepen anything.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

nlohmann::ordered_json ParseBoundedJson(std::string_view AText, int AMaxDepth) noexcept
{
    try {
        if (JsonNestsDeeperThan(AText, AMaxDepth))
            return nlohmann::ordered_json::value_t::discarded;
        nlohmann::ordered_json value;
        bool isOverBudget = false;
        if (ReadBounded(AText, nullptr, AMaxDepth, false, value, isOverBudget))
            return value;
        // A lone half of a surrogate pair, bytes that are no UTF-8 or a number beyond the
        // doubles cost only themselves.
        const std::optional<TJsonTextMend> mend =
            isOverBudget ? std::nullopt : TJsonTextMend::Of(AText);
        if (mend && ReadBounded(mend->Text(), &*mend, AMaxDepth, false, value, isOverBudget))
            return value;
        return nlohmann::ordered_json::value_t::discarded;
    } catch (...) {
        return nlohmann::ordered_json::value_t::discarded;
    }
}

nlohmann::ordered_json ReadBoundedJson(std::string_view AText, int AMaxDepth)
{
    std::optional<TJsonTextMend> mend;
    return ReadBoundedJson(AText, mend, AMaxDepth);
}

nlohmann::ordered_json ReadBoundedJson(std::string_view AText, std::optional<TJsonTextMend> &AMend,
                                       int AMaxDepth)
{
    AMend.reset();
    if (JsonNestsDeeperThan(AText, AMaxDepth))
        throw std::runtime_error("the JSON text nests deeper than " + std::to_string(AMaxDepth)
                                 + " levels");
    nlohmann::ordered_json value;
    bool isOverBudget = false;
    try {
        if (ReadBounded(AText, nullptr, AMaxDepth, true, value, isOverBudget) || !isOverBudget)
            return value;
    } catch (const nlohmann::ordered_json::exception &) {
        // A lone half of a surrogate pair, bytes that are no UTF-8 or a number beyond the
        // doubles cost only themselves; any other fault is the text's.
        AMend = TJsonTextMend::Of(AText);
        if (!AMend)
            throw;
        if (ReadBounded(AMend->Text(), &*AMend, AMaxDepth, true, value, isOverBudget)
            || !isOverBudget)
            return value;
    }
    throw std::runtime_error("the JSON text's parsed form would take more than "
                             + std::to_string(kMaxJsonFormBytes / (1024 * 1024)) + " MB");
}
