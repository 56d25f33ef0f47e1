#include "support/SignInTestSupport.h"

#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFrameLogin.h"
#include "UFrmAgreeUserConsent.h"
#include "UFrmLoginMain.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "UFrmShowTerms.h"
#include "ULocales.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The optional consent's row wraps: its second line begins under the check box's caption, and
// below the box itself, never beside or over it.
void ExpectSecondLineUnderCaption(const TFendixCheckBox *ABox, const QWidget *ASecondLine)
{
    ASSERT_EQ(ABox->parentWidget(), ASecondLine->parentWidget());
    EXPECT_EQ(ASecondLine->x(), ABox->x() + qRound(ABox->CaptionLeft()));
    EXPECT_GE(ASecondLine->y(), ABox->y() + ABox->BoxRect().bottom());
}

// The topmost row of AWidget's area in AImage (a picture of AWindow) that holds ink: a pixel far
// from the colour of the area's top-left corner. -1 without ink.
int InkTop(const QImage &AImage, const QWidget *AWindow, const QWidget *AWidget)
{
    const QRect box(AWidget->mapTo(AWindow, QPoint(0, 0)), AWidget->size());
    const QColor ground = AImage.pixelColor(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue())
                > 200)
                return y;
        }
    return -1;
}

// A document's link and the "agree" word after it read as one line: the tops of their letters
// stand level (within a pixel of rasterising).
void ExpectLinkLevelWithItsAgreeWord(QWidget *APopup, const TFendixLinkLabel *ALink)
{
    const TFendixLabel *agree = nullptr;
    for (const TFendixLabel *label :
         ALink->parentWidget()->findChildren<TFendixLabel *>(Qt::FindDirectChildrenOnly))
        if (label->Text() == QStringLiteral("동의") && label->x() > ALink->x()
            && std::abs(label->geometry().center().y() - ALink->geometry().center().y()) < 4)
            agree = label;
    ASSERT_NE(agree, nullptr) << ALink->Text().toStdString();
    const QImage image = APopup->grab().toImage();
    const int linkTop = InkTop(image, APopup, ALink);
    const int agreeTop = InkTop(image, APopup, agree);
    ASSERT_GE(linkTop, 0);
    ASSERT_GE(agreeTop, 0);
    EXPECT_LE(std::abs(linkTop - agreeTop), 1) << ALink->Text().toStdString();
}

} // namespace

// Pictures of the login window and the consent popups in both style sets, for a look by eye
// (run under Xvfb with QT_QPA_PLATFORM=xcb for the real window system and fonts).
TEST_F(SignInTest, PicturesOfTheLoginWindowAndTheConsentsInBothStyleSets)
{
    QString content;
    for (const char *set : {"default", "dark"}) {
        StyleName = QString::fromLatin1(set);
        TFrmLoginMain *window = OpenLoginWindow();
        window->activateWindow();
        TFrameLogin *frame = window->FrameLogin();
        frame->edtLoginId->SetText(QStringLiteral("store01"));
        // As the refusal leaves it: the typed password selected in the focused box.
        TypeAndLogIn(QStringLiteral("store01"), QStringLiteral("wrong-pass1"));
        EXPECT_FALSE(frame->lblLoginError02->Text().isEmpty());
        ShootWindow(QStringLiteral("signin"), QStringLiteral("login"), StyleName, window);
        EXPECT_EQ(EditTextsNearTheBorder(window, 12), std::vector<std::string>{});
        // The two links and their divider read as one line: side by side from the left,
        // centred on the same height.
        const QRect first = frame->linkForgotLoginId->geometry();
        const QRect divider = frame->lblLinkDivider->geometry();
        const QRect second = frame->linkForgotPassword->geometry();
        EXPECT_EQ(first.center().y(), divider.center().y());
        EXPECT_EQ(second.center().y(), divider.center().y());
        EXPECT_EQ(first.left(), frame->edtLoginId->x());
        EXPECT_LT(first.right(), divider.left());
        EXPECT_LT(divider.right(), second.left());
        EXPECT_LT(second.left() - first.right(), 32);
        // The check boxes' squares line up with the boxes above, not their touch rings.
        for (TFendixCheckBox *box : {frame->chkSaveLoginId, frame->ckbAutoLogin}) {
            const int square = box->mapTo(frame, QPoint(qRound(box->BoxRect().left()), 0)).x();
            if (box == frame->chkSaveLoginId)
                EXPECT_EQ(square, frame->edtLoginId->x());
            else
                EXPECT_GT(square, frame->edtLoginId->x() + 100);
        }

        ShootPopup<TFrmAgreeUserConsent>(
            QStringLiteral("consent"), StyleName, {}, {window},
            [](TFrmAgreeUserConsent *APopup) { return !APopup->Loading(); },
            [](TFrmAgreeUserConsent *APopup) {
                ExpectSecondLineUnderCaption(APopup->chkAgreeMarketingAndAds,
                                             APopup->linkShowAgreeAdvertisement);
                for (const TFendixLinkLabel *link :
                     {APopup->linkShowTerms, APopup->linkShowPrivacyPolicy,
                      APopup->linkShowAgreeAdvertisement})
                    ExpectLinkLevelWithItsAgreeWord(APopup, link);
            });
        ShootPopup<TFrmShowTerms>(
            QStringLiteral("terms"), StyleName,
            {LocaleText(QStringLiteral("text.Users.Accounts.titleShowTerms")),
             QStringLiteral("<h3>제1조 (목적)</h3><p>이 약관은 회사가 제공하는 배달 주문 관리 "
                            "서비스의 이용 조건과 절차를 정합니다.</p><h3>제2조 (정의)</h3>"
                            "<p>&quot;매장&quot;이란 서비스에 가입한 사업장을 말합니다.</p>")},
            {}, [](TFrmShowTerms *) { return true; });
        ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
        ShootPopup<TFrmRecommendAgreeAdvertisementContentWeekly>(
            QStringLiteral("weekly"), StyleName, {}, {},
            [](TFrmRecommendAgreeAdvertisementContentWeekly *APopup) {
                return !APopup->Updating();
            },
            [](TFrmRecommendAgreeAdvertisementContentWeekly *APopup) {
                ExpectSecondLineUnderCaption(APopup->chkAgreeMarketingAndAds,
                                             APopup->linkShowAgreeAdvertisement);
            });
        CurrentUser()->ForceLogout();
        LoginWindow.reset();
        TFendixFormBase::SetMainForm(nullptr);
    }
}
