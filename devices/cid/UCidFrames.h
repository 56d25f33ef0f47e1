#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// The byte protocols of the caller-ID boxes. The bytes come from a device and are outside
// input: every parser bounds its buffer and every length and index it reads, drops what lies
// outside a frame, and starts afresh after each complete frame, so one odd frame never keeps
// later calls from being read.

// One call: the box's line (channel) and the caller's number as the box sent it.
struct TCidCall
{
    int Channel = 0;
    QString Phone;

    friend bool operator==(const TCidCall &, const TCidCall &) = default;
};

// A parser of one box kind. Feed takes the bytes as they arrive (in any pieces) and answers the
// calls completed by them, in order. Not thread-safe: one parser belongs to one device.
class TCidFrameParser
{
public:
    virtual ~TCidFrameParser() = default;

    virtual std::vector<TCidCall> Feed(const QByteArray &ABytes) = 0;
    // The bytes of the frame being collected.
    [[nodiscard]] const QByteArray &Buffer() const { return FBuffer; }
    void Clear() { FBuffer.clear(); }

    // A buffer that reaches this many bytes without a frame end is dropped.
    static constexpr qsizetype kMaxBufferBytes = 256;
    // Longer numbers are not telephone numbers; such frames give no call.
    static constexpr qsizetype kMaxPhoneChars = 32;

protected:
    // Appends AByte, dropping the buffer first when it is full. False when it was full.
    bool Append(char AByte);

    QByteArray FBuffer;
};

// The Burumi box: a start byte, one byte per digit (its low six bits are the character) and an
// end byte whose low six bits are 0x1F; the end byte's two high bits are the channel (0 to 3).
// A frame whose number holds anything but digits gives the digits after the last non-digit.
class TBurumiFrameParser final : public TCidFrameParser
{
public:
    std::vector<TCidCall> Feed(const QByteArray &ABytes) override;
};

// The CallStar X20 box: STX, the channel, "I", the number, ETX (blanks allowed around the
// parts). Bytes outside STX ... ETX are dropped.
class TCallStarX20FrameParser final : public TCidFrameParser
{
public:
    std::vector<TCidCall> Feed(const QByteArray &ABytes) override;
    // The text between STX and ETX as a call; nothing when it is not one.
    [[nodiscard]] static std::optional<TCidCall> ParseFrame(const QByteArray &AContent);
};

// The SeeID 24 box: frames "[" ... "]": the "[", the channel digit, the frame kind
// ("C" for a call, either letter case), then STX, the number's length as one byte and the
// number.
class TSeeId24FrameParser final : public TCidFrameParser
{
public:
    std::vector<TCidCall> Feed(const QByteArray &ABytes) override;
    [[nodiscard]] static std::optional<TCidCall> ParseFrame(const QByteArray &AFrame);
};

// One message of the SeonPo USB box: the channel digit, "0", STX, the number's length as one
// character and the number. Any other message is no call.
[[nodiscard]] std::optional<TCidCall> ParseSeonPoMessage(const QString &AMessage);

// Takes the complete messages of the SeonPo control off the front of ABuffer (bytes as a device
// node delivers them): a call message carries its own length (its length byte may be a line
// end), any other message ends at a line end; blank lines are skipped. A message longer than
// kMaxSeonPoMessageBytes is dropped, and so is an unfinished one that outgrows it.
inline constexpr qsizetype kMaxSeonPoMessageBytes = 256;
[[nodiscard]] std::vector<QByteArray> TakeSeonPoMessages(QByteArray &ABuffer);

// The channel of a digit character; 1 for anything else.
[[nodiscard]] int CidChannelOfDigit(QChar AChar);
