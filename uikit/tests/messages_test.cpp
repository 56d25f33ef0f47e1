/*
 * Sends presses, focus changes and relayed messages into a small tree of nested forms and controls
 * and checks who hears of them. Recording subclasses note what arrives, and a fake keyboard,
 * installed for the length of a test, notes when it is called up or put away. Press() and Focus()
 * deliver their event directly, so direct effects can be checked at once; effects that travel
 * through the event queue show only after sendPostedEvents(). The tree is never shown, and no real
 * focus moves.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Notes the reports in order of arrival without calling the base versions. A press still reaches
// both the embedded and the top form, so passing it upwards does not depend on these overrides.
class TRecordingForm : public TFendixFormBase
{
public:
    using TFendixFormBase::TFendixFormBase;
    QList<TChildControlClickInfo> Clicks;
    QList<QPair<quint16, quint16>> Relayed;

protected:
    void ChildControlClicked(const TChildControlClickInfo &AInfo) override { Clicks.append(AInfo); }
    void RelayedAppMessage(quint16 AWParam, quint16 ALParam) override
    {
        Relayed.append({AWParam, ALParam});
    }
};

class TRecordingControl : public TFendixControl
{
public:
    using TFendixControl::TFendixControl;
    QList<QWidget *> CloseRequests;
    void CloseDropDowns(QWidget *APressed) override { CloseRequests.append(APressed); }
};

// An edit as the on-screen keyboard sees it.
class TKeyboardEdit final : public TRecordingControl, public IFendixKeyboardTarget
{
public:
    using TRecordingControl::TRecordingControl;
    // Set by the parameterized test before the focus event, because the kind of keyboard is asked
    // for when the edit is entered.
    TKeyboardType FType = TKeyboardType::ktDefault;
    bool FNumbersOnly = false;
    bool FAlpha = false;
    TKeyboardType KeyboardType() const override { return FType; }
    bool AcceptsNumbersOnly() const override { return FNumbersOnly; }
    bool IsAlphaInputMode() const override { return FAlpha; }
};

// Only records calls. Activating it does not set FActive, so the kit sees an inactive keyboard
// throughout these tests.
class TFakeKeyboard final : public IFendixVirtualKeyboard
{
public:
    bool FActive = false;
    QList<QPair<TKeyboardType, QWidget *>> Activations;
    // Filled in step with Activations, one entry per call. A test that clears only one of the two
    // lists can no longer match them by index.
    QList<QWidget *> Containers;
    int Deactivations = 0;
    bool IsActive() const override { return FActive; }
    QWidget *TargetControl() const override { return nullptr; }
    bool IsShrunk() const override { return false; }
    void ActivateKeyboard(TKeyboardType AType, QWidget *AControl, QWidget *AContainer) override
    {
        Activations.append({AType, AControl});
        Containers.append(AContainer);
    }
    void DeactivateKeyboard() override { ++Deactivations; }
};

void Press(QWidget *AWidget, Qt::MouseButton AButton, QEvent::Type AType = QEvent::MouseButtonPress)
{
    // Fixed point inside the widget; the click test compares the reported position with this same
    // (3, 4) mapped to the screen.
    const QPointF local(3, 4);
    // The second button argument is the state after the event: the pressed button on a press, none
    // on a release.
    QMouseEvent event(AType, local, AWidget->mapToGlobal(local), AButton,
                      AType == QEvent::MouseButtonRelease ? Qt::NoButton : AButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AWidget, &event);
}

void Focus(QWidget *AWidget, QEvent::Type AType, Qt::FocusReason AReason)
{
    // Only the event is sent, with the reason the test picks, so keyboard and mouse entry can be
    // told apart without a window that is shown or active.
    QFocusEvent event(AType, AReason);
    QCoreApplication::sendEvent(AWidget, &event);
}

// Top form > plain widget > embedded form > panel > plain widget > control; a second control
// beside the panel.
class KitMessages : public ::testing::Test
{
protected:
    KitMessages()
    {
        // The keyboard is shared by the whole kit, so the one found here is kept and put back by
        // the destructor for the tests that follow.
        FPrevKeyboard = InstallKitVirtualKeyboard(&Keyboard);
        auto *plain = new QWidget(&Top);
        Embedded = new TRecordingForm(plain);
        Panel = new TRecordingControl(Embedded);
        auto *inner = new QWidget(Panel);
        Control = new TKeyboardEdit(inner);
        Control->setObjectName(QStringLiteral("okButton"));
        Sibling = new TRecordingControl(Embedded);
    }
    ~KitMessages() override { InstallKitVirtualKeyboard(FPrevKeyboard); }

    TScopedTestHost Scope;
    // Declared before Top, so it outlives the widgets that may call it.
    TFakeKeyboard Keyboard;
    TRecordingForm Top;
    TRecordingForm *Embedded;
    TRecordingControl *Panel;
    TKeyboardEdit *Control;
    TRecordingControl *Sibling;

private:
    IFendixVirtualKeyboard *FPrevKeyboard;
};

TEST_F(KitMessages, LeftPressIsReportedUpToTheTopFormAndClosesDropDownsEverywhere)
{
    Press(Control, Qt::LeftButton);
    ASSERT_EQ(Embedded->Clicks.size(), 1);
    ASSERT_EQ(Top.Clicks.size(), 1);
    const TChildControlClickInfo &info = Top.Clicks.first();
    EXPECT_EQ(info.Name, QStringLiteral("okButton"));
    EXPECT_EQ(info.ClassName, QString::fromLatin1(Control->metaObject()->className()));
    EXPECT_EQ(QPoint(info.X, info.Y), Control->mapToGlobal(QPoint(3, 4)));
    // The time comes from the test host's clock, not the real one, which allows an exact
    // comparison.
    EXPECT_EQ(info.HitTime, Scope.Host.FNow);

    // 1124 is posted: it arrives once the event loop runs, at every depth.
    EXPECT_TRUE(Sibling->CloseRequests.isEmpty());
    // Top to Control is six widgets deep. Six rounds get the message to the bottom even if it is
    // posted afresh at each level.
    for (int i = 0; i < 6; ++i)
        QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Sibling->CloseRequests, QList<QWidget *>{Control});
    EXPECT_EQ(Panel->CloseRequests, QList<QWidget *>{Control});
    // The pressed control gets the message too, with itself as the argument; telling its own press
    // from a foreign one is left to the receiver.
    EXPECT_EQ(Control->CloseRequests, QList<QWidget *>{Control});
}

TEST_F(KitMessages, RightPressClosesDropDownsButIsNoClick)
{
    // A right press gives no click report on either form, while the close message still goes round
    // once.
    Press(Control, Qt::RightButton);
    EXPECT_TRUE(Top.Clicks.isEmpty());
    EXPECT_TRUE(Embedded->Clicks.isEmpty());
    for (int i = 0; i < 6; ++i)
        QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Sibling->CloseRequests.size(), 1);
    EXPECT_EQ(Control->CloseRequests.size(), 1);
}

TEST_F(KitMessages, RelayedAppMessageTravelsDownAndReachesEachForm)
{
    // The value packs two 16-bit words: 0x00020003 arrives as 2 (high) and 3 (low). The second
    // message has another number, so its 5 and 6 must appear in neither form.
    QCoreApplication::postEvent(&Top, new TRelayAppMessageEvent(WmAppRelayed, 0x00020003));
    QCoreApplication::postEvent(&Top, new TRelayAppMessageEvent(WmAppRelayed + 1, 0x00050006));
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Top.Relayed, (QList<QPair<quint16, quint16>>{{2, 3}}));
    EXPECT_EQ(Embedded->Relayed, (QList<QPair<quint16, quint16>>{{2, 3}}));
}

TEST_F(KitMessages, KeyboardFocusReportsAtOnceMouseFocusOnRelease)
{
    Scope.Host.FUseVirtualKeyboard = true;
    Focus(Control, QEvent::FocusIn, Qt::TabFocusReason);
    EXPECT_EQ(Keyboard.Activations.size(), 1);

    // Only Activations is emptied; Containers keeps the entry from the Tab entry, which is why the
    // check further down reads last().
    Keyboard.Activations.clear();
    Press(Control, Qt::LeftButton);
    // Focus gained by mouse is held back: still no call after press and focus, then exactly one on
    // release.
    Focus(Control, QEvent::FocusIn, Qt::MouseFocusReason);
    EXPECT_EQ(Keyboard.Activations.size(), 0);
    Press(Control, Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_EQ(Keyboard.Activations.size(), 1);
    // The keyboard lifts the outermost container of the edit's form.
    EXPECT_EQ(Keyboard.Containers.last(), &Top);

    Focus(Control, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_EQ(Keyboard.Deactivations, 1);
    // A control that takes no keyboard does not hide it.
    Focus(Sibling, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_EQ(Keyboard.Deactivations, 1);
}

struct TKeyboardCase
{
    const char *Name;
    TKeyboardType Type;
    bool NumbersOnly;
    bool Alpha;
    bool SettingOn;
    // With 0 the kind in Expected is not looked at.
    int ExpectedCalls;
    TKeyboardType Expected;
};

class KeyboardKinds : public KitMessages, public ::testing::WithParamInterface<TKeyboardCase>
{
};

TEST_P(KeyboardKinds, EnteredEditAsksForItsKindOfKeyboard)
{
    const TKeyboardCase &c = GetParam();
    Scope.Host.FUseVirtualKeyboard = c.SettingOn;
    Control->FType = c.Type;
    Control->FNumbersOnly = c.NumbersOnly;
    Control->FAlpha = c.Alpha;
    Focus(Control, QEvent::FocusIn, Qt::TabFocusReason);
    // Stops the test on a wrong count, so first() below is not reached with an empty list.
    ASSERT_EQ(Keyboard.Activations.size(), c.ExpectedCalls);
    if (c.ExpectedCalls) {
        EXPECT_EQ(Keyboard.Activations.first().first, c.Expected);
    }
}

// The cases fix an order of precedence. A kind of the edit's own wins over numbers only (ktAddress
// stays), numbers only wins over alpha mode (both set gives ktNumeric), and a default edit with
// neither gets Korean. ktNoUse or the setting turned off gives no call at all.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyboardKinds,
    ::testing::Values(TKeyboardCase{"numbers_only", TKeyboardType::ktDefault, true, true, true, 1,
                                    TKeyboardType::ktNumeric},
                      TKeyboardCase{"alpha_mode", TKeyboardType::ktDefault, false, true, true, 1,
                                    TKeyboardType::ktAlphabetic},
                      TKeyboardCase{"korean", TKeyboardType::ktDefault, false, false, true, 1,
                                    TKeyboardType::ktKorean},
                      TKeyboardCase{"own_kind", TKeyboardType::ktAddress, true, false, true, 1,
                                    TKeyboardType::ktAddress},
                      TKeyboardCase{"no_use", TKeyboardType::ktNoUse, false, false, true, 0,
                                    TKeyboardType::ktNoUse},
                      TKeyboardCase{"setting_off", TKeyboardType::ktDefault, false, false, false, 0,
                                    TKeyboardType::ktNoUse}),
    NamedCase<TKeyboardCase>);

TEST_F(KitMessages, ClickSignalOnlyForReleaseInsideAfterPress)
{
    int clicks = 0;
    QObject::connect(Control, &TFendixControl::Clicked, [&] { ++clicks; });
    // Makes sure that the point (3, 4) used by Press() lies inside the control.
    Control->resize(50, 20);
    Press(Control, Qt::LeftButton);
    Press(Control, Qt::LeftButton, QEvent::MouseButtonRelease);
    // A release with no press before it, so the count has to stay at 1.
    Press(Control, Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitMessages, BackNormalColourRecoloursChildrenOtherStatesDoNot)
{
    Panel->ColorsBack().SetHovered(QColor(9, 9, 9));
    EXPECT_NE(Sibling->Color(), QColor(9, 9, 9));
    auto *child = new TFendixControl(Panel);
    // The child that already exists is recoloured by this call, while the one created afterwards
    // picks the colour up as it is built.
    Panel->ColorsBack().SetNormal(QColor(7, 8, 9));
    EXPECT_EQ(child->Color(), QColor(7, 8, 9));
    // A control made inside takes its parent's back colour.
    auto *later = new TFendixControl(Panel);
    EXPECT_EQ(later->Color(), QColor(7, 8, 9));
}

} // namespace
