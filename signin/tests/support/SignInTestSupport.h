#pragma once

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UAppSettings.Default.h"
#include "UFendixScreens.h"
#include "USignInRoutes.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TFrmLoginMain;

// One 1024 x 728 monitor at 96 DPI: forms at their design size.
class TDesignScreens final : public IFendixScreens
{
public:
    bool ScreenOf(const QWidget *, TScreenInfo &AInfo) const override
    {
        AInfo = Primary();
        return true;
    }
    int Count() const override { return 1; }
    TScreenInfo Screen(int) const override { return Primary(); }
    TScreenInfo Primary() const override { return TScreenInfo{QRect(0, 0, 1024, 728), 96}; }
};

struct TRecordedToast
{
    TSignInToastKind Kind;
    QString Text;
};

// The sign-in windows against a fresh stand-in, with the program's kit host (shipped styles
// and locale texts), settings in a temporary file, and routes that record what they were asked.
class SignInTest : public ::testing::Test
{
protected:
    // One stand-in for the suite, reset before each test; the program's data folder in a
    // temporary folder of the process.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A login window shown (not modal) with its login frame up.
    TFrmLoginMain *OpenLoginWindow(TLoginType AType = TLoginType::ltNormal);
    // Types and logs in, then waits until the login has ended one way or another.
    void TypeAndLogIn(const QString &ALoginId, const QString &APassword);
    int RequestCount(const QString &AOperationName);
    [[nodiscard]] QString LastAgreements();
    [[nodiscard]] bool HasToast(const QString &ALocaleKey) const;

    // Waits until no server operation runs (the module stays usable for the next test).
    static bool WaitForIdle();

    static inline std::unique_ptr<TScopedCapturingLogger> Logs;
    static inline std::shared_ptr<TTestServer> Server;
    TMainWindowDouble Window;
    QTemporaryDir Dir;
    std::unique_ptr<TDefaultAppSetting> Settings;
    TDesignScreens Screens;
    IFendixScreens *PreviousScreens = nullptr;
    QString StyleName = QStringLiteral("default");
    QList<TRecordedToast> Toasts;
    std::unique_ptr<TFrmLoginMain> LoginWindow;
};

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs AStep once on the first visible top-level window of class T (for example inside its
// modal run), polling every few milliseconds until AStep has run or ATimeoutMs passed.
template <class T> void WhenWindowShows(std::function<void(T *)> AStep, int ATimeoutMs = 5000)
{
    auto *timer = new QTimer(qApp);
    auto left = std::make_shared<int>(ATimeoutMs / 5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left, AStep] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<T *>(widget); window && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                AStep(window);
                return;
            }
        }
        if (--*left <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}
