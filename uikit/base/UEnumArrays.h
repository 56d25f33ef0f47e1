/*
 * Wraps std::array so that enumerators index it directly, each cast to its ordinal. No bounds
 * check is made: an ordinal of N or more reads out of range.
 */
#pragma once

#include <array>
#include <cstddef>

// A fixed array indexed by the members of a scoped enumeration (ordinals 0 .. N - 1).
template <class E, class T, std::size_t N> struct TEnumArray
{
    // Value-initialised, so numbers start at 0 and pointers at null.
    std::array<T, N> Items{};

    [[nodiscard]] constexpr T &operator[](E AIndex)
    {
        return Items[static_cast<std::size_t>(AIndex)];
    }
    [[nodiscard]] constexpr const T &operator[](E AIndex) const
    {
        return Items[static_cast<std::size_t>(AIndex)];
    }
    [[nodiscard]] static constexpr std::size_t size() { return N; }
    constexpr void fill(const T &AValue) { Items.fill(AValue); }
    [[nodiscard]] friend constexpr bool operator==(const TEnumArray &,
                                                   const TEnumArray &) = default;
};
