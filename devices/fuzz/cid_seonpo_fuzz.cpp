// The USB caller-ID box's control messages: the bytes of its device node cut into messages, and
// each message read as a call. Any bytes must give bounded messages and bounded calls.
#include "UCidFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray buffer;
    size_t pos = 0;
    while (pos < size) {
        const size_t piece = 1 + data[pos] % 64;
        const size_t take = piece < size - pos ? piece : size - pos;
        buffer.append(reinterpret_cast<const char *>(data + pos), static_cast<qsizetype>(take));
        pos += take;
        for (const QByteArray &message : TakeSeonPoMessages(buffer)) {
            if (message.isEmpty() || message.size() > kMaxSeonPoMessageBytes)
                std::abort();
            if (const auto call = ParseSeonPoMessage(QString::fromLatin1(message))) {
                if (call->Phone.isEmpty() || call->Phone.size() > TCidFrameParser::kMaxPhoneChars
                    || call->Channel < 0 || call->Channel > 9)
                    std::abort();
            }
        }
        if (buffer.size() > kMaxSeonPoMessageBytes + 64)
            std::abort();
    }
    return 0;
}
