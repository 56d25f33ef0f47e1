#include "UJsonDocuments.h"

#include "UJsonLimits.h"

#include <limits>
#include <vector>

namespace {

// The parsers a thread keeps: one per depth limit it reads with, and one more for each text read
// while another is being handed on.
struct TPooledJsonParser
{
    int MaxDepth = 0;
    bool Busy = false;
    simdjson::dom::parser Parser{kReusedJsonParserBytes};
};

// More than this many parsers are never kept by one thread; a lease beyond gets its own.
constexpr std::size_t kMaxPooledJsonParsers = 4;
// What a new parser allocates at first; it grows with the texts it reads.
constexpr std::size_t kFirstJsonParserBytes = 64 * 1024;

std::vector<std::unique_ptr<TPooledJsonParser>> &ThreadJsonParsers()
{
    thread_local std::vector<std::unique_ptr<TPooledJsonParser>> parsers;
    return parsers;
}

} // namespace

TJsonParserLease::TJsonParserLease(int AMaxDepth)
{
    auto &parsers = ThreadJsonParsers();
    for (const auto &pooled : parsers) {
        if (!pooled->Busy && pooled->MaxDepth == AMaxDepth) {
            pooled->Busy = true;
            FBusy = &pooled->Busy;
            FParser = &pooled->Parser;
            return;
        }
    }
    const auto depth = static_cast<std::size_t>(AMaxDepth);
    if (parsers.size() >= kMaxPooledJsonParsers) {
        FOwned = std::make_unique<simdjson::dom::parser>(kReusedJsonParserBytes);
        if (FOwned->allocate(kFirstJsonParserBytes, depth) == simdjson::SUCCESS)
            FParser = FOwned.get();
        return;
    }
    auto pooled = std::make_unique<TPooledJsonParser>();
    if (pooled->Parser.allocate(kFirstJsonParserBytes, depth) != simdjson::SUCCESS)
        return;
    pooled->MaxDepth = AMaxDepth;
    pooled->Busy = true;
    FBusy = &pooled->Busy;
    FParser = &pooled->Parser;
    parsers.push_back(std::move(pooled));
}

TJsonParserLease::~TJsonParserLease()
{
    if (FBusy != nullptr)
        *FBusy = false;
}

nlohmann::ordered_json JsonDocumentValue(simdjson::dom::element AElement)
{
    nlohmann::ordered_json value;
    // The document's parser bounded its depth already.
    TJsonValueBuilder builder(value, std::numeric_limits<int>::max());
    std::string scratch;
    if (!SendJsonDocumentEvents(AElement, builder, scratch))
        return nlohmann::ordered_json::value_t::discarded;
    return value;
}

std::uint32_t JsonTokenCount(simdjson::dom::element AValue)
{
    using simdjson::dom::element_type;
    std::uint32_t count = 0;
    std::uint32_t children = 0;
    switch (AValue.type()) {
    case element_type::ARRAY: {
        // Held in a local: a range over the value of a temporary result would dangle.
        const simdjson::dom::array array = AValue.get_array().value_unsafe();
        for (const simdjson::dom::element element : array) {
            count += JsonTokenCount(element);
            ++children;
        }
        break;
    }
    case element_type::OBJECT: {
        const simdjson::dom::object object = AValue.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair member : object) {
            count += 2 + JsonTokenCount(member.value); // the name and the colon
            ++children;
        }
        break;
    }
    default:
        return 1;
    }
    // The brackets, and a comma before every element or member but the first.
    return count + 2 + (children > 0 ? children - 1 : 0);
}
