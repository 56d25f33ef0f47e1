// The save dialog of a downloaded workbook in both style sets: drawn in the set's colours, not the
// platform's light ones (the dark set's dialog was white), at its first size and a large one.
// Pictures: "stores_sales_shot_save_dialog_<size>_<set>.png".

#include "EventWaits.h"
#include "WindowTests.h"

#include "UWorkbookFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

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

// The dialog's own right-click menus, of its file-name box and of its list of files (Qt's widgets
// make them as windows of their own): drawn in the set's colours too, not light in the dark set.
TEST_P(WorkbookSaveDialog, ItsOwnMenusAreDrawnInTheStyleSetsColours)
{
    const bool dark = Kit.Set() == QLatin1String("dark");
    int menus = 0;
    WhenShown<QFileDialog>([&](QFileDialog *ADialog) {
        const auto reject = qScopeGuard([ADialog] { ADialog->reject(); });
        QApplication::processEvents();
        QWidget *box = ADialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QWidget *files = nullptr;
        for (const char *name : {"listView", "treeView"})
            if (auto *view = ADialog->findChild<QAbstractItemView *>(QLatin1String(name));
                view != nullptr && view->isVisible())
                files = view->viewport();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(files, nullptr);
        for (const auto &[named, target] :
             {std::pair<const char *, QWidget *>{"name_box", box}, {"file_list", files}}) {
            const QString name = QLatin1String(named);
            SCOPED_TRACE(named);
            // The list's menu runs modally: it is looked at from inside its run.
            bool looked = false;
            WhenShown<QMenu>(
                [&, name](QMenu *AMenu) {
                    looked = true;
                    ++menus;
                    const QImage picture = ShootWindow(
                        QStringLiteral("stores_sales"),
                        QStringLiteral("save_dialog_menu_%1").arg(name), Kit.Set(), AMenu);
                    // Its ground, away from its items' texts: a pixel row near its foot.
                    qint64 lightness = 0;
                    for (int x = 0; x < picture.width(); ++x)
                        lightness += picture.pixelColor(x, picture.height() - 3).lightness();
                    const qint64 mean = lightness / std::max(1, int(picture.width()));
                    EXPECT_EQ(mean < 128, dark) << mean;
                    EXPECT_EQ(AMenu->palette().color(QPalette::Window).lightness() < 128, dark);
                    EXPECT_EQ(AMenu->palette().color(QPalette::WindowText).lightness() < 128,
                              !dark);
                    AMenu->close();
                },
                5000);
            // A right press where staff make it, through the dialog's window.
            const QPoint at = target->mapTo(ADialog, QPoint(8, target->height() / 2));
            QTest::mouseClick(ADialog->windowHandle(), Qt::RightButton, {}, at);
            EXPECT_TRUE(ProcessEventsUntil([&] { return looked; }, 5000));
            QApplication::processEvents();
        }
    });
    EXPECT_TRUE(AskWorkbookPath(nullptr, "dlgSaveExcel", QStringLiteral("매출.xlsx")).isEmpty());
    EXPECT_EQ(menus, 2);
}

INSTANTIATE_TEST_SUITE_P(Sets, WorkbookSaveDialog, StyleSets(), StyleSetName);

} // namespace
