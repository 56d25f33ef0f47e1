// The log scrubber: any text as a log message and, when it is JSON, as a log entry's data, the
// way server replies and socket packets reach the logs. Beside "no crash, no sanitizer report",
// the signed-in user's own secret never survives the scrubbing.

#include "UJsonLimits.h"
#include "ULoggers.Secrets.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static const QString kSecret = QStringLiteral("fuzz-own-token-0001");
    static const bool known = [] {
        TLogSecrets::AddKnownSecrets({kSecret});
        return true;
    }();
    (void)known;
    const std::string_view bytes(reinterpret_cast<const char *>(AData), ASize);
    QString message = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    nlohmann::ordered_json data = ParseBoundedJson(bytes);
    if (data.is_discarded())
        data = nullptr;
    TLogSecrets::ScrubEntry(message, data);
    if (message.contains(kSecret))
        std::abort();
    if (!data.is_null()) {
        const std::string text =
            data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (QString::fromStdString(text).contains(kSecret))
            std::abort();
    }
    return 0;
}
