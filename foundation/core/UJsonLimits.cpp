#include "UJsonLimits.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Objects with more names than this get a hash index for the duplicate check; below it a scan
// of the names is cheaper than the index.
constexpr std::size_t kLinearObjectNames = 16;
// A reader's count of elements is trusted for a reservation up to this many.
constexpr std::size_t kMaxReservedElements = std::size_t(1) << 16;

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

TJsonValueBuilder::TJsonValueBuilder(TJson &ARoot, int AMaxDepth, bool AThrowsParseErrors)
    : FRoot(ARoot), FMaxDepth(AMaxDepth), FThrowsParseErrors(AThrowsParseErrors)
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
    return Put(TJson(std::move(AValue))) != nullptr;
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
    FKey = std::move(AName);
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
    if (AElements != std::size_t(-1) && AElements <= kMaxReservedElements) {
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
        TJsonValueBuilder builder(value, AMaxDepth + 1);
        if (!nlohmann::ordered_json::sax_parse(AText.begin(), AText.end(), &builder))
            return nlohmann::ordered_json::value_t::discarded;
        return value;
    } catch (...) {
        return nlohmann::ordered_json::value_t::discarded;
    }
}

nlohmann::ordered_json ReadBoundedJson(std::string_view AText, int AMaxDepth)
{
    if (JsonNestsDeeperThan(AText, AMaxDepth))
        throw std::runtime_error("the JSON text nests deeper than " + std::to_string(AMaxDepth)
                                 + " levels");
    nlohmann::ordered_json value;
    TJsonValueBuilder builder(value, AMaxDepth + 1, true);
    nlohmann::ordered_json::sax_parse(AText.begin(), AText.end(), &builder);
    return value;
}
