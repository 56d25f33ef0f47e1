/*
 * Takes pictures of the wizard, the recovery frames and the popups, four passes in all: two style
 * sets at two screen sizes. Each pass resets the server and the session, walks one wizard from
 * page to page, destroys it, then does the same with a login window and finally shows the popups
 * one by one. Pages are partly reached by their buttons and partly opened directly, so the order
 * of logins, waits and moves matters. Apart from the pictures, it checks that texts keep their
 * distance from the borders of the edit boxes.
 */
#include "support/SignInTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UForgotLoginIds.h"
#include "UFrameChangeExpiredPassword.h"
#include "UFrameCreateStore01.h"
#include "UFrameCreateStore02.h"
#include "UFrameCreateStoreFromMarvento01.h"
#include "UFrameFirstStart.h"
#include "UFrameForgotLoginId.h"
#include "UFrameForgotPassword.h"
#include "UFrameSignUp.h"
#include "UFrmAuthVerification.h"
#include "UFrmChangeInvalidPassword.h"
#include "UFrmClearLoginRestriction.h"
#include "UFrmLoginMain.h"
#include "UFrmMobileAuthentication.h"
#include "UPageFirstStart.h"
#include "USignInControls.h"
#include "UStores.h"
#include "UUsers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The picture of a window as it shows now, named for its size too; its boxes keep their titles
// and texts in from their borders as the other windows' boxes do.
void Shoot(QWidget *AWindow, const QString &AName, const QString &ASet)
{
    ProcessEventsFor(20); // repaints land
    ShootWindow(QStringLiteral("signin"), AName, ASet, AWindow);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // boxes concerned.
    EXPECT_EQ(EditTextsNearTheBorder(AWindow, 12), std::vector<std::string>{})
        << AName.toStdString();
}

// Looks a page up by its class name. The result is null if the wizard has no such page or it is of
// another type.
template <class T> T *PageOf(TFrmPageWizard *AWizard)
{
    return qobject_cast<T *>(
        AWizard->FindPage(QString::fromLatin1(T::staticMetaObject.className())));
}

} // namespace

// Pictures of every wizard page, login frame and popup of sign-up and recovery, in both style
// sets, at the design size and on a large screen, for a look by eye (run under Xvfb with
// QT_QPA_PLATFORM=xcb for the real window system and fonts).
TEST_F(SignInTest, PicturesOfTheWizardTheRecoveryFramesAndTheirPopups)
{
    for (const char *set : {"default", "dark"}) {
        for (const QSize size : {QSize(1024, 728), QSize(1920, 1080)}) {
            // Style and screen size are set before the pass creates its windows.
            StyleName = QString::fromLatin1(set);
            SetScreenSize(size);
            // The suffix carries the width alone, such as _1024 or _1920; the style set is passed
            // separately.
            const QString suffix = QStringLiteral("_%1").arg(size.width());
            SCOPED_TRACE(suffix.toStdString());
            // The pass below adds a store to the server's data. Without the reset the next pass
            // would read that longer list and add the store again.
            Server->Control("reset");
            CurrentUser()->ForceLogout();

            // The wizard, page by page.
            std::unique_ptr<TFrmPageWizard> wizard(
                TPageFirstStart::CreateWizard(TFirstStartType::fstFirstRun, *Settings));
            wizard->show();
            ASSERT_TRUE(ProcessEventsUntil([&] { return wizard->CurrentPage() != nullptr; }));
            Shoot(wizard.get(), QStringLiteral("wizard_welcome") + suffix, StyleName);

            auto *signUp = PageOf<TFrameSignUp>(wizard.get());
            ClickOn(PageOf<TFrameFirstStart>(wizard.get())->btnSignIn);
            ASSERT_EQ(wizard->CurrentPage(), signUp);
            // The page is still loading after the move, so typing waits for it.
            ProcessEventsUntil([&] { return !signUp->Loading(); });
            TypeInto(signUp->edtLoginId, QStringLiteral("newshop1"));
            // Leaving the box is what ends the entry. The duplicate check of the login id answers
            // later and is awaited before the picture.
            LeaveBox(signUp->edtLoginId);
            TypeInto(signUp->edtPassword, QStringLiteral("short"));
            // The confirmation differs from the password, so the picture shows the page with
            // entries that do not match.
            TypeInto(signUp->edtConfirmPassword, QStringLiteral("different1!"));
            TypeInto(signUp->edtCellNum, QStringLiteral("01012345678"));
            LeaveBox(signUp->edtCellNum);
            ProcessEventsUntil([&] { return signUp->CheckedDuplicated(); });
            Shoot(wizard.get(), QStringLiteral("wizard_signup") + suffix, StyleName);

            QString content;
            // The sign-up form is not submitted. Logging in directly gives the following pages a
            // signed-in user.
            ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
            wizard->MovePage(PageOf<TFrameShowUserInfo>(wizard.get()), false);
            Shoot(wizard.get(), QStringLiteral("wizard_userinfo") + suffix, StyleName);
            ClickOn(PageOf<TFrameShowUserInfo>(wizard.get())->btnFinalize);
            Shoot(wizard.get(), QStringLiteral("wizard_choice") + suffix, StyleName);

            // The search: its question first, then the stores found, then none.
            auto *search = PageOf<TFrameCreateStore01>(wizard.get());
            // The click on btnNewUser brings up a question, so the script that answers it has to
            // be started before the click and is run to its end after it.
            TUiScript agree;
            agree.OnWindow<TFrmConfirmReadExternalStoreInfo>(
                QStringLiteral("the question"), [&](TFrmConfirmReadExternalStoreInfo *APopup) {
                    ShootWindow(QStringLiteral("signin"),
                                QStringLiteral("popup_readstoreinfo") + suffix, StyleName, APopup);
                    ClickOn(APopup->btnConfirm);
                });
            agree.Start();
            ClickOn(PageOf<TFrameSelectStoreUserProcesses>(wizard.get())->btnNewUser);
            ASSERT_TRUE(agree.RunToEnd());
            ASSERT_TRUE(ProcessEventsUntil([&] { return search->Agreed(); }));
            // A second store under the same numbers, ended: the chooser shows both.
            auto stores = Server->Control("data")["stores"];
            // A copy of the first store keeps its business and phone numbers, so one search finds
            // both. Only the id, the name and the status differ.
            auto ended = stores[0];
            ended["storeId"] = 150;
            ended["name"] = "달베노 치킨 본점 (이전)";
            ended["status"] = "END";
            stores.push_back(ended);
            // The list goes back whole, with the original stores still in it.
            Server->Control("seed", {{"stores", stores}});
            TypeInto(search->edtBizNum, QStringLiteral("1234567890"));
            LeaveBox(search->edtBizNum);
            TypeInto(search->edtStorePhone, QStringLiteral("0212345678"));
            LeaveBox(search->edtStorePhone);
            // The chooser may not exist before the search has answered, so the pointer is tested
            // before its visibility.
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return search->FStoresForm && search->FStoresForm->isVisible(); }));
            ClickOn(search->FStoresForm->Rows().first());
            Shoot(wizard.get(), QStringLiteral("wizard_search_found") + suffix, StyleName);
            // The business number stays as it is; the other phone number alone is enough for the
            // search to find nothing.
            TypeInto(search->edtStorePhone, QStringLiteral("0299990000"));
            LeaveBox(search->edtStorePhone);
            ASSERT_TRUE(ProcessEventsUntil([&] { return search->FFrameNotFound->isVisible(); }));
            Shoot(wizard.get(), QStringLiteral("wizard_search_notfound") + suffix, StyleName);

            auto *confirmation = PageOf<TFrameCreateStore02>(wizard.get());
            TStore store;
            // The confirmation page is filled from a store read directly from the server, not from
            // the search. The store is declared in this pass and outlives the wizard, which is
            // destroyed further down.
            ASSERT_TRUE(store.ReadStore(101, content));
            confirmation->Initialize(&store);
            wizard->MovePage(confirmation, false);
            Shoot(wizard.get(), QStringLiteral("wizard_confirm") + suffix, StyleName);

            auto *transfer = PageOf<TFrameCreateStoreFromMarvento01>(wizard.get());
            wizard->MovePage(transfer, false);
            Shoot(wizard.get(), QStringLiteral("wizard_transfer") + suffix, StyleName);
            // Each account brings a different answer from the server, and the page stays open for
            // the next one. The pictures are named after the account, for example
            // wizard_transfer_mv-wrong_1024.
            for (const char *account :
                 {"mv-wrong", "mv-nostore", "mv-mapped", "mv-brand", "mv-noaddr"}) {
                TypeInto(transfer->edtLoginId, QString::fromLatin1(account));
                TypeInto(transfer->edtPassword, QStringLiteral("mv-pass&=1"));
                ClickOn(transfer->btnNext);
                // Without this wait the picture would show the page while its request is still
                // running.
                ASSERT_TRUE(ProcessEventsUntil([&] { return !transfer->Updating(); }));
                Shoot(wizard.get(),
                      QStringLiteral("wizard_transfer_%1").arg(QLatin1String(account)) + suffix,
                      StyleName);
            }
            // The wizard is destroyed and the user signed out before the login window opens, so
            // the recovery frames start without a session.
            wizard.reset();
            CurrentUser()->ForceLogout();

            // The login window's recovery frames.
            TFrmLoginMain *window = OpenLoginWindow();
            window->ShowLoginId01();
            TypeInto(window->FrameLoginId01()->edtUserName, QStringLiteral("김달베"));
            // The number is incomplete on purpose of the first picture; the full number typed
            // afterwards leads on to the frame with the masked ids.
            TypeInto(window->FrameLoginId01()->edtUserPhone, QStringLiteral("0101234"));
            ClickOn(window->FrameLoginId01()->btnFindLoginId);
            Shoot(window, QStringLiteral("login_findid_rules") + suffix, StyleName);
            TypeInto(window->FrameLoginId01()->edtUserPhone, QStringLiteral("01012345678"));
            ClickOn(window->FrameLoginId01()->btnFindLoginId);
            ASSERT_TRUE(ProcessEventsUntil([&] { return window->FrameLoginId02()->isVisible(); }));
            Shoot(window, QStringLiteral("login_findid_masked") + suffix, StyleName);
            window->ShowPassword01(false);
            TypeInto(window->FramePassword01()->edtLoginId, QStringLiteral("abc"));
            ClickOn(window->FramePassword01()->btnFindPassword);
            Shoot(window, QStringLiteral("login_findpassword") + suffix, StyleName);
            // This frame is opened directly, without going through the verification that normally
            // comes before it.
            window->ShowPassword02();
            TypeInto(window->FramePassword02()->edtNewPassword, QStringLiteral("newpass99!"));
            // The repeated password lacks the last two characters of the first, so the two do not
            // match.
            TypeInto(window->FramePassword02()->edtNewPassword02, QStringLiteral("newpass9"));
            Shoot(window, QStringLiteral("login_newpassword") + suffix, StyleName);
            // The frame for an expired password is shown for a signed-in user, so the login comes
            // first.
            ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
            window->ShowChangeExpiredPassword();
            TypeInto(window->FrameChangeExpiredPassword()->Boxes.edtNewPassword,
                     QStringLiteral("with blank1!"));
            Shoot(window, QStringLiteral("login_expiredpassword") + suffix, StyleName);

            // The popups.
            // As a user who confirmed before finishing on the phone sees it.
            ShootPopup<TFrmAuthVerification>(
                QStringLiteral("popup_verification") + suffix, StyleName,
                {true, QStringLiteral("010-9999-8888"), false}, {},
                [](TFrmAuthVerification *APopup) {
                    // This function is called again until it returns true. Once the request is
                    // answered and no error is shown, it presses confirm; while the check runs it
                    // returns false; when the "not completed" text has arrived it returns true.
                    // The test for empty text keeps it from pressing confirm a second time.
                    if (!APopup->Processing() && APopup->lblError->Text().isEmpty())
                        APopup->ConfirmClicked();
                    return !APopup->Processing() && !APopup->lblError->Text().isEmpty();
                });
            ShootPopup<TFrmClearLoginRestriction>(
                QStringLiteral("popup_clearrestriction") + suffix, StyleName,
                {QStringLiteral("blocked01")}, {}, [](TFrmClearLoginRestriction *APopup) {
                    // The description is filled in by an answer from the server, so the picture
                    // waits for its text as well as for the end of processing.
                    return !APopup->Processing() && !APopup->lblDesc02->Text().isEmpty();
                });
            TForgotLoginIdList list;
            // The popup is created here without its Execute, so the list it fills is passed in
            // through a holder. The list is declared first and therefore outlives the holder.
            TRecordHolder<TForgotLoginIdList> holder(&list);
            ShootPopup<TFrmMobileAuthentication>(
                QStringLiteral("popup_mobilecode") + suffix, StyleName,
                {QString(), QStringLiteral("010-1234-5678"), QStringLiteral("김달베")}, {&holder},
                [](TFrmMobileAuthentication *APopup) {
                    // The label stays empty until the countdown has been written once.
                    return !APopup->lblExpiredAt->Text().isEmpty();
                });
            ShootPopup<TFrmChangeInvalidPassword>(
                QStringLiteral("popup_invalidpassword") + suffix, StyleName, {}, {window},
                [](TFrmChangeInvalidPassword *APopup) {
                    // The entry is made inside the readiness function, which returns true at once
                    // and so types the password just once.
                    TypeInto(APopup->Boxes.edtCurrentPassword, QStringLiteral("pass1234"));
                    LeaveBox(APopup->Boxes.edtCurrentPassword);
                    return true;
                });
            // The window goes first, then the main form is cleared so that it does not point to a
            // destroyed window, and the next pass starts signed out.
            LoginWindow.reset();
            TFendixFormBase::SetMainForm(nullptr);
            CurrentUser()->ForceLogout();
        }
    }
}
