// The update windows: the start-up download window against the stand-in's update host (its
// check, the download's progress, cancel, the refused installers and the errors it tells), the
// two notices of a new version, and their screenshots in both style sets.

#include "support/UpdateHostFixture.h"

#include "MainWindowDouble.h"
#include "NotificationTests.h"
#include "UEventSounds.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScreens.h"
#include "UFrmDownloadUpdates.h"
#include "UFrmPopupMessage.h"
#include "UFrmShowMandatoryUpdates.h"
#include "UFrmShowUpdates.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

class DownloadWindowTest : public TUpdateHostFixture
{
protected:
    // The run is modal and returns only when the window closes, so a test sets up its watches
    // before calling this. The window works in FData, the folder where InstallerPath() looks for
    // the saved installer. The 5 ms interval makes progress arrive often enough for a watch to
    // catch values between start and end.
    int Execute(const TUpdateHandler &AHandler)
    {
        TFrmDownloadUpdates::TOptions options;
        options.ProgressIntervalMs = 5;
        return TFrmDownloadUpdates::Execute(AHandler, FData.path(), options);
    }

    TWindowKit Kit;
    TRecordedSounds Sounds;
};

TEST_F(DownloadWindowTest, TheSameFilesLetTheProgramStartWithoutAPopup)
{
    // The empty ProgramDigest is published as the digest of kProgramBytes, which SetUp wrote to
    // disk, so nothing differs. The library's digest goes out in upper case, so this also fails if
    // digests are compared by case.
    Publish(TPublication());
    TPopupAnswerer popups;
    EXPECT_EQ(Execute(Handler()), ModalResults::mrOk);
    EXPECT_TRUE(popups.Seen.empty());
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));
}

// The window has no owner: it stands centred on the monitor the program stands on (the one
// chosen in the settings), not where the system happens to put a new window.
TEST_F(DownloadWindowTest, StandsCentredOnTheProgramsMonitor)
{
    // The second work area is offset both ways, so a window centred on the wrong monitor cannot
    // pass: the centre of the first is (959, 519), that of the second (2602, 483).
    const QList<TScreenInfo> monitors{TScreenInfo{QRect(0, 0, 1920, 1040), 96},
                                      TScreenInfo{QRect(1920, 120, 1366, 728), 96}};
    Kit.Screens.Screens.FScreens = monitors;
    Kit.Screens.Screens.FPrimary = 0;
    Kit.Scope.Host.FMonitorIndex = 1;
    Publish(TPublication());
    QRect placed;
    // The geometry has to be read while the window is up, because Execute returns only after it
    // has closed. If the window never shows, placed stays a null rectangle, and contains() is
    // false for that.
    WhenShown<TFrmDownloadUpdates>(
        [&placed](TFrmDownloadUpdates *AWindow) { placed = AWindow->frameGeometry(); });
    EXPECT_EQ(Execute(Handler()), ModalResults::mrOk);
    const QRect area = monitors[1].WorkArea;
    EXPECT_TRUE(area.contains(placed)) << placed.x() << " " << placed.y();
    // One pixel of difference is allowed, since halving an odd remainder in whole pixels can round
    // either way.
    EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1) << placed.x();
    EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1) << placed.y();
}

TEST_F(DownloadWindowTest, AnUnreachableHostIsToldAndTheProgramStarts)
{
    TUpdateHandler::TSettings settings = Settings();
    // Port 1 of the local machine stands for a host that does not answer, so the check ends in an
    // error before there is a manifest.
    settings.BaseUrl = QStringLiteral("https://127.0.0.1:1/updates/qc/");
    TPopupAnswerer popups;
    // A failed check still gives mrOk, unlike a failed download of a needed update, which gives
    // mrCancel.
    EXPECT_EQ(Execute(TUpdateHandler(settings)), ModalResults::mrOk);
    ASSERT_EQ(popups.Seen.size(), 1U);
    EXPECT_EQ(popups.Seen[0].Desc, QStringLiteral("업데이트 서버에 연결할 수 없습니다."));
    EXPECT_EQ(popups.Seen[0].Title, Kit.Text("text.Commons.TitleUpdateNotice"));
}

TEST_F(DownloadWindowTest, AnUpdateIsDownloadedWithItsProgressCheckedAndStarted)
{
    TPublication publication = NewProgram();
    // The padding follows the script's last newline and starts with '#', so the shell takes it as
    // one long comment and the script still runs. It only makes the file big enough to come in
    // many chunks: about 128 KB in pieces of 4 KB, held near 64 KB.
    publication.Installer = kInstaller + QByteArray(128 * 1024, '#') + '\n';
    publication.ThrottleChunkBytes = 4 * 1024;
    // The download stops at half its size until the window has shown its progress there.
    publication.ThrottleHoldAfterBytes = publication.Installer.size() / 2;
    Publish(publication);
    TPopupAnswerer popups;
    std::vector<int> perMille;
    QString status;
    bool released = false;
    TWindowWatch watcher([&] {
        // Values are taken only in phDownloading, so those of the other phases cannot upset the
        // order checked below.
        if (auto *form = VisibleTopLevel<TFrmDownloadUpdates>();
            form && form->Phase() == TFrmDownloadUpdates::TPhase::phDownloading) {
            perMille.push_back(form->ProgressPerMille());
            status = form->StatusLabel()->Text();
            // Let go once the stand-in holds it (it may not have got there yet).
            if (!released && perMille.back() > 0)
                released = Server->Control("updates.release").value("released", 0) > 0;
        }
    });
    // mrClose tells the caller that the installer was started and the program has to make way for
    // it.
    EXPECT_EQ(Execute(Handler()), ModalResults::mrClose);
    EXPECT_TRUE(popups.Seen.empty());
    // The installer is a process of its own and may leave its marker only after Execute has
    // returned, so the marker is waited for.
    EXPECT_TRUE(ProcessEventsUntil([this] { return InstallerRan(); }));
    // The hold at half the size makes a value between the ends certain to be on show; without it a
    // fast download could go from 0 to 1000 between two ticks.
    EXPECT_TRUE(std::any_of(perMille.begin(), perMille.end(), [](int AValue) {
        return AValue > 0 && AValue < 1000;
    })) << "no progress was shown between the start and the end";
    EXPECT_TRUE(std::is_sorted(perMille.begin(), perMille.end()));
    EXPECT_EQ(status, Kit.Text("text.Commons.DownloadingUpdates"));
    // If the watch never saw the download, status is empty and would equal a text that is missing
    // from the kit, so the comparison above is not enough alone.
    EXPECT_FALSE(status.isEmpty());
}

TEST_F(DownloadWindowTest, AnInstallerThatIsNotTheManifestsIsRefusedAndTold)
{
    TPublication publication = NewProgram();
    // The host serves the whole installer, but the manifest carries the digest of other bytes. The
    // download itself succeeds and only the digest check can refuse the file.
    publication.InstallerDigest = Sha256Hex("another installer");
    Publish(publication);
    TPopupAnswerer popups;
    EXPECT_EQ(Execute(Handler()), ModalResults::mrCancel);
    ASSERT_EQ(popups.Seen.size(), 1U);
    EXPECT_EQ(popups.Seen[0].Type, TPopupMsgType::pmtError);
    EXPECT_EQ(popups.Seen[0].Desc, Kit.Text("text.Commons.UpdateFileInvalid"));
    EXPECT_EQ(popups.Seen[0].Title, Kit.Text("text.Commons.TitleUpdateFailed"));
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));
    // The condition is never true, so this is a plain wait of 100 ms with events running. It gives
    // an installer started by mistake the time to leave its marker.
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_FALSE(InstallerRan());
}

TEST_F(DownloadWindowTest, AMissingInstallerIsToldAndTheProgramEnds)
{
    TPublication publication = NewProgram();
    // The manifest still names the installer and its digest, so the check finds an update and the
    // failure comes only with the download.
    publication.InstallerServed = false;
    Publish(publication);
    TPopupAnswerer popups;
    EXPECT_EQ(Execute(Handler()), ModalResults::mrCancel);
    ASSERT_EQ(popups.Seen.size(), 1U);
    EXPECT_EQ(popups.Seen[0].Desc, QStringLiteral("업데이트 파일을 다운로드 받지 못했습니다."));
}

TEST_F(DownloadWindowTest, CancelEndsTheDownloadWithoutAnInstallerOrAPopup)
{
    TPublication publication = NewProgram();
    publication.Installer = kInstaller + QByteArray(256 * 1024, '#');
    publication.ThrottleChunkBytes = 4 * 1024;
    // Half of it comes, and the rest never does: the press falls during the download.
    publication.ThrottleHoldAfterBytes = publication.Installer.size() / 2;
    Publish(publication);
    TPopupAnswerer popups;
    bool clicked = false;
    TWindowWatch watcher([&] {
        auto *form = VisibleTopLevel<TFrmDownloadUpdates>();
        // Progress above 0 proves that the download has begun, so the press cannot fall in the
        // check. The flag keeps later ticks from pressing again.
        if (!clicked && form && form->ProgressPerMille() > 0) {
            clicked = true;
            ClickOn(form->CancelButton());
        }
    });
    // The result is the same as for a refused installer; the empty popup list is what tells the
    // user's own cancel from an error.
    EXPECT_EQ(Execute(Handler()), ModalResults::mrCancel);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(popups.Seen.empty());
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));
    EXPECT_FALSE(InstallerRan());
}

// The press falls after the last byte came and the checked installer was saved, before the
// window heard of it: the installer still never runs, its file goes, and the program starts no
// update.
TEST_F(DownloadWindowTest, CancelPressedOnceTheInstallerIsSavedStillStopsIt)
{
    TPublication publication = NewProgram();
    publication.Installer = kInstaller + QByteArray(64 * 1024, '#') + '\n';
    publication.ThrottleChunkBytes = 4 * 1024;
    publication.ThrottleHoldAfterBytes = publication.Installer.size() / 2;
    Publish(publication);
    TPopupAnswerer popups;
    bool clicked = false;
    bool saved = false;
    TWindowWatch watcher([&] {
        auto *form = VisibleTopLevel<TFrmDownloadUpdates>();
        if (clicked || !form || form->ProgressPerMille() == 0)
            return;
        // A count of 0 means that the host has not reached its hold yet. The next tick asks again,
        // and the press waits until the second half is really on its way.
        if (Server->Control("updates.release").value("released", 0) == 0)
            return;
        // No event of this thread runs meanwhile: the download's answer waits for the press.
        const QDeadlineTimer deadline(20000);
        // The download runs off the GUI thread, so the file can appear while this loop blocks the
        // window's events. The deadline ends the loop if the file never comes, and the test then
        // fails on saved instead of hanging.
        while (!QFileInfo::exists(InstallerPath()) && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        // Asked once more because the loop also ends at the deadline.
        saved = QFileInfo::exists(InstallerPath());
        clicked = true;
        ClickOn(form->CancelButton());
    });
    EXPECT_EQ(Execute(Handler()), ModalResults::mrCancel);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(popups.Seen.empty());
    // The result is left unused, as the marker is not expected; the wait ends early only if the
    // installer does run.
    ProcessEventsUntil([this] { return InstallerRan(); }, 300);
    EXPECT_FALSE(InstallerRan());
    EXPECT_FALSE(QFileInfo::exists(InstallerPath()));
}

TEST_F(DownloadWindowTest, AnInstallerChangedOnDiskAfterItsDownloadNeverRuns)
{
    Publish(NewProgram());
    const TUpdateHandler handler = Handler();
    // The handler is used without the window here, which leaves a gap between the download and the
    // start in which the file can be changed.
    const TUpdateCheck check = CheckNow(handler);
    ASSERT_TRUE(check.NeedUpdate);
    ASSERT_EQ(DownloadNow(handler, check, InstallerPath()),
              TUpdateHandler::TInstallResult::irDownloaded);
    QFile file(InstallerPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The longer file is still a valid script that would leave the marker. Only a second digest
    // check in StartInstaller keeps it from running, since the one after the download has already
    // passed.
    file.write("echo tampered\n");
    file.close();
    EXPECT_EQ(handler.StartInstaller(check, InstallerPath(), {}),
              TUpdateHandler::TInstallResult::irDigestMismatch);
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_FALSE(InstallerRan());
}

// One call of ProgressText and the text expected from it; a Total of 0 means that the size is not
// known.
struct TProgressCase
{
    const char *Name;
    qint64 Received;
    qint64 Total;
    const char *Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const TProgressCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class DownloadProgressText : public ::testing::TestWithParam<TProgressCase>
{
};

TEST_P(DownloadProgressText, ShowsBytesInTheCLocale)
{
    EXPECT_EQ(
        TFrmDownloadUpdates::ProgressText(GetParam().Received, GetParam().Total).toStdString(),
        GetParam().Expected);
}

// Kilobytes are rounded to whole numbers, so 1536 bytes (1.5 KB) give "2 KB". The percentage is
// cut, not rounded: 12,900,000 of 41,943,040 bytes is 30.76 % and shows as 30. It also stops at
// 100 when more comes than was announced, as with 2048 of 1024.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadProgressText,
    ::testing::Values(TProgressCase{"size_unknown", 1536, 0, "2 KB"},
                      TProgressCase{"nothing_yet", 0, 40 * 1024 * 1024, "0 KB / 40.0 MB (0%)"},
                      TProgressCase{"part", 12'900'000, 40 * 1024 * 1024,
                                    "12.3 MB / 40.0 MB (30%)"},
                      TProgressCase{"all", 512 * 1024, 512 * 1024, "512 KB / 512 KB (100%)"},
                      TProgressCase{"more_than_announced", 2048, 1024, "2 KB / 1 KB (100%)"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// ---- The notices of a new version --------------------------------------------------------

class TNoticeParent final : public TFendixFormAnalytic
{
public:
    TNoticeParent()
    {
        // The size is set first because the panel takes rect() as it is at that moment.
        resize(640, 400);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

class UpdateNoticeTest : public ::testing::Test
{
protected:
    // Runs the popup T modally and lets AAct work on it once shown; returns its result.
    template <class T> TModalResult Run(const std::function<void(T *)> &AAct)
    {
        bool acted = false;
        TWindowWatch watcher([&] {
            if (auto *popup = VisibleTopLevel<T>(); popup && !acted) {
                // Set before the action, which may run events itself: a tick in the middle of it
                // must not act on the popup again.
                acted = true;
                AAct(popup);
            }
        });
        return TFendixPopupForm::ExecuteWith<T>(&Parent, nullptr);
    }

    UpdateNoticeTest() { Parent.show(); }

    // Kit comes before Parent so that the styles and texts are in place when the form is built,
    // and still there when it is destroyed.
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TMainWindowDouble Window;
    TNoticeParent Parent;
};

TEST_F(UpdateNoticeTest, TheOptionalNoticeRestartsOrIsLeft)
{
    const TModalResult cancelled =
        Run<TFrmShowUpdates>([](TFrmShowUpdates *APopup) { ClickOn(APopup->CancelButton()); });
    EXPECT_EQ(cancelled, ModalResults::mrCancel);
    // Delivers what the popup may have posted, so that a count of 0 means no message was sent and
    // not one still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(Window.Count(UmRestartApplication::Id), 0);

    QString title;
    const TModalResult restarted = Run<TFrmShowUpdates>([&](TFrmShowUpdates *APopup) {
        title = APopup->Title()->Text();
        ClickOn(APopup->RestartButton());
    });
    EXPECT_EQ(restarted, ModalResults::mrOk);
    EXPECT_EQ(title, Kit.Text("text.Commons.UpdateExists"));
    // The restart is a message to the main window that may arrive after the popup has closed, so
    // it is waited for; it has to come exactly once.
    EXPECT_TRUE(ProcessEventsUntil([this] { return Window.Count(UmRestartApplication::Id) == 1; }));
    EXPECT_TRUE(Sounds.Played.empty());
}

TEST_F(UpdateNoticeTest, TheMandatoryNoticeEndsOnlyThroughRestart)
{
    // Visibility is noted after each attempt to leave (Escape, a click on the dimming, close()),
    // so a failure shows which of them ended the popup.
    std::vector<bool> stillShown;
    const TModalResult result =
        Run<TFrmShowMandatoryUpdates>([&](TFrmShowMandatoryUpdates *APopup) {
            PressKey(APopup, Qt::Key_Escape);
            stillShown.push_back(APopup->isVisible());
            ClickDimming(APopup);
            stillShown.push_back(APopup->isVisible());
            APopup->close();
            stillShown.push_back(APopup->isVisible());
            ClickOn(APopup->RestartButton());
        });
    EXPECT_EQ(result, ModalResults::mrOk);
    EXPECT_EQ(stillShown, std::vector<bool>({true, true, true}));
    EXPECT_EQ(Sounds.Played, std::vector<TSoundEffectType>({TSoundEffectType::sftPopup}));
    EXPECT_TRUE(ProcessEventsUntil([this] { return Window.Count(UmRestartApplication::Id) == 1; }));
}

TEST_F(UpdateNoticeTest, TheMainWindowShowsANoticeAfterItsSenderAndNeverTwiceAtOnce)
{
    TWindowMessageReceiver receiver; // the main window's, replacing the double's
    // From here the notice messages open popups over Parent through this receiver.
    HandleUpdateNotices(receiver, &Parent);
    int shownDuringSend = 0;
    int popupsSeen = 0;
    TWindowWatch watcher([&] {
        int visible = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmShowMandatoryUpdates *>(w) && w->isVisible())
                ++visible;
        // Keeps the highest number of notices visible at one time, so two stacked popups would
        // give 2.
        popupsSeen = std::max(popupsSeen, visible);
        // A popup that already has its result may still be visible for a while; only an unanswered
        // one is clicked.
        if (auto *popup = VisibleTopLevel<TFrmShowMandatoryUpdates>();
            popup && popup->ModalResult() == ModalResults::mrNone)
            ClickOn(popup->RestartButton());
    });
    WindowMessages::Send(UmShowMandatoryUpdates());
    // Looked at between the two sends: the first must have returned without opening its popup, and
    // the second then meets a notice that is still pending.
    shownDuringSend += VisibleTopLevel<TFrmShowMandatoryUpdates>() ? 1 : 0;
    WindowMessages::Send(UmShowMandatoryUpdates());
    EXPECT_EQ(shownDuringSend, 0);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return popupsSeen > 0 && !VisibleTopLevel<TFrmShowMandatoryUpdates>(); }));
    // Leaves time for a second popup to open late, after the first one has gone.
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(popupsSeen, 1);
    // Two notices one after the other would still leave popupsSeen at 1. The sound tells them
    // apart, as each mandatory notice plays one when it opens.
    EXPECT_EQ(Sounds.Played.size(), 1U);
}

// ---- Screenshots --------------------------------------------------------------------------

class UpdateWindowShots : public TUpdateHostFixture,
                          public ::testing::WithParamInterface<const char *>
{
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the kit can already take its
    // style set from it here.
    UpdateWindowShots() : Kit(QString::fromLatin1(GetParam())) {}
    [[nodiscard]] QString Set() const { return QString::fromLatin1(GetParam()); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
};

TEST_P(UpdateWindowShots, DownloadWindowAndItsError)
{
    TPublication publication = NewProgram();
    publication.Installer = kInstaller + QByteArray(192 * 1024, '#');
    publication.ThrottleChunkBytes = 16 * 1024;
    publication.ThrottleDelayMs = 20;
    // The download stops at half its size until the window is closed, so the picture is taken
    // at 30 % or more however slowly the test runs.
    publication.ThrottleHoldAfterBytes = publication.Installer.size() / 2;
    Publish(publication);
    {
        // The check as it shows: grabbed before its answer can arrive (which is then dropped).
        TUpdateHandler::TSettings noHost = Settings();
        noHost.BaseUrl.clear();
        std::unique_ptr<TFrmDownloadUpdates> checking(
            TFendixFormBase::CreateForm<TFrmDownloadUpdates>(TUpdateHandler(noHost), FData.path(),
                                                             TFrmDownloadUpdates::TOptions()));
        // Shown without Execute, so the test's code goes on at once while the window is still in
        // its first phase.
        checking->show();
        EXPECT_EQ(checking->Phase(), TFrmDownloadUpdates::TPhase::phChecking);
        EXPECT_EQ(checking->StatusLabel()->Text(), Kit.Text("text.Commons.CheckForUpdates"));
        ShootWindow(QStringLiteral("board"), QStringLiteral("update_checking"), Set(),
                    checking.get());
    }
    bool downloadingShot = false;
    TWindowWatch watcher([&] {
        auto *form = VisibleTopLevel<TFrmDownloadUpdates>();
        if (!form)
            return;
        // The hold at half the size leaves the progress near 500 per mille, so the 300 asked for
        // here is sure to be reached, and the download cannot finish before the picture.
        if (!downloadingShot && form->ProgressPerMille() >= 300) {
            downloadingShot = true;
            ShootWindow(QStringLiteral("board"), QStringLiteral("update_downloading"), Set(), form);
            // Escape cancels the download, which ends the modal run with mrCancel; the host would
            // hold the rest back for ever.
            PressKey(form, Qt::Key_Escape);
        }
    });
    TFrmDownloadUpdates::TOptions options;
    options.ProgressIntervalMs = 5;
    EXPECT_EQ(TFrmDownloadUpdates::Execute(Handler(), FData.path(), options),
              ModalResults::mrCancel);
    EXPECT_TRUE(downloadingShot);

    // The program's digest still differs, so an update is needed, but its file is gone: the window
    // gets as far as the download and then tells the error.
    publication.InstallerServed = false;
    publication.ThrottleChunkBytes = 0;
    publication.ThrottleHoldAfterBytes = 0;
    Publish(publication);
    bool errorShot = false;
    // The first watch still ticks during this run, but downloadingShot is already set, so it
    // leaves the second window alone.
    TWindowWatch errorWatcher([&] {
        if (auto *popup = VisibleTopLevel<TFrmPopupMessage>(); popup && !errorShot) {
            errorShot = true;
            // Moves the popup's animation on before the picture is taken.
            Kit.Clock.Step(100);
            ShootWindow(QStringLiteral("board"), QStringLiteral("update_error"), Set(), popup);
            popup->SetModalResult(ModalResults::mrOk);
        }
    });
    EXPECT_EQ(TFrmDownloadUpdates::Execute(Handler(), FData.path(), options),
              ModalResults::mrCancel);
    EXPECT_TRUE(errorShot);
}

TEST_P(UpdateWindowShots, Notices)
{
    TNoticeParent parent;
    parent.show();
    // The popup is taken as auto so that one lambda serves both notice classes.
    auto shoot = [&](const QString &AName, auto *APopup) {
        Kit.Clock.Step(100);
        ShootWindow(QStringLiteral("board"), AName, Set(), APopup);
    };
    {
        TWindowWatch watcher([&] {
            if (auto *popup = VisibleTopLevel<TFrmShowUpdates>();
                popup && popup->ModalResult() == ModalResults::mrNone) {
                shoot(QStringLiteral("update_notice"), popup);
                popup->SetModalResult(ModalResults::mrCancel);
            }
        });
        EXPECT_EQ(TFendixPopupForm::ExecuteWith<TFrmShowUpdates>(&parent, nullptr),
                  ModalResults::mrCancel);
    }
    // Takes the restart message that the click on the mandatory notice's button sends.
    TMainWindowDouble window;
    TWindowWatch watcher([&] {
        if (auto *popup = VisibleTopLevel<TFrmShowMandatoryUpdates>();
            popup && popup->ModalResult() == ModalResults::mrNone) {
            shoot(QStringLiteral("update_mandatory"), popup);
            // This notice is ended through its button, whereas the optional one above is simply
            // given a result.
            ClickOn(popup->RestartButton());
        }
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TFrmShowMandatoryUpdates>(&parent, nullptr),
              ModalResults::mrOk);
}

INSTANTIATE_TEST_SUITE_P(Sets, UpdateWindowShots, StyleSets(), StyleSetName);

} // namespace
