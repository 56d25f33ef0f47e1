#include "URelayLines.h"

#include "URelayCipher.h"

namespace Tasquin {

std::string FrameOutgoingLine(std::string_view ABlob)
{
    std::string line;
    line.reserve(ABlob.size() + 2);
    for (size_t i = 0; i < ABlob.size(); ++i) {
        if (ABlob[i] == '\r' && i + 1 < ABlob.size() && ABlob[i + 1] == '\n') {
            line += '\t';
            ++i;
        } else {
            line += ABlob[i];
        }
    }
    line += "\r\n";
    return line;
}

size_t FramedLineBytes(size_t APlainBytes)
{
    const size_t base64 = (kSaltBytes + kIvBytes + APlainBytes + 2) / 3 * 4;
    return base64 + (base64 - 1) / kBase64LineChars;
}

std::string TabsToLineBreaks(std::string_view AText)
{
    std::string text;
    text.reserve(AText.size());
    for (const char ch : AText) {
        if (ch == '\t')
            text += "\r\n";
        else
            text += ch;
    }
    return text;
}

TLineBuffer::TTake TLineBuffer::TakeLine(char ATerminator, std::string &ALine)
{
    // The LF of the last line's CR LF leads the buffer: it belongs to that line, not to the next
    // one, so it never counts against the next line's limit.
    if (ATerminator == '\r') {
        const size_t first = FBytes.find_first_not_of('\n');
        FBytes.erase(0, first == std::string::npos ? FBytes.size() : first);
    }
    const size_t end = FBytes.find(ATerminator);
    if (end == std::string::npos) {
        // A CR waiting for its LF is the line's end, not its content.
        const bool endsInCr = ATerminator == '\n' && !FBytes.empty() && FBytes.back() == '\r';
        return FBytes.size() - (endsInCr ? 1 : 0) > FMaxLineBytes ? TTake::tkTooLong
                                                                  : TTake::tkNone;
    }
    const bool crBeforeLf = ATerminator == '\n' && end > 0 && FBytes[end - 1] == '\r';
    if (end - (crBeforeLf ? 1 : 0) > FMaxLineBytes)
        return TTake::tkTooLong;
    ALine.clear();
    for (size_t i = 0; i < end; ++i) {
        if (FBytes[i] != '\r' && FBytes[i] != '\n')
            ALine += FBytes[i];
    }
    FBytes.erase(0, end + 1);
    return TTake::tkLine;
}

} // namespace Tasquin
