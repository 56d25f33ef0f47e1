/*
 * Checks the digest, HMAC, AES and text-encoding helpers against known answers and against each
 * other. Digest and password cases sit in tables that feed parameterised tests. The cipher is
 * tested in layers: EncryptAES256 against published blocks and for its key and IV rules, then
 * Encrypt and Decrypt as a round trip, and last Decrypt alone with damaged input built through
 * EncryptBytes. In the cases refused here the answer is an empty string, not an exception.
 */
#include "TestCaseNames.h"
#include "UEncryptionUtils.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *AHex)
{
    // fromHex skips characters that are not hex digits, so a typing error in a vector shows up as
    // a failed comparison, not as an error here.
    return QByteArray::fromHex(AHex);
}

// The digests are lower-case hex and are compared as text, so the hash calls must give lower-case
// digits too.
struct TDigestCase
{
    const char *Input;
    const char *Md5;
    const char *Sha256;
};

// Standard vectors (RFC 1321, FIPS 180-2).
const TDigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
     "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
};

class DigestVectors : public ::testing::TestWithParam<TDigestCase>
{
};

TEST_P(DigestVectors, TextBytesStreamAndFileGiveTheStandardDigests)
{
    const TDigestCase &c = GetParam();
    // This constructor stops at the first zero byte, so an Input in the table cannot contain one.
    const QByteArray bytes(c.Input);
    const TEncryptionUtil &util = EncryptionUtil();
    // The inputs are plain ASCII, so the text and the byte overloads must hash the same bytes.
    EXPECT_EQ(util.GetMD5Hash(QString::fromLatin1(c.Input)), QLatin1String(c.Md5));
    EXPECT_EQ(util.GetMD5Hash(bytes), QLatin1String(c.Md5));
    // The Base64 form encodes the 16 raw digest bytes, not the 32 hex digits, so the expected
    // value is turned back into bytes first.
    EXPECT_EQ(util.GetMD5Hash(bytes, THashValueType::hvtBase64),
              QString::fromLatin1(Hex(c.Md5).toBase64()));
    EXPECT_EQ(util.GetSha256Hash(QString::fromLatin1(c.Input)), QLatin1String(c.Sha256));
    EXPECT_EQ(util.GetSha256Hash(bytes), QLatin1String(c.Sha256));

    // The directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out buffered bytes; without it the file calls below could read an empty or
    // short file.
    file.close();
    EXPECT_EQ(util.GetMD5HashFromFile(path), QLatin1String(c.Md5));
    EXPECT_EQ(util.GetSha256HashFromFile(path), QLatin1String(c.Sha256));
}

INSTANTIATE_TEST_SUITE_P(Standard, DigestVectors, ::testing::ValuesIn(kDigestCases),
                         [](const auto &AInfo) {
                             // GoogleTest wants unique case names made of letters, digits and
                             // underscores. Inputs such as the empty text or a sentence with
                             // spaces do not qualify as they stand.
                             return CaseName(AInfo.param.Input, AInfo.index);
                         });

TEST(EncryptionUtil, Md5OfStreamStartsAtItsPositionSha256AtItsStart)
{
    QByteArray data("xxabc");
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Position 2 skips "xx", so the MD5 call must see just "abc" and give its well-known digest.
    buffer.seek(2);
    EXPECT_EQ(EncryptionUtil().GetMD5Hash(buffer),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The MD5 call has read from the buffer, so the position is set again. SHA-256 must ignore it
    // and hash all five bytes, "xxabc".
    buffer.seek(2);
    EXPECT_EQ(EncryptionUtil().GetSha256Hash(buffer),
              EncryptionUtil().GetSha256Hash(QByteArray("xxabc")));
}

TEST(EncryptionUtil, Sha256OfNonAsciiTextWithDefaultEncodingDiffersFromTheStandardDigest)
{
    const QString korean = QStringLiteral("비밀번호1!");
    // The default text step reads bytes above 127 as '?'.
    const QString standardUtf8 = EncryptionUtil().GetSha256Hash(korean, TTextEncoding::teUtf8);
    EXPECT_NE(EncryptionUtil().GetSha256Hash(korean), standardUtf8);
    // Each of the four syllables takes three UTF-8 bytes, all above 127: 4 x 3 = 12 question
    // marks, followed by the unchanged "1!".
    EXPECT_EQ(EncryptionUtil().GetSha256Hash(korean),
              EncryptionUtil().GetSha256Hash(QString(12, u'?') + QStringLiteral("1!")));
    // teUtf8 is the plain SHA-256 of the UTF-8 bytes.
    EXPECT_EQ(standardUtf8, EncryptionUtil().GetSha256Hash(korean.toUtf8(), TTextEncoding::teUtf8));
}

// The password digest: the typed password's UTF-8 bytes read as text in code page 949 (bytes
// that start no valid sequence become U+FFFD, and the next byte is read afresh), then SHA-256
// of that text's UTF-8 bytes. The expected digests were computed once, outside this code, with
//   python3 -c "import hashlib,sys; p=sys.argv[1]; t=p.encode('utf-8').decode('cp949','replace');
//               print(hashlib.sha256(t.encode('utf-8')).hexdigest())" PASSWORD
// and, for the passwords whose bytes all decode, checked with
//   printf '%s' PASSWORD | iconv -f CP949 -t UTF-8 | sha256sum
struct TPasswordDigestCase
{
    // Becomes the GoogleTest case name, so it must be unique and hold no spaces or punctuation.
    const char *Name;
    const char *Password; // UTF-8
    const char *Digest;
};

class PasswordDigests : public ::testing::TestWithParam<TPasswordDigestCase>
{
};

TEST_P(PasswordDigests, MatchTheCodePage949TextStep)
{
    const TPasswordDigestCase &c = GetParam();
    const QString password = QString::fromUtf8(c.Password);
    EXPECT_EQ(EncryptionUtil().GetSha256Hash(password, TTextEncoding::teAnsi),
              QLatin1String(c.Digest));
    // The text overload above and this byte overload must agree, which means the text is turned
    // into UTF-8 before the code page step.
    EXPECT_EQ(EncryptionUtil().GetSha256Hash(password.toUtf8(), TTextEncoding::teAnsi),
              QLatin1String(c.Digest));
}

// Some literals are split after the last escape because \x takes in every hex digit that follows:
// "\x80" and "a" written together would be read as the single escape \x80a. The Empty and Ascii
// rows have the same digests as plain SHA-256, since the code page step leaves ASCII unchanged.
const TPasswordDigestCase kPasswordDigestCases[] = {
    {"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"Ascii", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"AsciiWithSymbols", "Passw0rd!",
     "e66860546f18cdbbcd86b35e18b525bffc67f772c650cedfe3ff7a0026fa1dee"},
    // ED 95 9C: ED 95 is no character, so ED is replaced and 95 9C read as a pair.
    {"OneHangulSyllable", "\xED\x95\x9C",
     "ff2df6510f7e6d2b95460ed0c4fc9dd61ce4483c00de504d9958b78b40e2402a"},
    // A truncated pair at the end is replaced too.
    {"HangulSyllableAlone", "\xEA\xB0\x80",
     "72f2905ef6053ad0a96ec33dcfb098d4719736b5b0f754af15f48c685d79e823"},
    {"HangulThenAscii",
     "\xEA\xB0\x80"
     "a",
     "212f0f2626a0214bccd25eb3dba9ce4ac6eabe1f7fa694e903bb9bcdb7406c9f"},
    {"HangulWithDigitsAndSymbol",
     "\xEB\xB9\x84\xEB\xB0\x80\xEB\xB2\x88\xED\x98\xB8"
     "1!",
     "1ad77447370ff72bfcb792100e4516b1a66d79a9532f2dd954e19d2a2d2d999e"},
    {"AsciiThenHangul", "abc\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4",
     "193766b5b71054d3abc6f90f27ef81dbddd9dea4e9c0cd1daed0adf860b1608a"},
    // Every byte of this one decodes (no replacement at all).
    {"MixedFullyDecodable", "Qorvan#2024\xEB\xB0\xB0\xEB\x8B\xAC",
     "961a7bdfc79e490219d6d75f1e27ca68c896286a1645e19a340fa4ea31f8fdd9"},
    {"HangulJamoAndSymbols",
     "\xE3\x85\x81\xE3\x84\xB4\xE3\x85\x87\xE3\x84\xB9"
     "12!@",
     "524dd3f7f3f011cde1af40e89e7352ff38e8b5e387ca080c004cd445874708a5"},
};

INSTANTIATE_TEST_SUITE_P(CodePage949, PasswordDigests, ::testing::ValuesIn(kPasswordDigestCases),
                         [](const ::testing::TestParamInfo<TPasswordDigestCase> &AInfo) {
                             // The generator has to return a std::string, while the table stores a
                             // plain C string.
                             return std::string(AInfo.param.Name);
                         });

TEST(EncryptionUtil, AnsiBytesOfTextAreCodePage949WithUnknownCharactersAsQuestionMarks)
{
    // "한글" is C7 D1 B1 DB in code page 949; an emoji has no place there.
    EXPECT_EQ(TEncryptionUtil::EncodeText(QStringLiteral("a한글"), TTextEncoding::teAnsi),
              QByteArray::fromHex("61c7d1b1db"));
    // The emoji is one character but two UTF-16 units. The expected text has a single question
    // mark, so the two units must be replaced together, not one by one.
    EXPECT_EQ(
        TEncryptionUtil::EncodeText(QString::fromUtf8("x\xF0\x9F\x98\x80y"), TTextEncoding::teAnsi),
        QByteArray("x?y"));
    EXPECT_EQ(TEncryptionUtil::DecodeText(QByteArray::fromHex("c7d1b1db"), TTextEncoding::teAnsi),
              QStringLiteral("한글"));
    // 0x80 starts nothing; a lead byte at the very end has no partner.
    EXPECT_EQ(TEncryptionUtil::DecodeText(QByteArray::fromHex("8041c7"), TTextEncoding::teAnsi),
              QString(QChar(0xFFFD)) + QLatin1Char('A') + QChar(0xFFFD));
}

TEST(EncryptionUtil, HmacSha256MatchesStandardVectors)
{
    struct TCase
    {
        // The key is passed as hex text, so "4a656665" stands for the four bytes of "Jefe", while
        // Data is passed as ordinary text.
        const char *KeyHex;
        const char *Data;
        const char *Mac;
    };
    const TCase cases[] = {
        // RFC 4231 test case 2 (key "Jefe").
        {"4a656665", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // Empty key and empty message.
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
        // Upper-case digits read the same.
        {"4A656665", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    };
    // The key is added to the failure message because all cases share one assertion.
    for (const TCase &c : cases) {
        EXPECT_EQ(EncryptionUtil().GetSha256HMAC(QString::fromLatin1(c.Data),
                                                 QString::fromLatin1(c.KeyHex)),
                  QLatin1String(c.Mac))
            << c.KeyHex;
    }
}

// The pairs are 4a, 65, zz and 65. From zz on everything counts as zero, even the last pair, which
// is valid in itself.
TEST(EncryptionUtil, HmacKeyBytesAfterTheFirstNonHexPairAreZero)
{
    // "4a65zz65" reads as 4a 65 00 00: the same as the key given with zero digits.
    EXPECT_EQ(EncryptionUtil().GetSha256HMAC(QStringLiteral("m"), QStringLiteral("4a65zz65")),
              EncryptionUtil().GetSha256HMAC(QStringLiteral("m"), QStringLiteral("4a650000")));
}

TEST(EncryptionUtil, EncryptAes256MatchesNistCbcVectors)
{
    // NIST SP 800-38A F.2.1 and F.2.5, first block; the second block is the padding block.
    const QString aes128 = EncryptionUtil().EncryptAES256(Hex("6bc1bee22e409f96e93d7e117393172a"),
                                                          Hex("2b7e151628aed2a6abf7158809cf4f3c"),
                                                          Hex("000102030405060708090a0b0c0d0e0f"));
    // The 16 input bytes fill one block exactly, and padding then adds a whole second block: 32
    // bytes, written as 64 hex digits.
    EXPECT_EQ(aes128.size(), 64);
    EXPECT_TRUE(aes128.startsWith(QStringLiteral("7649abac8119b246cee98e9b12e9197d")));
    // The method chooses the AES variant by key length, whatever its name says: the 16-byte key
    // above gives the AES-128 answer, this 32-byte key the AES-256 one.
    const QString aes256 = EncryptionUtil().EncryptAES256(
        Hex("6bc1bee22e409f96e93d7e117393172a"),
        Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
        Hex("000102030405060708090a0b0c0d0e0f"));
    EXPECT_TRUE(aes256.startsWith(QStringLiteral("f58c4c04d6e5f1ba779eabfb5f7bfbd6")));
}

TEST(EncryptionUtil, SixteenByteTextGivesTwoBlocksOfHex)
{
    const QString hex = EncryptionUtil().EncryptAES256(QStringLiteral("0123456789abcdef"),
                                                       QStringLiteral("key"), QStringLiteral(""));
    EXPECT_EQ(hex.size(), 64);
    // Lower-casing must change nothing, so the output cannot contain upper-case digits. Callers
    // that compare the hex as text depend on this.
    EXPECT_EQ(hex, hex.toLower());
}

TEST(EncryptionUtil, EmptyIvIsTheKeysEncryptionOfAZeroBlock)
{
    // AES-128 of a zero block under the zero key (FIPS-197 style known answer).
    const QByteArray derived = Hex("66e94bd4ef8a2c3b884cfa59ca342b2e");
    // Passing the derived block as an explicit IV must give the same ciphertext as passing none,
    // which shows that a missing IV is computed from the key.
    EXPECT_EQ(EncryptionUtil().EncryptAES256(QByteArray("data"), QByteArray(), QByteArray()),
              EncryptionUtil().EncryptAES256(QByteArray("data"), QByteArray(), derived));
    // AES-256 of a zero block under the zero key.
    const QByteArray zeroKey32(32, '\0');
    // With a 32-byte key the IV is derived with AES-256, so the expected block differs from the
    // one above.
    EXPECT_EQ(EncryptionUtil().EncryptAES256(QByteArray("data"), zeroKey32, QByteArray()),
              EncryptionUtil().EncryptAES256(QByteArray("data"), zeroKey32,
                                             Hex("dc95c078a2408989ad48a21492842087")));
}

TEST(EncryptionUtil, KeyAndIvRulesRefuseUnusableInput)
{
    const QByteArray data("data");
    // 33 bytes is one more than the longest AES key. Such a key is refused, not cut down to 32.
    EXPECT_TRUE(EncryptionUtil().EncryptAES256(data, QByteArray(33, 'k'), QByteArray()).isEmpty());
    // A short IV is refused, whereas a short key is filled up; only a completely empty IV is
    // replaced by the derived one.
    EXPECT_TRUE(
        EncryptionUtil().EncryptAES256(data, QByteArray("k"), QByteArray(15, 'i')).isEmpty());
    // Only the first 16 IV bytes count.
    EXPECT_EQ(EncryptionUtil().EncryptAES256(data, QByteArray("k"), QByteArray(20, 'i')),
              EncryptionUtil().EncryptAES256(data, QByteArray("k"), QByteArray(16, 'i')));
    // A short key is zero-filled.
    EXPECT_EQ(EncryptionUtil().EncryptAES256(data, QByteArray("k"), QByteArray()),
              EncryptionUtil().EncryptAES256(data, QByteArray("k").append(15, '\0'), QByteArray()));
}

TEST(EncryptionUtil, DecryptReversesEncryptForEveryKeyLengthAndIv)
{
    // The lengths cover the padding cases: no bytes, less than a block, exactly one block and
    // several blocks. The last text also mixes Korean with ASCII, so the UTF-8 step is covered.
    const QString texts[] = {
        QString(), QStringLiteral("{}"), QStringLiteral("0123456789abcdef"),
        QStringLiteral("주문이 접수되었습니다. A longer text that spans several "
                       "blocks and more than one Base64 line of output.")};
    // The keys are 5, 20, 26 and 32 bytes long, so they fall below 16, between 16 and 24, between
    // 24 and 32, and on the maximum.
    const QString keys[] = {QStringLiteral("short"), QStringLiteral("twenty-character-key"),
                            QStringLiteral("Qm7vT2xLp9RzK4cWn8JdYh3FsA"),
                            QStringLiteral("0123456789abcdef0123456789abcdef")};
    for (const QString &key : keys) {
        // The empty IV takes the derived one; the other is exactly 16 characters long and is used
        // as given.
        for (const QString &iv : {QString(), QStringLiteral("0123456789abcdef")}) {
            for (const QString &text : texts) {
                const QString cipher = EncryptionUtil().Encrypt(text, key, iv);
                // Even the empty text encrypts to one block of padding, so the cipher text is
                // never empty on success. For that text this check matters most, because a failed
                // Decrypt would also return an empty string.
                ASSERT_FALSE(cipher.isEmpty());
                EXPECT_EQ(EncryptionUtil().Decrypt(cipher, key, iv), text) << key.toStdString();
            }
        }
    }
}

TEST(EncryptionUtil, EncryptWritesBase64LinesOf76Characters)
{
    // 200 bytes are padded to 208, which Base64 turns into 280 characters: three lines of 76 and a
    // last one of 52.
    const QString cipher =
        EncryptionUtil().Encrypt(QString(200, QLatin1Char('x')), QStringLiteral("k"), QString());
    const QStringList lines = cipher.split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    // The last line is left out, as it may be shorter.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines.at(i).size(), 76);
    EXPECT_LE(lines.last().size(), 76);
    // Equal counts mean that each line feed belongs to a "\r\n" pair and none stands alone.
    EXPECT_EQ(cipher.count(QStringLiteral("\r\n")), cipher.count(QLatin1Char('\n')));
}

TEST(EncryptionUtil, DecryptGivesEmptyForTamperedInput)
{
    const QString key = QStringLiteral("key");
    const QString good = EncryptionUtil().Encrypt(QStringLiteral("payload"), key, QString());
    const QByteArray keyBytes("key");
    // Ciphertexts whose deciphered last block carries invalid padding.
    const QByteArray padZero =
        TEncryptionUtil::EncryptBytes(QByteArray(15, 'a') + '\0', keyBytes, {})->left(16);
    // Fifteen letters and one chosen byte fill a block, so the regular padding lands in a second
    // block. left(16) cuts that block off, and Decrypt then takes the chosen byte for the padding
    // length: 0x11 is 17, one more than a block holds.
    const QByteArray padTooLarge =
        TEncryptionUtil::EncryptBytes(QByteArray(15, 'a') + '\x11', keyBytes, {})->left(16);
    // The final 03 claims three padding bytes, but they are 01 02 03 where 03 03 03 is required.
    // Looking at the last byte alone would not notice this.
    const QByteArray padMixed =
        TEncryptionUtil::EncryptBytes(QByteArray(13, 'a') + "\x01\x02\x03", keyBytes, {})->left(16);
    // The padding is valid here and the bytes decipher properly; FF never occurs in UTF-8, so only
    // the final text step can refuse them.
    const QByteArray badUtf8 = *TEncryptionUtil::EncryptBytes("\xff\xfe", keyBytes, {});
    // "payload" encrypts to one block of 16 bytes. The truncated case drops 5 of them, and the 11
    // left are not a whole block.
    const QByteArray full = QByteArray::fromBase64(good.toLatin1());

    // The "!" in the first case is no Base64 character. A lenient decoder would skip it and still
    // recover the payload, so Decrypt has to decode strictly.
    const struct
    {
        const char *Name;
        QString Data;
    } cases[] = {
        {"corrupt Base64", QString(good).insert(4, QLatin1Char('!'))},
        {"truncated ciphertext", QString::fromLatin1(full.left(full.size() - 5).toBase64())},
        {"empty", QString()},
        {"padding byte zero", QString::fromLatin1(padZero.toBase64())},
        {"padding byte above 16", QString::fromLatin1(padTooLarge.toBase64())},
        {"padding bytes differ", QString::fromLatin1(padMixed.toBase64())},
        {"not UTF-8", QString::fromLatin1(badUtf8.toBase64())},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(EncryptionUtil().Decrypt(c.Data, key, QString()).isEmpty()) << c.Name;
    // The untouched text still opens with the same key, so the empty results above come from the
    // damage and not from the key.
    EXPECT_EQ(EncryptionUtil().Decrypt(good, key, QString()), QStringLiteral("payload"));
}

} // namespace
