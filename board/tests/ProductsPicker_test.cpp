// The order products picker in the signed-in main window on the stand-in, offscreen with real
// clicks: the sheet's menu button stacks the picker's group menu, title bar and content over the
// create-orders page, the store's groups and products arrive through the main window's
// messages, a chosen product returns to the sheet with "선택 완료", and the back button asks
// before changed lines are dropped.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixTabControls.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameLeftMenu.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrmConfirmChangedProducts.h"
#include "UFrmMain.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStoreProducts.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using ProductsPicker = TMainWindowTest;

void OpenCreateOrders(TFrmMain &AMain)
{
    TFendixTabHeader *tabs = AMain.LeftMenu()->TabHeader();
    ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return AMain.CreateOrdersPage() != nullptr && AMain.CreateOrdersPage()->isVisible();
    }));
}

// The grid has read its products.
bool GridFilled(TFrmMain &AMain)
{
    const TFrameContentOrderProducts *picker = AMain.OrderProductsPicker();
    return picker != nullptr && !picker->Grid()->Loading()
           && !picker->Grid()->PageProducts().isEmpty();
}

} // namespace

TEST_F(ProductsPicker, TheSheetsMenuButtonOpensThePickerAndFinishingReturnsTheLines)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenCreateOrders(main);
    TOrder *sheet = main.CreateOrdersPage()->Editor()->Sheet();
    ASSERT_NE(sheet, nullptr);
    ClickOn(main.CreateOrdersPage()->Editor()->ShowMenu());
    ASSERT_TRUE(ProcessEventsUntil([&] { return GridFilled(main); }));
    EXPECT_TRUE(main.IsTopPage(main.OrderProductsPicker()));
    EXPECT_TRUE(main.OrderProductsGroupMenu()->isVisible());
    EXPECT_TRUE(main.OrderProductsTitleBar()->isVisible());
    // The demo store's groups (기본, 치킨, 사이드) under "all".
    EXPECT_EQ(main.OrderProductsGroupMenu()->ShownGroupButtons().size(), 3);
    EXPECT_TRUE(main.BackButton()->isVisible());

    // A group's products, then one added twice.
    ClickOn(main.OrderProductsGroupMenu()->ShownGroupButtons().at(1));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return GridFilled(main) && main.OrderProductsGroupMenu()->SelectedGroupId() == 2; }));
    TFrameShowOrderProducts *grid = main.OrderProductsPicker()->Grid();
    const int productId = grid->PageProducts().front()->GetStoreProductId();
    const std::int64_t price = grid->PageProducts().front()->GetPrice();
    grid->ClickRow(0);
    grid->ClickRow(0);

    // Back with changed lines asks; cancel stays.
    WhenShown<TFrmConfirmChangedProducts>(
        [](TFrmConfirmChangedProducts *A) { ClickOn(A->CancelButton()); });
    ClickOn(main.BackButton());
    EXPECT_TRUE(main.IsTopPage(main.OrderProductsPicker()));

    ClickOn(main.OrderProductsPicker()->Editor()->FinishButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.IsTopPage(main.CreateOrdersPage()); }));
    ASSERT_EQ(sheet->OrderProducts().Count(), 1);
    EXPECT_EQ(sheet->OrderProducts().GetItem(0)->GetStoreProductId(), productId);
    EXPECT_EQ(sheet->OrderProducts().GetItem(0)->GetQuantity(), 2);
    EXPECT_EQ(sheet->GetActualPayPrice(), 2 * price);
    // The sheet shown again names its line at once.
    EXPECT_EQ(main.CreateOrdersPage()->Editor()->ShowMenu()->Text(), QStringLiteral("메뉴 1개"));
}

TEST_F(ProductsPicker, ItsGroupMenuAndTitleBarHideWhatStandsUnderThem)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenCreateOrders(main);
    ClickOn(main.CreateOrdersPage()->Editor()->ShowMenu());
    ASSERT_TRUE(ProcessEventsUntil([&] { return GridFilled(main); }));

    // The main window's left menu stays under the group menu: the group menu paints all of its
    // area, so nothing of it shows through (a marker colour left anywhere would).
    QWidget *groups = main.OrderProductsGroupMenu();
    ASSERT_FALSE(groups->size().isEmpty());
    QImage image(groups->size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    groups->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int marker = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            marker += image.pixel(x, y) == QColor(Qt::magenta).rgb() ? 1 : 0;
    EXPECT_EQ(marker, 0);

    // The search box stays inside the title bar's area, whatever room the title bar has.
    TFrameTitleBarOrderProducts *title = main.OrderProductsTitleBar();
    for (const int width : {title->width(), 200, 1200}) {
        title->resize(width, title->height());
        const QRect box = title->KeywordEdit()->geometry();
        EXPECT_LE(box.right(), title->rect().right() - box.left()) << width;
    }
}

// A keyword sent with Enter lists what it found; the first press on a product then adds it,
// and the grid is not read again under the press. Back in the box and out again with the keyword
// unchanged, the press on a product still adds it.
TEST_F(ProductsPicker, APressOnAProductAfterASearchSentWithEnterAddsIt)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenCreateOrders(main);
    ClickOn(main.CreateOrdersPage()->Editor()->ShowMenu());
    ASSERT_TRUE(ProcessEventsUntil([&] { return GridFilled(main); }));
    TFrameShowOrderProducts *grid = main.OrderProductsPicker()->Grid();
    TypeInto(main.OrderProductsTitleBar()->KeywordEdit(), QStringLiteral("치킨"));
    PressKey(main.windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !grid->Loading() && grid->TitleLabel()->Text().contains(QStringLiteral("치킨"))
               && !grid->PageProducts().isEmpty();
    }));
    EXPECT_FALSE(main.OrderProductsTitleBar()->KeywordEdit()->InnerEdit()->hasFocus());
    const int productId = grid->PageProducts().front()->GetStoreProductId();

    ClickTableRow(grid->Table(), 0);
    // A read of the grid starts under the press, if one does.
    EXPECT_FALSE(grid->Loading());
    const TOrderProductList &lines = main.OrderProductsPicker()->Editor()->WorkingLines();
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.GetItem(0)->GetStoreProductId(), productId);

    ClickIntoBox(main.OrderProductsTitleBar()->KeywordEdit());
    ClickTableRow(grid->Table(), 0);
    EXPECT_FALSE(grid->Loading());
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.GetItem(0)->GetQuantity(), 2);
}
