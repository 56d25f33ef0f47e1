#include "UDataAccess.SocketIOJsonStreams.h"

#include "UDataAccess.SocketIOFrames.h"
#include "UJsonNumberTexts.h"
#include "UJsonTextMends.h"

#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

bool IsDigit(char AByte)
{
    return AByte >= '0' && AByte <= '9';
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;    // 1 in each of eight bytes
constexpr std::uint64_t kEveryHighBit = 0x8080808080808080; // the high bit of each byte

// Of the eight bytes at AAt, the first in the lowest bits (a little-endian load), those a
// string's scan has to look at: a quote, a backslash, a control character, and every byte from
// 0x80 up when AHighBits is kEveryHighBit. The result's high bits mark them; its lowest marks
// the first such byte exactly (bits above it may mark bytes that are none).
std::uint64_t BytesToLookAt(const char *AAt, std::uint64_t AHighBits)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, AAt, sizeof bytes);
    const std::uint64_t quotes = bytes ^ (kEveryByte * '"');
    const std::uint64_t backslashes = bytes ^ (kEveryByte * '\\');
    return (((quotes - kEveryByte) & ~quotes) | ((backslashes - kEveryByte) & ~backslashes)
            | ((bytes - kEveryByte * 0x20) & ~bytes) | (bytes & AHighBits))
           & kEveryHighBit;
}

void AppendUtf8(std::string &AOut, std::uint32_t ACodePoint)
{
    if (ACodePoint < 0x80) {
        AOut += char(ACodePoint);
    } else if (ACodePoint < 0x800) {
        AOut += char(0xC0 | (ACodePoint >> 6));
        AOut += char(0x80 | (ACodePoint & 0x3F));
    } else if (ACodePoint < 0x10000) {
        AOut += char(0xE0 | (ACodePoint >> 12));
        AOut += char(0x80 | ((ACodePoint >> 6) & 0x3F));
        AOut += char(0x80 | (ACodePoint & 0x3F));
    } else {
        AOut += char(0xF0 | (ACodePoint >> 18));
        AOut += char(0x80 | ((ACodePoint >> 12) & 0x3F));
        AOut += char(0x80 | ((ACodePoint >> 6) & 0x3F));
        AOut += char(0x80 | (ACodePoint & 0x3F));
    }
}

} // namespace

void TJsonStreamReader::Start()
{
    FAt = 0;
    // Most texts are UTF-8 whole (a WebSocket text message always is): then no string's byte
    // needs a closer look.
    FIsUtf8 = IsValidUtf8(QByteArrayView(FText.data(), qsizetype(FText.size())));
}

void TJsonStreamReader::SkipSpace()
{
    while (FAt < FText.size()) {
        const char c = FText[FAt];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return;
        ++FAt;
    }
}

bool TJsonStreamReader::ReadWord(std::string_view AWord)
{
    if (FText.substr(FAt, AWord.size()) != AWord)
        return false;
    FAt += AWord.size();
    return true;
}

bool TJsonStreamReader::ReadString()
{
    // To the closing quote: its end, the bytes the text takes decoded, and no control character.
    // A lone half of a surrogate pair and each maximal ill-formed subsequence of UTF-8 read as
    // U+FFFD (three bytes), as a browser reads them (UJsonTextMends.h).
    constexpr std::size_t kReplacementBytes = 3;
    const std::size_t begin = FAt + 1;
    std::size_t end = begin;
    std::size_t decodedBytes = 0;
    bool isPlain = true; // the string is its bytes: no escape, nothing ill-formed
    // In a text that is UTF-8 whole, bytes from 0x80 up are the string's own.
    const std::uint64_t highBits = FIsUtf8 ? 0 : kEveryHighBit;
    for (;;) {
        // The bytes that need no look, eight at a time (most of a long text).
        if constexpr (std::endian::native == std::endian::little) {
            while (end + sizeof(std::uint64_t) <= FText.size()) {
                const std::uint64_t marks = BytesToLookAt(FText.data() + end, highBits);
                if (marks != 0) {
                    const auto plain = static_cast<std::size_t>(std::countr_zero(marks) / 8);
                    end += plain;
                    decodedBytes += plain;
                    break;
                }
                end += sizeof(std::uint64_t);
                decodedBytes += sizeof(std::uint64_t);
            }
        }
        if (end >= FText.size())
            return false;
        const auto c = static_cast<unsigned char>(FText[end]);
        if (c == '"')
            break;
        if (c < 0x20)
            return false;
        if (c >= 0x80 && !FIsUtf8) {
            int illFormed = 0;
            const int length = Utf8CharacterAt(FText, end, illFormed);
            if (length > 0) {
                end += std::size_t(length);
                decodedBytes += std::size_t(length);
            } else {
                isPlain = false;
                end += std::size_t(illFormed);
                decodedBytes += kReplacementBytes;
            }
            continue;
        }
        if (c != '\\') {
            ++end;
            ++decodedBytes;
            continue;
        }
        isPlain = false;
        if (++end >= FText.size())
            return false;
        if (FText[end] != 'u') {
            ++end;
            ++decodedBytes;
            continue;
        }
        // A code unit takes up to three bytes, a surrogate pair four, a lone half U+FFFD's
        // three; one that is no hexadecimal number fails below.
        const int unit = JsonEscapedUnitAt(FText, end + 1);
        end += 1 + std::min<std::size_t>(4, FText.size() - end - 1);
        if (unit >= 0xD800 && unit <= 0xDBFF && end + 1 < FText.size() && FText[end] == '\\'
            && FText[end + 1] == 'u') {
            const int low = JsonEscapedUnitAt(FText, end + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                end += 6;
                decodedBytes += 4;
                continue;
            }
        }
        decodedBytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
    const std::string_view raw = FText.substr(begin, end - begin);
    FAt = end + 1;
    // Exactly the room the text takes, not the growth of a longer one.
    if (decodedBytes > FString.capacity())
        std::string().swap(FString);
    FString.clear();
    FString.reserve(decodedBytes);
    if (isPlain) {
        FString.assign(raw);
        return true;
    }
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (FIsUtf8 && raw[at] != '\\') {
            // The run up to the next escape, whole.
            const void *escape = std::memchr(raw.data() + at, '\\', raw.size() - at);
            const std::size_t runEnd =
                escape != nullptr ? std::size_t(static_cast<const char *>(escape) - raw.data())
                                  : raw.size();
            FString.append(raw.substr(at, runEnd - at));
            at = runEnd - 1;
            continue;
        }
        if (static_cast<unsigned char>(raw[at]) >= 0x80 && !FIsUtf8) {
            int illFormed = 0;
            const int length = Utf8CharacterAt(raw, at, illFormed);
            if (length > 0)
                FString.append(raw.substr(at, std::size_t(length)));
            else
                AppendUtf8(FString, 0xFFFD);
            at += std::size_t(length > 0 ? length : illFormed) - 1;
            continue;
        }
        if (raw[at] != '\\') {
            FString += raw[at];
            continue;
        }
        const char escape = raw[++at];
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            FString += escape;
            break;
        case 'b':
            FString += '\b';
            break;
        case 'f':
            FString += '\f';
            break;
        case 'n':
            FString += '\n';
            break;
        case 'r':
            FString += '\r';
            break;
        case 't':
            FString += '\t';
            break;
        case 'u': {
            const int unit = JsonEscapedUnitAt(raw, at + 1);
            if (unit < 0)
                return false;
            at += 4;
            std::uint32_t codePoint = std::uint32_t(unit);
            if (unit >= 0xD800 && unit <= 0xDFFF)
                codePoint = 0xFFFD; // a half without its other half
            if (unit >= 0xD800 && unit <= 0xDBFF && at + 2 < raw.size() && raw[at + 1] == '\\'
                && raw[at + 2] == 'u') {
                const int low = JsonEscapedUnitAt(raw, at + 3);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    at += 6;
                    codePoint = 0x10000 + ((std::uint32_t(unit) - 0xD800) << 10)
                                + std::uint32_t(low - 0xDC00);
                }
            }
            AppendUtf8(FString, codePoint);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

TJsonStreamReader::TNumberKind
TJsonStreamReader::ReadNumber(std::int64_t &AInteger, std::uint64_t &AUnsigned, double &AFloat)
{
    const std::size_t begin = FAt;
    const bool isNegative = FAt < FText.size() && FText[FAt] == '-';
    if (isNegative)
        ++FAt;
    const auto digits = [&] {
        const std::size_t from = FAt;
        while (FAt < FText.size() && IsDigit(FText[FAt]))
            ++FAt;
        return FAt - from;
    };
    // No leading zero before other digits.
    if (FAt < FText.size() && FText[FAt] == '0')
        ++FAt;
    else if (digits() == 0)
        return TNumberKind::nkInvalid;
    bool isWhole = true;
    if (FAt < FText.size() && FText[FAt] == '.') {
        ++FAt;
        if (digits() == 0)
            return TNumberKind::nkInvalid;
        isWhole = false;
    }
    if (FAt < FText.size() && (FText[FAt] == 'e' || FText[FAt] == 'E')) {
        ++FAt;
        if (FAt < FText.size() && (FText[FAt] == '-' || FText[FAt] == '+'))
            ++FAt;
        if (digits() == 0)
            return TNumberKind::nkInvalid;
        isWhole = false;
    }
    const std::string_view literal = FText.substr(begin, FAt - begin);
    const char *const first = literal.data();
    const char *const last = literal.data() + literal.size();
    if (isWhole) {
        if (isNegative && std::from_chars(first, last, AInteger).ec == std::errc())
            return TNumberKind::nkInteger;
        if (!isNegative && std::from_chars(first, last, AUnsigned).ec == std::errc())
            return TNumberKind::nkUnsigned;
    }
    // A fraction, an exponent, or a whole number beyond 64 bits; beyond the doubles, infinite
    // (its literal kept, as a browser reads it).
    const std::from_chars_result result = std::from_chars(first, last, AFloat);
    if (result.ec == std::errc::result_out_of_range)
        AFloat = JsonNumberValue(literal);
    else if (result.ec != std::errc())
        return TNumberKind::nkInvalid;
    FLiteral.assign(literal);
    return TNumberKind::nkFloat;
}
