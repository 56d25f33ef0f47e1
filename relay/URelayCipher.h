#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The cipher of every line on the relay link, as the order app speaks it: a blob of an 8-byte
// salt, a 16-byte IV and AES-256 ciphertext as long as the plaintext, in Base64 broken by CR LF
// after every 76 characters. Key: SHA-256 over the salt followed by the pass phrase. Whole
// blocks are CBC from the IV; a trailing partial block is XORed with the AES encryption of the
// last ciphertext block (of the IV when there is none). The blob carries no MAC: the app's
// protocol has none, so a changed line deciphers to other bytes rather than failing.
// No state: callable from any thread; each call makes its own cipher objects.
namespace Tasquin {

// Fills the buffer with unpredictable bytes; false on failure.
using TRandomBytes = std::function<bool(unsigned char *ABuffer, size_t ALength)>;

inline constexpr size_t kSaltBytes = 8;
inline constexpr size_t kIvBytes = 16;
inline constexpr size_t kBase64LineChars = 76;

// The Base64 blob of APlain; empty for empty input and on any failure. ARandom defaults to
// OpenSSL's RAND_bytes.
[[nodiscard]] std::string EncryptString(std::string_view APlain, std::string_view APassPhrase,
                                        const TRandomBytes &ARandom = {});
// The plaintext bytes of a blob; empty for input without a Base64 character (empty, or only
// separators); nothing when the decoded blob is shorter than salt and IV or the cipher fails.
// Characters outside the Base64 alphabet are skipped.
[[nodiscard]] std::optional<std::string> DecryptString(std::string_view AText,
                                                       std::string_view APassPhrase);

// Standard Base64 with "=" padding and CR LF between lines of 76 characters.
[[nodiscard]] std::string EncodeBase64Lines(std::string_view ABytes);
// Decodes Base64, skipping every character outside the alphabet and stopping at "=". Left-over
// bits of an incomplete group are dropped.
[[nodiscard]] std::string DecodeBase64Lenient(std::string_view AText);

} // namespace Tasquin
