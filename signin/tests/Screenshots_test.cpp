#include "support/SignInTestSupport.h"

#include "TestCaseNames.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixKitProgramHost.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPaint.h"
#include "UFrameLogin.h"
#include "UFrmAgreeUserConsent.h"
#include "UFrmLoginMain.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "UFrmShowTerms.h"
#include "ULocales.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

// The optional consent's row wraps: its second line begins under the check box's caption, and
// below the box itself, never beside or over it.
void ExpectSecondLineUnderCaption(const TFendixCheckBox *ABox, const QWidget *ASecondLine)
{
    ASSERT_EQ(ABox->parentWidget(), ASecondLine->parentWidget());
    EXPECT_EQ(ASecondLine->x(), ABox->x() + qRound(ABox->CaptionLeft()));
    EXPECT_GE(ASecondLine->y(), ABox->y() + ABox->BoxRect().bottom());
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
    const QRect linkInk = InkIn(image, RectIn(APopup, ALink), 200);
    const QRect agreeInk = InkIn(image, RectIn(APopup, agree), 200);
    ASSERT_FALSE(linkInk.isNull());
    ASSERT_FALSE(agreeInk.isNull());
    EXPECT_LE(std::abs(linkInk.top() - agreeInk.top()), 1) << ALink->Text().toStdString();
}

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

struct TWeeklyNoteCase
{
    const char *Name;
    QSize Screen;
    const char *Set;
    double ProgramSize = 1; // the program's size setting: a share of the screen's fit
};
void PrintTo(const TWeeklyNoteCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name << "_" << ACase.Set;
}

// A popup of the sign-in shown on a case's screen, program size and style set.
class ScreenCaseTest : public SignInTest, public ::testing::WithParamInterface<TWeeklyNoteCase>
{
protected:
    void UseScreenOf(const TWeeklyNoteCase &ACase)
    {
        StyleName = QString::fromLatin1(ACase.Set);
        SetScreenSize(ACase.Screen);
        TFendixKitProgramHost::TSettingReaders readers;
        readers.StyleName = [this] { return StyleName; };
        readers.ScreenScale = [ACase] { return ACase.ProgramSize; };
        ProgramKitHost().SetSettingReaders(std::move(readers));
    }
};

class WeeklyNote : public ScreenCaseTest
{
};

// The note reads whole, from the row's margin, with as much room on its right; the two buttons
// share the popup's width evenly (within a pixel of rounding).
void ExpectWeeklyNoteWhole(TFrmRecommendAgreeAdvertisementContentWeekly *APopup)
{
    const TFendixLabel *note = APopup->lblNote;
    const QWidget *panel = note->parentWidget();
    const int margin = qRound(12 * ScaleFactorOf(panel));
    const int textWidth = qCeil(MeasureText(note->GpFont(), note->Text()).width());
    // The label holds its whole text, from the row's margin, and the panel holds the label with
    // as much room on its right.
    EXPECT_GE(note->width(), textWidth);
    EXPECT_EQ(note->x(), margin);
    EXPECT_LE(note->geometry().right() + 1 + margin, panel->width());
    // As drawn: the ink ends inside the label (nothing cut at its end) and stands off the
    // panel's right border by the margin.
    const QImage image = APopup->grab().toImage();
    const QRect band = RectIn(APopup, note);
    const QRect ink = InkIn(image, band);
    ASSERT_FALSE(ink.isNull());
    EXPECT_LT(ink.right(), band.right());
    EXPECT_GE(RectIn(APopup, panel).right() - ink.right(), margin);
    EXPECT_LE(std::abs(APopup->btnAgree->width() - APopup->btnRemindWeekLater->width()), 1);
    EXPECT_LE(std::abs(APopup->btnAgree->x()
                       - (APopup->width() - 1 - APopup->btnRemindWeekLater->geometry().right())),
              1);
    ExpectSecondLineUnderCaption(APopup->chkAgreeMarketingAndAds,
                                 APopup->linkShowAgreeAdvertisement);
}

// The note under the weekly consent's row ("consent can be withdrawn in the settings") reads
// whole on every screen and program size the program scales to: its font's pixel size rounds
// apart from the panel's width, and on a 1366 x 768 screen the text came out wider than the box
// left it, its end cut at the panel's border. It keeps the row's margin on both sides.
TEST_P(WeeklyNote, StandsWholeInItsPanelWithTheRowsMarginOnBothSides)
{
    const TWeeklyNoteCase &c = GetParam();
    UseScreenOf(c);
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
    TFrmLoginMain *window = OpenLoginWindow();
    ShootPopup<TFrmRecommendAgreeAdvertisementContentWeekly>(
        QStringLiteral("weekly_note_") + QString::fromLatin1(c.Name), StyleName, {}, {window},
        [](TFrmRecommendAgreeAdvertisementContentWeekly *APopup) { return !APopup->Updating(); },
        ExpectWeeklyNoteWhole);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, WeeklyNote,
    ::testing::Values(TWeeklyNoteCase{"design", QSize(1024, 728), "default"},
                      TWeeklyNoteCase{"1366", QSize(1366, 768), "default"},
                      TWeeklyNoteCase{"1366", QSize(1366, 768), "dark"},
                      TWeeklyNoteCase{"1600", QSize(1600, 1100), "default"},
                      TWeeklyNoteCase{"1600", QSize(1600, 1100), "dark"},
                      TWeeklyNoteCase{"1920", QSize(1920, 1080), "dark"},
                      TWeeklyNoteCase{"1366_70", QSize(1366, 768), "default", 0.7},
                      TWeeklyNoteCase{"1920_60", QSize(1920, 1080), "dark", 0.6}),
    [](const ::testing::TestParamInfo<TWeeklyNoteCase> &AInfo) {
        return CaseName(std::string(AInfo.param.Name) + "_" + AInfo.param.Set, AInfo.index);
    });

class ConsentPanel : public ScreenCaseTest
{
};

// In the consent popup (its size fixed) the optional row's wrapped last line keeps clear of the
// outlined panel's bottom border on every screen and program size: at 70 % on a 1366 x 768
// screen its underline stood a pixel above the border.
TEST_P(ConsentPanel, TheWrappedLastLineKeepsClearOfThePanelsBottomBorder)
{
    const TWeeklyNoteCase &c = GetParam();
    UseScreenOf(c);
    TFrmLoginMain *window = OpenLoginWindow();
    ShootPopup<TFrmAgreeUserConsent>(
        QStringLiteral("consent_") + QString::fromLatin1(c.Name), StyleName, {}, {window},
        [](TFrmAgreeUserConsent *APopup) { return !APopup->Loading(); },
        [](TFrmAgreeUserConsent *APopup) {
            const QWidget *panel = APopup->linkShowAgreeAdvertisement->parentWidget();
            const QRect outline = RectIn(APopup, panel);
            const int boxBottom = RectIn(APopup, APopup->chkAgreeMarketingAndAds).bottom();
            // Between the optional row's check box and the border: the wrapped line alone.
            const QRect below(outline.left() + 2, boxBottom + 1, outline.width() - 4,
                              outline.bottom() - 1 - boxBottom - 1);
            const QRect ink = InkIn(APopup->grab().toImage(), below);
            ASSERT_FALSE(ink.isNull());
            EXPECT_GE(outline.bottom() - 1 - ink.bottom(), qRound(6 * ScaleFactorOf(panel)));
            ExpectSecondLineUnderCaption(APopup->chkAgreeMarketingAndAds,
                                         APopup->linkShowAgreeAdvertisement);
        });
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ConsentPanel,
    ::testing::Values(TWeeklyNoteCase{"design", QSize(1024, 728), "default"},
                      TWeeklyNoteCase{"1366", QSize(1366, 768), "dark"},
                      TWeeklyNoteCase{"1920", QSize(1920, 1080), "default"},
                      TWeeklyNoteCase{"1366_70", QSize(1366, 768), "default", 0.7},
                      TWeeklyNoteCase{"1920_60", QSize(1920, 1080), "dark", 0.6}),
    [](const ::testing::TestParamInfo<TWeeklyNoteCase> &AInfo) {
        return CaseName(std::string(AInfo.param.Name) + "_" + AInfo.param.Set, AInfo.index);
    });

// Over a window near the screen's right edge the popup run keeps the popup whole on the screen,
// on a 1366 x 768 screen too, where the note makes the popup wider than its design.
TEST_F(SignInTest, WeeklyPopupOverAWindowAtTheScreensEdgeStandsWholeOnTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    SetScreenSize(screen.size());
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
    TFrmLoginMain *window = OpenLoginWindow();
    window->move(screen.right() - window->width() / 2 - 20, window->y());
    QRect placed;
    int designWidth = 0;
    WhenShown<TFrmRecommendAgreeAdvertisementContentWeekly>(
        [&](TFrmRecommendAgreeAdvertisementContentWeekly *APopup) {
            placed = APopup->geometry();
            designWidth = qRound(320 * ScaleFactorOf(APopup));
            ASSERT_TRUE(ProcessEventsUntil([&] { return !APopup->Updating(); }));
            APopup->RemindWeekLater();
        });
    TFendixPopupForm::ExecuteWith<TFrmRecommendAgreeAdvertisementContentWeekly>(window, nullptr);
    ASSERT_FALSE(placed.isNull());
    EXPECT_GT(placed.width(), designWidth); // widened for its note
    EXPECT_EQ(placed.right(), screen.right());
    EXPECT_GE(placed.left(), screen.left());
}

// An open popup rescaled (the program moved to another monitor, or the monitor's size changed)
// fits its note again at the new scale: from the design size, where the note fits, to the
// scale of a 1366 x 768 screen, where its text outgrows the scaled panel; and back.
TEST_F(SignInTest, OpenWeeklyPopupRescaledKeepsItsNoteWhole)
{
    SetScreenSize(QSize(1024, 728));
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
    TFrmLoginMain *window = OpenLoginWindow();
    ShootPopup<TFrmRecommendAgreeAdvertisementContentWeekly>(
        QStringLiteral("weekly_note_rescaled"), StyleName, {}, {window},
        [](TFrmRecommendAgreeAdvertisementContentWeekly *APopup) { return !APopup->Updating(); },
        [this](TFrmRecommendAgreeAdvertisementContentWeekly *APopup) {
            const int designWidth = APopup->width();
            const double large = 768.0 / 728.0;
            APopup->RearrangeScale(1.0, large);
            ShootWindow(QStringLiteral("signin"), QStringLiteral("weekly_note_rescaled_to_1366"),
                        StyleName, APopup);
            {
                SCOPED_TRACE("1366 x 768");
                ExpectWeeklyNoteWhole(APopup);
            }
            APopup->RearrangeScale(large, 1.0);
            SCOPED_TRACE("back at the design size");
            ExpectWeeklyNoteWhole(APopup);
            EXPECT_EQ(APopup->width(), designWidth);
        });
}

} // namespace
