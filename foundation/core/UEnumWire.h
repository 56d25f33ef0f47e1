#pragma once

// Generic translation between an enumeration and its wire strings (the texts the servers, the
// settings file and the log send and expect).
//
// An enumeration that travels specialises TEnumWire<E> with
//   Strings  - one entry per member, indexed by ordinal (std::array<std::string_view, N>),
//   Last     - its last member (checked against the table size at compile time),
//   Fallback - the member a reader returns for a text that matches no entry.
// The tables stay plain data; the functions below do the work for every enumeration.

#include "UShortTexts.h"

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

// An enumeration's texts as short texts, made at compile time: a wire text (a record's status,
// read many times per board) is matched against them without a call into the string library for
// each entry.
template <WireEnum E>
inline constexpr auto kWireTexts = [] {
    std::array<TJsonKey, TEnumWire<E>::Strings.size()> texts{};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = TJsonKey(TEnumWire<E>::Strings[i]);
    return texts;
}();

} // namespace WireEnumDetail

template <WireEnum E> [[nodiscard]] E WireToEnum(std::string_view AText)
{
    const TJsonKey text(AText);
    constexpr int count = EnumCount<E>();
    for (int i = 0; i < count; ++i) {
        if (WireEnumDetail::kWireTexts<E>[static_cast<std::size_t>(i)] == text)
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
