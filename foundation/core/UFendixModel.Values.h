#pragma once

// The value of one record field, unboxed: 16 bytes for every kind the records hold, where a
// QVariant takes 32 and every field holds two values (current and baseline).
//
// - Integers, 64-bit integers, doubles (date-times among them) and booleans sit in the value.
// - A string of at most kShortLength ASCII characters (wire strings, ids, phone numbers) sits in
//   the value too, and so does one of other characters of at most kWideLength UTF-16 code units
//   (names, address parts, menu options); a longer one lives in a shared, immutable UTF-16 block
//   that copies of the value (the baseline after a read) share.
// - Any other QVariant kind is kept boxed, as it came.
//
// The rules are those of UVariantUtils.h (equality, sameness, order, typed reading): a value
// behaves exactly as the QVariant it converts to. Conversions to and from QVariant are implicit,
// so code written against QVariant field values keeps compiling.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>

class TFieldValue final
{
public:
    enum class TKind : std::uint8_t { Unassigned, Null, Int, Int64, Double, Bool, String, Other };
    static constexpr int kShortLength = 14;
    static constexpr int kWideLength = 7;

    TFieldValue() noexcept : FWords{TKind::Unassigned, 0, {}, {0}} {}
    TFieldValue(const QVariant &AValue);
    TFieldValue(const QString &AValue) : TFieldValue() { SetText(AValue); }
    // A number or a boolean, as QVariant would hold it: integers of up to 32 bits as integers,
    // wider ones as 64-bit integers, floating-point values as doubles.
    template <typename T>
    requires std::is_arithmetic_v<T> TFieldValue(T AValue)
    noexcept : TFieldValue()
    {
        if constexpr (std::is_same_v<T, bool>) {
            FWords.Kind = TKind::Bool;
            FWords.Int64 = AValue ? 1 : 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            FWords.Kind = TKind::Double;
            FWords.Double = static_cast<double>(AValue);
        } else if constexpr (sizeof(T) < sizeof(int)
                             || (sizeof(T) == sizeof(int) && std::is_signed_v<T>)) {
            FWords.Kind = TKind::Int;
            FWords.Int64 = static_cast<int>(AValue);
        } else {
            FWords.Kind = TKind::Int64;
            FWords.Int64 = static_cast<std::int64_t>(AValue);
        }
    }
    // UTF-8 text (a JSON string); ASCII up to kShortLength takes no allocation.
    [[nodiscard]] static TFieldValue FromUtf8(std::string_view AText);
    // A whole number as an integer when it fits 32 bits, else as a 64-bit integer: the form a
    // value read from the server takes, whichever way it is stored.
    [[nodiscard]] static TFieldValue FromInteger(std::int64_t AValue) noexcept
    {
        if (AValue >= std::numeric_limits<int>::min() && AValue <= std::numeric_limits<int>::max())
            return TFieldValue(static_cast<int>(AValue));
        return TFieldValue(AValue);
    }
    [[nodiscard]] static TFieldValue MakeNull() noexcept;

    // Inline: a record's values are copied, moved and destroyed by the hundred thousand when a
    // board is read, and only blocks need more than the two words.
    TFieldValue(const TFieldValue &AOther) noexcept { CopyFrom(AOther); }
    TFieldValue(TFieldValue &&AOther) noexcept
    {
        std::memcpy(static_cast<void *>(this), &AOther, sizeof(TFieldValue));
        AOther.MarkUnassigned();
    }
    TFieldValue &operator=(const TFieldValue &AOther) noexcept
    {
        if (this != &AOther) {
            Release();
            CopyFrom(AOther);
        }
        return *this;
    }
    TFieldValue &operator=(TFieldValue &&AOther) noexcept
    {
        if (this != &AOther) {
            Release();
            std::memcpy(static_cast<void *>(this), &AOther, sizeof(TFieldValue));
            AOther.MarkUnassigned();
        }
        return *this;
    }
    ~TFieldValue()
    {
        if (HoldsBlock())
            ReleaseBlock();
    }

    // Back to unassigned (a block's reference dropped).
    void Reset() noexcept { Release(); }

    [[nodiscard]] TKind Kind() const { return FWords.Kind; }
    // QVariant's spelling: false only while unassigned.
    [[nodiscard]] bool isValid() const { return FWords.Kind != TKind::Unassigned; }
    [[nodiscard]] bool IsUnassigned() const { return FWords.Kind == TKind::Unassigned; }
    [[nodiscard]] bool IsString() const { return FWords.Kind == TKind::String; }

    [[nodiscard]] QVariant ToVariant() const;
    operator QVariant() const { return ToVariant(); }

    // Typed reading by the rules of VarToInt, VarToInt64, VarToDouble, VarToStr and VarToBool.
    [[nodiscard]] int ToInt() const;
    [[nodiscard]] std::int64_t ToInt64() const;
    [[nodiscard]] double ToDouble() const;
    [[nodiscard]] QString ToString() const;
    [[nodiscard]] bool ToBool() const;

    // A string value's text without copying; AScratch (kShortLength code units) holds a short
    // one. Empty for every other kind.
    [[nodiscard]] QStringView TextView(char16_t *AScratch) const;
    // A short ASCII string's bytes (wire strings are such; an empty string's view has data too);
    // a view without data otherwise.
    [[nodiscard]] std::string_view ShortAscii() const
    {
        if (FWords.Kind != TKind::String || (FWords.Size & kWideFlag) != 0)
            return {};
        return std::string_view(FText.Text, FText.Size);
    }
    // The text as UTF-8, for a string value.
    [[nodiscard]] std::string ToUtf8() const;

    // VarEquals, VarSame and VarCompare (the last raises EVariantError for kinds that do not
    // compare).
    [[nodiscard]] bool Equals(const TFieldValue &AOther) const;
    [[nodiscard]] bool Same(const TFieldValue &AOther) const { return Equals(AOther); }
    // The same kind and the same content (a string's text, a number's bits): the value a read
    // would store when it stores AOther. Stricter than Equals, which takes 1 and 1.0 as equal.
    [[nodiscard, gnu::always_inline]] bool IsExactly(const TFieldValue &AOther) const
    {
        if (FWords.Kind != AOther.FWords.Kind)
            return false;
        if (FWords.Kind == TKind::Unassigned || FWords.Kind == TKind::Null)
            return true; // what else such a value's bytes hold is left over
        if (!HoldsBlock() && !AOther.HoldsBlock()) {
            // A number's bits, a short text's characters: every such value is made from zeroed
            // bytes, so the same value has the same bytes (a double bit for bit: -0.0 is not 0.0).
            // Two words each: a call to the string library costs more than the comparison.
            std::uint64_t mine[2];
            std::uint64_t other[2];
            std::memcpy(mine, static_cast<const void *>(this), sizeof(mine));
            std::memcpy(other, static_cast<const void *>(&AOther), sizeof(other));
            return mine[0] == other[0] && mine[1] == other[1];
        }
        return IsExactlyBlock(AOther);
    }
    // Whether FromUtf8(AText) would give exactly this value, decided without building it (no
    // allocation); false also for text that FromUtf8 would have to repair.
    [[nodiscard]] bool HoldsUtf8(std::string_view AText) const;
    [[nodiscard]] int Compare(const TFieldValue &AOther) const;

    friend bool operator==(const TFieldValue &ALeft, const TFieldValue &ARight)
    {
        return ALeft.Equals(ARight);
    }
    friend bool operator==(const TFieldValue &ALeft, const QVariant &ARight)
    {
        return ALeft.Equals(TFieldValue(ARight));
    }

    // The bytes this value holds outside itself (a long string's block, a boxed variant).
    [[nodiscard]] std::size_t HeapBytes() const;

private:
    struct TStringBlock;
    struct TOtherBlock;

    void SetText(QStringView AText);
    void Release() noexcept
    {
        if (HoldsBlock())
            ReleaseBlock();
        MarkUnassigned();
    }
    // Kind and size in one store: HoldsBlock reads them as one, and a load of two bytes right
    // after a store of one would wait for the store to reach the cache (a moved-from value is
    // destroyed at once).
    void MarkUnassigned() noexcept
    {
        FWords.Kind = TKind::Unassigned;
        FWords.Size = 0;
    }
    // Drops this value's reference to its block or box (the last one frees it).
    void ReleaseBlock() noexcept;
    void CopyFrom(const TFieldValue &AOther) noexcept
    {
        std::memcpy(static_cast<void *>(this), &AOther, sizeof(TFieldValue));
        if (HoldsBlock())
            AddBlockReference();
    }
    void AddBlockReference() noexcept;
    // IsExactly of two values of the same kind, one of which holds a block or a box.
    [[nodiscard]] bool IsExactlyBlock(const TFieldValue &AOther) const;
    [[nodiscard]] bool IsNumber() const;
    [[nodiscard]] bool IsIntegral() const
    {
        return FWords.Kind == TKind::Int || FWords.Kind == TKind::Int64;
    }
    [[nodiscard]] bool IsBlock() const
    {
        return FWords.Kind == TKind::String && FWords.Size == kBlockSize;
    }
    // A string of other characters than ASCII held in the value.
    [[nodiscard]] bool IsWide() const
    {
        return FWords.Kind == TKind::String && (FWords.Size & kWideFlag) != 0
               && FWords.Size != kBlockSize;
    }
    [[nodiscard]] bool HoldsBlock() const { return IsBlock() || FWords.Kind == TKind::Other; }
    static constexpr std::uint8_t kBlockSize = 0xFF;
    static constexpr std::uint8_t kWideFlag = 0x80; // with the code units' count

    // Three views of the same 16 bytes sharing their first two members: the words of a number,
    // a block or a box, the characters of a short ASCII string, or the code units of a short
    // string of other characters.
    struct TWords
    {
        TKind Kind;
        std::uint8_t Size; // characters of a short string; kBlockSize for a block
        std::uint8_t Unused[6];
        union {
            std::int64_t Int64;
            double Double;
            TStringBlock *String;
            TOtherBlock *Other;
        };
    };
    struct TShortText
    {
        TKind Kind;
        std::uint8_t Size;
        char Text[kShortLength];
    };
    struct TWideText
    {
        TKind Kind;
        std::uint8_t Size; // kWideFlag | code units
        char16_t Text[kWideLength];
    };
    union {
        TWords FWords;
        TShortText FText;
        TWideText FWide;
    };
};

static_assert(sizeof(TFieldValue) == 16, "a field value is two words");

// Whether AByte continues a UTF-8 character (10xxxxxx) rather than starting one.
[[nodiscard]] constexpr bool IsUtf8Continuation(unsigned char AByte)
{
    return (AByte & 0xC0) == 0x80;
}
