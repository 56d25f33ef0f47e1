#include "UOrderPopupForms.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

#include <QCloseEvent>

void TOrderPopupForm::SetDataUpdating(bool AValue)
{
    if (AValue == FDataUpdating)
        return;
    FDataUpdating = AValue;
    UpdateActions();
    emit DataUpdatingChanged(AValue);
}

QWidget *TOrderPopupForm::ParentForm()
{
    return TFendixFormBase::MainForm();
}

void TOrderPopupForm::closeEvent(QCloseEvent *AEvent)
{
    if (FDataUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// ---- The question popups

namespace {

// Design sizes at 96 DPI.
constexpr int kQuestionWidth = 360;
constexpr int kQuestionSide = 24;
constexpr int kQuestionTitleTop = 32;
constexpr int kQuestionTitleHeight = 28;
constexpr int kQuestionDescGap = 8;
constexpr int kQuestionDescHeight = 20;
constexpr int kQuestionButtonsGap = 24;
constexpr int kQuestionButtonsHeight = 72;
constexpr int kQuestionButtonHeight = 56;
constexpr int kQuestionButtonSide = 16;
constexpr int kQuestionButtonGap = 8;

} // namespace

TOrderQuestionPopup::TOrderQuestionPopup(const TCreateArgs &AArgs, const char *ATitleKey,
                                         const char *ACancelKey, const char *AConfirmKey)
    : TOrderPopupForm(AArgs)
{
    using FrameParts::Make;
    resize(kQuestionWidth,
           kQuestionTitleTop + kQuestionTitleHeight + kQuestionButtonsGap + kQuestionButtonsHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle", ATitleKey);
    lblTitle->SetAlignment(TAlignment::taCenter);
    panelMiddle = Make<TFendixPanel>(panelMain, "panels-background", "panelMiddle");
    panelButtons = Make<TFendixPanel>(panelMain, "panels-background", "panelButtons");
    btnCancel = Make<TFendixButton>(panelButtons, "buttons-outlined-large-primary", "btnCancel");
    btnCancel->SetTextLocaleId(QLatin1String(ACancelKey));
    btnConfirm = Make<TFendixButton>(panelButtons, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QLatin1String(AConfirmKey));
    connect(btnCancel, &TFendixButton::Clicked, this, [this] {
        if (HasOrder() && !DataUpdating())
            SetModalResult(ModalResults::mrCancel);
    });
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] {
        if (HasOrder() && !DataUpdating())
            Confirm();
    });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

TFendixLabel *TOrderQuestionPopup::AddDescription(const char *AName, const char *AKey)
{
    TFendixLabel *label =
        FrameParts::Label(panelMain, "labels-captions-regular-black", AName, AKey);
    label->SetAlignment(TAlignment::taCenter);
    label->SetMultiLine(true);
    EnableDragBy(label);
    FDescriptions.append(label);
    return label;
}

void TOrderQuestionPopup::SetMiddleHeight(int ADesignHeight)
{
    FMiddleHeight = ADesignHeight;
    LayOut();
}

void TOrderQuestionPopup::UpdateActions()
{
    const bool ready = HasOrder() && !DataUpdating();
    btnConfirm->setEnabled(ready);
    btnCancel->setEnabled(ready);
}

int TOrderQuestionPopup::DesignHeight() const
{
    int height = kQuestionTitleTop + kQuestionTitleHeight;
    for (const TFendixLabel *label : FDescriptions)
        if (!label->isHidden())
            height += kQuestionDescGap + kQuestionDescHeight;
    return height + FMiddleHeight + kQuestionButtonsGap + kQuestionButtonsHeight;
}

void TOrderQuestionPopup::showEvent(QShowEvent *AEvent)
{
    UpdateActions();
    LayOut();
    TOrderPopupForm::showEvent(AEvent);
}

void TOrderQuestionPopup::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TOrderQuestionPopup::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int height = px(DesignHeight());
    if (height != this->height()) {
        resize(width(), height); // lays out again
        return;
    }
    const int w = width();
    const int side = px(kQuestionSide);
    panelMain->setGeometry(rect());
    int y = px(kQuestionTitleTop);
    lblTitle->setGeometry(side, y, w - 2 * side, px(kQuestionTitleHeight));
    y += px(kQuestionTitleHeight);
    for (TFendixLabel *label : FDescriptions) {
        if (label->isHidden())
            continue;
        y += px(kQuestionDescGap);
        label->setGeometry(side, y, w - 2 * side, px(kQuestionDescHeight));
        y += px(kQuestionDescHeight);
    }
    panelMiddle->setGeometry(0, y, w, px(FMiddleHeight));
    LayOutMiddle();
    y += px(FMiddleHeight) + px(kQuestionButtonsGap);
    panelButtons->setGeometry(0, y, w, px(kQuestionButtonsHeight));
    const int half = (w - 2 * px(kQuestionButtonSide) - px(kQuestionButtonGap)) / 2;
    btnCancel->setGeometry(px(kQuestionButtonSide), 0, half, px(kQuestionButtonHeight));
    btnConfirm->setGeometry(px(kQuestionButtonSide) + half + px(kQuestionButtonGap), 0, half,
                            px(kQuestionButtonHeight));
}

bool HasOwnerHandle(const QVariantList &AData)
{
    return !AData.isEmpty() && AData.first().toULongLong() != 0;
}
