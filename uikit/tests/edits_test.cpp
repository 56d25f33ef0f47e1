/*
 * Drives a text box with labels, an inner button, a suggestion list and an inner edit that takes
 * the keyboard, and checks validation, masking, the list, composed Korean input and pasting. The
 * fixture puts two such boxes on one form, so the focus can be moved to the second to see how the
 * first looks without it. Input goes to the inner edit while results are mostly read from the
 * outer box. The last tests need no form: they feed strings straight to the rules that decide how
 * much of an insertion fits.
 */
#include "support/EditTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixDropDownBoxes.h"
#include "UFendixEditInputs.h"
#include "UFendixEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Edits : public ::testing::Test
{
protected:
    Edits()
    {
        Edit = new TFendixEdit(&Form);
        Edit->setGeometry(20, 60, 240, 56);
        Edit->SetLabelSpacing(12);
        Edit->SetTitleLabel(QStringLiteral("전화번호"));
        Edit->SetHintLabel(QStringLiteral("숫자만 입력해 주세요"));
        SetLabelColors(Edit->ColorsLabel());
        Edit->ColorsBorder().SetNormal(Qt::gray);
        Edit->ColorsBorder().SetFocused(Qt::blue);
        Edit->ColorsBorder().SetInvalid(Qt::red);
        Other = new TFendixEdit(&Form);
        Other->setGeometry(20, 200, 240, 56);
        Form.show();
        QApplication::setActiveWindow(&Form);
    }

    // The inner edit is the widget that takes the keyboard focus, so it is focused in place of the
    // outer box. The flush then lets queued work finish before a test looks at the labels or the
    // list.
    void Focus(TFendixEdit *AEdit)
    {
        AEdit->InnerEdit()->setFocus(Qt::TabFocusReason);
        FlushPosted();
    }

    // Prepares the list without opening it; typing, the button or ShowDropDown does that later.
    void MakeSuggestions(const QStringList &AItems)
    {
        Edit->SetButtonBehavior(TEditButtonBehavior::ebbDropDown);
        Edit->SetAutoFilter(true);
        Edit->DropDownPanel()->SetItems(AItems);
    }

    // The host is declared before the form and so is destroyed after it, when the form has deleted
    // its boxes.
    TScopedTestHost Scope;
    TEditTestForm Form;
    TFendixEdit *Edit;
    TFendixEdit *Other;
};

// --- validation and labels

struct TLabelCase
{
    // One row of the table: the first five fields are the state to set up, the rest is what the
    // title, the hint and the box must then show.
    const char *Name;
    bool Valid;
    bool Focused;
    bool HintOnTitle;
    const char *InvalidHint;
    const char *Title; // expected title text
    QColor TitleColor; // expected title colour
    const char *Hint;  // expected hint text when shown
    bool HintShown;
    TColorStatusType Box;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const TLabelCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// An invalid value outranks the focus: the third and fourth cases differ in focus and expect the
// same labels and the same box state. A reason moved into the title replaces it, but an empty
// reason leaves the title text and changes its colour alone.
const TLabelCase kLabelCases[] = {
    {"valid idle", true, false, false, "번호를 확인해 주세요", "전화번호", kLabelNormal, "", false,
     TColorStatusType::cstNormal},
    {"valid focused shows help", true, true, false, "번호를 확인해 주세요", "전화번호",
     kLabelFocused, "숫자만 입력해 주세요", true, TColorStatusType::cstFocused},
    {"invalid idle shows reason", false, false, false, "번호를 확인해 주세요", "전화번호",
     kLabelInvalid, "번호를 확인해 주세요", true, TColorStatusType::cstInvalid},
    {"invalid focused", false, true, false, "번호를 확인해 주세요", "전화번호", kLabelInvalid,
     "번호를 확인해 주세요", true, TColorStatusType::cstInvalid},
    {"invalid reason in title", false, false, true, "번호를 확인해 주세요", "번호를 확인해 주세요",
     kLabelInvalid, "", false, TColorStatusType::cstInvalid},
    {"empty reason keeps title", false, false, true, "", "전화번호", kLabelInvalid, "", false,
     TColorStatusType::cstInvalid},
    {"focused help in title", true, true, true, "번호를 확인해 주세요", "숫자만 입력해 주세요",
     kLabelFocused, "", false, TColorStatusType::cstFocused},
};

class EditLabelStates : public Edits, public ::testing::WithParamInterface<TLabelCase>
{
};

TEST_P(EditLabelStates, TitleHintAndBorderFollowValidityAndFocus)
{
    const TLabelCase &c = GetParam();
    Edit->SetHintOnTitleLabel(c.HintOnTitle);
    Edit->SetHintLabelInvalid(QString::fromUtf8(c.InvalidHint));
    // The check inside the handler proves that Validate hands over the current text. The handler's
    // answer alone decides between the valid and the invalid cases.
    Edit->OnValidate = [&c](QObject *, const QString &AText, bool &AValid) {
        EXPECT_EQ(AText, QStringLiteral("010"));
        AValid = c.Valid;
    };
    Edit->SetText(QStringLiteral("010"));
    // Focusing the other box is a real loss of focus for this one, not merely a box that never had
    // it.
    Focus(c.Focused ? Edit : Other);
    EXPECT_EQ(Edit->Validate(), c.Valid);

    EXPECT_EQ(Edit->TitleLabelControl()->Text(), QString::fromUtf8(c.Title));
    EXPECT_EQ(Edit->TitleLabelControl()->ColorsText().Normal(), c.TitleColor);
    EXPECT_EQ(Edit->HintLabelControl()->isVisible(), c.HintShown);
    // The expected hint text is empty in the cases without a hint, so it is compared only when the
    // label shows.
    if (c.HintShown) {
        EXPECT_EQ(Edit->HintLabelControl()->Text(), QString::fromUtf8(c.Hint));
        EXPECT_EQ(Edit->HintLabelControl()->parentWidget(), &Form);
        EXPECT_GT(Edit->HintLabelControl()->y(), Edit->geometry().bottom());
    }
    EXPECT_EQ(Edit->ColorStatus(), c.Box);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditLabelStates, ::testing::ValuesIn(kLabelCases),
                         NamedCase<TLabelCase>);

TEST_F(Edits, TypingMakesAnInvalidBoxValidAgain)
{
    Edit->SetHintLabelInvalid(QStringLiteral("번호를 확인해 주세요"));
    Edit->OnValidate = [](QObject *, const QString &, bool &AValid) { AValid = false; };
    EXPECT_FALSE(Edit->Validate());
    EXPECT_TRUE(Edit->HintLabelControl()->isVisible());
    // The handler is removed without a new Validate, so the box is still invalid when the key
    // arrives and the typing itself has to clear that.
    Edit->OnValidate = nullptr;

    Focus(Edit);
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_1);
    EXPECT_TRUE(Edit->IsValid());
    // The box is valid and focused now, so the help text takes the place of the reason. Once the
    // focus leaves, a valid box shows no hint at all.
    EXPECT_EQ(Edit->HintLabelControl()->Text(), QStringLiteral("숫자만 입력해 주세요"));
    Focus(Other);
    EXPECT_FALSE(Edit->HintLabelControl()->isVisible());
    EXPECT_EQ(Edit->ColorStatus(), TColorStatusType::cstNormal);
    // Without a handler a box is valid.
    EXPECT_TRUE(Edit->Validate());
}

TEST_F(Edits, TitleAboveTheBoxLivesInTheParentAndFollowsTheBox)
{
    Edit->SetTitleLabelPosition(TEditTitleLabelPosition::etlpOut);
    TFendixLabel *title = Edit->TitleLabelControl();
    EXPECT_EQ(title->parentWidget(), &Form);
    EXPECT_LT(title->geometry().bottom(), Edit->y());
    EXPECT_TRUE(title->isVisible());
    // The title is a child of the form, so Qt does not hide it together with the box; the box has
    // to pass its own visibility on.
    Edit->hide();
    FlushPosted();
    EXPECT_FALSE(title->isVisible());
    Edit->show();
    FlushPosted();
    EXPECT_TRUE(title->isVisible());
    // A QPointer turns null when its object is deleted, so the checks below never touch a dead
    // label.
    QPointer<TFendixLabel> hint(Edit->HintLabelControl());
    QPointer<TFendixLabel> outside(title);
    // Deleting a child takes it out of its parent's list, so the form does not delete the box a
    // second time. The fixture's pointer must not be used after this.
    delete Edit;
    // The labels outside the box go with it.
    EXPECT_TRUE(hint.isNull());
    EXPECT_TRUE(outside.isNull());
}

TEST_F(Edits, InsideTitleStartsSixPixelsBelowTheTopAtScaleOne)
{
    EXPECT_EQ(Edit->TitleLabelControl()->parentWidget(), Edit);
    EXPECT_EQ(Edit->TitleLabelControl()->y(), 6);
    // The 12 is the label spacing set by the fixture.
    EXPECT_EQ(Edit->TitleLabelControl()->x(), 12);
    EXPECT_EQ(Edit->InnerEdit()->y(), Edit->TitleLabelControl()->geometry().bottom() + 1);
}

// --- masking

TEST_F(Edits, APasswordBoxMasksWithItsOwnCharacterAndCanShowTheText)
{
    Edit->SetText(QStringLiteral("pass12!"));
    Edit->SetPasswordChar(u'*');
    // The text has seven characters, so seven masks are shown, while Text still returns what was
    // entered.
    EXPECT_EQ(Edit->InnerEdit()->displayText(), QStringLiteral("*******"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("pass12!"));
    // A null character turns the masking off.
    Edit->SetPasswordChar(QChar());
    EXPECT_EQ(Edit->InnerEdit()->displayText(), QStringLiteral("pass12!"));
    Edit->SetPasswordChar(u'#');
    EXPECT_EQ(Edit->InnerEdit()->displayText(), QStringLiteral("#######"));
}

// The inner button sits inside the box's border; its face takes the border's inner corners, so
// that the rounded corners of the box stay drawn.
TEST_F(Edits, TheInnerButtonKeepsTheBoxsRoundedCorners)
{
    Edit->SetBorderRoundRadius(8);
    Edit->SetShowButton(true);
    // One pixel more makes this a real change of size; a resize to the same size would send no
    // resize event.
    Edit->resize(Edit->width() + 1, Edit->height()); // lays the box out again
    EXPECT_GT(Edit->InnerButton()->BorderRoundRadius(), 0u);
    EXPECT_LE(Edit->InnerButton()->BorderRoundRadius(), 8u);
    // QRect's right() is the last column inside. The button must end just before the border: in
    // the box of width 241, a border of 1 would put its last column at 239.
    EXPECT_EQ(Edit->InnerButton()->geometry().right(), Edit->width() - Edit->BorderWidth() - 1);
}

// --- the suggestion list

TEST_F(Edits, TypingFiltersTheSuggestionsAndKeysChooseARow)
{
    // The lower-case "gangdong" is there to fail the filter, since "Ga" matches case-sensitively
    // and leaves Gangnam and Gangseo.
    MakeSuggestions({QStringLiteral("Gangnam"), QStringLiteral("Busan"), QStringLiteral("gangdong"),
                     QStringLiteral("Gangseo")});
    QSignalSpy keys(Edit, &TFendixControl::KeyPressed);
    Focus(Edit);
    TDropDownPanel *panel = Edit->DropDownPanel();

    QTest::keyClicks(Edit->InnerEdit(), QStringLiteral("G"));
    ASSERT_TRUE(panel->IsOpened());
    // Becoming visible lists every item; typing on with the list open filters, case-sensitive.
    EXPECT_EQ(panel->FilteredItems().size(), 4u);
    QTest::keyClicks(Edit->InnerEdit(), QStringLiteral("a"));
    ASSERT_EQ(panel->FilteredItems().size(), 2u);
    EXPECT_EQ(panel->FilteredItems()[1].Text, QStringLiteral("Gangseo"));
    // Two rows of 40 pixels; the height follows the filtered rows, not the four items.
    EXPECT_EQ(panel->height(), 2 * 40);
    EXPECT_EQ(panel->HoveredIndex(), 0);
    EXPECT_EQ(panel->parentWidget(), &Form);
    EXPECT_EQ(panel->y(), Edit->geometry().bottom() + 1);
    // Drops what was recorded during the typing, so the count below covers the keys pressed on the
    // filtered list.
    keys.clear();

    // The marked row stops at both ends instead of wrapping: Up leaves it at 0, and two Downs in a
    // list of two rows end at 1.
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_Up);
    EXPECT_EQ(panel->HoveredIndex(), 0);
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_Down);
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_Down);
    EXPECT_EQ(panel->HoveredIndex(), 1);
    EXPECT_EQ(keys.count(), 0) << "no key reaches OnKeyDown while the list is open";
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_Return);
    EXPECT_EQ(Edit->Text(), QStringLiteral("Gangseo"));
    EXPECT_FALSE(panel->isVisible());
    // SelectedIndex counts in the full list, where Gangseo is item 3, although it was row 1 of the
    // filtered one.
    EXPECT_EQ(panel->SelectedIndex(), 3);
    EXPECT_TRUE(Edit->InnerEdit()->hasFocus());
}

// A fast double press on a suggestion over a button: the first press takes the suggestion and
// closes the list, and the second, which lands on the button the list laid bare, presses nothing.
TEST_F(Edits, TheSecondPressOfADoublePressOnASuggestionPressesNothingBeneath)
{
    TManualAnimationClock kit;
    auto *beneath = new TFendixButton(&Form);
    beneath->setGeometry(20, 120, 240, 40);
    beneath->show();
    beneath->raise();
    int pressed = 0;
    QObject::connect(beneath, &TFendixControl::Clicked, beneath, [&pressed] { ++pressed; });
    MakeSuggestions(
        {QStringLiteral("Gangnam"), QStringLiteral("Gangseo"), QStringLiteral("Gangdong")});
    Focus(Edit);
    QTest::keyClicks(Edit->InnerEdit(), QStringLiteral("G"));
    TDropDownPanel *panel = Edit->DropDownPanel();
    ASSERT_TRUE(panel->IsOpened());
    // The button was raised above its siblings earlier, so the list is raised after it; otherwise
    // the first press would reach the button.
    panel->raise();
    TDropDownControl *rows = panel->DropDownBox();
    // The box ends at y 116 and the list starts there, while the button's middle is at 120 + 20 =
    // 140. That is 24 pixels into the list and so on its first row of 40.
    const QPoint at = beneath->mapToGlobal(QPoint(20, beneath->height() / 2));
    const int row = panel->RowAt(rows->mapFromGlobal(at).y());
    ASSERT_GE(row, 0);
    TDoublePress press(at);
    press.First();
    ASSERT_FALSE(panel->isVisible());
    // Remembered so that the second press can be shown to leave the accepted text alone.
    const QString taken = Edit->Text();
    ASSERT_FALSE(taken.isEmpty());
    press.Second();
    FlushPosted();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(Edit->Text(), taken);
}

TEST_F(Edits, TextFromCodeNeverOpensTheSuggestions)
{
    MakeSuggestions({QStringLiteral("Gangnam")});
    Focus(Edit);
    // The box has the focus and the text matches an item, so the one thing that keeps the list
    // shut is that the text came from code.
    Edit->SetText(QStringLiteral("Gang"));
    EXPECT_FALSE(Edit->DropDownPanel()->isVisible());
}

TEST_F(Edits, AChoiceHandlerMaySetTheTextToTake)
{
    MakeSuggestions({QStringLiteral("강남구"), QStringLiteral("서초구")});
    // The text arrives by reference holding the item's own text. Row 1 is replaced by a longer
    // form, and row 0 passes through unchanged.
    Edit->OnDropDownItemSelected = [](QObject *, int AIndex, QString &AText) {
        if (AIndex == 1)
            AText = QStringLiteral("서울 서초구");
    };
    Edit->ShowDropDown();
    Edit->DropDownPanel()->SelectFilteredItem(1);
    EXPECT_EQ(Edit->Text(), QStringLiteral("서울 서초구"));
    // Opening lists the items unfiltered again, so row 0 is still the first item although the box
    // now holds a different text.
    Edit->ShowDropDown();
    Edit->DropDownPanel()->SelectFilteredItem(0);
    EXPECT_EQ(Edit->Text(), QStringLiteral("강남구"));
}

TEST_F(Edits, OpenListDrawsTheBoxFocusedAndTheButtonOpened)
{
    MakeSuggestions({QStringLiteral("A"), QStringLiteral("B")});
    Edit->SetShowButton(true);
    TFendixImageCollection images;
    QImage arrow(8, 8, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    images.Add(QStringLiteral("down"), {arrow});
    images.Add(QStringLiteral("up"), {arrow});
    Edit->SetImageCollection(&images);
    // Image 0 is for the closed state; the index set below takes over while the list is open.
    Edit->InnerButton()->SetImageIndex(0);
    EXPECT_EQ(Edit->InnerButton()->CurrentImageIndex(), 0);
    Edit->InnerButton()->SetImageIndexOpened(1);
    // Keeps the focus away from this box, so that its focused look further down comes from the
    // open list alone.
    Focus(Other);
    QTest::mouseClick(Edit->InnerButton(), Qt::LeftButton);
    ASSERT_TRUE(Edit->DropDownPanel()->IsOpened());
    EXPECT_EQ(Edit->ColorStatus(), TColorStatusType::cstFocused);
    EXPECT_EQ(Edit->InnerButton()->CurrentImageIndex(), 1);
    // A click on the button must not pull the focus to it, since the keys belong to the inner
    // edit.
    EXPECT_FALSE(Edit->InnerButton()->hasFocus());
    QTest::mouseClick(Edit->InnerButton(), Qt::LeftButton);
    EXPECT_FALSE(Edit->DropDownPanel()->isVisible());
}

TEST_F(Edits, TheCloseMessageClosesTheListUnlessTheBoxOrItsButtonWasPressed)
{
    MakeSuggestions({QStringLiteral("A"), QStringLiteral("B")});
    Edit->SetShowButton(true);
    Edit->ShowDropDown();
    // The event names the control that was pressed. The inner button toggles the list by itself,
    // so its press must not also count as one from outside.
    QCoreApplication::postEvent(&Form, new TCloseDropDownsEvent(Edit->InnerButton()));
    FlushPosted();
    EXPECT_TRUE(Edit->DropDownPanel()->isVisible());
    QCoreApplication::postEvent(&Form, new TCloseDropDownsEvent(Edit));
    FlushPosted();
    EXPECT_TRUE(Edit->DropDownPanel()->isVisible());
    // A press on another control closes it.
    QTest::mousePress(Other, Qt::LeftButton, {}, QPoint(5, 5));
    // The press on the other box closes the list through the event queue, so the result shows
    // after the flush.
    FlushPosted();
    EXPECT_FALSE(Edit->DropDownPanel()->isVisible());
    QTest::mouseRelease(Other, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST_F(Edits, FocusLeavingCollapsesTheList)
{
    MakeSuggestions({QStringLiteral("A"), QStringLiteral("B")});
    Focus(Edit);
    Edit->ShowDropDown();
    Focus(Other);
    // Losing the focus folds the list to height 0 while DropDownShown still answers true, so that
    // answer alone does not tell whether rows can be seen.
    EXPECT_EQ(Edit->DropDownPanel()->height(), 0);
    EXPECT_TRUE(Edit->DropDownShown());
}

// --- Korean input through the input method

TEST_F(Edits, HangulCompositionIsShownThenCommitted)
{
    Edit->SetPlaceholder(QStringLiteral("이름"));
    EXPECT_TRUE(Edit->InnerEdit()->PlaceholderVisible());
    Focus(Edit);
    EXPECT_FALSE(Edit->InnerEdit()->PlaceholderVisible());
    QSignalSpy changed(Edit, &TFendixEdit::Changed);
    // Taken once the box has the focus, so the later comparison measures the composition and not
    // the change of focus.
    const QImage empty = RenderOf(Edit->InnerEdit());

    // Each preedit replaces the one before while a single syllable grows. Until it is committed,
    // the text stays empty and Changed stays silent.
    SendPreedit(Edit->InnerEdit(), QStringLiteral("ㅎ"));
    SendPreedit(Edit->InnerEdit(), QStringLiteral("하"));
    SendPreedit(Edit->InnerEdit(), QStringLiteral("한"));
    EXPECT_TRUE(Edit->Text().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_GT(DifferentPixels(RenderOf(Edit->InnerEdit()), empty), 20)
        << "the composition is drawn";

    // The commit of one syllable brings the first letter of the next as the new preedit, the way
    // Korean input runs on. Four preedit steps and two commits must give two changes.
    SendCommit(Edit->InnerEdit(), QStringLiteral("한"), QStringLiteral("ㄱ"));
    SendPreedit(Edit->InnerEdit(), QStringLiteral("그"));
    SendPreedit(Edit->InnerEdit(), QStringLiteral("글"));
    SendCommit(Edit->InnerEdit(), QStringLiteral("글"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("한글"));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(Edits, CommittedHangulOpensAndFiltersTheSuggestions)
{
    MakeSuggestions({QStringLiteral("강남구"), QStringLiteral("강서구"), QStringLiteral("부산")});
    Focus(Edit);
    SendPreedit(Edit->InnerEdit(), QStringLiteral("가"));
    SendPreedit(Edit->InnerEdit(), QStringLiteral("강"));
    EXPECT_FALSE(Edit->DropDownPanel()->isVisible());
    // The first commit opens the list, with its items unfiltered; the second makes the text "강서"
    // and filters the three items down to one. The preedits before it must not open anything.
    SendCommit(Edit->InnerEdit(), QStringLiteral("강"), QStringLiteral("ㅅ"));
    ASSERT_TRUE(Edit->DropDownPanel()->IsOpened());
    SendPreedit(Edit->InnerEdit(), QStringLiteral("서"));
    SendCommit(Edit->InnerEdit(), QStringLiteral("서"));
    ASSERT_EQ(Edit->DropDownPanel()->FilteredItems().size(), 1u);
    EXPECT_EQ(Edit->DropDownPanel()->FilteredItems()[0].Text, QStringLiteral("강서구"));
}

TEST_F(Edits, LimitsAndFiltersApplyToCommittedCompositions)
{
    Focus(Edit);
    // Lengths count in UTF-16 units. After "ab" one unit is free: the emoji needs two and is
    // refused as a whole, while the syllable needs one and fits.
    Edit->SetMaxLength(3);
    Edit->SetText(QStringLiteral("ab"));
    Edit->SetSelStart(2);
    SendCommit(Edit->InnerEdit(), QStringLiteral("😀"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("ab")) << "a surrogate pair is never split";
    SendCommit(Edit->InnerEdit(), QStringLiteral("한"));
    EXPECT_EQ(Edit->Text(), QStringLiteral("ab한"));

    Other->SetNumbersOnly(true);
    Focus(Other);
    // The digit rule has to hold on both ways in, for a committed composition and for single keys.
    SendCommit(Other->InnerEdit(), QStringLiteral("한"));
    QTest::keyClicks(Other->InnerEdit(), QStringLiteral("1a2"));
    EXPECT_EQ(Other->Text(), QStringLiteral("12"));
}

// --- paste

TEST_F(Edits, PasteFiltersInsideTheBoxAndLeavesTheClipboardAsItWas)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *data = new QMimeData;
    // Text and HTML are both set so that a box which wrote its filtered text back to the clipboard
    // would be noticed by the loss of the HTML. The clipboard takes ownership of the data.
    data->setText(QStringLiteral("전화: 010-1234-5678 😀"));
    data->setHtml(QStringLiteral("<b>전화</b>"));
    clipboard->setMimeData(data);
    QStringList seen;
    // The handler gets the clipboard's text by reference, leaves just the digits and sets
    // AHandled, so the box inserts "01012345678" and the clipboard itself is not touched.
    Edit->OnBeforePaste = [&seen](QObject *, QString &AText, bool &AHandled) {
        seen.append(AText);
        QString digits;
        for (QChar c : AText)
            if (c.isDigit())
                digits += c;
        AText = digits;
        AHandled = true;
    };
    // Created after the test has filled the clipboard, so its own change is not counted.
    QSignalSpy clipboardChanged(clipboard, &QClipboard::dataChanged);
    Focus(Edit);
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(Edit->Text(), QStringLiteral("01012345678"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("전화: 010-1234-5678 😀")});
    EXPECT_EQ(clipboardChanged.count(), 0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("전화: 010-1234-5678 😀"));
    EXPECT_EQ(clipboard->mimeData()->html(), QStringLiteral("<b>전화</b>"));
}

TEST_F(Edits, PasteWithoutHandlerStopsAtTheLimitBeforeASplitCharacter)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("c😀d\n둘째 줄"));
    // Two units are free after "ab". The "c" takes one and the emoji would need two, so the paste
    // ends there; the "d" behind it would fit but is not pulled forward.
    Edit->SetMaxLength(4);
    Edit->SetText(QStringLiteral("ab"));
    Focus(Edit);
    Edit->SetSelStart(2);
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit->Text(), QStringLiteral("abc"));
    // A limit of 0 means no limit, so the same paste now brings the whole first line.
    Edit->SetMaxLength(0);
    Edit->SetSelStart(3);
    QTest::keyClick(Edit->InnerEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit->Text(), QStringLiteral("abcc😀d")) << "a single-line box takes the first line";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("c😀d\n둘째 줄"));
}

// --- what the rules admit

struct TAdmitCase
{
    const char *Name;
    const char16_t *Insert;
    int MaxLength;
    bool NumbersOnly;
    // Current is the length already in the box and Selected the part the insertion replaces, both
    // in UTF-16 units, so the free room is MaxLength - (Current - Selected).
    int Current;
    int Selected;
    const char16_t *Expected;
};

void PrintTo(const TAdmitCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// With limit 5, five units present and three of them selected, the room is 5 - (5 - 3) = 3, which
// gives "abc". The flag takes four units and the joined family eight, so neither fits its limit,
// and what follows a refused grapheme is refused too. Digits are picked before the limit is
// applied: "1a2b3" with limit 2 gives "12", not "1".
const TAdmitCase kAdmitCases[] = {
    {"no limit", u"안녕하세요", 0, false, 10, 0, u"안녕하세요"},
    {"cut at limit", u"abcdef", 5, false, 2, 0, u"abc"},
    {"selection frees room", u"abcdef", 5, false, 5, 3, u"abc"},
    {"emoji not split", u"a😀", 2, false, 0, 0, u"a"},
    {"flag is one grapheme", u"🇰🇷x", 3, false, 0, 0, u""},
    {"combining accent kept whole", u"e\u0301e", 1, false, 0, 0, u""},
    {"family emoji whole", u"👨‍👩‍👧", 4, false, 0, 0, u""},
    {"digits only", u"010-12😀34", 0, true, 0, 0, u"0101234"},
    {"digits then limit", u"1a2b3", 2, true, 0, 0, u"12"},
    {"full box", u"x", 3, false, 3, 0, u""},
};

class EditAdmission : public ::testing::TestWithParam<TAdmitCase>
{
};

// Calls the rules directly, so a failure here points to the counting and not to the box or its
// events.
TEST_P(EditAdmission, KeepsWholeGraphemesWithinTheRules)
{
    const TAdmitCase &c = GetParam();
    TEditInputRules rules;
    rules.MaxLength = c.MaxLength;
    rules.NumbersOnly = c.NumbersOnly;
    EXPECT_EQ(rules.Admit(QString::fromUtf16(c.Insert), c.Current, c.Selected),
              QString::fromUtf16(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, EditAdmission, ::testing::ValuesIn(kAdmitCases),
                         NamedCase<TAdmitCase>);

// FitWhole takes no current length or selection, since text set from code replaces the whole
// content. With limit 3 the emoji in "ab😀" would end at unit 4 and is dropped, while "a1b2" is
// simply cut to "a1b".
TEST(EditAdmissionWhole, TextFromCodeIsCutAtAGraphemeBoundary)
{
    TEditInputRules rules;
    rules.MaxLength = 3;
    EXPECT_EQ(rules.FitWhole(QStringLiteral("ab😀")), QStringLiteral("ab"));
    EXPECT_EQ(rules.FitWhole(QStringLiteral("a1b2")), QStringLiteral("a1b"));
}

} // namespace
