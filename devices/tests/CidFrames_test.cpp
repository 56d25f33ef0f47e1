/*
 * Feeds raw caller-ID device bytes to the frame parsers and checks the calls that come out. A
 * parser keeps unfinished bytes between Feed calls, so the table cases list their reads one by one
 * and compare the calls gathered over them. SeonPo splits the work in two: TakeSeonPoMessages cuts
 * complete messages off a buffer the caller owns, and ParseSeonPoMessage turns one message into a
 * call or nothing. Input that never ends must not grow either kind of buffer past its limit.
 */
#include "UCidFrames.h"
#include "support/CidFrameBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes ints so that values above 127, such as 0x9F, can be listed without a narrowing error where
// char is signed.
QByteArray Raw(std::initializer_list<int> ABytes)
{
    QByteArray bytes;
    for (const int b : ABytes)
        bytes.append(static_cast<char>(b));
    return bytes;
}

} // namespace

struct FrameCase
{
    const char *Name;
    // A factory rather than a parser, because GoogleTest copies parameters and a unique_ptr cannot
    // be copied. Each run also starts with a fresh parser.
    std::function<std::unique_ptr<TCidFrameParser>()> Make;
    // Each piece is one Feed call, so a frame spread over two pieces tests what the parser keeps
    // between reads.
    QList<QByteArray> Pieces;
    std::vector<TCidCall> Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FrameCase; without it a failure prints the case as raw bytes.
void PrintTo(const FrameCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class CidFrames : public testing::TestWithParam<FrameCase>
{
};

TEST_P(CidFrames, GiveTheCallsOfTheBytes)
{
    const FrameCase &c = GetParam();
    const std::unique_ptr<TCidFrameParser> parser = c.Make();
    std::vector<TCidCall> calls;
    for (const QByteArray &piece : c.Pieces) {
        for (TCidCall &call : parser->Feed(piece))
            calls.push_back(std::move(call));
    }
    EXPECT_EQ(calls, c.Expected);
    EXPECT_LE(parser->Buffer().size(), TCidFrameParser::kMaxBufferBytes);
}

namespace {

auto Burumi = [] { return std::make_unique<TBurumiFrameParser>(); };
auto CallStar = [] { return std::make_unique<TCallStarX20FrameParser>(); };
auto SeeId = [] { return std::make_unique<TSeeId24FrameParser>(); };

} // namespace

INSTANTIATE_TEST_SUITE_P(
    Kinds, CidFrames,
    testing::Values(
        // Burumi: the end byte's high bits are the channel; the first byte is no digit.
        FrameCase{
            "BurumiChannel2", Burumi, {Raw({0x40}) + "01012345678" + Raw({0x9F})}, {{2, kMobile}}},
        FrameCase{"BurumiChannel0",
                  Burumi,
                  {Raw({0x40}) + "0212345678" + Raw({0x1F})},
                  {{0, QStringLiteral("0212345678")}}},
        FrameCase{"BurumiInPieces",
                  Burumi,
                  {Raw({0x40}) + "0101", "2345678", Raw({0xDF})},
                  {{3, kMobile}}},
        FrameCase{
            "BurumiTwoFramesInOneRead",
            Burumi,
            {Raw({0x40}) + "01012345678" + Raw({0x5F}) + Raw({0x40}) + "0311112222" + Raw({0x1F})},
            {{1, kMobile}, {0, QStringLiteral("0311112222")}}},
        FrameCase{"BurumiEmptyFrameThenCall",
                  Burumi,
                  {Raw({0x40, 0x1F}), Raw({0x40}) + "01012345678" + Raw({0x1F})},
                  {{0, kMobile}}},
        FrameCase{"BurumiStrayBytesBeforeFrame",
                  Burumi,
                  {"99" + Raw({0x40}) + "01012345678" + Raw({0x9F})},
                  {{2, kMobile}}},
        // CallStar X20: STX channel I number ETX.
        FrameCase{
            "CallStarCall", CallStar, {kStx + "2I" + kMobile.toLatin1() + kEtx}, {{2, kMobile}}},
        FrameCase{"CallStarBlanksAndNonNumericChannel",
                  CallStar,
                  {kStx + " xI 0212345678 " + kEtx},
                  {{1, QStringLiteral("0212345678")}}},
        FrameCase{"CallStarTwoLettersIThenGoodFrame",
                  CallStar,
                  {kStx + "1I2I3" + kEtx, kStx + "2I" + kMobile.toLatin1() + kEtx},
                  {{2, kMobile}}},
        FrameCase{"CallStarBytesOutsideFramesDropped",
                  CallStar,
                  {"noise" + kEtx + "junk", kStx + "4I" + kMobile.toLatin1() + kEtx},
                  {{4, kMobile}}},
        FrameCase{"CallStarRestartedFrame",
                  CallStar,
                  {kStx + "9I0101", kStx + "1I" + kMobile.toLatin1() + kEtx},
                  {{1, kMobile}}},
        FrameCase{"CallStarChannelAsByte",
                  CallStar,
                  {kStx + "258I" + kMobile.toLatin1() + kEtx},
                  {{2, kMobile}}},
        // SeeID 24: [ channel kind STX length number ].
        FrameCase{"SeeIdCall",
                  SeeId,
                  {"[1C" + kStx + Raw({11}) + kMobile.toLatin1() + "]"},
                  {{1, kMobile}}},
        FrameCase{"SeeIdLowerCaseKind",
                  SeeId,
                  {"[2c" + kStx + Raw({11}) + kMobile.toLatin1() + "]"},
                  {{2, kMobile}}},
        FrameCase{"SeeIdOtherFrameThenCall",
                  SeeId,
                  {"[1H" + kStx + "]", "[3C" + kStx + Raw({11}) + kMobile.toLatin1() + "]"},
                  {{3, kMobile}}},
        FrameCase{"SeeIdLengthBeyondFrame",
                  SeeId,
                  {"[1C" + kStx + Raw({200}) + "0101]",
                   "[1C" + kStx + Raw({11}) + kMobile.toLatin1() + "]"},
                  {{1, kMobile}}},
        FrameCase{"SeeIdStrayBytesBeforeFrame",
                  SeeId,
                  {"zz9[1C" + kStx + Raw({11}) + kMobile.toLatin1() + "]"},
                  {{1, kMobile}}},
        FrameCase{"SeeIdNoStx", SeeId, {"[1C0101234]"}, {}}),
    [](const testing::TestParamInfo<FrameCase> &AInfo) { return std::string(AInfo.param.Name); });

TEST(CidFrameBuffers, AFloodWithoutFrameEndIsDroppedAndLaterCallsAreRead)
{
    const std::unique_ptr<TCidFrameParser> parsers[] = {Burumi(), CallStar(), SeeId()};
    // Matched to the parsers by index, so both arrays must keep the same order.
    const QByteArray frames[] = {Raw({0x40}) + "01012345678" + Raw({0x1F}),
                                 kStx + "0I01012345678" + kEtx,
                                 "[0C" + kStx + Raw({11}) + "01012345678]"};
    for (int i = 0; i < 3; ++i) {
        TCidFrameParser &parser = *parsers[i];
        // CallStar drops bytes outside a frame, so its flood needs a leading STX to count as an
        // open frame that keeps growing.
        const QByteArray flood = i == 1 ? kStx + QByteArray(5000, '7') : QByteArray(5000, '7');
        EXPECT_TRUE(parser.Feed(flood).empty());
        EXPECT_LE(parser.Buffer().size(), TCidFrameParser::kMaxBufferBytes);
        const std::vector<TCidCall> calls = parser.Feed(frames[i]);
        // Must be an ASSERT, since the next line indexes the first call.
        ASSERT_EQ(calls.size(), 1u) << i;
        EXPECT_EQ(calls[0].Phone, kMobile);
        EXPECT_TRUE(parser.Buffer().isEmpty());
    }
}

struct SeonPoCase
{
    const char *Name;
    // One character per device byte: channel, '0', STX, number length, then the number.
    QString Message;
    std::optional<TCidCall> Expected;
};

class SeonPoMessages : public testing::TestWithParam<SeonPoCase>
{
};

TEST_P(SeonPoMessages, ParseIntoACallOrNone)
{
    EXPECT_EQ(ParseSeonPoMessage(GetParam().Message), GetParam().Expected);
}

// The length 0x0b asks for 11 digits, so four digits give no call. A channel that is no digit, as
// in x0, is read as 1. Literals are split after the length because a hex escape would swallow the
// digits that follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeonPoMessages,
    testing::Values(
        SeonPoCase{"Call", QStringLiteral("10\x02\x0b") + kMobile, TCidCall{1, kMobile}},
        SeonPoCase{"ShorterThanItsLength", QStringLiteral("10\x02\x0b") + "0101", std::nullopt},
        SeonPoCase{"OtherSecondCharacter", QStringLiteral("11\x02\x0b") + kMobile, std::nullopt},
        SeonPoCase{"NoStx", QStringLiteral("10X\x0b") + kMobile, std::nullopt},
        SeonPoCase{"LetterChannel", QStringLiteral("x0\x02\x04") + "0212", TCidCall{1, "0212"}},
        SeonPoCase{"TooShort", QStringLiteral("10\x02\x01"), std::nullopt}),
    [](const testing::TestParamInfo<SeonPoCase> &AInfo) { return std::string(AInfo.param.Name); });

TEST(SeonPoMessageFraming, CallsCarryTheirLengthOtherMessagesEndAtLineEnds)
{
    // The length byte 0x0a is also a line feed, so a message with STX must be cut by its length,
    // here 10 digits, and not at the line end. The blank lines around STATUS yield no messages,
    // and the unfinished tail stays in the buffer for the next read.
    QByteArray buffer = QByteArray("\r\nSTATUS\r\n10\x02\x0a") + "0212345678" + "20\x02";
    std::vector<QByteArray> messages = TakeSeonPoMessages(buffer);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], QByteArray("STATUS"));
    EXPECT_EQ(messages[1], QByteArray("10\x02\x0a") + "0212345678");
    EXPECT_EQ(buffer, QByteArray("20\x02"));
    buffer += QByteArray("\x0b") + "01012345678";
    messages = TakeSeonPoMessages(buffer);
    ASSERT_EQ(messages.size(), 1u);
    // Latin-1 maps each byte to one character, which keeps the STX and length positions intact.
    EXPECT_EQ(ParseSeonPoMessage(QString::fromLatin1(messages[0])), (TCidCall{2, "01012345678"}));
    // A message that never ends is dropped once it outgrows the limit; later ones still come.
    buffer = QByteArray(kMaxSeonPoMessageBytes + 1, 'x');
    // One byte over the limit empties the whole buffer, so the next message starts clean of the
    // old bytes.
    EXPECT_TRUE(TakeSeonPoMessages(buffer).empty());
    EXPECT_TRUE(buffer.isEmpty());
    buffer = "OK\n";
    EXPECT_EQ(TakeSeonPoMessages(buffer).size(), 1u);
}
