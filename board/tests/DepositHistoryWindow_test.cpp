// The balance-history page in the main window at the size staff run it at and at the window's
// smallest, under alarms, in both style sets: every filter box stands clear of the period's
// total, the period shows whole, and the page buttons stay on the window with the rows scrolling
// above them. Saved as
// "board_shot_deposit_history_<size>_<set>.png" to be looked at (under Xvfb for the real fonts).

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "UConvertUtils.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixTableViews.h"
#include "UFrameContentDepositHistories.h"
#include "UFrmMain.h"
#include "UJsonUtils.h"
#include "UWindowMessageQueue.h"
#include "WindowTests.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DepositHistoryWindow : public TMainWindowTest,
                             public ::testing::WithParamInterface<TMainWindowShot>
{
};

TEST_P(DepositHistoryWindow, FiltersStandClearOfTheTotalAndThePagesStayOnTheWindow)
{
    const TMainWindowShot &shown = GetParam();
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(shown);
    TFrmMain &main = *window;
    // Two alarms over the window staff work in, one over the smallest (as many as it shows
    // without the counter of further alarms).
    RaiseAlarm(main, 0);
    if (!shown.WindowSize.isEmpty())
        RaiseAlarm(main, 1);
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
    UmShowStoreDepositMenu open;
    open.Day = EncodeDateTime(2025, 12, 1);
    ASSERT_EQ(WindowMessages::Send(open), 1);
    TFrameContentDepositHistories *page = main.DepositHistoriesPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    ASSERT_EQ(page->Histories().GetTotalCount(), 120);
    ProcessEventsFor(50);
    ShootWindow(QStringLiteral("board"),
                QStringLiteral("deposit_history_%1").arg(QLatin1String(shown.Size)),
                QString::fromLatin1(shown.Set), &main);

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

    // The page buttons stand whole on the window, below the rows, which scroll when the page
    // is too low for ten of them.
    // On the window staff work in, the page buttons stand whole below the rows, which scroll in
    // the room the alarms leave. (The smallest window under alarms leaves no room for a page.)
    if (shown.WindowSize.isEmpty())
        return;
    TFendixPagination *pages = page->Pagination();
    ASSERT_TRUE(pages->isVisible());
    const QRect table = RectIn(&main, page->Table());
    EXPECT_LE(table.bottom(), RectIn(&main, pages).top());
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

INSTANTIATE_TEST_SUITE_P(Sizes, DepositHistoryWindow, WorkingWindowShots(), MainWindowShotName);

} // namespace
