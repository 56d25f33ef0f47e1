#pragma once

#include "CapturingLogger.h"
#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UAppSettings.Default.h"
#include "UFendixFormBases.h"
#include "UFendixScreens.h"
#include "USignInRoutes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TFrmLoginMain;

// One monitor at 96 DPI, 1024 x 728 by default: forms at their design size (a larger one
// scales them up).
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
    TScreenInfo Primary() const override { return TScreenInfo{QRect(QPoint(0, 0), Size), 96}; }

    QSize Size{1024, 728};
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
    // The variables of the requests of that operation, in order.
    [[nodiscard]] QList<nlohmann::ordered_json> Variables(const QString &AOperationName);
    // What the stand-in's phone answers to the verifications of APhone ("DONE", "NOT_YET",
    // "FAIL").
    void SetIdentityStatus(const QString &APhone, const char *AStatus);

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

class TFendixEdit;
class QWidget;

// Where a picture for a look by eye goes (the build folder's, else the temporary folder).
[[nodiscard]] QString ShotPath(const QString &AName);

// Shows a popup outside a modal run (its reads run as they would), waits until AIdle holds (it
// may also put the popup into the state worth showing), and saves a picture of it; ACheck then
// looks at it.
template <class T>
void ShootPopup(const QString &AName, const QVariantList &AData, const QList<QObject *> &AObjects,
                const std::function<bool(T *)> &AIdle, const std::function<void(T *)> &ACheck = {})
{
    TFendixPopupForm::TCreateArgs args;
    args.Data = AData;
    args.Objects = AObjects;
    std::unique_ptr<T> popup(TFendixFormBase::CreateForm<T>(args));
    popup->show();
    EXPECT_TRUE(ProcessEventsUntil([&] { return AIdle(popup.get()); }, 5000))
        << AName.toStdString();
    ProcessEventsFor(150); // the fade-in
    EXPECT_TRUE(popup->grab().save(ShotPath(AName))) << AName.toStdString();
    if (ACheck)
        ACheck(popup.get());
}

// Real input on shown windows: a left click in the middle of a control, text typed into a box
// (its old text replaced), and the focus moved out of a box (as Tab does).
void ClickOn(QWidget *AWidget);
void TypeInto(TFendixEdit *ABox, const QString &AText);
void LeaveBox(TFendixEdit *ABox);
// A fresh, visible window of class T that can take keys (the top of the modal stack).
template <class T> T *ShownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// A script of steps run inside modal runs: each step waits until its condition holds, then
// acts (a click that opens the next modal window returns only when that window ended, so the
// steps are polled from a timer of the running event loop). A step that never becomes ready
// within the script's time, or a modal window still running that long after the last step,
// fails the test, and every modal window is asked to end so the test never hangs.
class TUiScript final
{
public:
    explicit TUiScript(int ATimeoutMs = 20000) : FTimeoutMs(ATimeoutMs) {}
    ~TUiScript();

    TUiScript &Then(const QString &AName, std::function<bool()> AReady, std::function<void()> AAct);
    // The same step when ready is just "a window of class T is shown"; AAct gets it.
    template <class T> TUiScript &OnWindow(const QString &AName, std::function<void(T *)> AAct)
    {
        return Then(
            AName, [] { return ShownWindow<T>() != nullptr; },
            [AAct] {
                if (T *window = ShownWindow<T>())
                    AAct(window);
            });
    }
    // Starts polling (every few milliseconds) from the running event loop.
    void Start();
    [[nodiscard]] bool Finished() const { return FNext >= FSteps.size(); }
    // The name of the step that never became ready, or empty.
    [[nodiscard]] QString Stuck() const { return FStuck; }
    // Runs the event loop until the script finished or failed.
    bool RunToEnd();

private:
    struct TStep
    {
        QString Name;
        std::function<bool()> Ready;
        std::function<void()> Act;
    };
    void Poll();
    void HandOverPolling();
    void Abandon();

    QList<TStep> FSteps;
    qsizetype FNext = 0;
    int FTimeoutMs;
    qint64 FStepStartedMs = 0;
    QString FStuck;
    QTimer *FTimer = nullptr;
};
