#include "UDataAccess.SocketIOJsonStreams.h"

#include "UDataAccess.SocketIOFrames.h"

#include <QByteArrayView>

#include <algorithm>
#include <charconv>

namespace {

bool IsDigit(char AByte)
{
    return AByte >= '0' && AByte <= '9';
}

int HexValue(char AByte)
{
    if (AByte >= '0' && AByte <= '9')
        return AByte - '0';
    if (AByte >= 'a' && AByte <= 'f')
        return AByte - 'a' + 10;
    if (AByte >= 'A' && AByte <= 'F')
        return AByte - 'A' + 10;
    return -1;
}

// The four hexadecimal digits at AAt of AText as a UTF-16 code unit; -1 when they are none.
int CodeUnitAt(std::string_view AText, std::size_t AAt)
{
    if (AAt + 4 > AText.size())
        return -1;
    int unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = HexValue(AText[AAt + i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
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

// Whether the literal of a number that is no double (std::from_chars found it out of range) is
// too large rather than too small: the power of ten of its first significant digit, with its
// exponent, is 0 or more.
bool IsBeyondTheDoubles(std::string_view ALiteral)
{
    std::size_t at = ALiteral.starts_with('-') ? 1 : 0;
    bool isSignificant = false;
    std::int64_t power = 0;
    for (; at < ALiteral.size() && IsDigit(ALiteral[at]); ++at) {
        if (isSignificant)
            ++power;
        else
            isSignificant = ALiteral[at] != '0';
    }
    if (at < ALiteral.size() && ALiteral[at] == '.') {
        std::int64_t zeros = 0;
        for (++at; at < ALiteral.size() && IsDigit(ALiteral[at]); ++at) {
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
        for (; at < ALiteral.size() && IsDigit(ALiteral[at]); ++at)
            exponent = std::min(kFar, exponent * 10 + (ALiteral[at] - '0'));
        if (isNegative)
            exponent = -exponent;
    }
    return power + exponent >= 0;
}

} // namespace

bool TJsonStreamReader::Start()
{
    FAt = 0;
    return IsValidUtf8(QByteArrayView(FText.data(), qsizetype(FText.size())));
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
    const std::size_t begin = FAt + 1;
    std::size_t end = begin;
    std::size_t decodedBytes = 0;
    bool hasEscapes = false;
    for (;; ++end, ++decodedBytes) {
        if (end >= FText.size())
            return false;
        const auto c = static_cast<unsigned char>(FText[end]);
        if (c == '"')
            break;
        if (c < 0x20)
            return false;
        if (c != '\\')
            continue;
        hasEscapes = true;
        if (++end >= FText.size())
            return false;
        if (FText[end] != 'u')
            continue;
        // A code unit takes up to three bytes, a surrogate pair's four (two each); one that is
        // no hexadecimal number fails below.
        const int unit = CodeUnitAt(FText, end + 1);
        decodedBytes += unit < 0x80 ? 0 : unit < 0x800 ? 1 : unit < 0xD800 || unit > 0xDFFF ? 2 : 1;
        end += std::min<std::size_t>(4, FText.size() - end - 1);
    }
    const std::string_view raw = FText.substr(begin, end - begin);
    FAt = end + 1;
    // Exactly the room the text takes, not the growth of a longer one.
    if (decodedBytes > FString.capacity())
        std::string().swap(FString);
    FString.clear();
    FString.reserve(decodedBytes);
    if (!hasEscapes) {
        FString.assign(raw);
        return true;
    }
    for (std::size_t at = 0; at < raw.size(); ++at) {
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
            const int unit = CodeUnitAt(raw, at + 1);
            if (unit < 0)
                return false;
            at += 4;
            std::uint32_t codePoint = std::uint32_t(unit);
            // A high surrogate needs the low one after it; a low one alone is no character.
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return false;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (at + 2 >= raw.size() || raw[at + 1] != '\\' || raw[at + 2] != 'u')
                    return false;
                const int low = CodeUnitAt(raw, at + 3);
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                at += 6;
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + std::uint32_t(low - 0xDC00);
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
    // A fraction, an exponent, or a whole number beyond 64 bits.
    const std::from_chars_result result = std::from_chars(first, last, AFloat);
    if (result.ec == std::errc::result_out_of_range) {
        if (IsBeyondTheDoubles(literal))
            return TNumberKind::nkInvalid;
        AFloat = isNegative ? -0.0 : 0.0;
    } else if (result.ec != std::errc()) {
        return TNumberKind::nkInvalid;
    }
    FLiteral.assign(literal);
    return TNumberKind::nkFloat;
}
