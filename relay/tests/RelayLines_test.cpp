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
