#include "UJsonNumberTexts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool IsNumberLiteralByte(char AByte)
{
    return (AByte >= '0' && AByte <= '9') || AByte == '-' || AByte == '+' || AByte == '.'
           || AByte == 'e' || AByte == 'E';
}

} // namespace

std::string_view TJsonNumberLiterals::At(std::size_t AIndex)
{
    if (!FHasText) {
        FText = FFindText ? FFindText() : std::string_view();
        FHasText = true;
    }
    if (AIndex < FPassed) {
        FAt = 0;
        FPassed = 0;
    }
    const char *const text = FText.data();
    const std::size_t size = FText.size();
    while (FAt < size) {
        const char c = text[FAt];
        if (c == '"') {
            // To the closing quote: one not preceded by an odd run of backslashes.
            std::size_t at = FAt + 1;
            for (;;) {
                const void *quote = std::memchr(text + at, '"', size - at);
                if (quote == nullptr)
                    return {};
                at = static_cast<std::size_t>(static_cast<const char *>(quote) - text);
                std::size_t slashes = 0;
                while (at - slashes > FAt + 1 && text[at - slashes - 1] == '\\')
                    ++slashes;
                ++at;
                if (slashes % 2 == 0)
                    break;
            }
            FAt = at;
            continue;
        }
        // Outside strings only a number holds a digit or a minus sign.
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = FAt + 1;
            while (end < size && IsNumberLiteralByte(text[end]))
                ++end;
            const std::string_view literal(text + FAt, end - FAt);
            FAt = end;
            if (FPassed++ == AIndex)
                return literal;
            continue;
        }
        ++FAt;
    }
    return {};
}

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
