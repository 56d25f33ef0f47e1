// A picture from outside (a server's advertisement or banner, a picture file): any bytes decoded
// as the controls decode them, in whatever format the bytes claim. Beside "no crash, no
// sanitizer report": a picture comes only whole and within the pixel limit, however many pixels
// its bytes declare.

#include "UFendixImageCollections.h"
#include "UFendixImages.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Pictures with text (an SVG) need the fonts of a GUI application, as in the program. Never
    // destroyed: the process ends with the run.
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QImage picture = DecodeBoundedPicture(bytes);
    if (picture.isNull())
        return 0;
    if (picture.width() <= 0 || picture.height() <= 0
        || qint64(picture.width()) * picture.height() > kMaxPicturePixels)
        std::abort();
    return 0;
}
