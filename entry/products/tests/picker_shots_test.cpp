// The order products picker with a line's options chosen and the option chooser over it, and the
// price popup of a changed order (one kind with the cup deposit, and split), in both style sets
// on a small and a large monitor, saved as entry_products_shot_*.png in the build folder to be
// looked at (under Xvfb with QT_QPA_PLATFORM=xcb for the window system's fonts).

#include "support/OrderWindowTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLinkLabels.h"
#include "UFendixScaling.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameOrderProductItem.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrmModifyPrice.h"
#include "UFrmSelectOrderProductOptions.h"
#include "UOrders.h"
#include "UStoreProductGroups.h"
#include "UStoreProductMappings.h"
#include "UStoreProducts.h"

#include <gtest/gtest.h>

#include <utility>

using namespace order_window_test;

namespace {

// The parameter is a style set's name. It is handed on as StyleName before the base set-up and
// goes into the call that saves each picture, so the sets don't overwrite one another.
class PickerShots : public OrderWindowTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // Named before the base set-up runs, so whatever the base prepares already finds the style
        // set of this run.
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
        UseStore({{"isTaxFreePayPriceApplied", true}});
    }
    void TearDown() override
    {
        // The main form is a bare pointer to Host, so it is cleared before Host is destroyed; the
        // other way round it would point at a dead window. The base tears down last, once no
        // window of this fixture is left.
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }
    void Shoot(const QString &AName, QWidget *AWidget)
    {
        ShootWindow(QStringLiteral("entry_products"), AName, QString::fromLatin1(GetParam()),
                    AWidget);
    }
    // ARun opens a modal popup of type T, and AThen, when given, works on it before its picture is
    // taken. T is spelled out at each call, which is what lets plain lambdas convert to the
    // std::function parameters. A false result fails the test under the picture's name but lets
    // the remaining pictures be taken.
    template <class T>
    void ShootPopup(const QString &AName, std::function<void()> ARun,
                    std::function<void(T *)> AThen = nullptr)
    {
        EXPECT_TRUE(ShootModalPopup<T>(QStringLiteral("entry_products"), AName,
                                       QString::fromLatin1(GetParam()), ARun, std::move(AThen)))
            << AName.toStdString();
    }

    std::unique_ptr<TFrameHost> Host;
};

// A group's sort value repeats its id, so numbering the groups upwards also fixes their order.
json Group(int AId, const char *AName)
{
    return {{"storeProductGroupId", AId}, {"storeId", 101}, {"name", AName}, {"sort", AId}};
}

const char *const kOptionNames[] = {"치즈 추가", "콜라 1.25L 추가", "순살 변경 (뼈 없는 닭다리살)"};

// Mapping ids are the product id times 100 plus the option's index: product 11 with two options
// gets 1100 and 1101, so ids of different products don't meet while a product has fewer than 100
// options. Option ids start at 20 and are shared between products, each with the same name
// wherever it appears.
json Product(int AId, const char *AName, int APrice, int AOptions)
{
    // Made an array at once, so a product with no options sends an empty list; a plain json value
    // would be null.
    json mappings = json::array();
    for (int i = 0; i < AOptions; ++i)
        mappings.push_back({{"storeProductOptionMappingId", AId * 100 + i},
                            {"storeProductId", AId},
                            {"storeProductOptionId", 20 + i},
                            {"storeProductOptions", json::array({{{"storeProductOptionId", 20 + i},
                                                                  {"storeId", 101},
                                                                  {"name", kOptionNames[i % 3]},
                                                                  {"price", 500}}})}});
    return {{"storeProductId", AId}, {"storeId", 101}, {"name", AName},
            {"price", APrice},       {"type", "FOOD"}, {"storeProductOptionMappings", mappings}};
}

TEST_P(PickerShots, ThePickerWithOptionsAndThePricePopupOnASmallAndALargeMonitor)
{
    Host = MakeFrameHost(1024, 728);
    TFendixFormBase::SetMainForm(Host.get());
    auto *menu = TFrameLeftMenuOrderProducts::Attach(Host.get());
    auto *title = TFrameTitleBarOrderProducts::Attach(Host.get(), 0);
    auto *content = TFrameContentOrderProducts::Attach(Host.get(), 0);
    Host->show();
    TStoreProductGroupList groups;
    json groupList =
        json::array({Group(1, "기본"), Group(2, "치킨"), Group(3, "사이드"), Group(4, "음료"),
                     Group(5, "세트 메뉴"), Group(6, "반반 메뉴 (양념 + 후라이드)")});
    // Ten more groups after the six named ones, 16 in all, to fill the menu.
    for (int g = 7; g <= 16; ++g)
        groupList.push_back(Group(g, "계절 메뉴"));
    ASSERT_TRUE(groups.FromJsonString(QString::fromStdString(groupList.dump())));
    TStoreProductList products;
    json productList =
        json::array({Product(11, "양념치킨", 18000, 2), Product(12, "후라이드치킨", 17000, 1),
                     Product(13, "간장마늘치킨 순살 (뼈 없는 닭다리살 100%)", 21000, 3),
                     Product(14, "감자튀김", 3000, 0), Product(15, "콜라 1.25L", 2500, 0)});
    // Twelve more products after the five above, 17 in all, so the grid has more than a handful of
    // cells to lay out.
    for (int p = 16; p <= 27; ++p)
        productList.push_back(Product(p, "치즈볼", 4000, 0));
    ASSERT_TRUE(products.FromJsonString(QString::fromStdString(productList.dump())));
    // The line totals are worked out by hand and have to agree with their parts: the first is 2 x
    // (18000 + 1000 + 500) = 39000, options being counted per piece. The lines are used again
    // below for both price popups.
    const auto sheet = MakeOrder(
        {{"orderId", 0},
         {"orderType", "STORE_ORDER"},
         {"orderAgencyId", "self"},
         {"status", "CREATED"},
         {"serveType", "DELIVERY"},
         {"orderProducts",
          json::array(
              {{{"storeProductId", 11},
                {"name", "양념치킨"},
                {"type", "FOOD"},
                {"unitPrice", 18000},
                {"quantity", 2},
                {"totalPrice", 39000},
                {"orderProductOptions",
                 json::array({{{"name", "치즈 추가"}, {"unitPrice", 1000}, {"quantity", 1}},
                              {{"name", "콜라 1.25L"}, {"unitPrice", 500}, {"quantity", 1}}})}},
               {{"storeProductId", 13},
                {"name", "간장마늘치킨 순살 (뼈 없는 닭다리살 100%)"},
                {"type", "FOOD"},
                {"unitPrice", 21000},
                {"quantity", 1},
                {"totalPrice", 21000}},
               // A long name without spaces: its two lines break between syllables.
               {{"storeProductId", 12},
                {"name", "후라이드치킨반반세트특대사이즈곱빼기"},
                {"type", "FOOD"},
                {"unitPrice", 17000},
                {"quantity", 1},
                {"totalPrice", 17000}}})}});
    // The large pass has no set-up of its own: the rescaling at the end of the small pass makes it
    // large. The sizes are therefore read from Host again in each pass, and the frames are filled
    // again after they are placed.
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        const int w = Host->width();
        const int h = Host->height();
        const int left = ScaledPixels(Host.get(), 200);
        const int top = ScaledPixels(Host.get(), 56);
        // The three frames tile the window without overlap: the menu takes the full height on the
        // left, the title bar the strip beside it, the content what is left. With 200 and 56
        // unscaled, a 1024 x 728 host gives a content of 824 x 672.
        menu->setGeometry(0, 0, left, h);
        title->setGeometry(left, 0, w - left, top);
        content->setGeometry(left, top, w - left, h - top);
        menu->ShowGroups(groups);
        content->SetOrder(sheet.get(), TEditType::edtCreate, TOrderModifyType::omtNone);
        content->RefreshContents(0, QStringLiteral("전체"), {});
        content->Grid()->ShowProducts(products, 0, QStringLiteral("전체"), {});
        // Needs the products put into the grid just before; the line is selected after this click
        // so that the picture shows that line as the selected one.
        content->Grid()->ClickRow(3);
        content->Editor()->ShownLines().at(1)->SetSelected(true);
        title->RefreshContents(QString());
        // Lets pending layout and paint events run, so the picture shows the finished state.
        QApplication::processEvents();
        Shoot(QStringLiteral("picker_") + size, Host.get());

        // The chooser over it, for the first line: cheese ticked.
        ShootPopup<TFrmSelectOrderProductOptions>(
            QStringLiteral("options_") + size,
            [&] {
                // The chooser gets the options of product 11 together with the order line of the
                // same product. The line list hands out const items while the chooser takes a line
                // it can change, hence the cast.
                TFrmSelectOrderProductOptions::Execute(
                    nullptr, products.GetItem(0)->OptionMappings(),
                    *const_cast<TOrderProduct *>(content->Editor()->WorkingLines().GetItem(0)));
            },
            [](TFrmSelectOrderProductOptions *AChooser) {
                ClickOn(AChooser->ShownRows().front()->NameLabel());
            });

        // The price popup: a delivery order paid by card with two cups, then split.
        const auto order = MakeOrder({{"orderId", 5001},
                                      {"orderType", "STORE_ORDER"},
                                      {"status", "ACCEPTED"},
                                      {"serveType", "DELIVERY"},
                                      {"orderProducts", sheet->ToJson()["orderProducts"]},
                                      {"totalPayPrice", 63000},
                                      {"actualPayPrice", 60000},
                                      {"paymentCardPrice", 60000},
                                      {"taxFreePayPrice", 600}});
        // The tax-free 600 stands for the two cups, 300 each. The link is pressed before the
        // typing because the amounts belong to the split view; 10000 and 30000 make 40000 of the
        // 60000 paid, so 20000 lies outside these two boxes.
        ShootPopup<TFrmModifyPrice>(
            QStringLiteral("price_") + size, [&] { TFrmModifyPrice::Execute(nullptr, *order); },
            [](TFrmModifyPrice *APopup) {
                ClickOn(APopup->SplitLink());
                TypeInto(APopup->PrepaidEdit(), QStringLiteral("10000"));
                TypeInto(APopup->CardEdit(), QStringLiteral("30000"));
            });
        // A packing order paid ahead, its amount raised: its kinds greyed, the line under them
        // says how it is booked.
        const auto packing = MakeOrder({{"orderId", 5002},
                                        {"orderType", "STORE_ORDER"},
                                        {"status", "ACCEPTED"},
                                        {"serveType", "PACKING"},
                                        {"orderProducts", sheet->ToJson()["orderProducts"]},
                                        {"totalPayPrice", 63000},
                                        {"actualPayPrice", 60000},
                                        {"prepaidPrice", 60000}});
        // The new amount has seven digits, 1203000 more than the 60000 paid ahead, which also
        // tries the width of the texts. The box is left after the typing, so the picture shows the
        // popup once the entry is finished.
        ShootPopup<TFrmModifyPrice>(
            QStringLiteral("price_packing_") + size,
            [&] { TFrmModifyPrice::Execute(nullptr, *packing); },
            [](TFrmModifyPrice *APopup) {
                TypeInto(APopup->PayPriceEdit(), QStringLiteral("1263000"));
                LeaveBox(APopup->PayPriceEdit());
            });
        // Turns the small window into the large one for the next pass, 3 to 2. After the second
        // pass it has no effect on any picture.
        ChangeScale(Host.get(), 3, 2);
    }
}

// Runs the whole test once for each style set.
INSTANTIATE_TEST_SUITE_P(Sets, PickerShots, StyleSets(), StyleSetName);

} // namespace
