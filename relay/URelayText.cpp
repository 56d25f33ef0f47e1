/*
 * Converts between UTF-8 and UTF-16 one code point at a time and puts U+FFFD in place of
 * ill-formed input instead of failing. Utf8ToUtf16 has Utf8CharacterAt measure and check the next
 * character, decodes it and passes the code to AppendUtf16. Utf16ToUtf8 joins surrogate pairs
 * itself and writes through AppendUtf8. Neither append helper checks its code: callers pass values
 * up to U+10FFFF that are not surrogates.
 */
#include "URelayText.h"

namespace Tasquin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Splits the code into groups of six bits from the low end, with the lead byte marking the length:
// U+AE40 becomes EA B9 80.
void AppendUtf8(std::string &AOut, char32_t ACode)
{
    if (ACode < 0x80) {
        AOut += static_cast<char>(ACode);
    } else if (ACode < 0x800) {
        AOut += static_cast<char>(0xC0 | (ACode >> 6));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else if (ACode < 0x10000) {
        AOut += static_cast<char>(0xE0 | (ACode >> 12));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    } else {
        AOut += static_cast<char>(0xF0 | (ACode >> 18));
        AOut += static_cast<char>(0x80 | ((ACode >> 12) & 0x3F));
        AOut += static_cast<char>(0x80 | ((ACode >> 6) & 0x3F));
        AOut += static_cast<char>(0x80 | (ACode & 0x3F));
    }
}

void AppendUtf16(std::u16string &AOut, char32_t ACode)
{
    if (ACode < 0x10000) {
        AOut += static_cast<char16_t>(ACode);
        return;
    }
    // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D, the lower ten 0xDE00.
    ACode -= 0x10000;
    AOut += static_cast<char16_t>(0xD800 + (ACode >> 10));
    AOut += static_cast<char16_t>(0xDC00 + (ACode & 0x3FF));
}

} // namespace

std::string Utf16ToUtf8(const char16_t *AText)
{
    // A string_view built from nullptr would read through it to find the length.
    if (!AText)
        return {};
    return Utf16ToUtf8(std::u16string_view(AText));
}

std::string Utf16ToUtf8(std::u16string_view AText)
{
    std::string out;
    out.reserve(AText.size());
    for (size_t i = 0; i < AText.size(); ++i) {
        const char32_t unit = AText[i];
        // The length test comes before AText[i + 1] is read, so a high surrogate at the very end
        // counts as lone.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00
            && AText[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (AText[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// AAt must lie inside AText. AIllFormedBytes is written just when the result is 0.
size_t Utf8CharacterAt(std::string_view AText, size_t AAt, size_t &AIllFormedBytes)
{
    const auto lead = static_cast<unsigned char>(AText[AAt]);
    if (lead < 0x80)
        return 1;
    // The range of the byte after the lead; every later one is a plain continuation byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    size_t continuations = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        if (lead == 0xE0)
            low = 0xA0; // no overlong form
        else if (lead == 0xED)
            high = 0x9F; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        if (lead == 0xF0)
            low = 0x90; // no overlong form
        else if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        // Stray continuation bytes, C0, C1 and F5 upwards can begin no character.
        AIllFormedBytes = 1;
        return 0;
    }
    for (size_t taken = 1; taken <= continuations; ++taken) {
        if (AAt + taken >= AText.size()) {
            AIllFormedBytes = taken;
            return 0;
        }
        const auto next = static_cast<unsigned char>(AText[AAt + taken]);
        // The offending byte is not counted, so it is read again as a possible lead: E2 82 41
        // reports 2, and 41 survives as "A".
        if (next < low || next > high) {
            AIllFormedBytes = taken;
            return 0;
        }
        // The narrowed range holds for the first continuation byte alone.
        low = 0x80;
        high = 0xBF;
    }
    return continuations + 1;
}

std::u16string Utf8ToUtf16(std::string_view AText)
{
    std::u16string out;
    // No UTF-8 sequence yields more UTF-16 units than it has bytes, so this is enough.
    out.reserve(AText.size());
    size_t i = 0;
    while (i < AText.size()) {
        size_t illFormed = 0;
        const size_t length = Utf8CharacterAt(AText, i, illFormed);
        if (length == 0) {
            out += static_cast<char16_t>(kReplacement);
            // At least 1 whenever the length is 0, so the loop moves on.
            i += illFormed;
            continue;
        }
        const auto lead = static_cast<unsigned char>(AText[i]);
        // The mask strips the length marker from the lead byte; the loop below adds six bits per
        // continuation byte.
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(AText[i + k]) & 0x3F);
        AppendUtf16(out, code);
        i += length;
    }
    return out;
}

} // namespace Tasquin
