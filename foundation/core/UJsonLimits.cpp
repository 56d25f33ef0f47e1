#include "UJsonLimits.h"

#include <stdexcept>
#include <string>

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
        return nlohmann::ordered_json::parse(AText.begin(), AText.end(), nullptr, false);
    } catch (...) {
        return nlohmann::ordered_json::value_t::discarded;
    }
}

nlohmann::ordered_json ReadBoundedJson(std::string_view AText, int AMaxDepth)
{
    if (JsonNestsDeeperThan(AText, AMaxDepth))
        throw std::runtime_error("the JSON text nests deeper than " + std::to_string(AMaxDepth)
                                 + " levels");
    return nlohmann::ordered_json::parse(AText.begin(), AText.end());
}
