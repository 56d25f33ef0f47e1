#include "UFrmToastMessage.h"

#include "UEventSounds.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrmStatusMessage.h"
#include "UNotificationIcons.h"
#include "UPressSettles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QShowEvent>

#include <algorithm>

namespace {

// The toast's design height at 96 DPI; the form's scale makes it the screen's.
constexpr int kToastDesignHeight = 48;

QPointer<TFrmToastMessage> &ToastWindow()
{
    static QPointer<TFrmToastMessage> window;
    return window;
}

// The dimming of a popup open over AWindow or a part of it (the last raised of several), but
// AExcept; else null. Not one over another popup, which stands in a window of its own.
TPopupBackForm *DimmingOver(const QWidget *AWindow, const QWidget *AExcept)
{
    TPopupBackForm *dimming = nullptr;
    for (QObject *child : AWindow->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget == nullptr)
            continue;
        if (auto *back = qobject_cast<TPopupBackForm *>(widget)) {
            if (back != AExcept && back->isVisible())
                dimming = back;
        } else if (!widget->isWindow()) {
            if (TPopupBackForm *inner = DimmingOver(widget, AExcept))
                dimming = inner;
        }
    }
    return dimming;
}

// The status strip standing in AHost (risen or rising), which a toast there keeps clear of;
// else null.
TFrmStatusMessage *StripIn(const QWidget *AHost)
{
    TFrmStatusMessage *strip = TFrmStatusMessage::Instance();
    if (strip == nullptr || strip->parentWidget() != AHost || strip->isHidden())
        return nullptr;
    const TFrmStatusMessage::TPhase phase = strip->Phase();
    return phase == TFrmStatusMessage::TPhase::SlidingIn
                   || phase == TFrmStatusMessage::TPhase::Shown
               ? strip
               : nullptr;
}

// Where a toast docked to AWindow stands: in the dimming of a popup open over it, or, for a
// popup, in the dimming it stands over; else in AWindow itself. AExcept, a dimming going, is none.
QWidget *ToastHost(QWidget *AWindow, const QWidget *AExcept = nullptr)
{
    if (TPopupBackForm *dimming = DimmingOver(AWindow, AExcept))
        return dimming;
    if (const auto *popup = qobject_cast<const TFendixPopupForm *>(AWindow))
        if (TPopupBackForm *dimming = popup->BackForm();
            dimming != nullptr && dimming != AExcept && dimming->isVisible())
            return dimming;
    return AWindow;
}

} // namespace

QRect ToastTextRect(const QSize &AToast, const QRect &ACovered, int ATextHeight)
{
    const QRect whole(QPoint(0, 0), AToast);
    const QRect covered = ACovered.intersected(whole);
    if (covered.isEmpty())
        return whole;
    const QRect above(0, 0, whole.width(), covered.top());
    const QRect below(0, covered.bottom() + 1, whole.width(), whole.bottom() - covered.bottom());
    const QRect &rows = above.height() >= below.height() ? above : below;
    if (rows.height() >= ATextHeight)
        return rows;
    const QRect left(0, 0, covered.left(), whole.height());
    const QRect right(covered.right() + 1, 0, whole.right() - covered.right(), whole.height());
    return left.width() >= right.width() ? left : right;
}

TFrmToastMessage::TFrmToastMessage(QWidget *AHost, int AShowDuration, int ATransitionDuration,
                                   quint8 AMaxAlpha)
    : TFendixFormBase(AHost), FSlide(
                                  this, [this](int ATop) { PlaceAt(ATop); }, [this] { Finish(); }),
      FPresses(this)
{
    FSlide.SetTimes(ATransitionDuration, AShowDuration);
    FSlide.SetMaxAlpha(AMaxAlpha);
    FSlide.OnLeaving = [this] { Leaving(); };
    setObjectName(QStringLiteral("FrmToastMessage"));
    MarkAsNotice(this);
    setFocusPolicy(Qt::NoFocus);
    // Its presses are its own: none goes on to the page or the dimming beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    // Freed when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kDesignWidth, kToastDesignHeight);

    panelToast = new TFendixPanel(this);
    panelToast->setObjectName(QStringLiteral("panelToast"));
    panelToast->SetStyleId(QStringLiteral("panels-toast-green"));
    panelToast->setFocusPolicy(Qt::NoFocus);
    lblDesc = new TFendixLabel(panelToast);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->SetStyleId(QStringLiteral("labels-body2-medium-white"));
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetEllipsis(true);
    connect(lblDesc, &TFendixLabel::Clicked, this, [] { HideToast(); });
}

TFrmToastMessage::~TFrmToastMessage()
{
    FSlide.Stop();
}

TFrmToastMessage *TFrmToastMessage::Instance()
{
    return ToastWindow().data();
}

void TFrmToastMessage::ShowToast(QWidget *AParentForm, const QString &AMessage, TToastType AType,
                                 int AShowDuration, int ATransitionDuration, quint8 AMaxAlpha)
{
    QWidget *form = AParentForm ? AParentForm->window() : TFendixFormBase::MainForm();
    if (!form) {
        KitHost().Log(TKitLogLevel::Warn, QStringLiteral("TOAST"),
                      QStringLiteral("A toast has no form to dock to and is not shown"), {});
        return;
    }
    // It would stand in the form's window: shown later with it, it would tell what is long past.
    if (!form->isVisible()) {
        KitHost().Log(TKitLogLevel::Warn, QStringLiteral("TOAST"),
                      QStringLiteral("A toast's form is not shown and the toast is not either"),
                      {});
        return;
    }
    QWidget *host = ToastHost(form);
    QPointer<TFrmToastMessage> &window = ToastWindow();
    if (!window) {
        window = CreateForm<TFrmToastMessage>(host, AShowDuration, ATransitionDuration, AMaxAlpha);
        window->FHeight = window->height();
    }
    TFrmToastMessage *toast = window.data();
    toast->FToastType = AType;
    toast->FMessage = AMessage;
    // The place of a toast going as this one comes: its settle time runs from now.
    if (toast->Phase() == TPhase::SlidingOut)
        NoticeLeaves(toast->parentWidget(), toast->FLeftPlace);
    toast->StandIn(host);
    TNotificationSlide &slide = toast->FSlide;
    slide.DockInside(host);
    // Over the status strip standing at the foot of the window, whose close it never covers.
    const TFrmStatusMessage *strip = StripIn(host);
    const int overStrip =
        strip != nullptr ? std::max(0, host->height() - strip->RestRect().top()) : 0;
    slide.SetRise(toast->FHeight + overStrip);
    // Without slides the toast stands at this call's opacity.
    if (TNotificationSlide::LowPerformance())
        slide.SetMaxAlpha(AMaxAlpha);
    slide.SetOpacity(slide.StartAlpha());
    toast->hide();
    toast->setGeometry(slide.FormLeft(), slide.StartTop(), slide.FormWidth(), toast->FHeight);
    toast->PlaceAt(toast->y());
    toast->FPresses.SettleFor(TPressSettle::kPressSettleMs);
    toast->show();
    RaiseNotice(toast);
    toast->StandBeneathTheStrip();
}

void TFrmToastMessage::HideToast()
{
    TFrmToastMessage *toast = Instance();
    if (!toast || !toast->isVisible())
        return;
    toast->FSlide.SlideOut();
}

void TFrmToastMessage::FreeToast()
{
    delete ToastWindow().data();
}

void TFrmToastMessage::StandIn(QWidget *AHost)
{
    if (FWatched) {
        FWatched->removeEventFilter(this);
        if (QWidget *dimming = parentWidget())
            dimming->removeEventFilter(this);
        FWatched = nullptr;
    }
    if (parentWidget() != AHost) {
        // The hosts of a toast cover one window: its place there stays.
        const QPoint at = pos();
        const bool shown = !isHidden();
        FMoving = true;
        setParent(AHost);
        move(at);
        if (shown)
            show();
        FMoving = false;
    }
    // The popup goes before its dimming, which may go with its children (this toast among them):
    // the toast leaves as either hides.
    if (auto *dimming = qobject_cast<TPopupBackForm *>(AHost))
        if (QWidget *popup = dimming->PopupForm()) {
            FWatched = popup;
            popup->installEventFilter(this);
            dimming->installEventFilter(this);
        }
}

bool TFrmToastMessage::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Hidden by the program, not with a window minimised.
    if (AEvent->type() == QEvent::Hide && !AEvent->spontaneous() && FWatched
        && (AWatched == FWatched || AWatched == parentWidget()))
        LeaveDimming();
    return TFendixFormBase::eventFilter(AWatched, AEvent);
}

void TFrmToastMessage::LeaveDimming()
{
    QWidget *dimming = parentWidget();
    QWidget *beneath = dimming != nullptr ? dimming->parentWidget() : nullptr;
    if (beneath == nullptr)
        return;
    // The dimming covers the window beneath: the toast's place and slide stand as they are.
    StandIn(ToastHost(beneath->window(), dimming));
    // No popup hides part of it any more.
    LayOutText();
    if (!isHidden()) {
        RaiseNotice(this);
        StandBeneathTheStrip();
    }
}

void TFrmToastMessage::StandBeneathTheStrip()
{
    if (QWidget *strip = StripIn(parentWidget()))
        stackUnder(strip);
}

void TFrmToastMessage::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    // Shown again with its window, or in another one: it goes on where it was.
    if (AEvent->spontaneous() || FMoving)
        return;
    lblDesc->SetText(FMessage);
    const bool warning = FToastType == TToastType::totWarning;
    panelToast->SetStyleId(warning ? QStringLiteral("panels-toast-red")
                                   : QStringLiteral("panels-toast-green"));
    PlayEventSound(warning ? TSoundEffectType::sftToastWarning : TSoundEffectType::sftToastInfo);
    ApplyStyle(panelToast, FormStyleSetName());
    LayOutText();
    FSlide.Start();
}

void TFrmToastMessage::hideEvent(QHideEvent *AEvent)
{
    TFendixFormBase::hideEvent(AEvent);
    // Hidden with its window (minimised), or on its way to another one: it goes on.
    if (AEvent->spontaneous() || FMoving)
        return;
    FSlide.SetHidden();
    // Its window was hidden (closed, or the main window as a session ends): it goes with it, and
    // does not come back telling what is long past when the window shows again.
    if (!isHidden())
        hide();
}

void TFrmToastMessage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelToast->setGeometry(rect());
    LayOutText();
}

void TFrmToastMessage::PlaceAt(int ATop)
{
    move(FSlide.FormLeft(), ATop);
    SetNoticeOpacity(this, FOpacity, FSlide.Alpha() / 255.0);
    LayOutText();
}

void TFrmToastMessage::LayOutText()
{
    QRect covered;
    // Over a dimming: the popup above it hides part of the toast where it stands shown.
    if (const auto *dimming = qobject_cast<const TPopupBackForm *>(parentWidget()))
        if (const TFendixPopupForm *popup = dimming->PopupForm(); popup && popup->isVisible()) {
            // Both are windows: their places are the ones they were given.
            const QPoint shownAt(x(), FSlide.FormBottom() - FSlide.Rise());
            covered =
                QRect(popup->geometry().topLeft() - dimming->geometry().topLeft(), popup->size())
                    .translated(-shownAt);
        }
    lblDesc->setGeometry(ToastTextRect(size(), covered, QFontMetrics(lblDesc->font()).height()));
}

void TFrmToastMessage::Leaving()
{
    // Where it stood shown: a press aimed at it may come a moment after it began to sink.
    FLeftPlace = QRect(x(), FSlide.FormBottom() - FSlide.Rise(), width(), height());
    NoticeLeaves(parentWidget(), FLeftPlace);
    FPresses.LetThrough();
}

void TFrmToastMessage::Finish()
{
    hide();
    // Its place was left while it sank: a press there now was aimed at it too.
    NoticeLeaves(parentWidget(), FLeftPlace);
}
