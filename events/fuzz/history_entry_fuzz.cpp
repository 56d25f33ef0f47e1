// A history file: any bytes read as a status and as an alarm entry, the way a load reads them.
// Beside "no crash, no sanitizer report": the reader throws nothing but its own error, and an
// entry that reads is written back as a text that reads again to the same digest.

#include "UHistoryHandlers.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

template <class TEntryKind> void ReadAs(const nlohmann::ordered_json &AObj)
{
    std::unique_ptr<TEntryKind> entry;
    try {
        entry = std::make_unique<TEntryKind>(AObj);
    } catch (const EHistoryFileError &) {
        return;
    }
    const nlohmann::ordered_json again = ReadHistoryFileObject(entry->JsonText());
    const TEntryKind reread(again);
    if (reread.HashValue() != entry->HashValue() || reread.CreatedAt() != entry->CreatedAt())
        std::abort();
    if (entry->Clone()->HashValue() != entry->HashValue())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    nlohmann::ordered_json obj;
    try {
        obj = ReadHistoryFileObject(bytes);
    } catch (const EHistoryFileError &) {
        return 0;
    }
    ReadAs<TStatusHistory>(obj);
    ReadAs<TAlarmHistory>(obj);
    return 0;
}
