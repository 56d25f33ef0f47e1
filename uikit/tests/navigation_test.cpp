#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The inner box of an edit: where typing happens. Focus moves to it through the edit.
class TInnerBox final : public QLineEdit, public IFendixInnerPart
{
public:
    explicit TInnerBox(QWidget *AParent) : QLineEdit(AParent) { setFocusPolicy(Qt::ClickFocus); }
    QWidget *OuterControl() const override { return parentWidget(); }
};

class TInnerButton final : public QPushButton, public IFendixInnerPart
{
public:
    explicit TInnerButton(QWidget *AParent) : QPushButton(AParent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    QWidget *OuterControl() const override { return parentWidget(); }
};

// A kit edit: a tab stop that hands its focus to its inner box, with an inner button.
class TNavEdit final : public TFendixControl, public IFendixNavigationTarget
{
public:
    explicit TNavEdit(QWidget *AParent) : TFendixControl(AParent)
    {
        auto *layout = new QHBoxLayout(this);
        Box = new TInnerBox(this);
        Button = new TInnerButton(this);
        layout->addWidget(Box);
        layout->addWidget(Button);
        setFocusPolicy(Qt::StrongFocus);
        setFocusProxy(Box);
    }
    TInnerBox *Box;
    TInnerButton *Button;
};

class TNavForm : public TFendixFormBase
{
public:
    explicit TNavForm(QWidget *AParent = nullptr) : TFendixFormBase(AParent)
    {
        auto *layout = new QVBoxLayout(this);
        Edit1 = new TNavEdit(this);
        Plain = new QPushButton(QStringLiteral("plain"), this);
        Edit2 = new TNavEdit(this);
        Edit3 = new TNavEdit(this);
        Page = new TFendixFormBase(this);
        auto *pageLayout = new QVBoxLayout(Page);
        PageEdit = new TNavEdit(Page);
        pageLayout->addWidget(PageEdit);
        for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Plain),
                           static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Page),
                           static_cast<QWidget *>(Edit3)})
            layout->addWidget(w);
    }
    TNavEdit *Edit1, *Edit2, *Edit3, *PageEdit;
    QPushButton *Plain;
    TFendixFormBase *Page;
};

void Key(QWidget *ATarget, int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, AKey, AModifiers);
    QApplication::sendEvent(ATarget, &event);
}

class EnterTab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form.show();
        QApplication::setActiveWindow(&Form);
    }
    TScopedTestHost Scope;
    TNavForm Form;
};

struct TNavCase
{
    const char *Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int From; // 1, 2, 3 = Edit1..3, 4 = page edit
    int To;
};

class EnterTabOrder : public EnterTab, public ::testing::WithParamInterface<TNavCase>
{
protected:
    TNavEdit *Edit(int AIndex)
    {
        TNavEdit *edits[] = {Form.Edit1, Form.Edit2, Form.Edit3, Form.PageEdit};
        return edits[AIndex - 1];
    }
};

TEST_P(EnterTabOrder, MovesToTheNextKitEditOfTheSameForm)
{
    const TNavCase &c = GetParam();
    Edit(c.From)->Box->setFocus();
    ASSERT_EQ(Form.focusWidget(), Edit(c.From)->Box);
    Key(Edit(c.From)->Box, c.Key, c.Modifiers);
    EXPECT_EQ(Form.focusWidget(), Edit(c.To)->Box) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterTabOrder,
    ::testing::Values(
        TNavCase{"enter skips the plain button", Qt::Key_Return, Qt::NoModifier, 1, 2},
        TNavCase{"keypad enter", Qt::Key_Enter, Qt::NoModifier, 1, 2},
        TNavCase{"tab skips the page's edit", Qt::Key_Tab, Qt::NoModifier, 2, 3},
        TNavCase{"enter on the last edit wraps", Qt::Key_Return, Qt::NoModifier, 3, 1},
        TNavCase{"shift+tab goes back, not to the own inner button", Qt::Key_Backtab,
                 Qt::ShiftModifier, 2, 1},
        TNavCase{"shift+tab from the first wraps to the last", Qt::Key_Backtab, Qt::ShiftModifier,
                 1, 3},
        TNavCase{"the page's only edit keeps the focus", Qt::Key_Tab, Qt::NoModifier, 4, 4}),
    NamedCase<TNavCase>);

TEST_F(EnterTab, FormWithoutKitEditsKeepsTheFocus)
{
    TFendixFormBase plainForm;
    auto *a = new QPushButton(QStringLiteral("a"), &plainForm);
    auto *b = new QPushButton(QStringLiteral("b"), &plainForm);
    b->move(0, 40);
    plainForm.show();
    QApplication::setActiveWindow(&plainForm);
    a->setFocus();
    Key(a, Qt::Key_Tab);
    EXPECT_EQ(plainForm.focusWidget(), a);
    Key(a, Qt::Key_Return);
    EXPECT_EQ(plainForm.focusWidget(), a);
}

// A window over the form (a popup opened from it) is a form of its own: Enter in its edits, or
// its focused button turned off while it works, moves the focus inside it and never the focus of
// the form beneath, which the staff come back to when it closes.
TEST_F(EnterTab, AWindowOverTheFormMovesItsOwnFocusOnly)
{
    Form.Edit2->Box->setFocus();
    TNavForm popup(&Form);
    popup.setWindowFlag(Qt::Window);
    popup.show();
    QApplication::setActiveWindow(&popup);
    popup.Edit1->Box->setFocus();
    Key(popup.Edit1->Box, Qt::Key_Return);
    EXPECT_EQ(popup.focusWidget(), popup.Edit2->Box);
    EXPECT_EQ(Form.focusWidget(), Form.Edit2->Box);
    popup.Plain->setFocus();
    popup.Plain->setEnabled(false);
    EXPECT_EQ(popup.focusWidget(), popup.Edit2->Box);
    EXPECT_EQ(Form.focusWidget(), Form.Edit2->Box);
}

TEST_F(EnterTab, ControlSeesEnterAndTabAndPassesThemToItsForm)
{
    auto *control = new TFendixControl(&Form);
    QList<int> keys;
    QObject::connect(control, &TFendixControl::KeyPressed, [&](int AKey) { keys.append(AKey); });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    enter.accept();
    QApplication::sendEvent(control, &enter);
    EXPECT_EQ(keys, QList<int>{Qt::Key_Return});
    // The form took it: focus moved from nowhere to no edit, but the event was accepted there.
    EXPECT_TRUE(enter.isAccepted());
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(control, &letter);
    EXPECT_EQ(keys, (QList<int>{Qt::Key_Return, Qt::Key_A}));
}

// A kit edit without inner parts that records what reaches its own key handling.
class TKeyRecordingEdit final : public TFendixControl, public IFendixNavigationTarget
{
public:
    explicit TKeyRecordingEdit(QWidget *AParent) : TFendixControl(AParent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    QList<int> Handled;
    bool TakesTab = false;

protected:
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        Handled.append(AEvent->key());
        if (TakesTab && AEvent->key() == Qt::Key_Tab) {
            AEvent->accept();
            return;
        }
        TFendixControl::keyPressEvent(AEvent);
    }
};

// Edit A, the recording edit, edit B, in this tab order.
class TKeyForm final : public TFendixFormBase
{
public:
    TKeyForm()
    {
        auto *layout = new QVBoxLayout(this);
        A = new TNavEdit(this);
        Recorder = new TKeyRecordingEdit(this);
        Recorder->setMinimumHeight(20);
        B = new TNavEdit(this);
        layout->addWidget(A);
        layout->addWidget(Recorder);
        layout->addWidget(B);
    }
    TNavEdit *A;
    TKeyRecordingEdit *Recorder;
    TNavEdit *B;
};

struct TControlKeyCase
{
    const char *Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    bool ToB; // else to A
};

class ControlKeys : public ::testing::TestWithParam<TControlKeyCase>
{
protected:
    void SetUp() override
    {
        Form.show();
        QApplication::setActiveWindow(&Form);
        Form.Recorder->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), Form.Recorder);
    }
    TScopedTestHost Scope;
    TKeyForm Form;
};

// Qt moves the focus on Tab before any key handler runs; the kit's controls see Tab, Shift+Tab
// and Enter in their own key handling first, and the form still moves the focus afterwards.
TEST_P(ControlKeys, ReachTheControlsKeyHandlingThenTheFormMovesTheFocus)
{
    const TControlKeyCase &c = GetParam();
    QList<int> signalled;
    QObject::connect(Form.Recorder, &TFendixControl::KeyPressed, Form.Recorder,
                     [&](int AKey) { signalled.append(AKey); });
    QTest::keyClick(Form.Recorder, Qt::Key(c.Key), c.Modifiers);
    // QTest presses Shift itself before a shifted key.
    Form.Recorder->Handled.removeAll(Qt::Key_Shift);
    signalled.removeAll(Qt::Key_Shift);
    EXPECT_EQ(Form.Recorder->Handled, QList<int>{c.Key});
    EXPECT_EQ(signalled, QList<int>{c.Key});
    EXPECT_EQ(QApplication::focusWidget(), c.ToB ? Form.B->Box : Form.A->Box);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ControlKeys,
    ::testing::Values(TControlKeyCase{"tab", Qt::Key_Tab, Qt::NoModifier, true},
                      TControlKeyCase{"backtab", Qt::Key_Backtab, Qt::ShiftModifier, false},
                      TControlKeyCase{"shift_tab", Qt::Key_Tab, Qt::ShiftModifier, false},
                      TControlKeyCase{"return", Qt::Key_Return, Qt::NoModifier, true}),
    NamedCase<TControlKeyCase>);

TEST_F(ControlKeys, AControlThatHandlesTabKeepsTheFocus)
{
    Form.Recorder->TakesTab = true;
    QTest::keyClick(Form.Recorder, Qt::Key_Tab);
    EXPECT_EQ(Form.Recorder->Handled, QList<int>{Qt::Key_Tab});
    EXPECT_EQ(QApplication::focusWidget(), Form.Recorder);
}

} // namespace
