#include "UJsonNumberTexts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

std::optional<bool> IsWholeNumberLiteral(std::string_view ALiteral)
{
    while (!ALiteral.empty() && (ALiteral.front() == ' ' || ALiteral.front() == '\t'))
        ALiteral.remove_prefix(1);
    while (!ALiteral.empty() && (ALiteral.back() == ' ' || ALiteral.back() == '\t'))
        ALiteral.remove_suffix(1);
    std::size_t at = 0;
    if (at < ALiteral.size() && (ALiteral[at] == '-' || ALiteral[at] == '+'))
        ++at;
    // The digits before and after the point, without the leading zeros of the whole and the
    // trailing zeros of the fraction, which change nothing.
    const std::size_t wholeBegin = at;
    while (at < ALiteral.size() && ALiteral[at] >= '0' && ALiteral[at] <= '9')
        ++at;
    const std::size_t wholeEnd = at;
    std::size_t fractionDigits = 0; // up to its last digit that is not 0
    bool hasFraction = false;
    if (at < ALiteral.size() && ALiteral[at] == '.') {
        hasFraction = true;
        ++at;
        const std::size_t fractionBegin = at;
        while (at < ALiteral.size() && ALiteral[at] >= '0' && ALiteral[at] <= '9') {
            if (ALiteral[at] != '0')
                fractionDigits = at - fractionBegin + 1;
            ++at;
        }
        if (at == fractionBegin)
            return std::nullopt;
    }
    if (wholeEnd == wholeBegin && !hasFraction)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (at < ALiteral.size() && (ALiteral[at] == 'e' || ALiteral[at] == 'E')) {
        ++at;
        bool isNegative = false;
        if (at < ALiteral.size() && (ALiteral[at] == '-' || ALiteral[at] == '+'))
            isNegative = ALiteral[at++] == '-';
        const std::size_t exponentBegin = at;
        while (at < ALiteral.size() && ALiteral[at] >= '0' && ALiteral[at] <= '9') {
            // Past any number of digits a text can have: the value is whole (or 0) either way
            // for a large positive exponent, and a fraction for a large negative one unless
            // every digit is 0.
            exponent = std::min<std::int64_t>(exponent * 10 + (ALiteral[at] - '0'), 1'000'000'000);
            ++at;
        }
        if (at == exponentBegin)
            return std::nullopt;
        if (isNegative)
            exponent = -exponent;
    }
    if (at != ALiteral.size())
        return std::nullopt;
    // The digits that are not 0, the last of them at 10^lowest.
    std::size_t wholeLastNonZero = wholeEnd; // none
    for (std::size_t i = wholeBegin; i < wholeEnd; ++i)
        if (ALiteral[i] != '0')
            wholeLastNonZero = i;
    if (fractionDigits == 0 && wholeLastNonZero == wholeEnd)
        return true; // zero
    std::int64_t lowest = 0;
    if (fractionDigits > 0)
        lowest = -static_cast<std::int64_t>(fractionDigits);
    else
        lowest = static_cast<std::int64_t>(wholeEnd - 1 - wholeLastNonZero);
    return lowest + exponent >= 0;
}
