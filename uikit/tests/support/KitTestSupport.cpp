/*
 * Saves control pictures and holds those of the default set to a golden image, of which at most 2
 * % of the pixels may differ clearly.
 */
#include "KitTestSupport.h"

#include "TestPaths.h"

#include <QDir>
#include <QImage>

namespace {

// Pixels whose channels differ by more than 48, as a share of all pixels; 1 for a size change.
double DifferentShare(const QImage &AActual, const QImage &AGolden)
{
    if (AActual.size() != AGolden.size())
        return 1.0;
    const QImage a = AActual.convertToFormat(QImage::Format_ARGB32);
    const QImage g = AGolden.convertToFormat(QImage::Format_ARGB32);
    qint64 different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = g.pixel(x, y);
            // One channel is enough: 100 against 148 still matches, 100 against 149 is a
            // difference.
            if (qAbs(qRed(p) - qRed(q)) > 48 || qAbs(qGreen(p) - qGreen(q)) > 48
                || qAbs(qBlue(p) - qBlue(q)) > 48)
                ++different;
        }
    return double(different) / double(a.width() * a.height());
}

} // namespace

void CheckControlShot(const QString &AName, const QString &ASet, const QImage &AImage)
{
    // Saved before the checks, so the picture is there to look at when they fail.
    SaveShot(QStringLiteral("uikit"), AName, ASet, AImage);
    if (ASet != QStringLiteral("default"))
        return;
    const QString golden =
        QDir(TestSourceDir()).filePath(QStringLiteral("uikit/tests/golden/%1.png").arg(AName));
    // The variable counts once it is set, whatever its value, and no comparison follows.
    if (qEnvironmentVariableIsSet("DALVENOR_UPDATE_GOLDEN")) {
        EXPECT_TRUE(AImage.save(golden)) << golden.toStdString();
        return;
    }
    const QImage expected(golden);
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_FALSE(expected.isNull()) << "no golden image " << golden.toStdString();
    EXPECT_LE(DifferentShare(AImage, expected), 0.02) << AName.toStdString();
}

void TTestPaintedControl::DrawControl(QPainter &APainter)
{
    PaintFace(APainter, ColorStatus());
}
