// The store products page on a store of 1,000 products in 40 groups with 200 options, offscreen.
// Per frame (target under 16 ms), each beside the table's repaint alone: the page opened (the
// groups and all products taken in, the first page shown and painted), a page of the products
// table, a page of the group menu and a scroll step of the option selection popup. The name
// search over the 1,000 products (target under 50 ms) beside reading the server's reply of the
// 1,000 products into records, which every search follows.

#include "BenchReporter.h"
#include "UFendixButtons.h"
#include "UFendixKitHost.h"
#include "UFendixKitProgramHost.h"
#include "UFrameStoreProducts.h"
#include "UFrmSelectStoreProductOptions.h"
#include "UStoreProductGroups.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"
#include "UUsers.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

constexpr int kGroups = 40;
constexpr int kProducts = 1000;
constexpr int kOptions = 200;

struct TFixture
{
    TFixture()
    {
        InstallKitHost(&ProgramKitHost());
        (void)CurrentUser()->StoreUserList().FromJsonString(QStringLiteral(
            R"([{"userId":1,"storeId":101,"status":"APPROVED","store":{"storeId":101,"status":"APPROVED","productPrepareTime":10,"updatedAt":0}}])"));
        CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(101));
        json groups = json::array();
        for (int g = 1; g <= kGroups; ++g)
            groups.push_back({{"storeProductGroupId", g},
                              {"storeId", 101},
                              {"name", "그룹 " + std::to_string(g)},
                              {"sort", g},
                              {"isDefault", g == 1}});
        (void)Groups.FromJsonString(QString::fromStdString(groups.dump()));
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
        Menu->setAttribute(Qt::WA_DontShowOnScreen);
        Menu->resize(240, 728);
        Menu->show();
        Menu->ShowGroups(Groups);
        Table.reset(TFendixFormBase::CreateForm<TFrameShowStoreProducts>(nullptr));
        Table->setAttribute(Qt::WA_DontShowOnScreen);
        Table->resize(640, 672);
        Table->show();
        Table->ShowProducts(Products, 0, {});
        TFendixPopupForm::TCreateArgs args;
        Chooser.reset(TFendixFormBase::CreateForm<TFrmSelectStoreProductOptions>(
            args, Options, Products.GetItem(0)));
        Chooser->setAttribute(Qt::WA_DontShowOnScreen);
        Chooser->show();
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
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        const int next = f.Chooser->ScrollPosition() >= f.Chooser->ScrollRange()
                             ? 0
                             : f.Chooser->ScrollPosition() + 40;
        f.Chooser->ScrollTo(next);
        f.Chooser->render(&f.ChooserFrame);
        benchmark::DoNotOptimize(f.ChooserFrame.constBits());
    }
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    QApplication app(argc, argv);
    GFixture = std::make_unique<TFixture>();
    benchmark::Initialize(&argc, argv);
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintFrameTimes(reporter,
                    {"BM_OpenProductsPageFrame", "BM_ProductsPageFrame", "BM_GroupPageFrame",
                     "BM_OptionsScrollFrame"},
                    "BM_ProductsTablePaint", "painting the products table alone");
    const double search = reporter.Time("BM_SearchFrame");
    const double reply = reporter.Time("BM_ReadProductsReply");
    if (search > 0)
        std::printf("BM_SearchFrame: %.2f ms per search of %d products (target under 50 ms: %s), "
                    "%.2fx reading the server's reply of them (%.2f ms)\n",
                    search, kProducts, search < 50.0 ? "met" : "MISSED",
                    reply > 0 ? search / reply : 0.0, reply);
    std::printf("group buttons made for %d groups: %d (%d shown a page); option rows made for %d "
                "options: %d\n",
                kGroups, GFixture->Menu->MadeButtonCount(), GFixture->Menu->GroupsPerPage(),
                kOptions, GFixture->Chooser->MadeRowCount());
    benchmark::Shutdown();
    GFixture.reset();
    return 0;
}
