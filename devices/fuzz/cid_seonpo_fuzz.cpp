// Messages of the USB caller-ID box's control: any text must give a bounded call or none.
#include "UCidFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString message =
        QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto call = ParseSeonPoMessage(message)) {
        if (call->Phone.isEmpty() || call->Phone.size() > TCidFrameParser::kMaxPhoneChars
            || call->Channel < 0 || call->Channel > 9)
            std::abort();
    }
    return 0;
}
