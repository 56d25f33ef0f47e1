#include "support/SignInTestSupport.h"

#include "UAppSettings.Default.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UEncryptionUtils.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFrameChangeExpiredPassword.h"
#include "UFrameLogin.h"
#include "UFrmAgreeUserConsent.h"
#include "UFrmChangeInvalidPassword.h"
#include "UFrmLoginMain.h"
#include "ULocales.h"
#include "UUsers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kNewPassword = QStringLiteral("newpass99!");

QString DigestOf(const QString &APassword)
{
    return EncryptionUtil().GetSha256Hash(APassword, TTextEncoding::teAnsi);
}

void FillChange(TPasswordChangeBoxes &ABoxes, const QString &ACurrent)
{
    TypeInto(ABoxes.edtCurrentPassword, ACurrent);
    TypeInto(ABoxes.edtNewPassword, kNewPassword);
    TypeInto(ABoxes.edtConfirmNewPassword, kNewPassword);
}

} // namespace

// An expired password changed now: the automatic sign-in is switched off (its session belongs
// to the old password) and the user signs in with the new one.
TEST_F(SignInTest, AnExpiredPasswordChangedNowSignsInWithTheNewOneOnly)
{
    Settings->SetAutoLogin(true);
    TFrmLoginMain *window = OpenLoginWindow();
    TypeAndLogIn(QStringLiteral("expired01"), kFixturePassword);
    TFrameChangeExpiredPassword *frame = window->FrameChangeExpiredPassword();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->btnChangePassword->isEnabled());
    FillChange(frame->Boxes, QStringLiteral("wrongpass1!"));
    EXPECT_EQ(frame->Boxes.edtCurrentPassword->HintLabelInvalid(),
              LocaleText(QStringLiteral("text.Users.Accounts.DifferentPassword")));
    EXPECT_FALSE(frame->btnChangePassword->isEnabled());
    FillChange(frame->Boxes, kFixturePassword);
    ASSERT_TRUE(frame->btnChangePassword->isEnabled());
    ClickOn(frame->btnChangePassword);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->FrameLogin()->isVisible(); }));
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.PasswordChanged")));
    EXPECT_FALSE(Settings->AutoLogin());
    EXPECT_EQ(Variables(QStringLiteral("changePassword")).value(0)["newPassword"],
              DigestOf(kNewPassword).toStdString());
    TypeAndLogIn(QStringLiteral("expired01"), kNewPassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
}

// The frame is gone (the window closed) before the change's reply: the automatic sign-in with
// the old password is forgotten all the same.
TEST_F(SignInTest, AnExpiredPasswordChangedAsTheFrameGoesForgetsTheAutomaticSignIn)
{
    Settings->SetAutoLogin(true);
    TFrmLoginMain *window = OpenLoginWindow();
    TypeAndLogIn(QStringLiteral("expired01"), kFixturePassword);
    TFrameChangeExpiredPassword *frame = window->FrameChangeExpiredPassword();
    ASSERT_TRUE(frame->isVisible());
    FillChange(frame->Boxes, kFixturePassword);
    Server->Control("delay", {{"operationName", "changePassword"}, {"delayMs", 300}});
    ClickOn(frame->btnChangePassword);
    LoginWindow.reset();
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return RequestCount(QStringLiteral("changePassword")) == 1; }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return !Settings->AutoLogin(); }));
}

// Later: the server is told, the user signs in again and the login finishes.
TEST_F(SignInTest, AnExpiredPasswordKeptForLaterFinishesTheLogin)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TypeAndLogIn(QStringLiteral("expired01"), kFixturePassword);
    TFrameChangeExpiredPassword *frame = window->FrameChangeExpiredPassword();
    ASSERT_TRUE(frame->isVisible());
    ClickOn(frame->btnChangeLater);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->ModalResult() != ModalResults::mrNone; }));
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_EQ(RequestCount(QStringLiteral("skipChangePassword")), 1);
    EXPECT_EQ(RequestCount(QStringLiteral("changePassword")), 0);
    // The sign-in again brought the agreements in its reply; none are read on their own.
    EXPECT_EQ(RequestCount(QStringLiteral("userTermsAgreements")), 0);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    EXPECT_FALSE(CurrentUser()->GetIsPasswordChangeRequired());
}

// After an automatic sign-in the program holds no digest to sign in with again: keeping an
// expired password for later resumes the session it signed in with (the server's reply to the
// skip carries none), the login finishes, and the user, who agreed to the terms long ago, is not
// asked to agree again.
TEST_F(SignInTest, AnExpiredPasswordKeptForLaterAfterAnAutomaticSignInAsksNoAgreementAgain)
{
    const QString loginId = QStringLiteral("expired01");
    OpenLoginWindow()->FrameLogin()->ckbAutoLogin->SetChecked(true);
    TypeAndLogIn(loginId, kFixturePassword);
    ASSERT_TRUE(LoginWindow->FrameChangeExpiredPassword()->isVisible());
    LoginWindow.reset();
    CurrentUser()->ForceLogout();
    CurrentUser()->Clear();
    ASSERT_EQ(AutoSignIn::SignIn(*CurrentUser(), CredentialStore(), loginId),
              AutoSignIn::TResult::rSignedIn);
    ASSERT_EQ(AutoSignIn::DecideLoginType(*CurrentUser()), TLoginType::ltNeedChangePassword);
    ASSERT_TRUE(CurrentUser()->GetPassword().isEmpty());

    TFrmLoginMain *window = OpenLoginWindow();
    window->ShowChangeExpiredPassword();
    TFrameChangeExpiredPassword *frame = window->FrameChangeExpiredPassword();
    ASSERT_TRUE(frame->isVisible());
    bool asked = false;
    TUiScript script;
    script.Then(
        QStringLiteral("the consent popup, asked again"),
        [] {
            auto *popup = VisibleTopLevel<TFrmAgreeUserConsent>();
            return popup && popup->btnAgree->isEnabled();
        },
        [&asked] {
            asked = true;
            ClickOn(VisibleTopLevel<TFrmAgreeUserConsent>()->btnAgree);
        });
    script.Start();
    ClickOn(frame->btnChangeLater);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->ModalResult() != ModalResults::mrNone; }));
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_FALSE(asked);
    EXPECT_EQ(RequestCount(QStringLiteral("updateUserAgreements")), 0);
    EXPECT_EQ(RequestCount(QStringLiteral("skipChangePassword")), 1);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
}

// A password the rule no longer accepts: the popup changes it with the session's token and the
// login signs in again with the new digest; closing it is refused until a choice was made.
TEST_F(SignInTest, AnInvalidPasswordChangedNowSignsInAgainWithTheNewDigest)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TUiScript script;
    script.OnWindow<TFrmChangeInvalidPassword>(
        QStringLiteral("the change popup"), [](TFrmChangeInvalidPassword *APopup) {
            // Neither the window's close nor Esc ends it before a choice.
            APopup->close();
            QTest::keyClick(APopup, Qt::Key_Escape);
            EXPECT_TRUE(APopup->isVisible());
            TypeInto(APopup->Boxes.edtCurrentPassword, QStringLiteral("password1"));
            TypeInto(APopup->Boxes.edtNewPassword, QStringLiteral("with blank1!"));
            EXPECT_EQ(APopup->Boxes.edtNewPassword->HintLabelInvalid(),
                      LocaleText(QStringLiteral("text.Users.Accounts.PasswordHintIncludeSpace")));
            TypeInto(APopup->Boxes.edtNewPassword, kNewPassword);
            TypeInto(APopup->Boxes.edtConfirmNewPassword, kNewPassword);
            ClickOn(APopup->btnChangePassword);
        });
    script.Start();
    TypeAndLogIn(QStringLiteral("weak01"), QStringLiteral("password1"));
    EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->ModalResult() != ModalResults::mrNone; }));
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_EQ(CurrentUser()->GetPassword(), DigestOf(kNewPassword));
    EXPECT_EQ(RequestCount(QStringLiteral("loginUser")), 2);
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.PasswordChanged")));
}

TEST_F(SignInTest, AnInvalidPasswordKeptForLaterFinishesTheLoginUnchanged)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TUiScript script;
    script.OnWindow<TFrmChangeInvalidPassword>(
        QStringLiteral("the change popup"),
        [](TFrmChangeInvalidPassword *APopup) { ClickOn(APopup->btnChangeLater); });
    script.Start();
    TypeAndLogIn(QStringLiteral("weak01"), QStringLiteral("password1"));
    EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_EQ(RequestCount(QStringLiteral("changePassword")), 0);
}

// Passwords with Korean letters are digested from their code page 949 text, as the accounts
// made by the stores' own programs were.
TEST_F(SignInTest, AKoreanLetterPasswordSignsInWithItsCodePageDigest)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TypeAndLogIn(QStringLiteral("hangul01"), QStringLiteral("비번한글ab12!@"));
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_EQ(Variables(QStringLiteral("loginUser")).value(0)["password"],
              "61ac306380a9bf9daf54e38419f782152863d406c271f8d8d859d39f27b4c8f2");
}
