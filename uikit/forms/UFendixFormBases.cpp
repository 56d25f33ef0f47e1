#include "UFendixFormBases.h"

#include "UChecks.h"
#include "ULifetimes.h"

#include "UFendixButtons.h"
#include "UFendixControls.h"
#include "UFendixDropDownBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixKitHost.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFendixStyleApply.h"
#include "UPressSettles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QPointer<TFendixFormBase> GMainForm;
// GUI thread only.
int GModalRunCount = 0;
IFendixVirtualKeyboard *GVirtualKeyboard = nullptr;

bool IsTabStop(const QWidget *ARoot, const QWidget *AWidget)
{
    return (AWidget->focusPolicy() & Qt::TabFocus) && AWidget->isEnabled()
           && AWidget->isVisibleTo(const_cast<QWidget *>(ARoot));
}

// The next tab stop after AFrom inside ARoot, wrapping around; nullptr when there is none.
QWidget *NextTabStop(QWidget *ARoot, QWidget *AFrom, bool AForward)
{
    QWidget *w = AFrom;
    // The focus chain is finite and circular; the bound only guards a broken chain.
    for (int step = 0; step < 100000; ++step) {
        w = AForward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w)
            return nullptr;
        if ((w == ARoot || ARoot->isAncestorOf(w)) && w != ARoot && IsTabStop(ARoot, w))
            return w;
        if (w == AFrom)
            return nullptr;
    }
    return nullptr;
}

// The nearest kit form of AWidget, itself included.
QWidget *FormOf(QWidget *AWidget)
{
    if (dynamic_cast<IFendixForm *>(AWidget))
        return AWidget;
    return NearestKitForm(AWidget);
}

// The outermost kit form of AForm's window: a window over another (a popup over its opener)
// stops the climb.
TFendixFormBase *OutermostKitForm(TFendixFormBase *AForm)
{
    TFendixFormBase *result = AForm;
    for (QWidget *w = AForm; !w->isWindow() && w->parentWidget();) {
        w = w->parentWidget();
        if (auto *f = qobject_cast<TFendixFormBase *>(w))
            result = f;
    }
    return result;
}

// A visible modal window among AWidget's ancestors, or nullptr.
QWidget *ModalAncestor(const QWidget *AWidget)
{
    for (QWidget *p = AWidget->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow() && p->isVisible() && p->windowModality() != Qt::NonModal)
            return p;
    return nullptr;
}

// Watches one drag handle (its parent) and moves the handle's window once the pointer moved by
// the drag distance with the left button held since the press.
class TWindowDragFilter final : public QObject
{
public:
    explicit TWindowDragFilter(QWidget *AHandle) : QObject(AHandle) {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        QWidget *window = static_cast<QWidget *>(parent())->window();
        switch (AEvent->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(AEvent);
            if (mouse->button() != Qt::LeftButton)
                break;
            FState = TState::Pressed;
            FPressAt = mouse->globalPosition().toPoint();
            FOffset = FPressAt - window->frameGeometry().topLeft();
            break;
        }
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(AEvent);
            if (!(mouse->buttons() & Qt::LeftButton)) {
                FState = TState::Idle;
                break;
            }
            const QPoint at = mouse->globalPosition().toPoint();
            if (FState == TState::Pressed
                && (at - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
                // The window system's move takes the pointer from here to the release.
                FState =
                    WindowSystemMove(window->windowHandle()) ? TState::Idle : TState::Following;
            }
            if (FState == TState::Following)
                window->move(at - FOffset);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
                FState = TState::Idle;
            break;
        default:
            break;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    enum class TState {
        Idle,     // no press of the handle's, or the window system moves the window
        Pressed,  // pressed, not yet moved by the drag distance
        Following // the window follows the pointer
    };
    TState FState = TState::Idle;
    QPoint FPressAt; // global
    QPoint FOffset;  // the press's place from the window's top left corner, global
};

TWindowSystemMove &InstalledWindowSystemMove()
{
    static TWindowSystemMove move;
    return move;
}

} // namespace

bool WindowSystemMove(QWindow *AWindow)
{
    if (const TWindowSystemMove &installed = InstalledWindowSystemMove())
        return installed(AWindow);
    return AWindow != nullptr && AWindow->startSystemMove();
}

TWindowSystemMove SetWindowSystemMove(TWindowSystemMove AMove)
{
    return std::exchange(InstalledWindowSystemMove(), std::move(AMove));
}

IFendixVirtualKeyboard *KitVirtualKeyboard()
{
    return GVirtualKeyboard;
}

IFendixVirtualKeyboard *InstallKitVirtualKeyboard(IFendixVirtualKeyboard *AKeyboard)
{
    IFendixVirtualKeyboard *previous = GVirtualKeyboard;
    GVirtualKeyboard = AKeyboard;
    return previous;
}

// ---------------------------------------------------------------------------------------------
// TFendixFormBase

TFendixFormBase::TFendixFormBase(QWidget *AParent) : QWidget(AParent)
{
    // Leaving the application hides the on-screen keyboard.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState AState) {
        if (AState == Qt::ApplicationInactive && !QCoreApplication::closingDown())
            if (IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard();
                keyboard && keyboard->IsActive())
                keyboard->DeactivateKeyboard();
    });
}

TFendixFormBase::~TFendixFormBase()
{
    if (FModalLoop)
        FModalLoop->exit();
}

TModalResult TFendixFormBase::ShowModal()
{
    if (FModalLoop)
        return ModalResults::mrNone;
    FModalResult = ModalResults::mrNone;
    if (isVisible())
        hide(); // modality changes only on a hidden window
    const bool blockedBeneath = ModalAncestor(this) != nullptr;
    if (!blockedBeneath)
        setWindowModality(Qt::ApplicationModal);
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const QPointer<QWidget> activeBefore = QApplication::activeWindow();
    ++GModalRunCount;
    const auto counted = qScopeGuard([] { --GModalRunCount; });
    // The window came under the pointer, and when it goes, what it covered comes back under the
    // press that closed it.
    const auto laidBare = qScopeGuard([] { TPressSettle::CameUnderLastPress(); });
    QEventLoop loop;
    FModalLoop = &loop;
    show();
    if (guard.IsAlive() && isVisible()) {
        TPressSettle::Came(this);
        raise();
        activateWindow();
    }
    if (guard.IsAlive() && isVisible() && FModalResult == ModalResults::mrNone)
        loop.exec(QEventLoop::DialogExec);
    if (!guard.IsAlive())
        return ModalResults::mrCancel;
    FModalLoop = nullptr;
    if (FModalResult == ModalResults::mrNone)
        FModalResult = ModalResults::mrCancel;
    const bool heldTheFocus = std::exchange(FFocusedAtClose, false);
    hide();
    if (!blockedBeneath)
        setWindowModality(Qt::NonModal);
    // The window active before the run, or else the shown window it stood over, takes the focus
    // back, as a window manager hands it on: without one the window system gives it to no window
    // once this one went, and the program's next press and keys found none of its windows
    // active (the widget took it for one in the background). Not when another program had the
    // focus meanwhile.
    if (heldTheFocus) {
        QWidget *back = activeBefore && activeBefore != this && activeBefore->isVisible()
                            ? activeBefore.data()
                            : nullptr;
        for (QWidget *p = parentWidget(); back == nullptr && p != nullptr; p = p->parentWidget())
            if (p->window()->isVisible())
                back = p->window();
        if (back != nullptr)
            back->activateWindow();
    }
    const TModalResult result = FModalResult;
    emit ModalRunFinished(result);
    return result;
}

void TFendixFormBase::SetModalResult(TModalResult V)
{
    FModalResult = V;
    if (V == ModalResults::mrNone || !FModalLoop)
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    close();
    if (guard.IsAlive() && FModalLoop && isVisible())
        FModalResult = ModalResults::mrNone; // the close was refused
}

void TFendixFormBase::closeEvent(QCloseEvent *AEvent)
{
    QWidget::closeEvent(AEvent);
    if (!AEvent->isAccepted() || !FModalLoop)
        return;
    // Still shown: the window system's focus has not moved on yet.
    FFocusedAtClose = windowHandle() != nullptr && QGuiApplication::focusWindow() == windowHandle();
    if (FModalResult == ModalResults::mrNone)
        FModalResult = ModalResults::mrCancel;
    FModalLoop->exit();
}

int TFendixFormBase::ModalRunCount()
{
    return GModalRunCount;
}

TFendixFormBase *TFendixFormBase::MainForm()
{
    return GMainForm;
}

void TFendixFormBase::SetMainForm(TFendixFormBase *AForm)
{
    GMainForm = AForm;
}

void TFendixFormBase::InitializeForm()
{
    if (FInitialized)
        return;
    FInitialized = true;
    try {
        ApplyStyle(this, FormStyleSetName());
    } catch (...) {
        FInitialized = false;
        throw;
    }
    ApplyLocaleTexts(this);
    ApplyScreenScale(FormInitialScale());
    ScaleArranged();
    // The animation switch already ran over the whole form as the last step of ApplyStyle.

    if (isWindow())
        connect(&TDisplayWatcher::Instance(), &TDisplayWatcher::DisplayChanged, this,
                &TFendixFormBase::DisplayChanged);
}

void TFendixFormBase::ApplyStyle(QWidget *AControl, const QString &ASetName)
{
    ::ApplyStyle(AControl, ASetName);
}

void TFendixFormBase::ApplyLocaleTexts(QWidget *AControl)
{
    if (!AControl)
        return;
    if (auto *translatable = dynamic_cast<IFendixTranslatable *>(AControl))
        translatable->ApplyLocaleTexts([](const QString &AKey) {
            return AKey.isEmpty() ? QString() : KitHost().LocaleText(AKey);
        });
    const QObjectList children = AControl->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto *w = qobject_cast<QWidget *>(*it); w && !w->isWindow())
            ApplyLocaleTexts(w);
}

void TFendixFormBase::ApplyScreenScale(double AScale)
{
    // An embedded form made while its enclosing form is still being built is scaled with that
    // form, once, by the enclosing form's own creation sequence.
    if (!isWindow()) {
        for (QWidget *p = parentWidget(); p != nullptr; p = p->parentWidget()) {
            if (const auto *form = dynamic_cast<const TFendixFormBase *>(p)) {
                if (!form->IsFormInitialized())
                    return;
                break;
            }
            if (p->isWindow())
                break;
        }
    }
    // Qt lays every form out in device-independent pixels and never pre-scales it for the
    // monitor's DPI, so the factor that cancels such a pre-scaling is 1 here.
    TFendixFormBase *main = MainForm();
    if (main && main != this && main->screen()) {
        if (AScale == 0)
            AScale = EffectiveScaleFactor(main);
        ::ChangeScale(this, KitRound(AScale * kScaleDenominator), kScaleDenominator);
        return;
    }
    TScreenInfo monitor;
    if (!KitScreens().ScreenOf(this, monitor))
        return;
    const double w = monitor.WorkArea.width();
    const double h = monitor.WorkArea.height();
    if (AScale <= 0 && w > 0 && h > 0)
        AScale = h < w ? h / kDesignHeight : w / kDesignWidth;
    if (AScale > 0)
        ::ChangeScale(this, KitRound(KitHost().ScreenScale() * AScale * kScaleDenominator),
                      kScaleDenominator);
    FOriginalDPI = monitor.Dpi;
    if (!main && isWindow())
        SetMainForm(this);
}

void TFendixFormBase::AdjustAnimations(QWidget *AControl)
{
    ::AdjustAnimations(AControl);
}

void TFendixFormBase::RearrangeScale(double APrevScale, double ATargetScale)
{
    const QRect before = geometry();
    ::ChangeScale(this, KitRound(ATargetScale * 100000000.0), KitRound(APrevScale * 100000000.0));
    ScaleArranged();
    PlaceAfterRescale(before);
}

void TFendixFormBase::RearrangeScale(const QRect &APrevRect, int APrevDPI, const QRect &ATargetRect,
                                     int ATargetDPI)
{
    Q_UNUSED(APrevRect);
    Q_UNUSED(APrevDPI);
    Q_UNUSED(ATargetDPI);
    const QRect before = geometry();
    const TFendixFormBase *f = MainForm() ? MainForm() : this;
    const double s = KitHost().ScreenScale();
    if (ATargetRect.width() > ATargetRect.height())
        ::ChangeScale(this, KitRound(s * ATargetRect.height()), f->height());
    else
        ::ChangeScale(this, KitRound(s * ATargetRect.width()), f->width());
    ScaleArranged();
    PlaceAfterRescale(before);
}

void TFendixFormBase::DisplayChanged()
{
    TScreenInfo monitor;
    TFendixFormBase *main = MainForm();
    if (main && main->screen()) {
        if (!KitScreens().ScreenOf(main, monitor))
            return;
    } else {
        monitor = ProgramMonitor(KitHost().MonitorIndex());
    }
    RearrangeScale(QRect(0, 0, 1, 1), 96, monitor.WorkArea, monitor.Dpi);
}

void TFendixFormBase::EnableDragBy(QWidget *AHandle)
{
    DALVENOR_CHECK(AHandle && (AHandle == this || isAncestorOf(AHandle)), return );
    AHandle->installEventFilter(new TWindowDragFilter(AHandle));
}

void TFendixFormBase::ChangeEnabled(bool AEnabled)
{
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets)
        w->setEnabled(AEnabled);
}

QWidget *TFendixFormBase::FindTargetContainer(QWidget *AContainer)
{
    // A window parented to another window (a popup over its opener) is its own outermost
    // container.
    QWidget *result = AContainer;
    while (result && !result->isWindow() && result->parentWidget())
        result = result->parentWidget();
    return result;
}

void TFendixFormBase::ActivateVirtualKeyboard(TKeyboardType AKeyboardType, QWidget *AControl,
                                              QWidget *AControlContainer)
{
    IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard();
    QWidget *target = FindTargetContainer(AControlContainer);
    if (!keyboard || !target)
        return;
    if ((!keyboard->IsActive() && keyboard->TargetControl() != AControl) || keyboard->IsShrunk())
        keyboard->ActivateKeyboard(AKeyboardType, AControl, target);
}

void TFendixFormBase::ControlEntered(QWidget *AControl)
{
    if (!AControl || !KitHost().UseVirtualKeyboard())
        return;
    auto *target = dynamic_cast<IFendixKeyboardTarget *>(AControl);
    if (!target)
        return;
    TKeyboardType kind = target->KeyboardType();
    if (kind == TKeyboardType::ktDefault)
        kind = target->AcceptsNumbersOnly() ? TKeyboardType::ktNumeric
               : target->IsAlphaInputMode() ? TKeyboardType::ktAlphabetic
                                            : TKeyboardType::ktKorean;
    if (kind != TKeyboardType::ktNoUse)
        ActivateVirtualKeyboard(kind, AControl, this);
}

void TFendixFormBase::ControlExited(QWidget *AControl)
{
    if (!AControl || QCoreApplication::closingDown()
        || !dynamic_cast<IFendixKeyboardTarget *>(AControl))
        return;
    if (IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard())
        keyboard->DeactivateKeyboard();
}

bool TFendixFormBase::NavigateEdits(bool AForward)
{
    TFendixFormBase *root = OutermostKitForm(this);
    if (root != this)
        return root->NavigateEdits(AForward);
    QWidget *active = focusWidget();
    if (!active)
        return false;
    QWidget *targetForm = FormOf(active);
    QWidget *current = active;
    if (auto *inner = dynamic_cast<IFendixInnerPart *>(active); inner && inner->OuterControl())
        current = inner->OuterControl();

    QWidget *first = nullptr;
    QWidget *firstForm = nullptr;
    for (;;) {
        current = NextTabStop(this, current, AForward);
        if (!current)
            break;
        QWidget *form = FormOf(current);
        if (!first) {
            first = current;
            firstForm = form;
        } else if (current == first && form == firstForm) {
            break;
        }
        if (dynamic_cast<IFendixNavigationTarget *>(current) && form == targetForm) {
            current->setFocus(AForward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    return true;
}

bool TFendixFormBase::focusNextPrevChild(bool ANext)
{
    // Tab and Shift+Tab: the kit moves between its edits only; the key never goes further.
    if (NavigateEdits(ANext))
        return true;
    return QWidget::focusNextPrevChild(ANext);
}

void TFendixFormBase::keyPressEvent(QKeyEvent *AEvent)
{
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
        && NavigateEdits(true)) {
        AEvent->accept();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

void TFendixFormBase::showEvent(QShowEvent *AEvent)
{
    if (!FInitialized) {
        try {
            InitializeForm();
        } catch (const std::exception &e) {
            KitLogSwallowed(QStringLiteral("UIKIT_FORM_ERROR"), QStringLiteral("InitializeForm"),
                            &e);
        }
    }
    QWidget::showEvent(AEvent);
    if (isVisible())
        emit Shown();
}

bool TFendixFormBase::event(QEvent *AEvent)
{
    switch (static_cast<int>(AEvent->type())) {
    case UmCloseDropDowns: {
        PostCloseDropDownsToChildren(this, static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed);
        return true;
    }
    case UmRelayAppMessage: {
        auto *e = static_cast<TRelayAppMessageEvent *>(AEvent);
        if (e->Message != WmAppRelayed)
            return true;
        PostRelayAppMessageToChildren(this, e->Message, e->Params);
        RelayedAppMessage(quint16(e->Params >> 16), quint16(e->Params & 0xFFFF));
        return true;
    }
    case UmChildControlClick: {
        auto *e = static_cast<TChildControlClickEvent *>(AEvent);
        const TLifetimeToken guard = TLifetimeToken::Of(this);
        ChildControlClicked(e->Info);
        // Only an embedded form passes the click on; a window (a popup parented to its
        // opener) keeps it.
        if (guard.IsAlive() && !isWindow())
            if (QWidget *parent = KitMessageParent(this))
                QCoreApplication::sendEvent(parent, AEvent);
        return true;
    }
    case UmControlEntered:
        ControlEntered(static_cast<TControlFocusEvent *>(AEvent)->Control);
        return true;
    case UmControlExited:
        ControlExited(static_cast<TControlFocusEvent *>(AEvent)->Control);
        return true;
    default:
        break;
    }
    return QWidget::event(AEvent);
}

// ---------------------------------------------------------------------------------------------

TFendixVirtualKeyboardContainerForm::TFendixVirtualKeyboardContainerForm(QWidget *AParent)
    : TFendixFormBase(AParent)
{
}

TFendixVirtualKeyboardContainerForm::~TFendixVirtualKeyboardContainerForm()
{
    if (QCoreApplication::closingDown())
        return;
    if (IFendixVirtualKeyboard *keyboard = KitVirtualKeyboard(); keyboard && keyboard->IsActive())
        keyboard->DeactivateKeyboard();
}

TFendixFormAnalytic::TFendixFormAnalytic(QWidget *AParent, TFendixFormAnalytic *ACaller)
    : TFendixVirtualKeyboardContainerForm(AParent), FCaller(ACaller),
      FSession(std::make_unique<TPageSession>(this))
{
    FSession->OnBeforeOpenSession = [this](TPageSession *) { SessionLeaving(); };
    FSession->OnSendSessionData = [](TPageSession *ASession) { LogPageSession(*ASession); };
}

TFendixFormAnalytic::~TFendixFormAnalytic() = default;

void TFendixFormAnalytic::SessionLeaving()
{
    FSession->FinalizeSession();
    if (FCaller) {
        FCaller->Session().AddChildSession(*FSession);
        FSession->ClearSession();
    } else {
        FSession->SaveSessionData();
    }
}

bool TFendixFormAnalytic::event(QEvent *AEvent)
{
    if (static_cast<int>(AEvent->type()) != UmChildControlClick)
        return TFendixVirtualKeyboardContainerForm::event(AEvent);
    // The click is recorded after the form base has passed it on.
    const TChildControlClickInfo info = static_cast<TChildControlClickEvent *>(AEvent)->Info;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const bool result = TFendixVirtualKeyboardContainerForm::event(AEvent);
    if (guard.IsAlive())
        RecordClick(info);
    return result;
}

void TFendixFormAnalytic::RecordClick(const TChildControlClickInfo &AInfo)
{
    if (!PageSessionsOn())
        return;
    const double s = SessionScaleOf(this);
    const QPoint local = mapFromGlobal(QPoint(AInfo.X, AInfo.Y));
    FSession->AddHitInfo(KitRound(local.x() / s), KitRound(local.y() / s), KitHost().Now(),
                         AInfo.Name, AInfo.ClassName);
}

void TFendixFormAnalytic::showEvent(QShowEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::showEvent(AEvent);
    // Content frames open their sessions when they are stacked.
    if (!isVisible() || !PageSessionsOn() || qobject_cast<TFendixContentFrame *>(this))
        return;
    GlobalSession().OpenSession(FCaller ? &FCaller->Session() : nullptr, FSession.get());
    if (FCaller)
        TagTriggeringHit(FCaller->Session(), *FSession, SessionScaleOf(this), 5);
}

TFendixContentFrame::TFendixContentFrame(QWidget *AParent, TFendixFormAnalytic *ACaller)
    : TFendixFormAnalytic(AParent, ACaller)
{
    Session().OnAfterOpenSession = [this](TPageSession *APrev) { SessionArrived(APrev); };
}

void TFendixContentFrame::SessionArrived(TPageSession *APrevSession)
{
    if (!APrevSession)
        return;
    if (QWidget *owner = APrevSession->Owner())
        TagTriggeringHit(*APrevSession, Session(), ScaleFactorOf(owner), 10);
    if (!qobject_cast<TFendixPopupForm *>(APrevSession->Owner()))
        APrevSession->SaveSessionData();
    APrevSession->ClearSession();
}

TFendixContentFrame::~TFendixContentFrame()
{
    FFrmLeftArea = nullptr;
    FFrmContentArea = nullptr;
    FFrmTitleBarArea = nullptr;
}

TFendixWidgetForm::TFendixWidgetForm(QWidget *AParent, double AScale, const QString &AStyleName)
    : TFendixFormBase(AParent), FScale(AScale), FStyleName(AStyleName)
{
}

// ---------------------------------------------------------------------------------------------
// TFendixPopupForm

namespace {

// The fade-in's slide, in design pixels upwards.
constexpr int kPopupSlidePx = 10;
constexpr int kDefaultPopupDurationMs = 100;

QRect GlobalRectOf(const QWidget *AWidget)
{
    // A window's own place is the one it was given: the window system's answer lags behind
    // while a window manager has yet to carry out a move (the main window centred at its first
    // show answered the screen's left edge).
    if (AWidget->isWindow())
        return AWidget->geometry();
    return QRect(AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size());
}

// AAt, the top left corner of a window of ASize, moved as little as needed for the window to
// stand whole on the work area of AOn's monitor with ATopRoomPx kept free below the area's top.
// A window larger than the area keeps its top left corner on it. Unchanged without a monitor.
QPoint KeptOnWorkArea(const QWidget *AOn, QPoint AAt, const QSize &ASize, int ATopRoomPx)
{
    TScreenInfo monitor;
    if (!KitScreens().ScreenOf(AOn, monitor) || !monitor.WorkArea.isValid())
        return AAt;
    const QRect area = monitor.WorkArea;
    const int top = area.top() + ATopRoomPx;
    AAt.setX(
        std::clamp(AAt.x(), area.left(), std::max(area.left(), area.right() + 1 - ASize.width())));
    AAt.setY(std::clamp(AAt.y(), top, std::max(top, area.bottom() + 1 - ASize.height())));
    return AAt;
}

} // namespace

TFendixPopupForm::TFendixPopupForm(const TCreateArgs &AArgs)
    : TFendixFormAnalytic(AArgs.Owner, AArgs.Caller), FBackForm(AArgs.BackForm),
      FBackColor(AArgs.BackColor),
      FDurationMs(KitHost().LowPerformanceMode() ? 0 : AArgs.DurationMs), FData(AArgs.Data),
      FObjects(AArgs.Objects)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FTransition.OnStep = [this] { TransitionStep(); };
    FTransition.OnFinished = [this] { TransitionEnded(); };
}

TFendixPopupForm::~TFendixPopupForm()
{
    FTransition.Cancel();
}

TPopupBackForm *TFendixPopupForm::BackForm() const
{
    return FBackForm;
}

TModalResult TFendixPopupForm::Run(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                   const QVariantList &AData, const QList<QObject *> &AObjects,
                                   const QColor &ABackColor, quint8 AAlphaBlend, int ADurationMs,
                                   const TFactory &AFactory)
{
    QPointer<TPopupBackForm> back = new TPopupBackForm(AParentForm, AAlphaBlend, ABackColor);
    QPointer<TFendixPopupForm> popup;
    // Both windows go, whatever ends the run.
    const auto freeWindows = qScopeGuard([&] {
        delete popup.data();
        delete back.data();
    });
    TCreateArgs args;
    args.Owner = AParentForm ? back.data() : nullptr;
    args.Caller = ACaller;
    args.Data = AData;
    args.Objects = AObjects;
    args.BackColor = ABackColor;
    args.AlphaBlend = AAlphaBlend;
    args.DurationMs = ADurationMs;
    args.BackForm = back;
    popup = AFactory(args);
    popup->InitializeForm();
    back->SetPopupForm(popup);
    QWidget *centreOver = AParentForm ? AParentForm : TFendixFormBase::MainForm();
    if (AParentForm) {
        back->setGeometry(GlobalRectOf(AParentForm));
        back->setWindowModality(Qt::ApplicationModal);
        back->show();
    }
    if (centreOver && !popup->testAttribute(Qt::WA_Moved)) {
        // Its showing lifts it by the slide from below where it comes to rest.
        const int lift = KitRound(kPopupSlidePx * ScaleFactorOf(popup));
        const QPoint shownAt = popup->RestCentredOver(centreOver, lift) + QPoint(0, lift);
        popup->FCentredOver = centreOver;
        popup->FRestAt = popup->RestAfterShowingAt(shownAt);
        popup->move(shownAt);
    }
    return popup->ShowModal();
}

QPoint TFendixPopupForm::RestCentredOver(const QWidget *AOver, int ALiftPx) const
{
    // Whole on the work area of the window it is centred over: over a small window near an edge
    // it would stick out of the screen, its title and buttons out of reach. The top keeps room
    // for the slide, which ends ALiftPx above the centred place.
    const QPoint at = CentredIn(GlobalRectOf(AOver), size());
    return KeptOnWorkArea(AOver, at, size(), ALiftPx) - QPoint(0, ALiftPx);
}

QPoint TFendixPopupForm::RestAfterShowingAt(const QPoint &AShownAt) const
{
    if (KitHost().LowPerformanceMode())
        return AShownAt;
    return AShownAt - QPoint(0, KitRound(kPopupSlidePx * ScaleFactorOf(this)));
}

void TFendixPopupForm::StandAt(const QPoint &ARest)
{
    FTop = ARest.y();
    move(ARest);
    if (FTransition.IsRunning())
        TransitionStep();
}

void TFendixPopupForm::StandAsShownAt(const QPoint &AShownAt)
{
    StandAt(RestAfterShowingAt(AShownAt));
}

QPoint TFendixPopupForm::CentredRestOver(const QWidget *AOver) const
{
    const int lift = KitRound(kPopupSlidePx * ScaleFactorOf(this));
    return RestAfterShowingAt(RestCentredOver(AOver, lift) + QPoint(0, lift));
}

void TFendixPopupForm::CentredOverMoved()
{
    if (!isWindow() || !isVisible() || !FCentredOver)
        return;
    QPoint rest = pos();
    if (FTransition.IsRunning())
        rest.setY(FTop);
    // Dragged by the user or placed by itself: it stays where it is.
    if (FRestAt != rest)
        return;
    rest = CentredRestOver(FCentredOver);
    FRestAt = rest;
    StandAt(rest);
}

void TFendixPopupForm::PlaceAfterRescale(const QRect &APrevGeometry)
{
    // A hidden popup is placed by whoever shows it.
    if (!isWindow() || !isVisible())
        return;
    // Where it stood before, or was to stand once its slide ends.
    QPoint prevRest = APrevGeometry.topLeft();
    if (FTransition.IsRunning())
        prevRest.setY(FTop);
    QPoint rest;
    if (FCentredOver && FRestAt == prevRest && size() != APrevGeometry.size()) {
        // Still where its run put it: centred again, where a popup shown now stands.
        rest = CentredRestOver(FCentredOver);
        FRestAt = rest;
    } else {
        // Dragged by the user or placed by itself: about its centre, so that a rescale never
        // walks it to the right and down; left where it is when its size stayed.
        const QSize grown = size() - APrevGeometry.size();
        rest = KeptOnWorkArea(this, prevRest - QPoint(grown.width() / 2, grown.height() / 2),
                              size(), 0);
        if (FRestAt != rest)
            FRestAt.reset();
    }
    StandAt(rest);
    if (TPopupBackForm *back = FBackForm; back && back->isVisible() && back->parentWidget())
        back->setGeometry(GlobalRectOf(back->parentWidget()));
}

void TFendixPopupForm::showEvent(QShowEvent *AEvent)
{
    TFendixFormAnalytic::showEvent(AEvent);
    if (!isVisible())
        return;
    // It came under the pointer, and its dimming over the window beneath: a press there now
    // (the second of the double press that opened it) was aimed at what stood there before.
    // Its slide lifts it from below where it comes to rest.
    TPressSettle::Came(
        QRegion(geometry().adjusted(0, 0, 0, KitRound(kPopupSlidePx * ScaleFactorOf(this)))), this);
    if (TPopupBackForm *back = FBackForm; back && back->isVisible())
        TPressSettle::Came(back);
    FocusOkButton();
    if (KitHost().LowPerformanceMode()) {
        // No fade and no slide: shown at once where it was placed.
        TransitionEnded();
        return;
    }
    if (FDurationMs <= 0)
        FDurationMs = kDefaultPopupDurationMs;
    FTop = y() - KitRound(kPopupSlidePx * ScaleFactorOf(this));
    setWindowOpacity(0);
    FTransition.Start(0, 1, static_cast<quint32>(FDurationMs));
}

void TFendixPopupForm::TransitionStep()
{
    const double p = FTransition.Value();
    setWindowOpacity(KitRound(p * 255) / 255.0);
    move(x(), FTop + KitRound((1 - p) * kPopupSlidePx * ScaleFactorOf(this)));
}

void TFendixPopupForm::TransitionEnded()
{
    setWindowOpacity(1);
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    emit TransitionInFinished();
    if (guard.IsAlive())
        raise();
}

void TFendixPopupForm::FocusOkButton()
{
    QWidget *first = nextInFocusChain();
    for (QWidget *w = first; w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w))
            continue;
        auto *button = qobject_cast<TFendixButton *>(w);
        if (button && (w->focusPolicy() & Qt::TabFocus) && button->ModalResultUse()
            && button->ModalResult() == ModalResults::mrOk && button->isEnabled()
            && button->isVisibleTo(this)) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void TFendixPopupForm::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        SetModalResult(ModalResults::mrAbort);
        return;
    }
    TFendixFormAnalytic::keyPressEvent(AEvent);
}

void TFendixPopupForm::closeEvent(QCloseEvent *AEvent)
{
    if (FBackForm)
        FBackForm->hide();
    TFendixFormAnalytic::closeEvent(AEvent);
    if (!AEvent->isAccepted() || !PageSessionsOn())
        return;
    TPageSession &session = Session();
    session.FinalizeSession();
    // A caller whose session has ended meanwhile (its page was left while the popup was open)
    // has been sent already: the popup no longer travels inside it nor makes it current again.
    TFendixFormAnalytic *caller = Caller();
    if (caller && !caller->Session().Closed()) {
        caller->Session().AddChildSession(session);
        GlobalSession().RestoreSession(&caller->Session());
        return;
    }
    session.SaveSessionData();
    // The page shown since then stays the current one.
    if (!caller || GlobalSession().Current() == &session)
        GlobalSession().CloseSession(&session);
}

namespace {

// The dimmed picture follows the parent's repaints at most this often.
constexpr int kBackRefreshMs = 250;

} // namespace

TPopupBackForm::TPopupBackForm(QWidget *AParentForm, quint8 AAlphaBlend, const QColor &ABackColor)
    : QWidget(AParentForm, Qt::Tool | Qt::FramelessWindowHint), FAlphaBlend(AAlphaBlend)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ABackColor);
    setPalette(pal);
    FRefresh.setSingleShot(true);
    FRefresh.setInterval(kBackRefreshMs);
    connect(&FRefresh, &QTimer::timeout, this, [this] { TakeBeneath(); });
    if (AParentForm)
        AParentForm->installEventFilter(this);
}

void TPopupBackForm::TakeBeneath()
{
    QWidget *beneath = parentWidget();
    if (!isVisible() || !beneath)
        return;
    FBeneath = beneath->grab();
    update();
}

bool TPopupBackForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The parent moved: a window manager places a window once it is mapped, which may come
    // after a popup showed over it at once (the first start's notices). The dimming covers the
    // parent where it stands, and the popup is centred over it again.
    if (AWatched == parentWidget() && AEvent->type() == QEvent::Move && isVisible()) {
        setGeometry(GlobalRectOf(parentWidget()));
        if (FPopupForm)
            FPopupForm->CentredOverMoved();
    }
    // The parent painted itself anew (a new order on the board behind the popup).
    if (AWatched == parentWidget() && AEvent->type() == QEvent::UpdateRequest && isVisible()
        && !FRefresh.isActive())
        FRefresh.start();
    return QWidget::eventFilter(AWatched, AEvent);
}

void TPopupBackForm::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    TakeBeneath();
}

void TPopupBackForm::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    TakeBeneath();
}

void TPopupBackForm::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    const QColor back = palette().color(QPalette::Window);
    if (FBeneath.isNull()) {
        painter.fillRect(rect(), back);
        return;
    }
    painter.drawPixmap(rect(), FBeneath);
    QColor dim = back;
    dim.setAlpha(FAlphaBlend);
    painter.fillRect(rect(), dim);
}

namespace {

constexpr char kNoticeProperty[] = "fendixNotice";

// A drop-down list open inside its window (not one of its own), which stands above the notices.
bool IsOpenListInside(const QWidget *AWidget)
{
    return AWidget != nullptr && !AWidget->isWindow() && AWidget->isVisible()
           && (qobject_cast<const TFendixDropDownItemsPanel *>(AWidget) != nullptr
               || qobject_cast<const TDropDownPanel *>(AWidget) != nullptr);
}

} // namespace

void MarkAsNotice(QWidget *AWidget)
{
    AWidget->setProperty(kNoticeProperty, true);
}

void RaiseNotice(QWidget *ANotice)
{
    ANotice->raise();
    const QWidget *parent = ANotice->parentWidget();
    if (parent == nullptr)
        return;
    // A copy: each raise reorders the parent's children.
    const QObjectList children = parent->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (IsOpenListInside(widget))
            widget->raise();
    }
}

void NoticeLeaves(const QWidget *AHost, const QRect &AInHost)
{
    if (AHost == nullptr)
        return;
    QRegion place(QRect(AHost->mapToGlobal(AInHost.topLeft()), AInHost.size()));
    std::vector<const QWidget *> dimmings;
    for (const QObject *child : AHost->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget == nullptr || !widget->isVisible())
            continue;
        if (qobject_cast<const TPopupBackForm *>(widget) != nullptr)
            dimmings.push_back(widget);
        else if (IsOpenListInside(widget))
            place -= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    TPressSettle::Went(place, AHost);
    for (const QWidget *dimming : dimmings)
        TPressSettle::Went(place, dimming);
}

void RaiseWithItsWindows(QWidget *AWindow)
{
    AWindow->raise();
    // A copy: each raise reorders the window's children.
    const QObjectList children = AWindow->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget != nullptr && widget->isWindow() && widget->isVisible())
            RaiseWithItsWindows(widget);
    }
}

bool TPopupBackForm::OverNotice(const QPoint &AGlobal) const
{
    const QWidget *beneath = parentWidget();
    if (beneath == nullptr)
        return false;
    const QPoint at = beneath->mapFromGlobal(AGlobal);
    for (const QObject *child : beneath->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget != nullptr && !widget->isWindow() && widget->isVisible()
            && widget->property(kNoticeProperty).toBool() && widget->geometry().contains(at))
            return true;
    }
    return false;
}

void TPopupBackForm::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (FPopupForm && !OverNotice(AEvent->globalPosition().toPoint()))
        FPopupForm->SetModalResult(ModalResults::mrCancel);
}

void TPopupBackForm::changeEvent(QEvent *AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() != QEvent::ActivationChange || !FPopupForm || !FPopupForm->isVisible())
        return;
    // The dimming window itself holds the focus of the window system (not of Qt, for which the
    // popup above it counts as active with it): activateWindow would ask for nothing.
    QWindow *own = windowHandle();
    QWindow *popup = FPopupForm->windowHandle();
    if (own && popup && QGuiApplication::focusWindow() == own)
        popup->requestActivate();
}
