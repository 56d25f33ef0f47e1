// The save dialog of a downloaded workbook in both style sets: drawn in the set's colours, not the
// platform's light ones (the dark set's dialog was white), at its first size and a large one.
// Pictures: "stores_sales_shot_save_dialog_<size>_<set>.png".

#include "WindowTests.h"

#include "UWorkbookFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

class WorkbookSaveDialog : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { UseTemporaryHome(); }

    TWindowKit Kit{QString::fromLatin1(GetParam())};
};

TEST_P(WorkbookSaveDialog, IsDrawnInTheStyleSetsColours)
{
    const bool dark = Kit.Set() == QLatin1String("dark");
    int shown = 0;
    WhenShown<QFileDialog>([&](QFileDialog *ADialog) {
        ++shown;
        for (const char *size : {"small", "large"}) {
            SCOPED_TRACE(size);
            if (QLatin1String(size) == QLatin1String("large"))
                ADialog->resize(1200, 800);
            QApplication::processEvents();
            const QImage picture = ShootWindow(
                QStringLiteral("stores_sales"),
                QStringLiteral("save_dialog_%1").arg(QLatin1String(size)), Kit.Set(), ADialog);
            // Its ground, and the list of the folder's files.
            const QColor ground = picture.pixelColor(3, picture.height() - 3);
            EXPECT_EQ(ground.lightness() < 128, dark) << ground.name().toStdString();
            const auto *files = ADialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
            ASSERT_NE(files, nullptr);
            const QColor list = files->viewport()->palette().color(QPalette::Base);
            EXPECT_EQ(list.lightness() < 128, dark) << list.name().toStdString();
            const QColor text = files->palette().color(QPalette::Text);
            EXPECT_EQ(text.lightness() < 128, !dark) << text.name().toStdString();
        }
        ADialog->reject();
    });
    EXPECT_TRUE(AskWorkbookPath(nullptr, "dlgSaveExcel", QStringLiteral("매출.xlsx")).isEmpty());
    EXPECT_EQ(shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Sets, WorkbookSaveDialog, StyleSets(), StyleSetName);

} // namespace
