/*
 * Shows a touch keyboard window, slides it in and out, and types into a target control.
 * ActivateKeyboard records the target and its container, picks a pad and works out where the
 * container must go. DoTransition then moves window, opacity and container together through
 * TransitionStep, and TransitionEnded runs the closing callback. HandlePointer passes touches to
 * the pad in use; a hit either changes the keyboard's state or reaches the target through TypeHit
 * as a key or a Hangul composition. FActivated and FShrinked decide whether a pad may show and how
 * touches are read.
 */
#include "UFrmVirtualKeyboardMain.h"

#include "UFendixControls.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixKitHost.h"
#include "UFendixPanels.h"
#include "UFrameKeyboardAddress.h"
#include "UFrameKeyboardGeneral.h"
#include "UFrameKeyboardNumeric.h"
#include "ULifetimes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QWindow>

#include <cmath>
#include <numbers>

namespace {

// Room kept between the edit and the keyboard, and the lifted form's top, in design pixels.
constexpr int kTargetMarginPx = 20;
constexpr int kLiftedTopPx = 40;
constexpr int kShowRightMarginPx = 45;

// These four kinds share the general pad. SetKeyboardType uses the test to choose the pad and
// HandlePointer to route touches, so a kind added here changes both together.
bool IsGeneralKind(TKeyboardType AKind)
{
    return AKind == TKeyboardType::ktAlphabetic || AKind == TKeyboardType::ktKorean
           || AKind == TKeyboardType::ktNumberAndSpecialCharacter
           || AKind == TKeyboardType::ktSpecialCharacter;
}

// Whether the target is an edit whose own kind is the address pad.
bool TargetWantsAddress(QWidget *ATarget)
{
    // The cast gives nullptr for a null target as well as for a widget without the interface, so
    // both count as not wanting the address pad.
    auto *target = dynamic_cast<IFendixKeyboardTarget *>(ATarget);
    return target && target->KeyboardType() == TKeyboardType::ktAddress;
}

} // namespace

TFrmVirtualKeyboardMain::TFrmVirtualKeyboardMain(QWidget *AParent) : TFendixFormBase(AParent)
{
    // A tool window that never takes the focus or activation: the edit being typed into keeps
    // both, and touches on the keys reach this window only.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("가상 키보드"));
    // Qt holds back the resize event of a widget that is not shown yet, so LayoutChildren does not
    // run here, before FPanelMain exists.
    resize(kDesignWidth, kDesignHeight);

    FPanelMain = new TFendixPanel(this);
    FPanelMain->setObjectName(QStringLiteral("panelMain"));
    FPanelMain->SetStyleId(QStringLiteral("panels-empty-grey-normal"));
    FPanelMain->setFocusPolicy(Qt::NoFocus);
    FPanelMain->setGeometry(rect());
    // Every press lands on this window, which hands it to the visible pad.
    FPanelMain->setAttribute(Qt::WA_TransparentForMouseEvents);

    FFrameKeyboardGeneral = new TFrameKeyboardGeneral(FPanelMain);
    FFrameKeyboardNumeric = new TFrameKeyboardNumeric(FPanelMain);
    FFrameKeyboardAddress = new TFrameKeyboardAddress(FPanelMain);

    FImgShow = new TFendixImage(FPanelMain);
    FImgShow->setObjectName(QStringLiteral("imgShow"));
    // The handle borrows its picture from the general pad's icons, so that pad has to be made
    // first.
    FImgShow->SetImageCollection(FFrameKeyboardGeneral->ImgIcons());
    FImgShow->SetImageIndex(
        FFrameKeyboardGeneral->ImgIcons()->IndexOf(QString::number(int(TKeyboardIcon::kiShow))));
    // In design pixels the handle's left edge is 1024 - 45 - 72 = 907; LayoutChildren repeats this
    // sum with the scale applied.
    FImgShow->setGeometry(kDesignWidth - kShowRightMarginPx - kHandleHeight, 0, kHandleHeight,
                          kHandleHeight);
    FImgShow->hide();
    HideFrames();

    // Both callbacks capture this, which is why the destructor cancels the slide before anything
    // else.
    FTransition.OnStep = [this] { TransitionStep(); };
    FTransition.OnFinished = [this] { TransitionEnded(); };
}

// Stops the slide, then withdraws the window from the kit if it was installed there itself. When
// the access object is installed instead, the comparison fails and that object stays in place.
TFrmVirtualKeyboardMain::~TFrmVirtualKeyboardMain()
{
    FTransition.Cancel();
    if (KitVirtualKeyboard() == this)
        InstallKitVirtualKeyboard(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Geometry

double TFrmVirtualKeyboardMain::Scale() const
{
    return ScaleFactorOf(FPanelMain);
}

int TFrmVirtualKeyboardMain::ScaledWidth() const
{
    return KitRound(kDesignWidth * Scale());
}

// At a scale of 1.5 the 226 design pixels become 339.
int TFrmVirtualKeyboardMain::ScaledHeight() const
{
    return KitRound(kDesignHeight * Scale());
}

int TFrmVirtualKeyboardMain::ScaledHandleHeight() const
{
    return KitRound(kHandleHeight * Scale());
}

int TFrmVirtualKeyboardMain::WorkAreaBottom() const
{
    // Top plus height is the first row below the work area, whereas QRect::bottom() would be one
    // less. For a work area from 0 with height 1080 this gives 1080, so a window of height h
    // placed at 1080 - h ends flush.
    return FMonitor.WorkArea.top() + FMonitor.WorkArea.height();
}

// The left edge of the keyboard while it goes away or sits as a handle.
int TFrmVirtualKeyboardMain::ResidentLeft() const
{
    // The main form's left edge wins when there is such a form. Otherwise the strip is centred: a
    // work area of 1920 from 0 and a width of 1024 give 960 - 512 = 448.
    if (const TFendixFormBase *main = MainForm(); main && main != this)
        return main->geometry().left();
    return FMonitor.WorkArea.left() + KitRound(FMonitor.WorkArea.width() / 2.0)
           - KitRound(ScaledWidth() / 2.0);
}

QRect TFrmVirtualKeyboardMain::ContainerGeometry(const QWidget *AContainer)
{
    return AContainer ? AContainer->geometry() : QRect();
}

// Moves the container without resizing it, and does nothing once it has been destroyed.
void TFrmVirtualKeyboardMain::SetContainerTopLeft(const QPoint &ATopLeft)
{
    if (QWidget *container = FTargetContainer)
        container->setGeometry(QRect(ATopLeft, container->size()));
}

void TFrmVirtualKeyboardMain::PlaceAfterRescale(const QRect &APrevGeometry)
{
    Q_UNUSED(APrevGeometry);
    // Rescaled while it stands: at its new size where it stands, at the bottom of its monitor's
    // work area (up, or shrunk to its handle), centred as when it came up. A slide under way ends
    // where the new size puts it.
    LayoutChildren();
    if (!FHasMonitor || !isVisible())
        return;
    const int w = ScaledWidth();
    if (FActivated && !FShrinked) {
        const int h = ScaledHeight();
        // The middle of the strip stays put: left 448 and width 1024 growing to 1536 give 448 +
        // (1024 - 1536) / 2 = 192. FKeyboardRect is updated even during a slide, since shrinking
        // and hiding later start from it.
        FKeyboardRect = QRect(FKeyboardRect.left() + KitRound((FKeyboardRect.width() - w) / 2.0),
                              WorkAreaBottom() - h, w, h);
        // A slide coming in only gets a new end, because TransitionStep sets the geometry on each
        // step and would overwrite a direct placement.
        if (FTransition.IsRunning() && FDoTransitionIn)
            FAfterRect = FKeyboardRect;
        else if (!FTransition.IsRunning())
            setGeometry(FKeyboardRect);
    } else if (FActivated && !FTransition.IsRunning()) {
        const int handle = ScaledHandleHeight();
        setGeometry(ResidentLeft(), WorkAreaBottom() - handle, w, handle);
    }
}

void TFrmVirtualKeyboardMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayoutChildren();
}

void TFrmVirtualKeyboardMain::LayoutChildren()
{
    FPanelMain->setGeometry(rect());
    const double s = Scale();
    const int handle = ScaledHandleHeight();
    FImgShow->setGeometry(width() - KitRound(kShowRightMarginPx * s) - handle, 0, handle, handle);
    // The pads depend on the width alone, so a change of height ends here. ActivateKeyboard sets
    // FPrevWidth to 0 to make the next layout centre them again.
    if (width() == FPrevWidth)
        return;
    FPrevWidth = width();
    for (TFrameKeyboardBase *frame : {static_cast<TFrameKeyboardBase *>(FFrameKeyboardGeneral),
                                      static_cast<TFrameKeyboardBase *>(FFrameKeyboardNumeric),
                                      static_cast<TFrameKeyboardBase *>(FFrameKeyboardAddress)})
        frame->move(KitRound((width() - frame->width()) / 2.0), 0);
}

// ---------------------------------------------------------------------------------------------
// State

void TFrmVirtualKeyboardMain::HideFrames()
{
    FFrameKeyboardGeneral->hide();
    FFrameKeyboardNumeric->hide();
    FFrameKeyboardAddress->hide();
}

TFrameKeyboardBase *TFrmVirtualKeyboardMain::VisibleFrame() const
{
    for (TFrameKeyboardBase *frame : {static_cast<TFrameKeyboardBase *>(FFrameKeyboardGeneral),
                                      static_cast<TFrameKeyboardBase *>(FFrameKeyboardNumeric),
                                      static_cast<TFrameKeyboardBase *>(FFrameKeyboardAddress)})
        if (!frame->isHidden())
            return frame;
    return nullptr;
}

// Switches pads, first ending a running composition so that its text is not carried into the new
// pad. The kind is stored even when no pad may show, and touching the handle later brings the
// keyboard back with it. A kind that no branch names leaves all pads hidden.
void TFrmVirtualKeyboardMain::SetKeyboardType(TKeyboardType V)
{
    CommitComposition();
    FKeyboardType = V;
    HideFrames();
    if (!FActivated || FShrinked)
        return;
    if (IsGeneralKind(V)) {
        FFrameKeyboardGeneral->SetKeyboardType(V);
        // The key for changing keyboards is offered only when the target itself asks for the
        // address pad, so the user can go back there from the general one.
        FFrameKeyboardGeneral->SetShowChangeKeyboard(TargetWantsAddress(FTargetControl));
        FFrameKeyboardGeneral->show();
    } else if (V == TKeyboardType::ktNumeric) {
        FFrameKeyboardNumeric->ResetKeyboardLayout();
        FFrameKeyboardNumeric->show();
    } else if (V == TKeyboardType::ktAddress) {
        FFrameKeyboardAddress->ResetKeyboardLayout();
        FFrameKeyboardAddress->show();
    }
}

// Switching on only sets the flag; a pad appears through SetKeyboardType, which therefore has to
// be called after this.
void TFrmVirtualKeyboardMain::SetActivated(bool V)
{
    FActivated = V;
    if (!V)
        HideFrames();
}

// Clearing the flag brings no pad back; that again takes SetKeyboardType.
void TFrmVirtualKeyboardMain::SetShrinked(bool V)
{
    FShrinked = V;
    if (V)
        HideFrames();
}

// Gives the target the focus and puts the cursor behind its last character. A control that cannot
// take the focus is left alone, cursor included.
void TFrmVirtualKeyboardMain::FocusTarget()
{
    QWidget *target = FTargetControl;
    if (!target || !TFendixControl::CanControlFocus(target))
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (QWidget *editor = KeyboardEditorOf(target))
        SetEditorCursorPosition(editor, int(EditorText(editor).size()));
}

// ---------------------------------------------------------------------------------------------
// Showing, hiding, shrinking

void TFrmVirtualKeyboardMain::ActivateKeyboard(TKeyboardType AType, QWidget *AControl,
                                               QWidget *AContainer)
{
    ActivateKeyboard(AType, AControl, AContainer, nullptr);
}

void TFrmVirtualKeyboardMain::ActivateKeyboard(
    TKeyboardType AKeyboardType, QWidget *ATargetControl, QWidget *ATargetContainer,
    const TVirtualKeyboardActivatedEvent &AOnVirtualKeyboardActivated)
{
    if (QCoreApplication::closingDown() || !ATargetContainer)
        return;
    // Unfinished text goes to the editor it was begun in, before the target changes.
    CommitComposition();
    // A container still lifted for an earlier edit returns home first, so that its home stays
    // the place it had before the keyboard ever came.
    if (FContainerLifted && FTargetContainer == ATargetContainer)
        SetContainerTopLeft(FContainerRect.topLeft());
    FContainerLifted = false;

    FTargetControl = ATargetControl;
    FTargetContainer = ATargetContainer;
    // FMonitor supplies the work area for all placement below. If no screen is found, the call
    // ends with the keyboard inactive.
    FHasMonitor = KitScreens().ScreenOf(ATargetContainer, FMonitor);
    FPrevWidth = 0;
    FShrinked = false;
    FActivated = false;
    if (!FHasMonitor)
        return;

    const int w = ScaledWidth();
    const int h = ScaledHeight();
    const QRect work = FMonitor.WorkArea;
    int x = work.left() + KitRound((work.width() - w) / 2.0);
    // The strip is centred on the main form where there is one, not on the work area.
    if (const TFendixFormBase *main = MainForm(); main && main != this)
        x = main->geometry().left() + KitRound((main->width() - w) / 2.0);

    FShrinked = false;
    // Both flags must be set before SetKeyboardType, which shows no pad while the keyboard is
    // inactive or shrunk.
    FActivated = true;
    SetKeyboardType(AKeyboardType);
    FImgShow->hide();
    show();
    // Comes after show(), because windowHandle() is null until the native window has been created.
    BelongToTargetWindow();
    FDoTransitionIn = true;
    FDoTransitionTargetContainer = false;
    FKeyboardRect = QRect(x, WorkAreaBottom() - h, w, h);

    bool handled = false;
    if (auto *form = qobject_cast<TFendixVirtualKeyboardContainerForm *>(ATargetContainer);
        form && form->OnActivatingVirtualKeyboard) {
        // The handler may destroy the container or activate the keyboard for another one. In
        // either case this call is out of date and must not go on to start its slide.
        const QPointer<QWidget> guard(ATargetContainer);
        bool move = false;
        form->OnActivatingVirtualKeyboard(this, ATargetControl, FKeyboardRect, move, handled);
        if (!guard || FTargetContainer != guard)
            return;
        if (handled) {
            // The container's start and end are the same here, so the default movement leaves it
            // in place. With move set, its transition event is still called at each step and can
            // do the moving.
            FContainerRect = ContainerGeometry(ATargetContainer);
            FDestContainerRect = FContainerRect;
            FDoTransitionTargetContainer = move;
        }
    }
    if (!handled && ATargetControl) {
        const QRect target(ATargetControl->mapToGlobal(QPoint(0, 0)), ATargetControl->size());
        const QRect r = target.adjusted(0, -kTargetMarginPx, 0, kTargetMarginPx);
        // The container is moved only if the edit, widened by 20 pixels above and below, meets the
        // keyboard's final rectangle.
        if (r.intersects(FKeyboardRect)) {
            FDoTransitionTargetContainer = true;
            FContainerRect = ContainerGeometry(ATargetContainer);
            FDestContainerRect = FContainerRect;
            FDestContainerRect.moveLeft(
                work.left() + KitRound((work.width() - FDestContainerRect.width()) / 2.0));
            // Puts the edit's lower edge 40 pixels above the keyboard, as r already includes one
            // margin. With the container at 0, the keyboard at 854 and an edit from 800 to 840, r
            // starts at 780 and is 80 high: 0 + 854 - 780 - 80 - 20 = -26, which moves that edge
            // to 814.
            const int top = FDestContainerRect.top() + FKeyboardRect.top() - r.top() - r.height()
                            - kTargetMarginPx;
            // The computed top is used only when it lies above the work area. Otherwise the
            // container goes to 40 design pixels, scaled, below the work area's top.
            FDestContainerRect.moveTop(
                top < work.top() ? top : work.top() + KitRound(kLiftedTopPx * Scale()));
        }
    }
    // Set before the slide starts, so that activating again for the same container in mid-slide
    // still returns it to its first place.
    FContainerLifted = FDoTransitionTargetContainer;

    // The lambda runs after this function has returned, when the caller's function object may be
    // gone, so it keeps its own copy.
    const TVirtualKeyboardActivatedEvent callback = AOnVirtualKeyboardActivated;
    DoTransition(0, kShownAlpha, QRect(x, WorkAreaBottom(), w, h), FKeyboardRect, kTransitionMs,
                 [callback](TFrmVirtualKeyboardMain *ASender) {
                     bool handledFocus = false;
                     if (callback)
                         callback(ASender, ASender->FTargetControl, handledFocus);
                     if (!handledFocus)
                         ASender->FocusTarget();
                 });
}

void TFrmVirtualKeyboardMain::BelongToTargetWindow()
{
    // While a modal window runs (a popup's dimming window, a modal form), the keyboard belongs
    // to the window it types into: the modal window lets the touches on the keys through as it
    // lets that window's own. Without it the keys shown for a popup's edit would be dead.
    // Otherwise the keyboard has no owner window.
    QWindow *own = windowHandle();
    if (!own)
        return;
    // Without a target control the container decides which window the keyboard belongs to.
    QWidget *target = FTargetControl ? FTargetControl.data() : FTargetContainer.data();
    QWidget *targetWindow = target ? target->window() : nullptr;
    QWindow *owner = nullptr;
    // The keyboard's own window is excluded, since a window cannot be its own transient parent.
    if (QGuiApplication::modalWindow() && targetWindow && targetWindow != this)
        owner = targetWindow->windowHandle();
    if (own->transientParent() != owner)
        own->setTransientParent(owner);
}

void TFrmVirtualKeyboardMain::SendContainerBack()
{
    QWidget *container = FTargetContainer;
    if (!container)
        return;
    bool handled = false;
    if (auto *form = qobject_cast<TFendixVirtualKeyboardContainerForm *>(container);
        form && form->OnDeactivatingVirtualKeyboard) {
        const QPointer<QWidget> guard(container);
        // The handler starts from the choice made on the way in, and its answer counts only if it
        // reports the event as handled.
        bool move = FDoTransitionTargetContainer;
        form->OnDeactivatingVirtualKeyboard(this, FTargetControl, FKeyboardRect, move, handled);
        if (!guard)
            return;
        if (handled)
            FDoTransitionTargetContainer = move;
    }
    // The way back starts from where the container stands now, which may be halfway up if the
    // slide in was interrupted. MoveContainer then goes from this rectangle to FContainerRect.
    if (FDoTransitionTargetContainer && !handled)
        FDestContainerRect = ContainerGeometry(container);
}

void TFrmVirtualKeyboardMain::DeactivateKeyboard()
{
    if (QCoreApplication::closingDown() || !FActivated)
        return;
    CommitComposition();
    const int x = ResidentLeft();
    const int w = ScaledWidth();
    const int handle = ScaledHandleHeight();
    // Cleared before the container's handler runs, so a nested call to DeactivateKeyboard returns
    // at once.
    SetActivated(false);
    FDoTransitionIn = false;
    SendContainerBack();
    QRect before = FKeyboardRect;
    // From the handle, the slide starts at the small rectangle instead of the full keyboard's.
    if (FShrinked) {
        SetShrinked(false);
        before = QRect(x, WorkAreaBottom() - handle, w, handle);
    }
    DoTransition(kShownAlpha, 0, before, QRect(x, WorkAreaBottom(), w, handle), kTransitionMs,
                 [](TFrmVirtualKeyboardMain *ASender) {
                     // An invisible window must not keep taking the touches at the bottom of
                     // the screen.
                     ASender->hide();
                     ASender->FImgShow->hide();
                     // The targets are released only now because MoveContainer needs the container
                     // until the last step.
                     ASender->FTargetControl = nullptr;
                     ASender->FTargetContainer = nullptr;
                     ASender->FHasMonitor = false;
                 });
}

// Slides down to a strip of handle height without fading, and sends the container home on the way.
// With the container already destroyed, only the keyboard window moves.
void TFrmVirtualKeyboardMain::ShrinkKeyboard()
{
    if (QCoreApplication::closingDown() || !FHasMonitor)
        return;
    CommitComposition();
    const int x = ResidentLeft();
    const int handle = ScaledHandleHeight();
    SetShrinked(true);
    if (FTargetContainer) {
        FDoTransitionIn = false;
        SendContainerBack();
    }
    DoTransition(kShownAlpha, kShownAlpha, FKeyboardRect,
                 QRect(x, WorkAreaBottom() - handle, ScaledWidth(), handle), kTransitionMs,
                 [](TFrmVirtualKeyboardMain *ASender) {
                     // HandlePointer ignores the handle while it is hidden, so it reacts to
                     // touches only once the slide is over.
                     ASender->FImgShow->show();
                     ASender->FocusTarget();
                 });
}

// ---------------------------------------------------------------------------------------------
// The slide

void TFrmVirtualKeyboardMain::DoTransition(int ABeforeAlphaBlend, int AAfterAlphaBlend,
                                           const QRect &ABeforeRect, const QRect &AAfterRect,
                                           int ADurationMs, const TOnTransition &AOnAfterTransition)
{
    FBeforeAlphaBlend = ABeforeAlphaBlend;
    FAfterAlphaBlend = AAfterAlphaBlend;
    FBeforeRect = ABeforeRect;
    FAfterRect = AAfterRect;
    // Replaces the callback of a slide still under way, which then never runs. Each caller's
    // callback must therefore not rely on an earlier one having finished.
    FOnAfterTransition = AOnAfterTransition;
    // The start position and opacity are applied at once, so the window does not stand at its old
    // place until the first step.
    setGeometry(ABeforeRect);
    FAlphaBlend = ABeforeAlphaBlend;
    setWindowOpacity(FAlphaBlend / 255.0);
    // In low performance mode the duration is 0 whatever the caller asked for.
    const int duration = KitHost().LowPerformanceMode() ? 0 : std::max(0, ADurationMs);
    FTransition.Start(0, 1, quint32(duration));
}

void TFrmVirtualKeyboardMain::TransitionStep()
{
    if (!FTransition.IsRunning())
        return; // the last step: TransitionEnded places everything
    // Eased in and out.
    const double p =
        (std::sin(std::numbers::pi * FTransition.Value() - std::numbers::pi / 2) + 1) / 2;
    const double q = 1 - p;
    // Only the top edge moves. Left edge and size stay those of the start rectangle until
    // TransitionEnded applies the final one, so a shrinking keyboard takes its handle size at the
    // end.
    setGeometry(FBeforeRect.left(), KitRound(q * FBeforeRect.top() + p * FAfterRect.top()),
                FBeforeRect.width(), FBeforeRect.height());
    FAlphaBlend = KitRound(q * FBeforeAlphaBlend + p * FAfterAlphaBlend);
    setWindowOpacity(FAlphaBlend / 255.0);
    if (FDoTransitionTargetContainer)
        MoveContainer(p);
}

void TFrmVirtualKeyboardMain::TransitionEnded()
{
    setGeometry(FAfterRect);
    FAlphaBlend = FAfterAlphaBlend;
    setWindowOpacity(FAlphaBlend / 255.0);
    if (FDoTransitionTargetContainer) {
        MoveContainer(1.0);
        if (!FDoTransitionIn)
            FContainerLifted = false;
    }
    // Up, it stands above the window it types into, also where no window manager keeps it on top
    // and that window raised itself meanwhile (a popup does at the end of its own fade-in).
    if (FDoTransitionIn && FActivated)
        raise();
    // The callback is taken out and the member cleared before the call, because the callback may
    // start another slide. Clearing afterwards would wipe out that slide's callback.
    const TOnTransition done = std::move(FOnAfterTransition);
    FOnAfterTransition = nullptr;
    if (done)
        done(this);
}

// Places the container at the fraction ADelta of its way, unless its own transition event reports
// that it did so. The same fraction drives both directions.
void TFrmVirtualKeyboardMain::MoveContainer(double ADelta)
{
    QWidget *container = FTargetContainer;
    if (!container)
        return;
    bool handled = false;
    if (auto *form = qobject_cast<TFendixVirtualKeyboardContainerForm *>(container)) {
        const auto &event = FDoTransitionIn ? form->OnTransitionInTargetContainer
                                            : form->OnTransitionOutTargetContainer;
        if (event) {
            const QPointer<QWidget> guard(container);
            event(this, ADelta, handled);
            // The event may have destroyed the container or retargeted the keyboard, and the
            // rectangles below would then belong to something else.
            if (!guard || FTargetContainer != guard)
                return;
        }
    }
    if (handled)
        return;
    // On the way out the two rectangles swap roles. Between tops 0 and -26, half way gives -13 in
    // both directions.
    const QRect from = FDoTransitionIn ? FContainerRect : FDestContainerRect;
    const QRect to = FDoTransitionIn ? FDestContainerRect : FContainerRect;
    SetContainerTopLeft(QPoint(KitRound((1 - ADelta) * from.left() + ADelta * to.left()),
                               KitRound((1 - ADelta) * from.top() + ADelta * to.top())));
}

// ---------------------------------------------------------------------------------------------
// Touches

void TFrmVirtualKeyboardMain::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (AEvent->button() == Qt::LeftButton)
        HandlePointer(TKeyAction::kaPress, AEvent->globalPosition().toPoint());
}

// A quick second tap on a key arrives as a double click: it is a press like any other.
void TFrmVirtualKeyboardMain::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    mousePressEvent(AEvent);
}

void TFrmVirtualKeyboardMain::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (AEvent->button() == Qt::LeftButton)
        HandlePointer(TKeyAction::kaRelease, AEvent->globalPosition().toPoint());
}

void TFrmVirtualKeyboardMain::HandlePointer(TKeyAction AAction, const QPoint &AGlobalPoint)
{
    if (!FActivated)
        return;
    // Typing runs the target's event handlers, which may destroy this window; the token tells
    // whether it still exists afterwards.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (FShrinked) {
        const bool onHandle = !FImgShow->isHidden()
                              && FImgShow->rect().contains(FImgShow->mapFromGlobal(AGlobalPoint));
        // The handle works like a button: press and release must both fall on it. A press
        // elsewhere clears the flag, so sliding onto the handle does not open the keyboard.
        if (AAction == TKeyAction::kaPress) {
            FHandlePressed = onHandle;
        } else if (onHandle && FHandlePressed) {
            FHandlePressed = false;
            ActivateKeyboard(FKeyboardType, FTargetControl, FTargetContainer, nullptr);
        }
        return;
    }
    TKeyboardHit hit;
    const bool general = IsGeneralKind(FKeyboardType);
    if (general)
        hit = FFrameKeyboardGeneral->HandleKeyboardEvent(AAction, AGlobalPoint);
    else if (FKeyboardType == TKeyboardType::ktNumeric)
        hit = FFrameKeyboardNumeric->HandleNumericKeyboard(AAction, AGlobalPoint);
    else if (FKeyboardType == TKeyboardType::ktAddress)
        hit = FFrameKeyboardAddress->HandleKeyboardEvent(AAction, AGlobalPoint, FTargetControl);
    else
        return;
    // Positive codes are keys to type. The commands handled below are zero or less, and a miss
    // falls through to the default case.
    if (hit.Code > 0) {
        // Shift is read before typing and dropped after it, so it holds for one typed key.
        const bool oneShotShift = general && FFrameKeyboardGeneral->Shift();
        TypeHit(hit);
        if (guard.IsAlive() && oneShotShift)
            FFrameKeyboardGeneral->SetShift(false);
        return;
    }
    switch (hit.Code) {
    case KeyboardHits::hrShrink:
        ShrinkKeyboard();
        break;
    case KeyboardHits::hrToAddress:
        SetKeyboardType(TKeyboardType::ktAddress);
        FocusTarget();
        break;
    case KeyboardHits::hrToKorean:
        SetKeyboardType(TKeyboardType::ktKorean);
        FocusTarget();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Typing

void TFrmVirtualKeyboardMain::TypeHit(const TKeyboardHit &AHit)
{
    // Keys go to the editor inside the target when there is one, otherwise to the target itself.
    QWidget *editor = KeyboardEditorOf(FTargetControl);
    QWidget *receiver = editor ? editor : FTargetControl.data();
    if (!receiver)
        return;
    // A control that hands its focus to another widget (a web page's view to the widget drawing
    // the page) takes its keys there too.
    if (!editor && receiver->focusProxy() != nullptr)
        receiver = receiver->focusProxy();
    // A composition belongs to the editor it was begun in, so a change of receiver finishes it
    // there first.
    if (FComposingEditor != receiver)
        CommitComposition();
    if (AHit.Text.size() == 1 && THangulComposer::IsJamo(AHit.Text[0])) {
        const THangulComposer::TResult result = FComposer.Input(AHit.Text[0]);
        // Recorded before the event is sent, so that a CommitComposition called from the editor's
        // handler finds the right editor.
        FComposingEditor = receiver;
        SendComposition(receiver, result.Commit, result.Preedit);
        return;
    }
    // While a syllable is being composed, Backspace takes it apart and the editor gets only the
    // new preedit text, no key. The next Backspace after it is gone deletes committed text.
    if (AHit.Code == Qt::Key_Backspace && FComposer.IsComposing()) {
        THangulComposer::TResult result;
        FComposer.Backspace(result);
        SendComposition(receiver, QString(), result.Preedit);
        if (!FComposer.IsComposing())
            FComposingEditor = nullptr;
        return;
    }
    // The pending syllable has to reach the editor before the key does, or a digit typed after it
    // would land in front of it.
    CommitComposition();
    SendKey(receiver, AHit.Code, AHit.Shift, AHit.Text);
}

void TFrmVirtualKeyboardMain::SendKey(QWidget *AEditor, int AKey, bool AShift, const QString &AText)
{
    const Qt::KeyboardModifiers modifiers = AShift ? Qt::ShiftModifier : Qt::NoModifier;
    QString text = AText;
    // The pads report Return without text; editors that look at the event's text expect the
    // carriage return.
    if (AKey == Qt::Key_Return)
        text = QStringLiteral("\r");
    const QPointer<QWidget> guard(AEditor);
    QKeyEvent press(QEvent::KeyPress, AKey, modifiers, text);
    QCoreApplication::sendEvent(AEditor, &press);
    // The press may destroy the editor, for instance when Return closes its form, and then no
    // release is sent.
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, AKey, modifiers, text);
    QCoreApplication::sendEvent(AEditor, &release);
}

void TFrmVirtualKeyboardMain::SendComposition(QWidget *AEditor, const QString &ACommit,
                                              const QString &APreedit)
{
    QList<QInputMethodEvent::Attribute> attributes;
    if (!APreedit.isEmpty()) {
        QTextCharFormat format;
        format.setFontUnderline(true);
        // Underlines the whole preedit and places a visible cursor behind it; for one syllable the
        // format covers 0 to 1 and the cursor is at 1. Cursor length 0 would hide it.
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                       int(APreedit.size()), format));
        attributes.append(
            QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(APreedit.size()), 1));
    }
    QInputMethodEvent event(APreedit, attributes);
    // The commit string goes into the document while the preedit is only displayed. An empty
    // preedit removes the one shown before, which is how a composition ends.
    event.setCommitString(ACommit);
    QCoreApplication::sendEvent(AEditor, &event);
}

void TFrmVirtualKeyboardMain::CommitComposition()
{
    if (!FComposer.IsComposing()) {
        FComposingEditor = nullptr;
        return;
    }
    // The composer is emptied even if the editor has been destroyed meanwhile; the text is then
    // dropped instead of turning up in the next editor.
    const QString text = FComposer.Commit();
    if (QWidget *editor = FComposingEditor)
        SendComposition(editor, text, QString());
    FComposingEditor = nullptr;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Becomes null by itself when the window is destroyed, so VirtualKeyboard then makes a new one
// instead of using a dead pointer.
QPointer<TFrmVirtualKeyboardMain> GKeyboard;

// Hands the form bases the keyboard, making the window only when it is first needed.
class TVirtualKeyboardAccess final : public IFendixVirtualKeyboard
{
public:
    // The queries answer for an inactive keyboard while there is no window, so merely asking does
    // not create one.
    bool IsActive() const override { return GKeyboard && GKeyboard->IsActive(); }
    QWidget *TargetControl() const override
    {
        return GKeyboard ? GKeyboard->TargetControl() : nullptr;
    }
    bool IsShrunk() const override { return GKeyboard && GKeyboard->IsShrunk(); }
    void ActivateKeyboard(TKeyboardType AType, QWidget *AControl, QWidget *AContainer) override
    {
        VirtualKeyboard().ActivateKeyboard(AType, AControl, AContainer);
    }
    // Hiding does not create the window either; only activation goes through VirtualKeyboard.
    void DeactivateKeyboard() override
    {
        if (GKeyboard)
            GKeyboard->DeactivateKeyboard();
    }
};

TVirtualKeyboardAccess GAccess;

void FreeVirtualKeyboard()
{
    // Runs as a Qt post routine while the application object is being destroyed. If the window is
    // already gone, this deletes nullptr, which does nothing.
    delete GKeyboard.data();
}

} // namespace

TFrmVirtualKeyboardMain &VirtualKeyboard()
{
    if (!GKeyboard) {
        // The clean-up is registered once per process, even if the window is destroyed and made
        // again.
        static bool cleanupAdded = false;
        if (!cleanupAdded) {
            qAddPostRoutine(FreeVirtualKeyboard);
            cleanupAdded = true;
        }
        // Asked before the form is created, so that a main form that was there already is never
        // reset.
        const bool hadMain = TFendixFormBase::MainForm() != nullptr;
        GKeyboard = TFendixFormBase::CreateForm<TFrmVirtualKeyboardMain>();
        // The keyboard is never the program's main form, even when it is made before it.
        if (!hadMain && TFendixFormBase::MainForm() == GKeyboard)
            TFendixFormBase::SetMainForm(nullptr);
    }
    return *GKeyboard;
}

void InstallVirtualKeyboard()
{
    // Installs the light access object, not the window, so entering an edit can bring up the
    // keyboard without building it at start-up.
    InstallKitVirtualKeyboard(&GAccess);
}

bool HasVirtualKeyboardWindow()
{
    return !GKeyboard.isNull();
}

void RearrangeVirtualKeyboardScale(double APrevScale, double ATargetScale)
{
    // Both scales must be positive because their ratio is applied, and equal ones would change
    // nothing. A window not made yet is not created just to be rescaled.
    if (GKeyboard && APrevScale > 0 && ATargetScale > 0 && APrevScale != ATargetScale)
        GKeyboard->RearrangeScale(APrevScale, ATargetScale);
}
