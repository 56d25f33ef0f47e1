// A sheet cache file: any bytes read as the create-orders page reads a cached sheet. Beside "no
// crash, no sanitizer report": a file that reads as a sheet is written back as text that reads
// again, and from then on a sheet is written as it was read (a value the file left null may
// take the record's default on the first round).

#include "UNewOrderSheetCaches.h"
#include "UOrders.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TOrder sheet;
    if (!ReadSheetCacheBytes(bytes, sheet))
        return 0;
    TOrder again;
    if (!ReadSheetCacheBytes(SheetCacheBytes(sheet), again))
        std::abort();
    const QByteArray settled = SheetCacheBytes(again);
    TOrder third;
    if (!ReadSheetCacheBytes(settled, third) || SheetCacheBytes(third) != settled)
        std::abort();
    return 0;
}
