#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Line framing of the relay link. An outgoing line is a Base64 blob whose CR LF breaks are
// replaced by TAB, ended by CR LF. Incoming bytes gather in a buffer until a line ends, so a
// line split over several reads (or read time-outs) comes out whole. Not thread-safe: one
// reader owns a buffer.
namespace Tasquin {

// The framed line of a Base64 blob: every CR LF becomes TAB, then CR LF.
[[nodiscard]] std::string FrameOutgoingLine(std::string_view ABlob);
// How long the framed line of a plaintext of APlainBytes is, without its CR LF: the Base64 of
// salt, IV and ciphertext with a TAB after every 76 characters. Known before enciphering, so a
// text that would make a line over the limit is refused before anything is written.
[[nodiscard]] size_t FramedLineBytes(size_t APlainBytes);
// A received text with every TAB turned back into CR LF.
[[nodiscard]] std::string TabsToLineBreaks(std::string_view AText);

class TLineBuffer final
{
public:
    enum class TTake {
        tkNone,    // no whole line yet
        tkLine,    // ALine holds the next line
        tkTooLong, // more than the limit arrived without a line end; the link must end
    };

    explicit TLineBuffer(size_t AMaxLineBytes) : FMaxLineBytes(AMaxLineBytes) {}

    void Append(std::string_view ABytes) { FBytes.append(ABytes); }
    // The next line up to ATerminator (CR for the reader, LF for the handshake), without the
    // terminator and without any CR or LF in it: a leading LF left by the last CR LF, and a CR
    // before an LF, are dropped. An empty result is an empty line, not an end.
    [[nodiscard]] TTake TakeLine(char ATerminator, std::string &ALine);
    [[nodiscard]] bool IsEmpty() const { return FBytes.empty(); }

private:
    size_t FMaxLineBytes;
    std::string FBytes;
};

} // namespace Tasquin
