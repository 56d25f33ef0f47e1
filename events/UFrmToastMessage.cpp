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
    : TFendixFormBase(nullptr), FSlide(
                                    this, [this](int ATop) { PlaceAt(ATop); }, [this] { hide(); })
{
    FSlide.SetTimes(ATransitionDuration, AShowDuration);
    FSlide.SetMaxAlpha(AMaxAlpha);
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
}

TFrmToastMessage *TFrmToastMessage::Instance()
{
    return ToastWindow().data();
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
    TNotificationSlide &slide = toast->FSlide;
    slide.DockTo(parent);
    slide.SetRise(toast->FHeight);
    // Without slides the toast stands at this call's opacity.
    if (TNotificationSlide::LowPerformance())
        slide.SetMaxAlpha(AMaxAlpha);
    slide.SetOpacity(slide.StartAlpha());
    toast->hide();
    toast->setGeometry(slide.FormLeft(), slide.StartTop(), slide.FormWidth(), toast->FHeight);
    toast->PlaceAt(toast->y());
    toast->raise();
    toast->show();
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

void TFrmToastMessage::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    lblDesc->SetText(FMessage);
    const bool warning = FToastType == TToastType::totWarning;
    panelToast->SetStyleId(warning ? QStringLiteral("panels-toast-red")
                                   : QStringLiteral("panels-toast-green"));
    PlayEventSound(warning ? TSoundEffectType::sftToastWarning : TSoundEffectType::sftToastInfo);
    ApplyStyle(panelToast, FormStyleSetName());
    // The whole window is painted anew: see PlaceAt.
    update();
    FSlide.Start();
}

void TFrmToastMessage::hideEvent(QHideEvent *AEvent)
{
    TFendixFormBase::hideEvent(AEvent);
    FSlide.SetHidden();
}

void TFrmToastMessage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelToast->setGeometry(rect());
    lblDesc->setGeometry(panelToast->rect());
}

void TFrmToastMessage::PlaceAt(int ATop)
{
    move(FSlide.FormLeft(), ATop);
    // Only the part above the parent's bottom edge is visible.
    const int visible = std::clamp(FSlide.FormBottom() - ATop, 0, FHeight);
    setMask(visible > 0 ? QRegion(0, 0, FSlide.FormWidth(), visible) : QRegion(0, 0, 1, 1));
    // What the grown mask reveals is painted now. Qt paints only inside the mask, and the window
    // system shows what it reveals from the window's kept picture, which is the earlier toast's
    // (its text and colour) while this one's text and colour were set under a smaller mask.
    update();
}
