#pragma once

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UAppSettings.Default.h"
#include "UFendixFormBases.h"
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
    // The variables of the requests of that operation, in order.
    [[nodiscard]] QList<nlohmann::ordered_json> Variables(const QString &AOperationName);
    // What the stand-in's phone answers to the verifications of APhone ("DONE", "NOT_YET",
    // "FAIL").
    void SetIdentityStatus(const QString &APhone, const char *AStatus);
    // The screen the forms are scaled to (1024 x 728, the design size, unless set).
    void SetScreenSize(const QSize &ASize);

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
    std::unique_ptr<TFrmLoginMain> LoginWindow;
};

// Shows a popup outside a modal run (its reads run as they would), waits until AIdle holds (it
// may also put the popup into the state worth showing), and saves its picture as ShootWindow
// does; ACheck then looks at it.
template <class T>
void ShootPopup(const QString &AName, const QString &ASet, const QVariantList &AData,
                const QList<QObject *> &AObjects, const std::function<bool(T *)> &AIdle,
                const std::function<void(T *)> &ACheck = {})
{
    TFendixPopupForm::TCreateArgs args;
    args.Data = AData;
    args.Objects = AObjects;
    std::unique_ptr<T> popup(TFendixFormBase::CreateForm<T>(args));
    popup->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return AIdle(popup.get()); })) << AName.toStdString();
    ProcessEventsFor(150); // the fade-in
    ShootWindow(QStringLiteral("signin"), AName, ASet, popup.get());
    // Titles and texts stand in from the boxes' borders as in the other windows.
    EXPECT_EQ(EditTextsNearTheBorder(popup.get(), 12), std::vector<std::string>{})
        << AName.toStdString();
    if (ACheck)
        ACheck(popup.get());
}
