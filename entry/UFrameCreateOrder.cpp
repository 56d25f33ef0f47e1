/*
 * Builds the order entry page, shows one order sheet in it, and keeps its controls, its delivery
 * quote and its create buttons in step. RefreshOrder unbinds the former sheet, fills the editors,
 * binds the new order with a lifetime token, and then asks for a quote through the scheduler. Code
 * that changes the order gets it from Sheet(), which gives null once the order is gone.
 * UpdateActions derives what is enabled from the editors and a few flags, so it has to run after
 * they change. CreateWith applies the pickup time, computes the price and validates before it
 * hands the sheet over for creation.
 */
#include "UFrameCreateOrder.h"

#include "UAmountEdits.h"
#include "UAppSettings.h"
#include "UDeliveryPictures.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixImageCollections.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderCreationChains.h"
#include "UOrderEditorParts.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UPredefinedOrderMemos.h"
#include "UPressSettles.h"
#include "USheetPrices.h"
#include "USheetRules.h"
#include "USheetWindows.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "USystemTimes.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <initializer_list>

namespace {

// Design sizes at 96 DPI (the editor is laid out to its width and height on every resize).
constexpr int kMenuButtonWidth = 96;
constexpr int kNotesHeight = 20;
constexpr int kTotalHeight = 28;
constexpr int kPaymentHeight = 40;
constexpr int kCupHeight = 40;
constexpr int kOptionsHeight = 28;
constexpr int kPickupPanelHeight = 48;
constexpr int kCannotHeight = 40;

} // namespace

TFrameCreateOrder::TFrameCreateOrder(QWidget *AParent, TFendixFormAnalytic *ACaller,
                                     QWidget *AOwnerForm)
    : TOrderEditorPage(AParent, ACaller), FOwnerForm(AOwnerForm),
      FMemos(std::make_unique<TPredefinedOrderMemoList>()),
      FQuotes(new TDeliveryQuoteScheduler(this))
{
    // The order counts: the connections need the controls, and ClearEditors touches both the
    // controls and the scheduler and lays the page out, so it comes after the resize.
    BuildControls();
    ConnectControls();
    // The scheduler decides when a request goes out and calls back here with a ticket; SendQuote
    // answers whether anything was sent.
    FQuotes->SetSend([this](std::uint64_t ATicket) { return SendQuote(ATicket); });
    resize(OrderEditorDesign::kPageWidth, OrderEditorDesign::kPageHeight);
    ClearEditors();
}

TFrameCreateOrder::~TFrameCreateOrder()
{
    // A reply that arrives later finds no editor (its guard) and no scheduler.
    FQuotes->Cancel();
}

TFrameCreateOrder *TFrameCreateOrder::Attach(QWidget *AParent, TFendixFormAnalytic *ACaller,
                                             QWidget *AOwnerForm)
{
    auto *frame = CreateForm<TFrameCreateOrder>(AParent, ACaller, AOwnerForm);
    // Without a parent the frame keeps the page size set in the constructor.
    if (AParent != nullptr)
        frame->setGeometry(AParent->rect());
    frame->show();
    return frame;
}

// ---- Building

void TFrameCreateOrder::BuildControls()
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    FColumns.Build(panelMain, this);
    // A shortcut to the scrolled panel inside FColumns. The editors below are built on it, so
    // FColumns has to be built first.
    panelColumns = FColumns.panelColumns;

    // The customer.
    edtCustomerPhone = MakePhoneEdit(panelColumns);

    // Holds no input. It is a tab stop between the phone and the detail address, and eventFilter
    // opens the address search when its inner edit gets the focus.
    edtDummy = Make<TFendixEdit>(panelColumns, "edits-noborder-simplesearch", "edtDummy");
    edtDummy->SetShowTitleLabel(false);
    edtDummy->SetShowHintLabel(false);
    edtDummy->SetKeyboardType(TKeyboardType::ktNoUse);

    FAddress.Build(panelColumns);

    edtDetailAddress = MakeDetailAddressEdit(panelColumns);

    // The amount and its payment.
    panelMenuPrice = Make<TFendixPanel>(panelColumns, "edits", "panelMenuPrice");
    lblTitleMenuPrice = FrameParts::Label(panelMenuPrice, "labels-gothic-grey", "lblTitleMenuPrice",
                                          "text.Orders.CreateOrders.MenuPrice", "메뉴 금액");
    lblTitleMenuPriceSingleCupDeposit = FrameParts::Label(
        panelMenuPrice, "labels-captions-regular-grey", "lblTitleMenuPriceSingleCupDeposit",
        "text.Orders.CreateOrders.TitleSingleCupDeposit01", "(*1회용 컵 보증금 포함)");
    // A borderless edit inside panelMenuPrice, which draws the frame around it. That is why
    // ConnectControls passes clicks on the panel and its titles on to this edit.
    edtProductPrice =
        Make<TFendixEdit>(panelMenuPrice, "edits-noborder-simplesearch", "edtProductPrice");
    edtProductPrice->SetShowTitleLabel(false);
    edtProductPrice->SetShowHintLabel(false);
    edtProductPrice->SetNumbersOnly(true);
    edtProductPrice->SetMaxLength(kMaxAmountDigits);
    edtProductPrice->SetKeyboardType(TKeyboardType::ktNumeric);
    edtProductPrice->SetTextAlignment(TAlignment::taRightJustify);
    btnShowMenu =
        Make<TFendixButton>(panelColumns, "buttons-outlined-medium-primary", "btnShowMenu");
    btnShowMenu->SetText(QStringLiteral("메뉴 선택"));

    panelPriceAddInfo = Make<TFendixPanel>(panelColumns, "panel-noborder", "panelPriceAddInfo");
    // Both notes start without a text. FillEditors writes them on loading and ShowPriceNotes after
    // a computation, and their panel stays hidden while there is nothing to tell.
    lblDefferedPrice =
        FrameParts::Label(panelPriceAddInfo, "labels-captions-regular-red", "lblDefferedPrice");
    lblAppliedDeliveryTipPrice = FrameParts::Label(
        panelPriceAddInfo, "labels-captions-regular-grey", "lblAppliedDeliveryTipPrice");
    lblAppliedDeliveryTipPrice->SetAlignment(TAlignment::taRightJustify);

    panelTotalPrice = Make<TFendixPanel>(panelColumns, "panel-noborder", "panelTotalPrice");
    lblActualPayPriceDesc = FrameParts::Label(panelTotalPrice, "labels-body2-medium-black",
                                              "lblActualPayPriceDesc", nullptr, "총 결제 금액");
    lblTotalPayPriceSingleCupDeposit = FrameParts::Label(
        panelTotalPrice, "labels-captions-regular-grey", "lblTotalPayPriceSingleCupDeposit",
        "text.Orders.CreateOrders.TitleSingleCupDeposit02", "(1회용 컵 보증금 포함)");
    lblTotalPayPrice =
        FrameParts::Label(panelTotalPrice, "labels-body1-medium-black", "lblTotalPayPrice");
    lblTotalPayPrice->SetAlignment(TAlignment::taRightJustify);

    btnCard = MakePaymentButton(panelColumns, "btnCard", "text.Commons.DeferredCard", "후불카드");
    btnCash = MakePaymentButton(panelColumns, "btnCash", "text.Commons.DeferredCash", "후불현금");
    btnPrePaid = MakePaymentButton(panelColumns, "btnPrePaid", "text.Commons.PrePaid", "선결제");
    linkSplitPayment = MakeSplitPaymentLink(panelColumns, TAlignment::taCenter);

    panelTaxFreePayPrice =
        Make<TFendixPanel>(panelColumns, "panels-rounded-light-grey", "panelTaxFreePayPrice");
    lblTitleTaxFreePayPrice = FrameParts::Label(
        panelTaxFreePayPrice, "labels-captions-regular-black", "lblTitleTaxFreePayPrice",
        "text.Orders.CreateOrders.SingleCupDeposit", "1회용 컵 보증금 (개당 300원)");
    // The title gets only the width that the cup counter leaves, so a long translation is cut with
    // an ellipsis instead of running under the buttons.
    lblTitleTaxFreePayPrice->SetEllipsis(true);
    btnMinCount =
        Make<TFendixButton>(panelTaxFreePayPrice, "buttons-outlined-small-normal", "btnMinCount");
    btnMinCount->SetImageCollection(SheetPictures());
    btnMinCount->SetImageIndex(SheetPicture::kMinus);
    lblTaxFreePayPriceCount = FrameParts::Label(panelTaxFreePayPrice, "labels-body2-medium-black",
                                                "lblTaxFreePayPriceCount", nullptr, "0");
    lblTaxFreePayPriceCount->SetAlignment(TAlignment::taCenter);
    btnAddCount =
        Make<TFendixButton>(panelTaxFreePayPrice, "buttons-outlined-small-normal", "btnAddCount");
    btnAddCount->SetImageCollection(SheetPictures());
    btnAddCount->SetImageIndex(SheetPicture::kPlus);

    // The memo and the serve options.
    memoStoreOrderMemo = MakeStoreMemoEdit(panelColumns, nullptr);

    chkIsPacking = MakePackingCheckBox(panelColumns);
    FReorder.Build(panelColumns);

    // The delivery.
    FDelivery.Build(panelColumns);
    panelDeliveryOptions =
        Make<TFendixPanel>(panelColumns, "panel-noborder", "panelDeliveryOptions");
    lblDropWishAt =
        FrameParts::Label(panelDeliveryOptions, "labels-captions-medium-black", "lblDropWishAt");
    linkEditReservation = Make<TFendixLinkLabel>(
        panelDeliveryOptions, "labels-captions-medium-primary-underline", "linkEditReservation");
    linkEditReservation->SetTextLocaleId(QStringLiteral("text.Commons.Modify"));
    linkEditReservation->SetText(QStringLiteral("수정"));
    linkEditReservation->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    chkIsUntact = FrameParts::CheckBox(panelDeliveryOptions, "chkIsUntact",
                                       "text.Orders.CreateOrders.RequestUntact", "비대면 배달");
    chkIsReservation = FrameParts::CheckBox(panelDeliveryOptions, "chkIsReservation",
                                            "text.Orders.Commons.ReservationDelivery", "예약배달");
    dropPickupWishAt =
        Make<TFendixDropDownItemBox>(panelColumns, "dropdownboxes", "dropPickupWishAt");
    dropPickupWishAt->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    dropPickupWishAt->SetTitleLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.titleProductPrepareTime"));
    // Only a starting text: RefreshPickupTitle replaces it according to the sheet's serve type.
    dropPickupWishAt->SetTitleLabel(QStringLiteral("상품 준비시간"));
    dropPickupWishAt->SetShowHintLabel(false);
    dropPickupWishAt->DropDownPanel()->SetDropDownCount(8);
    dropPickupWishAt->SetImageCollection(FoldPictures());
    // Picture 0 shows while the list is closed, picture 1 while it is open.
    dropPickupWishAt->SetImageIndex(0);
    dropPickupWishAt->SetImageIndexOpened(1);
    dropPickupWishAt->SetImageMargins(QMargins(0, 0, 12, 0));

    FQuote.Build(panelColumns);

    // The confirmation and the create buttons.
    chkConfirm = FrameParts::CheckBox(panelMain, "chkConfirm", nullptr,
                                      "고객 정보, 총 결제 금액, 결제 수단 정보를 확인했습니다.");
    // The confirmation and these buttons sit on panelMain and not on panelColumns, so they stay in
    // place while the columns scroll.
    FButtons.Build(panelMain);
}

void TFrameCreateOrder::ConnectControls()
{
    // The phone, the address, the memo's saved memos, the quote and the buttons.
    ConnectShared();
    // Entering and leaving the other editors (their inner edits take the focus).
    for (TFendixEdit *edit : {edtDummy, edtDetailAddress, edtProductPrice})
        edit->InnerEdit()->installEventFilter(this);

    // The address.
    connect(edtDetailAddress, &TFendixEdit::Changed, this, [this] { DetailChanged(); });

    // The amount and its payment.
    connect(edtProductPrice, &TFendixEdit::Changed, this, [this] { PriceChanged(); });
    // An amount of 0 is invalid, which is why ClearEditors forces the valid state after it has
    // emptied the box.
    edtProductPrice->OnValidate = [this](QObject *, const QString &, bool &AValid) {
        AValid = PriceValue() != 0;
    };
    // Rewrites the pasted text in place, so what enters the amount box has been through DigitsOf
    // first.
    edtProductPrice->OnBeforePaste = [](QObject *, QString &AText, bool &) {
        AText = DigitsOf(AText);
    };
    // The panel drawn as the amount's box, and its titles, only bring the focus into it.
    for (TFendixWidget *part : std::initializer_list<TFendixWidget *>{
             panelMenuPrice, lblTitleMenuPrice, lblTitleMenuPriceSingleCupDeposit}) {
        connect(part, &TFendixWidget::Clicked, this,
                [this] { edtProductPrice->InnerEdit()->setFocus(Qt::MouseFocusReason); });
        TPressSettle::PressFocuses(part, edtProductPrice->InnerEdit());
    }
    connect(btnShowMenu, &TFendixControl::Clicked, this, [this] { MenuButtonPressed(); });
    connect(btnCard, &TFendixControl::Clicked, this,
            [this] { PaymentPressed(TSheetPayment::spCard); });
    connect(btnCash, &TFendixControl::Clicked, this,
            [this] { PaymentPressed(TSheetPayment::spCash); });
    connect(btnPrePaid, &TFendixControl::Clicked, this,
            [this] { PaymentPressed(TSheetPayment::spPrePaid); });
    connect(linkSplitPayment, &TFendixControl::Clicked, this, [this] { SplitPaymentClicked(); });
    connect(btnMinCount, &TFendixControl::Clicked, this, [this] { CupMinusPressed(); });
    connect(btnAddCount, &TFendixControl::Clicked, this, [this] { CupPlusPressed(); });

    // The memo and the options.
    connect(memoStoreOrderMemo, &TFendixMemoEdit::Changed, this, [this] { MemoChanged(); });
    connect(chkIsPacking, &TFendixCheckControl::Changed, this, [this] { PackingChanged(); });
    connect(chkIsUntact, &TFendixCheckControl::Changed, this, [this] { UntactChanged(); });
    connect(chkIsReservation, &TFendixCheckControl::Changed, this,
            [this] { ReservationChanged(); });
    connect(chkConfirm, &TFendixCheckControl::Changed, this, [this] { UpdateActions(); });
    // The label toggles the box instead of calling ReservationChanged itself, so both ways go
    // through the box's own change signal.
    connect(lblDropWishAt, &TFendixLabel::Clicked, this,
            [this] { chkIsReservation->SetChecked(!chkIsReservation->Checked()); });
    connect(linkEditReservation, &TFendixControl::Clicked, this,
            [this] { EditReservationClicked(); });

    // The delivery.
    connect(dropPickupWishAt, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int, TDropDownCollectionItem *) {
                // Selections made by RebuildPickupChoices, SelectPickupChoice and ClearEditors are
                // passed over here. Otherwise loading an order would save the sheet and ask for a
                // quote as if the store had chosen a time.
                if (!FSelectingPickup)
                    PickupChosenByHand();
            });
}

// Watches the inner edits, because they and not the controls around them receive the focus.
// Entering the dummy edit opens the address search, leaving the detail address runs its exit
// handler, and the amount box has a handler for each direction.
bool TFrameCreateOrder::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const bool in = type == QEvent::FocusIn;
        // Packing orders have no delivery address to look for, so there the tab stop does nothing;
        // the same holds while no sheet is bound.
        if (AWatched == edtDummy->InnerEdit() && in) {
            if (TOrder *sheet = Sheet();
                sheet != nullptr && sheet->GetServeType() != TOrdersServeType::ostPacking)
                OpenAddressSearch();
        } else if (AWatched == edtDetailAddress->InnerEdit() && !in)
            DetailExited();
        else if (AWatched == edtProductPrice->InnerEdit())
            in ? PriceEntered() : PriceExited();
    }
    // The focus is only observed: the event goes on to the base class, which decides whether it is
    // consumed.
    return TOrderEditorPage::eventFilter(AWatched, AEvent);
}

// ---- Loading and clearing

void TFrameCreateOrder::RefreshOrder(TOrderList *ACurrentOrders, TOrder *AOrder,
                                     bool AOverwriteOrgOrder, TOrderModifyType AModifyType)
{
    Q_UNUSED(AOverwriteOrgOrder);
    // What is being typed belongs to the sheet shown so far: its box lets go first, so that its
    // exit handler writes it into that sheet and caches it (a press on a sheet's tab takes no
    // focus, and the memo is written only on leaving).
    if (QWidget *focused = QApplication::focusWidget();
        Sheet() != nullptr && focused != nullptr && isAncestorOf(focused))
        focused->clearFocus();
    // Set only after the focus was taken away above, since the exit handlers still work on the
    // former sheet.
    FModifyType = AModifyType;
    FCurrentOrders = ACurrentOrders;
    // Also unbinds the former sheet and cancels its quote, so a null order simply leaves an empty,
    // unbound page.
    ClearEditors();
    if (AOrder == nullptr)
        return;
    // ReloadDeliveryCharges and SendQuote give up while this flag is set, so a half-filled page
    // cannot ask for a quote.
    SetDataUpdating(true);
    FFilling = true;
    FillEditors(*AOrder);
    FFilling = false;
    // The order is bound only after the editors are filled. Until then Sheet() gives null, so
    // change handlers that go through it cannot write half-loaded values back into the order.
    FOrder = AOrder;
    // Sheet() asks this token before it hands out FOrder, so it must be renewed together with the
    // pointer.
    FOrderAlive = AOrder->LifetimeToken();
    FPickerOrderRef = AOrder;
    // Comes after the binding, because the chosen default is written straight into the sheet.
    SelectDefaultPickupAfterLoading();

    CalculatePrice(false);
    // The busy flag ends before the focus moves (a busy editor is disabled) and before the quote
    // is asked for (a busy editor asks for none); a sheet whose creation runs keeps it.
    SetDataUpdating(IsSheetBeingCreated(AOrder));
    // The focus: the first editor the store still has to fill.
    QWidget *first = edtCustomerPhone;
    // Goes through the editors in the order in which they are filled: an empty phone first, then
    // an empty detail address, and otherwise the amount.
    if (edtCustomerPhone->Text().isEmpty()) {
        edtCustomerPhone->InnerEdit()->setFocus(Qt::OtherFocusReason);
        edtCustomerPhone->SetSelStart(static_cast<int>(edtCustomerPhone->Text().size()));
    } else if (edtDetailAddress->Text().isEmpty()) {
        edtDetailAddress->InnerEdit()->setFocus(Qt::OtherFocusReason);
        first = edtDetailAddress;
    } else {
        // A 0 is removed from the box so that typing starts from an empty amount and not behind a
        // zero.
        if (PriceValue() == 0)
            SetPriceText({}, false);
        edtProductPrice->InnerEdit()->setFocus(Qt::OtherFocusReason);
        // The panel and not the edit is scrolled to, so that the title above the amount comes into
        // sight as well.
        first = panelMenuPrice;
    }
    // Scrolled columns (a short page) keep the previous sheet's place: the box with the caret
    // is brought into sight.
    FColumns.sbColumns->ensureWidgetVisible(first, 0, ScaledPixels(this, OrderEditorDesign::kTop));
    // True asks for a default pickup time once the answer names the agency. The calls that follow
    // a change by hand or a plain refresh pass false.
    ReloadDeliveryCharges(true);
    UpdateActions();
}

// Shows the order's values in the editors. It runs before the order is bound, so FOrder is set
// only for the few helpers at the end that read it and is cleared again.
void TFrameCreateOrder::FillEditors(TOrder &AOrder)
{
    const bool packing = AOrder.GetServeType() == TOrdersServeType::ostPacking;
    FButtons.btnPrimary->SetText(
        LocaleText(packing ? QStringLiteral("text.Orders.Commons.ReceiptOrder")
                           : QStringLiteral("text.Orders.CurrentOrders.RequestDelivery")));
    FDelivery.lblDeliveryTitle->SetText(
        LocaleText(packing ? QStringLiteral("text.Orders.CreateOrders.PickupInfo")
                           : QStringLiteral("text.Orders.Commons.TitleDeliveryInfo")));
    FButtons.btnSecondary->SetText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.SelfDelivery")));

    // An empty badge means the order is no reorder. Only a reorder shows the confirmation box, and
    // UpdateActions passes on both its visibility and its check.
    const QString reorder = ReorderBadgeText(AOrder);
    FReorder.Show(reorder);
    chkConfirm->setVisible(!reorder.isEmpty());

    const TStore *store = CurrentStore();
    chkIsPacking->setVisible(store != nullptr && store->GetStoreType() == TStoreType::stBrisdeck);
    chkIsPacking->SetChecked(packing);

    edtCustomerPhone->SetText(StringUtil().AsSeparatedPhoneNumber(AOrder.GetOrdererPhone()));
    edtDetailAddress->SetText(AOrder.GetDropAddressDetail());

    // A sheet with neither an amount nor products leaves the box empty as ClearEditors left it,
    // while one with products shows its amount even when that is 0.
    if (AOrder.GetActualPayPrice() > 0 || AOrder.OrderProducts().Count() > 0) {
        SetPriceText(CurrencyText(AOrder.GetActualPayPrice()), false);
        lblTotalPayPrice->SetText(CurrencyText(AOrder.GetActualPayPrice()));
    }
    FPrevPriceStr = PriceDigits();
    lblDefferedPrice->SetText({});
    lblAppliedDeliveryTipPrice->SetText({});
    if (AOrder.OrderProducts().Count() > 0) {
        // The note shows the amount to pay minus the total: 18000 to pay of 20000 gives -2000. The
        // first value is widened to 64 bits before the subtraction.
        if (AOrder.GetTotalPayPrice() != AOrder.GetActualPayPrice())
            lblDefferedPrice->SetText(
                AmountText(QStringLiteral("formats.diff-price"),
                           {static_cast<std::int64_t>(AOrder.GetActualPayPrice())
                            - AOrder.GetTotalPayPrice()}));
        if (AOrder.OrderProducts().HasDeliveryTip())
            lblAppliedDeliveryTipPrice->SetText(
                AmountText(QStringLiteral("formats.applied-delivery-tip"),
                           {AOrder.OrderProducts().TotalDeliveryTipPrice()}));
    }
    panelPriceAddInfo->setVisible(!lblDefferedPrice->Text().isEmpty()
                                  || !lblAppliedDeliveryTipPrice->Text().isEmpty());

    // Depends on the store and not on the order. Only the note beside the total also needs a
    // deposit above 0.
    const bool taxFree = TaxFreeApplied();
    lblTitleTaxFreePayPrice->setVisible(taxFree);
    panelTaxFreePayPrice->setVisible(taxFree);
    lblTotalPayPriceSingleCupDeposit->setVisible(taxFree && AOrder.GetTaxFreePayPrice() > 0);
    lblTitleMenuPriceSingleCupDeposit->setVisible(taxFree);
    // The count is worked out from the amount, and a remainder is dropped. With the 300 won a cup
    // that the panel's title names, 900 gives 3 cups and so does 1000.
    if (taxFree)
        SetCupCount(static_cast<int>(AOrder.GetTaxFreePayPrice() / kCupDepositWon));

    const TPaymentType payment = AOrder.PaymentType();
    // A split payment checks a button for each part above 0, so several can be checked at once.
    // CheckPayment, used for the other kinds, checks one at most.
    FIsComplexPayment = payment == TPaymentType::pytComplex;
    if (FIsComplexPayment) {
        btnCard->SetChecked(AOrder.GetPaymentCardPrice() > 0);
        btnCash->SetChecked(AOrder.GetPaymentCashPrice() > 0);
        btnPrePaid->SetChecked(AOrder.GetPrepaidPrice() > 0);
    } else {
        CheckPayment(SheetPaymentOf(payment));
    }

    memoStoreOrderMemo->SetText(AOrder.GetStoreOrderMemo());
    // A reservation has its own time, so its pickup time is not to be changed here;
    // ApplyPickupWishAt leaves such sheets alone too.
    FCanChangePickupWishAt = !AOrder.GetIsReservation();
    // Leaves no choice selected. RefreshOrder picks the default later, when the sheet is bound and
    // can take the time.
    RebuildPickupChoices();
    chkIsUntact->SetChecked(AOrder.GetIsUntact());
    chkIsReservation->SetChecked(AOrder.GetIsReservation());
    FOrder = &AOrder; // for the menu button, the address labels and the reservation time only
    RefreshMenuButton();
    RefreshAddressLabels();
    ShowReservationTime();
    RefreshPickupTitle();
    // Unbound again, so that the order counts as the page's sheet only once RefreshOrder sets the
    // pointer and its token together.
    FOrder = nullptr;
}

// Puts the page into its empty, unbound state, both at construction and before each order is
// shown. The binding goes before the editors are emptied; otherwise handlers set off by the
// emptying could still find the former sheet and wipe its values.
void TFrameCreateOrder::ClearEditors()
{
    FFilling = true;
    FOrder = nullptr;
    FOrderAlive = TLifetimeToken::Of(nullptr);
    FPickerOrderRef = nullptr;
    // A request still under way belongs to the former sheet, so its answer must not reach the next
    // one.
    FQuotes->Cancel();
    FIsComplexPayment = false;
    FReorder.Clear();
    chkIsPacking->SetChecked(false);
    chkConfirm->SetChecked(false);
    chkConfirm->hide();
    chkIsUntact->SetChecked(false);
    chkIsReservation->SetChecked(false);
    ClearPhone(edtCustomerPhone);
    FAddress.Clear();
    edtDetailAddress->SetText({});
    SetPriceText({}, false);
    // The amount was just emptied, which OnValidate would treat as invalid, so a fresh page would
    // otherwise open with an error mark.
    edtProductPrice->ForceValidState();
    FPrevPriceStr.clear();
    lblDefferedPrice->SetText({});
    lblAppliedDeliveryTipPrice->SetText({});
    panelPriceAddInfo->hide();
    memoStoreOrderMemo->SetText({});
    SetCupCount(0);
    lblTotalPayPriceSingleCupDeposit->hide();
    lblTotalPayPrice->SetText(CurrencyText(0));
    CheckPayment(TSheetPayment::spNone);
    chkIsReservation->SetText(
        LocaleText(QStringLiteral("text.Orders.Commons.ReservationDelivery")));
    lblDropWishAt->SetText({});
    linkEditReservation->hide();
    FDelivery.FrameAgencyInfo->ClearContents();
    FDelivery.FrameAgencyInfo->hide();
    FQuote.Reset();
    FQuote.panelCharge->hide();
    FPickupChoices.clear();
    // Emptying the box must not look like a choice made by hand.
    FSelectingPickup = true;
    dropPickupWishAt->Items().Clear();
    dropPickupWishAt->SetSelectedIndex(-1);
    FSelectingPickup = false;
    FCanChangePickupWishAt = false;
    FCanRequestDelivery = false;
    // With no sheet bound the button falls back to its "choose menu" text.
    RefreshMenuButton();
    FFilling = false;
    LayOut();
    UpdateActions();
}

// The pointer is only compared, not followed, so this also works when the order itself is already
// destroyed. The editors keep their texts; what goes is the binding, and with it the sheet that
// UpdateActions looks for.
void TFrameCreateOrder::NullifyOrder(const TOrder *ADeletedOrder)
{
    if (ADeletedOrder == nullptr || ADeletedOrder != FOrder)
        return;
    FOrder = nullptr;
    FOrderAlive = TLifetimeToken::Of(nullptr);
    FPickerOrderRef = nullptr;
    FQuotes->Cancel();
    UpdateActions();
}

// The way to reach the order from code that may run later. An order destroyed without a call to
// NullifyOrder leaves FOrder set, and the token is what then turns it into null.
TOrder *TFrameCreateOrder::Sheet() const
{
    return FOrder != nullptr && FOrderAlive.IsAlive() ? FOrder : nullptr;
}

void TFrameCreateOrder::SetDataUpdating(bool AValue)
{
    if (FDataUpdating == AValue)
        return;
    // The flag changes before the signal goes out, so receivers that ask see the new state. An
    // unchanged value returns above and sends no signal.
    FDataUpdating = AValue;
    emit DataUpdatingChanged(AValue);
    UpdateActions();
}

// Once set, the reader answers both the quotes and the check before creation in place of the
// normal request; an empty one brings the normal request back.
void TFrameCreateOrder::SetQuoteReader(TQuoteReader AReader)
{
    FQuoteReader = std::move(AReader);
}

// ---- Memos

void TFrameCreateOrder::RefreshStoreOrderMemos()
{
    // Emptied before the request, so that another store's memos are not offered while the answer
    // is awaited, and so that no store means no memos.
    memoStoreOrderMemo->Items().Clear();
    const TStore *store = CurrentStore();
    if (store == nullptr)
        return;
    // Becomes null when the frame is destroyed, so a late answer finds nothing to write to.
    QPointer<TFrameCreateOrder> self(this);
    FMemos->ReadPredefinedOrderMemosAsync(
        store->GetStoreId(), {}, {}, {},
        [self](TObject *) {
            if (self)
                self->ReadStoreMemosDone();
        },
        [self](TObject *, int, const TGqlErrors &, const QString &) {
            // The drop-down stays empty; the store can still type the memo.
            if (self)
                self->memoStoreOrderMemo->Items().Clear();
        });
}

void TFrameCreateOrder::ReadStoreMemosDone()
{
    // Cleared once more, because an earlier read may have filled the list in the meantime; without
    // this its memos would appear twice.
    memoStoreOrderMemo->Items().Clear();
    for (int i = 0; i < FMemos->Count(); ++i) {
        const TPredefinedOrderMemo *memo = FMemos->GetItem(i);
        // The position in FMemos goes along as the last argument, so an item can be traced back to
        // its memo.
        memoStoreOrderMemo->Items().Add(
            PredefinedMemoItemText(memo->GetContent(), memo->GetIsUntact()), -1, i);
    }
}

// ---- Showing

void TFrameCreateOrder::RefreshAddressLabels()
{
    // FOrder is read directly here and in RefreshMenuButton, because FillEditors calls both before
    // the token is set and Sheet() would find no order.
    const TOrder *sheet = FOrder;
    if (sheet == nullptr)
        return;
    FAddress.Show(*sheet);
    LayOut();
}

void TFrameCreateOrder::RefreshMenuButton()
{
    const TOrder *sheet = FOrder;
    // Counts the product entries of the order; without a sheet it is 0, which leads to the same
    // text as an empty order.
    const int lines = sheet != nullptr ? sheet->OrderProducts().Count() : 0;
    btnShowMenu->SetText(
        lines == 0 ? LocaleText(QStringLiteral("text.Orders.CreateOrders.ChooseMenu"))
                   : FormatLocaleText(LocaleText(QStringLiteral("formats.menu-count")), {lines}));
}

// Shows texts that the price computation has already worded. They are the labels FillEditors sets
// on loading, so a computation that follows replaces those first values.
void TFrameCreateOrder::ShowPriceNotes(const TSheetPriceResult &AResult)
{
    lblDefferedPrice->SetText(AResult.DiffNote);
    lblAppliedDeliveryTipPrice->SetText(AResult.TipNote);
    lblTotalPayPrice->SetText(AResult.TotalText);
    panelPriceAddInfo->setVisible(AResult.ShowAddInfo());
}

void TFrameCreateOrder::ShowToast(const QString &AText, bool AWarning)
{
    // Callers may pass an empty text to say nothing; ValidateOrder hands over its result this way
    // without testing it first.
    if (AText.isEmpty())
        return;
    TFrmToastMessage::ShowToast(nullptr, AText,
                                AWarning ? TToastType::totWarning : TToastType::totInfo);
}

// ---- The main window

void TFrameCreateOrder::SaveSheet()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr)
        return;
    UmSaveNewOrders message;
    message.Order = sheet;
    WindowMessages::Send(message);
}

void TFrameCreateOrder::SaveSheetAndRefreshTab()
{
    if (Sheet() == nullptr)
        return;
    // Saved before the list is told to refresh, so that the tab is redrawn after the sheet's
    // changes were handed over.
    SaveSheet();
    WindowMessages::Send(UmRefreshNewOrderList());
}

// ---- Store and payment helpers

bool TFrameCreateOrder::TaxFreeApplied() const
{
    const TStore *store = CurrentStore();
    // No current store counts as a store without cup deposits.
    return store != nullptr && store->GetIsTaxFreePayPriceApplied();
}

// With a split payment several buttons are checked, and the first of card, cash and prepaid wins.
// The result then tells that something is checked, not how the amount is divided.
TSheetPayment TFrameCreateOrder::CheckedPayment() const
{
    if (btnCard->Checked())
        return TSheetPayment::spCard;
    if (btnCash->Checked())
        return TSheetPayment::spCash;
    if (btnPrePaid->Checked())
        return TSheetPayment::spPrePaid;
    return TSheetPayment::spNone;
}

// Sets each of the three buttons, so one at most stays checked and spNone clears them all.
void TFrameCreateOrder::CheckPayment(TSheetPayment APayment)
{
    btnCard->SetChecked(APayment == TSheetPayment::spCard);
    btnCash->SetChecked(APayment == TSheetPayment::spCash);
    btnPrePaid->SetChecked(APayment == TSheetPayment::spPrePaid);
}

// ---- Actions

void TFrameCreateOrder::UpdateActions()
{
    // Collects the state and leaves the rules to SheetActions; what follows only applies the
    // result. A change to any of the values read here has no effect on the buttons until this runs
    // again.
    const TOrder *sheet = Sheet();
    TSheetActionInput input;
    input.Busy = FDataUpdating;
    input.HasSheet = sheet != nullptr;
    input.PhoneHasText = !edtCustomerPhone->Text().isEmpty();
    // The box gives -1 while nothing is selected, so index 0 is a real choice.
    input.PickupChosen = dropPickupWishAt->SelectedIndex() >= 0;
    input.IsPacking = sheet != nullptr && sheet->GetServeType() == TOrdersServeType::ostPacking;
    input.MainAddressHasText = !FAddress.lblMainAddress->Text().isEmpty();
    input.PaymentChecked = CheckedPayment() != TSheetPayment::spNone;
    input.AmountDigits = PriceDigits();
    input.AmountHasText = !edtProductPrice->Text().isEmpty();
    // Asks isHidden() because isVisible() is also false while a parent is not shown, and then a
    // reorder would seem to need no confirmation.
    input.ConfirmVisible = !chkConfirm->isHidden();
    input.ConfirmChecked = chkConfirm->Checked();
    input.CanRequestDelivery = FCanRequestDelivery;
    input.CanChangePickupWishAt = FCanChangePickupWishAt;
    input.UntactChecked = chkIsUntact->Checked();
    input.ReservationChecked = chkIsReservation->Checked();
    const TSheetActions actions = SheetActions(input);

    FButtons.btnPrimary->setEnabled(actions.Primary);
    FButtons.btnSecondary->setEnabled(actions.Secondary);
    FButtons.btnSecondary->setVisible(actions.SecondaryVisible);
    chkIsPacking->setEnabled(actions.PackingEnabled);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (QWidget *w :
         {static_cast<QWidget *>(edtCustomerPhone), static_cast<QWidget *>(edtProductPrice),
          static_cast<QWidget *>(panelMenuPrice), static_cast<QWidget *>(btnShowMenu),
          static_cast<QWidget *>(memoStoreOrderMemo), static_cast<QWidget *>(panelTaxFreePayPrice)})
        w->setEnabled(actions.EditorsEnabled);
    for (QWidget *w :
         {static_cast<QWidget *>(edtDummy), static_cast<QWidget *>(FAddress.panelAddress),
          static_cast<QWidget *>(FAddress.btnShowMap), static_cast<QWidget *>(edtDetailAddress)})
        w->setEnabled(actions.AddressEnabled);
    for (QWidget *w :
         {static_cast<QWidget *>(btnCard), static_cast<QWidget *>(btnCash),
          static_cast<QWidget *>(btnPrePaid), static_cast<QWidget *>(linkSplitPayment)})
        w->setEnabled(actions.PaymentsEnabled);
    dropPickupWishAt->setEnabled(actions.PickupEnabled);
    chkIsUntact->setEnabled(actions.UntactEnabled);
    chkIsReservation->setEnabled(actions.ReservationEnabled);
    lblDropWishAt->setEnabled(actions.ReservationEnabled); // a click on it toggles the box
    linkEditReservation->setEnabled(actions.ReservationEditEnabled);
    ShowPhoneClearButton(edtCustomerPhone);
}

// Runs the steps before a creation and stops at the first that fails. A busy editor is turned away
// at the start, so a second press during a running creation does nothing.
void TFrameCreateOrder::CreateWith(bool APrimary)
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || FDataUpdating)
        return;
    // The buttons are brought up to date and then asked, so the call obeys the same rules as a
    // click even when the page changed since the last update.
    UpdateActions();
    if (!(APrimary ? FButtons.btnPrimary : FButtons.btnSecondary)->isEnabled())
        return;
    // The waiting time counts from now and not from when it was chosen, and it must be in the
    // sheet before the sheet is handed over.
    ApplyPickupWishAt();
    // A failed computation left the amounts at 0: no order is created with them.
    if (!CalculatePrice(true) || !ValidateOrder())
        return;
    const bool packing = sheet->GetServeType() == TOrdersServeType::ostPacking;
    // Packing is tested first, so a packing sheet is created as such whichever button asked for
    // it. For the others the primary button means the agency and the secondary one the store's own
    // delivery.
    const TSheetCreation kind = packing    ? TSheetCreation::scPacking
                                : APrimary ? TSheetCreation::scAgencyDelivery
                                           : TSheetCreation::scSelfDelivery;
    SheetWindows().CreateOrder(this, *sheet, kind);
}

// Judges the sheet's stored values and not the texts in the editors, the phone apart. The amounts
// must therefore be computed beforehand, which CreateWith does.
bool TFrameCreateOrder::ValidateOrder()
{
    const TOrder *sheet = Sheet();
    if (sheet == nullptr)
        return false;
    TSheetValidationInput input;
    input.PhoneValid = ValidatePhone(edtCustomerPhone, FFilling);
    input.IsUntact = sheet->GetIsUntact();
    input.PaymentType = sheet->PaymentType();
    input.IsReservation = sheet->GetIsReservation();
    input.DropWishAt = sheet->GetDropWishAt();
    input.Now = SystemNow();
    input.TaxFreeApplied = TaxFreeApplied();
    input.TaxFreePayPrice = sheet->GetTaxFreePayPrice();
    input.ActualPayPrice = sheet->GetActualPayPrice();
    input.PaymentCashPrice = sheet->GetPaymentCashPrice();
    input.PaymentCardPrice = sheet->GetPaymentCardPrice();
    input.PrepaidPrice = sheet->GetPrepaidPrice();
    const TSheetValidation validation = ValidateSheet(input);
    ShowToast(validation.Toast, true);
    return validation.Ok;
}

// ---- Layout

void TFrameCreateOrder::LayOutPage(const TOrderEditorGrid &AGrid)
{
    using namespace OrderEditorDesign;
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int h = height();
    // The names take the grid's fields by position, so this order has to follow the declaration of
    // TOrderEditorGrid.
    const auto [margin, gap, columnWidth, left, right] = AGrid;

    // The left column: the customer (the address search's tab stop under the phone), the amount
    // and its payment.
    int y = LayOutCustomer(AGrid);
    // One pixel in size and not hidden, since a hidden widget cannot take the focus that opens the
    // address search.
    edtDummy->setGeometry(left, px(kTop) + px(kEditHeight), 1, 1);

    const int menuWidth = px(kMenuButtonWidth);
    // The amount takes what the menu button leaves: with a column of 400, a button of 96 and a gap
    // of 8 that is 296. A column too narrow gives 0 and not a negative width.
    const int priceWidth = qMax(0, columnWidth - menuWidth - gap);
    panelMenuPrice->setGeometry(left, y, priceWidth, px(kEditHeight));
    const int inner = px(12);
    const int titleHeight = px(20);
    const int titleWidth = FrameParts::TextWidth(lblTitleMenuPrice);
    // From here the positions count from the corner of panelMenuPrice, the parent of these parts,
    // while btnShowMenu is placed in the column's own coordinates.
    lblTitleMenuPrice->setGeometry(inner, px(6), titleWidth, titleHeight);
    lblTitleMenuPriceSingleCupDeposit->setGeometry(inner + titleWidth + px(4), px(6),
                                                   qMax(0, priceWidth - 2 * inner - titleWidth),
                                                   titleHeight);
    edtProductPrice->setGeometry(inner, px(26), qMax(0, priceWidth - 2 * inner), px(26));
    btnShowMenu->setGeometry(left + priceWidth + gap, y, menuWidth, px(kEditHeight));
    y += px(kEditHeight) + px(4);

    // The row keeps its height even while the notes are hidden, so the rows below do not jump when
    // a note appears.
    panelPriceAddInfo->setGeometry(left, y, columnWidth, px(kNotesHeight));
    lblDefferedPrice->setGeometry(0, 0, columnWidth / 2, px(kNotesHeight));
    // The second half is the rest and not another half, so an odd width loses no pixel: 401 splits
    // into 200 and 201.
    lblAppliedDeliveryTipPrice->setGeometry(columnWidth / 2, 0, columnWidth - columnWidth / 2,
                                            px(kNotesHeight));
    y += px(kNotesHeight) + px(4);

    panelTotalPrice->setGeometry(left, y, columnWidth, px(kTotalHeight));
    const int descWidth = FrameParts::TextWidth(lblActualPayPriceDesc);
    lblActualPayPriceDesc->setGeometry(0, 0, descWidth, px(kTotalHeight));
    const int noteWidth = FrameParts::TextWidth(lblTotalPayPriceSingleCupDeposit);
    lblTotalPayPriceSingleCupDeposit->setGeometry(descWidth + px(4), 0, noteWidth,
                                                  px(kTotalHeight));
    const int totalLeft = descWidth + noteWidth + px(8);
    lblTotalPayPrice->setGeometry(totalLeft, 0, qMax(0, columnWidth - totalLeft), px(kTotalHeight));
    y += px(kTotalHeight) + gap;

    const int linkWidth = px(72);
    // Three gaps: two between the buttons and one before the link. With a column of 400, a link of
    // 72 and gaps of 8 a button gets 304 / 3 = 101; the link starts 327 into the column and takes
    // the remaining 73, rounding included.
    const int buttonWidth = qMax(0, (columnWidth - linkWidth - 3 * gap) / 3);
    int x = left;
    for (TFendixButton *button : {btnCard, btnCash, btnPrePaid}) {
        button->setGeometry(x, y, buttonWidth, px(kPaymentHeight));
        x += buttonWidth + gap;
    }
    linkSplitPayment->setGeometry(x, y, qMax(0, left + columnWidth - x), px(kPaymentHeight));
    y += px(kPaymentHeight) + gap;

    panelTaxFreePayPrice->setGeometry(left, y, columnWidth, px(kCupHeight));
    const int counter = px(28);
    const int countWidth = px(36);
    const int counterTop = (px(kCupHeight) - counter) / 2;
    // The counter is placed from the right edge: in a column of 400 at 96 DPI the plus stands at
    // 360, the count at 324 and the minus at 296. The title runs from 12 to 284, which leaves 12
    // before the minus.
    btnAddCount->setGeometry(columnWidth - inner - counter, counterTop, counter, counter);
    lblTaxFreePayPriceCount->setGeometry(columnWidth - inner - counter - countWidth, 0, countWidth,
                                         px(kCupHeight));
    btnMinCount->setGeometry(columnWidth - inner - 2 * counter - countWidth, counterTop, counter,
                             counter);
    lblTitleTaxFreePayPrice->setGeometry(
        inner, 0, qMax(0, columnWidth - 3 * inner - 2 * counter - countWidth), px(kCupHeight));
    // The cup row counts toward the height even when the store has no deposits and the row is
    // hidden.
    const int leftBottom = y + px(kCupHeight);

    // The right column: the memo, the serve options and the delivery.
    y = px(kTop);
    memoStoreOrderMemo->setGeometry(right, y, columnWidth, px(kMemoHeight));
    y += px(kMemoHeight) + gap;
    chkIsPacking->move(right, y + (px(kCheckHeight) - chkIsPacking->height()) / 2);
    // Gets the column's right edge as its anchor, while the packing box beside it starts from the
    // left.
    FReorder.LayOut(right + columnWidth, y, px(kCheckHeight));
    y += px(kCheckHeight) + px(16);
    const int rightBottom = LayOutDelivery(right, y, columnWidth);

    // The create buttons along the bottom, and a reorder's confirmation left of them; where it
    // is too wide for the room there, it stands on its own line above them.
    const int buttonTop = h - px(kTop) - px(kButtonHeight);
    const int secondaryLeft = FButtons.LayOut(this, AGrid, buttonTop);
    // A box 300 wide at left 20 with a gap of 8 needs 328, so it moves above the buttons if the
    // secondary one starts at 310. A hidden box takes no line of its own.
    const bool isConfirmAbove =
        !chkConfirm->isHidden() && left + chkConfirm->width() + gap > secondaryLeft;
    const int confirmTop = isConfirmAbove
                               ? buttonTop - gap - chkConfirm->height()
                               : buttonTop + (px(kButtonHeight) - chkConfirm->height()) / 2;

    // The columns scroll in the part above the buttons (and that confirmation line); the bar
    // stands in the right margin.
    const int room = qMax(0, (isConfirmAbove ? confirmTop : buttonTop) - gap);
    // The longer column sets the scrolled height. The room above it already gives up the
    // confirmation's line when that stands over the buttons.
    const int content = qMax(leftBottom, rightBottom) + gap;
    FColumns.LayOut(w, room, content, margin);

    chkConfirm->move(left, confirmTop);
}
