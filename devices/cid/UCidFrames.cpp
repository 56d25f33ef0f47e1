/*
 * Turns the raw bytes of caller-ID boxes into calls made of a channel and a phone number. The
 * stream parsers collect one frame at a time in FBuffer, so a frame may arrive split over several
 * Feed calls, and they empty it at the frame's end whether or not a call came out. SeonPo data
 * takes another path: TakeSeonPoMessages cuts a buffer owned by the caller into messages, and
 * ParseSeonPoMessage reads one message as a call. Both paths refuse an empty number and one longer
 * than kMaxPhoneChars.
 */
#include "UCidFrames.h"

#include <algorithm>

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

bool IsBlankOrControl(char AByte)
{
    // Compared as unsigned, because where char is signed the bytes from 0x80 up would be negative
    // and count as blanks.
    return static_cast<unsigned char>(AByte) <= 0x20;
}

QByteArray Trimmed(const QByteArray &ABytes)
{
    qsizetype begin = 0;
    qsizetype end = ABytes.size();
    while (begin < end && IsBlankOrControl(ABytes.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(ABytes.at(end - 1)))
        --end;
    return ABytes.mid(begin, end - begin);
}

// Latin-1 keeps one character per byte, as the boxes send them.
std::optional<TCidCall> MakeCall(int AChannel, const QByteArray &APhone)
{
    if (APhone.isEmpty() || APhone.size() > TCidFrameParser::kMaxPhoneChars)
        return std::nullopt;
    return TCidCall{AChannel, QString::fromLatin1(APhone)};
}

} // namespace

int CidChannelOfDigit(QChar AChar)
{
    return (AChar >= u'0' && AChar <= u'9') ? AChar.unicode() - u'0' : 1;
}

bool TCidFrameParser::Append(char AByte)
{
    // The byte that finds the buffer full is not lost but becomes the first byte of a new one: the
    // 257th byte leaves a buffer of size 1 and answers false.
    const bool wasFull = FBuffer.size() >= kMaxBufferBytes;
    if (wasFull)
        FBuffer.clear();
    FBuffer.append(AByte);
    return !wasFull;
}

std::vector<TCidCall> TBurumiFrameParser::Feed(const QByteArray &ABytes)
{
    std::vector<TCidCall> calls;
    for (const char byte : ABytes) {
        const auto value = static_cast<unsigned char>(byte);
        // The first byte of a frame is its start byte, never its end.
        const bool isEnd = !FBuffer.isEmpty() && (value & 0x3F) == 0x1F;
        if (!isEnd) {
            Append(byte);
            continue;
        }
        // The number follows the start byte. When stray bytes came before the frame, the number
        // is what follows the last byte that is no digit (the frame's own start byte).
        QByteArray number;
        // Index 0 is the start byte and is skipped. Example: 02 30 31 30 followed by the end byte
        // 5F gives the number "010" on channel 1, since 5F has the low bits 1F and the high bits
        // 01.
        for (qsizetype i = 1; i < FBuffer.size(); ++i) {
            const char digit = static_cast<char>(static_cast<unsigned char>(FBuffer.at(i)) & 0x3F);
            if (digit < '0' || digit > '9')
                number.clear();
            else
                number.append(digit);
        }
        FBuffer.clear();
        if (auto call = MakeCall((value & 0xC0) >> 6, number))
            calls.push_back(std::move(*call));
    }
    return calls;
}

std::optional<TCidCall> TCallStarX20FrameParser::ParseFrame(const QByteArray &AContent)
{
    const QByteArray text = Trimmed(AContent);
    // Exactly one "I" is required; none or two give no call.
    const QList<QByteArray> parts = text.split('I');
    if (parts.size() != 2)
        return std::nullopt;
    bool isNumber = false;
    const int channel = parts.at(0).toInt(&isNumber, 10);
    // A channel that is no number becomes 1, and a larger one keeps its low eight bits, so 300
    // gives 44.
    return MakeCall(isNumber ? (channel & 0xFF) : 1, Trimmed(parts.at(1)));
}

std::vector<TCidCall> TCallStarX20FrameParser::Feed(const QByteArray &ABytes)
{
    std::vector<TCidCall> calls;
    for (const char byte : ABytes) {
        if (byte == kStx) {
            // A frame starts (again): whatever an unfinished frame held is dropped.
            FBuffer.clear();
            // STX is stored although it is no content, because a non-empty buffer is the mark of
            // being inside a frame. That is why the content is taken from index 1, and why the
            // overflow branch must clear the byte that Append has kept.
            FBuffer.append(byte);
        } else if (FBuffer.isEmpty()) {
            // Outside a frame: dropped.
        } else if (byte == kEtx) {
            const QByteArray content = FBuffer.mid(1);
            FBuffer.clear();
            if (auto call = ParseFrame(content))
                calls.push_back(std::move(*call));
        } else if (!Append(byte)) {
            // The frame outgrew the buffer: dropped with the byte; wait for the next STX.
            FBuffer.clear();
        }
    }
    return calls;
}

std::optional<TCidCall> TSeeId24FrameParser::ParseFrame(const QByteArray &AFrame)
{
    // More than three bytes are needed before the fixed positions 1 (channel) and 2 (kind) may be
    // read.
    if (AFrame.size() <= 3 || !AFrame.endsWith(']'))
        return std::nullopt;
    if (QChar::fromLatin1(AFrame.at(2)).toUpper() != u'C')
        return std::nullopt;
    const int channel = CidChannelOfDigit(QChar::fromLatin1(AFrame.at(1)));
    const qsizetype stx = AFrame.indexOf(kStx);
    if (stx < 0 || stx + 1 >= AFrame.size())
        return std::nullopt;
    // Example: "[1C", STX, the byte 3, "010", "]" is 9 bytes with STX at 3, so the number starts
    // at 5 and ends before 8, where the "]" stands. A length byte of 4 would reach 9 and be
    // refused.
    const qsizetype length = static_cast<unsigned char>(AFrame.at(stx + 1));
    const qsizetype start = stx + 2;
    // The number lies inside the frame, before its closing "]".
    if (length == 0 || start + length > AFrame.size() - 1)
        return std::nullopt;
    return MakeCall(channel, AFrame.mid(start, length));
}

std::vector<TCidCall> TSeeId24FrameParser::Feed(const QByteArray &ABytes)
{
    std::vector<TCidCall> calls;
    for (const char byte : ABytes) {
        Append(byte);
        // A length byte equal to "]" also ends the frame here, but that is 93, far over
        // kMaxPhoneChars, so no usable length is cut off.
        if (byte != ']')
            continue;
        // A frame starts at its "[": bytes before it are dropped (when there is none, the whole
        // buffer is taken as the frame).
        const qsizetype start = std::max<qsizetype>(FBuffer.lastIndexOf('['), 0);
        const QByteArray frame = FBuffer.mid(start);
        FBuffer.clear();
        if (auto call = ParseFrame(frame))
            calls.push_back(std::move(*call));
    }
    return calls;
}

std::optional<TCidCall> ParseSeonPoMessage(const QString &AMessage)
{
    // Five characters are the least a call can have: four of header and one of number.
    if (AMessage.size() <= 4 || AMessage.at(1) != u'0' || AMessage.at(2) != QChar(kStx))
        return std::nullopt;
    const qsizetype length = AMessage.at(3).unicode();
    if (length == 0 || length > TCidFrameParser::kMaxPhoneChars || 4 + length > AMessage.size())
        return std::nullopt;
    return TCidCall{CidChannelOfDigit(AMessage.at(0)), AMessage.mid(4, length)};
}

std::vector<QByteArray> TakeSeonPoMessages(QByteArray &ABuffer)
{
    std::vector<QByteArray> messages;
    for (;;) {
        qsizetype skip = 0;
        while (skip < ABuffer.size() && (ABuffer.at(skip) == '\r' || ABuffer.at(skip) == '\n'))
            ++skip;
        ABuffer.remove(0, skip);
        // Stays -1 while the message at the front is incomplete; its bytes then remain in ABuffer
        // for the next call.
        qsizetype length = -1;
        // The call header is tested before any search for line ends, because a ten-digit number
        // has the length byte 0x0A, which is a line feed.
        if (ABuffer.size() >= 3 && ABuffer.at(1) == '0' && ABuffer.at(2) == kStx) {
            if (ABuffer.size() >= 4) {
                const qsizetype total = 4 + static_cast<unsigned char>(ABuffer.at(3));
                if (ABuffer.size() >= total)
                    length = total;
            }
        } else {
            const qsizetype cr = ABuffer.indexOf('\r');
            const qsizetype lf = ABuffer.indexOf('\n');
            // The earlier line end wins. It stays in the buffer and is skipped on the next turn,
            // so CR LF counts as one end.
            length = cr < 0 ? lf : (lf < 0 ? cr : std::min(cr, lf));
        }
        if (length < 0) {
            if (ABuffer.size() > kMaxSeonPoMessageBytes)
                ABuffer.clear();
            return messages;
        }
        QByteArray message = ABuffer.left(length);
        // Each turn removes at least one byte, as a line end cannot stand at the front after the
        // skip above, so the loop comes to an end.
        ABuffer.remove(0, length);
        // A call message can be whole at up to 259 bytes (4 + 255), so the limit is checked here
        // too.
        if (!message.isEmpty() && message.size() <= kMaxSeonPoMessageBytes)
            messages.push_back(std::move(message));
    }
}
