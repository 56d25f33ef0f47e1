#pragma once

// Sums and differences of amounts of money. Every amount a reply carries is a 64-bit number, so a
// sum of several may leave 64 bits: it then stays at the nearest limit rather than overflow (a
// wrong sign, or a stop in a checked build).

#include <cstdint>
#include <limits>

[[nodiscard]] constexpr std::int64_t AddAmounts(std::int64_t ALeft, std::int64_t ARight)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(ALeft, ARight, &sum))
        return sum;
    return ARight > 0 ? std::numeric_limits<std::int64_t>::max()
                      : std::numeric_limits<std::int64_t>::min();
}

[[nodiscard]] constexpr std::int64_t SubtractAmounts(std::int64_t ALeft, std::int64_t ARight)
{
    std::int64_t difference = 0;
    if (!__builtin_sub_overflow(ALeft, ARight, &difference))
        return difference;
    return ARight < 0 ? std::numeric_limits<std::int64_t>::max()
                      : std::numeric_limits<std::int64_t>::min();
}

// An amount times a count (a unit price times its quantity), held at the limits as above.
[[nodiscard]] constexpr std::int64_t MultiplyAmounts(std::int64_t AAmount, std::int64_t ACount)
{
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(AAmount, ACount, &product))
        return product;
    return (AAmount < 0) != (ACount < 0) ? std::numeric_limits<std::int64_t>::min()
                                         : std::numeric_limits<std::int64_t>::max();
}

// The same as a running sum: ASum becomes ASum + AValue, held at the limits.
constexpr void AddAmount(std::int64_t &ASum, std::int64_t AValue)
{
    ASum = AddAmounts(ASum, AValue);
}
