#pragma once

#include "UComponentTypes.h"
#include "UFendixKitInterfaces.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <utility>

// The bases of every window and embedded page. At creation a form is styled with the current
// style set, its controls get their locale texts, and it is scaled from the design size
// 1024 x 728 to the screen (on top of Qt's device-independent pixels, never twice). Enter and
// Tab move between the kit's edit boxes; the kit's messages travel down and up the tree; an
// entered edit can summon the on-screen keyboard.
//
// Derived forms build their controls in their constructor; the creation sequence runs after
// that, through CreateForm<T>(...) or an explicit InitializeForm() (it runs at the latest before
// the first show). GUI thread only.

// The on-screen keyboard window as the forms see it (installed by the keyboard's owner).
class IFendixVirtualKeyboard
{
public:
    virtual ~IFendixVirtualKeyboard() = default;
    [[nodiscard]] virtual bool IsActive() const = 0;
    [[nodiscard]] virtual QWidget *TargetControl() const = 0;
    [[nodiscard]] virtual bool IsShrunk() const = 0;
    virtual void ActivateKeyboard(TKeyboardType AType, QWidget *AControl, QWidget *AContainer) = 0;
    virtual void DeactivateKeyboard() = 0;
};
// The installed keyboard window, or nullptr. Not owned.
[[nodiscard]] IFendixVirtualKeyboard *KitVirtualKeyboard();
IFendixVirtualKeyboard *InstallKitVirtualKeyboard(IFendixVirtualKeyboard *AKeyboard);

// The design size of every form and the reference of its scale.
inline constexpr int kDesignWidth = 1024;
inline constexpr int kDesignHeight = 728;
inline constexpr int kScaleDenominator = 1024;

class QEventLoop;

class TFendixFormBase : public QWidget, public IFendixForm
{
    Q_OBJECT
public:
    explicit TFendixFormBase(QWidget *AParent = nullptr);
    ~TFendixFormBase() override;

    // Constructs a form and runs its creation sequence. Throws std::runtime_error when the style
    // sets cannot be loaded.
    template <class T, class... A> [[nodiscard]] static T *CreateForm(A &&...AArgs)
    {
        T *form = new T(std::forward<A>(AArgs)...);
        try {
            form->InitializeForm();
        } catch (...) {
            delete form;
            throw;
        }
        return form;
    }

    // The creation sequence (once): style, locale texts, screen scale, animation switch.
    void InitializeForm();
    [[nodiscard]] bool IsFormInitialized() const { return FInitialized; }

    // The DPI of the monitor on which the first form was scaled; 0 on later forms.
    [[nodiscard]] int OriginalDPI() const { return FOriginalDPI; }

    // The program's main form: the first top-level form scaled from the screen unless the
    // program names one.
    [[nodiscard]] static TFendixFormBase *MainForm();
    static void SetMainForm(TFendixFormBase *AForm);

    // Rescales the form by ATargetScale / APrevScale.
    void RearrangeScale(double APrevScale, double ATargetScale);
    // Rescales so the main form fills ATargetRect's height (width on a portrait area) times
    // the user's screen scale.
    void RearrangeScale(const QRect &APrevRect, int APrevDPI, const QRect &ATargetRect,
                        int ATargetDPI);
    // Sets Enabled on every widget of the form at every depth.
    void ChangeEnabled(bool AEnabled);
    // The outermost widget of AContainer's parent chain, up to its window.
    [[nodiscard]] static QWidget *FindTargetContainer(QWidget *AContainer);
    void ActivateVirtualKeyboard(TKeyboardType AKeyboardType, QWidget *AControl,
                                 QWidget *AControlContainer);

    void ApplyStyle(QWidget *AControl, const QString &ASetName);
    void ApplyLocaleTexts(QWidget *AControl);
    void ApplyScreenScale(double AScale);
    void AdjustAnimations(QWidget *AControl);

    // Moves the focus to the next (previous) kit edit of the form, from the focused widget.
    // True when the key was the form's (whether or not an edit was found).
    bool NavigateEdits(bool AForward);

    // Reacts to a change of the monitors' work areas.
    void DisplayChanged();

    // The modal run. ShowModal shows the form modally and returns once ModalResult is set to a
    // non-zero value, or the window is closed (mrCancel); the form is hidden then, not
    // destroyed. A form shown over a modal window of its own (a popup over its dimming window)
    // is not made modal itself: the window beneath already blocks the rest of the program.
    // Not re-entrant; a form destroyed during its run ends the run with mrCancel.
    TModalResult ShowModal();
    [[nodiscard]] TModalResult ModalResult() const { return FModalResult; }
    // A non-zero value during the run closes the form (unless its close is refused, which
    // resets the result to mrNone).
    void SetModalResult(TModalResult V);
    [[nodiscard]] bool InModalRun() const { return FModalLoop != nullptr; }

signals:
    void Shown();
    // After a modal run ended, with its result.
    void ModalRunFinished(TModalResult AResult);

protected:
    // The style set of this form; empty means the host's style name.
    [[nodiscard]] virtual QString FormStyleSetName() const { return {}; }
    // The scale of this form at creation; 0 means "from the main form or the screen".
    [[nodiscard]] virtual double FormInitialScale() const { return 0; }
    // The relayed application message, with the high and low words of its parameter.
    virtual void RelayedAppMessage(quint16 AWParam, quint16 ALParam)
    {
        Q_UNUSED(AWParam);
        Q_UNUSED(ALParam);
    }
    // A click reported by a control of this form (before it climbs on to the parent window).
    virtual void ChildControlClicked(const TChildControlClickInfo &AInfo) { Q_UNUSED(AInfo); }

    bool event(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void ControlEntered(QWidget *AControl);
    void ControlExited(QWidget *AControl);

    bool FInitialized = false;
    int FOriginalDPI = 0;
    TModalResult FModalResult = ModalResults::mrNone;
    QEventLoop *FModalLoop = nullptr; // on ShowModal's stack while the run lasts
};

// A form the on-screen keyboard can lift: it tells the form before it shows and hides, and
// asks it to move its contents.
class TFendixVirtualKeyboardContainerForm : public TFendixFormBase
{
    Q_OBJECT
public:
    using TVirtualKeyboardActivationEvent =
        std::function<void(QObject *ASender, QWidget *ATargetControl, const QRect &AKeyboardRect,
                           bool &ADoTransitionTargetContainer, bool &AHandled)>;
    using TVirtualKeyboardTransitionEvent =
        std::function<void(QObject *ASender, double ADelta, bool &AHandled)>;

    explicit TFendixVirtualKeyboardContainerForm(QWidget *AParent = nullptr);
    ~TFendixVirtualKeyboardContainerForm() override;

    TVirtualKeyboardActivationEvent OnActivatingVirtualKeyboard;
    TVirtualKeyboardActivationEvent OnDeactivatingVirtualKeyboard;
    TVirtualKeyboardTransitionEvent OnTransitionInTargetContainer;
    TVirtualKeyboardTransitionEvent OnTransitionOutTargetContainer;
};

// A form that knows the form that opened it.
class TFendixFormAnalytic : public TFendixVirtualKeyboardContainerForm
{
    Q_OBJECT
public:
    explicit TFendixFormAnalytic(QWidget *AParent = nullptr,
                                 TFendixFormAnalytic *ACaller = nullptr);

    [[nodiscard]] TFendixFormAnalytic *Caller() const { return FCaller; }

private:
    QPointer<TFendixFormAnalytic> FCaller;
};

// A page placed by the frame stack, with links to the other frames of its frame set.
class TFendixContentFrame : public TFendixFormAnalytic
{
    Q_OBJECT
public:
    explicit TFendixContentFrame(QWidget *AParent = nullptr,
                                 TFendixFormAnalytic *ACaller = nullptr);
    ~TFendixContentFrame() override;

    [[nodiscard]] TFendixContentFrame *LeftArea() const { return FFrmLeftArea; }
    [[nodiscard]] TFendixContentFrame *ContentArea() const { return FFrmContentArea; }
    [[nodiscard]] TFendixContentFrame *TitleBarArea() const { return FFrmTitleBarArea; }
    void SetLeftArea(TFendixContentFrame *V) { FFrmLeftArea = V; }
    void SetContentArea(TFendixContentFrame *V) { FFrmContentArea = V; }
    void SetTitleBarArea(TFendixContentFrame *V) { FFrmTitleBarArea = V; }

    // False refuses leaving the page (for example with unsaved input).
    [[nodiscard]] virtual bool CanRemoveFrame() { return true; }

private:
    QPointer<TFendixContentFrame> FFrmLeftArea;
    QPointer<TFendixContentFrame> FFrmContentArea;
    QPointer<TFendixContentFrame> FFrmTitleBarArea;
};

// A floating widget window with its own scale and style set.
class TFendixWidgetForm : public TFendixFormBase
{
    Q_OBJECT
public:
    TFendixWidgetForm(QWidget *AParent, double AScale, const QString &AStyleName);

    [[nodiscard]] double Scale() const { return FScale; }
    [[nodiscard]] QString StyleName() const { return FStyleName; }

protected:
    [[nodiscard]] QString FormStyleSetName() const override { return FStyleName; }
    [[nodiscard]] double FormInitialScale() const override { return FScale; }

private:
    double FScale;
    QString FStyleName;
};
