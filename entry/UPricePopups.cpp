/*
 * Builds the controls the price popups share and turns their events into calls of the virtual
 * methods a derived popup fills in. BuildAmount has to run first, because it makes the main panel,
 * then BuildSplit, and BuildButtons last, because it wires the boxes the other two made. Typing
 * leads to AmountChanged or SplitChanged, losing the focus to Left, and the first show to
 * FillOnShow. FFormShown and FRewriting are the state these paths share with the derived popup.
 */
#include "UPricePopups.h"

#include "UAmountEdits.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

TPricePopup::TPricePopup(const TCreateArgs &AArgs, TOrder *AOrder)
    : TFendixPopupForm(AArgs), FOrder(AOrder)
{
}

void TPricePopup::BuildAmount(const char *ATitleKey, const char *ATitle, const char *ACaptionName)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblTitle = FrameParts::Label(panelMain, "labels-subtitle1", "lblTitle", ATitleKey, ATitle);
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitlePayPrice = FrameParts::Label(panelMain, "labels-body2-medium-black", ACaptionName,
                                         "text.Orders.CreateOrders.PayPrice", "결제 금액");
    lblTaxFreePayPrice =
        FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblTaxFreePayPrice");
    lblTaxFreePayPrice->SetAlignment(TAlignment::taRightJustify);
    // The box gets no title of its own, since the caption label above it names the amount.
    edtPayPrice = MakeAmountEdit(panelMain, "edtPayPrice", nullptr, nullptr);
    lblDeliveryTip = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblDeliveryTip");
    lblDeliveryTip->SetAlignment(TAlignment::taRightJustify);
    lblDiscount = FrameParts::Label(panelMain, "labels-captions-regular-red", "lblDiscount");
    lblDiscount->SetAlignment(TAlignment::taRightJustify);
}

void TPricePopup::BuildSplit(QWidget *AParent, bool ACentred)
{
    using FrameParts::Make;
    edtPrepaid = MakeAmountEdit(AParent, "edtPrepaid", "text.Commons.PrePaidText", "선결제 금액");
    edtCard =
        MakeAmountEdit(AParent, "edtCard", "text.Commons.DeferredCardText", "카드 후불결제 금액");
    edtCash =
        MakeAmountEdit(AParent, "edtCash", "text.Commons.DeferredCashText", "현금 후불결제 금액");
    panelRemain = Make<TFendixPanel>(AParent, "panels-rounded-light-grey", "panelRemain");
    lblDescRemainPrice = FrameParts::Label(panelRemain, "labels-body2-medium-black",
                                           "lblDescRemainPrice", nullptr, "남은 결제 금액");
    lblDeferredPrice =
        FrameParts::Label(panelRemain, "labels-body1-medium-black", "lblDeferredPrice");
    lblDeferredPrice->SetAlignment(TAlignment::taRightJustify);
    if (ACentred) {
        lblDescRemainPrice->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        lblDeferredPrice->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    }
    panelError = Make<TFendixPanel>(AParent, "panel-noborder", "panelError");
    lblError = FrameParts::Label(panelError, "labels-captions-regular-red", "lblError");
    lblError->SetEllipsis(true);
    // Hidden explicitly, so that showing the popup does not bring it up; ShowError reveals it once
    // there is a text.
    panelError->hide();
}

void TPricePopup::BuildButtons(const char *ACancelKey, const char *ACancelText)
{
    using FrameParts::Make;
    btnCancel = Make<TFendixButton>(panelMain, "buttons-outlined-large-primary", "btnCancel");
    if (ACancelKey != nullptr)
        btnCancel->SetTextLocaleId(QString::fromLatin1(ACancelKey));
    btnCancel->SetText(QString::fromUtf8(ACancelText));
    btnConfirm = Make<TFendixButton>(panelMain, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.ConfirmModify"));
    btnConfirm->SetText(QStringLiteral("수정 완료"));

    // The pointers are copied into the list here, so a box made after this call would stay
    // unconnected.
    ConnectSplitEdits(
        this, {edtPayPrice, edtPrepaid, edtCard, edtCash}, [this] { AmountChanged(); },
        [this](TComplexEditor AEditor) { SplitChanged(AEditor); });
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] { Confirm(); });
    // Cancelling closes at once, and ExecuteOn returns false for it. Confirm has to set mrOk
    // itself, which lets a popup refuse and stay open.
    connect(btnCancel, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle)})
        EnableDragBy(handle);
}

// Stacks the rows by moving y down. The notes keep their height even when empty, so nothing below
// jumps when a text appears. At scale one with ATop 10 and ANoteHeight 16, the box starts at 30,
// the notes at 86 and 102, and 118 is returned.
int TPricePopup::LayOutAmount(int ALeft, int ATop, int AWidth, int ANoteHeight) const
{
    // The caption's and the box's design heights.
    constexpr int kCaptionHeight = 20;
    constexpr int kEditHeight = 56;
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    int y = ATop;
    const int captionWidth = FrameParts::TextWidth(lblTitlePayPrice);
    lblTitlePayPrice->setGeometry(ALeft, y, captionWidth, px(kCaptionHeight));
    // The note gets what the caption leaves of the column; a caption wider than the column gives
    // it width zero, not a negative one.
    lblTaxFreePayPrice->setGeometry(ALeft + captionWidth, y, qMax(0, AWidth - captionWidth),
                                    px(kCaptionHeight));
    y += px(kCaptionHeight);
    edtPayPrice->setGeometry(ALeft, y, AWidth, px(kEditHeight));
    y += px(kEditHeight);
    lblDeliveryTip->setGeometry(ALeft, y, AWidth, px(ANoteHeight));
    y += px(ANoteHeight);
    lblDiscount->setGeometry(ALeft, y, AWidth, px(ANoteHeight));
    return y + px(ANoteHeight);
}

// Any value other than prepaid and card yields the cash box, so a new enumerator would land there
// too.
TFendixEdit *TPricePopup::SplitEdit(TComplexEditor AEditor) const
{
    return AEditor == TComplexEditor::ceePrepaid ? edtPrepaid
           : AEditor == TComplexEditor::ceeCard  ? edtCard
                                                 : edtCash;
}

void TPricePopup::ShowNotes(const TPriceNotes &ANotes) const
{
    lblDeliveryTip->SetText(ANotes.Tip);
    lblDiscount->SetText(ANotes.Discount);
}

void TPricePopup::ShowError(const QString &AText) const
{
    lblError->SetText(AText);
    panelError->setVisible(!AText.isEmpty());
}

void TPricePopup::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // This class only reads FFormShown; the derived popup has to raise it. Until then each show
    // fills the boxes again and eventFilter reports no box as left.
    if (!FFormShown && FOrder != nullptr)
        FillOnShow();
}

void TPricePopup::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPopupForm::resizeEvent(AEvent);
    LayOut();
}

bool TPricePopup::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Left is called in passing: the event goes on to the base filter either way.
    if (FFormShown)
        if (TFendixEdit *left = FollowAmountFocus({edtPayPrice, edtPrepaid, edtCard, edtCash},
                                                  AWatched, AEvent, FRewriting))
            Left(left);
    return TFendixPopupForm::eventFilter(AWatched, AEvent);
}
