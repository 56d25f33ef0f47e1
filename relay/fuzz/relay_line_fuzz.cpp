// The line decoder of the relay link: incoming bytes through the line buffer, the lenient
// Base64 decoding and the decipherment, both as the reader takes them (lines ending in CR) and
// as the handshake does (lines ending in LF).

#include "URelayCipher.h"
#include "URelayLines.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const std::string_view bytes(reinterpret_cast<const char *>(AData), ASize);
    for (const char terminator : {'\r', '\n'}) {
        Tasquin::TLineBuffer buffer(4096);
        // Fed in two parts, as reads may split a line anywhere.
        const size_t half = ASize / 2;
        std::string line;
        for (const auto part : {bytes.substr(0, half), bytes.substr(half)}) {
            buffer.Append(part);
            for (;;) {
                const auto take = buffer.TakeLine(terminator, line);
                if (take != Tasquin::TLineBuffer::TTake::tkLine)
                    break;
                const auto plain = Tasquin::DecryptString(line, "sign-key");
                if (plain)
                    (void)Tasquin::TabsToLineBreaks(*plain);
            }
        }
    }
    return 0;
}
