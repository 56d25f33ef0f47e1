#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// Form of an MD5 digest result.
enum class THashValueType { hvtHex, hvtBase64 };

// Text encodings the digests and the byte form of the cipher read text in.
// teAscii: bytes above 127 read as '?', characters above 127 written as '?'.
// teAnsi: the stores' system code page, 949 (Unified Hangul Code): bytes that start no valid
//   sequence read as U+FFFD, characters it lacks are written as '?'.
// teUtf8: UTF-8.
enum class TTextEncoding { teAscii, teAnsi, teUtf8 };

// AES-CBC cipher, MD5, SHA-256 and HMAC-SHA256 over OpenSSL libcrypto.
// Keeps no state: every operation may be called from any thread.
//
// Key set-up (every AES operation): the key bytes, zero-filled to 16, 24 or 32 bytes (the
// shortest that holds them; more than 32 bytes is an error). An empty IV stands for the AES
// encryption of sixteen zero bytes under the key; a non-empty IV must have at least 16 bytes
// (the first 16 are used). Padding is PKCS#7 and is checked when deciphering.
class TEncryptionUtil final
{
public:
    // The AES-CBC decipherment of the Base64 text AData (line breaks ignored), key and IV taken
    // as the ASCII bytes of AKey and AIv, decoded as UTF-8. Empty on any failure (bad Base64,
    // bad key or IV, a length that is not whole blocks, bad padding, bad UTF-8).
    [[nodiscard]] QString Decrypt(const QString &AData, const QString &AKey,
                                  const QString &AIv) const;
    // The UTF-8 bytes of AData, enciphered; Base64 in lines of 76 characters joined by CR LF.
    // Empty when the key or IV is unusable.
    [[nodiscard]] QString Encrypt(const QString &AData, const QString &AKey,
                                  const QString &AIv) const;
    // The three texts as bytes in AEncoding, then the byte form below.
    [[nodiscard]] QString EncryptAES256(const QString &AData, const QString &AKey,
                                        const QString &AIv,
                                        TTextEncoding AEncoding = TTextEncoding::teAnsi) const;
    // The padded data enciphered; lower-case hexadecimal. Empty when the key or IV is unusable.
    [[nodiscard]] QString EncryptAES256(const QByteArray &AData, const QByteArray &AKey,
                                        const QByteArray &AIv) const;

    [[nodiscard]] QString GetMD5Hash(const QString &AData,
                                     THashValueType AEncodingType = THashValueType::hvtHex) const;
    [[nodiscard]] QString GetMD5Hash(const QByteArray &AByte,
                                     THashValueType AEncodingType = THashValueType::hvtHex) const;
    // The stream's content from its current position to its end.
    [[nodiscard]] QString GetMD5Hash(QIODevice &AStream,
                                     THashValueType AEncodingType = THashValueType::hvtHex) const;
    // Empty when the file cannot be read.
    [[nodiscard]] QString
    GetMD5HashFromFile(const QString &AFilePath,
                       THashValueType AEncodingType = THashValueType::hvtHex) const;

    // SHA-256 in lower-case hexadecimal, taken over the UTF-8 bytes of the input read as text in
    // AEncoding. For pure ASCII input this is the plain SHA-256 of the input; with teAscii,
    // bytes above 127 become '?' first.
    [[nodiscard]] QString GetSha256Hash(const QString &AData,
                                        TTextEncoding AEncoding = TTextEncoding::teAscii) const;
    [[nodiscard]] QString GetSha256Hash(const QByteArray &ABytes,
                                        TTextEncoding AEncoding = TTextEncoding::teAscii) const;
    // The stream's whole content, from position 0.
    [[nodiscard]] QString GetSha256Hash(QIODevice &AStream,
                                        TTextEncoding AEncoding = TTextEncoding::teAscii) const;
    // Empty when the file cannot be read.
    [[nodiscard]] QString
    GetSha256HashFromFile(const QString &AFilePath,
                          TTextEncoding AEncoding = TTextEncoding::teAscii) const;

    // HMAC-SHA256 of the UTF-8 bytes of AData; AKey is hexadecimal text (two digits a byte; the
    // bytes after the first pair that is not hexadecimal are zero). Lower-case hexadecimal.
    // AEncoding is not used.
    [[nodiscard]] QString GetSha256HMAC(const QString &AData, const QString &AKey,
                                        TTextEncoding AEncoding = TTextEncoding::teUtf8) const;

    // Byte-level cipher shared by the text forms, the resource loader and the encipher tool.
    [[nodiscard]] static std::optional<QByteArray>
    EncryptBytes(const QByteArray &APlain, const QByteArray &AKey, const QByteArray &AIv);
    [[nodiscard]] static std::optional<QByteArray>
    DecryptBytes(const QByteArray &ACipher, const QByteArray &AKey, const QByteArray &AIv);
    // Base64 in lines of 76 characters joined by CR LF.
    [[nodiscard]] static QByteArray ToBase64Lines(const QByteArray &ABytes);
    // Strict Base64 decoding with every CR, LF, blank and tab ignored; nothing on bad input.
    [[nodiscard]] static std::optional<QByteArray> FromBase64Lines(const QByteArray &AText);
    // Strict UTF-8 decoding; nothing on bad input.
    [[nodiscard]] static std::optional<QString> DecodeUtf8(const QByteArray &ABytes);
    // The bytes of AText in AEncoding.
    [[nodiscard]] static QByteArray EncodeText(const QString &AText, TTextEncoding AEncoding);
    // ABytes read as text in AEncoding.
    [[nodiscard]] static QString DecodeText(const QByteArray &ABytes, TTextEncoding AEncoding);
};

// The shared instance, created on first use (thread-safe).
[[nodiscard]] TEncryptionUtil &EncryptionUtil();
