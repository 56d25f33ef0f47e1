// The balance-history page in the main window at the size staff run it at and at the window's
// smallest, under one and two alarms, in both style sets: every filter box stands clear of the
// period's total, the period shows whole, and the page buttons stay on the window with the rows
// scrolling above them. Saved as "board_shot_deposit_history_<size>_<n>alarms_<set>.png" to be
// looked at (under Xvfb for the real fonts).

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTableViews.h"
#include "UFrameContentDepositHistories.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UJsonUtils.h"
#include "UWindowMessageQueue.h"
#include "WindowTests.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct TDepositHistoryShot
{
    TMainWindowShot Shot;
    int Alarms;
};

void PrintTo(const TDepositHistoryShot &AShot, std::ostream *AOut)
{
    *AOut << AShot.Shot.Size << "_" << AShot.Alarms << "alarms_" << AShot.Shot.Set;
}

class DepositHistoryWindow : public TMainWindowTest,
                             public ::testing::WithParamInterface<TDepositHistoryShot>
{
};

TEST_P(DepositHistoryWindow, FiltersStandClearOfTheTotalAndThePagesStayOnTheWindow)
{
    const TMainWindowShot &shown = GetParam().Shot;
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(shown);
    TFrmMain &main = *window;
    for (int i = 0; i < GetParam().Alarms; ++i)
        RaiseAlarm(main, i);
    // A day of 120 transactions: twelve pages, more than the page buttons show at once.
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 120; ++i)
        rows.push_back(
            {{"id", 5000 + i},
             {"category", "DELIVERY_FEE"},
             {"type", "DELIVERY_CHARGE"},
             {"transactionAmount", -3500},
             {"balanceAmount", 500000 - 3500 * i},
             {"orderId", 9000 + i},
             {"deliveryId", 7000 + i},
             {"memo", "배달"},
             {"createdAt", DateTimeToUnixMs(EncodeDateTime(2025, 12, 1)) + 600000.0 * i}});
    Server->Control("depositHistories",
                    {{"storeId", kBoardStoreId}, {"deliveryAgencyId", "qorvan"}, {"rows", rows}});
    // Staff's press that opens the page folds the alarms out of its way.
    if (GetParam().Alarms > 0) {
        QWidget *store = main.findChild<QWidget *>(QStringLiteral("lblStore"));
        ASSERT_NE(store, nullptr);
        ClickOn(store);
        ASSERT_TRUE(main.AlarmMessages().IsFolded());
    }
    UmShowStoreDepositMenu open;
    open.Day = EncodeDateTime(2025, 12, 1);
    ASSERT_EQ(WindowMessages::Send(open), 1);
    TFrameContentDepositHistories *page = main.DepositHistoriesPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    ASSERT_EQ(page->Histories().GetTotalCount(), 120);
    const auto shoot = [&](const QString &AName) {
        ProcessEventsFor(50);
        ShootWindow(QStringLiteral("board"),
                    QStringLiteral("deposit_history_%1_%2alarms%3")
                        .arg(QLatin1String(shown.Size))
                        .arg(GetParam().Alarms)
                        .arg(AName),
                    QString::fromLatin1(shown.Set), &main);
    };
    shoot(QString());

    const QRect total = RectIn(&main, page->TotalLabel()->parentWidget());
    for (const QWidget *box : page->findChildren<TFendixDropDownItemBox *>()) {
        if (!box->isVisible())
            continue;
        EXPECT_FALSE(RectIn(&main, box).intersects(total)) << box->objectName().toStdString();
        EXPECT_TRUE(StandsWhole(&main, box)) << box->objectName().toStdString();
    }
    EXPECT_TRUE(StandsWhole(&main, page->TotalLabel()->parentWidget()));
    // The period shows whole, on two lines where one is too narrow.
    const TFendixLabel *period = page->SelectDateLabel();
    const QFontMetricsF metrics(period->GpFont());
    const QRectF needed =
        period->MultiLine()
            ? metrics.boundingRect(QRectF(0, 0, period->width(), 10000), Qt::TextWordWrap,
                                   period->Text())
            : QRectF(0, 0, metrics.horizontalAdvance(period->Text()), metrics.height());
    EXPECT_LE(needed.width(), period->width()) << period->Text().toStdString();
    EXPECT_LE(needed.height(), period->height()) << period->Text().toStdString();

    // The page buttons stand whole on the window below the rows, which scroll in the room the
    // alarms leave (with the filters above them where the room is lower than the rows' least).
    TFendixPagination *pages = page->Pagination();
    ASSERT_TRUE(pages->isVisible());
    EXPECT_LE(ShownRectIn(&main, page->Table()).bottom(), RectIn(&main, pages).top());
    EXPECT_LE(RectIn(&main, pages).bottom(), RectIn(&main, page).bottom());
    // Scrolled to its end, the table shows whole above them.
    TFendixScrollBar *bar = page->ContentBar();
    bar->setValue(bar->maximum());
    shoot(QStringLiteral("_scrolled"));
    EXPECT_TRUE(StandsWhole(&main, page->Table()));
    EXPECT_LE(RectIn(&main, page->Table()).bottom(), RectIn(&main, pages).top());
    // Both arrows and every number button show whole.
    int buttons = 0;
    for (const TFendixButton *button : pages->findChildren<TFendixButton *>()) {
        if (!button->isVisible())
            continue;
        ++buttons;
        EXPECT_TRUE(StandsWhole(&main, button)) << button->Text().toStdString();
    }
    EXPECT_GE(buttons, 11);
    EXPECT_TRUE(StandsWhole(&main, pages));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DepositHistoryWindow,
    ::testing::Values(TDepositHistoryShot{{"large", QSize(1407, 1000), "default"}, 2},
                      TDepositHistoryShot{{"large", QSize(1407, 1000), "dark"}, 2},
                      TDepositHistoryShot{{"minimum", QSize(), "default"}, 1},
                      TDepositHistoryShot{{"minimum", QSize(), "dark"}, 1},
                      TDepositHistoryShot{{"minimum", QSize(), "default"}, 2},
                      TDepositHistoryShot{{"minimum", QSize(), "dark"}, 2}),
    [](const ::testing::TestParamInfo<TDepositHistoryShot> &AInfo) {
        return std::string(AInfo.param.Shot.Size) + "_" + std::to_string(AInfo.param.Alarms)
               + "alarms_" + AInfo.param.Shot.Set;
    });

} // namespace
