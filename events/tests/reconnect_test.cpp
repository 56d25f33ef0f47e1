// The way back of a lost live-event connection: the waits between the tries (growing, then
// capped, never given up), the count of reconnections and its reset after a stable period, and
// the reconnect popup that runs the tries, with its pictures in both style sets.

#include "ManualDueClock.h"
#include "NotificationTests.h"

#include "UFendixActivityIndicators.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrmReconnectSocket.h"
#include "ULocales.h"
#include "USocketReconnections.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ModalResults;

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;

// A reconnection on a hand-moved clock whose tries are counted and answered by the test.
struct TReconnectionRig
{
    explicit TReconnectionRig(int ASpread = 0)
    {
        Reconnection.SetRandom([ASpread](int) { return ASpread; });
        Reconnection.Connect = [this] {
            ++Tries;
            return StartSucceeds;
        };
        Reconnection.Reset();
    }
    // Moves the clock to the next try and starts it.
    bool TryWhenDue()
    {
        Clock.AdvanceMs(Reconnection.NextTryAtMs() - Clock.NowMs());
        return Reconnection.IsTryDue() && Reconnection.BeginTry();
    }

    TManualDueClock Clock;
    TSocketReconnection Reconnection;
    int Tries = 0;
    bool StartSucceeds = true;
};

struct TWaitCase
{
    const char *Name;
    int Spread;                        // what the random source answers
    int ReconnectionsBefore;           // reconnections counted before this loss
    std::vector<qint64> ExpectedWaits; // before each try, the tries all failing
};
void PrintTo(const TWaitCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ReconnectWaits : public ::testing::TestWithParam<TWaitCase>
{
};

TEST_P(ReconnectWaits, GrowWithTheFailedTriesAndStopGrowingButNeverStopTrying)
{
    const TWaitCase &param = GetParam();
    TReconnectionRig rig(param.Spread);
    for (int i = 0; i < param.ReconnectionsBefore; ++i) {
        rig.Reconnection.Lost();
        rig.Reconnection.ScheduleTry();
        ASSERT_TRUE(rig.TryWhenDue());
        rig.Reconnection.TryConnected();
        rig.Reconnection.Finish();
        rig.Clock.AdvanceMs(kMinuteMs); // well inside the stable period
    }
    rig.Reconnection.Lost();
    std::vector<qint64> waits;
    for (std::size_t i = 0; i < param.ExpectedWaits.size(); ++i) {
        waits.push_back(rig.Reconnection.ScheduleTry());
        ASSERT_TRUE(rig.TryWhenDue());
        rig.Reconnection.TryFailed(QStringLiteral("refused"));
        EXPECT_TRUE(rig.Reconnection.IsReconnecting()) << "gave up after " << i + 1;
    }
    EXPECT_EQ(waits, param.ExpectedWaits);
    EXPECT_EQ(rig.Reconnection.FailedTries(), static_cast<int>(param.ExpectedWaits.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReconnectWaits,
    ::testing::Values(
        TWaitCase{"FirstLossShortestSpread",
                  0,
                  0,
                  {2000, 12000, 22000, 32000, 42000, 42000, 42000, 42000}},
        TWaitCase{"FirstLossLongestSpread", 2999, 0, {4999, 14999, 24999, 34999, 44999, 44999}},
        // A random source answering out of range never stretches a wait past its spread.
        TWaitCase{"RandomOutOfRange", 100000, 0, {4999, 14999}},
        TWaitCase{"FourReconnectionsBefore", 0, 4, {2000, 12000}},
        // The connection keeps dropping: its tries start at the longest wait.
        TWaitCase{"FiveReconnectionsBefore", 0, 5, {42000, 42000}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(SocketReconnection, ACountOfReconnectionsStartsAgainAfterAStablePeriod)
{
    TReconnectionRig rig;
    for (int i = 0; i < 6; ++i) {
        rig.Reconnection.Lost();
        rig.Reconnection.ScheduleTry();
        ASSERT_TRUE(rig.TryWhenDue());
        rig.Reconnection.TryConnected();
        rig.Reconnection.Finish();
    }
    EXPECT_EQ(rig.Reconnection.ReconnectionCount(), 6);
    rig.Clock.AdvanceMs(TSocketReconnection::kStablePeriodMs);
    rig.Reconnection.Lost();
    EXPECT_EQ(rig.Reconnection.ReconnectionCount(), 0);
    EXPECT_EQ(rig.Reconnection.ScheduleTry(), TSocketReconnection::kFirstWaitMs);
}

TEST(SocketReconnection, ATryEndsOnceAndOnlyInOneWay)
{
    TReconnectionRig rig;
    std::vector<bool> ended;
    QObject::connect(&rig.Reconnection, &TSocketReconnection::TryEnded,
                     [&ended](bool AConnected) { ended.push_back(AConnected); });
    rig.Reconnection.Lost();
    rig.Reconnection.ScheduleTry();
    EXPECT_FALSE(rig.Reconnection.IsTryDue()) << "before its wait is over";
    ASSERT_TRUE(rig.TryWhenDue());
    EXPECT_FALSE(rig.Reconnection.BeginTry()) << "a second try while one runs";
    rig.Reconnection.TryFailed(QStringLiteral("refused"));
    rig.Reconnection.TryConnected(); // late: no try runs
    EXPECT_EQ(ended, std::vector<bool>{false});
    EXPECT_EQ(rig.Tries, 1);

    // A connection that cannot even start is a failed try.
    rig.StartSucceeds = false;
    rig.Reconnection.ScheduleTry();
    EXPECT_FALSE(rig.TryWhenDue());
    EXPECT_EQ(ended, (std::vector<bool>{false, false}));
    EXPECT_EQ(rig.Reconnection.FailedTries(), 2);

    // A try that takes too long is overdue.
    rig.StartSucceeds = true;
    rig.Reconnection.ScheduleTry();
    ASSERT_TRUE(rig.TryWhenDue());
    rig.Clock.AdvanceMs(TSocketReconnection::kTryTimeoutMs - 1);
    EXPECT_FALSE(rig.Reconnection.IsTryOverdue());
    rig.Clock.AdvanceMs(1);
    EXPECT_TRUE(rig.Reconnection.IsTryOverdue());
}

TEST(SocketReconnection, ADueTryWaitsForTheRenewalOfTheToken)
{
    TReconnectionRig rig;
    int renewalsEnded = 0;
    QObject::connect(&rig.Reconnection, &TSocketReconnection::TokenRenewalEnded,
                     [&renewalsEnded] { ++renewalsEnded; });
    rig.Reconnection.Lost();
    rig.Reconnection.SetTokenRenewing(true);
    rig.Reconnection.ScheduleTry();
    rig.Clock.AdvanceMs(kMinuteMs);
    EXPECT_FALSE(rig.Reconnection.IsTryDue());
    rig.Reconnection.SetTokenRenewing(false);
    EXPECT_EQ(renewalsEnded, 1);
    EXPECT_TRUE(rig.Reconnection.IsTryDue());
}

struct TStatusCase
{
    const char *Name;
    TReconnectStatus Status;
    const char *Expected;
};
void PrintTo(const TStatusCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ReconnectStatus : public ::testing::TestWithParam<TStatusCase>
{
};

TEST_P(ReconnectStatus, SaysHowLongOrdersCannotArriveAndWhatHappensNow)
{
    EXPECT_EQ(ReconnectStatusText(GetParam().Status).toStdString(),
              std::string(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReconnectStatus,
    ::testing::Values(
        TStatusCase{"Waiting",
                    {12 * kSecondMs, false, false, 4200},
                    "새 주문을 받지 못하고 있습니다 (0분 12초째)\n5초 뒤에 다시 연결합니다"},
        TStatusCase{"Trying",
                    {10 * kMinuteMs + 1500, true, false, 0},
                    "새 주문을 받지 못하고 있습니다 (10분 1초째)\n지금 다시 연결하고 있습니다"},
        TStatusCase{
            "WaitingForTheToken",
            {75 * kSecondMs, false, true, 0},
            "새 주문을 받지 못하고 있습니다 (1분 15초째)\n로그인 정보를 새로 받고 있습니다"},
        // A due try that has not started yet never says "in 0 seconds" nor a time below zero.
        TStatusCase{"DueNow",
                    {0, false, false, -300},
                    "새 주문을 받지 못하고 있습니다 (0분 0초째)\n0초 뒤에 다시 연결합니다"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The form the popup opens over (its dimming covers it).
class TReconnectOwner final : public TFendixFormAnalytic
{
public:
    TReconnectOwner()
    {
        resize(800, 560);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

class ReconnectPopup : public ::testing::Test
{
protected:
    ReconnectPopup()
    {
        Owner.move(40, 40);
        Owner.show();
        Rig.Reconnection.Lost();
    }

    TModalResult Run(std::function<void(TFrmReconnectSocket *)> AStep)
    {
        WhenShown<TFrmReconnectSocket>(std::move(AStep));
        return TFrmReconnectSocket::Execute(&Owner, nullptr, &Rig.Reconnection);
    }
    // Moves the clock to the next try: the popup starts it.
    void TryNow() { Rig.Clock.Advance(Rig.Reconnection.NextTryAtMs() - Rig.Clock.NowMs()); }

    TWindowKit Kit;
    TRecordedSounds Sounds;
    TReconnectionRig Rig{1000};
    TReconnectOwner Owner;
};

// Ten minutes of an outage on the hand-moved clock: the popup keeps trying with its capped wait,
// says for how long orders have not arrived, and neither Esc nor a press on the dimmed area ends
// it; a try that connects does.
TEST_F(ReconnectPopup, TriesUntilConnectedAndNothingButItsButtonEndsItMeanwhile)
{
    std::vector<qint64> triedAt;
    Rig.Reconnection.Connect = [&] {
        triedAt.push_back(Rig.Clock.NowMs());
        return true;
    };
    QString statusAfterTenMinutes;
    bool stillOpen = false;
    const qint64 lostAt = Rig.Clock.NowMs();
    const TModalResult result = Run([&](TFrmReconnectSocket *APopup) {
        EXPECT_EQ(APopup->Title()->Text(), Kit.Text("text.Commons.TitleDisconnectedToServer"));
        EXPECT_TRUE(APopup->WaitTimer().IsActive());
        EXPECT_TRUE(triedAt.empty()) << "the first try waits";
        while (Rig.Clock.NowMs() - lostAt < 10 * kMinuteMs) {
            TryNow();
            if (!Rig.Reconnection.IsTrying()) {
                ADD_FAILURE() << "no try when due";
                break;
            }
            Rig.Reconnection.TryFailed(QStringLiteral("connection refused"));
        }
        PressKey(APopup, Qt::Key_Escape);
        ClickDimming(APopup);
        stillOpen = APopup->isVisible();
        Rig.Clock.Advance(kSecondMs);
        statusAfterTenMinutes = APopup->Status()->Text();
        TryNow();
        Rig.Reconnection.TryConnected();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(stillOpen);
    ASSERT_GE(triedAt.size(), 15U);
    // 2, 12, 22, 32 and 42 seconds (and a second of spread), then 42 seconds each.
    EXPECT_EQ(triedAt[0] - lostAt, 3 * kSecondMs);
    EXPECT_EQ(triedAt[4] - triedAt[3], 43 * kSecondMs);
    EXPECT_EQ(triedAt.back() - triedAt[triedAt.size() - 2], 43 * kSecondMs);
    EXPECT_TRUE(
        statusAfterTenMinutes.startsWith(QStringLiteral("새 주문을 받지 못하고 있습니다 (1")))
        << statusAfterTenMinutes.toStdString();
    EXPECT_TRUE(Sounds.Played.empty());
}

// The connection may come back by another way than its try (the store entered again joins the
// rooms, a try given up as too long connects after all): the restoration's end ends it too, and
// its board is not left behind a popup that says it is still reconnecting.
TEST_F(ReconnectPopup, TheRestorationsEndEndsItWhateverConnected)
{
    bool stillOpen = false;
    const TModalResult result = Run([&](TFrmReconnectSocket *APopup) {
        Rig.Reconnection.TryConnected(); // no try of its own runs: nothing to end there
        Rig.Reconnection.Restore();
        stillOpen = APopup->isVisible();
        if (stillOpen)
            ClickOn(APopup->RestartButton());
    });
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Rig.Tries, 0);
}

TEST_F(ReconnectPopup, ItsButtonEndsItDuringAWaitWithoutAnotherTry)
{
    const TModalResult result = Run([&](TFrmReconnectSocket *APopup) {
        EXPECT_EQ(APopup->RestartButton()->Text(), Kit.Text("text.Commons.CloseApplication"));
        ClickOn(APopup->RestartButton());
    });
    EXPECT_EQ(result, mrRestartApplication);
    EXPECT_EQ(Rig.Tries, 0);
}

// The popup comes by itself, where staff may be pressing: a press on its button in its first
// moments was aimed at what stood there before and ends nothing; once it has stood, the button
// ends it. The presses go to the window on top at the screen point, as the window system sends
// them; the first as the popup comes, the second as staff press once it has stood.
TEST_F(ReconnectPopup, APressOnItsButtonAsItComesEndsNothing)
{
    bool endedAtOnce = true;
    const TModalResult result = Run([&](TFrmReconnectSocket *APopup) {
        Kit.Clock.Step(20, 10);
        TFendixButton *button = APopup->RestartButton();
        const QPoint at = button->mapToGlobal(button->rect().center());
        QWindow *window = WindowOnTopAt(at);
        if (window == nullptr) {
            ADD_FAILURE() << "no window at the popup's button";
            APopup->close();
            return;
        }
        PressWindowAtOnce(window, at);
        ReleaseWindowAt(window, at);
        endedAtOnce = APopup->ModalResult() != ModalResults::mrNone;
        PressWindowAt(window, at);
        ReleaseWindowAt(window, at);
        // A failed check leaves no popup running.
        if (APopup->ModalResult() == ModalResults::mrNone)
            APopup->close();
    });
    EXPECT_FALSE(endedAtOnce);
    EXPECT_EQ(result, mrRestartApplication);
    EXPECT_EQ(Rig.Tries, 0);
}

TEST_F(ReconnectPopup, ATryThatTakesTooLongFailsAndTheNextOneIsScheduled)
{
    int failures = 0;
    QObject::connect(&Rig.Reconnection, &TSocketReconnection::TryEnded,
                     [&](bool AConnected) { failures += AConnected ? 0 : 1; });
    const TModalResult result = Run([&](TFrmReconnectSocket *APopup) {
        TryNow();
        EXPECT_TRUE(Rig.Reconnection.IsTrying());
        Rig.Clock.Advance(TSocketReconnection::kTryTimeoutMs);
        EXPECT_FALSE(Rig.Reconnection.IsTrying());
        EXPECT_GT(Rig.Reconnection.NextTryAtMs(), Rig.Clock.NowMs());
        ClickOn(APopup->RestartButton());
    });
    EXPECT_EQ(result, mrRestartApplication);
    EXPECT_EQ(failures, 1);
}

TEST_F(ReconnectPopup, ASecondRequestWhileOneIsOpenAnswersAtOnceAndLeavesTheFirst)
{
    TModalResult second = mrNone;
    const TModalResult first = Run([&](TFrmReconnectSocket *APopup) {
        second = TFrmReconnectSocket::Execute(&Owner, nullptr, &Rig.Reconnection);
        EXPECT_TRUE(APopup->isVisible());
        TryNow();
        Rig.Reconnection.TryConnected();
    });
    EXPECT_EQ(second, mrAbort);
    EXPECT_EQ(first, mrOk);
}

// The session ends while a due try waits for the token: the program stops reconnecting before
// the renewal ends and closes the popup. Until it is closed the popup looks again each second,
// not at once over and over for a try that can no longer start.
TEST_F(ReconnectPopup, OnceTheProgramStopsReconnectingItLooksAgainEachSecond)
{
    const TModalResult result = Run([&](TFrmReconnectSocket *APopup) {
        Rig.Reconnection.SetTokenRenewing(true);
        Rig.Clock.Advance(Rig.Reconnection.NextTryAtMs() - Rig.Clock.NowMs());
        EXPECT_FALSE(Rig.Reconnection.IsTrying());
        Rig.Reconnection.Finish();
        Rig.Reconnection.SetTokenRenewing(false);
        EXPECT_TRUE(APopup->WaitTimer().IsActive());
        EXPECT_EQ(APopup->WaitTimer().DueAtMs() - Rig.Clock.NowMs(), kSecondMs);
        EXPECT_EQ(Rig.Tries, 0);
        APopup->close();
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(ReconnectPopup, AProgramCloseEndsIt)
{
    const TModalResult result = Run([](TFrmReconnectSocket *APopup) { APopup->close(); });
    EXPECT_EQ(result, mrCancel);
}

class ReconnectPopupShots : public ::testing::TestWithParam<const char *>
{
protected:
    ReconnectPopupShots() : Kit(QString::fromLatin1(GetParam()))
    {
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
        Rig.Reconnection.Lost();
    }
    ~ReconnectPopupShots() override { TFendixFormBase::SetMainForm(nullptr); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TReconnectionRig Rig{1500};
    TReconnectOwner Owner;
};

// Waiting for the next try a few minutes into an outage, and while a try runs; on a small
// monitor, then on a large one (the owner, the program's main form, half as large again).
TEST_P(ReconnectPopupShots, BothStyleSetsOnASmallAndALargeMonitor)
{
    QSize smallSize;
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        SCOPED_TRACE(size.toStdString());
        if (size == QLatin1String("large"))
            ChangeScale(&Owner, 3, 2);
        WhenShown<TFrmReconnectSocket>([&](TFrmReconnectSocket *APopup) {
            Kit.Clock.Step(100);
            Rig.Clock.AdvanceMs(3 * kMinuteMs + 25 * kSecondMs);
            for (int i = 0; i < 3; ++i) {
                Rig.Reconnection.ScheduleTry();
                Rig.Reconnection.BeginTry();
                Rig.Reconnection.TryFailed(QStringLiteral("refused"));
            }
            Rig.Clock.Advance(4 * kSecondMs);
            Kit.Clock.Step(150, 3);
            ShootWindow(QStringLiteral("events"), QStringLiteral("reconnect_waiting_") + size,
                        Kit.Set(), APopup);
            if (size == QLatin1String("small"))
                smallSize = APopup->size();
            else
                EXPECT_NEAR(APopup->width(), smallSize.width() * 3 / 2, 2);
            Rig.Clock.Advance(kMinuteMs);
            Kit.Clock.Step(150, 2);
            ShootWindow(QStringLiteral("events"), QStringLiteral("reconnect_trying_") + size,
                        Kit.Set(), APopup);
            EXPECT_TRUE(Rig.Reconnection.IsTrying());
            Rig.Reconnection.TryConnected();
        });
        EXPECT_EQ(TFrmReconnectSocket::Execute(&Owner, nullptr, &Rig.Reconnection), mrOk);
        // Joined again; the next outage.
        Rig.Reconnection.Finish();
        Rig.Reconnection.Lost();
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ReconnectPopupShots, StyleSets(), StyleSetName);

// The turning picture: the lit dot moves one place every SpeedMs while shown, and stands still
// when stopped.
TEST(ActivityIndicator, TheLitDotTurnsAtItsSpeed)
{
    TWindowKit kit;
    TFendixActivityIndicator indicator;
    indicator.SetSpeedMs(150);
    indicator.resize(40, 40);
    indicator.show();
    EXPECT_EQ(indicator.LitDot(), 0);
    kit.Clock.Step(150);
    EXPECT_EQ(indicator.LitDot(), 1);
    kit.Clock.Step(150);
    EXPECT_EQ(indicator.LitDot(), 2);
    indicator.SetAnimating(false);
    kit.Clock.Step(150, 3);
    EXPECT_EQ(indicator.LitDot(), 2) << "stopped";
    indicator.SetAnimating(true);
    kit.Clock.Step(150, TFendixActivityIndicator::kDotCount);
    EXPECT_EQ(indicator.LitDot(), 2) << "once round";
    // With the driver's jump to the end a turn ends within its start: it must not start again
    // and again without returning.
    indicator.SetAnimating(false);
    kit.Clock.Driver.SetJumpToEnd(true);
    indicator.SetAnimating(true);
    kit.Clock.Step(10);
    EXPECT_EQ(indicator.LitDot(), 2);
}

// The driver ticks far more often than the lit dot moves: the picture is painted again only when
// another dot lights (its parents under it are painted with it), never at every tick.
TEST(ActivityIndicator, PaintsAgainOnlyWhenAnotherDotLights)
{
    struct TPaintCounter final : QObject
    {
        int Count = 0;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Paint)
                ++Count;
            return false;
        }
    };
    // A picture taken by hand paints too: it is not counted.
    const auto picture = [](TFendixActivityIndicator &AIndicator, TPaintCounter &ACounter) {
        const int counted = ACounter.Count;
        QImage image = AIndicator.grab().toImage();
        ACounter.Count = counted;
        return image;
    };
    TWindowKit kit;
    TFendixActivityIndicator indicator;
    indicator.SetSpeedMs(150);
    indicator.resize(40, 40);
    TPaintCounter paints;
    indicator.installEventFilter(&paints);
    indicator.show();
    QCoreApplication::processEvents();
    ASSERT_GE(paints.Count, 1) << "the shown picture is painted";
    paints.Count = 0;
    const QImage before = picture(indicator, paints);
    std::vector<QImage> pictures;
    for (int tick = 1; tick <= 30; ++tick) {
        kit.Clock.Step(10);
        QCoreApplication::processEvents();
        if (tick % 15 == 0)
            pictures.push_back(picture(indicator, paints));
    }
    EXPECT_EQ(indicator.LitDot(), 2);
    EXPECT_EQ(paints.Count, 2) << "one paint for each dot lit";
    // Each of those paints shows the dot that lit.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_NE(pictures[0], before);
    EXPECT_NE(pictures[1], pictures[0]);
}

} // namespace
