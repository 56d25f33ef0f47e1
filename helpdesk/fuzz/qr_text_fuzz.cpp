// A text from the server shown as a QR code (a chat link, a store's address): any bytes as the
// text. Beside "no crash, no sanitizer report": a code comes out square, no larger than the
// largest QR code with its quiet zone, and black on white only; a text too long for a code gives
// none.

#include "UQrCodes.h"

#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The largest QR code has 177 modules a side; the quiet zone adds 4 on each side.
constexpr int kMaxCodeSide = 177 + 2 * 4;

void Expect(bool ACondition)
{
    if (!ACondition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Never destroyed: the process ends with the run.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QImage code = EncodeQrCode(text);
    if (code.isNull())
        return 0;
    Expect(!text.isEmpty());
    Expect(code.width() == code.height() && code.width() > 8 && code.width() <= kMaxCodeSide);
    for (int y = 0; y < code.height(); ++y) {
        const uchar *line = code.constScanLine(y);
        for (int x = 0; x < code.width(); ++x) {
            Expect(line[x] == 0 || line[x] == 255);
            // The quiet zone stays white.
            if (x < 4 || y < 4 || x >= code.width() - 4 || y >= code.height() - 4)
                Expect(line[x] == 255);
        }
    }
    return 0;
}
