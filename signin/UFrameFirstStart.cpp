/*
 * Holds three pages that lead a user towards creating a store: a welcome, a summary of the
 * signed-in user, and a choice between two ways to get the store. The welcome either moves to the
 * page at the next index or ends the wizard with the result for going back to the login. The
 * summary reads the current user each time it is shown and passes on to the choice, which moves to
 * one of two pages by name. The pages send no requests themselves and hand no data to each other.
 */
#include "UFrameFirstStart.h"

#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "USignInControls.h"
#include "USignInFlows.h"
#include "USignInPictures.h"
#include "UStringUtils.h"
#include "UUsers.h"

namespace {

// Shared by the welcome and the summary, so that their main buttons have the same size and sit in
// the same centred column.
constexpr int kFirstStartButtonWidth = 280;
constexpr int kFirstStartButtonHeight = 48;

} // namespace

// ---------------------------------------------------------------------------------------------
// TFrameFirstStart

TFrameFirstStart::TFrameFirstStart(QWidget *AParent) : TSignInPage(AParent)
{
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kPageWidth, kPageHeight));
    imgLogo = new TFendixImage(panel);
    // Centred by hand: half of what the logo's width of 160 leaves of the page.
    imgLogo->setGeometry((kPageWidth - 160) / 2, 28, 160, 112);
    imgLogo->SetImageCollection(&SignInImages());
    imgLogo->SetImageIndex(SignInPictures::piWelcome);
    // The three lines span the full page width and centre their text, so a translation of another
    // length needs no new position.
    lblHello01 = MakeTextLabel(panel, QStringLiteral("labels-h1"),
                               QStringLiteral("text.Users.Commons.titleFirstStart01"),
                               QRect(0, 156, kPageWidth, 40), TAlignment::taCenter);
    lblHello02 = MakeTextLabel(panel, QStringLiteral("labels-body1-regular-grey"),
                               QStringLiteral("text.Users.Commons.titleFirstStart02"),
                               QRect(0, 202, kPageWidth, 24), TAlignment::taCenter);
    lblHello03 = MakeTextLabel(panel, QStringLiteral("labels-body1-regular-grey"),
                               QStringLiteral("text.Users.Commons.titleFirstStart03"),
                               QRect(0, 228, kPageWidth, 24), TAlignment::taCenter);
    btnSignIn = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                               QStringLiteral("text.Users.Commons.signinToMarvento"),
                               QRect((kPageWidth - kFirstStartButtonWidth) / 2, 284,
                                     kFirstStartButtonWidth, kFirstStartButtonHeight));
    // Takes the left edge and width of the button above, which ends at 332, and so stays centred
    // beneath it.
    linkLogin = MakeTextLink(
        panel, QStringLiteral("labels-captions-medium-primary-underline"),
        QStringLiteral("text.Users.Commons.AlreadyHaveAnAccount"),
        QRect((kPageWidth - kFirstStartButtonWidth) / 2, 346, kFirstStartButtonWidth, 24));
    linkLogin->SetAlignment(TAlignment::taCenter);
    // The button and the link are left out, so that a press on them remains a click. The list type
    // is named because the widgets are of different classes.
    for (QWidget *handle :
         std::initializer_list<QWidget *>{panel, imgLogo, lblHello01, lblHello02, lblHello03})
        EnableDragBy(handle);

    // Repeated at each show and not done once here, since the back button belongs to the wizard
    // and other pages can change it.
    connect(this, &TFendixPageForm::PageShown, this, [this] { SetBackButtonShown(false); });
    connect(btnSignIn, &TFendixControl::Clicked, this, [this] {
        // The target is found by position, not by name: from index 0 this leads to index 1.
        // Putting another page directly after this one changes where the button goes.
        if (TFrmPageWizard *wizard = OwnerForm())
            wizard->MovePage(PageIndex(), PageIndex() + 1, false);
    });
    // Leaves the wizard altogether; the result code tells its caller that the user wants the login
    // instead.
    connect(linkLogin, &TFendixControl::Clicked, this, [this] { EndWizard(mrWizardBackToLogin); });
}

// ---------------------------------------------------------------------------------------------
// TFrameShowUserInfo

TFrameShowUserInfo::TFrameShowUserInfo(QWidget *AParent) : TSignInPage(AParent)
{
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kPageWidth, kPageHeight));
    // Kept in no member because nothing changes it later; the panel owns it as its Qt parent.
    auto *mark = new TFendixImage(panel);
    mark->setGeometry((kPageWidth - 40) / 2, 36, 40, 40);
    mark->SetImageCollection(&SignInImages());
    mark->SetImageIndex(SignInPictures::piVerified);
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-h2"),
                             QStringLiteral("text.Users.Commons.titleSignUpCompleted"),
                             QRect(0, 88, kPageWidth, 34), TAlignment::taCenter);
    auto *box = MakeControl<TFendixPanel>(panel, QStringLiteral("panels-outlined"),
                                          QRect(163, 140, 360, 132));
    // Goes in step with the values array below: the caption at an index describes the label at the
    // same index, and Fill() relies on that pairing.
    const char *captions[] = {"text.Users.Accounts.loginId", "text.Users.Accounts.userName",
                              "text.Users.Accounts.phoneNumber"};
    // Addresses of the members, so that the loop can store each new label in its own field.
    TFendixLabel **values[] = {&lblLoginId, &lblName, &lblPhone};
    // The count has to match both arrays. The rows start at 20, 54 and 88, and the last ends at
    // 112 inside the box of 132, so a fourth row would need a taller box.
    for (int i = 0; i < 3; ++i) {
        const int top = 20 + i * 34;
        // The caption takes 24 to 134 and the value starts right there, ending at 340 of the box's
        // 360. The values stay empty until Fill() runs.
        MakeTextLabel(box, QStringLiteral("labels-body2-medium-grey"),
                      QString::fromLatin1(captions[i]), QRect(24, top, 110, 24));
        *values[i] = MakeTextLabel(box, QStringLiteral("labels-body2-medium-black"), {},
                                   QRect(134, top, 206, 24));
    }
    btnFinalize = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                                 QStringLiteral("text.Users.StoreUsers.TitleCreateStore"),
                                 QRect((kPageWidth - kFirstStartButtonWidth) / 2, 300,
                                       kFirstStartButtonWidth, kFirstStartButtonHeight));
    // Filling waits for the show, so the labels carry the user's data of that moment and not of
    // the time the page was built.
    connect(this, &TFendixPageForm::PageShown, this, [this] {
        SetBackButtonShown(false);
        Fill();
    });
    connect(btnFinalize, &TFendixControl::Clicked, this, [this] { CreateStore(); });
}

void TFrameShowUserInfo::Fill()
{
    TUser *user = CurrentUser();
    lblLoginId->SetText(user->GetLoginId());
    lblName->SetText(user->GetName());
    // The separators are added for display only; the number held by the user object is left as it
    // is.
    lblPhone->SetText(StringUtil().AsSeparatedPhoneNumber(user->GetPhone()));
}

// Creates nothing itself: it only opens the page where the user chooses how the store is made.
void TFrameShowUserInfo::CreateStore()
{
    MoveToPage(QStringLiteral("TFrameSelectStoreUserProcesses"), false);
}

// ---------------------------------------------------------------------------------------------
// TFrameSelectStoreUserProcesses

TFrameSelectStoreUserProcesses::TFrameSelectStoreUserProcesses(QWidget *AParent)
    : TSignInPage(AParent)
{
    // This page sets up no reaction to being shown, so unlike the two above it does not hide the
    // back button.
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kPageWidth, kPageHeight));
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-h2"),
                             QStringLiteral("text.Users.StoreUsers.titleSelectProcess"),
                             QRect(0, 48, kPageWidth, 34), TAlignment::taCenter);
    MakeTextLabel(panel, QStringLiteral("labels-body2-medium-grey"),
                  QStringLiteral("text.Users.StoreUsers.descSelectProcess"),
                  QRect(0, 88, kPageWidth, 24), TAlignment::taCenter);
    const int cardWidth = 260;
    const int gap = 24;
    // Centres the pair as one block of 260 + 24 + 260 = 544; the second card then starts 284 to
    // the right of the first.
    const int left = (kPageWidth - 2 * cardWidth - gap) / 2;
    btnNewUser = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                                QStringLiteral("text.Users.StoreUsers.buttonNewUser"),
                                QRect(left, 150, cardWidth, 56));
    btnCSUser = MakeTextButton(panel, QStringLiteral("buttons-outlined-medium-primary"),
                               QStringLiteral("text.Users.StoreUsers.buttonCsUser"),
                               QRect(left + cardWidth + gap, 150, cardWidth, 56));
    // Each description repeats its card's left edge and width and starts 10 below the button,
    // which ends at 206. Moving a card means moving its text too.
    MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.Users.StoreUsers.descNewUser"),
                     QRect(left, 216, cardWidth, 40), TAlignment::taCenter);
    MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.Users.StoreUsers.descCsUser"),
                     QRect(left + cardWidth + gap, 216, cardWidth, 40), TAlignment::taCenter);
    // The targets are named by strings that the compiler does not check, so renaming a page class
    // means changing them here as well.
    connect(btnNewUser, &TFendixControl::Clicked, this,
            [this] { MoveToPage(QStringLiteral("TFrameCreateStore01"), true); });
    // That page's back reaction returns here by name, so the user can still pick the other way.
    connect(btnCSUser, &TFendixControl::Clicked, this,
            [this] { MoveToPage(QStringLiteral("TFrameCreateStoreFromMarvento01"), true); });
}
