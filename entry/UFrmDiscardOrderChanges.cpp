#include "UFrmDiscardOrderChanges.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kDiscardWidth = 360;
constexpr int kDiscardHeight = 196;
constexpr int kDiscardSide = 24;
constexpr int kDiscardTitleTop = 32;
constexpr int kDiscardTitleHeight = 28;
constexpr int kDiscardDescHeight = 40;
constexpr int kDiscardButtonsHeight = 72;
constexpr int kDiscardButtonHeight = 56;
constexpr int kDiscardButtonSide = 16;
constexpr int kDiscardButtonGap = 8;

} // namespace

TFrmDiscardOrderChanges::TFrmDiscardOrderChanges(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    using FrameParts::Make;
    resize(kDiscardWidth, kDiscardHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle",
                                 "text.Orders.CreateOrders.TitleDiscardChanges",
                                 "수정하던 내용을 지울까요?");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblDesc = FrameParts::Label(panelMain, "labels-captions-regular-black", "lblDesc",
                                "text.Orders.CreateOrders.DescDiscardChanges",
                                "수정하던 내용을 지우고 계속합니다.");
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetMultiLine(true);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlTop);
    btnCancel = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnCancel");
    btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
    btnCancel->SetText(QStringLiteral("취소"));
    btnConfirm = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Commons.Confirm"));
    btnConfirm->SetText(QStringLiteral("확인"));
    connect(btnCancel, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(lblDesc)})
        EnableDragBy(handle);
}

bool TFrmDiscardOrderChanges::Execute(TFendixFormAnalytic *ACaller)
{
    return ExecuteWith<TFrmDiscardOrderChanges>(MainForm(), ACaller) == ModalResults::mrOk;
}

void TFrmDiscardOrderChanges::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmDiscardOrderChanges::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kDiscardSide);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, px(kDiscardTitleTop), w - 2 * side, px(kDiscardTitleHeight));
    lblDesc->setGeometry(side, px(kDiscardTitleTop) + px(kDiscardTitleHeight) + px(8), w - 2 * side,
                         px(kDiscardDescHeight));
    const int buttonSide = px(kDiscardButtonSide);
    const int half = (w - 2 * buttonSide - px(kDiscardButtonGap)) / 2;
    const int top = height() - px(kDiscardButtonsHeight);
    btnCancel->setGeometry(buttonSide, top, half, px(kDiscardButtonHeight));
    btnConfirm->setGeometry(buttonSide + half + px(kDiscardButtonGap), top, half,
                            px(kDiscardButtonHeight));
}
