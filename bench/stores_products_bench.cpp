// The store products page on a store of 1,000 products in 40 groups with 200 options, offscreen.
// Per frame (target under 16 ms), each beside the table's repaint alone: the page opened (the
// groups and all products taken in, the first page shown and painted), a page of the products
// table, a page of the group menu and a scroll step of the option selection popup. The name
// search over the 1,000 products (target under 50 ms) beside reading the server's reply of the
// 1,000 products into records, which every search follows.

#include "ProductsBench.h"

#include "UFendixButtons.h"
#include "UFrameStoreProducts.h"
#include "UFrmSelectStoreProductOptions.h"
#include "UStoreProductGroups.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using ProductsBench::json;

constexpr int kGroups = 40;
constexpr int kProducts = 1000;
constexpr int kOptions = 200;

struct TFixture
{
    TFixture()
    {
        SignInBenchStore();
        (void)Groups.FromJsonString(ProductsBench::GroupsReply(kGroups, true));
        json options = json::array();
        for (int o = 1; o <= kOptions; ++o)
            options.push_back({{"storeProductOptionId", o},
                               {"storeId", 101},
                               {"name", "옵션 " + std::to_string(o)},
                               {"price", 100 * o}});
        (void)Options.FromJsonString(QString::fromStdString(options.dump()));
        // The server's reply of the store's products: each in a group, up to three options.
        json products = json::array();
        for (int p = 1; p <= kProducts; ++p) {
            json mappings = json::array();
            for (int k = 0; k < p % 4; ++k) {
                const int option = (p * 7 + k) % kOptions + 1;
                mappings.push_back({{"storeProductOptionMappingId", p * 10 + k},
                                    {"storeProductId", p},
                                    {"storeProductOptionId", option},
                                    {"storeProductOptions", json::array({options[option - 1]})}});
            }
            const int group = p % kGroups + 1;
            products.push_back(
                {{"storeProductId", p},
                 {"storeId", 101},
                 {"categoryId", 1},
                 {"name", "메뉴 " + std::to_string(p)},
                 {"price", 1000 + p * 10},
                 {"type", "FOOD"},
                 {"storeProductOptionMappings", mappings},
                 {"storeProductGroupMappings", json::array({{{"storeProductGroupMappingId", p},
                                                             {"storeProductGroupId", group},
                                                             {"storeProductId", p},
                                                             {"sort", p}}})}});
        }
        Reply = QString::fromStdString(products.dump());
        (void)Products.FromJsonString(Reply);

        Menu.reset(TFendixFormBase::CreateForm<TFrameLeftMenuStoreProducts>(nullptr));
        ShowOffscreen(*Menu, QSize(240, 728));
        Menu->ShowGroups(Groups);
        Table.reset(TFendixFormBase::CreateForm<TFrameShowStoreProducts>(nullptr));
        ShowOffscreen(*Table, QSize(640, 672));
        Table->ShowProducts(Products, 0, {});
        TFendixPopupForm::TCreateArgs args;
        Chooser.reset(TFendixFormBase::CreateForm<TFrmSelectStoreProductOptions>(
            args, Options, Products.GetItem(0)));
        ShowOffscreen(*Chooser);
        QApplication::processEvents();
    }

    TStoreProductGroupList Groups;
    TStoreProductOptionList Options;
    TStoreProductList Products;
    QString Reply;
    std::unique_ptr<TFrameLeftMenuStoreProducts> Menu;
    std::unique_ptr<TFrameShowStoreProducts> Table;
    std::unique_ptr<TFrmSelectStoreProductOptions> Chooser;
    QImage MenuFrame{QSize(240, 728), QImage::Format_ARGB32_Premultiplied};
    QImage TableFrame{QSize(640, 672), QImage::Format_ARGB32_Premultiplied};
    QImage ChooserFrame{QSize(420, 560), QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<TFixture> GFixture;

void BM_ProductsTablePaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Table->render(&f.TableFrame);
        benchmark::DoNotOptimize(f.TableFrame.constBits());
    }
}
BENCHMARK(BM_ProductsTablePaint)->Unit(benchmark::kMillisecond);

// The page opened: the groups taken into the menu, all 1,000 products into the table, the first
// page of each shown and both painted.
void BM_OpenProductsPageFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Menu->ShowGroups(f.Groups);
        f.Table->ShowProducts(f.Products, 0, {});
        f.Menu->render(&f.MenuFrame);
        f.Table->render(&f.TableFrame);
        benchmark::DoNotOptimize(f.TableFrame.constBits());
    }
}
BENCHMARK(BM_OpenProductsPageFrame)->Unit(benchmark::kMillisecond);

// The next page of the 1,000 products (100 pages), then the repaint.
void BM_ProductsPageFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Table->ShowPage((f.Table->PageIndex() + 1) % f.Table->PageCount());
        f.Table->render(&f.TableFrame);
        benchmark::DoNotOptimize(f.TableFrame.constBits());
    }
}
BENCHMARK(BM_ProductsPageFrame)->Unit(benchmark::kMillisecond);

// The next page of the 40 groups (back to the first after the last), then the repaint.
void BM_GroupPageFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        if (f.Menu->NextButton()->isEnabled())
            emit f.Menu->NextButton()->Clicked();
        else
            f.Menu->RefreshContents(-2, 0, 0, false, {});
        f.Menu->render(&f.MenuFrame);
        benchmark::DoNotOptimize(f.MenuFrame.constBits());
    }
}
BENCHMARK(BM_GroupPageFrame)->Unit(benchmark::kMillisecond);

// A scroll step of 40 px through the 200 options (back to the top at the end), then the repaint.
void BM_OptionsScrollFrame(benchmark::State &AState)
{
    ProductsBench::ScrollChooserFrames(AState, *GFixture->Chooser, GFixture->ChooserFrame, 40);
}
BENCHMARK(BM_OptionsScrollFrame)->Unit(benchmark::kMillisecond);

// A name search over the 1,000 products as read: matched, paged and painted.
void BM_SearchFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    int n = 0;
    for (auto _ : AState) {
        n = n % 9 + 1;
        f.Table->ShowProducts(f.Products, 0, QStringLiteral("메뉴 %1").arg(n));
        f.Table->render(&f.TableFrame);
        benchmark::DoNotOptimize(f.TableFrame.constBits());
    }
    f.Table->ShowProducts(f.Products, 0, {});
}
BENCHMARK(BM_SearchFrame)->Unit(benchmark::kMillisecond);

// The server's reply of the 1,000 products read into records (what every search's read costs
// the program once the reply came).
void BM_ReadProductsReply(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        TStoreProductList products;
        benchmark::DoNotOptimize(products.FromJsonString(f.Reply));
    }
}
BENCHMARK(BM_ReadProductsReply)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchProgram(argc, argv, GFixture, [](const TBenchReporter &AReporter) {
        PrintFrameTimes(AReporter,
                        {"BM_OpenProductsPageFrame", "BM_ProductsPageFrame", "BM_GroupPageFrame",
                         "BM_OptionsScrollFrame"},
                        "BM_ProductsTablePaint", "painting the products table alone");
        const double search = AReporter.Time("BM_SearchFrame");
        const double reply = AReporter.Time("BM_ReadProductsReply");
        if (search > 0)
            std::printf(
                "BM_SearchFrame: %.2f ms per search of %d products (target under 50 ms: %s), "
                "%.2fx reading the server's reply of them (%.2f ms)\n",
                search, kProducts, search < 50.0 ? "met" : "MISSED",
                reply > 0 ? search / reply : 0.0, reply);
        ProductsBench::PrintMadeCounts(kGroups, *GFixture->Menu, kOptions, *GFixture->Chooser);
    });
}
