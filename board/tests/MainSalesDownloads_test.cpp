// The main window's sales downloads on the stand-in, without a main window: an announced Excel
// file fetched, saved where staff choose and opened, whether it was announced before or after
// the request's reply named it; announcements refused or passed over, each telling the page that
// asked as it should; a download given up; and a fetch that answers after the downloads went.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "ManualDueClock.h"
#include "WindowTests.h"

#include "UFrmPopupMessage.h"
#include "UMainSalesDownloads.h"
#include "UMonotonicClocks.h"
#include "UTypes.Messages.h"
#include "UWebAddresses.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr std::uintptr_t kAskingPage = 77;

class MainSalesDownloads : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        Window.resize(1024, 728);
        Window.show();
        Main.On<UmExcelDownloadFinished>(
            [this](UmExcelDownloadFinished &AMsg) { Told.push_back(AMsg.RequestedHandle); });
        FOpenerBefore = InstallWebOpener([this](const QUrl &AUrl) {
            Opened.push_back(AUrl);
            return true;
        });
        Downloads = std::make_unique<TMainSalesDownloads>(
            TMainSalesDownloads::THost{.Window = &Window, .IsTerminating = [] { return false; }});
    }
    void TearDown() override
    {
        Downloads.reset();
        InstallWebOpener(FOpenerBefore);
        TMainWindowTest::TearDown();
    }

    // What the server announces for AName at AUrl (the stand-in's own address by default).
    static TDownloadExcelParams Announcement(const QString &AName, const QString &AUrl = {})
    {
        TDownloadExcelParams params;
        params.DownloadFileName = AName;
        params.URL =
            AUrl.isEmpty() ? Server->BaseUrl() + QStringLiteral("/downloads/") + AName : AUrl;
        return params;
    }
    // The page asks for AName (empty: the request's reply that names it is awaited).
    void Expect(const QString &AName)
    {
        TDownloadExcelParams params;
        params.DownloadFileName = AName;
        params.RequestedHandle = kAskingPage;
        Downloads->Expect(params);
    }
    [[nodiscard]] static std::size_t Fetches(const QString &AName)
    {
        return Server->Control("requests", {{"path", "/downloads/" + AName.toStdString()}}).size();
    }

    TWindowKit Kit;
    TMainWindowDouble Main;
    QWidget Window;
    std::unique_ptr<TMainSalesDownloads> Downloads;
    std::vector<std::uintptr_t> Told;
    std::vector<QUrl> Opened;
    QTemporaryDir Folder;

private:
    TWebOpener FOpenerBefore;
};

struct TOrderCase
{
    const char *Name;
    bool AnnouncedFirst; // the announcement came before the request's reply named the file
};

void PrintTo(const TOrderCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainSalesDownloadOrder : public MainSalesDownloads,
                               public ::testing::WithParamInterface<TOrderCase>
{
};

// An announcement that is not fetched, and what the page that asked hears of it.
struct TRefusedCase
{
    const char *Name;
    const char *Url;   // empty: the stand-in's address of the file
    const char *File;  // the file announced
    qint64 WaitedMs;   // since the page asked
    bool PageTold;     // the page stops waiting
    bool FailureShown; // staff are told it failed
};

void PrintTo(const TRefusedCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainSalesDownloadRefused : public MainSalesDownloads,
                                 public ::testing::WithParamInterface<TRefusedCase>
{
};

} // namespace

TEST_P(MainSalesDownloadOrder, TheFileIsFetchedSavedOpenedAndThePageToldOnce)
{
    const QString name = QStringLiteral("orders-101-order.xlsx");
    const QString path = Folder.filePath(QStringLiteral("saved.xlsx"));
    WhenShown<QFileDialog>([&path](QFileDialog *ADialog) {
        ADialog->selectFile(path);
        QMetaObject::invokeMethod(ADialog, "accept", Qt::DirectConnection);
    });
    if (GetParam().AnnouncedFirst) {
        Expect({});
        Downloads->Download(Announcement(name));
        EXPECT_EQ(Fetches(name), 0u);
        Expect(name);
    } else {
        Expect(name);
        Downloads->Download(Announcement(name));
    }
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Opened.empty(); })) << DumpLogs();
    EXPECT_EQ(Opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(Told, std::vector<std::uintptr_t>{kAskingPage});
    EXPECT_EQ(Fetches(name), 1u);
    // The same file announced again is no longer awaited.
    Downloads->Download(Announcement(name));
    ProcessEventsFor(20);
    EXPECT_EQ(Fetches(name), 1u);
    EXPECT_EQ(Told.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, MainSalesDownloadOrder,
                         ::testing::Values(TOrderCase{"announced_after_the_reply", false},
                                           TOrderCase{"announced_before_the_reply", true}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_P(MainSalesDownloadRefused, NothingIsFetchedAndThePageHearsWhatItShould)
{
    const TRefusedCase &refused = GetParam();
    const QString name = QStringLiteral("orders-101-order.xlsx");
    const QString file = QString::fromLatin1(refused.File);
    int failures = 0;
    TWindowWatch answer([&failures] {
        if (auto *popup = VisibleTopLevel<TFrmPopupMessage>()) {
            ++failures;
            popup->SetModalResult(ModalResults::mrOk);
        }
    });
    TManualDueClock clock(MonotonicNowMs());
    Expect(name);
    clock.Advance(refused.WaitedMs);
    Downloads->Download(Announcement(file, QString::fromLatin1(refused.Url)));
    ProcessEventsFor(20);
    EXPECT_EQ(Fetches(file), 0u);
    EXPECT_EQ(failures, refused.FailureShown ? 1 : 0);
    EXPECT_EQ(Told.size(), refused.PageTold ? 1u : 0u);
    EXPECT_EQ(Downloads->Pending().IsPending(), !refused.PageTold && refused.WaitedMs == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainSalesDownloadRefused,
    ::testing::Values(
        TRefusedCase{"not_https", "http://127.0.0.1/downloads/orders-101-order.xlsx",
                     "orders-101-order.xlsx", 0, true, true},
        TRefusedCase{"another_host", "https://files.example.com/downloads/orders-101-order.xlsx",
                     "orders-101-order.xlsx", 0, true, true},
        TRefusedCase{"another_pcs_file", "", "orders-101-other.xlsx", 0, false, false},
        TRefusedCase{"after_five_minutes", "", "orders-101-order.xlsx",
                     TExcelDownloads::kExpiryMs + 1, false, false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainSalesDownloads, AGivenUpDownloadTellsItsPageOnceAndFetchesNothingMore)
{
    const QString name = QStringLiteral("orders-101-order.xlsx");
    Downloads->GiveUp();
    EXPECT_TRUE(Told.empty());
    Expect(name);
    Downloads->GiveUp();
    Downloads->GiveUp();
    EXPECT_EQ(Told, std::vector<std::uintptr_t>{kAskingPage});
    Downloads->Download(Announcement(name));
    ProcessEventsFor(20);
    EXPECT_EQ(Fetches(name), 0u);
}

TEST_F(MainSalesDownloads, AFetchAnsweringAfterTheDownloadsWentChangesNothing)
{
    const QString name = QStringLiteral("orders-101-order.xlsx");
    bool asked = false;
    WhenShown<QFileDialog>([&asked](QFileDialog *ADialog) {
        asked = true;
        ADialog->reject();
    });
    Expect(name);
    Downloads->Download(Announcement(name));
    Downloads.reset();
    ASSERT_TRUE(ProcessEventsUntil([&name] { return Fetches(name) == 1; }));
    ProcessEventsFor(50);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(Opened.empty());
    EXPECT_TRUE(Told.empty());
}
