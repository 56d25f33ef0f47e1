#include "UFendixModel.Values.h"

#include "UVariantUtils.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

// A long string: a reference count, the length and the UTF-16 code units after them. Blocks are
// immutable; copies of a value share one.
struct TFieldValue::TStringBlock
{
    std::atomic<int> Refs;
    int Size;
    char16_t *Data() { return reinterpret_cast<char16_t *>(this + 1); }
    [[nodiscard]] const char16_t *Data() const
    {
        return reinterpret_cast<const char16_t *>(this + 1);
    }

    static TStringBlock *Create(int ASize)
    {
        void *memory = std::malloc(sizeof(TStringBlock) + sizeof(char16_t) * std::size_t(ASize));
        if (memory == nullptr)
            throw std::bad_alloc();
        auto *block = new (memory) TStringBlock{{1}, ASize};
        return block;
    }
    static void Destroy(TStringBlock *ABlock)
    {
        ABlock->~TStringBlock();
        std::free(ABlock);
    }
};

// Any other variant kind, boxed and shared the same way.
struct TFieldValue::TOtherBlock
{
    std::atomic<int> Refs{1};
    QVariant Value;
};

namespace {

// UTF-8 texts whose decoding needs up to this many code units are decoded on the stack first.
constexpr qsizetype kStackDecodeUnits = 64;

// The code point of the well-formed UTF-8 sequence at AText (no surrogate, noncharacter or
// overlong form), AText moved past it; false for anything else.
bool NextCodePoint(const unsigned char *&AText, const unsigned char *AEnd, char32_t &APoint)
{
    const unsigned char lead = *AText;
    if (lead < 0x80) {
        APoint = lead;
        ++AText;
        return true;
    }
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        APoint = lead & 0x1FU;
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        APoint = lead & 0x0FU;
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        APoint = lead & 0x07U;
        length = 4;
    } else {
        return false;
    }
    if (AEnd - AText < length)
        return false;
    for (int i = 1; i < length; ++i) {
        if (!IsUtf8Continuation(AText[i]))
            return false;
        APoint = (APoint << 6) | (AText[i] & 0x3FU);
    }
    const bool overlong = (length == 3 && APoint < 0x800) || (length == 4 && APoint < 0x10000);
    const bool nonCharacter = (APoint >= 0xFDD0 && APoint <= 0xFDEF) || (APoint & 0xFFFE) == 0xFFFE;
    if (overlong || nonCharacter || (APoint >= 0xD800 && APoint <= 0xDFFF) || APoint > 0x10FFFF)
        return false;
    AText += length;
    return true;
}

// Whether the first ASize bytes (at most 16) at ALeft and ARight are the same: at most two loads
// of each, which may overlap, instead of a call to the string library.
bool SameShortBytes(const char *ALeft, const char *ARight, std::size_t ASize)
{
    const auto same = [&](auto AWord, std::size_t AAt) {
        decltype(AWord) left;
        decltype(AWord) right;
        std::memcpy(&left, ALeft + AAt, sizeof(left));
        std::memcpy(&right, ARight + AAt, sizeof(right));
        return left == right;
    };
    if (ASize >= 8)
        return same(std::uint64_t{}, 0) && same(std::uint64_t{}, ASize - 8);
    if (ASize >= 4)
        return same(std::uint32_t{}, 0) && same(std::uint32_t{}, ASize - 4);
    if (ASize >= 2)
        return same(std::uint16_t{}, 0) && same(std::uint16_t{}, ASize - 2);
    return ASize == 0 || ALeft[0] == ARight[0];
}

bool StartsWithByteOrderMark(const unsigned char *AText, const unsigned char *AEnd)
{
    return AEnd - AText >= 3 && AText[0] == 0xEF && AText[1] == 0xBB && AText[2] == 0xBF;
}

// Well-formed UTF-8 without a byte order mark or noncharacters, decoded into AOut (room for
// AText.size() code units): the code units written, or -1 for any other text (part of it may
// have been written).
qsizetype DecodeWellFormedUtf8(std::string_view AText, char16_t *AOut)
{
    const auto *p = reinterpret_cast<const unsigned char *>(AText.data());
    const unsigned char *end = p + AText.size();
    if (StartsWithByteOrderMark(p, end))
        return -1;
    char16_t *out = AOut;
    char32_t point = 0;
    while (p < end) {
        if (!NextCodePoint(p, end, point))
            return -1;
        if (point >= 0x10000) {
            *out++ = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(point);
        }
    }
    return out - AOut;
}

// AText decoded into AOut (room for the decoder's required space) the way QString::fromUtf8
// decodes it: a leading byte order mark is dropped, malformed bytes become replacement
// characters. The code units written.
qsizetype DecodeUtf8(QStringDecoder &ADecoder, std::string_view AText, char16_t *AOut)
{
    const qsizetype written = DecodeWellFormedUtf8(AText, AOut);
    if (written >= 0)
        return written;
    auto *begin = reinterpret_cast<QChar *>(AOut);
    return ADecoder.appendToBuffer(
               begin, QByteArrayView(AText.data(), static_cast<qsizetype>(AText.size())))
           - begin;
}

bool IsAsciiShort(QStringView AText)
{
    if (AText.size() > TFieldValue::kShortLength)
        return false;
    for (const QChar ch : AText) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFieldValue::TFieldValue(const QVariant &AValue) : TFieldValue()
{
    if (!AValue.isValid())
        return;
    const int type = AValue.metaType().id();
    switch (VarKind(AValue)) {
    case TVarKind::String:
        SetText(*static_cast<const QString *>(AValue.constData()));
        return;
    case TVarKind::Null:
        FWords.Kind = TKind::Null;
        return;
    case TVarKind::Boolean:
        FWords.Kind = TKind::Bool;
        FWords.Int64 = AValue.toBool() ? 1 : 0;
        return;
    case TVarKind::Number:
        if (type == QMetaType::Int) {
            FWords.Kind = TKind::Int;
            FWords.Int64 = AValue.toInt();
            return;
        }
        if (type == QMetaType::Double || type == QMetaType::Float) {
            FWords.Kind = TKind::Double;
            FWords.Double = AValue.toDouble();
            return;
        }
        // Unsigned 64-bit values stay boxed: they compare as doubles.
        if (type != QMetaType::ULongLong && type != QMetaType::ULong) {
            FWords.Kind = TKind::Int64;
            FWords.Int64 = AValue.toLongLong();
            return;
        }
        break;
    default:
        break;
    }
    FWords.Kind = TKind::Other;
    FWords.Other = new TOtherBlock{{1}, AValue};
}

TFieldValue TFieldValue::FromUtf8(std::string_view AText)
{
    bool ascii = AText.size() <= static_cast<std::size_t>(kShortLength);
    for (std::size_t i = 0; ascii && i < AText.size(); ++i)
        ascii = static_cast<unsigned char>(AText[i]) < 0x80;
    TFieldValue value;
    if (ascii) {
        TShortText text{TKind::String, static_cast<std::uint8_t>(AText.size()), {}};
        std::memcpy(text.Text, AText.data(), AText.size());
        std::memcpy(static_cast<void *>(&value), &text, sizeof(text));
        return value;
    }
    // Decoded the way QString::fromUtf8 decodes: a leading byte order mark is dropped, malformed
    // bytes become replacement characters. UTF-16 never takes more code units than UTF-8 takes
    // bytes: a short text is decoded on the stack (it may fit in the value), a longer one
    // straight into its block.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const auto size = static_cast<qsizetype>(AText.size());
    const qsizetype room = std::max(decoder.requiredSpace(size), size);
    if (room <= kStackDecodeUnits) {
        char16_t units[kStackDecodeUnits];
        value.SetText(QStringView(units, DecodeUtf8(decoder, AText, units)));
        return value;
    }
    TStringBlock *block = TStringBlock::Create(static_cast<int>(room));
    // Over 14 code units: such text is long.
    block->Size = static_cast<int>(DecodeUtf8(decoder, AText, block->Data()));
    value.FWords.Kind = TKind::String;
    value.FWords.Size = kBlockSize;
    value.FWords.String = block;
    return value;
}

TFieldValue TFieldValue::MakeNull() noexcept
{
    TFieldValue value;
    value.FWords.Kind = TKind::Null;
    return value;
}

// Only on an unassigned value.
void TFieldValue::SetText(QStringView AText)
{
    if (IsAsciiShort(AText)) {
        TShortText text{TKind::String, static_cast<std::uint8_t>(AText.size()), {}};
        for (qsizetype i = 0; i < AText.size(); ++i)
            text.Text[i] = static_cast<char>(AText.at(i).unicode());
        std::memcpy(static_cast<void *>(this), &text, sizeof(text));
        return;
    }
    if (AText.size() <= kWideLength) {
        TWideText text{TKind::String, static_cast<std::uint8_t>(kWideFlag | AText.size()), {}};
        std::memcpy(text.Text, AText.utf16(),
                    sizeof(char16_t) * static_cast<std::size_t>(AText.size()));
        std::memcpy(static_cast<void *>(this), &text, sizeof(text));
        return;
    }
    TStringBlock *block = TStringBlock::Create(static_cast<int>(AText.size()));
    std::memcpy(block->Data(), AText.utf16(),
                sizeof(char16_t) * static_cast<std::size_t>(AText.size()));
    FWords.Kind = TKind::String;
    FWords.Size = kBlockSize;
    FWords.String = block;
}

void TFieldValue::AddBlockReference() noexcept
{
    if (IsBlock())
        FWords.String->Refs.fetch_add(1, std::memory_order_relaxed);
    else
        FWords.Other->Refs.fetch_add(1, std::memory_order_relaxed);
}

void TFieldValue::ReleaseBlock() noexcept
{
    if (IsBlock()) {
        if (FWords.String->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            TStringBlock::Destroy(FWords.String);
    } else {
        if (FWords.Other->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete FWords.Other;
    }
}

std::size_t TFieldValue::HeapBytes() const
{
    if (IsBlock())
        return sizeof(TStringBlock) + sizeof(char16_t) * std::size_t(FWords.String->Size);
    if (FWords.Kind == TKind::Other)
        return sizeof(TOtherBlock);
    return 0;
}

// ---------------------------------------------------------------------------------------------

QStringView TFieldValue::TextView(char16_t *AScratch) const
{
    if (FWords.Kind != TKind::String)
        return {};
    if (IsBlock())
        return QStringView(FWords.String->Data(), FWords.String->Size);
    if (IsWide())
        return QStringView(FWide.Text, FWide.Size & ~kWideFlag);
    for (int i = 0; i < FText.Size; ++i)
        AScratch[i] = static_cast<unsigned char>(FText.Text[i]);
    return QStringView(AScratch, FText.Size);
}

std::string TFieldValue::ToUtf8() const
{
    if (FWords.Kind == TKind::String && (FWords.Size & kWideFlag) == 0)
        return std::string(ShortAscii());
    char16_t scratch[kShortLength];
    return TextView(scratch).toString().toStdString();
}

QVariant TFieldValue::ToVariant() const
{
    switch (FWords.Kind) {
    case TKind::Unassigned:
        return {};
    case TKind::Null:
        return VarNull();
    case TKind::Int:
        return QVariant(static_cast<int>(FWords.Int64));
    case TKind::Int64:
        return QVariant(static_cast<qlonglong>(FWords.Int64));
    case TKind::Double:
        return QVariant(FWords.Double);
    case TKind::Bool:
        return QVariant(FWords.Int64 != 0);
    case TKind::String:
        return QVariant(ToString());
    case TKind::Other:
        return FWords.Other->Value;
    }
    return {};
}

QString TFieldValue::ToString() const
{
    switch (FWords.Kind) {
    case TKind::String: {
        if ((FWords.Size & kWideFlag) == 0) {
            const std::string_view text = ShortAscii();
            return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        }
        char16_t scratch[kShortLength];
        return TextView(scratch).toString();
    }
    case TKind::Unassigned:
    case TKind::Null:
        return {};
    case TKind::Int:
    case TKind::Int64:
        return QString::number(FWords.Int64);
    default:
        return VarToStr(ToVariant());
    }
}

int TFieldValue::ToInt() const
{
    if (FWords.Kind == TKind::Int)
        return static_cast<int>(FWords.Int64);
    if (FWords.Kind == TKind::Unassigned || FWords.Kind == TKind::Null)
        return 0;
    return VarToInt(ToVariant());
}

std::int64_t TFieldValue::ToInt64() const
{
    if (IsIntegral())
        return FWords.Int64;
    if (FWords.Kind == TKind::Unassigned || FWords.Kind == TKind::Null)
        return 0;
    return VarToInt64(ToVariant());
}

double TFieldValue::ToDouble() const
{
    switch (FWords.Kind) {
    case TKind::Double:
        return FWords.Double;
    case TKind::Int:
    case TKind::Int64:
        return static_cast<double>(FWords.Int64);
    case TKind::Unassigned:
    case TKind::Null:
        return 0.0;
    default:
        return VarToDouble(ToVariant());
    }
}

bool TFieldValue::ToBool() const
{
    switch (FWords.Kind) {
    case TKind::Bool:
        return FWords.Int64 != 0;
    case TKind::Unassigned:
    case TKind::Null:
        return false;
    default:
        return VarToBool(ToVariant());
    }
}

// ---------------------------------------------------------------------------------------------

bool TFieldValue::IsNumber() const
{
    return FWords.Kind == TKind::Int || FWords.Kind == TKind::Int64 || FWords.Kind == TKind::Double;
}

bool TFieldValue::Equals(const TFieldValue &AOther) const
{
    if (FWords.Kind == TKind::Other || AOther.FWords.Kind == TKind::Other)
        return VarEquals(ToVariant(), AOther.ToVariant());
    if (IsNumber() && AOther.IsNumber()) {
        if (IsIntegral() && AOther.IsIntegral())
            return FWords.Int64 == AOther.FWords.Int64;
        return ToDouble() == AOther.ToDouble();
    }
    if (FWords.Kind != AOther.FWords.Kind)
        return false;
    switch (FWords.Kind) {
    case TKind::Unassigned:
    case TKind::Null:
        return true;
    case TKind::Bool:
        return FWords.Int64 == AOther.FWords.Int64;
    case TKind::String: {
        if (IsBlock() && AOther.IsBlock() && FWords.String == AOther.FWords.String)
            return true;
        char16_t left[kShortLength];
        char16_t right[kShortLength];
        return TextView(left) == AOther.TextView(right);
    }
    default:
        return false;
    }
}

bool TFieldValue::IsExactlyBlock(const TFieldValue &AOther) const
{
    if (FWords.Kind == TKind::Other || AOther.FWords.Kind == TKind::Other)
        return FWords.Other == AOther.FWords.Other;
    if (!IsBlock() || !AOther.IsBlock())
        return false; // a text has one form only: a block's text is no short one
    if (FWords.String == AOther.FWords.String)
        return true;
    return FWords.String->Size == AOther.FWords.String->Size
           && std::memcmp(FWords.String->Data(), AOther.FWords.String->Data(),
                          sizeof(char16_t) * std::size_t(FWords.String->Size))
                  == 0;
}

bool TFieldValue::HoldsUtf8(std::string_view AText) const
{
    if (FWords.Kind != TKind::String)
        return false;
    const std::size_t size = AText.size();
    if (size <= static_cast<std::size_t>(kShortLength) && (FWords.Size & kWideFlag) == 0) {
        // Short ASCII: FromUtf8 keeps such text as it came, in zeroed bytes: the same size, the
        // same bytes and zeros after them. Compared where both lie: a copy of the text made
        // here and read at once in whole words would wait for its narrower stores each time.
        if (FText.Size != size || !SameShortBytes(FText.Text, AText.data(), size))
            return false;
        // The bytes after the text: zero.
        if constexpr (std::endian::native == std::endian::little) {
            // The value's bytes as one number, the text from its third byte on.
            static_assert(offsetof(TShortText, Text) == 2 && sizeof(TShortText) == 16);
            unsigned __int128 bytes = 0;
            std::memcpy(&bytes, static_cast<const void *>(this), sizeof(bytes));
            return size == static_cast<std::size_t>(kShortLength)
                   || (bytes >> (8 * (2 + size))) == 0;
        }
        for (std::size_t i = size; i < static_cast<std::size_t>(kShortLength); ++i) {
            if (FText.Text[i] != 0)
                return false;
        }
        return true;
    }
    if ((FWords.Size & kWideFlag) == 0)
        return false; // longer text never reads as short ASCII
    // Other characters: well-formed UTF-8 only (what FromUtf8 repairs, a byte order mark among
    // it, is written again). The strict form of a code point is its one UTF-8 encoding, so the
    // text must be exactly the encoding of the held code units, compared unit by unit; a
    // noncharacter or a lone surrogate, which no strict decoding gives, is never held.
    char16_t scratch[kShortLength];
    const QStringView held = TextView(scratch);
    const char16_t *unit = held.utf16();
    const char16_t *const unitsEnd = unit + held.size();
    const auto *p = reinterpret_cast<const unsigned char *>(AText.data());
    const unsigned char *const end = p + size;
    if (StartsWithByteOrderMark(p, end))
        return false;
    for (; unit != unitsEnd; ++unit) {
        const char32_t u = *unit;
        if (u < 0x80) {
            if (p == end || *p != u)
                return false;
            ++p;
        } else if (u < 0x800) {
            if (end - p < 2 || p[0] != (0xC0 | (u >> 6)) || p[1] != (0x80 | (u & 0x3F)))
                return false;
            p += 2;
        } else if (u < 0xD800 || (u >= 0xE000 && u < 0xFDD0) || (u > 0xFDEF && u < 0xFFFE)) {
            // Hangul and most other scripts.
            if (end - p < 3 || p[0] != (0xE0 | (u >> 12)) || p[1] != (0x80 | ((u >> 6) & 0x3F))
                || p[2] != (0x80 | (u & 0x3F)))
                return false;
            p += 3;
        } else if (u >= 0xD800 && u < 0xDC00 && unitsEnd - unit >= 2 && unit[1] >= 0xDC00
                   && unit[1] < 0xE000) {
            const char32_t point = 0x10000 + ((u - 0xD800) << 10) + (unit[1] - 0xDC00);
            if ((point & 0xFFFE) == 0xFFFE || end - p < 4 || p[0] != (0xF0 | (point >> 18))
                || p[1] != (0x80 | ((point >> 12) & 0x3F)) || p[2] != (0x80 | ((point >> 6) & 0x3F))
                || p[3] != (0x80 | (point & 0x3F)))
                return false;
            p += 4;
            ++unit;
        } else {
            return false; // a noncharacter or a lone surrogate
        }
    }
    return p == end;
}

int TFieldValue::Compare(const TFieldValue &AOther) const
{
    if (FWords.Kind == TKind::Other || AOther.FWords.Kind == TKind::Other)
        return VarCompare(ToVariant(), AOther.ToVariant());
    if (FWords.Kind == TKind::Unassigned || AOther.FWords.Kind == TKind::Unassigned) {
        if (FWords.Kind == AOther.FWords.Kind)
            return 0;
        return FWords.Kind == TKind::Unassigned ? -1 : 1;
    }
    if (IsNumber() && AOther.IsNumber()) {
        if (IsIntegral() && AOther.IsIntegral())
            return FWords.Int64 < AOther.FWords.Int64
                       ? -1
                       : (FWords.Int64 > AOther.FWords.Int64 ? 1 : 0);
        const double a = ToDouble();
        const double b = AOther.ToDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (FWords.Kind != AOther.FWords.Kind)
        throw EVariantError(QStringLiteral("Invalid variant type comparison"));
    switch (FWords.Kind) {
    case TKind::Null:
        return 0;
    case TKind::Bool:
        return static_cast<int>(FWords.Int64 != 0) - static_cast<int>(AOther.FWords.Int64 != 0);
    case TKind::String: {
        char16_t left[kShortLength];
        char16_t right[kShortLength];
        const int result = TextView(left).compare(AOther.TextView(right), Qt::CaseSensitive);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    default:
        break;
    }
    throw EVariantError(QStringLiteral("Invalid variant type comparison"));
}
