/*
 * Changes the amounts of an existing order in a popup, with FState holding them and the controls
 * showing them. FillOnShow starts the state from the order. From then on the handlers for typing,
 * kinds, split and cups pass their input to FState and call ShowState, which rewrites the controls
 * under FRewriting so that their change signals do not loop back. ApplyModeSize picks the popup's
 * size for the mode and the extra rows shown, and LayOut places the controls. Confirm hands the
 * order to FState.Modify and closes with mrOk only when no refusal comes back.
 */
#include "UFrmModifyPrice.h"

#include "UAmountEdits.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrders.h"
#include "USheetPrices.h"
#include "USheetRules.h"
#include "UStores.h"
#include "UUsers.h"

#include <QEvent>
#include <QLineEdit>

namespace {

// Design sizes at 96 DPI.
constexpr int kPriceSingleWidth = 360;
constexpr int kPriceSingleHeight = 362;
constexpr int kPriceCupHeight = 64; // the cup panel adds this much to the single height
constexpr int kPriceSplitWidth = 705;
constexpr int kPriceSplitHeight = 494;
constexpr int kPriceSide = 24;
constexpr int kPriceTitleTop = 24;
constexpr int kPriceTitleHeight = 28;
constexpr int kPriceGap = 12;
constexpr int kPriceEditHeight = 56;
constexpr int kPriceNoteHeight = 18;
constexpr int kPriceKindHeight = 40;
constexpr int kPriceKindGap = 6;
constexpr int kPriceLinkHeight = 24;
constexpr int kPriceBookingHeight = 36; // two lines: how a packing order's amount is booked
constexpr int kPriceCupButton = 32;
constexpr int kPricePartGap = 6;
constexpr int kPriceRemainHeight = 32;
constexpr int kPriceErrorHeight = 24;
constexpr int kPriceButtonHeight = 48;
constexpr int kPriceButtonBottom = 24;
constexpr int kPriceSingleButtonWidth = 160;
constexpr int kPriceSplitButtonWidth = 333;

// Having no current store counts as charging no deposit, so the cup panel stays hidden then.
bool StoreChargesCups()
{
    const TStore *store = CurrentUser()->CurrentStore();
    return store != nullptr && store->GetIsTaxFreePayPriceApplied();
}

void WarningToast(const QString &AText)
{
    TFrmToastMessage::ShowToast(nullptr, AText, TToastType::totWarning);
}

} // namespace

// Builds and wires the controls but fills in no amounts. Until FillOnShow sets FFormShown, the
// handlers for typing, kinds, split and cups return at once, so a signal raised while building
// cannot reach a state that has not started.
TFrmModifyPrice::TFrmModifyPrice(const TCreateArgs &AArgs, TOrder *AOrder)
    : TPricePopup(AArgs, AOrder)
{
    using FrameParts::Make;
    resize(kPriceSingleWidth, kPriceSingleHeight);
    BuildAmount(nullptr, "금액 수정", "lblTitlePayPrice");
    btnCard = MakePaymentButton(panelMain, "btnCard", "text.Commons.DeferredCard", "후불카드");
    btnCash = MakePaymentButton(panelMain, "btnCash", "text.Commons.DeferredCash", "후불현금");
    btnPrePaid = MakePaymentButton(panelMain, "btnPrePaid", "text.Commons.PrePaid", "선결제");
    linkSplitPayment = MakeSplitPaymentLink(panelMain, TAlignment::taRightJustify);
    lblPackingBooking =
        FrameParts::Label(panelMain, "labels-captions-medium-primary", "lblPackingBooking");
    lblPackingBooking->SetMultiLine(true);
    // Starts hidden because LayOut and ApplyModeSize reserve room for it whenever it is not
    // hidden; ShowState brings it up once there is a booking text.
    lblPackingBooking->hide();

    panelCup = Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelCup");
    lblTitleCup = FrameParts::Label(panelCup, "labels-captions-regular-black", "lblTitleCup",
                                    "text.Orders.CreateOrders.SingleCupDeposit",
                                    "1회용 컵 보증금 (개당 300원)");
    lblTitleCup->SetMultiLine(true);
    lblTitleCup->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnMinCount = Make<TFendixButton>(panelCup, "buttons-outlined-small-normal", "btnMinCount");
    btnMinCount->SetText(QStringLiteral("−"));
    lblTaxFreePayPriceCount =
        FrameParts::Label(panelCup, "labels-body1-medium-black", "lblTaxFreePayPriceCount");
    lblTaxFreePayPriceCount->SetAlignment(TAlignment::taCenter);
    btnAddCount = Make<TFendixButton>(panelCup, "buttons-outlined-small-normal", "btnAddCount");
    btnAddCount->SetText(QStringLiteral("+"));

    panelSplit = Make<TFendixPanel>(panelMain, "panels-background", "panelSplit");
    BuildSplit(panelSplit, false);
    panelSplit->hide();
    BuildButtons(nullptr, "닫기");
    connect(btnCard, &TFendixControl::Clicked, this, [this] { KindChosen(TPriceKind::pkCard); });
    connect(btnCash, &TFendixControl::Clicked, this, [this] { KindChosen(TPriceKind::pkCash); });
    connect(btnPrePaid, &TFendixControl::Clicked, this,
            [this] { KindChosen(TPriceKind::pkPrepaid); });
    connect(linkSplitPayment, &TFendixControl::Clicked, this, [this] { SplitChosen(); });
    connect(btnAddCount, &TFendixControl::Clicked, this, [this] { CupsChanged(true); });
    connect(btnMinCount, &TFendixControl::Clicked, this, [this] { CupsChanged(false); });
    UpdateActions();
}

bool TFrmModifyPrice::Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                              const std::optional<TComplexSplit> &APaid)
{
    TOrder *order = &AOrder;
    // The lambda sets FPaid before it returns the popup, because FillOnShow reads it when the
    // popup is shown. Only a pointer to the order is captured, so the order must stay alive until
    // ExecuteMade returns.
    return ExecuteMade(MainForm(), ACaller, {},
                       [order, APaid](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           auto *popup = new TFrmModifyPrice(AArgs, order);
                           popup->FPaid = APaid;
                           return popup;
                       })
           == ModalResults::mrOk;
}

TFendixButton *TFrmModifyPrice::KindButton(TPriceKind AKind) const
{
    switch (AKind) {
    case TPriceKind::pkCard:
        return btnCard;
    case TPriceKind::pkCash:
        return btnCash;
    case TPriceKind::pkPrepaid:
        return btnPrePaid;
    }
    // Reached only by a value outside the three kinds. Callers use the result without a null test,
    // so a button is returned even then.
    return btnCard;
}

// The state must start first, since the cup panel, the notes and ShowState read from it.
// FFormShown is set before ShowState, so from there FRewriting alone keeps the refill from being
// taken for typing. ApplyModeSize comes last, when the visible rows are settled.
void TFrmModifyPrice::FillOnShow()
{
    FState.Start(*FOrder, StoreChargesCups(), FPaid);
    panelCup->setVisible(FState.StoreChargesCups());
    // The call is qualified because the ShowNotes() of this class hides the base one. It passes
    // true for the first showing, where later refreshes pass false.
    TPricePopup::ShowNotes(ModifyPriceNotes(*FOrder, FState.Amount(), true));
    FFormShown = true;
    ShowState();
    ApplyModeSize();
}

void TFrmModifyPrice::ShowState()
{
    // The earlier value is kept and put back, instead of plain false, so a call made while the
    // flag is already set does not lift the outer guard.
    const bool rewriting = FRewriting;
    FRewriting = true;
    // A focused editor holds plain digits, and nothing for 0; the others hold CurrencyText. An
    // editor is rewritten only when its text differs: after typing 12000 the wanted text is also
    // 12000, so the editor is left alone and the caret does not jump.
    const auto show = [](TFendixEdit *AEdit, std::int64_t AValue) {
        const QString text = AEdit->InnerEdit()->hasFocus()
                                 ? (AValue == 0 ? QString() : QString::number(AValue))
                                 : CurrencyText(AValue);
        if (AEdit->Text() != text)
            ShowAmountIn(AEdit, AValue);
    };
    show(edtPayPrice, FState.Amount());
    show(edtPrepaid, FState.Split().Prepaid);
    show(edtCard, FState.Split().Card);
    show(edtCash, FState.Split().Cash);
    FRewriting = rewriting;
    for (TPriceKind kind : {TPriceKind::pkCard, TPriceKind::pkCash, TPriceKind::pkPrepaid})
        KindButton(kind)->SetChecked(FState.Ticked(kind));
    lblDeferredPrice->SetText(ComplexRemainderText(FState.Remainder()) + QStringLiteral("원"));
    lblTaxFreePayPriceCount->SetText(QString::number(FState.Cups()));
    lblTaxFreePayPrice->SetText(
        FState.Deposit() > 0 ? AmountText(
            QStringLiteral("text.Orders.Commons.descIncludeTaxFreePayPrice"), {FState.Deposit()})
                             : QString());
    ShowError(FState.SplitError());
    // A packing order's kinds cannot be chosen: the line under them says how it is booked.
    const std::optional<TComplexSplit> booking = FState.PackingBooking();
    const QString booked = booking ? PackingBookingText(*booking) : QString();
    lblPackingBooking->SetText(booked);
    // True only when visibility and text disagree: hidden with a text to show, or showing with
    // none. Typing that leaves the line as it was therefore causes no resize. isHidden is used
    // because isVisible would also be false while the popup itself is not on screen.
    if (lblPackingBooking->isHidden() != booked.isEmpty()) {
        lblPackingBooking->setVisible(!booked.isEmpty());
        if (FFormShown)
            ApplyModeSize();
    }
    UpdateActions();
}

void TFrmModifyPrice::ShowNotes()
{
    TPricePopup::ShowNotes(ModifyPriceNotes(*FOrder, FState.Amount(), false));
}

// The state takes the amount before ShowNotes, which reads it back from there. The FRewriting test
// stops the loop in which ShowState rewrites edtPayPrice and its change signal lands here again.
void TFrmModifyPrice::AmountChanged()
{
    if (!FFormShown || FRewriting)
        return;
    FState.SetAmount(AmountIn(edtPayPrice));
    ShowNotes();
    ShowState();
}

void TFrmModifyPrice::SplitChanged(TComplexEditor AEditor)
{
    if (!FFormShown || FRewriting)
        return;
    TFendixEdit *typed = SplitEdit(AEditor);
    // Read before ChangeSplit, which may switch the mode; the popup is resized only if it did.
    const bool wasSplit = FState.IsSplit();
    // Whether the editor is empty goes along as its own flag, since the amount alone need not tell
    // an emptied editor from a typed 0.
    FState.ChangeSplit(AEditor, AmountIn(typed), DigitsOf(typed->Text()).isEmpty());
    ShowState();
    if (wasSplit != FState.IsSplit())
        ApplyModeSize();
}

void TFrmModifyPrice::KindChosen(TPriceKind AKind)
{
    if (!FFormShown)
        return;
    const bool wasSplit = FState.IsSplit();
    FState.ChooseKind(AKind);
    ShowState();
    // Choosing a kind can end the split, so the popup is sized again if it was split before.
    // Coming from the single mode nothing changes in size, and the popup is not moved back to the
    // centre.
    if (wasSplit)
        ApplyModeSize();
}

void TFrmModifyPrice::SplitChosen()
{
    if (!FFormShown)
        return;
    FState.StartSplit();
    // ShowState goes first, so the split editors hold their amounts before ApplyModeSize makes
    // their panel visible.
    ShowState();
    ApplyModeSize();
}

// AddCup answers with an empty text when the cup was added and with the reason when it was
// refused. RemoveCup gives no answer; UpdateActions disables its button at 0 cups instead.
// ShowState runs in each case, so the count and deposit shown come from the state.
void TFrmModifyPrice::CupsChanged(bool AAdd)
{
    if (!FFormShown)
        return;
    if (AAdd) {
        const QString refusal = FState.AddCup();
        if (!refusal.isEmpty())
            WarningToast(refusal);
    } else {
        FState.RemoveCup();
    }
    ShowState();
}

// Rewrites the amount in its display form under FRewriting, so that this does not count as typing.
// A price below the cup deposit brings only a warning and is not corrected here: with a deposit of
// 600, 500 warns and 600 does not.
void TFrmModifyPrice::Left(TFendixEdit *AEdit)
{
    const std::int64_t value = AmountIn(AEdit);
    const bool rewriting = FRewriting;
    FRewriting = true;
    ShowAmountIn(AEdit, value);
    FRewriting = rewriting;
    if (AEdit == edtPayPrice && FState.StoreChargesCups() && value < FState.Deposit())
        WarningToast(AmountText(
            QStringLiteral("text.Orders.CreateOrders.ToastMessageMenuPriceOverTaxFreePayPrice"),
            {FState.Deposit()}));
    UpdateActions();
}

void TFrmModifyPrice::Confirm()
{
    // The same condition enables btnConfirm; testing it again holds a call that does not come from
    // the button to the same rule.
    if (FOrder == nullptr || !FState.CanModify())
        return;
    bool splitError = false;
    // An empty refusal means the order was written. Otherwise the popup stays open, and splitError
    // tells whether the reason belongs in the error line of the split panel or in a toast.
    const QString refusal = FState.Modify(
        *FOrder, LocaleText(QStringLiteral("text.Orders.Commons.PseudoProduct")), splitError);
    if (refusal.isEmpty()) {
        SetModalResult(ModalResults::mrOk);
    } else if (splitError) {
        lblError->SetText(refusal);
        panelError->show();
    } else {
        WarningToast(refusal);
    }
}

// A packing order locks the three kinds and the split link. btnAddCount is not touched here,
// because AddCup refuses with a text that is shown to the user, which a disabled button could not
// do.
void TFrmModifyPrice::UpdateActions()
{
    btnConfirm->setEnabled(FOrder != nullptr && FState.CanModify());
    const bool choosable = !FState.IsPacking();
    for (TPriceKind kind : {TPriceKind::pkCard, TPriceKind::pkCash, TPriceKind::pkPrepaid})
        KindButton(kind)->setEnabled(choosable);
    linkSplitPayment->setEnabled(choosable);
    btnMinCount->setEnabled(FState.Cups() > 0);
}

// The single mode grows with its optional rows: 362 high at 96 DPI, 426 with the cup panel, and
// 474 with the booking lines (36 + 12) as well. The split mode has a fixed 705 by 494. The
// visibility of panelSplit is set first, because LayOut chooses the columns and button widths by
// it.
void TFrmModifyPrice::ApplyModeSize()
{
    const bool split = FState.IsSplit();
    panelSplit->setVisible(split);
    const int designWidth = split ? kPriceSplitWidth : kPriceSingleWidth;
    const int designHeight =
        split ? kPriceSplitHeight
              : kPriceSingleHeight + (FState.StoreChargesCups() ? kPriceCupHeight : 0)
                    + (lblPackingBooking->isHidden() ? 0 : kPriceBookingHeight + kPriceGap);
    const QSize size(ScaledPixels(this, designWidth), ScaledPixels(this, designHeight));
    if (QWidget *main = MainForm(); main != nullptr) {
        // Centres the popup on the main window at each call, also after the user has dragged it.
        // With a main window at x 100 and 1024 wide, a 360 wide popup goes to 100 + 332 = 432.
        const QRect frame = main->geometry();
        move(frame.x() + (frame.width() - size.width()) / 2,
             frame.y() + (frame.height() - size.height()) / 2);
    }
    // Resizing to the present size raises no resize event, so LayOut is called directly then; rows
    // may have appeared or gone without a change of size.
    if (this->size() != size)
        resize(size);
    else
        LayOut();
}

void TFrmModifyPrice::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kPriceSide);
    // The left column keeps the single width in both modes, so its controls stay in place when the
    // split panel opens to the right of it.
    const int column = px(kPriceSingleWidth);
    const int inner = column - 2 * side;
    panelMain->setGeometry(rect());
    int y = px(kPriceTitleTop);
    lblTitle->setGeometry(side, y, width() - 2 * side, px(kPriceTitleHeight));
    y += px(kPriceTitleHeight) + px(kPriceGap);
    const int splitTop = y;
    y = LayOutAmount(side, y, inner, kPriceNoteHeight) + px(kPriceGap);
    // At 96 DPI inner is 360 - 48 = 312, which gives (312 - 12) / 3 = 100 for each button.
    const int kindWidth = (inner - 2 * px(kPriceKindGap)) / 3;
    int x = side;
    for (TFendixButton *button : {btnCard, btnCash, btnPrePaid}) {
        button->setGeometry(x, y, kindWidth, px(kPriceKindHeight));
        x += kindWidth + px(kPriceKindGap);
    }
    y += px(kPriceKindHeight) + px(kPriceKindGap);
    linkSplitPayment->setGeometry(side, y, inner, px(kPriceLinkHeight));
    y += px(kPriceLinkHeight) + px(kPriceGap);
    if (!lblPackingBooking->isHidden()) {
        lblPackingBooking->setGeometry(side, y, inner, px(kPriceBookingHeight));
        y += px(kPriceBookingHeight) + px(kPriceGap);
    }
    if (!panelCup->isHidden()) {
        // kPriceCupHeight includes the gap, so the panel itself is 64 - 12 = 52 high and its 32
        // high buttons start at 10.
        const int cupHeight = px(kPriceCupHeight) - px(kPriceGap);
        panelCup->setGeometry(side, y, inner, cupHeight);
        const int pad = px(12);
        const int button = px(kPriceCupButton);
        const int buttonTop = (cupHeight - button) / 2;
        // Placed from the right edge: plus at 268, count at 232 and minus at 200 for an inner
        // width of 312. The title takes what is left, 200 - 24 = 176.
        btnAddCount->setGeometry(inner - pad - button, buttonTop, button, button);
        lblTaxFreePayPriceCount->setGeometry(inner - pad - button - px(36), buttonTop, px(36),
                                             button);
        btnMinCount->setGeometry(inner - pad - 2 * button - px(36), buttonTop, button, button);
        // The title takes two lines where one is too short for it.
        lblTitleCup->setGeometry(pad, 0, qMax(0, btnMinCount->x() - 2 * pad), cupHeight);
    }

    if (!panelSplit->isHidden()) {
        // The split panel starts level with the amount, below the title, and gets 705 - 360 - 24 =
        // 321 in width. Its height stops one gap above the buttons.
        const int splitLeft = column;
        const int splitWidth = qMax(0, width() - splitLeft - side);
        panelSplit->setGeometry(splitLeft, splitTop, splitWidth,
                                qMax(0, height() - splitTop - px(kPriceButtonHeight)
                                            - px(kPriceButtonBottom) - px(kPriceGap)));
        int s = 0;
        for (TFendixEdit *edit : {edtPrepaid, edtCard, edtCash}) {
            edit->setGeometry(0, s, splitWidth, px(kPriceEditHeight));
            s += px(kPriceEditHeight) + px(kPricePartGap);
        }
        s += px(kPriceGap);
        panelRemain->setGeometry(0, s, splitWidth, px(kPriceRemainHeight));
        const int pad = px(12);
        const int descWidth = FrameParts::TextWidth(lblDescRemainPrice);
        lblDescRemainPrice->setGeometry(pad, 0, descWidth, px(kPriceRemainHeight));
        lblDeferredPrice->setGeometry(pad + descWidth, 0, qMax(0, splitWidth - 2 * pad - descWidth),
                                      px(kPriceRemainHeight));
        s += px(kPriceRemainHeight) + px(kPriceGap);
        panelError->setGeometry(0, s, splitWidth, px(kPriceErrorHeight));
        lblError->setGeometry(0, 0, splitWidth, px(kPriceErrorHeight));
    }

    const int buttonWidth =
        px(panelSplit->isHidden() ? kPriceSingleButtonWidth : kPriceSplitButtonWidth);
    // The spare width is shared by the two sides and the middle: (360 - 320) / 3 = 13, and (705 -
    // 666) / 3 = 13 when split. The right button is placed from the right edge, so a rounding
    // remainder falls between the buttons.
    const int gap = qMax(0, width() - 2 * buttonWidth) / 3;
    const int buttonTop = height() - px(kPriceButtonBottom) - px(kPriceButtonHeight);
    btnCancel->setGeometry(gap, buttonTop, buttonWidth, px(kPriceButtonHeight));
    btnConfirm->setGeometry(width() - gap - buttonWidth, buttonTop, buttonWidth,
                            px(kPriceButtonHeight));
}
