// The last resort for an escaping exception: thrown in a slot (a real click) and in a timer, it
// reaches the exception window through the application's guard; the fatal entry holds the
// message and the stack recorded at the throw, with customer data masked; a failure while the
// window shows opens no second one; restart goes through the main window when there is one,
// else starts the program again with "--restart"; pictures in both style sets.

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "NotificationTests.h"

#include "UExceptionGuards.h"
#include "UFendixButtons.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrmExceptionHandler.h"
#include "UGuiThreadCalls.h"
#include "UStackTraces.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// The form the window opens over.
class TExceptionOwner final : public TFendixFormAnalytic
{
public:
    TExceptionOwner()
    {
        resize(800, 600);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

// Throws where a store's data would be in the message.
[[noreturn]] void ThrowFromHandler()
{
    throw std::runtime_error("order 6201 failed for 010-1234-5678 (kim@example.com)");
}

class ExceptionWindow : public ::testing::Test
{
protected:
    ExceptionWindow()
    {
        InstallStackTraceHooks();
        TFrmExceptionHandler::Install();
        TFrmExceptionHandler::SetRestartHooks({[this](const TRestartCommand &ACommand) {
                                                   Started.push_back(ACommand);
                                                   return StartWorks;
                                               },
                                               [this] { ++Terminated; }});
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
    }
    ~ExceptionWindow() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        TFrmExceptionHandler::SetRestartHooks({});
        TFrmExceptionHandler::Uninstall();
        RemoveStackTraceHooks();
    }

    [[nodiscard]] std::vector<TCapturingLogger::TEntry> Fatals()
    {
        std::vector<TCapturingLogger::TEntry> fatals;
        for (const auto &entry : Log.Logger().Entries())
            if (entry.Code == QLatin1String("UNHANDLED_EXCEPTION"))
                fatals.push_back(entry);
        return fatals;
    }

    TScopedCapturingLogger Log;
    TWindowKit Kit;
    TExceptionOwner Owner;
    std::vector<TRestartCommand> Started;
    bool StartWorks = true;
    int Terminated = 0;
};

TEST_F(ExceptionWindow, AnExceptionInAClickedSlotAndInATimerReachesTheWindow)
{
    QPushButton button(&Owner);
    button.setGeometry(10, 10, 80, 30);
    button.show();
    QObject::connect(&button, &QPushButton::clicked, &Owner, [] { ThrowFromHandler(); });
    struct TRoad
    {
        const char *Name;
        std::function<void()> Throw;
    };
    const TRoad roads[] = {
        {"a clicked slot", [&] { ClickOn(&button); }},
        {"a timer", [&] { QTimer::singleShot(0, &Owner, [] { ThrowFromHandler(); }); }},
    };
    for (const TRoad &road : roads) {
        SCOPED_TRACE(road.Name);
        bool shown = false;
        WhenShown<TFrmExceptionHandler>([&](TFrmExceptionHandler *AWindow) {
            shown = true;
            // The window shows no exception text; the memo is staff's own, empty.
            EXPECT_TRUE(AWindow->Memo()->Text().isEmpty());
            EXPECT_TRUE(AWindow->CloseButton()->isEnabled());
            ClickOn(AWindow->CloseButton());
        });
        road.Throw();
        ProcessEventsUntil([&] { return shown && !TFrmExceptionHandler::IsShowing(); }, 10000);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(TFrmExceptionHandler::IsShowing());
    }
    // The program goes on: the owner still answers.
    EXPECT_TRUE(Owner.isVisible());
    ASSERT_EQ(Fatals().size(), 2u);
    for (const auto &fatal : Fatals()) {
        EXPECT_EQ(fatal.Level, TLogLevel::llFatal);
        const QStringList lines = fatal.Message.split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3) << fatal.Message.toStdString();
        // The message first, customer data masked, then the stack of the throw.
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("order 6201 failed for 010-****-5678")))
            << lines[0].toStdString();
        EXPECT_FALSE(fatal.Message.contains(QLatin1String("1234-5678")));
        EXPECT_FALSE(fatal.Message.contains(QLatin1String("kim@example.com")));
        EXPECT_TRUE(fatal.Message.contains(QLatin1String("ThrowFromHandler")))
            << fatal.Message.toStdString();
    }
}

TEST_F(ExceptionWindow, AnExceptionOnAnotherThreadsEventLoopOpensTheWindowOnTheGuiThread)
{
    // A thread with an event loop of its own (the live connection's) goes through the same
    // guard: the entry is written there, the window opens on the GUI thread only.
    QThread thread;
    QObject worker;
    worker.moveToThread(&thread);
    thread.start();
    QThread *shownOn = nullptr;
    WhenShown<TFrmExceptionHandler>([&](TFrmExceptionHandler *AWindow) {
        shownOn = QThread::currentThread();
        EXPECT_EQ(AWindow->thread(), QCoreApplication::instance()->thread());
        ClickOn(AWindow->CloseButton());
    });
    ASSERT_TRUE(CallLater(&worker, [] { ThrowFromHandler(); }));
    ProcessEventsUntil([&] { return shownOn != nullptr && !TFrmExceptionHandler::IsShowing(); },
                       10000);
    thread.quit();
    thread.wait();
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
    ASSERT_EQ(Fatals().size(), 1u);
    EXPECT_TRUE(
        Fatals()[0].Message.startsWith(QLatin1String("order 6201 failed for 010-****-5678")))
        << Fatals()[0].Message.toStdString();
    // The program goes on.
    EXPECT_TRUE(Owner.isVisible());
}

TEST_F(ExceptionWindow, AFailureWhileTheWindowShowsOpensNoSecondWindow)
{
    int windows = 0;
    WhenShown<TFrmExceptionHandler>([&](TFrmExceptionHandler *AWindow) {
        ++windows;
        // Two more failures while it is open: logged, no window over it.
        QTimer::singleShot(0, AWindow, [] { ThrowFromHandler(); });
        QTimer::singleShot(0, AWindow, [] { throw 42; });
        ProcessEventsUntil([&] { return Fatals().size() == 3; }, 5000);
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += qobject_cast<TFrmExceptionHandler *>(widget) != nullptr && widget->isVisible();
        EXPECT_EQ(open, 1);
        ClickOn(AWindow->CloseButton());
    });
    QTimer::singleShot(0, &Owner, [] { ThrowFromHandler(); });
    ProcessEventsUntil([&] { return windows > 0 && !TFrmExceptionHandler::IsShowing(); }, 10000);
    EXPECT_EQ(windows, 1);
    ASSERT_EQ(Fatals().size(), 3u);
    EXPECT_TRUE(Fatals()[2].Message.startsWith(QLatin1String("unknown exception")));
}

TEST_F(ExceptionWindow, RestartGoesThroughTheMainWindowWhenThereIsOne)
{
    std::optional<TMainWindowDouble> main;
    main.emplace();
    int restarts = 0;
    main->On<UmRestartApplication>([&](UmRestartApplication &) { ++restarts; });
    WhenShown<TFrmExceptionHandler>(
        [&](TFrmExceptionHandler *AWindow) { ClickOn(AWindow->RestartButton()); });
    QTimer::singleShot(0, &Owner, [] { ThrowFromHandler(); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return restarts == 1; }, 10000));
    EXPECT_TRUE(Started.empty());
    EXPECT_EQ(Terminated, 0);

    // Before there is a main window (the login window, say): a new process with "--restart",
    // then this one ends.
    main.reset();
    WhenShown<TFrmExceptionHandler>(
        [&](TFrmExceptionHandler *AWindow) { ClickOn(AWindow->RestartButton()); });
    QTimer::singleShot(0, &Owner, [] { ThrowFromHandler(); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return Terminated == 1; }, 10000));
    ASSERT_EQ(Started.size(), 1u);
    EXPECT_EQ(Started[0].Program, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(Started[0].Arguments.contains(QStringLiteral("--restart")));
    EXPECT_EQ(restarts, 1);
}

TEST_F(ExceptionWindow, ARestartThatCannotStartTheProgramLeavesThisOneRunning)
{
    // Before there is a main window: the new process does not start, so this one must not end
    // (the store would be left with no program at all); the failure is logged.
    StartWorks = false;
    WhenShown<TFrmExceptionHandler>(
        [&](TFrmExceptionHandler *AWindow) { ClickOn(AWindow->RestartButton()); });
    QTimer::singleShot(0, &Owner, [] { ThrowFromHandler(); });
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Started.size() == 1 && !TFrmExceptionHandler::IsShowing(); }, 10000));
    EXPECT_EQ(Terminated, 0);
    EXPECT_TRUE(Owner.isVisible());
    bool logged = false;
    for (const auto &entry : Log.Logger().Entries())
        logged = logged || entry.Code == QLatin1String("RESTART_FAILED");
    EXPECT_TRUE(logged);
}

// ---- Pictures

class ExceptionWindowShots : public ::testing::TestWithParam<const char *>
{
protected:
    ExceptionWindowShots() : Kit(QString::fromLatin1(GetParam()))
    {
        TFrmExceptionHandler::Install();
        TFendixFormBase::SetMainForm(&Owner);
        Owner.show();
    }
    ~ExceptionWindowShots() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        TFrmExceptionHandler::Uninstall();
    }
    TScopedCapturingLogger Log;
    TWindowKit Kit;
    TExceptionOwner Owner;
};

TEST_P(ExceptionWindowShots, OnASmallAndALargeMonitor)
{
    for (const QString &size : {QStringLiteral("small"), QStringLiteral("large")}) {
        SCOPED_TRACE(size.toStdString());
        if (size == QLatin1String("large"))
            ChangeScale(&Owner, 3, 2);
        WhenShown<TFrmExceptionHandler>([&](TFrmExceptionHandler *AWindow) {
            Kit.Clock.Step(100);
            ShootWindow(QStringLiteral("board"), QStringLiteral("exception_") + size, Kit.Set(),
                        AWindow);
            ClickOn(AWindow->CloseButton());
        });
        bool shot = false;
        QTimer::singleShot(0, &Owner, [&] {
            shot = true;
            ThrowFromHandler();
        });
        ProcessEventsUntil([&] { return shot && !TFrmExceptionHandler::IsShowing(); }, 10000);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, ExceptionWindowShots, StyleSets(), StyleSetName);

} // namespace
