#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// A short text (a JSON key, a wire text) as two words and its length: its first and its last
// eight bytes as little-endian numbers (a text under eight bytes zero-padded in both). Two texts
// of at most sixteen bytes are equal exactly when these are; a longer one also compares its
// middle bytes. Matching a text against a table (a key against a record's field names, a wire
// text against an enumeration's texts) then takes no call into the string library, which costs
// more than the comparison for texts this short. Made at compile time for a table.
struct TJsonKey
{
    std::string_view Text;
    std::uint64_t First = 0;
    std::uint64_t Last = 0;

    constexpr TJsonKey() = default;
    constexpr explicit TJsonKey(std::string_view AText) : Text(AText)
    {
        const std::size_t size = AText.size();
        if (std::is_constant_evaluated()) {
            First = Word(AText, 0, size < 8 ? size : 8);
            Last = size < 8 ? First : Word(AText, size - 8, 8);
            return;
        }
        const char *bytes = AText.data();
        if (size >= 8) {
            std::memcpy(&First, bytes, 8);
            std::memcpy(&Last, bytes + size - 8, 8);
            return;
        }
        // The bytes as a little-endian number, zero above them; on a little-endian processor by
        // two loads that overlap.
        if constexpr (std::endian::native == std::endian::little) {
            if (size >= 4) {
                First =
                    Load<std::uint32_t>(bytes)
                    | (std::uint64_t{Load<std::uint32_t>(bytes + size - 4)} << (8 * (size - 4)));
            } else if (size >= 2) {
                First =
                    Load<std::uint16_t>(bytes)
                    | (std::uint64_t{Load<std::uint16_t>(bytes + size - 2)} << (8 * (size - 2)));
            } else if (size == 1) {
                First = static_cast<unsigned char>(bytes[0]);
            }
        } else {
            First = Word(AText, 0, size);
        }
        Last = First;
    }
    [[nodiscard, gnu::always_inline]] bool operator==(const TJsonKey &AOther) const
    {
        if (First != AOther.First || Last != AOther.Last || Text.size() != AOther.Text.size())
            return false;
        if (Text.size() <= 16)
            return true;
        // Up to 24 bytes the eight after the first eight cover the middle.
        if (Text.size() <= 24)
            return Load<std::uint64_t>(Text.data() + 8)
                   == Load<std::uint64_t>(AOther.Text.data() + 8);
        return std::memcmp(Text.data() + 8, AOther.Text.data() + 8, Text.size() - 16) == 0;
    }
    [[nodiscard]] std::size_t Hash() const
    {
        return static_cast<std::size_t>((First * 0x9E3779B97F4A7C15ULL) ^ (Last + Text.size()));
    }

private:
    // ACount bytes of AText from AFrom on as a little-endian number, one at a time.
    [[nodiscard]] static constexpr std::uint64_t Word(std::string_view AText, std::size_t AFrom,
                                                      std::size_t ACount)
    {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < ACount; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(AText[AFrom + i])} << (8 * i);
        return word;
    }
    // The bytes at ABytes as a number in the processor's order.
    template <typename TWord> [[nodiscard]] static TWord Load(const char *ABytes)
    {
        TWord word;
        std::memcpy(&word, ABytes, sizeof(TWord));
        return word;
    }
};
