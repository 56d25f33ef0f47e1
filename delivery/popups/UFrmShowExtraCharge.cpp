/*
 * Asks the store to accept or refuse an extra charge in a modal popup that stays open until one of
 * its two buttons is pressed. Execute makes the form, whose constructor copies the order and keeps
 * a pointer to the current delivery inside that copy. The agency name and the amount are filled in
 * when the form is shown, ahead of the layout, because the widths on the reason line depend on
 * them. Both buttons end in Answer, which lifts the block in closeEvent before it sets the result.
 */
#include "UFrmShowExtraCharge.h"

#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

// Design sizes at 96 DPI.
constexpr int kChargeWidth = 360;
constexpr int kChargeHeight = 392;
constexpr int kChargeSide = 24;
constexpr int kChargeTitleTop = 32;
constexpr int kChargeTitleHeight = 28;
constexpr int kChargeImageTop = 76;
constexpr int kChargeImageWidth = 96;
constexpr int kChargeImageHeight = 72;
constexpr int kChargeContentTop = 164;
constexpr int kChargeLineHeight = 22;
constexpr int kChargeReasonTop = 188;
constexpr int kChargeWarningTop = 232;
constexpr int kChargeWarningIcon = 16;
constexpr int kChargeWarningGap = 4;
// The button row ends at 304 + 56 = 360, which leaves 32 of the 392 design height below it.
constexpr int kChargeButtonsTop = 304;
constexpr int kChargeButtonHeight = 56;
constexpr int kChargeButtonSide = 16;
constexpr int kChargeButtonGap = 8;

} // namespace

TFrmShowExtraCharge::TFrmShowExtraCharge(const TCreateArgs &AArgs, const TOrder *AOrder)
    : TOrderPopupForm(AArgs)
{
    using FrameParts::Make;
    // FDelivery points into FOrder, so the copy must not be replaced or refilled while the popup
    // uses it. Without an order both stay null and showEvent leaves the texts given below as they
    // are.
    if (AOrder != nullptr) {
        FOrder = std::make_unique<TOrder>();
        FOrder->FromModel(*AOrder, TAssignOp::aoCopy);
        FDelivery = &FOrder->CurrentDelivery();
    }
    // Qt holds back the resize event of a hidden widget until it is shown, so LayOut does not run
    // here before the child controls exist.
    resize(kChargeWidth, kChargeHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    // The title gets no locale key because showEvent builds it from a pattern and the agency's
    // name; the amount label has none for the same reason.
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle", nullptr,
                                 "배달대행사 할증 동의");
    lblTitle->SetAlignment(TAlignment::taCenter);
    imgExtraCharge = Make<TFendixImage>(panelMain, "", "imgExtraCharge");
    imgExtraCharge->SetImageCollection(ExtraChargePictures());
    imgExtraCharge->SetImageIndex(0);
    lblContent = FrameParts::Label(panelMain, "labels-captions-regular-black", "lblContent",
                                   "text.Orders.DeliveryPopups.ExtraChargeContent",
                                   "라이더님들의 안전한 배달을 응원해주세요.");
    lblContent->SetAlignment(TAlignment::taCenter);
    lblReason =
        FrameParts::Label(panelMain, "labels-captions-regular-black", "lblReason",
                          "text.Orders.DeliveryPopups.ExtraChargeReason", "날씨가 좋아질 때 까지 ");
    lblReasonPrice = FrameParts::Label(panelMain, "labels-captions-medium-red", "lblReasonPrice",
                                       nullptr, "500원");
    lblReasonEnd =
        FrameParts::Label(panelMain, "labels-captions-regular-black", "lblReasonEnd",
                          "text.Orders.DeliveryPopups.ExtraChargeReasonEnd", "이 추가됩니다.");
    imgWarning = Make<TFendixImage>(panelMain, "", "imgWarning");
    imgWarning->SetImageCollection(NoticePictures());
    imgWarning->SetImageIndex(3);
    lblWarning = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblWarning",
                                   "text.Orders.DeliveryPopups.ExtraChargeWarning",
                                   "거절 시 배차율이 떨어질 수 있습니다.");
    btnReject = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnReject");
    btnReject->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.ExtraChargeReject"));
    btnReject->SetText(QStringLiteral("거절합니다"));
    btnAgree = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnAgree");
    btnAgree->SetTextLocaleId(QStringLiteral("text.Orders.DeliveryPopups.ExtraChargeAgree"));
    btnAgree->SetText(QStringLiteral("네, 동의합니다"));
    connect(btnAgree, &TFendixButton::Clicked, this, [this] { Answer(ModalResults::mrOk); });
    connect(btnReject, &TFendixButton::Clicked, this, [this] { Answer(ModalResults::mrCancel); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

// Defined here, where TOrder is a complete type: the header only declares it, and the unique_ptr
// needs the full class to delete it.
TFrmShowExtraCharge::~TFrmShowExtraCharge() = default;

TModalResult TFrmShowExtraCharge::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder)
{
    // The lambda carries a pointer, so AOrder has to live until the form is made; from then on the
    // form works with its own copy.
    const TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), ACaller, {},
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmShowExtraCharge(AArgs, order);
                       });
}

void TFrmShowExtraCharge::showEvent(QShowEvent *AEvent)
{
    if (FDelivery != nullptr) {
        const TDeliveryAgency *agency =
            DeliveryAgencies().GetDeliveryAgency(FDelivery->GetDeliveryAgencyId());
        // An agency id that is not found gives an empty name, and the title is still formatted
        // with it.
        const QString name = agency != nullptr ? agency->AgencyName() : QString();
        lblTitle->SetText(FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Orders.Commons.ExtraChargeTitle")), {name}));
        lblReasonPrice->SetText(CurrencyText(FDelivery->GetTotalExtraCharge()));
    }
    // The new texts change the measured widths, so the layout has to follow them even when the
    // size of the form stays the same.
    LayOut();
    TOrderPopupForm::showEvent(AEvent);
}

void TFrmShowExtraCharge::Answer(TModalResult AResult)
{
    // Set before the result: should setting the result close the form, closeEvent must already
    // find the flag raised or it would refuse.
    FCanFormClose = true;
    SetModalResult(AResult);
}

void TFrmShowExtraCharge::closeEvent(QCloseEvent *AEvent)
{
    // The store must answer: neither Esc nor the dimming closes it.
    if (!FCanFormClose) {
        // An ignored close event keeps a Qt widget open. After Answer the flag is set and the
        // event goes on to the base class.
        AEvent->ignore();
        return;
    }
    TOrderPopupForm::closeEvent(AEvent);
}

void TFrmShowExtraCharge::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        // The key counts as handled and is not passed on, so neither the base class nor a parent
        // widget can react to it.
        AEvent->accept();
        return;
    }
    TOrderPopupForm::keyPressEvent(AEvent);
}

void TFrmShowExtraCharge::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmShowExtraCharge::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kChargeSide);
    panelMain->setGeometry(rect());
    lblTitle->setGeometry(side, px(kChargeTitleTop), w - 2 * side, px(kChargeTitleHeight));
    // Centred by its width: at 96 DPI (360 - 96) / 2 = 132 from the left.
    imgExtraCharge->setGeometry((w - px(kChargeImageWidth)) / 2, px(kChargeImageTop),
                                px(kChargeImageWidth), px(kChargeImageHeight));
    lblContent->setGeometry(side, px(kChargeContentTop), w - 2 * side, px(kChargeLineHeight));

    // The reason's three parts on one line, centred together.
    const int reason = FrameParts::TextWidth(lblReason);
    const int price = FrameParts::TextWidth(lblReasonPrice);
    const int end = FrameParts::TextWidth(lblReasonEnd);
    // With parts 120, 30 and 60 wide in a form of 360, x starts at (360 - 210) / 2 = 75; the price
    // then stands at 195 and the ending at 225.
    int x = (w - reason - price - end) / 2;
    const int line = px(kChargeLineHeight);
    lblReason->setGeometry(x, px(kChargeReasonTop), reason, line);
    x += reason;
    lblReasonPrice->setGeometry(x, px(kChargeReasonTop), price, line);
    x += price;
    lblReasonEnd->setGeometry(x, px(kChargeReasonTop), end, line);

    const int icon = px(kChargeWarningIcon);
    const int warning = FrameParts::TextWidth(lblWarning);
    // Icon, gap and text are centred as one group. The icon is lower than the text line, so it
    // moves down by half the difference: (22 - 16) / 2 = 3.
    x = (w - icon - px(kChargeWarningGap) - warning) / 2;
    imgWarning->setGeometry(x, px(kChargeWarningTop) + (line - icon) / 2, icon, icon);
    lblWarning->setGeometry(x + icon + px(kChargeWarningGap), px(kChargeWarningTop), warning, line);

    const int buttonSide = px(kChargeButtonSide);
    // The two buttons share what the margins and the gap leave: (360 - 32 - 8) / 2 = 160, so one
    // spans 16 to 176 and the other 184 to 344.
    const int half = (w - 2 * buttonSide - px(kChargeButtonGap)) / 2;
    btnReject->setGeometry(buttonSide, px(kChargeButtonsTop), half, px(kChargeButtonHeight));
    btnAgree->setGeometry(buttonSide + half + px(kChargeButtonGap), px(kChargeButtonsTop), half,
                          px(kChargeButtonHeight));
}
