#include "URelayCipher.h"
#include "URelayLines.h"
#include "support/FakeOrderApp.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tasquin;

namespace {

// Salt 00..07 and IV 10..1F, as the known answers below were computed with them.
bool FixedBytes(unsigned char *ABuffer, size_t ALength)
{
    static thread_local int call = 0;
    const unsigned char first = (call++ % 2 == 0) ? 0x00 : 0x10;
    for (size_t i = 0; i < ALength; ++i)
        ABuffer[i] = static_cast<unsigned char>(first + i);
    return true;
}

struct TKnownAnswer
{
    const char *Name;
    const char *Plain;
    size_t BlobBytes;
    const char *Base64;
};

// Names the case in test listings instead of printing its bytes.
[[maybe_unused]] void PrintTo(const TKnownAnswer &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Computed apart from this code with the openssl command line: CBC over the whole blocks, the
// tail XORed with the ECB encryption of the previous ciphertext block (or the IV).
const TKnownAnswer kKnownAnswers[] = {
    {"OneBlockAndTail", "ABCDEFGHIJKLMNOPQRST", 44,
     "AAECAwQFBgcQERITFBUWFxgZGhscHR4fucLZ6MfX1y5ql5Nc/0htdY3mDyI="},
    {"TailOnly", "ABCDE", 29, "AAECAwQFBgcQERITFBUWFxgZGhscHR4fUO8GM6c="},
    {"WholeBlock", "ABCDEFGHIJKLMNOP", 40,
     "AAECAwQFBgcQERITFBUWFxgZGhscHR4fucLZ6MfX1y5ql5Nc/0htdQ=="},
};

class RelayCipherKnownAnswer : public testing::TestWithParam<TKnownAnswer>
{
};

TEST_P(RelayCipherKnownAnswer, EnciphersAsTheAppDoesAndBack)
{
    const auto &answer = GetParam();
    const std::string text = EncryptString(answer.Plain, "pass", FixedBytes);
    EXPECT_EQ(text, answer.Base64);
    EXPECT_EQ(DecodeBase64Lenient(text).size(), answer.BlobBytes);
    EXPECT_EQ(DecryptString(answer.Base64, "pass"), std::string(answer.Plain));
}

INSTANTIATE_TEST_SUITE_P(Blobs, RelayCipherKnownAnswer, testing::ValuesIn(kKnownAnswers),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(RelayCipher, SameMessageTwiceGivesDifferentLines)
{
    const std::string message = R"({"requestCode":"RC_PING"})";
    const std::string first = EncryptString(message, "key");
    const std::string second = EncryptString(message, "key");
    EXPECT_NE(first, second);
    EXPECT_EQ(DecryptString(first, "key"), message);
    EXPECT_EQ(DecryptString(second, "key"), message);
}

TEST(RelayCipher, AgreesWithTheAppsOwnCipherBothWays)
{
    // Lengths around the block size, and one long enough for several Base64 lines.
    for (const size_t length : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 300u}) {
        std::string plain(length, '\0');
        for (size_t i = 0; i < length; ++i)
            plain[i] = static_cast<char>('a' + i % 26);
        const std::string ours = FrameOutgoingLine(EncryptString(plain, "sign"));
        EXPECT_EQ(TFakeOrderApp::Decipher(ours.substr(0, ours.size() - 2), "sign"), plain)
            << length;
        EXPECT_EQ(DecryptString(TFakeOrderApp::Encipher(plain, "sign"), "sign"), plain) << length;
    }
}

TEST(RelayCipher, LongBlobBreaksEvery76CharactersAndFramesWithTabs)
{
    const std::string text = EncryptString(std::string(200, 'x'), "k");
    // 8 + 16 + 200 bytes are 300 Base64 characters: three breaks.
    const std::string line = FrameOutgoingLine(text);
    ASSERT_EQ(line.size(), 300 + 3 + 2);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line[76], '\t');
    EXPECT_EQ(line[153], '\t');
    EXPECT_EQ(line[230], '\t');
    EXPECT_EQ(line.find('\r'), line.size() - 2);
}

TEST(RelayCipher, SkipsCharactersOutsideTheAlphabetWhenDeciphering)
{
    const std::string text = EncryptString(std::string(100, 'y'), "k");
    std::string noisy = "\n" + text;
    for (size_t at = 40; at < noisy.size(); at += 40)
        noisy.insert(at, "\t");
    EXPECT_EQ(DecryptString(noisy, "k"), std::string(100, 'y'));
}

TEST(RelayCipher, ShortOrEmptyInput)
{
    EXPECT_EQ(EncryptString("", "k"), "");
    EXPECT_EQ(DecryptString("", "k"), std::string());
    EXPECT_EQ(DecryptString("\t \t", "k"), std::string());
    // 23 bytes decoded: less than salt and IV.
    EXPECT_FALSE(DecryptString(EncodeBase64Lines(std::string(23, 'a')), "k").has_value());
    // Exactly salt and IV: an empty plaintext.
    EXPECT_EQ(DecryptString(EncodeBase64Lines(std::string(24, 'a')), "k"), std::string());
}

TEST(RelayCipher, WrongPassPhraseGivesOtherBytesNotAFailure)
{
    // The app's protocol carries no MAC: nothing tells a wrong key but the content.
    const std::string text = EncryptString("{\"rspCode\":\"200\"}", "right");
    const auto plain = DecryptString(text, "wrong");
    ASSERT_TRUE(plain.has_value());
    EXPECT_NE(*plain, "{\"rspCode\":\"200\"}");
}

TEST(RelayCipher, RandomSourceFailureGivesEmptyText)
{
    EXPECT_EQ(EncryptString("abc", "k", [](unsigned char *, size_t) { return false; }), "");
}

} // namespace
