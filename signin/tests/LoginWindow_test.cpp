#include "support/SignInTestSupport.h"

#include "PressProbes.h"
#include "TestCaseNames.h"
#include "UAppSettings.Default.h"
#include "UAutoSignIns.h"
#include "UConsentRows.h"
#include "UCredentialStores.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScreens.h"
#include "UFendixStyles.h"
#include "UFrameForgotLoginId.h"
#include "UFrameForgotPassword.h"
#include "UFrameLogin.h"
#include "UFrmLoginMain.h"
#include "UFrmShowTerms.h"
#include "ULocales.h"
#include "ULoginErrors.h"
#include "UPressSettles.h"
#include "UUsers.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A refused login against the stand-in and what the frame shows for it.
struct TRefusalCase
{
    const char *Name;
    const char *LoginId;
    const char *Password;
    // A control call that scripts the refusal, or nullptr.
    const char *Control;
    nlohmann::ordered_json ControlBody;
    const char *Line01Key; // nullptr: the line stays empty
    const char *Line02Key;
    int PanelDownTop;
    const char *ToastKey; // nullptr: no toast
};

void PrintTo(const TRefusalCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class LoginRefusals : public SignInTest, public ::testing::WithParamInterface<TRefusalCase>
{
};

const nlohmann::ordered_json kTeapot = {
    {"status", 200},
    {"operationName", "loginUser"},
    {"contentType", "application/json"},
    {"body", R"({"data":null,"errors":[{"message":"no","extensions":{"code":"TEAPOT"}}]})"}};

TEST_P(LoginRefusals, ShowTheirMessageAndKeepTheWindowOnTheLoginFrame)
{
    const TRefusalCase &c = GetParam();
    if (c.Control)
        Server->Control(c.Control, c.ControlBody);
    TFrmLoginMain *window = OpenLoginWindow();
    TypeAndLogIn(QString::fromUtf8(c.LoginId), QString::fromUtf8(c.Password));
    TFrameLogin *frame = window->FrameLogin();
    EXPECT_EQ(frame->lblLoginError01->Text(),
              c.Line01Key ? LocaleText(QString::fromUtf8(c.Line01Key)) : QString());
    EXPECT_EQ(frame->lblLoginError02->Text(),
              c.Line02Key ? LocaleText(QString::fromUtf8(c.Line02Key)) : QString());
    if (c.Line01Key) {
        EXPECT_FALSE(frame->lblLoginError01->Text().isEmpty()) << "the table has the text";
    }
    EXPECT_EQ(frame->panelDown->y(), c.PanelDownTop);
    if (c.ToastKey) {
        ASSERT_EQ(Toasts.size(), 1);
        EXPECT_EQ(Toasts[0].Kind, TSignInToastKind::stkWarning);
        EXPECT_EQ(Toasts[0].Text, LocaleText(QString::fromUtf8(c.ToastKey)));
        EXPECT_FALSE(Toasts[0].Text.isEmpty());
    } else {
        EXPECT_TRUE(Toasts.isEmpty());
    }
    EXPECT_EQ(window->ModalResult(), ModalResults::mrNone);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->edtLoginId->isEnabled());
    EXPECT_FALSE(CurrentUser()->LoggedIn());
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginRefusals,
    ::testing::Values(TRefusalCase{"WrongPasswordWarnsOnTwoLines",
                                   "store01",
                                   "wrong-pass1",
                                   nullptr,
                                   {},
                                   "errors.account.LOGIN_FAIL_WARNING01",
                                   "errors.account.LOGIN_FAIL_WARNING02",
                                   297,
                                   nullptr},
                      TRefusalCase{"DeniedStoreLinksShowTheirText", "store01", "pass1234!",
                                   "denyStoreUsers", nlohmann::ordered_json::object(),
                                   "errors.account.AUTHORIZATION_DENY", nullptr, 277, nullptr},
                      TRefusalCase{"FailedRequestIsANetworkToast",
                                   "store01",
                                   "pass1234!",
                                   "fail",
                                   {{"status", 404}, {"operationName", "loginUser"}},
                                   nullptr,
                                   nullptr,
                                   277,
                                   "errors.account.networkError"},
                      TRefusalCase{"UnknownCodeIsTheGeneralToast", "store01", "pass1234!", "fail",
                                   kTeapot, nullptr, nullptr, 277, "errors.account.login-error"}),
    [](const ::testing::TestParamInfo<TRefusalCase> &AInfo) { return AInfo.param.Name; });

// The rows of the table that the shipped texts hide, with a table that has none.
TEST(LoginErrorTable, CodesWithoutTextsOfTheirOwnFollowTheTable)
{
    const auto bare = [](const QString &AKey) {
        return AKey.endsWith(QStringLiteral("01")) || AKey.endsWith(QStringLiteral("02"))
                       || AKey.endsWith(QStringLiteral("Error"))
                       || AKey.endsWith(QStringLiteral("error"))
                   ? QStringLiteral("[") + AKey + u']'
                   : QString();
    };
    const auto decide = [&](const char *ACode) {
        TGqlErrors errors;
        errors.AddError(QString(), QString::fromUtf8(ACode), QString(), QString());
        return DecideLoginError(errors, bare);
    };
    using TAction = TLoginErrorView::TAction;
    EXPECT_EQ(decide("LOGIN_BLOCK").Action, TAction::leClearRestriction);
    EXPECT_EQ(decide("REQUEST_FAIL").ToastText, QStringLiteral("[errors.account.networkError]"));
    EXPECT_EQ(decide("LOGIN_FAIL_WARNING").Line02,
              QStringLiteral("[errors.account.LOGIN_FAIL_WARNING02]"));
    EXPECT_EQ(decide("").Action, TAction::leToast);
    EXPECT_EQ(DecideLoginError(TGqlErrors{}, bare).Action, TAction::leaNone);
    // A code with a text of its own wins over its row.
    const auto own = [](const QString &AKey) {
        return AKey == QLatin1String("errors.account.REQUEST_FAIL") ? QStringLiteral("offline")
                                                                    : QString();
    };
    TGqlErrors offline;
    offline.AddError(QString(), QStringLiteral("REQUEST_FAIL"), QString(), QString());
    const TLoginErrorView view = DecideLoginError(offline, own);
    EXPECT_EQ(view.Action, TAction::leLabel);
    EXPECT_EQ(view.Line01, QStringLiteral("offline"));
}

TEST_F(SignInTest, TheRememberedIdIsFilledInAndASuccessfulLoginKeepsItButNoPassword)
{
    Settings->SetSaveUserId(true);
    Settings->SetUserId(QStringLiteral("store01"));
    TFrmLoginMain *window = OpenLoginWindow();
    TFrameLogin *frame = window->FrameLogin();
    EXPECT_EQ(frame->edtLoginId->Text(), QStringLiteral("store01"));
    EXPECT_TRUE(frame->chkSaveLoginId->Checked());
    TypeAndLogIn(QStringLiteral("store01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    // Without auto-login the stored digest and the switch stay as they were.
    EXPECT_FALSE(Settings->AutoLogin());
    EXPECT_TRUE(Settings->Password().isEmpty());
    EXPECT_TRUE(Settings->AccountCreated());
    EXPECT_EQ(Settings->UserId(), QStringLiteral("store01"));
}

// The check boxes and links lie on the window itself: their panel paints the window's colour,
// never a lighter band below the error lines.
TEST_F(SignInTest, TheLowerPanelPaintsTheWindowsOwnColourInBothStyleSets)
{
    for (const char *set : {"default", "dark"}) {
        SCOPED_TRACE(set);
        StyleName = QString::fromLatin1(set);
        TFrmLoginMain *window = OpenLoginWindow();
        TFrameLogin *frame = window->FrameLogin();
        const QString windowColour = window->panelRight->ColorsBack().Normal().name();
        EXPECT_EQ(frame->panelDown->ColorsBack().Normal().name(), windowColour);
        EXPECT_EQ(frame->panelDown->ColorsBorder().Normal().name(), windowColour);
        // As painted: between the check boxes and the links, and right of the second box.
        const QImage image = window->grab().toImage();
        for (const QPoint at : {QPoint(200, 44), QPoint(frame->panelDown->width() - 8, 20)}) {
            const QPoint onWindow = frame->panelDown->mapTo(window, at);
            EXPECT_EQ(image.pixelColor(onWindow).name(), windowColour) << at.x() << "," << at.y();
        }
        LoginWindow.reset();
        TFendixFormBase::SetMainForm(nullptr);
    }
}

// The window's own close cross and the terms popup's stand on their window's background in both
// style sets, at the design size and on a large screen, as the kit's popups' close does: no
// lighter square until the pointer comes. The terms themselves read on the popup's ground too,
// never on the platform's white ("signin_shot_login_close_<screen>_<set>.png",
// "signin_shot_terms_close_<screen>_<set>.png").
struct TCloseCrossCase
{
    const char *Name;
    QSize Screen; // empty: the design size
    const char *Set;
};
void PrintTo(const TCloseCrossCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name << "_" << ACase.Set;
}

class CloseCrosses : public SignInTest, public ::testing::WithParamInterface<TCloseCrossCase>
{
};

TEST_P(CloseCrosses, StandOnTheirWindowsBackground)
{
    const TCloseCrossCase &c = GetParam();
    StyleName = QString::fromLatin1(c.Set);
    if (!c.Screen.isEmpty())
        SetScreenSize(c.Screen);
    const QString shot = QString::fromLatin1(c.Name) + QLatin1Char('_');
    TFrmLoginMain *window = OpenLoginWindow();
    const QColor background = window->panelRight->ColorsBack().Normal();
    ASSERT_EQ(background, FendixStyles()
                              .GetStyle(StyleName, QStringLiteral("panels-background"))
                              ->GetColor(QStringLiteral("colors.back.normal")));
    ShootWindow(QStringLiteral("signin"), shot + QStringLiteral("login_close"), StyleName, window);
    ExpectCloseCrossOnBackground(window, window->btnClose, background);
    ShootPopup<TFrmShowTerms>(
        shot + QStringLiteral("terms_close"), StyleName,
        {QStringLiteral("서비스 이용약관"),
         QStringLiteral("<h3>제1조 (목적)</h3><p>이 약관은 서비스의 이용 조건을 정합니다.</p>")},
        {}, [](TFrmShowTerms *) { return true; },
        [&background](TFrmShowTerms *APopup) {
            ExpectCloseCrossOnBackground(APopup, APopup->btnClose, background);
            // The document reads on the same ground, in the title's colour.
            const QImage picture = APopup->grab().toImage();
            const QRect text = RectIn(APopup, APopup->webTerms);
            EXPECT_EQ(picture.pixelColor(text.right() - 4, text.bottom() - 4).name().toStdString(),
                      background.name().toStdString());
            EXPECT_EQ(APopup->webTerms->palette().color(QPalette::Text).name().toStdString(),
                      APopup->lblTitle->CurrentTextColor().name().toStdString());
        });
}

INSTANTIATE_TEST_SUITE_P(Screens, CloseCrosses,
                         ::testing::Values(TCloseCrossCase{"design", QSize(), "default"},
                                           TCloseCrossCase{"design", QSize(), "dark"},
                                           TCloseCrossCase{"large", QSize(1920, 1080), "default"},
                                           TCloseCrossCase{"large", QSize(1920, 1080), "dark"}),
                         [](const ::testing::TestParamInfo<TCloseCrossCase> &AInfo) {
                             return std::string(AInfo.param.Name) + "_" + AInfo.param.Set;
                         });

// The window stands centred on its monitor's work area, at its top, whatever the scaling made of
// its width (it was placed at its design width, before the scaling, 176 px right of the middle
// of a 1600 px screen).
TEST_F(SignInTest, TheWindowStandsCentredAtTheTopOfItsMonitor)
{
    for (const QSize screen : {QSize(), QSize(1920, 1080), QSize(1600, 1100)}) {
        SCOPED_TRACE(screen.width());
        if (!screen.isEmpty())
            SetScreenSize(screen);
        TFrmLoginMain *window = OpenLoginWindow();
        const QRect area = KitScreens().Primary().WorkArea;
        EXPECT_LE(std::abs(window->frameGeometry().center().x() - area.center().x()), 1)
            << window->frameGeometry().x() << " " << window->width() << " " << area.width();
        EXPECT_EQ(window->frameGeometry().top(), area.top());
        LoginWindow.reset();
        TFendixFormBase::SetMainForm(nullptr);
    }
}

// The digest signs in as well as the password: with auto-login the settings file keeps neither
// (a digest an older version left goes too), and the session token waits in the credential
// store, where the automatic sign-in of the next start finds it.
TEST_F(SignInTest, AutoLoginKeepsTheSessionTokenAndNeverThePasswordOrItsDigest)
{
    Settings->SetPassword(kFixturePasswordDigest);
    Settings->SaveSettingFile();
    TFrmLoginMain *window = OpenLoginWindow();
    TFrameLogin *frame = window->FrameLogin();
    frame->chkSaveLoginId->SetChecked(false);
    frame->ckbAutoLogin->SetChecked(true);
    EXPECT_TRUE(frame->chkSaveLoginId->Checked()) << "auto-login keeps the ID too";
    EXPECT_FALSE(frame->chkSaveLoginId->isEnabled());
    TypeAndLogIn(QStringLiteral("store01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_TRUE(Settings->AutoLogin());
    EXPECT_TRUE(Settings->Password().isEmpty());

    // As the login left the file on disk.
    QFile file(Dir.filePath(QStringLiteral("appSettings.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\"auto-login\": true"));
    EXPECT_FALSE(text.contains(kFixturePasswordDigest.toUtf8()));
    EXPECT_FALSE(text.contains(kFixturePassword.toUtf8()));
    const QString token = CurrentUser()->GetRefreshToken();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(text.contains(token.toUtf8()));

    EXPECT_EQ(CredentialStore().Load(QStringLiteral("store01")), std::optional<QString>(token));
    CurrentUser()->ForceLogout();
    CurrentUser()->Clear();
    EXPECT_EQ(AutoSignIn::SignIn(*CurrentUser(), CredentialStore(), QStringLiteral("store01")),
              AutoSignIn::TResult::rSignedIn);
}

// Every way a new refresh token reaches the user while the automatic sign-in keeps a session:
// against a server that rotates refresh tokens the kept one is spent, and the next start signs
// in only with the newest. A user who did not choose the automatic sign-in gets nothing kept.

struct TNewSessionCase
{
    const char *Name;
    void (*Reach)(bool &ADone);
    bool AutoLogin;         // the settings' auto-login
    const char *SettingsId; // the settings' login ID
    bool Kept;              // the newest token is kept
};

void PrintTo(const TNewSessionCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class NewSessions : public SignInTest, public ::testing::WithParamInterface<TNewSessionCase>
{
protected:
    void TearDown() override
    {
        CurrentUser()->SetOnNewRefreshToken({});
        SignInTest::TearDown();
    }
};

void RenewAsync(bool &ADone)
{
    CurrentUser()->GenerateAccessTokenAsync(
        [&ADone](TObject *) { ADone = true; },
        [](TObject *, int, const TGqlErrors &, const QString &) {});
}

void RenewOnThisThread(bool &ADone)
{
    QString content;
    ADone = CurrentUser()->GenerateAccessToken(content);
}

// As the store link's page signs in again once the link is made.
void SignInAgain(bool &ADone)
{
    CurrentUser()->LogInAsync(
        kFixtureLoginId, kFixturePasswordDigest, [&ADone](TObject *) { ADone = true; },
        [](TObject *, int, const TGqlErrors &, const QString &) {});
}

TEST_P(NewSessions, ReplaceTheKeptOneWhileTheAutomaticSignInKeepsOne)
{
    Server->Control("rotateRefreshTokens");
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
    const QString first = CurrentUser()->GetRefreshToken();
    ASSERT_TRUE(CredentialStore().Save(kFixtureLoginId, first));
    Settings->SetAutoLogin(GetParam().AutoLogin);
    Settings->SetUserId(QString::fromLatin1(GetParam().SettingsId));
    AutoSignIn::KeepRenewedSessions(*CurrentUser(), CredentialStore(), *Settings);

    bool done = false;
    GetParam().Reach(done);
    ASSERT_TRUE(ProcessEventsUntil([&] { return done; })) << Logs->Logger().AllText().toStdString();
    const QString newest = CurrentUser()->GetRefreshToken();
    ASSERT_NE(newest, first);
    EXPECT_EQ(CredentialStore().Load(kFixtureLoginId).value_or(QString()).toStdString(),
              (GetParam().Kept ? newest : first).toStdString());
    if (!GetParam().Kept)
        return;
    // The next start, from nothing but the kept token.
    CurrentUser()->ForceLogout();
    CurrentUser()->Clear();
    EXPECT_EQ(AutoSignIn::SignIn(*CurrentUser(), CredentialStore(), kFixtureLoginId),
              AutoSignIn::TResult::rSignedIn);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, NewSessions,
    ::testing::Values(
        TNewSessionCase{"RenewalDuringTheSession", RenewAsync, true, "store01", true},
        TNewSessionCase{"RenewalOnTheMainThread", RenewOnThisThread, true, "store01", true},
        TNewSessionCase{"SignInAgainAfterAStoreLink", SignInAgain, true, "store01", true},
        TNewSessionCase{"AutoLoginOff", RenewAsync, false, "store01", false},
        TNewSessionCase{"AutoLoginOfAnotherUser", RenewAsync, true, "other01", false}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// What the next start does after an automatic sign-in, from nothing but the kept session: each
// user is sent where a typed login would send them.
struct TAutoSignInCase
{
    const char *Name;
    const char *LoginId;
    TLoginType Expected;
};

void PrintTo(const TAutoSignInCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class AutoSignInDecisions : public SignInTest, public ::testing::WithParamInterface<TAutoSignInCase>
{
};

TEST_P(AutoSignInDecisions, SendTheUserWhereATypedLoginWould)
{
    const QString loginId = QString::fromLatin1(GetParam().LoginId);
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(loginId, kFixturePasswordDigest, content));
    ASSERT_TRUE(AutoSignIn::Remember(*CurrentUser(), CredentialStore()));
    CurrentUser()->ForceLogout();
    CurrentUser()->Clear();
    ASSERT_EQ(AutoSignIn::SignIn(*CurrentUser(), CredentialStore(), loginId),
              AutoSignIn::TResult::rSignedIn);
    EXPECT_EQ(static_cast<int>(AutoSignIn::DecideLoginType(*CurrentUser())),
              static_cast<int>(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Users, AutoSignInDecisions,
    ::testing::Values(
        TAutoSignInCase{"AllAgreed", "store01", TLoginType::ltAutoLogin},
        TAutoSignInCase{"WithoutAStore", "nostore01", TLoginType::ltNormal},
        TAutoSignInCase{"TermsNotAgreed", "terms01", TLoginType::ltLoggedInButNeedAgreeTerms},
        TAutoSignInCase{"PasswordExpired", "expired01", TLoginType::ltNeedChangePassword}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(SignInTest, WithoutAutoLoginNoSessionIsKept)
{
    CredentialStore().Remove(QStringLiteral("store01"));
    OpenLoginWindow();
    TypeAndLogIn(QStringLiteral("store01"), kFixturePassword);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    EXPECT_FALSE(CredentialStore().Load(QStringLiteral("store01")).has_value());
}

TEST_F(SignInTest, EmptyBoxesLeaveTheLoginDisabledAndSendNothing)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TFrameLogin *frame = window->FrameLogin();
    const QStringList ids = {QString(), QStringLiteral("store01"), QString()};
    const QStringList passwords = {QString(), QString(), kFixturePassword};
    for (int i = 0; i < ids.size(); ++i) {
        frame->edtLoginId->SetText(ids[i]);
        frame->edtPassword->SetText(passwords[i]);
        EXPECT_FALSE(frame->btnLogin->isEnabled()) << i;
        frame->Login();
        EXPECT_FALSE(frame->LoggingIn()) << i;
    }
    EXPECT_EQ(RequestCount(QStringLiteral("loginUser")), 0);
    frame->edtLoginId->SetText(QStringLiteral("store01"));
    EXPECT_TRUE(frame->btnLogin->isEnabled());
}

TEST_F(SignInTest, AUserWithoutAStoreEndsWith301AndTheWizardCreatesOne)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TypeAndLogIn(QStringLiteral("nostore01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), mrLoginWithoutStoreUser);
    const auto text = [](const QString &AKey) { return AKey; };
    const TSignInStep login = TSignInStep::Login(TLoginType::ltNormal);
    const TSignInStep storeOnly = NextSignInStep(login, mrLoginWithoutStoreUser, text);
    EXPECT_EQ(storeOnly.Kind, TSignInStep::TKind::skWizard);
    EXPECT_EQ(storeOnly.WizardType, TFirstStartType::fstCreateStoreOnly);
    EXPECT_EQ(NextSignInStep(login, mrLoginSignUp, text).WizardType, TFirstStartType::fstSignIn);
    const TSignInStep closed = NextSignInStep(login, ModalResults::mrCancel, text);
    EXPECT_EQ(closed.Kind, TSignInStep::TKind::skDone);
    EXPECT_FALSE(closed.SignedIn);
}

TEST(ConsentRow, ItemsOfDifferentHeightsShareOneMiddleLine)
{
    QWidget panel;
    QWidget box(&panel), caption(&panel), hidden(&panel);
    box.resize(30, 32);
    caption.resize(60, 20);
    hidden.resize(10, 50);
    hidden.hide();
    LayoutConsentRow({&box, &hidden, &caption}, 14, 40);
    EXPECT_EQ(box.geometry().center().y(), caption.geometry().center().y());
    EXPECT_EQ(box.y(), 40);
    EXPECT_GT(caption.x(), box.x() + box.width());
}

TEST(ConsentRow, ACommaFollowsTheWordBeforeItWithoutAGap)
{
    QWidget panel;
    QWidget link(&panel), next(&panel);
    TFendixLabel comma(&panel);
    comma.SetText(QStringLiteral(","));
    link.resize(90, 20);
    comma.resize(6, 20);
    next.resize(40, 20);
    LayoutConsentRow({&link, &comma, &next}, 14, 10);
    EXPECT_EQ(comma.x(), link.x() + link.width());
    EXPECT_GT(next.x(), comma.x() + comma.width());
}

// The boxes are disabled while a login runs and lose the focus on the way; after a refusal the
// keys must reach the password box again, replacing the refused password.
TEST_F(SignInTest, AfterARefusedLoginTheKeysGoToThePasswordBoxWithItsTextSelected)
{
    TFrmLoginMain *window = OpenLoginWindow();
    window->activateWindow();
    ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::activeWindow() == window; }));
    TFrameLogin *frame = window->FrameLogin();
    TypeAndLogIn(QStringLiteral("store01"), QStringLiteral("wrong-pass1"));
    ASSERT_FALSE(frame->lblLoginError01->Text().isEmpty());
    EXPECT_TRUE(frame->edtPassword->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(frame->edtPassword->SelLength(), QStringLiteral("wrong-pass1").size());
    for (const char key : {'n', 'e', 'w'})
        QTest::keyClick(window->windowHandle(), key);
    EXPECT_EQ(frame->edtPassword->Text(), QStringLiteral("new"));
    EXPECT_EQ(frame->edtLoginId->Text(), QStringLiteral("store01"));
}

// Whichever box takes the focus when the window opens names itself: its title stays in the box
// while the placeholder of an empty focused box is gone.
TEST_F(SignInTest, TheBoxFocusedAtTheStartShowsItsTitle)
{
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered ID" : "no ID");
        Settings->SetSaveUserId(remembered);
        Settings->SetUserId(remembered ? QStringLiteral("store01") : QString());
        TFrmLoginMain *window = OpenLoginWindow();
        window->activateWindow();
        TFrameLogin *frame = window->FrameLogin();
        TFendixEdit *focused = remembered ? frame->edtPassword : frame->edtLoginId;
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return focused->isAncestorOf(QApplication::focusWidget()); }));
        for (TFendixEdit *box : {frame->edtLoginId, frame->edtPassword}) {
            const QString key = box == frame->edtLoginId
                                    ? QStringLiteral("text.Users.Accounts.Id")
                                    : QStringLiteral("text.Users.Accounts.Password");
            ASSERT_TRUE(box->TitleLabelControl());
            EXPECT_TRUE(box->TitleLabelControl()->isVisible());
            EXPECT_EQ(box->TitleLabelControl()->Text(), LocaleText(key));
            EXPECT_FALSE(box->TitleLabelControl()->Text().isEmpty());
        }
        LoginWindow.reset();
        TFendixFormBase::SetMainForm(nullptr);
    }
}

// A link of the login window that swaps its frame, from the frame it stands on.
enum class TFrameSwap { fsFindIdLink, fsFindPasswordLink, fsFindIdsBack, fsFindPasswordsBack };

struct TFrameSwapCase
{
    const char *Name;
    TFrameSwap Swap;
    // A deliberate press once the new frame stood its moment, instead of the double press.
    bool OnceItStood = false;
};

void PrintTo(const TFrameSwapCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class FrameSwappingDoublePress : public SignInTest,
                                 public ::testing::WithParamInterface<TFrameSwapCase>
{
protected:
    // Shows the frame the case's link stands on and gives the link and the frame it leads to.
    static std::pair<QWidget *, QWidget *> Open(TFrmLoginMain &AWindow, TFrameSwap ASwap)
    {
        switch (ASwap) {
        case TFrameSwap::fsFindIdLink:
            return {AWindow.FrameLogin()->linkForgotLoginId, AWindow.FrameLoginId01()};
        case TFrameSwap::fsFindPasswordLink:
            return {AWindow.FrameLogin()->linkForgotPassword, AWindow.FramePassword01()};
        case TFrameSwap::fsFindIdsBack:
            AWindow.ShowLoginId01();
            return {AWindow.FrameLoginId01()->linkLogin, AWindow.FrameLogin()};
        case TFrameSwap::fsFindPasswordsBack:
            AWindow.ShowPassword01(false);
            return {AWindow.FramePassword01()->linkLogin, AWindow.FrameLogin()};
        }
        return {};
    }

    // The screen point of AControl nearest its centre where a link of AFrame (hidden still)
    // stands: there, a press on the frame that comes lands on one of its links.
    static std::optional<QPoint> OverALinkOf(const QWidget *AControl, const QWidget *AFrame)
    {
        std::optional<QPoint> best;
        const QPoint centre = AControl->rect().center();
        for (int y = 0; y < AControl->height(); ++y)
            for (int x = 0; x < AControl->width(); ++x) {
                const QPoint at = AControl->mapToGlobal(QPoint(x, y));
                if (qobject_cast<TFendixLinkLabel *>(AFrame->childAt(AFrame->mapFromGlobal(at)))
                    && (!best
                        || (QPoint(x, y) - centre).manhattanLength()
                               < (AControl->mapFromGlobal(*best) - centre).manhattanLength()))
                    best = at;
            }
        return best;
    }
};

// The second press of a double press on a link that swapped the frame was aimed at the frame
// before: it reaches nothing of the frame that came, not even the link of it under the press,
// and the frame stays. Once the frame stood its moment, a press on that link counts.
TEST_P(FrameSwappingDoublePress, TheSecondPressReachesNothingOfTheFrameThatCame)
{
    TFrmLoginMain *window = OpenLoginWindow();
    // The kit's clock stands from here on: the second press comes a moment after the first.
    TManualAnimationClock kit;
    kit.Driver.SetJumpToEnd(true);
    const std::pair<QWidget *, QWidget *> swap = Open(*window, GetParam().Swap);
    QWidget *control = swap.first;
    QWidget *next = swap.second;
    ASSERT_TRUE(control != nullptr && next != nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return control->isVisible(); }));
    const std::optional<QPoint> at = OverALinkOf(control, next);
    ASSERT_TRUE(at.has_value()) << "a link of the next frame stands under the control";
    TDoublePress press(*at);
    press.First();
    ASSERT_TRUE(ProcessEventsUntil([&] { return next->isVisible(); }));

    TPressProbe probe;
    if (GetParam().OnceItStood) {
        kit.Step(TPressSettle::kPressSettleMs);
        QWindow *on = WindowOnTopAt(press.At());
        ASSERT_NE(on, nullptr);
        PressWindowAtOnce(on, press.At());
        ReleaseWindowAt(on, press.At());
        ProcessEventsFor(100);
        EXPECT_NE(probe.Reached, std::vector<std::string>{});
        // The link under it took the window to another frame.
        EXPECT_FALSE(next->isVisible());
        return;
    }
    press.Second();
    ProcessEventsFor(100);
    EXPECT_EQ(probe.Reached, std::vector<std::string>{});
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(window->ModalResult(), ModalResults::mrNone);
}

INSTANTIATE_TEST_SUITE_P(
    LoginWindow, FrameSwappingDoublePress,
    ::testing::Values(TFrameSwapCase{"TheFindIdLink", TFrameSwap::fsFindIdLink},
                      TFrameSwapCase{"TheFindPasswordLink", TFrameSwap::fsFindPasswordLink},
                      TFrameSwapCase{"TheFindIdsBack", TFrameSwap::fsFindIdsBack},
                      TFrameSwapCase{"TheFindPasswordsBack", TFrameSwap::fsFindPasswordsBack},
                      TFrameSwapCase{"TheFindIdLinkThenAPressOnceItStood", TFrameSwap::fsFindIdLink,
                                     true},
                      TFrameSwapCase{"TheFindPasswordsBackThenAPressOnceItStood",
                                     TFrameSwap::fsFindPasswordsBack, true}),
    [](const ::testing::TestParamInfo<TFrameSwapCase> &AInfo) { return AInfo.param.Name; });

} // namespace
