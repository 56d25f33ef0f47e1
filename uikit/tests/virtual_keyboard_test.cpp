#include "support/KitTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixFormBases.h"
#include "UFendixImages.h"
#include "UFendixPanels.h"
#include "UFrameKeyboardAddress.h"
#include "UFrameKeyboardGeneral.h"
#include "UFrameKeyboardNumeric.h"
#include "UFrmVirtualKeyboardMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The keyboard window: where its slides end for a work area, how it lifts and returns the
// form of the edit, what it types into the edit (keys and Hangul compositions), shrinking, and
// targets that go away while it moves.

namespace {

QPoint CentreOf(const QWidget *AWidget)
{
    return AWidget->mapToGlobal(AWidget->rect().center());
}

// A form with one edit, placed on the screen.
class TEditForm final : public TFendixFormAnalytic
{
public:
    TEditForm(const QRect &AGeometry, const QRect &AEdit)
    {
        setGeometry(AGeometry);
        Edit = new QLineEdit(this);
        Edit->setGeometry(AEdit);
    }
    QLineEdit *Edit;
};

class VirtualKeyboardWindow : public ::testing::Test
{
protected:
    VirtualKeyboardWindow()
    {
        AddShippedStyles(Scope.Host);
        // Built at scale 1, then shown on a 1920 x 1080 work area.
        Keyboard.reset(TFendixFormBase::CreateForm<TFrmVirtualKeyboardMain>());
        TFendixFormBase::SetMainForm(nullptr);
        Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
        FPrevious = InstallKitVirtualKeyboard(Keyboard.get());
    }
    ~VirtualKeyboardWindow() override
    {
        InstallKitVirtualKeyboard(FPrevious);
        Keyboard.reset();
    }

    void FinishSlide() { Clock.Step(10, 20); }
    // A tap on a key of the visible pad.
    void Tap(const QString &AKey)
    {
        TFrameKeyboardBase *pad = Keyboard->VisibleFrame();
        ASSERT_TRUE(pad);
        const QPoint at = CentreOf(pad->Key(AKey));
        Keyboard->HandlePointer(TKeyAction::kaPress, at);
        Keyboard->HandlePointer(TKeyAction::kaRelease, at);
    }
    void TapAll(const QStringList &AKeys)
    {
        for (const QString &key : AKeys)
            Tap(key);
    }

    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TManualAnimationClock Clock;
    std::unique_ptr<TFrmVirtualKeyboardMain> Keyboard;
    IFendixVirtualKeyboard *FPrevious = nullptr;
};

TEST_F(VirtualKeyboardWindow, SlidesUpToTheBottomOfTheWorkArea)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    EXPECT_TRUE(Keyboard->IsActive());
    EXPECT_EQ(Keyboard->geometry(), QRect(448, 1080, 1024, 226));
    Clock.Step(10, 9);
    EXPECT_GT(Keyboard->geometry().top(), 854);
    EXPECT_LT(Keyboard->geometry().top(), 1080);
    EXPECT_GT(Keyboard->AlphaBlend(), 0);
    EXPECT_LT(Keyboard->AlphaBlend(), 245);
    FinishSlide();
    EXPECT_EQ(Keyboard->geometry(), QRect(448, 854, 1024, 226));
    EXPECT_EQ(Keyboard->AlphaBlend(), 245);
    EXPECT_EQ(Keyboard->VisibleFrame(), Keyboard->FrameGeneral());
    // The edit stays clear of the keyboard: its form does not move.
    EXPECT_FALSE(Keyboard->DoTransitionTargetContainer());
    EXPECT_EQ(form.geometry(), QRect(0, 0, 1920, 1080));
}

// Rescaled while it stands (the program changed its size): its new size at the bottom of the
// work area, centred where it was; shrunk to its handle, the handle's new size there too.
TEST_F(VirtualKeyboardWindow, RescaledItStaysAtTheBottomOfTheWorkArea)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    FinishSlide();
    ASSERT_EQ(Keyboard->geometry(), QRect(448, 854, 1024, 226));
    Keyboard->RearrangeScale(1.0, 0.5);
    EXPECT_EQ(Keyboard->geometry(), QRect(704, 967, 512, 113));
    EXPECT_EQ(Keyboard->KeyboardRect(), Keyboard->geometry());
    Keyboard->ShrinkKeyboard();
    FinishSlide();
    Keyboard->RearrangeScale(0.5, 1.0);
    EXPECT_EQ(Keyboard->geometry().bottom(), 1079);
    EXPECT_EQ(Keyboard->geometry().height(), TFrmVirtualKeyboardMain::kHandleHeight);
    EXPECT_EQ(Keyboard->geometry().width(), 1024);
}

TEST_F(VirtualKeyboardWindow, LowPerformanceModePlacesItAtOnce)
{
    Scope.Host.FLowPerformance = true;
    Screens.Screens.FScreens = {TScreenInfo{QRect(1920, 0, 1280, 1024), 96}};
    TEditForm form(QRect(1920, 0, 1280, 1024), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktNumeric, form.Edit, &form);
    EXPECT_EQ(Keyboard->geometry(), QRect(1920 + 128, 1024 - 226, 1024, 226));
    EXPECT_EQ(Keyboard->VisibleFrame(), Keyboard->FrameNumeric());
}

TEST_F(VirtualKeyboardWindow, LiftsTheFormOfACoveredEditAndBringsItBack)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(500, 900, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    EXPECT_TRUE(Keyboard->DoTransitionTargetContainer());
    // The edit's bottom plus 20 ends 20 above the keyboard's top: 0 + 854 - 960 - 20.
    EXPECT_EQ(Keyboard->DestContainerRect(), QRect(0, -126, 1920, 1080));
    FinishSlide();
    EXPECT_EQ(form.geometry().topLeft(), QPoint(0, -126));
    Keyboard->DeactivateKeyboard();
    FinishSlide();
    EXPECT_EQ(form.geometry().topLeft(), QPoint(0, 0));
    EXPECT_FALSE(Keyboard->IsActive());
    EXPECT_FALSE(Keyboard->isVisible());
    EXPECT_EQ(Keyboard->TargetControl(), nullptr);
}

TEST_F(VirtualKeyboardWindow, ASmallFormIsLiftedToNearTheTop)
{
    TEditForm form(QRect(400, 500, 600, 400), QRect(100, 340, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    FinishSlide();
    EXPECT_EQ(form.geometry().topLeft(), QPoint((1920 - 600) / 2, 40));
}

// Moving from one covered edit to another in the same form keeps the form's home.
TEST_F(VirtualKeyboardWindow, SwitchingEditsKeepsTheFormsHome)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(500, 900, 300, 40));
    auto *second = new QLineEdit(&form);
    second->setGeometry(500, 1000, 300, 40);
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    FinishSlide();
    Keyboard->DeactivateKeyboard();
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, second, &form);
    FinishSlide();
    EXPECT_EQ(Keyboard->ContainerRect().topLeft(), QPoint(0, 0));
    Keyboard->DeactivateKeyboard();
    FinishSlide();
    EXPECT_EQ(form.geometry().topLeft(), QPoint(0, 0));
}

TEST_F(VirtualKeyboardWindow, ComposesHangulIntoTheEdit)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    FinishSlide();
    // ㅂ ㅏ ㅇ ㅏ → 바 + 아; Backspace takes the vowel back; space commits.
    TapAll({"btnQ", "btnK", "btnD", "btnK", "btnBackspace", "btnSpace"});
    EXPECT_EQ(form.Edit->text(), QStringLiteral("바ㅇ "));
    // ㄷ ㅏ ㄹ ㄱ then Backspace twice → 다; then a letter in English mode commits it first.
    TapAll(
        {"btnE", "btnK", "btnF", "btnR", "btnBackspace", "btnBackspace", "btnChangeLang", "btnA"});
    EXPECT_EQ(form.Edit->text(), QStringLiteral("바ㅇ 다a"));
    // Backspace with nothing composing deletes in the edit.
    TapAll({"btnBackspace", "btnBackspace"});
    EXPECT_EQ(form.Edit->text(), QStringLiteral("바ㅇ "));
}

TEST_F(VirtualKeyboardWindow, ShiftIsOneShot)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    FinishSlide();
    TapAll({"btnShift"});
    EXPECT_EQ(Keyboard->FrameGeneral()->Key(QStringLiteral("btnQ"))->Text(), QStringLiteral("ㅃ"));
    TapAll({"btnQ", "btnQ", "btnK"});
    EXPECT_EQ(Keyboard->FrameGeneral()->Key(QStringLiteral("btnQ"))->Text(), QStringLiteral("ㅂ"));
    EXPECT_FALSE(Keyboard->FrameGeneral()->Shift());
    Keyboard->DeactivateKeyboard();
    EXPECT_EQ(form.Edit->text(), QStringLiteral("ㅃ바"));
}

TEST_F(VirtualKeyboardWindow, SymbolsAndEnterReachTheEditAsKeys)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    int returns = 0;
    QObject::connect(form.Edit, &QLineEdit::returnPressed, [&returns] { ++returns; });
    Keyboard->ActivateKeyboard(TKeyboardType::ktAlphabetic, form.Edit, &form);
    FinishSlide();
    TapAll({"btnChangeEtc", "btnQ", "btnD", "btnChangeEtc", "btnE", "btnEnter"});
    EXPECT_EQ(form.Edit->text(), QStringLiteral("1:{"));
    EXPECT_EQ(returns, 1);
}

TEST_F(VirtualKeyboardWindow, NumericAndAddressPadsType)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktNumeric, form.Edit, &form);
    FinishSlide();
    TapAll({"btn01", "btn00", "btnBackspace", "btn02"});
    EXPECT_EQ(form.Edit->text(), QStringLiteral("12"));
    Keyboard->SetKeyboardType(TKeyboardType::ktAddress);
    TapAll({"btnDong"});
    EXPECT_EQ(form.Edit->text(), QStringLiteral("12동"));
    // The address pad's link leads to the Korean letters.
    const QPoint link = Keyboard->FrameAddress()->PanelMain()->mapToGlobal(QPoint(70, 180));
    Keyboard->HandlePointer(TKeyAction::kaPress, link);
    Keyboard->HandlePointer(TKeyAction::kaRelease, link);
    EXPECT_EQ(Keyboard->KeyboardType(), TKeyboardType::ktKorean);
    EXPECT_EQ(Keyboard->VisibleFrame(), Keyboard->FrameGeneral());
}

TEST_F(VirtualKeyboardWindow, ShrinksToItsHandleAndComesBack)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form.Edit, &form);
    FinishSlide();
    const QPoint shrink = Keyboard->FrameGeneral()->ImgShrink()->mapToGlobal(QPoint(30, 30));
    Keyboard->HandlePointer(TKeyAction::kaPress, shrink);
    Keyboard->HandlePointer(TKeyAction::kaRelease, shrink);
    EXPECT_TRUE(Keyboard->IsShrunk());
    FinishSlide();
    EXPECT_EQ(Keyboard->geometry(), QRect((1920 - 1024) / 2, 1080 - 72, 1024, 72));
    EXPECT_EQ(Keyboard->VisibleFrame(), nullptr);
    ASSERT_FALSE(Keyboard->ImgShow()->isHidden());
    // A touch beside the handle does nothing; one on it brings the keyboard back.
    Keyboard->HandlePointer(TKeyAction::kaRelease, Keyboard->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(Keyboard->IsShrunk());
    const QPoint handle = CentreOf(Keyboard->ImgShow());
    Keyboard->HandlePointer(TKeyAction::kaPress, handle);
    Keyboard->HandlePointer(TKeyAction::kaRelease, handle);
    EXPECT_FALSE(Keyboard->IsShrunk());
    FinishSlide();
    EXPECT_EQ(Keyboard->geometry(), QRect(448, 854, 1024, 226));
    EXPECT_EQ(Keyboard->TargetControl(), form.Edit);
}

TEST_F(VirtualKeyboardWindow, TargetDestroyedDuringTheSlideIsNeverTouched)
{
    auto *form = new TEditForm(QRect(0, 0, 1920, 1080), QRect(500, 900, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, form->Edit, form);
    Clock.Step(10, 5);
    TapAll({"btnQ"});
    delete form; // its destructor hides the keyboard
    FinishSlide();
    EXPECT_FALSE(Keyboard->IsActive());
    EXPECT_EQ(Keyboard->TargetControl(), nullptr);
    EXPECT_EQ(Keyboard->TargetContainer(), nullptr);
    // A container that goes while the keyboard goes down is not touched either.
    auto *other = new TEditForm(QRect(0, 0, 1920, 1080), QRect(500, 900, 300, 40));
    Keyboard->ActivateKeyboard(TKeyboardType::ktKorean, other->Edit, other);
    FinishSlide();
    Keyboard->DeactivateKeyboard();
    Clock.Step(10, 5);
    delete other;
    FinishSlide();
    EXPECT_FALSE(Keyboard->isVisible());
}

TEST_F(VirtualKeyboardWindow, TheWindowTakesNoFocusAndSwallowsItsOwnTouches)
{
    EXPECT_TRUE(Keyboard->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(Keyboard->testAttribute(Qt::WA_ShowWithoutActivating));
    for (QWidget *w : Keyboard->findChildren<QWidget *>())
        EXPECT_FALSE(w->focusPolicy() & Qt::ClickFocus) << w->objectName().toStdString();
}

TEST_F(VirtualKeyboardWindow, FormBasesReachItThroughTheInstalledAccess)
{
    IFendixVirtualKeyboard *previous = KitVirtualKeyboard();
    InstallVirtualKeyboard();
    ASSERT_NE(KitVirtualKeyboard(), nullptr);
    EXPECT_FALSE(KitVirtualKeyboard()->IsActive());
    InstallKitVirtualKeyboard(previous);
}

} // namespace

// Each pad in both shipped style sets, as the keyboard window shows it.
TEST(VirtualKeyboardShots, EachPadInBothStyleSets)
{
    TScopedTestHost scope;
    AddShippedStyles(scope.Host);
    TDesignSizeScreens screens;
    TAnimationDriver::Instance().SetJumpToEnd(true);
    struct TPad
    {
        const char *Name;
        TKeyboardType Kind;
        bool Shift;
    };
    const TPad pads[] = {{"keyboard_korean", TKeyboardType::ktKorean, false},
                         {"keyboard_korean_shift", TKeyboardType::ktKorean, true},
                         {"keyboard_english", TKeyboardType::ktAlphabetic, false},
                         {"keyboard_numbers", TKeyboardType::ktNumberAndSpecialCharacter, false},
                         {"keyboard_symbols", TKeyboardType::ktSpecialCharacter, false},
                         {"keyboard_numeric", TKeyboardType::ktNumeric, false},
                         {"keyboard_address", TKeyboardType::ktAddress, false}};
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        std::unique_ptr<TFrmVirtualKeyboardMain> keyboard(
            TFendixFormBase::CreateForm<TFrmVirtualKeyboardMain>());
        keyboard->show();
        for (const TPad &pad : pads) {
            keyboard->SetActivated(true);
            keyboard->SetKeyboardType(pad.Kind);
            keyboard->FrameGeneral()->SetShift(pad.Shift);
            keyboard->FrameGeneral()->SetShowChangeKeyboard(pad.Kind == TKeyboardType::ktKorean
                                                            && !pad.Shift);
            CheckControlShot(QString::fromLatin1(pad.Name), set, keyboard->grab().toImage());
        }
    }
    TAnimationDriver::Instance().SetJumpToEnd(false);
}

namespace {

// A popup with an edit box of its own.
class TEditPopup final : public TFendixPopupForm
{
public:
    explicit TEditPopup(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
    {
        resize(400, 200);
        Edit = new QLineEdit(this);
        Edit->setGeometry(20, 20, 300, 40);
    }
    QLineEdit *Edit;
};

// A form run modally by itself (as the sign-up wizard is), with an edit.
class TModalEditForm final : public TFendixFormAnalytic
{
public:
    TModalEditForm()
    {
        setGeometry(100, 100, 400, 200);
        Edit = new QLineEdit(this);
        Edit->setGeometry(20, 20, 300, 40);
    }
    QLineEdit *Edit;
};

// The keyboard types into an edit of a modal window: the window's modality does not hold back
// the touches on the keys (they come through the window system as any touch does).
struct TModalCase
{
    const char *Name;
    bool Popup;
};

class KeyboardOverModal : public VirtualKeyboardWindow,
                          public ::testing::WithParamInterface<TModalCase>
{
};

TEST_P(KeyboardOverModal, KeysReachAnEditOfTheModalWindow)
{
    TEditForm form(QRect(0, 0, 1920, 1080), QRect(100, 100, 300, 40));
    form.show();
    QString typed;
    const auto typeQ = [&](QLineEdit *AEdit, QWidget *AWindow) {
        Keyboard->ActivateKeyboard(TKeyboardType::ktAlphabetic, AEdit, AWindow);
        FinishSlide();
        TFrameKeyboardBase *pad = Keyboard->VisibleFrame();
        ASSERT_TRUE(pad);
        const QPoint at = Keyboard->mapFromGlobal(CentreOf(pad->Key(QStringLiteral("btnQ"))));
        QTest::mouseClick(Keyboard->windowHandle(), Qt::LeftButton, {}, at);
        typed = AEdit->text();
    };
    if (GetParam().Popup) {
        WhenShown<TEditPopup>([&](TEditPopup *APopup) {
            typeQ(APopup->Edit, APopup);
            APopup->SetModalResult(ModalResults::mrOk);
        });
        (void)TFendixPopupForm::Execute<TEditPopup>(&form, nullptr);
    } else {
        TModalEditForm modal;
        WhenShown<TModalEditForm>([&](TModalEditForm *AForm) {
            typeQ(AForm->Edit, AForm);
            AForm->SetModalResult(ModalResults::mrOk);
        });
        (void)modal.ShowModal();
    }
    EXPECT_EQ(typed, QStringLiteral("q"));
    // The edits of the window beneath take the keys again once the modal window is gone.
    Keyboard->ActivateKeyboard(TKeyboardType::ktAlphabetic, form.Edit, &form);
    FinishSlide();
    const QPoint at =
        Keyboard->mapFromGlobal(CentreOf(Keyboard->VisibleFrame()->Key(QStringLiteral("btnW"))));
    QTest::mouseClick(Keyboard->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(form.Edit->text(), QStringLiteral("w"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardOverModal,
                         ::testing::Values(TModalCase{"popup", true},
                                           TModalCase{"modal_form", false}),
                         NamedCase<TModalCase>);

} // namespace
