#pragma once

#include <string>
#include <string_view>

// UTF-8 and UTF-16 conversions at the C interface. No state: callable from any thread.
namespace Tasquin {

// The UTF-8 form of a NUL-terminated UTF-16 text; nullptr gives empty text. A lone surrogate
// becomes U+FFFD.
[[nodiscard]] std::string Utf16ToUtf8(const char16_t *AText);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view AText);
// The UTF-16 form of UTF-8 text; each maximal ill-formed subsequence becomes one U+FFFD, as a
// browser's decoder reads it.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view AText);
// The UTF-8 character that starts at AText[AAt]: its length in bytes when it is whole and well
// formed, else 0 with AIllFormedBytes the length of its maximal ill-formed subsequence.
[[nodiscard]] size_t Utf8CharacterAt(std::string_view AText, size_t AAt, size_t &AIllFormedBytes);

} // namespace Tasquin
