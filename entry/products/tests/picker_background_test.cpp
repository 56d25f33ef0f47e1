// The picker's content area paints all of its own ground in both style sets: the strip between
// the product grid and the chosen lines is the style set's background, not whatever lies under
// the frame (in the program, the light window colour of the main window, a bright bar in the dark
// set), whether it shows the grid or the empty state.

#include "support/OrderWindowTestSupport.h"

#include "UFendixPanels.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameOrderProductsPicker.h"
#include "UStoreProducts.h"
#include "UTypes.Windows.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <string>

using namespace order_window_test;

namespace {

class PickerBackground : public OrderWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
    }
    void TearDown() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        OrderWindowTest::TearDown();
    }
};

// The frame as it paints itself over a ground it does not own (magenta stands for it).
QImage Painted(QWidget &AFrame)
{
    QImage image(AFrame.size(), QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 255));
    AFrame.render(&image);
    return image;
}

TEST_P(PickerBackground, TheStripBetweenTheGridAndTheChosenLinesIsTheStyleSetsBackground)
{
    // An empty host: nothing of the host's own ground shows through the frame.
    QWidget host;
    host.resize(1024 - 200, 728 - 56);
    auto *content = TFrameContentOrderProducts::Attach(&host, 0);
    content->setGeometry(host.rect());
    host.show();
    const auto sheet = MakeOrder({{"orderId", 0},
                                  {"orderType", "STORE_ORDER"},
                                  {"orderAgencyId", "self"},
                                  {"status", "CREATED"},
                                  {"serveType", "DELIVERY"}});
    content->SetOrder(sheet.get(), TEditType::edtCreate, TOrderModifyType::omtNone);
    TStoreProductList products;
    ASSERT_TRUE(products.FromJsonString(QStringLiteral(
        R"([{"storeProductId":11,"storeId":101,"name":"양념치킨","price":18000,"type":"FOOD"}])")));

    struct TCase
    {
        const char *Name;
        bool IsEmpty;
    };
    for (const TCase &c : {TCase{"the grid", false}, TCase{"the empty state", true}}) {
        SCOPED_TRACE(c.Name);
        content->RefreshContents(0, QStringLiteral("전체"), {});
        if (c.IsEmpty)
            content->ShowNoProducts();
        else
            content->Grid()->ShowProducts(products, 0, QStringLiteral("전체"), {});
        QApplication::processEvents();
        const QWidget *left = c.IsEmpty ? static_cast<QWidget *>(content->EmptyState())
                                        : static_cast<QWidget *>(content->Grid());
        ASSERT_TRUE(left->isVisible());
        const int leftEnd = left->mapTo(content, QPoint(left->width(), 0)).x();
        const int editorStart = content->Editor()->mapTo(content, QPoint(0, 0)).x();
        ASSERT_LT(leftEnd, editorStart);
        const QImage image = Painted(*content);
        const int y = content->height() / 2;
        // The left part's own ground, just inside its right edge, against the strip.
        const QColor ground = image.pixelColor(leftEnd - 2, y);
        const QColor strip = image.pixelColor((leftEnd + editorStart) / 2, y);
        EXPECT_NE(ground, QColor(255, 0, 255));
        EXPECT_EQ(strip.name().toStdString(), ground.name().toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, PickerBackground, StyleSets(), StyleSetName);

} // namespace
