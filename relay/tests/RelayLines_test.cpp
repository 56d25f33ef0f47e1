#include "URelayLines.h"

#include "URelayCipher.h"

#include <gtest/gtest.h>

using namespace Tasquin;
using TTake = TLineBuffer::TTake;

TEST(RelayLines, LineSplitOverSeveralReadsComesOutWhole)
{
    TLineBuffer buffer(100);
    std::string line;
    buffer.Append("abc\tde");
    EXPECT_EQ(buffer.TakeLine('\r', line), TTake::tkNone);
    buffer.Append("f");
    EXPECT_EQ(buffer.TakeLine('\r', line), TTake::tkNone);
    buffer.Append("g\r\nnext");
    ASSERT_EQ(buffer.TakeLine('\r', line), TTake::tkLine);
    EXPECT_EQ(line, "abc\tdefg");
    // The LF after the CR leads the next line and is dropped from it.
    buffer.Append("\r");
    ASSERT_EQ(buffer.TakeLine('\r', line), TTake::tkLine);
    EXPECT_EQ(line, "next");
}

TEST(RelayLines, EmptyLinesAreLinesNotAnEnd)
{
    TLineBuffer buffer(100);
    std::string line = "x";
    buffer.Append("\r\n\r\nabc\r\n");
    ASSERT_EQ(buffer.TakeLine('\r', line), TTake::tkLine);
    EXPECT_EQ(line, "");
    ASSERT_EQ(buffer.TakeLine('\r', line), TTake::tkLine);
    EXPECT_EQ(line, "");
    ASSERT_EQ(buffer.TakeLine('\r', line), TTake::tkLine);
    EXPECT_EQ(line, "abc");
}

TEST(RelayLines, HandshakeReadsUpToLfAndDropsTheCr)
{
    TLineBuffer buffer(100);
    std::string line;
    buffer.Append("reply\r\nrest");
    ASSERT_EQ(buffer.TakeLine('\n', line), TTake::tkLine);
    EXPECT_EQ(line, "reply");
    EXPECT_EQ(buffer.TakeLine('\n', line), TTake::tkNone);
}

TEST(RelayLines, OverLongLineIsReportedWithOrWithoutItsEnd)
{
    TLineBuffer unended(8);
    std::string line;
    unended.Append("123456789");
    EXPECT_EQ(unended.TakeLine('\r', line), TTake::tkTooLong);

    TLineBuffer ended(8);
    ended.Append("123456789\r\n");
    EXPECT_EQ(ended.TakeLine('\r', line), TTake::tkTooLong);

    TLineBuffer atLimit(8);
    atLimit.Append("12345678\r\n");
    EXPECT_EQ(atLimit.TakeLine('\r', line), TTake::tkLine);
}

TEST(RelayLines, FramingAndUnframing)
{
    EXPECT_EQ(FrameOutgoingLine("AAAA\r\nBBBB"), "AAAA\tBBBB\r\n");
    EXPECT_EQ(FrameOutgoingLine(""), "\r\n");
    EXPECT_EQ(TabsToLineBreaks("{\"a\":1,\t\"b\":2}"), "{\"a\":1,\r\n\"b\":2}");
}

TEST(RelayLines, FramedLengthIsKnownBeforeEnciphering)
{
    // Around the Base64 group of 3 bytes and the break after 76 characters (57 bytes of blob).
    for (const size_t length : {1, 2, 3, 4, 5, 16, 20, 32, 33, 34, 35, 56, 57, 58, 1000, 4096}) {
        const std::string line = FrameOutgoingLine(EncryptString(std::string(length, 'x'), "k"));
        EXPECT_EQ(FramedLineBytes(length), line.size() - 2) << length;
    }
}

// The library writes lines of exactly the limit; the app may too. Each must be read as a line
// wherever it stands on the link, also after a line ended by CR LF.
TEST(RelayLines, LineOfExactlyTheLimitIsALineAfterAnEarlierLine)
{
    const std::string full(8, 'x');
    struct TCase
    {
        const char *Name;
        char Terminator;
        std::string Bytes;
        int Lines; // whole lines expected before the full one
    };
    const TCase cases[] = {
        {"reader, after a CR LF line", '\r', "ab\r\n" + full + "\r\n", 1},
        {"reader, after two CR LF lines", '\r', "a\r\nb\r\n" + full + "\r\n", 2},
        {"reader, the full line not ended yet", '\r', "ab\r\n" + full, 1},
        {"handshake, after a CR LF line", '\n', "ab\r\n" + full + "\r\n", 1},
        {"handshake, the CR of the full line read, its LF not yet", '\n', full + "\r", 0},
    };
    for (const TCase &c : cases) {
        TLineBuffer buffer(8);
        buffer.Append(c.Bytes);
        std::string line;
        for (int i = 0; i < c.Lines; ++i)
            ASSERT_EQ(buffer.TakeLine(c.Terminator, line), TTake::tkLine) << c.Name;
        const TTake take = buffer.TakeLine(c.Terminator, line);
        EXPECT_NE(take, TTake::tkTooLong) << c.Name;
        if (take == TTake::tkLine) {
            EXPECT_EQ(line, full) << c.Name;
        }
    }
    // One byte more is still too long.
    TLineBuffer over(8);
    over.Append("ab\r\n" + full + "y\r\n");
    std::string line;
    ASSERT_EQ(over.TakeLine('\r', line), TTake::tkLine);
    EXPECT_EQ(over.TakeLine('\r', line), TTake::tkTooLong);
}
