#pragma once

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UAppSettings.Default.h"
#include "USignInRoutes.h"
#include "WindowTests.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TFrmLoginMain;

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
    TDesignSizeScreens Screens;
    QString StyleName = QStringLiteral("default");
    TScopedProgramKitHost ProgramHost{[this] { return StyleName; }};
    QList<TRecordedToast> Toasts;
    QList<TFirstStartType> FirstStarts;
    std::unique_ptr<TFrmLoginMain> LoginWindow;
};
