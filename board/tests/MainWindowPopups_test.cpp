// The main window's own popups: the notice of orders the server completed by itself (its box,
// its two buttons, the closes it refuses) and its pictures in both style sets.

#include "support/ModalWatchers.h"
#include "support/PopupKit.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFrmOrderFinishedAutoCompleted.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TNotice = TFrmOrderFinishedAutoCompleted;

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

void Click(QWidget *AWidget)
{
    QTest::mouseClick(AWidget, Qt::LeftButton, {}, AWidget->rect().center());
}

class AutoCompletedNoticeTest : public ::testing::TestWithParam<TNoticeCase>
{
protected:
    TBoardPopupKit Kit;
    TPopupParent Parent;
};

TEST_P(AutoCompletedNoticeTest, OnlyItsButtonsEndItAndConfirmWaitsForTheBox)
{
    Parent.show();
    int shown = 0;
    bool confirmEnabledAtFirst = true;
    bool stillOpen = false;
    TWatcher watcher([&] {
        auto *notice = VisibleTopLevel<TNotice>();
        if (!notice || shown > 0)
            return;
        ++shown;
        EXPECT_EQ(notice->Title()->Text(), Kit.Text("text.Orders.Commons.orderFinishedTitle"));
        confirmEnabledAtFirst = notice->ConfirmButton()->isEnabled();
        // Esc and a close from outside are refused.
        QTest::keyClick(notice, Qt::Key_Escape);
        notice->close();
        stillOpen = notice->isVisible();
        GetParam().Act(*notice);
    });
    EXPECT_EQ(TNotice::Execute(&Parent), GetParam().Confirmed);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(confirmEnabledAtFirst);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Kit.Sounds.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoCompletedNoticeTest,
    ::testing::Values(TNoticeCase{"Close", [](TNotice &A) { Click(A.CloseButton()); }, false},
                      TNoticeCase{"TickAndConfirm",
                                  [](TNotice &A) {
                                      Click(A.DoNotShowBox());
                                      EXPECT_TRUE(A.ConfirmButton()->isEnabled());
                                      Click(A.ConfirmButton());
                                  },
                                  true},
                      TNoticeCase{"TickUntickThenConfirmThenClose",
                                  [](TNotice &A) {
                                      Click(A.DoNotShowBox());
                                      Click(A.DoNotShowBox());
                                      EXPECT_FALSE(A.ConfirmButton()->isEnabled());
                                      Click(A.ConfirmButton()); // disabled: nothing
                                      EXPECT_TRUE(A.isVisible());
                                      Click(A.CloseButton());
                                  },
                                  false}),
    [](const ::testing::TestParamInfo<TNoticeCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

class AutoCompletedNoticeShots : public ::testing::TestWithParam<const char *>
{
protected:
    AutoCompletedNoticeShots() : Kit(QString::fromLatin1(GetParam())) {}
    TBoardPopupKit Kit;
    TPopupParent Parent;
};

// As it opens, and with the box ticked.
TEST_P(AutoCompletedNoticeShots, BothStyleSets)
{
    const QString set = QString::fromLatin1(GetParam());
    Parent.show();
    TWatcher watcher([&] {
        auto *notice = VisibleTopLevel<TNotice>();
        if (!notice || notice->ModalResult() != ModalResults::mrNone)
            return;
        Kit.Clock.Step(100);
        SaveBoardShot(QStringLiteral("auto_completed"), set, notice->grab().toImage());
        // The three parts of the first line stand side by side, centred.
        const auto *first = notice->findChild<QWidget *>(QStringLiteral("lblSubTitle01"));
        const auto *third = notice->findChild<QWidget *>(QStringLiteral("lblSubTitle03"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(third, nullptr);
        const int leftRoom = first->x();
        const int rightRoom = first->parentWidget()->width() - third->geometry().right() - 1;
        EXPECT_LE(std::abs(leftRoom - rightRoom), 2);
        Click(notice->DoNotShowBox());
        Kit.Clock.Step(100, 20); // the tick's ripple has faded
        SaveBoardShot(QStringLiteral("auto_completed_ticked"), set, notice->grab().toImage());
        Click(notice->ConfirmButton());
    });
    EXPECT_TRUE(TNotice::Execute(&Parent));
}

INSTANTIATE_TEST_SUITE_P(Sets, AutoCompletedNoticeShots, ::testing::Values("default", "dark"),
                         [](const auto &AInfo) { return std::string(AInfo.param); });

} // namespace
