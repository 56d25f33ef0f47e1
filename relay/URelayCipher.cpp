/*
 * Turns a text into line-broken Base64 ciphertext and back. Enciphering fills the salt and then
 * the IV at the front of one buffer, derives the key from that salt, writes the ciphertext behind
 * them and encodes the whole; deciphering takes the same layout apart. Both directions share one
 * routine that treats a trailing partial block apart, so no padding is needed. A failure shows as
 * an empty string when enciphering and as no value when deciphering.
 */
#include "URelayCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <memory>

namespace Tasquin {

namespace {

constexpr size_t kBlockBytes = 16;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct TCipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ACtx) const { EVP_CIPHER_CTX_free(ACtx); }
};
using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxDeleter>;

using TKey = std::array<unsigned char, SHA256_DIGEST_LENGTH>;

// Reads exactly kSaltBytes from ASalt, so the caller must know that they are there; DecryptString
// checks the blob's length first.
std::optional<TKey> DeriveKey(const unsigned char *ASalt, std::string_view APassPhrase)
{
    std::string material(reinterpret_cast<const char *>(ASalt), kSaltBytes);
    material.append(APassPhrase);
    TKey key{};
    if (!SHA256(reinterpret_cast<const unsigned char *>(material.data()), material.size(),
                key.data()))
        return std::nullopt;
    return key;
}

// Runs AInput (whole blocks) through AES-256 in the given mode without padding.
bool RunAes(const EVP_CIPHER *AMode, const TKey &AKey, const unsigned char *AIv,
            const unsigned char *AInput, size_t ALength, unsigned char *AOutput, bool AEncrypt)
{
    // A text shorter than one block has no CBC part, so a length of zero is a success.
    if (ALength == 0)
        return true;
    TCipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx
        || EVP_CipherInit_ex(ctx.get(), AMode, nullptr, AKey.data(), AIv, AEncrypt ? 1 : 0) != 1)
        return false;
    // With padding on, enciphering would write a block more than AOutput has room for.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), AOutput, &written, AInput, static_cast<int>(ALength)) != 1
        || EVP_CipherFinal_ex(ctx.get(), AOutput + written, &finalWritten) != 1)
        return false;
    return static_cast<size_t>(written + finalWritten) == ALength;
}

// CBC over the whole blocks, the tail XORed with the encryption of the block before it.
// AInput and AOutput hold ALength bytes; AEncrypt chooses the direction of the CBC part.
bool RunCipher(const TKey &AKey, const unsigned char *AIv, const unsigned char *AInput,
               size_t ALength, unsigned char *AOutput, bool AEncrypt)
{
    // For 37 bytes, whole is 32 and the tail is 5.
    const size_t whole = ALength / kBlockBytes * kBlockBytes;
    if (!RunAes(EVP_aes_256_cbc(), AKey, AIv, AInput, whole, AOutput, AEncrypt))
        return false;
    const size_t tail = ALength - whole;
    if (tail == 0)
        return true;
    // The block before the tail is ciphertext in both directions.
    const unsigned char *previous = whole == 0 ? AIv
                                    : AEncrypt ? AOutput + whole - kBlockBytes
                                               : AInput + whole - kBlockBytes;
    // The block is enciphered in both directions, as XOR with the same stream undoes itself. With
    // 37 bytes, ciphertext bytes 16 to 31 give the stream and its first five bytes cover 32 to 36.
    // When enciphering, the CBC part must already have run, since that block is read from AOutput.
    std::array<unsigned char, kBlockBytes> stream{};
    if (!RunAes(EVP_aes_256_ecb(), AKey, nullptr, previous, kBlockBytes, stream.data(), true))
        return false;
    for (size_t i = 0; i < tail; ++i)
        AOutput[whole + i] = AInput[whole + i] ^ stream[i];
    return true;
}

int Base64Value(char ACh)
{
    if (ACh >= 'A' && ACh <= 'Z')
        return ACh - 'A';
    if (ACh >= 'a' && ACh <= 'z')
        return ACh - 'a' + 26;
    if (ACh >= '0' && ACh <= '9')
        return ACh - '0' + 52;
    if (ACh == '+')
        return 62;
    if (ACh == '/')
        return 63;
    return -1;
}

} // namespace

std::string EncryptString(std::string_view APlain, std::string_view APassPhrase,
                          const TRandomBytes &ARandom)
{
    if (APlain.empty())
        return {};
    const TRandomBytes random = ARandom ? ARandom : [](unsigned char *ABuffer, size_t ALength) {
        return RAND_bytes(ABuffer, static_cast<int>(ALength)) == 1;
    };
    // Salt at 0, IV at 8, ciphertext from 24: a text of 5 bytes makes a blob of 29.
    std::string blob(kSaltBytes + kIvBytes + APlain.size(), '\0');
    auto *bytes = reinterpret_cast<unsigned char *>(blob.data());
    if (!random(bytes, kSaltBytes))
        return {};
    // The salt must be filled before this, as the key depends on it.
    const auto key = DeriveKey(bytes, APassPhrase);
    if (!key || !random(bytes + kSaltBytes, kIvBytes))
        return {};
    if (!RunCipher(*key, bytes + kSaltBytes, reinterpret_cast<const unsigned char *>(APlain.data()),
                   APlain.size(), bytes + kSaltBytes + kIvBytes, true))
        return {};
    return EncodeBase64Lines(blob);
}

std::optional<std::string> DecryptString(std::string_view AText, std::string_view APassPhrase)
{
    if (AText.empty())
        return std::string();
    const std::string blob = DecodeBase64Lenient(AText);
    // Nothing but separators (TABs, blanks) is an empty text, as an empty line is.
    if (blob.empty())
        return std::string();
    // A blob of exactly 24 bytes passes and deciphers to an empty text.
    if (blob.size() < kSaltBytes + kIvBytes)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const unsigned char *>(blob.data());
    const auto key = DeriveKey(bytes, APassPhrase);
    if (!key)
        return std::nullopt;
    const size_t length = blob.size() - kSaltBytes - kIvBytes;
    std::string plain(length, '\0');
    if (!RunCipher(*key, bytes + kSaltBytes, bytes + kSaltBytes + kIvBytes, length,
                   reinterpret_cast<unsigned char *>(plain.data()), false))
        return std::nullopt;
    return plain;
}

std::string EncodeBase64Lines(std::string_view ABytes)
{
    std::string text;
    // Four characters for each group of three bytes begun, widened by the two break characters per
    // 76; 57 bytes reserve 82.
    text.reserve((ABytes.size() + 2) / 3 * 4 * 78 / 76 + 4);
    size_t column = 0;
    auto put = [&](char ACh) {
        // Breaking before the next character leaves no CR LF after a full last line, which
        // FramedLineBytes counts on: 57 bytes give 76 characters and no break, 58 give 80 and one.
        if (column == kBase64LineChars) {
            text += "\r\n";
            column = 0;
        }
        text += ACh;
        ++column;
    };
    size_t i = 0;
    for (; i + 3 <= ABytes.size(); i += 3) {
        const auto b0 = static_cast<unsigned char>(ABytes[i]);
        const auto b1 = static_cast<unsigned char>(ABytes[i + 1]);
        const auto b2 = static_cast<unsigned char>(ABytes[i + 2]);
        // The bytes 4D 61 6E split into 19, 22, 5 and 46, written "TWFu".
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        put(kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)]);
        put(kAlphabet[b2 & 0x3F]);
    }
    const size_t rest = ABytes.size() - i;
    if (rest > 0) {
        const auto b0 = static_cast<unsigned char>(ABytes[i]);
        // A missing second byte counts as zero: 4D alone becomes "TQ==".
        const auto b1 = rest > 1 ? static_cast<unsigned char>(ABytes[i + 1]) : 0;
        put(kAlphabet[b0 >> 2]);
        put(kAlphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        put(rest > 1 ? kAlphabet[(b1 & 0x0F) << 2] : '=');
        put('=');
    }
    return text;
}

std::string DecodeBase64Lenient(std::string_view AText)
{
    std::string bytes;
    bytes.reserve(AText.size() / 4 * 3 + 3);
    unsigned int buffer = 0;
    int bits = 0;
    for (const char ch : AText) {
        if (ch == '=')
            break;
        const int value = Base64Value(ch);
        if (value < 0)
            continue;
        // Used bits are not cleared: the mask below hides them and later shifts push them out. For
        // "TQ==", 19 and 16 make 12 bits, the upper eight give 4D and the last four are dropped at
        // "=".
        buffer = (buffer << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return bytes;
}

} // namespace Tasquin
