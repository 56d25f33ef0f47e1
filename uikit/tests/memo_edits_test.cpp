/*
 * Drives a memo edit in a shown form with synthetic keys, mouse presses, input-method events and a
 * paste, and checks the text, focus, list and hint that come out. The MemoEdits fixture puts a
 * memo and a plain edit on one form; tests call Focus() before typing and MakePredefined() when
 * they need a list. Work that controls post instead of doing at once runs in FlushPosted(), so
 * that call has to come before the check that depends on it. The context menu test stands apart:
 * it builds its own form, once per style set, and judges pixels of the picture it takes.
 */
#include "support/EditTestSupport.h"

#include "UFendixEdits.h"
#include "UFendixMemoEdits.h"
#include "UFendixScaling.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

class MemoEdits : public ::testing::Test
{
protected:
    MemoEdits()
    {
        // Both edits are children of Form, which deletes them, so the raw pointers need no cleanup
        // here.
        Memo = new TFendixMemoEdit(&Form);
        Memo->setGeometry(20, 40, 300, 120);
        SetLabelColors(Memo->ColorsLabel());
        Other = new TFendixEdit(&Form);
        Other->setGeometry(20, 300, 240, 44);
        Form.show();
        // Qt gives a widget the keyboard focus only inside the active window; without this the
        // hasFocus() checks would fail.
        QApplication::setActiveWindow(&Form);
    }

    void Focus()
    {
        Memo->InnerMemo()->setFocus(Qt::TabFocusReason);
        FlushPosted();
    }

    void MakePredefined()
    {
        // Tests address these rows by index: the last one, index 2, is the row that gets clicked
        // and the one that ends the list.
        for (const QString &text :
             {QStringLiteral("문 앞에 두고 벨 눌러주세요"), QStringLiteral("도착 전 연락 주세요"),
              QStringLiteral("수저 빼주세요")})
            Memo->Items().Add(text);
        Memo->SetButtonBehavior(TEditButtonBehavior::ebbDropDown);
        // Filtering is switched on deliberately, so that a list still holding all three rows after
        // typing shows that the memo ignores it.
        Memo->SetAutoFilter(true);
    }

    [[nodiscard]] QString Preedit() const
    {
        // Text still being composed lives in the layout of the cursor's block, not in the
        // document, which is why Text() does not contain it and it has to be read here.
        return Memo->InnerMemo()->textCursor().block().layout()->preeditAreaText();
    }

    // Declared before Form, so the host exists before the widgets are built and is still there
    // while they are destroyed.
    TScopedTestHost Scope;
    TEditTestForm Form;
    TFendixMemoEdit *Memo;
    TFendixEdit *Other;
};

TEST_F(MemoEdits, TextStartsBelowTheTopWithoutATitle)
{
    Memo->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    Memo->SetShowTitleLabel(false);
    // 12 / 5 + 10 / 3 = 5.73
    EXPECT_EQ(Memo->InnerMemo()->y(), 6);
    Memo->SetShowTitleLabel(true);
    Memo->SetTitleLabel(QStringLiteral("요청사항"));
    // QRect::bottom() is the last pixel row inside the label, so the memo starts on the very next
    // one.
    EXPECT_EQ(Memo->InnerMemo()->y(), Memo->TitleLabelControl()->geometry().bottom() + 1);
}

TEST_F(MemoEdits, EnterBreaksTheLineOnlyWithAllowReturn)
{
    Focus();
    QTest::keyClicks(Memo->InnerMemo(), QStringLiteral("ab"));
    QTest::keyClick(Memo->InnerMemo(), Qt::Key_Return);
    QTest::keyClicks(Memo->InnerMemo(), QStringLiteral("c"));
    EXPECT_EQ(Memo->Text(), QStringLiteral("ab\nc"));
    Memo->SetAllowReturn(false);
    QTest::keyClick(Memo->InnerMemo(), Qt::Key_Return);
    EXPECT_EQ(Memo->Text(), QStringLiteral("ab\nc"));
    // Enter went on to the form, which moved to the next edit.
    EXPECT_TRUE(Other->InnerEdit()->hasFocus());
}

TEST_F(MemoEdits, AClickFocusesTheMemoWithoutAClickEvent)
{
    QSignalSpy clicked(Memo, &TFendixControl::Clicked);
    // The focus starts elsewhere, so only the click can have brought it to the memo.
    Other->InnerEdit()->setFocus();
    QTest::mouseClick(Memo, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(Memo->InnerMemo()->hasFocus());
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(MemoEdits, ChoosingARowPutsItsTextAndTypingOpensTheListAgain)
{
    MakePredefined();
    Focus();
    // No row contains "x", so a filter at work would leave the list empty instead of at three
    // rows.
    QTest::keyClicks(Memo->InnerMemo(), QStringLiteral("x"));
    TFendixDropDownItemsPanel *panel = Memo->DropDownPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->FilteredItems().size(), 3u) << "typing does not filter the memo's list";

    TFendixDropDownItemsContainer *rows = panel->ItemsContainer();
    const QPoint at(20, KitRound(rows->RowRect(2).center().y()));
    // The queue is run between press and release because a press posts messages, and the list has
    // to survive them until the release makes the choice.
    QTest::mousePress(rows, Qt::LeftButton, {}, at);
    FlushPosted();
    QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
    FlushPosted();
    // The row's text replaces the "x" typed before; it is not added to it.
    EXPECT_EQ(Memo->Text(), QStringLiteral("수저 빼주세요"));
    EXPECT_FALSE(panel->isVisible());

    QTest::keyClick(Memo->InnerMemo(), Qt::Key_Period);
    EXPECT_TRUE(panel->isVisible());
    // What is typed after the choice follows its text, never goes in front of it.
    EXPECT_EQ(Memo->Text(), QStringLiteral("수저 빼주세요."));
}

TEST_F(MemoEdits, AReleaseBelowTheLastRowKeepsTheText)
{
    // At a scale that rounds the list's height up, the row surface reaches a pixel or two past
    // its last row: a release there chooses nothing.
    MakePredefined();
    int reported = 0;
    // Counts choices on their own, since the text check would miss one that was reported without
    // changing the text.
    Memo->OnDropDownItemSelected = [&reported](QObject *, int, QString &) { ++reported; };
    for (const double scale : {1.25, 1.5}) {
        SCOPED_TRACE(scale);
        SetScaleFactorOf(Memo, scale);
        Memo->SetText(QStringLiteral("3시까지 와주세요"));
        Memo->SetOpened(true);
        TFendixDropDownItemsContainer *rows = Memo->DropDownPanel()->ItemsContainer();
        ASSERT_TRUE(rows->isVisible());
        const int lastRowEnd = KitRound(rows->RowRect(2).bottom());
        // Guards the test itself: if the rows filled the surface exactly, the click below would
        // hit the last row and prove nothing.
        ASSERT_LT(lastRowEnd, rows->height()) << "no pixel below the last row at this scale";
        // The bottom pixel row of the surface. With rows ending at 120 and a height of 121, for
        // example, the click lands at y = 120, just past the last row.
        const QPoint at(20, rows->height() - 1);
        QTest::mousePress(rows, Qt::LeftButton, {}, at);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, at);
        FlushPosted();
        EXPECT_EQ(Memo->Text(), QStringLiteral("3시까지 와주세요"));
        EXPECT_EQ(reported, 0);
        EXPECT_EQ(rows->RowAt(at), -1);
        // Closed again so that the next scale opens the list afresh.
        Memo->SetOpened(false);
    }
}

TEST_F(MemoEdits, TypingAfterATextSetByTheProgramAddsToItsEnd)
{
    Focus();
    // SetText() has to leave the cursor at the end; with the cursor at the start, the typed marks
    // would land in front of the text.
    Memo->SetText(QStringLiteral("문 앞에 두세요"));
    QTest::keyClicks(Memo->InnerMemo(), QStringLiteral("!!"));
    EXPECT_EQ(Memo->Text(), QStringLiteral("문 앞에 두세요!!"));
}

TEST_F(MemoEdits, EnterWithTheListOpenOnlyPicksTheIndex)
{
    MakePredefined();
    Focus();
    Memo->SetAllowReturn(false);
    Memo->SetOpened(true);
    // Created after the list is opened, so it counts only the two keys below. Neither is reported,
    // as the open list uses them up.
    QSignalSpy keys(Memo, &TFendixControl::KeyPressed);
    QTest::keyClick(Memo->InnerMemo(), Qt::Key_Down);
    QTest::keyClick(Memo->InnerMemo(), Qt::Key_Return);
    EXPECT_EQ(Memo->SelectedIndex(), 1);
    EXPECT_TRUE(Memo->DropDownPanel()->isVisible());
    // Enter keeps the list open and copies nothing: the choice exists only as the index, and no
    // line break gets in either.
    EXPECT_TRUE(Memo->Text().isEmpty());
    EXPECT_EQ(keys.count(), 0);
}

TEST_F(MemoEdits, InvalidMemoTurnsValidOnTyping)
{
    Memo->SetTitleLabel(QStringLiteral("요청사항"));
    Memo->SetHintLabelInvalid(QStringLiteral("100자까지 적어 주세요"));
    // Refuses whatever text it is given, so the memo turning valid after one typed letter cannot
    // come from a validation that passed; typing itself clears the state.
    Memo->OnValidate = [](QObject *, const QString &, bool &AValid) { AValid = false; };
    EXPECT_FALSE(Memo->Validate());
    EXPECT_EQ(Memo->ColorStatus(), TColorStatusType::cstInvalid);
    EXPECT_TRUE(Memo->HintLabelControl()->isVisible());
    EXPECT_EQ(Memo->HintLabelControl()->Text(), QStringLiteral("100자까지 적어 주세요"));
    EXPECT_EQ(Memo->TitleLabelControl()->ColorsText().Normal(), kLabelInvalid);
    Focus();
    QTest::keyClicks(Memo->InnerMemo(), QStringLiteral("a"));
    EXPECT_TRUE(Memo->IsValid());
    EXPECT_EQ(Memo->TitleLabelControl()->ColorsText().Normal(), kLabelFocused);
}

TEST_F(MemoEdits, HangulCompositionIsShownThenCommitted)
{
    Memo->SetPlaceholder(QStringLiteral("요청사항을 적어 주세요"));
    EXPECT_TRUE(Memo->InnerMemo()->PlaceholderVisible());
    EXPECT_EQ(Memo->Placeholder(), QStringLiteral("요청사항을 적어 주세요"));
    Focus();
    QSignalSpy changed(Memo, &TFendixMemoEdit::Changed);
    SendPreedit(Memo->InnerMemo(), QStringLiteral("ㅂ"));
    SendPreedit(Memo->InnerMemo(), QStringLiteral("빼"));
    EXPECT_EQ(Preedit(), QStringLiteral("빼"));
    EXPECT_TRUE(Memo->Text().isEmpty());
    // One event commits the finished syllable and starts the next composition, so the text gains
    // "빼" while "ㅈ" stays preedit.
    SendCommit(Memo->InnerMemo(), QStringLiteral("빼"), QStringLiteral("ㅈ"));
    SendPreedit(Memo->InnerMemo(), QStringLiteral("주"));
    EXPECT_EQ(Preedit(), QStringLiteral("주"));
    SendCommit(Memo->InnerMemo(), QStringLiteral("주"));
    EXPECT_EQ(Memo->Text(), QStringLiteral("빼주"));
    EXPECT_TRUE(Preedit().isEmpty());
    // At least one change for each of the two commits; further signals are allowed.
    EXPECT_GE(changed.count(), 2);
}

TEST_F(MemoEdits, PasteAndCompositionStayWithinTheLimit)
{
    QGuiApplication::clipboard()->setText(
        QStringLiteral("벨 누르지 마세요 🙏🏻 감사"));
    Memo->SetMaxLength(12);
    Focus();
    QTest::keyClick(Memo->InnerMemo(), Qt::Key_V, Qt::ControlModifier);
    // "벨 누르지 마세요 " is 10 units; the emoji with its skin tone (4 units) does not fit.
    EXPECT_EQ(Memo->Text(), QStringLiteral("벨 누르지 마세요 "));
    // The paste shortens only what goes into the memo; the clipboard keeps its full text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("벨 누르지 마세요 🙏🏻 감사"));
    // 10 units are in the memo, so these 2 fill it to exactly 12. The next commit would be the
    // 13th unit and is dropped whole.
    SendCommit(Memo->InnerMemo(), QStringLiteral("감사"));
    EXPECT_EQ(Memo->Text(), QStringLiteral("벨 누르지 마세요 감사"));
    SendCommit(Memo->InnerMemo(), QStringLiteral("요"));
    EXPECT_EQ(Memo->Text().size(), 12);
}

TEST_F(MemoEdits, TheCloseMessageClosesTheListUnlessTheMemoWasPressed)
{
    MakePredefined();
    Memo->SetOpened(true);
    // The event names the widget that was pressed: the memo keeps its list open when that is
    // itself and closes it for another. The queue owns the event once posted, so nothing deletes
    // it here.
    QCoreApplication::postEvent(&Form, new TCloseDropDownsEvent(Memo));
    FlushPosted();
    EXPECT_TRUE(Memo->DropDownPanel()->isVisible());
    QCoreApplication::postEvent(&Form, new TCloseDropDownsEvent(Other));
    FlushPosted();
    EXPECT_FALSE(Memo->DropDownPanel()->isVisible());
}

// The menu of an edit box and of a memo (a right click) is drawn in the style set's colours, not
// in the platform's light ones, in the dark set too ("uikit_shot_<edit|memo>_menu_<set>.png").
class EditMenus : public ::testing::TestWithParam<const char *>
{
protected:
    TWindowKit Kit{QString::fromLatin1(GetParam())};
};

TEST_P(EditMenus, AreDrawnInTheStyleSetsColours)
{
    const bool dark = Kit.Set() == QLatin1String("dark");
    TEditTestForm form;
    auto *edit = new TFendixEdit(&form);
    edit->setGeometry(20, 40, 240, 44);
    auto *memo = new TFendixMemoEdit(&form);
    memo->setGeometry(20, 120, 300, 120);
    form.show();
    // A scroll area receives its mouse and context menu events through its viewport, so the memo's
    // event goes there and not to the memo widget.
    for (QWidget *box : {static_cast<QWidget *>(edit->InnerEdit()),
                         static_cast<QWidget *>(memo->InnerMemo()->viewport())}) {
        SCOPED_TRACE(box->metaObject()->className());
        const QPoint at = box->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &click);
        // The menu is looked up after sendEvent() returns, so the handler has to open it without
        // blocking until it closes.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QImage picture = ShootWindow(QStringLiteral("uikit"),
                                           box == edit->InnerEdit() ? QStringLiteral("edit_menu")
                                                                    : QStringLiteral("memo_menu"),
                                           Kit.Set(), menu);
        const QColor ground = picture.pixelColor(menu->width() / 2, 2);
        // Lightness runs from 0 to 255 and is split in the middle: a ground of 40 counts as dark,
        // 240 as light. The text must fall on the opposite side, or it could not be read.
        EXPECT_EQ(ground.lightness() < 128, dark) << ground.name().toStdString();
        EXPECT_EQ(menu->palette().color(QPalette::WindowText).lightness() < 128, !dark);
        menu->close();
        // Lets the closing finish, so the next pass does not find this menu as the active popup.
        QApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, EditMenus, StyleSets(), StyleSetName);

} // namespace
