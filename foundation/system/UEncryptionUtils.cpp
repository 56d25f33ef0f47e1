/*
 * Encrypts and decrypts with AES in CBC mode, computes MD5, SHA-256 and HMAC values, and converts
 * text between encodings. The QString methods turn their arguments into bytes, hand them to the
 * byte-level functions and format the result as Base64 or hex. Both cipher directions share the
 * same key filling and IV setup, which is what lets one undo the other. Byte-level failures travel
 * as nullopt and become an empty string in the text methods. The class methods here keep no state
 * between calls.
 */
#include "UEncryptionUtils.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr int kBlockSize = 16;
constexpr int kBase64LineLength = 76;

struct TCipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ACtx) const { EVP_CIPHER_CTX_free(ACtx); }
};
using TCipherCtx = std::unique_ptr<EVP_CIPHER_CTX, TCipherCtxDeleter>;

// The key zero-filled to the shortest AES key length that holds it; nothing above 32 bytes.
std::optional<QByteArray> PaddedKey(const QByteArray &AKey)
{
    // A 20-byte key is longer than 16 but not than 24, so it becomes 24 bytes with four zeros at
    // the end. A 33-byte key is refused, not cut.
    qsizetype length = 16;
    if (AKey.size() > 32)
        return std::nullopt;
    if (AKey.size() > 24)
        length = 32;
    else if (AKey.size() > 16)
        length = 24;
    QByteArray key = AKey;
    key.append(length - AKey.size(), '\0');
    return key;
}

const EVP_CIPHER *CbcCipher(qsizetype AKeyLength)
{
    switch (AKeyLength) {
    case 16:
        return EVP_aes_128_cbc();
    case 24:
        return EVP_aes_192_cbc();
    // PaddedKey yields 16, 24 or 32 bytes, so the default case stands for 32.
    default:
        return EVP_aes_256_cbc();
    }
}

const EVP_CIPHER *EcbCipher(qsizetype AKeyLength)
{
    switch (AKeyLength) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    default:
        return EVP_aes_256_ecb();
    }
}

// Runs AInput through one cipher without padding; AInput must be whole blocks.
std::optional<QByteArray> RunCipher(const EVP_CIPHER *ACipher, const QByteArray &AKey,
                                    const QByteArray *AIv, const QByteArray &AInput, bool AEncrypt)
{
    TCipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    const auto *key = reinterpret_cast<const unsigned char *>(AKey.constData());
    const auto *iv = AIv ? reinterpret_cast<const unsigned char *>(AIv->constData()) : nullptr;
    if (EVP_CipherInit_ex(ctx.get(), ACipher, nullptr, key, iv, AEncrypt ? 1 : 0) != 1)
        return std::nullopt;
    // The callers add and check the padding themselves. With OpenSSL's padding off, input that is
    // not whole blocks fails in the final step.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // One spare block gives OpenSSL the room it may ask for beyond the input length; the resize at
    // the end cuts the output to what was written.
    QByteArray output(AInput.size() + kBlockSize, '\0');
    int written = 0;
    int finalWritten = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    if (EVP_CipherUpdate(ctx.get(), out, &written,
                         reinterpret_cast<const unsigned char *>(AInput.constData()),
                         static_cast<int>(AInput.size()))
        != 1)
        return std::nullopt;
    // Writes behind the bytes of the update step, so the offset must be the count that step
    // reported.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &finalWritten) != 1)
        return std::nullopt;
    output.resize(written + finalWritten);
    return output;
}

// The key and IV ready for CBC: the zero-filled key and the given or derived IV.
struct TCbcSetup
{
    QByteArray Key;
    QByteArray Iv;
};

std::optional<TCbcSetup> SetUpCbc(const QByteArray &AKey, const QByteArray &AIv)
{
    const std::optional<QByteArray> key = PaddedKey(AKey);
    if (!key)
        return std::nullopt;
    // Without an IV, one zero block encrypted in ECB mode under the filled key serves as the IV.
    // It depends on the key alone, so decryption derives the same value again.
    if (AIv.isEmpty()) {
        const QByteArray zeroBlock(kBlockSize, '\0');
        std::optional<QByteArray> derived =
            RunCipher(EcbCipher(key->size()), *key, nullptr, zeroBlock, true);
        if (!derived || derived->size() != kBlockSize)
            return std::nullopt;
        return TCbcSetup{*key, *derived};
    }
    // A given IV needs at least 16 bytes. Of a longer one only the first 16 count, so a 20-byte IV
    // loses its last four.
    if (AIv.size() < kBlockSize)
        return std::nullopt;
    return TCbcSetup{*key, AIv.left(kBlockSize)};
}

QByteArray AsciiBytes(const QString &AText)
{
    QByteArray bytes;
    bytes.reserve(AText.size());
    // Works on UTF-16 units, so the result has as many bytes as the string has units, and a
    // character stored as a surrogate pair gives two question marks.
    for (const QChar ch : AText)
        bytes.append(ch.unicode() < 128 ? static_cast<char>(ch.unicode()) : '?');
    return bytes;
}

QByteArray Digest(const EVP_MD *AType, const QByteArray &AData)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest returns no bytes, which the callers turn into an empty string.
    if (EVP_Digest(AData.constData(), static_cast<size_t>(AData.size()), digest, &length, AType,
                   nullptr)
        != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length));
}

QString Md5Text(const QByteArray &AData, THashValueType AEncodingType)
{
    // The 16 digest bytes become 24 characters as Base64 or 32 as hex.
    const QByteArray digest = Digest(EVP_md5(), AData);
    return QString::fromLatin1(AEncodingType == THashValueType::hvtBase64 ? digest.toBase64()
                                                                          : digest.toHex());
}

// SHA-256 over the UTF-8 bytes of ABytes read as text in AEncoding.
QString Sha256OfText(const QByteArray &ABytes, TTextEncoding AEncoding)
{
    // The digest covers the decoded text, not the raw bytes: a byte that is invalid in AEncoding
    // enters the hash as its replacement character.
    const QByteArray utf8 = TEncryptionUtil::DecodeText(ABytes, AEncoding).toUtf8();
    return QString::fromLatin1(Digest(EVP_sha256(), utf8).toHex());
}

// The stores' machines run with the Korean system code page (949, Unified Hangul Code): the
// "ANSI" text step of the password digest reads bytes in it, so it is fixed here rather than
// taken from this machine's locale.
constexpr const char *kAnsiCodePage = "CP949";
constexpr char16_t kReplacement = 0xFFFD;

struct TIconvCloser
{
    void operator()(void *AHandle) const { iconv_close(static_cast<iconv_t>(AHandle)); }
};
using TIconv = std::unique_ptr<void, TIconvCloser>;

TIconv OpenIconv(const char *ATo, const char *AFrom)
{
    const iconv_t handle = iconv_open(ATo, AFrom);
    // iconv_open reports failure as -1, not as null. Mapping it to null lets callers test the
    // handle and keeps the deleter from closing a handle that was never opened.
    if (handle == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return TIconv(handle);
}

// Runs AInput through the converter; at every byte sequence it cannot take (an undecodable
// byte, a truncated one at the end, a character the target lacks) it writes AReplacement and
// goes on after ASkip(sequence start) input bytes. Lenient like the system's own decoder
// without strict checking: nothing is ever refused.
template <typename TSkip>
QByteArray ConvertLeniently(iconv_t AHandle, const QByteArray &AInput,
                            const QByteArray &AReplacement, TSkip ASkip)
{
    QByteArray output;
    // Three output bytes for each input byte cover the largest replacement, the three-byte U+FFFD,
    // written for every single byte. Should the room still run out, the loop doubles it.
    output.resize(AInput.size() * 3 + 16);
    char *in = const_cast<char *>(AInput.constData());
    std::size_t inLeft = static_cast<std::size_t>(AInput.size());
    char *out = output.data();
    std::size_t outLeft = static_cast<std::size_t>(output.size());
    // A call without input puts the converter into its initial state, so nothing carries over into
    // this conversion.
    iconv(AHandle, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        // Any result but -1 means that the whole input was consumed. On an error, iconv has
        // already moved in and out past the part it could convert, so the loop resumes from there.
        if (iconv(AHandle, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            // Resizing may move the buffer. The position is therefore kept as an offset and the
            // pointer is rebuilt from the new start.
            const std::ptrdiff_t written = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + written;
            outLeft = static_cast<std::size_t>(output.size() - written);
            continue;
        }
        // EILSEQ or EINVAL: replace the sequence and go on after it.
        if (outLeft < static_cast<std::size_t>(AReplacement.size())) {
            const std::ptrdiff_t written = out - output.data();
            output.resize(output.size() * 2);
            out = output.data() + written;
            outLeft = static_cast<std::size_t>(output.size() - written);
        }
        std::memcpy(out, AReplacement.constData(), static_cast<std::size_t>(AReplacement.size()));
        out += AReplacement.size();
        outLeft -= static_cast<std::size_t>(AReplacement.size());
        // The cap by inLeft keeps a skip from running past the end of the input. ASkip must return
        // at least 1, or the loop would meet the same bytes forever.
        const std::size_t skip = std::min(inLeft, ASkip(static_cast<unsigned char>(*in)));
        in += skip;
        inLeft -= skip;
        // Clears any state the failed sequence left, so the next byte is read as a fresh start.
        iconv(AHandle, nullptr, nullptr, nullptr, nullptr);
    }
    output.resize(out - output.data());
    return output;
}

// Bytes in the code page as text; a byte that starts no valid sequence becomes U+FFFD and the
// next byte is read afresh.
QString DecodeAnsi(const QByteArray &ABytes)
{
    const TIconv handle = OpenIconv("UTF-8", kAnsiCodePage);
    if (!handle) {
        // No converter for the code page: ASCII still reads right, everything else is replaced.
        QString text;
        for (const char ch : ABytes)
            text.append(static_cast<unsigned char>(ch) < 128 ? QChar(static_cast<char16_t>(ch))
                                                             : QChar(kReplacement));
        return text;
    }
    // Skipping a single byte saves what follows a broken sequence: the bytes B0 20 give U+FFFD and
    // then a normal space, because 20 cannot complete the character that B0 begins.
    const QByteArray utf8 = ConvertLeniently(static_cast<iconv_t>(handle.get()), ABytes,
                                             QByteArrayLiteral("\xEF\xBF\xBD"),
                                             [](unsigned char) { return std::size_t{1}; });
    return QString::fromUtf8(utf8);
}

// The length of the UTF-8 sequence a lead byte starts (1 for a stray continuation byte).
std::size_t Utf8SequenceLength(unsigned char ALead)
{
    // Tested from the highest lead value down, so each check needs only a lower bound. F0 gives 4,
    // E2 gives 3, C3 gives 2, and ASCII gives 1.
    if (ALead >= 0xF0)
        return 4;
    if (ALead >= 0xE0)
        return 3;
    if (ALead >= 0xC0)
        return 2;
    return 1;
}

// Text as bytes in the code page; a character the code page lacks becomes '?'.
QByteArray EncodeAnsi(const QString &AText)
{
    const TIconv handle = OpenIconv(kAnsiCodePage, "UTF-8");
    const QByteArray utf8 = AText.toUtf8();
    if (!handle) {
        QByteArray bytes;
        for (const QChar ch : AText)
            bytes.append(ch.unicode() < 128 ? static_cast<char>(ch.unicode()) : '?');
        return bytes;
    }
    // Skips a whole UTF-8 sequence for each character the code page lacks. A four-byte emoji thus
    // becomes one '?' instead of four.
    return ConvertLeniently(static_cast<iconv_t>(handle.get()), utf8, QByteArrayLiteral("?"),
                            Utf8SequenceLength);
}

int HexDigit(QChar ACh)
{
    const char16_t c = ACh.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Marks a character that is no hex digit; HexKeyBytes stops there.
    return -1;
}

// Two digits a byte, up to the first pair that is not hexadecimal; the rest stays zero.
QByteArray HexKeyBytes(const QString &AKey)
{
    // Halving drops an odd last digit, so "ABC" gives the single byte AB. For "0Fzz" the length is
    // 2 and the loop stops at "zz", which leaves 0F 00.
    QByteArray key(AKey.size() / 2, '\0');
    for (qsizetype i = 0; i < key.size(); ++i) {
        const int high = HexDigit(AKey.at(2 * i));
        const int low = HexDigit(AKey.at(2 * i + 1));
        if (high < 0 || low < 0)
            break;
        key[i] = static_cast<char>(high * 16 + low);
    }
    return key;
}

} // namespace

std::optional<QByteArray> TEncryptionUtil::EncryptBytes(const QByteArray &APlain,
                                                        const QByteArray &AKey,
                                                        const QByteArray &AIv)
{
    const std::optional<TCbcSetup> setup = SetUpCbc(AKey, AIv);
    if (!setup)
        return std::nullopt;
    // Between 1 and 16 bytes are added, even to input that already fills its blocks: 20 bytes get
    // 12 bytes of value 12, and 16 bytes get a full block of value 16. DecryptBytes relies on
    // there being padding to remove.
    const qsizetype padLength = kBlockSize - APlain.size() % kBlockSize;
    QByteArray padded = APlain;
    padded.append(padLength, static_cast<char>(padLength));
    return RunCipher(CbcCipher(setup->Key.size()), setup->Key, &setup->Iv, padded, true);
}

std::optional<QByteArray> TEncryptionUtil::DecryptBytes(const QByteArray &ACipher,
                                                        const QByteArray &AKey,
                                                        const QByteArray &AIv)
{
    // EncryptBytes produces at least one block and only whole blocks, so other lengths cannot be
    // its output.
    if (ACipher.isEmpty() || ACipher.size() % kBlockSize != 0)
        return std::nullopt;
    const std::optional<TCbcSetup> setup = SetUpCbc(AKey, AIv);
    if (!setup)
        return std::nullopt;
    std::optional<QByteArray> plain =
        RunCipher(CbcCipher(setup->Key.size()), setup->Key, &setup->Iv, ACipher, false);
    if (!plain || plain->isEmpty())
        return std::nullopt;
    // PKCS#7: the last byte n (1..16) and n bytes of value n.
    const int padLength = static_cast<unsigned char>(plain->back());
    // These bounds must hold before the loop below, which starts padLength bytes before the end.
    // For 32 decrypted bytes ending in 12, it checks positions 20 to 31, and 20 bytes of text
    // remain.
    if (padLength < 1 || padLength > kBlockSize || padLength > plain->size())
        return std::nullopt;
    for (qsizetype i = plain->size() - padLength; i < plain->size(); ++i) {
        if (static_cast<unsigned char>(plain->at(i)) != padLength)
            return std::nullopt;
    }
    plain->chop(padLength);
    return plain;
}

QByteArray TEncryptionUtil::ToBase64Lines(const QByteArray &ABytes)
{
    const QByteArray base64 = ABytes.toBase64();
    QByteArray lines;
    lines.reserve(base64.size() + base64.size() / kBase64LineLength * 2);
    for (qsizetype i = 0; i < base64.size(); i += kBase64LineLength) {
        // The break goes before every line but the first, so the text does not end in one. 100
        // Base64 characters become a line of 76, CR LF, and a line of 24.
        if (i > 0)
            lines.append("\r\n");
        lines.append(base64.mid(i, kBase64LineLength));
    }
    return lines;
}

std::optional<QByteArray> TEncryptionUtil::FromBase64Lines(const QByteArray &AText)
{
    QByteArray compact;
    compact.reserve(AText.size());
    // The decoder below stops at any character outside the Base64 alphabet, so the line breaks
    // that ToBase64Lines writes have to go first. Other stray characters stay in and make the
    // decoding fail.
    for (const char ch : AText) {
        if (ch != '\r' && ch != '\n' && ch != ' ' && ch != '\t')
            compact.append(ch);
    }
    QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return std::move(result.decoded);
}

std::optional<QString> TEncryptionUtil::DecodeUtf8(const QByteArray &ABytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to QString. With auto here, hasError would be
    // asked before any byte was read.
    QString text = decoder.decode(ABytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QByteArray TEncryptionUtil::EncodeText(const QString &AText, TTextEncoding AEncoding)
{
    // Has no default case, so a compiler can warn when an encoding is added without a branch here.
    switch (AEncoding) {
    case TTextEncoding::teAscii:
        return AsciiBytes(AText);
    case TTextEncoding::teAnsi:
        return EncodeAnsi(AText);
    case TTextEncoding::teUtf8:
        break;
    }
    return AText.toUtf8();
}

QString TEncryptionUtil::DecodeText(const QByteArray &ABytes, TTextEncoding AEncoding)
{
    switch (AEncoding) {
    case TTextEncoding::teAscii: {
        QString text;
        text.reserve(ABytes.size());
        for (const char ch : ABytes) {
            // Plain char may be signed, and then bytes from 128 up would be negative and pass the
            // test below as ASCII.
            const auto byte = static_cast<unsigned char>(ch);
            text.append(byte < 128 ? QChar(byte) : QChar(u'?'));
        }
        return text;
    }
    case TTextEncoding::teAnsi:
        return DecodeAnsi(ABytes);
    case TTextEncoding::teUtf8:
        break;
    }
    return QString::fromUtf8(ABytes);
}

QString TEncryptionUtil::Decrypt(const QString &AData, const QString &AKey,
                                 const QString &AIv) const
{
    // Reverses Encrypt: Base64 to bytes, bytes to padded blocks, blocks to strict UTF-8. An empty
    // result stands for a failure at any of these steps and also for text that was empty before
    // encryption.
    const std::optional<QByteArray> cipher = FromBase64Lines(AData.toUtf8());
    if (!cipher)
        return {};
    const std::optional<QByteArray> plain =
        DecryptBytes(*cipher, AsciiBytes(AKey), AsciiBytes(AIv));
    if (!plain)
        return {};
    return DecodeUtf8(*plain).value_or(QString());
}

QString TEncryptionUtil::Encrypt(const QString &AData, const QString &AKey,
                                 const QString &AIv) const
{
    // The text is encrypted as UTF-8, but key and IV go through AsciiBytes, so their length in
    // UTF-16 units is their length in bytes. Decrypt must convert them the same way.
    const std::optional<QByteArray> cipher =
        EncryptBytes(AData.toUtf8(), AsciiBytes(AKey), AsciiBytes(AIv));
    if (!cipher)
        return {};
    return QString::fromLatin1(ToBase64Lines(*cipher));
}

QString TEncryptionUtil::EncryptAES256(const QString &AData, const QString &AKey,
                                       const QString &AIv, TTextEncoding AEncoding) const
{
    // The encoding also decides how long the key is: a Hangul syllable takes three bytes in UTF-8,
    // two in the code page and one '?' in ASCII. A key that fits into 32 bytes in one encoding may
    // be refused in another.
    return EncryptAES256(EncodeText(AData, AEncoding), EncodeText(AKey, AEncoding),
                         EncodeText(AIv, AEncoding));
}

QString TEncryptionUtil::EncryptAES256(const QByteArray &AData, const QByteArray &AKey,
                                       const QByteArray &AIv) const
{
    // The key length picks the AES variant: up to 16 bytes run AES-128, up to 24 AES-192, and 25
    // to 32 AES-256.
    const std::optional<QByteArray> cipher = EncryptBytes(AData, AKey, AIv);
    if (!cipher)
        return {};
    // Written as hex, whereas Decrypt reads Base64, so this text is not input for Decrypt.
    return QString::fromLatin1(cipher->toHex());
}

QString TEncryptionUtil::GetMD5Hash(const QString &AData, THashValueType AEncodingType) const
{
    return Md5Text(AData.toUtf8(), AEncodingType);
}

QString TEncryptionUtil::GetMD5Hash(const QByteArray &AByte, THashValueType AEncodingType) const
{
    return Md5Text(AByte, AEncodingType);
}

QString TEncryptionUtil::GetMD5Hash(QIODevice &AStream, THashValueType AEncodingType) const
{
    // Reads from the stream's current position to its end and loads all of it into memory.
    return Md5Text(AStream.readAll(), AEncodingType);
}

QString TEncryptionUtil::GetMD5HashFromFile(const QString &AFilePath,
                                            THashValueType AEncodingType) const
{
    QFile file(AFilePath);
    // A file that cannot be opened gives an empty string, while an empty file gives the digest of
    // zero bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return GetMD5Hash(file, AEncodingType);
}

QString TEncryptionUtil::GetSha256Hash(const QString &AData, TTextEncoding AEncoding) const
{
    return Sha256OfText(AData.toUtf8(), AEncoding);
}

QString TEncryptionUtil::GetSha256Hash(const QByteArray &ABytes, TTextEncoding AEncoding) const
{
    return Sha256OfText(ABytes, AEncoding);
}

QString TEncryptionUtil::GetSha256Hash(QIODevice &AStream, TTextEncoding AEncoding) const
{
    // Rewinds so that the whole content is hashed wherever the stream stood. Sequential devices
    // such as sockets cannot seek and are read from where they are.
    if (!AStream.isSequential())
        AStream.seek(0);
    return Sha256OfText(AStream.readAll(), AEncoding);
}

QString TEncryptionUtil::GetSha256HashFromFile(const QString &AFilePath,
                                               TTextEncoding AEncoding) const
{
    QFile file(AFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return GetSha256Hash(file, AEncoding);
}

QString TEncryptionUtil::GetSha256HMAC(const QString &AData, const QString &AKey,
                                       TTextEncoding AEncoding) const
{
    // The key is hex text, not characters: "0F10" means the two bytes 0F and 10. The data is
    // hashed as its UTF-8 bytes.
    const QByteArray key = HexKeyBytes(AKey);
    const QByteArray data = AData.toUtf8();
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC() wants a non-null key pointer even for an empty key.
    static const unsigned char kEmptyKey = 0;
    const auto *keyBytes =
        key.isEmpty() ? &kEmptyKey : reinterpret_cast<const unsigned char *>(key.constData());
    if (!HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()),
              static_cast<size_t>(data.size()), mac, &length))
        return {};
    // The 32 bytes of the code become 64 lower-case hex digits.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(mac), static_cast<qsizetype>(length)).toHex());
}

TEncryptionUtil &EncryptionUtil()
{
    // Function-local static: created once, thread-safely, on first use.
    static TEncryptionUtil instance;
    return instance;
}
