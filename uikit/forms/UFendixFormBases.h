#pragma once

#include "UAnimatedValues.h"
#include "UComponentTypes.h"
#include "UFendixKitInterfaces.h"
#include "UPageSessions.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScopeGuard>
#include <QTimer>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWindow;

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

// The window system's own move of AWindow with the pointer, asked while the left button is held;
// false when the window system has none (the kit then moves the window itself). A window
// manager takes the pointer for such a move until the button is released: asked once the
// button is up (a click), it keeps the window following the pointer until the next click, so
// the kit asks only after the pointer moved with the button held. Tests put a recorder in its
// place (SetWindowSystemMove returns the one replaced; empty restores the platform's).
using TWindowSystemMove = std::function<bool(QWindow *AWindow)>;
[[nodiscard]] bool WindowSystemMove(QWindow *AWindow);
TWindowSystemMove SetWindowSystemMove(TWindowSystemMove AMove);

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

    // A left press on AHandle (this form or a widget on it) that then moves by the drag distance
    // with the button held moves the form's window: the platform's own window move where it
    // offers one (WindowSystemMove), otherwise the window follows the mouse until the button is
    // released. A press released without such a move moves nothing. The handle's other handling
    // of the press is kept.
    void EnableDragBy(QWidget *AHandle);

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
    // Modal runs of any form that have not returned yet (nested runs count each).
    [[nodiscard]] static int ModalRunCount();

signals:
    void Shown();
    // After a modal run ended, with its result.
    void ModalRunFinished(TModalResult AResult);

protected:
    // The style set of this form; empty means the host's style name.
    [[nodiscard]] virtual QString FormStyleSetName() const { return {}; }
    // The scale of this form at creation; 0 means "from the main form or the screen".
    [[nodiscard]] virtual double FormInitialScale() const { return 0; }
    // The form's scale was set: at the end of its creation sequence (before a popup's run
    // places it; an embedded form made inside a form still being built is scaled later, with
    // that form) and after each RearrangeScale. A form whose layout follows the scaled size of
    // its texts arranges it here.
    virtual void ScaleArranged() {}
    // After each RearrangeScale (once ScaleArranged ran), with the geometry the form had before
    // it: a window that grew or shrank places itself again. Nothing in the base (the main window
    // places itself after a monitor change).
    virtual void PlaceAfterRescale(const QRect &APrevGeometry) { Q_UNUSED(APrevGeometry); }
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
    bool FFocusedAtClose = false;     // the run's window held the focus when it closed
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

// A form that knows the form that opened it and records its page session: the clicks on it,
// and, each time it is shown (content frames: each time they are stacked), a new session that
// becomes the current one. Recording happens only while the host allows it.
class TFendixFormAnalytic : public TFendixVirtualKeyboardContainerForm
{
    Q_OBJECT
public:
    explicit TFendixFormAnalytic(QWidget *AParent = nullptr,
                                 TFendixFormAnalytic *ACaller = nullptr);
    ~TFendixFormAnalytic() override;

    [[nodiscard]] TFendixFormAnalytic *Caller() const { return FCaller; }
    [[nodiscard]] TPageSession &Session() { return *FSession; }

protected:
    bool event(QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    // The page's session is left for another one: finalised, then handed to the caller's
    // session (or logged without a caller). Popups and content frames hand theirs over
    // elsewhere and do nothing here.
    virtual void SessionLeaving();

private:
    void RecordClick(const TChildControlClickInfo &AInfo);

    QPointer<TFendixFormAnalytic> FCaller;
    std::unique_ptr<TPageSession> FSession;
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

protected:
    void SessionLeaving() override {}

private:
    // A stacked page arrived: tags the click on the page left that opened it, then logs the
    // page left (unless it is a popup's) and clears it.
    void SessionArrived(TPageSession *APrevSession);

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
    // The style set from now on; the caller applies it to the controls it restyles.
    void SetStyleName(const QString &AStyleName) { FStyleName = AStyleName; }

protected:
    [[nodiscard]] QString FormStyleSetName() const override { return FStyleName; }
    [[nodiscard]] double FormInitialScale() const override { return FScale; }

private:
    double FScale;
    QString FStyleName;
};

class TPopupBackForm;

// Marks AWidget, a child of a window that popups dim, as a notice that comes by itself (a strip,
// an alarm): a press on a popup's dimming where a notice shows was aimed at the notice, and is no
// request to close the popup.
void MarkAsNotice(QWidget *AWidget);
// Raises ANotice, a notice that comes by itself, above the other children of its parent but
// beneath the drop-down lists open there: staff choosing from a list see it whole, and their press
// on it chooses what they see.
void RaiseNotice(QWidget *ANotice);
// A notice that came by itself leaves its place AInHost (in AHost, the widget it stands in) from
// now: a press there a moment later was aimed at the notice, not at what its going uncovers, and
// acts on nothing (TPressSettle), in AHost's window and in a popup's dimming over it, whose popup
// it does not close. The drop-down lists open in AHost stood above the notice: their rows stay
// staff's to press.
void NoticeLeaves(const QWidget *AHost, const QRect &AInHost);
// Raises the top-level window AWindow and, above it, the windows that belong over it (a popup's
// dimming and the popup, each above its own), as a window manager keeps them; without one a raised
// window would stand above its open popups.
void RaiseWithItsWindows(QWidget *AWindow);

// The base of every modal dialog. A popup is opened by one call, ExecuteWith<T> (the modal
// result) or Execute<T> (true for mrOk), with the parent window, the calling page, the data and
// objects it works on (copies of the data; the objects stay the opener's), and the dimming's
// colour, opacity and fade duration. The call lays a dimming window over the parent's client
// area, makes the popup, fades and slides it in (10 pixels up), runs it modally and frees both
// windows, also when the run throws. A press on the dimming window cancels (mrCancel); Esc
// aborts (mrAbort). Without a parent there is no dimming.
//
// The popup runs modal through its dimming window: that window blocks the rest of the
// program and the popup, a window of its own above it, stays usable. GUI thread only.
class TFendixPopupForm : public TFendixFormAnalytic
{
    Q_OBJECT
public:
    // What a popup is made with; a derived popup's constructor takes it and passes it on.
    struct TCreateArgs
    {
        QWidget *Owner = nullptr; // the window the popup stays above (its dimming window)
        TFendixFormAnalytic *Caller = nullptr;
        QVariantList Data;
        QList<QObject *> Objects;
        QColor BackColor = QColor(0, 0, 0);
        quint8 AlphaBlend = 153;
        int DurationMs = 100;
        TPopupBackForm *BackForm = nullptr;
    };

    explicit TFendixPopupForm(const TCreateArgs &AArgs);
    ~TFendixPopupForm() override;
    // The window it was centred over moved (placed by the window manager after the popup showed
    // over it): a popup still where its centring put it is centred over that window again.
    void CentredOverMoved();

    template <class T>
    static TModalResult
    ExecuteWith(QWidget *AParentForm, TFendixFormAnalytic *ACaller, const QVariantList &AData = {},
                const QList<QObject *> &AObjects = {}, const QColor &ABackColor = QColor(0, 0, 0),
                quint8 AAlphaBlend = 153, int ADurationMs = 100)
    {
        return Run(AParentForm, ACaller, AData, AObjects, ABackColor, AAlphaBlend, ADurationMs,
                   [](const TCreateArgs &AArgs) -> TFendixPopupForm * { return new T(AArgs); });
    }
    // ExecuteWith for a popup that exists at most once: while a T runs, a second request shows
    // nothing and answers mrAbort (3) at once.
    template <class T>
    static TModalResult
    ExecuteOnce(QWidget *AParentForm, TFendixFormAnalytic *ACaller, const QVariantList &AData = {},
                const QList<QObject *> &AObjects = {}, const QColor &ABackColor = QColor(0, 0, 0),
                quint8 AAlphaBlend = 153, int ADurationMs = 100)
    {
        static bool running = false;
        if (running)
            return ModalResults::mrAbort;
        running = true;
        const auto done = qScopeGuard([] { running = false; });
        return ExecuteWith<T>(AParentForm, ACaller, AData, AObjects, ABackColor, AAlphaBlend,
                              ADurationMs);
    }
    template <class T>
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                        const QVariantList &AData = {}, const QList<QObject *> &AObjects = {},
                        const QColor &ABackColor = QColor(0, 0, 0), quint8 AAlphaBlend = 153,
                        int ADurationMs = 100)
    {
        return ExecuteWith<T>(AParentForm, ACaller, AData, AObjects, ABackColor, AAlphaBlend,
                              ADurationMs)
               == ModalResults::mrOk;
    }

    // New data for an open popup; nothing in the base.
    virtual void RefreshPopup(const QVariantList &AData, const QList<QObject *> &AObjects)
    {
        Q_UNUSED(AData);
        Q_UNUSED(AObjects);
    }

    [[nodiscard]] TPopupBackForm *BackForm() const;
    [[nodiscard]] const QVariantList &Data() const { return FData; }
    [[nodiscard]] const QList<QObject *> &Objects() const { return FObjects; }
    [[nodiscard]] QColor BackColor() const { return FBackColor; }
    // The fade-in's duration: 0 in low-performance mode; raised to 100 at showing otherwise.
    [[nodiscard]] int DurationMs() const { return FDurationMs; }
    [[nodiscard]] bool IsTransitionRunning() const { return FTransition.IsRunning(); }

signals:
    // The fade-in has ended (at once in low-performance mode, before the first paint).
    void TransitionInFinished();

protected:
    using TFactory = std::function<TFendixPopupForm *(const TCreateArgs &)>;
    // For a popup made with more than its create arguments (the record it works on): runs it
    // as ExecuteWith does, the popup made by AFactory.
    static TModalResult ExecuteMade(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                    const QVariantList &AData, const TFactory &AFactory)
    {
        return Run(AParentForm, ACaller, AData, {}, QColor(0, 0, 0), 153, 100, AFactory);
    }

    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void SessionLeaving() override {}
    // Shown, it is placed as at its showing: centred again over the window it was centred over
    // while it still stands where that put it, or else (dragged away, placed by itself) grown or
    // shrunk about its own centre; whole on the work area either way, and not moved otherwise
    // when its size stayed. The dimming window covers its parent again.
    void PlaceAfterRescale(const QRect &APrevGeometry) override;
    // Moves a shown popup to stand where a showing at AShownAt leaves it: lifted by its slide
    // (a slide under way ends there), or at AShownAt without slides.
    void StandAsShownAt(const QPoint &AShownAt);

private:
    static TModalResult Run(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                            const QVariantList &AData, const QList<QObject *> &AObjects,
                            const QColor &ABackColor, quint8 AAlphaBlend, int ADurationMs,
                            const TFactory &AFactory);
    void TransitionStep();
    void TransitionEnded();
    void FocusOkButton();

    // Where the popup stands over AOver (centred, whole on AOver's work area) once its slide of
    // ALiftPx has ended.
    [[nodiscard]] QPoint RestCentredOver(const QWidget *AOver, int ALiftPx) const;
    // Where the popup comes to rest when its showing placed it at AShownAt.
    [[nodiscard]] QPoint RestAfterShowingAt(const QPoint &AShownAt) const;
    // Where the popup comes to rest centred over AOver, once its showing and slide have ended.
    [[nodiscard]] QPoint CentredRestOver(const QWidget *AOver) const;
    // Moves a shown popup to rest at ARest; a slide under way ends there.
    void StandAt(const QPoint &ARest);

    QPointer<TPopupBackForm> FBackForm;
    QPointer<QWidget> FCentredOver; // the window the run centred the popup over
    // Where the run's centring (or the last one after a rescale) left the popup to rest; none
    // once it stands elsewhere.
    std::optional<QPoint> FRestAt;
    QColor FBackColor;
    int FDurationMs = 0;
    int FTop = 0;
    QVariantList FData;
    QList<QObject *> FObjects;
    TAnimatedValue FTransition; // 0 -> 1 over the fade-in
};

// The dimming window under a popup: a borderless window over the parent's client area showing
// the parent's picture under its colour at its opacity. It draws the dimmed picture itself
// rather than being a see-through window, which a desktop without a compositing window manager
// shows opaque (the whole parent black); the picture follows the parent's own repaints, a few
// times a second at most. A press on it cancels the popup, unless it comes in the popup's first
// moments or over a notice beneath.
class TPopupBackForm final : public QWidget
{
    Q_OBJECT
public:
    TPopupBackForm(QWidget *AParentForm, quint8 AAlphaBlend, const QColor &ABackColor);

    [[nodiscard]] TFendixPopupForm *PopupForm() const { return FPopupForm; }
    void SetPopupForm(TFendixPopupForm *V) { FPopupForm = V; }
    [[nodiscard]] quint8 AlphaBlend() const { return FAlphaBlend; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    // Made active (as the run's modal window the window system may make it so once it is
    // mapped, after its popup asked to be): the keys belong to the popup, which is activated.
    void changeEvent(QEvent *AEvent) override;

private:
    // Takes the parent's picture again and repaints.
    void TakeBeneath();
    // A notice of the parent shows beneath the screen point AGlobal.
    [[nodiscard]] bool OverNotice(const QPoint &AGlobal) const;

    QPointer<TFendixPopupForm> FPopupForm;
    quint8 FAlphaBlend;
    QPixmap FBeneath; // the parent's client area as it last drew itself
    QTimer FRefresh;  // gathers the parent's repaints into one new picture
};
