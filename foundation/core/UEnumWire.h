#pragma once

// Generic translation between an enumeration and its wire strings (the texts the servers, the
// settings file and the log send and expect).
//
// An enumeration that travels specialises TEnumWire<E> with
//   Strings  - one entry per member, indexed by ordinal (std::array<std::string_view, N>),
//   Last     - its last member (checked against the table size at compile time),
//   Fallback - the member a reader returns for a text that matches no entry.
// The tables stay plain data; the functions below do the work for every enumeration.

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>

template <typename E> struct TEnumWire;

template <typename E>
concept WireEnum = requires
{
    TEnumWire<E>::Strings;
    TEnumWire<E>::Fallback;
    TEnumWire<E>::Last;
};

template <WireEnum E> [[nodiscard]] constexpr int EnumCount()
{
    static_assert(TEnumWire<E>::Strings.size() == static_cast<std::size_t>(TEnumWire<E>::Last) + 1,
                  "a wire table needs exactly one entry per member");
    return static_cast<int>(TEnumWire<E>::Strings.size());
}

// The wire string of a member as UTF-8 (every wire string is ASCII); empty for an ordinal
// outside the enumeration.
template <WireEnum E> [[nodiscard]] constexpr std::string_view EnumToWireView(E AValue)
{
    const auto index = static_cast<int>(AValue);
    if (index < 0 || index >= EnumCount<E>())
        return {};
    return TEnumWire<E>::Strings[static_cast<std::size_t>(index)];
}

template <WireEnum E> [[nodiscard]] QString EnumToWire(E AValue)
{
    const std::string_view text = EnumToWireView(AValue);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Compares exactly and case-sensitively from the first member on; never fails: a text that
// matches no entry gives the enumeration's fallback member.
template <WireEnum E> [[nodiscard]] E WireToEnum(QStringView AText)
{
    constexpr int count = EnumCount<E>();
    for (int i = 0; i < count; ++i) {
        const std::string_view entry = TEnumWire<E>::Strings[static_cast<std::size_t>(i)];
        if (AText == QLatin1String(entry.data(), static_cast<qsizetype>(entry.size())))
            return static_cast<E>(i);
    }
    return TEnumWire<E>::Fallback;
}

namespace WireEnumDetail {

// A text as two words and its length: its first and its last eight bytes as little-endian
// numbers (a text under eight bytes zero-padded in both). Two texts of at most sixteen bytes are
// equal exactly when these are; a longer one also compares its middle bytes. A wire text (a
// record's status, read many times per board) is then matched against a table by comparing
// words, without a call into the string library for each entry.
struct TWireWords
{
    std::uint64_t First = 0;
    std::uint64_t Last = 0;
    std::size_t Size = 0;
};

// AText's bytes from AFrom on (eight, or all that are left) as a little-endian number.
[[nodiscard]] constexpr std::uint64_t WireWord(std::string_view AText, std::size_t AFrom)
{
    const std::size_t end = AText.size() - AFrom < 8 ? AText.size() : AFrom + 8;
    if constexpr (std::endian::native == std::endian::little) {
        if (!std::is_constant_evaluated() && end - AFrom == 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, AText.data() + AFrom, 8);
            return word;
        }
    }
    std::uint64_t word = 0;
    for (std::size_t i = AFrom; i < end; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(AText[i])} << (8 * (i - AFrom));
    return word;
}

[[nodiscard]] constexpr TWireWords ToWireWords(std::string_view AText)
{
    TWireWords words;
    words.Size = AText.size();
    words.First = WireWord(AText, 0);
    words.Last = AText.size() < 8 ? words.First : WireWord(AText, AText.size() - 8);
    return words;
}

template <WireEnum E>
inline constexpr auto kWireWords = [] {
    std::array<TWireWords, TEnumWire<E>::Strings.size()> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = ToWireWords(TEnumWire<E>::Strings[i]);
    return words;
}();

} // namespace WireEnumDetail

template <WireEnum E> [[nodiscard]] E WireToEnum(std::string_view AText)
{
    using namespace WireEnumDetail;
    const TWireWords text = ToWireWords(AText);
    constexpr int count = EnumCount<E>();
    for (int i = 0; i < count; ++i) {
        const TWireWords &entry = kWireWords<E>[static_cast<std::size_t>(i)];
        if (entry.First != text.First || entry.Last != text.Last || entry.Size != text.Size)
            continue;
        // Up to sixteen bytes the two words hold the whole text.
        if (text.Size <= 16 || TEnumWire<E>::Strings[static_cast<std::size_t>(i)] == AText)
            return static_cast<E>(i);
    }
    return TEnumWire<E>::Fallback;
}

template <WireEnum E> [[nodiscard]] E WireToEnum(const QString &AText)
{
    return WireToEnum<E>(QStringView(AText));
}

template <WireEnum E> [[nodiscard]] E WireToEnum(const char *AText)
{
    return WireToEnum<E>(std::string_view(AText));
}

// A set of members of a small enumeration (at most 64 members), like a Pascal set.
template <typename E> class TEnumSet
{
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> AMembers)
    {
        for (E member : AMembers)
            Include(member);
    }

    constexpr TEnumSet &Include(E AMember)
    {
        FBits |= Bit(AMember);
        return *this;
    }
    constexpr TEnumSet &Exclude(E AMember)
    {
        FBits &= ~Bit(AMember);
        return *this;
    }
    [[nodiscard]] constexpr bool Contains(E AMember) const { return (FBits & Bit(AMember)) != 0; }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    [[nodiscard]] constexpr int Count() const
    {
        int count = 0;
        for (std::uint64_t bits = FBits; bits != 0; bits &= bits - 1)
            ++count;
        return count;
    }
    [[nodiscard]] constexpr std::uint64_t Bits() const { return FBits; }

    constexpr TEnumSet operator+(TEnumSet AOther) const { return FromBits(FBits | AOther.FBits); }
    constexpr TEnumSet operator-(TEnumSet AOther) const { return FromBits(FBits & ~AOther.FBits); }
    constexpr TEnumSet operator*(TEnumSet AOther) const { return FromBits(FBits & AOther.FBits); }
    constexpr bool operator==(const TEnumSet &) const = default;

private:
    static constexpr std::uint64_t Bit(E AMember)
    {
        const auto index = static_cast<unsigned>(AMember);
        return index < 64 ? (std::uint64_t{1} << index) : 0;
    }
    static constexpr TEnumSet FromBits(std::uint64_t ABits)
    {
        TEnumSet set;
        set.FBits = ABits;
        return set;
    }

    std::uint64_t FBits = 0;
};
