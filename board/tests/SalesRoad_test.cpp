// The main window's completed-orders, sales and balance-history pages on the stand-in's demo
// store, offscreen with real clicks: the left menu's tabs open them as the only page, the sales
// button pushes the sales page, a row opens the completed-order detail over the page, and the
// branded-balance alarm's day opens the history on that day. No message of theirs is left
// unhandled. The Excel road end to end: asked, announced on the order room, fetched, saved where
// the dialog says and handed to the desktop, which staff hear of when it cannot open the file.

#include "MainWindowTests.h"

#include "ManualDueClock.h"
#include "NotificationTests.h"

#include "EventWaits.h"
#include "UConvertUtils.h"
#include "UDownloadOrders.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameContentDepositHistories.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameDownloadExcel.h"
#include "UFrameLeftMenu.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "ULeftMenuPresentations.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UWindowMessageQueue.h"
#include "WindowTests.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

class SalesRoad : public TMainWindowTest
{
protected:
    // The server's announcement that the Excel file AName is ready, to the board store's order
    // room.
    static void AnnounceExcelFile(const std::string &AName)
    {
        Server->Control(
            "socketio.emit",
            {{"namespace", "ORDER_INFO"},
             {"room", "101"},
             {"event", "DOWNLOAD_STATUS_PREPARED"},
             {"data",
              {{"isSuccess", true},
               {"downloadFileName", AName},
               {"downloadUrl", Server->BaseUrl().toStdString() + "/downloads/" + AName}}}});
    }
};

TEST_F(SalesRoad, MenuTabsOpenTheCompletedOrdersSalesAndBalancePages)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TFendixTabHeader *menu = main.LeftMenu()->TabHeader();
    menu->SetActiveTabIndex(LeftMenuTabIndex(TLeftMenuType::lmtCompletedOrder));
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_EQ(main.PageCount(), 1);
    ASSERT_TRUE(
        ProcessEventsUntil([page] { return page->PagesShown() > 0 && page->StatsRead() > 0; }));

    // The sales button pushes the sales page with the period in its title bar.
    ClickOn(page->DetailIncomeButton());
    TFrameDetailSalesMain *sales = main.DetailSalesPage();
    ASSERT_NE(sales, nullptr);
    EXPECT_TRUE(main.IsTopPage(sales));
    EXPECT_EQ(main.PageCount(), 2);
    WindowMessages::Send(UmGoBack());
    EXPECT_TRUE(main.IsTopPage(page));

    // A row's detail lies over the page, not over the board.
    if (page->Orders().Count() > 0) {
        page->OpenRow(0);
        EXPECT_TRUE(main.IsTopPage(main.CompletedOrderDetailPage()));
        EXPECT_EQ(main.PageCount(), 2);
        WindowMessages::Send(UmGoBack());
    }

    // The branded-balance alarm's day.
    UmShowStoreDepositMenu deposit;
    deposit.Day = EncodeDateTime(2025, 12, 1);
    EXPECT_EQ(WindowMessages::Send(deposit), 1);
    TFrameContentDepositHistories *history = main.DepositHistoriesPage();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(main.IsTopPage(history));
    EXPECT_EQ(menu->ActiveTabIndex(), LeftMenuTabIndex(TLeftMenuType::lmtStoreDeposit));
    EXPECT_EQ(history->SelectDateLabel()->Text(),
              QStringLiteral("2025-12-01 00:00 ~ 2025-12-02 00:00"));
    ASSERT_TRUE(ProcessEventsUntil([history] { return history->PagesShown() > 0; }));

    for (const QString &message : UnhandledMessages()) {
        EXPECT_NE(message, QStringLiteral("UmShowCompletedOrderMenu"));
        EXPECT_NE(message, QStringLiteral("UmShowStoreDepositMenu"));
    }
}

// The balance history opened (from the left menu or a balance alarm) reads the agencies' balances
// of the left menu again: the left menu never shows an older balance beside the history.
TEST_F(SalesRoad, TheBalanceHistoryReadsTheLeftMenusBalancesAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.LeftMenu()->DataUpdating(); }));
    for (const TDateTime day : {TDateTime(0), EncodeDateTime(2025, 12, 1)}) {
        SCOPED_TRACE(day);
        const std::size_t reads = Variables("storeDeposit").size();
        UmShowStoreDepositMenu deposit;
        deposit.Day = day;
        ASSERT_EQ(WindowMessages::Send(deposit), 1);
        EXPECT_TRUE(main.IsTopPage(main.DepositHistoriesPage()));
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return Variables("storeDeposit").size() > reads; }, 10000));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !main.LeftMenu()->DataUpdating(); }));
    }
}

// On a full HD monitor (scale 1.48): every label of the sales page draws at the page's scale (its
// blocks are scaled once, with the page), and the completed-orders page keeps its pages on the
// window with a month's orders.
TEST_F(SalesRoad, OnAFullHdMonitorThePagesAreScaledOnceAndKeepTheirPagesOnTheWindow)
{
    TDesignSizeScreens monitors;
    monitors.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    EXPECT_EQ(WindowMessages::Send(UmShowCompletedOrderMenu()), 1);
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    const int shown = page->PagesShown();
    const int stats = page->StatsRead();
    ClickOn(page->PeriodButton(CompletedOrders::TPeriodButton::pbOneMonth));
    // The sales button stands once the month's statistics are read too.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return page->PagesShown() > shown && page->StatsRead() > stats; }));
    ASSERT_GT(page->PageCount(), 1) << "the demo store's month holds more than ten orders";
    const QRect pages(page->Pagination()->mapTo(&main, QPoint(0, 0)), page->Pagination()->size());
    EXPECT_TRUE(page->Pagination()->isVisible());
    EXPECT_LE(pages.bottom(), main.height() - 1);

    ClickOn(page->DetailIncomeButton());
    TFrameDetailSalesMain *sales = main.DetailSalesPage();
    ASSERT_NE(sales, nullptr);
    QCoreApplication::processEvents();
    // Every label draws at the page's scale: none was scaled a second time.
    const double scale = ScaleFactorOf(sales);
    int labels = 0;
    for (const TFendixLabel *label : sales->findChildren<TFendixLabel *>()) {
        if (!label->isVisible())
            continue;
        ++labels;
        EXPECT_NEAR(ScaleFactorOf(label), scale, 0.01) << label->objectName().toStdString();
    }
    EXPECT_GT(labels, 10);
}

// The Excel road: the control asks, the stand-in prepares and announces the file on the order
// room, the main window fetches it over HTTPS, tells the control, saves it where the dialog
// says and hands the workbook to the desktop.
TEST_F(SalesRoad, ExcelFileIsFetchedSavedAndOpenedAfterItsAnnouncement)
{
    TFrmMain main;
    // The demo window has joined the store's rooms, the order room among them.
    ShowDemoWindow(main);
    EXPECT_EQ(WindowMessages::Send(UmShowCompletedOrderMenu()), 1);
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    QTemporaryDir folder;
    std::vector<QUrl> opened;
    bool opens = true;
    const TWebOpener previous = InstallWebOpener([&opened, &opens](const QUrl &AUrl) {
        opened.push_back(AUrl);
        return opens;
    });
    const auto restore = qScopeGuard([&previous] { InstallWebOpener(previous); });
    TFrameDownloadExcel *excel = page->DownloadExcel();
    // The stand-in leaves the announcement to the test, which makes it once the control waits
    // for the file, as the server does once the file is ready.
    Server->Control("excelAnnouncements", {{"held", true}});
    // Asks for the file and saves it as AName in the test's folder; returns the offered name.
    // With AEarly the server announces the file before the program has read its reply, which
    // it holds until the main window has heard the announcement.
    const auto download = [&](const QString &AName, bool AEarly = false) {
        QString offered;
        WhenShown<TFrmDownloadExcel>(
            [](TFrmDownloadExcel *APopup) { ClickOn(APopup->DownloadButton()); });
        WhenShown<QFileDialog>([&](QFileDialog *ADialog) {
            // In the program's language, in the home or downloads folder, not the working one.
            EXPECT_EQ(ADialog->labelText(QFileDialog::Accept), QStringLiteral("저장"));
            EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("다른 이름으로 저장"));
            EXPECT_NE(ADialog->directory().absolutePath(), QDir::currentPath());
            offered = ADialog->selectedFiles().value(0);
            ADialog->selectFile(folder.filePath(AName));
            QMetaObject::invokeMethod(ADialog, "accept", Qt::DirectConnection);
        });
        const std::size_t before = opened.size();
        const int kept = LogCount(QStringLiteral("EXCEL_DOWNLOAD_KEPT"));
        excel->actDownloadExcelExecute();
        if (AEarly) {
            EXPECT_TRUE(ProcessEventsUntil([&] {
                return LogCount(QStringLiteral("EXCEL_DOWNLOAD_KEPT")) > kept;
            })) << DumpLogs();
            Server->Control("release");
        } else {
            EXPECT_TRUE(ProcessEventsUntil([&] { return excel->IsDownloading(); }));
            // The file the server named in its reply, which the control now waits for.
            const std::string name = excel->Download().GetDownloadFileName().toStdString();
            AnnounceExcelFile(name);
        }
        EXPECT_TRUE(ProcessEventsUntil([&] { return opened.size() > before; })) << DumpLogs();
        return offered;
    };

    const QString offered = download(QStringLiteral("saved.xlsx"));
    EXPECT_FALSE(excel->IsDownloading());
    EXPECT_TRUE(QFileInfo(offered).fileName().startsWith(QStringLiteral("orders-101-")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.filePath(QStringLiteral("saved.xlsx"))));
    QFile saved(folder.filePath(QStringLiteral("saved.xlsx")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("PK\x03\x04"
                                           "dalvenor-standin-workbook:orders-101-"));
    EXPECT_EQ(LogCount(QStringLiteral("LOCAL_FILE_NOT_OPENED")), 0);

    // A desktop without a program for workbooks: the file is saved, and staff are told that it
    // did not open.
    opens = false;
    download(QStringLiteral("again.xlsx"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("again.xlsx"))));
    EXPECT_EQ(ShownToast(), LocaleText(QStringLiteral("errors.common.LOCAL_FILE_NOT_OPENED")));
    EXPECT_EQ(LogCount(QStringLiteral("LOCAL_FILE_NOT_OPENED")), 1);

    // Announced before the program has read the reply that names the file: kept, and taken
    // once the reply is read, without waiting the five minutes.
    opens = true;
    Server->Control("excelAnnouncements", {{"early", true}});
    download(QStringLiteral("early.xlsx"), true);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(folder.filePath(QStringLiteral("early.xlsx"))));
    EXPECT_FALSE(excel->IsDownloading());
}

// Staff ask for the Excel file and log out before the server announces it: when it is announced
// to the next user of the store, the program fetches nothing and asks where to save nothing, and
// the control that asked no longer waits for it.
TEST_F(SalesRoad, AnExcelFileAskedBeforeALogoutIsNotFetchedForTheNextUser)
{
    TFrmMain main;
    ShowDemoWindow(main);
    bool signedInAgain = false;
    main.RunLoginWindow = [&signedInAgain] {
        SignIn();
        signedInAgain = true;
        return true;
    };
    EXPECT_EQ(WindowMessages::Send(UmShowCompletedOrderMenu()), 1);
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    TFrameDownloadExcel *excel = page->DownloadExcel();
    Server->Control("excelAnnouncements", {{"held", true}});
    WhenShown<TFrmDownloadExcel>(
        [](TFrmDownloadExcel *APopup) { ClickOn(APopup->DownloadButton()); });
    excel->actDownloadExcelExecute();
    ASSERT_TRUE(ProcessEventsUntil([&] { return excel->IsDownloading(); })) << DumpLogs();
    const std::string name = excel->Download().GetDownloadFileName().toStdString();

    UmLogOut logOut;
    logOut.UserId = CurrentUser()->GetUserId();
    logOut.StoreId = kBoardStoreId;
    logOut.ForceLogout = true;
    WindowMessages::Send(logOut);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return signedInAgain && CurrentUser()->CurrentStore() != nullptr && BoardSettled(main);
    })) << DumpLogs();
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));

    int saveDialogs = 0;
    TWindowWatch closeSaveDialogs([&saveDialogs] {
        if (auto *dialog = VisibleTopLevel<QFileDialog>()) {
            ++saveDialogs;
            dialog->reject();
        }
    });
    const int ignored = LogCount(QStringLiteral("EXCEL_DOWNLOAD_IGNORED"));
    Server->Control("requests", {{"clear", true}});
    AnnounceExcelFile(name);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return saveDialogs > 0 || LogCount(QStringLiteral("EXCEL_DOWNLOAD_IGNORED")) > ignored;
    })) << DumpLogs();
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_EQ(Server->Control("requests", {{"path", "/downloads/" + name}}).size(), 0u);
    EXPECT_FALSE(main.CompletedOrdersPage()->DownloadExcel()->IsDownloading());
}

// What goes wrong on the Excel road. Each case: what the stand-in does before the request, what
// happens once the control waits for the file (nothing when the request was refused), whether
// staff are told that the download failed, and whether the announced file is fetched. After each
// the control is ready for the next request, and nothing is saved that staff no longer wait for.
class SalesRoadFailures;

struct TExcelFailure
{
    const char *Name;
    bool Refused;
    // Once the control waits for the file AName; returns when its effect has happened.
    std::function<void(SalesRoadFailures &ATest, TFrameDownloadExcel *AControl,
                       const std::string &AName)>
        Then;
    bool ToldFailed;
    bool Fetched;
    // While the failure popup shows (the file AName announced then).
    std::function<void(SalesRoadFailures &ATest, const std::string &AName)> WhileTold;
};

class SalesRoadFailures : public SalesRoad, public ::testing::WithParamInterface<TExcelFailure>
{
public:
    void Announce(const std::string &AName) { AnnounceExcelFile(AName); }
    // The stand-in fails the fetch of AName.
    void FailFetch(const std::string &AName)
    {
        Server->Control("fail", {{"path", "/downloads/" + AName}, {"status", 500}});
    }
    // Announces AName and returns once the main window has let the announcement go.
    void AnnounceIgnored(const std::string &AName)
    {
        const int ignored = LogCount(QStringLiteral("EXCEL_DOWNLOAD_IGNORED"));
        AnnounceExcelFile(AName);
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return LogCount(QStringLiteral("EXCEL_DOWNLOAD_IGNORED")) > ignored;
        })) << DumpLogs();
    }
};

TEST_P(SalesRoadFailures, LeaveTheControlReadyAndSaveNothing)
{
    const TExcelFailure &failure = GetParam();
    TFrmMain main;
    ShowDemoWindow(main);
    EXPECT_EQ(WindowMessages::Send(UmShowCompletedOrderMenu()), 1);
    TFrameCompletedOrdersMain *page = main.CompletedOrdersPage();
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    TFrameDownloadExcel *excel = page->DownloadExcel();
    Server->Control("excelAnnouncements", {{"held", true}});
    if (failure.Refused)
        Server->Control("fail", {{"operationName", "downloadOrders"}, {"status", 500}});
    std::string name;
    int saveDialogs = 0;
    QStringList told;
    bool telling = false;
    TWindowWatch answer([&] {
        if (auto *dialog = VisibleTopLevel<QFileDialog>()) {
            ++saveDialogs;
            dialog->reject();
        }
        auto *popup = VisibleTopLevel<TFrmPopupMessage>();
        if (popup == nullptr || std::exchange(telling, true))
            return;
        told.append(popup->Title()->Text());
        if (failure.WhileTold)
            failure.WhileTold(*this, name);
        popup->SetModalResult(ModalResults::mrOk);
        telling = false;
    });
    WhenShown<TFrmDownloadExcel>(
        [](TFrmDownloadExcel *APopup) { ClickOn(APopup->DownloadButton()); });
    excel->actDownloadExcelExecute();
    if (failure.Refused) {
        ASSERT_TRUE(ProcessEventsUntil([&] { return !told.isEmpty(); })) << DumpLogs();
    } else {
        ASSERT_TRUE(ProcessEventsUntil([&] { return excel->IsDownloading(); })) << DumpLogs();
        name = excel->Download().GetDownloadFileName().toStdString();
        Server->Control("requests", {{"clear", true}});
        failure.Then(*this, excel, name);
    }
    EXPECT_FALSE(excel->IsDownloading());
    EXPECT_TRUE(excel->DownloadButton()->isVisible());
    const QString failed =
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.TitleDownloadExcelFailed"));
    EXPECT_EQ(told, failure.ToldFailed ? QStringList{failed} : QStringList{});
    EXPECT_EQ(saveDialogs, 0);
    if (!name.empty())
        EXPECT_EQ(Server->Control("requests", {{"path", "/downloads/" + name}}).size(),
                  failure.Fetched ? 1u : 0u);
}

const TExcelFailure kExcelFailures[] = {
    {"TheFileCannotBeFetched",
     false,
     [](SalesRoadFailures &ATest, TFrameDownloadExcel *AControl, const std::string &AName) {
         ATest.FailFetch(AName);
         ATest.Announce(AName);
         EXPECT_TRUE(ProcessEventsUntil([&] { return !AControl->IsDownloading(); }));
     },
     true,
     true,
     {}},
    // Five minutes without the announcement: told, and the file announced while staff read that
    // is not fetched.
    {"FiveMinutesPassWithoutTheFile", false,
     [](SalesRoadFailures &, TFrameDownloadExcel *AControl, const std::string &) {
         TManualDueClock clock(MonotonicNowMs());
         clock.Advance(TFrameDownloadExcel::kExpiryMs);
         EXPECT_FALSE(AControl->IsDownloading());
     },
     true, false,
     [](SalesRoadFailures &ATest, const std::string &AName) { ATest.AnnounceIgnored(AName); }},
    {"TheRequestIsRefused", true, {}, true, false, {}},
    // "중지", then the server announces the file: not fetched, nothing said.
    {"StoppedThenAnnounced",
     false,
     [](SalesRoadFailures &ATest, TFrameDownloadExcel *AControl, const std::string &AName) {
         ClickOn(AControl->AbortButton());
         EXPECT_FALSE(AControl->IsDownloading());
         ATest.AnnounceIgnored(AName);
     },
     false,
     false,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SalesRoadFailures, ::testing::ValuesIn(kExcelFailures),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// ---- Pictures ----------------------------------------------------------------------------------

// ALabel shows its whole text: as wide as the text and whole inside AWindow.
void ExpectTextWhole(const QWidget *AWindow, const TFendixLabel *ALabel)
{
    SCOPED_TRACE(ALabel->objectName().toStdString());
    EXPECT_TRUE(ALabel->isVisible());
    EXPECT_GE(ALabel->width(), QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Text()))
        << ALabel->Text().toStdString();
    EXPECT_TRUE(AWindow->rect().contains(RectIn(AWindow, ALabel)));
}

// Where ALabel's text is drawn in AWindow (left-aligned, no wider than the label).
QRect TextRectIn(const QWidget *AWindow, const TFendixLabel *ALabel)
{
    const QRect label = RectIn(AWindow, ALabel);
    const int text = QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Text());
    return {label.topLeft(), QSize(std::min(label.width(), text), label.height())};
}

class SalesShots : public TMainWindowTest, public ::testing::WithParamInterface<TMainWindowShot>
{
};

// The completed-orders page, its Excel popup and the sales page as staff see them on the smallest
// window and on a full HD one: the period texts whole, the sales page's title clear of the
// store's name, and a sales page lower than its blocks scrolls to its totals.
TEST_P(SalesShots, PeriodTextsStandWholeAndTheSalesPageScrolls)
{
    const TMainWindowShot &shot = GetParam();
    Server->Control("demo.seed", {{"count", 12}});
    const std::unique_ptr<TFrmMain> main = ShowShotWindow(shot);
    EXPECT_EQ(WindowMessages::Send(UmShowCompletedOrderMenu()), 1);
    TFrameCompletedOrdersMain *page = main->CompletedOrdersPage();
    ASSERT_TRUE(ProcessEventsUntil([page] { return page->PagesShown() > 0; }));
    const int shown = page->PagesShown();
    const int stats = page->StatsRead();
    ClickOn(page->PeriodButton(CompletedOrders::TPeriodButton::pbOneMonth));
    // The sales button stands once the month's statistics are read too.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return page->PagesShown() > shown && page->StatsRead() > stats; }));
    ExpectTextWhole(main.get(), page->SelectDateLabel());
    ShootShot(QStringLiteral("stores_sales"), QStringLiteral("completed_window"), shot, main.get());

    bool popupSeen = false;
    WhenShown<TFrmDownloadExcel>([&](TFrmDownloadExcel *APopup) {
        QCoreApplication::processEvents();
        ExpectTextWhole(APopup, APopup->ValueLabel("lblDate"));
        ShootShot(QStringLiteral("stores_sales"), QStringLiteral("excel_popup"), shot, APopup);
        popupSeen = true;
        ClickOn(APopup->CancelButton());
    });
    page->DownloadExcel()->actDownloadExcelExecute();
    EXPECT_TRUE(popupSeen);

    ClickOn(page->DetailIncomeButton());
    TFrameDetailSalesMain *sales = main->DetailSalesPage();
    ASSERT_NE(sales, nullptr);
    QCoreApplication::processEvents();
    const auto *titleBar = main->findChild<TFrameTitleBarFinishedOrderStat *>();
    ASSERT_NE(titleBar, nullptr);
    // The bar covers the window's store line and shows the store's name over the period, each
    // whole on its own line.
    ExpectTextWhole(main.get(), titleBar->DateLabel());
    ExpectTextWhole(main.get(), titleBar->StoreLabel());
    EXPECT_TRUE(main->StoreLabelText().startsWith(titleBar->StoreLabel()->Text()));
    EXPECT_FALSE(titleBar->StoreLabel()->Text().isEmpty());
    EXPECT_FALSE(TextRectIn(main.get(), titleBar->StoreLabel())
                     .intersects(TextRectIn(main.get(), titleBar->DateLabel())));
    EXPECT_TRUE(StandsWhole(main.get(), titleBar->DateLabel()));
    ShootShot(QStringLiteral("stores_sales"), QStringLiteral("sales_window"), shot, main.get());
    // The totals at the page's foot: in view at once, or once the bar scrolled to its end.
    TFendixScrollBar *bar = sales->ScrollBar();
    if (bar->isVisible()) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        ShootShot(QStringLiteral("stores_sales"), QStringLiteral("sales_window_end"), shot,
                  main.get());
    }
    EXPECT_TRUE(StandsWhole(main.get(), sales->TotalRevenueLabel()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SalesShots, MainWindowShots(), MainWindowShotName);

} // namespace
