// The GraphQL reply reader: any bytes as the reply of any status below 500, as a broken proxy or
// a hostile server may send them. The first byte picks the status, the rest is the reply text.
// Beside "no crash, no sanitizer report", the reading keeps its promises: only a 2xx reply
// succeeds, and a failed reply always carries an error.

#include "UDataAccess.GraphQLModules.h"
#include "ULoggers.Secrets.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    static constexpr std::array<int, 10> kStatuses = {200, 201, 204, 301, 302,
                                                      400, 401, 403, 404, 499};
    if (ASize == 0)
        return 0;
    const int status = kStatuses[AData[0] % kStatuses.size()];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData + 1),
                                           static_cast<qsizetype>(ASize - 1));
    try {
        const TGqlReplyReading reading = ReadGqlReply(text, status, QStringLiteral("menu"));
        if (reading.Succeed && (status < 200 || status > 299))
            std::abort();
        if (!reading.Succeed && reading.Errors.IsEmpty())
            std::abort();
        // What was read goes to the logs: scrubbing it must hold as well.
        (void)TLogSecrets::RedactText(reading.Content);
        (void)TLogSecrets::RedactText(reading.ServerErrorsText);
    } catch (const Exception &) {
        // Not JSON, or nested too deep: the caller's "CLIENT_EXCEPTION".
    }
    return 0;
}
