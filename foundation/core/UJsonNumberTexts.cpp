#include "UJsonNumberTexts.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

std::string_view TrimmedNumberText(std::string_view AText)
{
    while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t'))
        AText.remove_prefix(1);
    while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t'))
        AText.remove_suffix(1);
    return AText;
}

bool IsDigits(std::string_view AText)
{
    return !AText.empty() && std::all_of(AText.begin(), AText.end(), [](char AChar) {
        return AChar >= '0' && AChar <= '9';
    });
}

} // namespace

std::optional<bool> IsWholeNumberLiteral(std::string_view ALiteral)
{
    ALiteral = TrimmedNumberText(ALiteral);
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

bool IsBeyondTheDoubles(std::string_view ALiteral)
{
    const auto isDigit = [](char AChar) { return AChar >= '0' && AChar <= '9'; };
    // The power of ten of the first digit that is not 0, with the exponent: 0 or more is at
    // least 1, so beyond the doubles whenever the double is out of range.
    std::size_t at = ALiteral.starts_with('-') ? 1 : 0;
    bool isSignificant = false;
    std::int64_t power = 0;
    for (; at < ALiteral.size() && isDigit(ALiteral[at]); ++at) {
        if (isSignificant)
            ++power;
        else
            isSignificant = ALiteral[at] != '0';
    }
    if (at < ALiteral.size() && ALiteral[at] == '.') {
        std::int64_t zeros = 0;
        for (++at; at < ALiteral.size() && isDigit(ALiteral[at]); ++at) {
            if (isSignificant)
                continue;
            if (ALiteral[at] == '0') {
                ++zeros;
            } else {
                isSignificant = true;
                power = -(zeros + 1);
            }
        }
    }
    if (!isSignificant)
        return false;
    std::int64_t exponent = 0;
    if (at < ALiteral.size() && (ALiteral[at] == 'e' || ALiteral[at] == 'E')) {
        ++at;
        const bool isNegative = at < ALiteral.size() && ALiteral[at] == '-';
        if (at < ALiteral.size() && (ALiteral[at] == '-' || ALiteral[at] == '+'))
            ++at;
        // Far beyond any double either way; no overflow however many digits.
        constexpr std::int64_t kFar = std::int64_t(1) << 40;
        for (; at < ALiteral.size() && isDigit(ALiteral[at]); ++at)
            exponent = std::min(kFar, exponent * 10 + (ALiteral[at] - '0'));
        if (isNegative)
            exponent = -exponent;
    }
    if (power + exponent < std::numeric_limits<double>::max_exponent10)
        return false;
    // Near the largest double only the conversion knows.
    double value = 0;
    const auto result = std::from_chars(ALiteral.data(), ALiteral.data() + ALiteral.size(), value);
    return result.ec == std::errc::result_out_of_range;
}

double JsonNumberValue(std::string_view ALiteral)
{
    double value = 0;
    const auto result = std::from_chars(ALiteral.data(), ALiteral.data() + ALiteral.size(), value);
    if (result.ec == std::errc())
        return value;
    if (result.ec != std::errc::result_out_of_range)
        return 0;
    const double magnitude =
        IsBeyondTheDoubles(ALiteral) ? std::numeric_limits<double>::infinity() : 0.0;
    return ALiteral.starts_with('-') ? -magnitude : magnitude;
}

std::optional<double> IdOfNumberLiteral(std::string_view ALiteral)
{
    ALiteral = TrimmedNumberText(ALiteral);
    if (!IsWholeNumberLiteral(ALiteral).value_or(false))
        return std::nullopt;
    bool isNegative = false;
    if (ALiteral.front() == '-' || ALiteral.front() == '+') {
        isNegative = ALiteral.front() == '-';
        ALiteral.remove_prefix(1);
    }
    constexpr double kExact = 9007199254740992.0; // 2^53
    constexpr double kUint64End = 18446744073709551616.0;
    if (IsDigits(ALiteral)) {
        std::uint64_t whole = 0;
        const auto result =
            std::from_chars(ALiteral.data(), ALiteral.data() + ALiteral.size(), whole);
        if (result.ec == std::errc()) {
            const double id = static_cast<double>(whole);
            if ((isNegative && whole != 0) || id >= kUint64End
                || static_cast<std::uint64_t>(id) != whole)
                return std::nullopt;
            return id;
        }
        // Beyond 64 bits: no id either way (below).
    }
    double value = 0;
    const auto result = std::from_chars(ALiteral.data(), ALiteral.data() + ALiteral.size(), value);
    if (result.ec != std::errc() || (isNegative && value != 0) || value >= kExact)
        return std::nullopt;
    return value + 0.0; // -0 is 0
}

std::optional<std::int64_t> IntegerOfNumberLiteral(std::string_view ALiteral)
{
    ALiteral = TrimmedNumberText(ALiteral);
    if (ALiteral.starts_with('+'))
        ALiteral.remove_prefix(1);
    if (!IsDigits(ALiteral.starts_with('-') ? ALiteral.substr(1) : ALiteral))
        return std::nullopt;
    std::int64_t value = 0;
    const auto result = std::from_chars(ALiteral.data(), ALiteral.data() + ALiteral.size(), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}
