// The main window's own popups: the notice of orders the server completed by itself (its box,
// its two buttons, the closes it refuses) and its pictures in both style sets.

#include "NotificationTests.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmOrderFinishedAutoCompleted.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using TNotice = TFrmOrderFinishedAutoCompleted;

// The form the notice opens over (its dimming covers it).
class TNoticeOwner final : public TFendixFormAnalytic
{
public:
    TNoticeOwner()
    {
        resize(640, 400);
        auto *back = new TFendixPanel(this);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(rect());
    }
};

// What staff do with the notice, and the answer it gives.
struct TNoticeCase
{
    const char *Name;
    std::function<void(TNotice &)> Act;
    bool Confirmed;
};
void PrintTo(const TNoticeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class AutoCompletedNoticeTest : public ::testing::TestWithParam<TNoticeCase>
{
protected:
    AutoCompletedNoticeTest() { Owner.show(); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TNoticeOwner Owner;
};

TEST_P(AutoCompletedNoticeTest, OnlyItsButtonsEndItAndConfirmWaitsForTheBox)
{
    int shown = 0;
    bool confirmEnabledAtFirst = true;
    bool stillOpen = false;
    WhenShown<TNotice>([&](TNotice *ANotice) {
        ++shown;
        EXPECT_EQ(ANotice->Title()->Text(), Kit.Text("text.Orders.Commons.orderFinishedTitle"));
        confirmEnabledAtFirst = ANotice->ConfirmButton()->isEnabled();
        // Esc and a close from outside are refused.
        PressKey(ANotice, Qt::Key_Escape);
        ANotice->close();
        stillOpen = ANotice->isVisible();
        GetParam().Act(*ANotice);
    });
    EXPECT_EQ(TNotice::Execute(&Owner), GetParam().Confirmed);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(confirmEnabledAtFirst);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Sounds.Played.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoCompletedNoticeTest,
    ::testing::Values(TNoticeCase{"Close", [](TNotice &A) { ClickOn(A.CloseButton()); }, false},
                      TNoticeCase{"TickAndConfirm",
                                  [](TNotice &A) {
                                      ClickOn(A.DoNotShowBox());
                                      EXPECT_TRUE(A.ConfirmButton()->isEnabled());
                                      ClickOn(A.ConfirmButton());
                                  },
                                  true},
                      TNoticeCase{"TickUntickThenConfirmThenClose",
                                  [](TNotice &A) {
                                      ClickOn(A.DoNotShowBox());
                                      ClickOn(A.DoNotShowBox());
                                      EXPECT_FALSE(A.ConfirmButton()->isEnabled());
                                      ClickOn(A.ConfirmButton()); // disabled: nothing
                                      EXPECT_TRUE(A.isVisible());
                                      ClickOn(A.CloseButton());
                                  },
                                  false}),
    [](const ::testing::TestParamInfo<TNoticeCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

class AutoCompletedNoticeShots : public ::testing::TestWithParam<const char *>
{
protected:
    AutoCompletedNoticeShots() : Kit(QString::fromLatin1(GetParam())) { Owner.show(); }
    TWindowKit Kit;
    TRecordedSounds Sounds;
    TNoticeOwner Owner;
};

// As it opens, and with the box ticked.
TEST_P(AutoCompletedNoticeShots, BothStyleSets)
{
    WhenShown<TNotice>([&](TNotice *ANotice) {
        Kit.Clock.Step(100);
        ShootWindow(QStringLiteral("board"), QStringLiteral("auto_completed"), Kit.Set(), ANotice);
        // The three parts of the first line stand side by side, centred.
        const auto *first = ANotice->findChild<QWidget *>(QStringLiteral("lblSubTitle01"));
        const auto *third = ANotice->findChild<QWidget *>(QStringLiteral("lblSubTitle03"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(third, nullptr);
        const int leftRoom = first->x();
        const int rightRoom = first->parentWidget()->width() - third->geometry().right() - 1;
        EXPECT_LE(std::abs(leftRoom - rightRoom), 2);
        ClickOn(ANotice->DoNotShowBox());
        Kit.Clock.Step(100, 20); // the tick's ripple has faded
        ShootWindow(QStringLiteral("board"), QStringLiteral("auto_completed_ticked"), Kit.Set(),
                    ANotice);
        ClickOn(ANotice->ConfirmButton());
    });
    EXPECT_TRUE(TNotice::Execute(&Owner));
}

INSTANTIATE_TEST_SUITE_P(Sets, AutoCompletedNoticeShots, StyleSets(), StyleSetName);

} // namespace
