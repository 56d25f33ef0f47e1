#include "UFrmToastMessage.h"

#include "UEventSounds.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UNotificationWindows.h"

#include <QRegion>

#include <algorithm>

namespace {

// The toast's design height at 96 DPI; the form's scale makes it the screen's.
constexpr int kToastDesignHeight = 48;

QPointer<TFrmToastMessage> &ToastWindow()
{
    static QPointer<TFrmToastMessage> window;
    return window;
}

} // namespace

TFrmToastMessage::TFrmToastMessage(int AShowDuration, int ATransitionDuration, quint8 AMaxAlpha)
    : TFendixFormBase(nullptr), FMaxAlpha(AMaxAlpha),
      FTransitionDuration(std::max(0, ATransitionDuration)),
      FShowDuration(std::max(0, AShowDuration))
{
    // Freed when closed.
    SetUpNotificationWindow(this);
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

    tmrShow.setSingleShot(true);
    tmrShow.setInterval(FShowDuration);
    connect(&tmrShow, &QTimer::timeout, this, &TFrmToastMessage::ShowEnded);
    FSlide.OnStep = [this] { SlideStep(); };
    FSlide.OnFinished = [this] { SlideEnded(); };
}

TFrmToastMessage *TFrmToastMessage::Instance()
{
    return ToastWindow().data();
}

bool TFrmToastMessage::LowPerformance()
{
    return KitHost().LowPerformanceMode();
}

void TFrmToastMessage::ShowToast(QWidget *AParentForm, const QString &AMessage, TToastType AType,
                                 int AShowDuration, int ATransitionDuration, quint8 AMaxAlpha)
{
    QWidget *parent = AParentForm ? AParentForm->window() : TFendixFormBase::MainForm();
    if (!parent) {
        KitHost().Log(TKitLogLevel::Warn, QStringLiteral("TOAST"),
                      QStringLiteral("A toast has no form to dock to and is not shown"), {});
        return;
    }
    QPointer<TFrmToastMessage> &window = ToastWindow();
    if (!window) {
        window = CreateForm<TFrmToastMessage>(AShowDuration, ATransitionDuration, AMaxAlpha);
        window->FHeight = window->height();
    }
    TFrmToastMessage *toast = window.data();
    toast->FToastType = AType;
    toast->FMessage = AMessage;
    const QRect frame = parent->frameGeometry();
    toast->FParentLeft = frame.left();
    toast->FParentTop = frame.top();
    toast->FParentWidth = parent->width();
    toast->FParentHeight = frame.height();

    const bool low = LowPerformance();
    toast->ApplyOpacity(low ? AMaxAlpha : 0);
    if (low)
        toast->FMaxAlpha = AMaxAlpha;
    toast->hide();
    toast->setGeometry(toast->FParentLeft, toast->ParentBottom() - (low ? toast->FHeight : 0),
                       toast->FParentWidth, toast->FHeight);
    toast->PlaceAt(toast->y());
    toast->raise();
    toast->show();
}

void TFrmToastMessage::HideToast()
{
    TFrmToastMessage *toast = Instance();
    if (!toast || !toast->isVisible())
        return;
    toast->StopAll();
    toast->StartSlide(TPhase::SlidingOut);
}

void TFrmToastMessage::FreeToast()
{
    delete ToastWindow().data();
}

void TFrmToastMessage::StopAll()
{
    tmrShow.stop();
    FSlide.Cancel();
}

void TFrmToastMessage::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    StopAll();
    lblDesc->SetText(FMessage);
    const bool warning = FToastType == TToastType::totWarning;
    panelToast->SetStyleId(warning ? QStringLiteral("panels-toast-red")
                                   : QStringLiteral("panels-toast-green"));
    PlayEventSound(warning ? TSoundEffectType::sftToastWarning : TSoundEffectType::sftToastInfo);
    ApplyStyle(panelToast, FormStyleSetName());
    if (LowPerformance()) {
        FPhase = TPhase::Shown;
        tmrShow.start();
    } else {
        StartSlide(TPhase::SlidingIn);
    }
}

void TFrmToastMessage::hideEvent(QHideEvent *AEvent)
{
    TFendixFormBase::hideEvent(AEvent);
    StopAll();
    FPhase = TPhase::Hidden;
}

void TFrmToastMessage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelToast->setGeometry(rect());
    lblDesc->setGeometry(panelToast->rect());
}

void TFrmToastMessage::StartSlide(TPhase APhase)
{
    FPhase = APhase;
    // Low-performance mode turns a slide (the slide-out a click starts) into an immediate end.
    const int duration = LowPerformance() ? 0 : FTransitionDuration;
    FSlide.Start(0, FTransitionDuration, static_cast<quint32>(duration));
}

void TFrmToastMessage::SlideStep()
{
    const int delta = static_cast<int>(FSlide.Value());
    // A transition of 0 ms is a finished one: never divide by it.
    const double progress = FTransitionDuration > 0 ? double(delta) / FTransitionDuration : 1.0;
    const int alphaPart =
        FTransitionDuration > 0 ? FMaxAlpha * delta / FTransitionDuration : int(FMaxAlpha);
    const int heightPart = static_cast<int>(progress * FHeight);
    if (FPhase == TPhase::SlidingIn) {
        ApplyOpacity(alphaPart);
        PlaceAt(ParentBottom() - heightPart);
    } else if (FPhase == TPhase::SlidingOut) {
        ApplyOpacity(FMaxAlpha - alphaPart);
        PlaceAt(ParentBottom() - FHeight + heightPart);
    }
}

void TFrmToastMessage::SlideEnded()
{
    if (FPhase == TPhase::SlidingIn) {
        FPhase = TPhase::Shown;
        tmrShow.start();
    } else if (FPhase == TPhase::SlidingOut) {
        hide();
    }
}

void TFrmToastMessage::ShowEnded()
{
    tmrShow.stop();
    if (LowPerformance())
        hide();
    else
        StartSlide(TPhase::SlidingOut);
}

void TFrmToastMessage::ApplyOpacity(int AAlpha)
{
    setWindowOpacity(std::clamp(AAlpha, 0, 255) / 255.0);
}

void TFrmToastMessage::PlaceAt(int ATop)
{
    move(FParentLeft, ATop);
    // Only the part above the parent's bottom edge is visible.
    const int visible = std::clamp(ParentBottom() - ATop, 0, FHeight);
    setMask(visible > 0 ? QRegion(0, 0, FParentWidth, visible) : QRegion(0, 0, 1, 1));
}
