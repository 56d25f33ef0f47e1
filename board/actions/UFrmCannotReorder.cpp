#include "UFrmCannotReorder.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kCannotWidth = 360;
constexpr int kCannotHeight = 216;
constexpr int kCannotSide = 24;
constexpr int kCannotTitleTop = 32;
constexpr int kCannotTitleHeight = 28;
constexpr int kCannotDescTop = 68;
constexpr int kCannotDescHeight = 44;
constexpr int kCannotButtonSide = 16;
constexpr int kCannotButtonHeight = 56;
constexpr int kCannotButtonBottom = 16;

} // namespace

TFrmCannotReorder::TFrmCannotReorder(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    using FrameParts::Make;
    resize(kCannotWidth, kCannotHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle =
        FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle", "text.Commons.CannotReorder");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblDesc = FrameParts::Label(panelMain, "labels-captions-regular-black", "lblDesc",
                                "text.Commons.CannotReorderDesc");
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetMultiLine(true);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlTop);
    btnConfirm = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Commons.Confirm"));
    btnConfirm->SetText(QStringLiteral("확인"));
    connect(btnConfirm, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(lblDesc)})
        EnableDragBy(handle);
}

void TFrmCannotReorder::Execute()
{
    ExecuteWith<TFrmCannotReorder>(MainForm(), nullptr);
}

void TFrmCannotReorder::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmCannotReorder::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kCannotSide);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, px(kCannotTitleTop), w - 2 * side, px(kCannotTitleHeight));
    lblDesc->setGeometry(side, px(kCannotDescTop), w - 2 * side, px(kCannotDescHeight));
    const int buttonSide = px(kCannotButtonSide);
    btnConfirm->setGeometry(buttonSide,
                            height() - px(kCannotButtonBottom) - px(kCannotButtonHeight),
                            w - 2 * buttonSide, px(kCannotButtonHeight));
}
