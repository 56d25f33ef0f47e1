// The order products picker on a store menu of 1,000 products in 30 groups, and the option
// chooser on a product of 30 options, offscreen. Per frame (target under 16 ms), each beside the
// repaint alone: a page of the group menu, a group chosen (its products filtered and the first
// page shown), a page of the product grid, and a scroll step of the chooser. Prints the frame
// times, the ratios and how many group buttons and option rows were made (only the shown ones).

#include "ProductsBench.h"

#include "UFendixButtons.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrmSelectOrderProductOptions.h"
#include "UOrderProducts.h"
#include "UStoreProductGroups.h"
#include "UStoreProductMappings.h"
#include "UStoreProducts.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using ProductsBench::json;

constexpr int kGroups = 30;
constexpr int kProducts = 1000;
constexpr int kOptions = 30;

struct TFixture
{
    TFixture()
    {
        SignInBenchStore();
        (void)Groups.FromJsonString(ProductsBench::GroupsReply(kGroups, false));
        json products = json::array();
        for (int p = 1; p <= kProducts; ++p)
            products.push_back(
                {{"storeProductId", p},
                 {"storeId", 101},
                 {"name", "메뉴 " + std::to_string(p) + " 그룹 " + std::to_string(p % kGroups + 1)},
                 {"price", 1000 + p * 10},
                 {"type", "FOOD"}});
        (void)Products.FromJsonString(QString::fromStdString(products.dump()));
        json mappings = json::array();
        for (int i = 1; i <= kOptions; ++i)
            mappings.push_back(
                {{"storeProductOptionMappingId", 500 + i},
                 {"storeProductId", 1},
                 {"storeProductOptionId", 100 + i},
                 {"storeProductOptions", json::array({{{"storeProductOptionId", 100 + i},
                                                       {"storeId", 101},
                                                       {"name", "옵션 " + std::to_string(i)},
                                                       {"price", 100 * i}}})}});
        (void)Options.FromJsonString(QString::fromStdString(mappings.dump()));
        (void)Lines.FromJsonString(QStringLiteral(
            R"([{"storeProductId":1,"name":"메뉴 1","type":"FOOD","unitPrice":1000,"quantity":1,"totalPrice":1000}])"));

        Menu.reset(TFendixFormBase::CreateForm<TFrameLeftMenuOrderProducts>(nullptr));
        ShowOffscreen(*Menu, QSize(200, 728));
        Menu->ShowGroups(Groups);
        Grid.reset(TFendixFormBase::CreateForm<TFrameShowOrderProducts>(nullptr));
        ShowOffscreen(*Grid, QSize(460, 672));
        Grid->ShowProducts(Products, 0, QStringLiteral("전체"), {});
        TFendixPopupForm::TCreateArgs args;
        Chooser.reset(TFendixFormBase::CreateForm<TFrmSelectOrderProductOptions>(args, Options,
                                                                                 Lines.GetItem(0)));
        ShowOffscreen(*Chooser);
        QApplication::processEvents();
    }

    TStoreProductGroupList Groups;
    TStoreProductList Products;
    TStoreProductOptionMappingList Options;
    TOrderProductList Lines;
    std::unique_ptr<TFrameLeftMenuOrderProducts> Menu;
    std::unique_ptr<TFrameShowOrderProducts> Grid;
    std::unique_ptr<TFrmSelectOrderProductOptions> Chooser;
    QImage MenuFrame{QSize(200, 728), QImage::Format_ARGB32_Premultiplied};
    QImage GridFrame{QSize(460, 672), QImage::Format_ARGB32_Premultiplied};
    QImage ChooserFrame{QSize(420, 560), QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<TFixture> GFixture;

void BM_PickerMenuPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Menu->render(&f.MenuFrame);
        benchmark::DoNotOptimize(f.MenuFrame.constBits());
    }
}
BENCHMARK(BM_PickerMenuPaint)->Unit(benchmark::kMillisecond);

// The next group page's button (back to the first page after the last), then the repaint.
void BM_PickerGroupPageFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        if (f.Menu->NextButton()->isEnabled())
            emit f.Menu->NextButton()->Clicked();
        else
            f.Menu->RefreshContents(-1, {}, 0, false);
        f.Menu->render(&f.MenuFrame);
        benchmark::DoNotOptimize(f.MenuFrame.constBits());
    }
}
BENCHMARK(BM_PickerGroupPageFrame)->Unit(benchmark::kMillisecond);

void BM_PickerGridPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Grid->render(&f.GridFrame);
        benchmark::DoNotOptimize(f.GridFrame.constBits());
    }
}
BENCHMARK(BM_PickerGridPaint)->Unit(benchmark::kMillisecond);

// A group chosen: the menu's products as read, filtered by the group's keyword, the first page
// shown and painted.
void BM_PickerGroupChangeFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    int group = 0;
    for (auto _ : AState) {
        group = group % kGroups + 1;
        f.Grid->ShowProducts(f.Products, group, QStringLiteral("그룹"),
                             QStringLiteral("그룹 %1").arg(group));
        f.Grid->render(&f.GridFrame);
        benchmark::DoNotOptimize(f.GridFrame.constBits());
    }
    f.Grid->ShowProducts(f.Products, 0, QStringLiteral("전체"), {});
}
BENCHMARK(BM_PickerGroupChangeFrame)->Unit(benchmark::kMillisecond);

// The next page of the 1,000 products (100 pages), then the repaint.
void BM_PickerProductPageFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Grid->ShowPage((f.Grid->PageIndex() + 1) % f.Grid->PageCount());
        f.Grid->render(&f.GridFrame);
        benchmark::DoNotOptimize(f.GridFrame.constBits());
    }
}
BENCHMARK(BM_PickerProductPageFrame)->Unit(benchmark::kMillisecond);

void BM_ChooserPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Chooser->render(&f.ChooserFrame);
        benchmark::DoNotOptimize(f.ChooserFrame.constBits());
    }
}
BENCHMARK(BM_ChooserPaint)->Unit(benchmark::kMillisecond);

// A scroll step of 20 px through the 30 options (back to the top at the end), then the repaint.
void BM_ChooserScrollFrame(benchmark::State &AState)
{
    ProductsBench::ScrollChooserFrames(AState, *GFixture->Chooser, GFixture->ChooserFrame, 20);
}
BENCHMARK(BM_ChooserScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchProgram(argc, argv, GFixture, [](const TBenchReporter &AReporter) {
        PrintFrameTimes(AReporter, {"BM_PickerGroupPageFrame"}, "BM_PickerMenuPaint",
                        "painting the group menu alone");
        PrintFrameTimes(AReporter, {"BM_PickerGroupChangeFrame", "BM_PickerProductPageFrame"},
                        "BM_PickerGridPaint", "painting the product grid alone");
        PrintFrameTimes(AReporter, {"BM_ChooserScrollFrame"}, "BM_ChooserPaint",
                        "painting the option chooser alone");
        ProductsBench::PrintMadeCounts(kGroups, *GFixture->Menu, kOptions, *GFixture->Chooser);
    });
}
