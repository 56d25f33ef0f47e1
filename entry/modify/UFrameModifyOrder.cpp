/*
 * Runs the page on which a store edits an order that already exists: editors are filled from the
 * order, edits are written back into it, and a chain of steps saves them. Two orders are compared:
 * FOrder, borrowed and edited in place, and FOrgOrder, the page's own copy, against which an edit
 * counts. RefreshOrder clears, fills, builds the minute lists and then asks for a delivery quote,
 * while a one-second timer keeps the remaining minutes current. FFilling mutes the editors'
 * handlers while code sets values, and FDataUpdating blocks edits, saving and leaving while data
 * is in motion.
 */
#include "UFrameModifyOrder.h"

#include "UAppSettings.h"
#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPossibleRules.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UDueTimers.h"
#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameParts.h"
#include "UFrmDiscardOrderChanges.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UModifyOrderChains.h"
#include "UOrderAddressChoices.h"
#include "UOrderEditorParts.h"
#include "UOrders.h"
#include "UPredefinedOrderMemos.h"
#include "USheetRules.h"
#include "USheetWindows.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "USystemTimes.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Design sizes at 96 DPI (the page is laid out to its width and height on every resize).
constexpr int kPriceHeight = 112;
constexpr int kPriceButtonHeight = 40;
constexpr int kListHeight = 56;
constexpr int kSaveResultHeight = 48;
// A quote's pickup wish time lies at least this far ahead, a reservation's drop this far.
constexpr double kQuotePickupLeadMinutes = 5;
// A reservation whose drop lies nearer than this is quoted with the lead below instead, which puts
// the moved time five minutes above the threshold.
constexpr double kQuoteReservationMinMinutes = 90;
constexpr double kQuoteReservationLeadMinutes = 95;
// A reservation without a pickup wish time is picked up this long before its drop.
constexpr double kReservationPickupSeconds = 1200;
constexpr qint64 kSecondMs = 1000;

// Date-times are counted in days here, so minutes are multiplied by this before they are added: 30
// minutes is about 0.0208.
constexpr double kMinuteDays = 1.0 / (24.0 * 60.0);

QString Text(const char *AKey)
{
    return LocaleText(QString::fromLatin1(AKey));
}

// Makes the box without rows; FillMinuteList puts them in once an order is known.
TFendixDropDownItemBox *MinuteBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                                  const char *ATitle)
{
    auto *box = FrameParts::Make<TFendixDropDownItemBox>(AParent, "dropdownboxes", AName);
    box->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    box->SetTitleLocaleId(QLatin1String(ATitleKey));
    box->SetTitleLabel(QString::fromUtf8(ATitle));
    box->SetShowHintLabel(false);
    box->DropDownPanel()->SetDropDownCount(9);
    box->SetImageCollection(FoldPictures());
    box->SetImageIndex(0);
    box->SetImageIndexOpened(1);
    box->SetImageMargins(QMargins(0, 0, 12, 0));
    return box;
}

} // namespace

TFrameModifyOrder::TFrameModifyOrder(QWidget *AParent, TFendixFormAnalytic *ACaller)
    : TOrderEditorPage(AParent, ACaller), FMemos(std::make_unique<TPredefinedOrderMemoList>()),
      FQuotes(new TDeliveryQuoteScheduler(this)),
      tmrSecond(std::make_unique<TDueTimer>([this] { SecondElapsed(); }))
{
    // The controls come first, because connecting and clearing both dereference them.
    BuildControls();
    ConnectControls();
    FQuotes->SetDelayMs(0);
    // The function returns false when SendQuote sent nothing, so the scheduler can tell a request
    // under way from one that never left.
    FQuotes->SetSend([this](std::uint64_t ATicket) { return SendQuote(ATicket); });
    resize(OrderEditorDesign::kPageWidth, OrderEditorDesign::kPageHeight);
    ClearEditors();
}

TFrameModifyOrder::~TFrameModifyOrder()
{
    // The send function holds a bare pointer to this page, so requests are cancelled before the
    // page's members go.
    FQuotes->Cancel();
}

// Creates the page without a caller form and stretches it over its parent. Without a parent it
// keeps the design size from the constructor. It shows no order until RefreshOrder is given one.
TFrameModifyOrder *TFrameModifyOrder::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameModifyOrder>(AParent, nullptr);
    if (AParent != nullptr)
        frame->setGeometry(AParent->rect());
    frame->show();
    return frame;
}

// ---- Building

void TFrameModifyOrder::BuildControls()
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");

    // The two columns, above the buttons.
    FColumns.Build(panelMain, this);
    // The editors and boxes of both columns take this panel as their parent, so it must exist
    // before any of them is made. The buttons and the save result hang on panelMain instead and
    // stay in place when the columns scroll.
    panelColumns = FColumns.panelColumns;

    edtCustomerPhone = MakePhoneEdit(panelColumns);

    FAddress.Build(panelColumns);

    edtDetailAddress = MakeDetailAddressEdit(panelColumns);

    // The price summary and its two buttons.
    panelPrice = Make<TFendixPanel>(panelColumns, "panels-outlined", "panelPrice");
    lblTitleMenuPrice =
        FrameParts::Label(panelPrice, "labels-captions-regular-grey", "lblTitleMenuPrice",
                          "text.Orders.CreateOrders.MenuPrice", "메뉴 금액");
    lblMenuCount = FrameParts::Label(panelPrice, "labels-captions-regular-grey", "lblMenuCount");
    lblMenuPrice = FrameParts::Label(panelPrice, "labels-body2-medium-black", "lblMenuPrice");
    lblMenuPrice->SetAlignment(TAlignment::taRightJustify);
    lblPriceLines = FrameParts::Label(panelPrice, "labels-captions-regular-grey", "lblPriceLines");
    lblPriceLines->SetEllipsis(true);
    lblPriceLines->SetAlignment(TAlignment::taRightJustify);
    lblTitleTotalPrice =
        FrameParts::Label(panelPrice, "labels-body2-medium-black", "lblTitleTotalPrice",
                          "text.Orders.CurrentOrders.TotalPayPrice", "총 결제 금액");
    lblPaymentType =
        FrameParts::Label(panelPrice, "labels-captions-medium-primary", "lblPaymentType");
    lblTotalPayPrice =
        FrameParts::Label(panelPrice, "labels-body1-medium-black", "lblTotalPayPrice");
    lblTotalPayPrice->SetAlignment(TAlignment::taRightJustify);
    btnModifyPrice =
        Make<TFendixButton>(panelColumns, "buttons-outlined-medium-primary", "btnModifyPrice");
    btnModifyPrice->SetText(QStringLiteral("금액 수정"));
    btnModifyMenu =
        Make<TFendixButton>(panelColumns, "buttons-outlined-medium-primary", "btnModifyMenu");
    btnModifyMenu->SetText(QStringLiteral("메뉴 수정"));

    // The memo and the options.
    memoStoreOrderMemo =
        MakeStoreMemoEdit(panelColumns, "text.Stores.StoreOrderMemos.StoreOrderMemo");
    chkIsPacking = MakePackingCheckBox(panelColumns);
    FReorder.Build(panelColumns);

    // The delivery.
    FDelivery.Build(panelColumns);
    chkIsUntact = FrameParts::CheckBox(panelColumns, "chkIsUntact",
                                       "text.Orders.CreateOrders.RequestUntact", "비대면 배달");
    chkIsReservation = FrameParts::CheckBox(panelColumns, "chkIsReservation",
                                            "text.Orders.Commons.ReservationDelivery", "예약배달");
    dropPickupWishAt =
        MinuteBox(panelColumns, "dropPickupWishAt",
                  "text.Orders.CurrentOrders.titleProductPrepareTime", "상품 준비시간");
    dropDropExpectedAt = MinuteBox(panelColumns, "dropDropExpectedAt",
                                   "text.Orders.CurrentOrders.TitleDropMinutes", "배달 완료 예정");

    FQuote.Build(panelColumns);

    // What a stopped save left saved, and the two buttons.
    panelSaveResult = Make<TFendixPanel>(panelMain, "panels-empty-red", "panelSaveResult");
    lblSaveResult =
        FrameParts::Label(panelSaveResult, "labels-captions-medium-red", "lblSaveResult");
    lblSaveResult->SetMultiLine(true);
    lblSaveResult->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    FButtons.Build(panelMain);
}

void TFrameModifyOrder::ConnectControls()
{
    // The phone, the address, the memo's saved memos, the quote and the buttons.
    ConnectShared();
    // Each change goes into the order at once. The FFilling test keeps text set by the page itself
    // from being taken for an edit.
    connect(edtDetailAddress, &TFendixEdit::Changed, this, [this] {
        if (TOrder *order = Order(); order != nullptr && !FFilling) {
            order->SetDropAddressDetail(edtDetailAddress->Text());
            UpdateActions();
        }
    });

    connect(btnModifyPrice, &TFendixControl::Clicked, this, [this] { ModifyPricePressed(); });
    connect(btnModifyMenu, &TFendixControl::Clicked, this, [this] { ModifyMenuPressed(); });

    // This is where the page carries the box's state into the order, which is why MemoChosen only
    // has to tick the box.
    connect(chkIsUntact, &TFendixCheckControl::Changed, this, [this] {
        if (TOrder *order = Order(); order != nullptr && !FFilling) {
            order->SetIsUntact(chkIsUntact->Checked());
            UpdateActions();
        }
    });

    connect(dropPickupWishAt, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int, TDropDownCollectionItem *) {
                if (!FFilling)
                    PickupChosen();
            });
    connect(dropDropExpectedAt, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int, TDropDownCollectionItem *) {
                if (FFilling)
                    return;
                // Set before DropChosen, because ApplyDropChoice ignores the starting row of an
                // order without an expected drop time until the store has made a choice.
                FDropChosen = true;
                DropChosen();
            });
}

bool TFrameModifyOrder::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (AWatched == edtCustomerPhone->InnerEdit() && type == QEvent::KeyPress) {
        // Enter or Tab in the phone goes on to the address of a delivery order.
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        // A packing order, or one whose address may not be edited, has no search to open, so the
        // key then goes on to the base class. Tab counts only without modifiers.
        const TOrder *order = Order();
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
             || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier))
            && order != nullptr && !order->IsPackingOrder() && FPermissions.CanEditAddress) {
            OpenAddressSearch();
            return true;
        }
        // Qt reports Shift+Tab as Key_Backtab. It leads from the phone to the pickup list, but
        // only if that list is shown and enabled; otherwise the base class handles the key.
        if (key->key() == Qt::Key_Backtab && dropPickupWishAt->isEnabled()
            && !dropPickupWishAt->isHidden()) {
            dropPickupWishAt->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return TOrderEditorPage::eventFilter(AWatched, AEvent);
}

// ---- Clearing and filling

void TFrameModifyOrder::ClearEditors()
{
    // The raised flag and the null order together keep the blank values set below from reaching
    // the order shown before. FOrgOrder is left as it is, since RefreshOrder decides whether that
    // copy still serves.
    FFilling = true;
    FOrder = nullptr;
    FOrderAlive = TLifetimeToken::Of(nullptr);
    FPickerOrderRef = nullptr;
    // An answer still under way belongs to the order shown before and must not appear on the next
    // one.
    FQuotes->Cancel();
    ClearPhone(edtCustomerPhone);
    FAddress.Clear();
    edtDetailAddress->SetText({});
    memoStoreOrderMemo->SetText({});
    lblMenuPrice->SetText({});
    lblMenuCount->SetText({});
    lblPriceLines->SetText({});
    lblPriceLines->hide();
    lblPaymentType->SetText({});
    lblTotalPayPrice->SetText(CurrencyText(0));
    FReorder.Clear();
    FDelivery.lblDeliveryTitle->SetText(Text("text.Orders.Commons.TitleDeliveryInfo"));
    FDelivery.lblDeliveryTitle->show();
    FDelivery.FrameAgencyInfo->ClearContents();
    FDelivery.FrameAgencyInfo->hide();
    FQuote.Reset();
    FQuote.panelCharge->hide();
    chkIsPacking->SetChecked(false);
    chkIsPacking->hide();
    chkIsUntact->SetChecked(false);
    chkIsReservation->SetChecked(false);
    chkIsReservation->setEnabled(false);
    chkIsReservation->SetText(Text("text.Orders.Commons.ReservationDelivery"));
    chkIsReservation->show();
    dropPickupWishAt->Items().Clear();
    dropPickupWishAt->SetSelectedIndex(-1);
    dropPickupWishAt->hide();
    dropDropExpectedAt->Items().Clear();
    dropDropExpectedAt->SetSelectedIndex(-1);
    dropDropExpectedAt->hide();
    panelSaveResult->hide();
    lblSaveResult->SetText({});
    FPermissions = TModifyPermissions();
    // Starts true and is lowered by SendQuote while a quote is out, so an order that needs no
    // quote is not held up.
    FCanModifyState = true;
    FCanChangePickupWishAt = false;
    FCanChangeStoreDropExpectedAt = false;
    FDropChosen = false;
    StopTimer();
    FFilling = false;
    LayOut();
    UpdateActions();
}

void TFrameModifyOrder::RefreshStoreOrderMemos()
{
    // Emptied before the store is tested, so that without a store no memo of an earlier one stays
    // on offer.
    memoStoreOrderMemo->Items().Clear();
    const TStore *store = CurrentStore();
    if (store == nullptr)
        return;
    // The answer may come after the page is gone, so both callbacks go through this guarded
    // pointer and do nothing once it is null.
    QPointer<TFrameModifyOrder> self(this);
    FMemos->ReadPredefinedOrderMemosAsync(
        store->GetStoreId(), {}, {}, {},
        [self](TObject *) {
            if (!self)
                return;
            // Emptied once more because two requests can overlap: without this the second answer
            // would add its rows below those of the first.
            self->memoStoreOrderMemo->Items().Clear();
            for (int i = 0; i < self->FMemos->Count(); ++i) {
                const TPredefinedOrderMemo *memo = self->FMemos->GetItem(i);
                self->memoStoreOrderMemo->Items().Add(
                    PredefinedMemoItemText(memo->GetContent(), memo->GetIsUntact()), -1, i);
            }
        },
        [self](TObject *, int, const TGqlErrors &, const QString &) {
            // The drop-down stays empty; the store can still type the memo.
            if (self)
                self->memoStoreOrderMemo->Items().Clear();
        });
}

// Shows AOrder, which stays the caller's: the page edits it in place and keeps only a pointer and
// a lifetime token. Null leaves the page cleared. The baseline copy is replaced when the caller
// asks for it, when there is none, or when the order id differs. Otherwise it is kept, so edits
// made before the order was shown again still count as unsaved.
void TFrameModifyOrder::RefreshOrder(TOrder *AOrder, bool AOverwriteOrgOrder,
                                     TOrderModifyType AModifyType)
{
    // omtNone means that the mode set earlier stays in force; ShowFailedSave relies on this.
    if (AModifyType != TOrderModifyType::omtNone)
        FModifyType = AModifyType;
    ClearEditors();
    if (AOrder == nullptr)
        return;
    // Held until the fields are in place, because UpdateActions keeps the editors disabled
    // meanwhile and the search, price, menu and save handlers return at once.
    SetDataUpdating(true);
    // A completed save lets the page close without a question, and that must not carry over to the
    // order shown now.
    FModifyCompleted = false;
    if (AOverwriteOrgOrder || FOrgOrder == nullptr
        || FOrgOrder->GetOrderId() != AOrder->GetOrderId()) {
        FOrgOrder = std::make_unique<TOrder>();
        FOrgOrder->FromModel(*AOrder, TAssignOp::aoCopy);
    }
    const bool immediate = FModifyType == TOrderModifyType::omtRequestDeliveryImmediatly;
    FButtons.btnPrimary->SetText(immediate ? Text("text.Orders.CurrentOrders.RequestDelivery")
                                           : Text("text.Orders.CurrentOrders.ConfirmModify"));
    FButtons.btnSecondary->SetText(immediate ? Text("text.Orders.CurrentOrders.SelfDelivery")
                                             : Text("text.Commons.Cancel"));
    // ClearEditors has lowered the flag on its way out, so it is raised again for the values set
    // below.
    FFilling = true;
    FillEditors(*AOrder);
    FCanChangePickupWishAt = ::CanChangePickupWishAt(*AOrder, FModifyType);
    FCanChangeStoreDropExpectedAt = AOrder->GetOrderType() == TOrdersOrderType::ootForOrder;
    // Pointer and token are set as a pair, as Order() hands out the pointer only while the token
    // reports the order alive.
    FOrder = AOrder;
    FOrderAlive = AOrder->LifetimeToken();
    FPickerOrderRef = AOrder;
    // What may be edited when a reservation is requested again depends on how its delivery was
    // cancelled. The permissions must be in place before SetDataUpdating(false) below, which
    // enables the editors by them.
    if (immediate && AOrder->GetIsReservation()) {
        FPermissions = PermissionsForCancelType(AOrder->CurrentDelivery().GetCancelType());
        ShowToast(FPermissions.ToastKey);
    }
    // The pickup list comes first, because the drop list is worked out from the minutes chosen in
    // it. A pickup list that is shown but may not be changed passes no minutes on.
    BuildPickupList();
    if (FCanChangeStoreDropExpectedAt)
        BuildDropList(PickupListShown() && FCanChangePickupWishAt ? ChosenMinutes(dropPickupWishAt)
                                                                  : std::nullopt);
    // A packing order has no delivery (no agency box, no quote): its column is the pickup's,
    // titled only over a list it shows.
    if (AOrder->IsPackingOrder()) {
        FDelivery.lblDeliveryTitle->SetText(Text("text.Orders.CreateOrders.PickupInfo"));
        FDelivery.lblDeliveryTitle->setVisible(PickupListShown() || DropListShown());
    }
    // Lowered before the quote is asked for, since ReloadDeliveryCharges does nothing while it is
    // up.
    FFilling = false;
    StartTimer();
    LayOut();
    SetDataUpdating(false);
    ReloadDeliveryCharges();
}

// Fills the editors from the order and may also write to it: a reservation without a pickup wish
// time gets one here, before the pickup list is built. The caller holds FFilling up, so the values
// set do not count as edits.
void TFrameModifyOrder::FillEditors(TOrder &AOrder)
{
    const QString reorder = ReorderBadgeText(AOrder);
    FReorder.Show(reorder);
    const TStore *store = CurrentStore();
    chkIsPacking->setVisible(store != nullptr && store->GetStoreType() == TStoreType::stBrisdeck);
    chkIsPacking->SetChecked(AOrder.GetServeType() == TOrdersServeType::ostPacking);
    chkIsPacking->setEnabled(false);
    edtCustomerPhone->SetText(StringUtil().AsSeparatedPhoneNumber(AOrder.GetOrdererPhone()));
    edtDetailAddress->SetText(AOrder.GetDropAddressDetail());
    memoStoreOrderMemo->SetText(AOrder.GetStoreOrderMemo());
    chkIsUntact->SetChecked(AOrder.GetIsUntact());
    chkIsReservation->SetChecked(AOrder.GetIsReservation());
    // The box only tells (it never takes a press): a packing order has no delivery to reserve,
    // so it shows there only to tell of a reservation the order came with.
    chkIsReservation->setVisible(!AOrder.IsPackingOrder() || AOrder.GetIsReservation());
    if (AOrder.GetIsReservation()) {
        chkIsReservation->SetText(Text("text.Orders.Commons.ReservationDelivery")
                                  + QStringLiteral(" : ")
                                  + ReservationTimeText(AOrder.GetDropWishAt()));
        // 1200 seconds divided by the 86400 of a day gives the fraction to subtract: a drop at
        // 18:00 is picked up at 17:40.
        if (AOrder.GetPickupWishAt() <= 0)
            AOrder.SetPickupWishAt(AOrder.GetDropWishAt() - kReservationPickupSeconds / 86400.0);
    }
    FOrder = &AOrder; // the address and prices read the order being filled
    RefreshAddressLabels();
    RefreshPrices();
}

// Reads FOrder and not Order(), because FillEditors calls this before RefreshOrder has set the
// lifetime token. RefreshPrices does the same for the same reason.
void TFrameModifyOrder::RefreshAddressLabels()
{
    const TOrder *order = FOrder;
    if (order == nullptr)
        return;
    FAddress.Show(*order);
    LayOut();
}

void TFrameModifyOrder::RefreshPrices()
{
    const TOrder *order = FOrder;
    if (order == nullptr)
        return;
    // Taken from the order as edited, not from the baseline, so the figures follow a price change
    // before it is saved.
    const TModifyPriceSummary summary = ModifyPriceSummary(*order);
    lblMenuPrice->SetText(summary.MenuPrice);
    lblMenuCount->SetText(summary.MenuCount);
    lblPriceLines->SetText(summary.Lines.join(QStringLiteral(" · ")));
    lblPriceLines->setVisible(!summary.Lines.isEmpty());
    lblPaymentType->SetText(summary.PaymentType);
    lblTotalPayPrice->SetText(summary.TotalPrice);
    LayOut();
}

// ---- The minute lists

bool TFrameModifyOrder::HasAgencyDelivery() const
{
    const TOrder *order = FOrder;
    return order != nullptr
           && order->CurrentDelivery().GetDeliveryType() == TDeliveriesDeliveryType::ddtAgency;
}

// Asks isHidden and not isVisible: in Qt a child of a window not yet shown is not visible, even if
// nobody hid it. The page is filled and laid out before it need be on screen, so only the list's
// own flag gives the right answer. DropListShown works the same way.
bool TFrameModifyOrder::PickupListShown() const
{
    return !dropPickupWishAt->isHidden();
}

bool TFrameModifyOrder::DropListShown() const
{
    return !dropDropExpectedAt->isHidden();
}

// Puts the rows into the box and stores their minutes in the member that belongs to it, index for
// index, so that ChosenMinutes can look a row up. AEdited is the time now in the order, 0 for
// none, and AOriginal the time as read.
void TFrameModifyOrder::FillMinuteList(TFendixDropDownItemBox *ABox, TMinuteList AList,
                                       TDateTime AEdited, TDateTime AOriginal)
{
    // An edit not saved yet (the order comes back from the picker, or a save stopped) stays
    // chosen as a row of its own.
    int selected = AList.Rows.isEmpty() ? -1 : 0;
    if (AEdited > 0 && AEdited != AOriginal) {
        // A time already past counts as 0 minutes.
        const int minutes = qMax(0, MinutesUntil(AEdited, SystemNow()));
        // The no-change row keeps index 0, where SecondElapsed looks for it, so the edited time
        // goes in after it. For an edit 25 minutes ahead the list starts with no change, then 25
        // minutes, and index 1 is selected. Without a no-change row the edit goes in at 0.
        const int at = AList.HasNoChangeRow ? 1 : 0;
        AList.Rows.insert(at, FormatLocaleText(Text("formats.minutes"), {minutes}));
        AList.Minutes.insert(at, minutes);
        selected = at;
    }
    // The former value is put back rather than false, because this runs both while RefreshOrder is
    // filling and from PickupChosen, when it is not.
    const bool filling = FFilling;
    FFilling = true;
    ABox->Items().Clear();
    for (const QString &row : AList.Rows)
        ABox->Items().Add(row);
    ABox->SetSelectedIndex(selected);
    FFilling = filling;
    (ABox == dropPickupWishAt ? FPickupMinutes : FDropMinutes) = AList.Minutes;
}

// Takes the minutes from the stored list instead of reading them out of the row's text. There are
// none when the box is hidden, even if a row is still selected, when nothing is selected, or when
// the index lies past the list.
std::optional<int> TFrameModifyOrder::ChosenMinutes(const TFendixDropDownItemBox *ABox) const
{
    const QList<int> &minutes = ABox == dropPickupWishAt ? FPickupMinutes : FDropMinutes;
    const int index = ABox->SelectedIndex();
    if (ABox->isHidden() || index < 0 || index >= minutes.size())
        return std::nullopt;
    return minutes[index];
}

// Only an agency delivery has this list. Hiding it is enough for the rest of the page, since
// ChosenMinutes, ApplyPickupChoice and the timer test whether it is shown.
void TFrameModifyOrder::BuildPickupList()
{
    const TOrder *order = FOrder;
    const bool shown = order != nullptr && HasAgencyDelivery();
    dropPickupWishAt->setVisible(shown);
    if (!shown)
        return;
    dropPickupWishAt->SetTitleLabel(
        order->IsPackingOrder() ? Text("text.Orders.CreateOrders.CustomerPickupTime")
                                : Text("text.Orders.CurrentOrders.titleProductPrepareTime"));
    const TStore *store = CurrentStore();
    // The list is built around the time as read, so an edit does not move the no-change row. An
    // order without one starts from the store's preparation time, or from 0 without a store.
    const TDateTime pickupAt = FOrgOrder->GetPickupWishAt();
    const int left = pickupAt > 0 ? MinutesUntil(pickupAt, SystemNow())
                                  : (store != nullptr ? store->GetProductPrepareTime() : 0);
    // A reservation passes 0 as its edited time and so gets no edited row; ApplyPickupChoice
    // leaves its pickup time alone as well.
    FillMinuteList(dropPickupWishAt, PickupMinuteList(left),
                   order->GetIsReservation() ? 0 : order->GetPickupWishAt(), pickupAt);
}

// Built again on each pickup choice, because the drop rows depend on the pickup minutes. No
// minutes means that the pickup gives nothing to count from.
void TFrameModifyOrder::BuildDropList(std::optional<int> APickupMinutes)
{
    dropDropExpectedAt->setVisible(FCanChangeStoreDropExpectedAt);
    if (!FCanChangeStoreDropExpectedAt)
        return;
    TDropListInput input;
    input.PickupMinutes = APickupMinutes;
    // An order without an expected drop time leaves MinutesToExpectedDrop unset, which is not the
    // same as 0 minutes left.
    const TDateTime expected = FOrgOrder->GetStoreDropExpectedAt();
    if (expected > 0)
        input.MinutesToExpectedDrop = MinutesUntil(expected, SystemNow());
    input.HasAgencyDelivery = HasAgencyDelivery();
    // The minutes are required as well: a pickup list the store may not change passes none, and
    // its no-change row then does not count as a choice.
    input.PickupUnchanged =
        PickupListShown() && IsNoChangeRow(dropPickupWishAt->Text()) && APickupMinutes.has_value();
    const TOrder *order = FOrder;
    FillMinuteList(dropDropExpectedAt, DropMinuteList(input),
                   order != nullptr ? order->GetStoreDropExpectedAt() : 0, expected);
}

// Writes the chosen pickup time into the order and returns its minutes for the drop list. A
// reservation returns the minutes but is not written to. Without an order, a shown list or a
// selected row the result is empty and the order stays as it was.
std::optional<int> TFrameModifyOrder::ApplyPickupChoice()
{
    TOrder *order = FOrder;
    if (order == nullptr || !PickupListShown())
        return std::nullopt;
    const QString row = dropPickupWishAt->Text();
    const std::optional<int> chosen = ChosenMinutes(dropPickupWishAt);
    if (!chosen)
        return std::nullopt;
    const int minutes = *chosen;
    if (order->GetIsReservation())
        return minutes;
    // No change puts back the exact time as read. Counting whole minutes from now would miss it by
    // some seconds, and the order would then differ from the baseline. Other rows count from now:
    // 30 minutes chosen at 12:00 gives 12:30.
    if (IsNoChangeRow(row))
        order->SetPickupWishAt(FOrgOrder->GetPickupWishAt());
    else
        order->SetPickupWishAt(SystemNow() + minutes * kMinuteDays);
    return minutes;
}

void TFrameModifyOrder::ApplyDropChoice()
{
    TOrder *order = Order();
    if (order == nullptr || !DropListShown())
        return;
    // An order without an expected drop time keeps none until the store picks one: the row
    // the list starts on is a suggestion, not the store's word.
    if (!FDropChosen && FOrgOrder->GetStoreDropExpectedAt() <= 0
        && order->GetStoreDropExpectedAt() <= 0)
        return;
    const QString row = dropDropExpectedAt->Text();
    // As with the pickup, the exact time as read is put back. This also undoes an earlier choice
    // in the same session.
    if (IsNoChangeRow(row)) {
        order->SetStoreDropExpectedAt(FOrgOrder->GetStoreDropExpectedAt());
        return;
    }
    if (const std::optional<int> minutes = ChosenMinutes(dropDropExpectedAt))
        order->SetStoreDropExpectedAt(SystemNow() + *minutes * kMinuteDays);
}

void TFrameModifyOrder::PickupChosen()
{
    // The order of these steps matters. The pickup is written first, the drop list is rebuilt from
    // its minutes, and only then is the drop row applied. The rebuilding runs with the handlers
    // muted, so the row it selects reaches the order only through the explicit ApplyDropChoice.
    // The quote comes last and is asked with the new pickup time.
    const std::optional<int> minutes = ApplyPickupChoice();
    if (FCanChangeStoreDropExpectedAt)
        BuildDropList(minutes);
    ApplyDropChoice();
    ReloadDeliveryCharges();
    UpdateActions();
}

void TFrameModifyOrder::DropChosen()
{
    ApplyDropChoice();
    UpdateActions();
}

void TFrameModifyOrder::StartTimer()
{
    // With neither list shown there are no remaining minutes to keep current, so no timer is
    // started.
    if (PickupListShown() || DropListShown())
        tmrSecond->Start(kSecondMs);
}

void TFrameModifyOrder::StopTimer()
{
    tmrSecond->Stop();
}

bool TFrameModifyOrder::TimerRunning() const
{
    return tmrSecond->IsActive();
}

// Keeps the no-change rows in step with the clock. Such a row is touched only while it is selected
// at index 0; a row with a number of minutes chosen by the store keeps its figure.
void TFrameModifyOrder::SecondElapsed()
{
    const TOrder *order = Order();
    if (order == nullptr || (!PickupListShown() && !DropListShown()))
        return; // stopped: nothing counts down
    const TDateTime now = SystemNow();
    // Selecting row 0 again below must not run the choice handlers, which would write to the order
    // and ask for a new quote every second.
    const bool filling = FFilling;
    FFilling = true;
    if (PickupListShown() && dropPickupWishAt->SelectedIndex() == 0
        && IsNoChangeRow(dropPickupWishAt->Text())) {
        const TStore *store = CurrentStore();
        const int left = order->GetPickupWishAt() > 0
                             ? MinutesUntil(order->GetPickupWishAt(), now)
                             : (store != nullptr ? store->GetProductPrepareTime() : 0);
        dropPickupWishAt->Items().Items(0)->SetText(NoChangeRowText(left));
        // The stored minutes change along with the text, since ChosenMinutes reads the number from
        // here.
        if (!FPickupMinutes.isEmpty())
            FPickupMinutes[0] = left;
        dropPickupWishAt->SetSelectedIndex(0);
    }
    if (DropListShown() && order->GetOrderType() == TOrdersOrderType::ootForOrder
        && FOrgOrder->GetStoreDropExpectedAt() > 0 && dropDropExpectedAt->SelectedIndex() == 0
        && IsNoChangeRow(dropDropExpectedAt->Text())) {
        // Counts to the baseline's time, because that is the time the no-change row puts back.
        const int left = MinutesUntil(FOrgOrder->GetStoreDropExpectedAt(), now);
        dropDropExpectedAt->Items().Items(0)->SetText(NoChangeRowText(left));
        if (!FDropMinutes.isEmpty())
            FDropMinutes[0] = left;
        dropDropExpectedAt->SetSelectedIndex(0);
    }
    FFilling = filling;
    // The next tick is asked for here, at the end, so the early return above asks for none.
    tmrSecond->Start(kSecondMs);
}

// ---- Editors

void TFrameModifyOrder::PhoneChanged()
{
    // Runs during filling too; only the write to the order and the refresh of the buttons are left
    // out then.
    PhoneEdited(edtCustomerPhone);
    if (FFilling)
        return;
    // The editor may show a separated number, while the order takes the digits alone.
    if (TOrder *order = Order())
        order->SetOrdererPhone(DigitsOf(edtCustomerPhone->Text()));
    UpdateActions();
}

void TFrameModifyOrder::PhoneExited()
{
    if (Order() == nullptr || FFilling)
        return;
    SeparatePhoneNumber(edtCustomerPhone, FFilling);
}

// Does nothing for a packing order, which has no drop address, nor while data is updating or the
// address may not be edited.
void TFrameModifyOrder::OpenAddressSearch()
{
    TOrder *order = Order();
    if (order == nullptr || FDataUpdating || order->IsPackingOrder()
        || !FPermissions.CanEditAddress)
        return;
    // The page or its order can go away while the search is open. The order is therefore fetched
    // anew through the guarded pointer each time it is needed, and when Gone is set no member is
    // touched afterwards.
    const QPointer<TFrameModifyOrder> self(this);
    const TAddressChoice choice = ChooseOrderAddress(
        MainForm(), this, [self]() -> TOrder * { return self ? self->Order() : nullptr; });
    if (choice.Gone)
        return;
    // The quote is asked with the order's addresses, so a change of address calls for a new one.
    if (choice.Refresh) {
        RefreshAddressLabels();
        ReloadDeliveryCharges();
    }
    if (edtDetailAddress->isEnabled())
        edtDetailAddress->InnerEdit()->setFocus(Qt::OtherFocusReason);
    UpdateActions();
}

// AText is the text the choice leaves in the memo. Without an order or a matching memo it is set
// to the text already there, so the choice changes nothing. Otherwise the memo is added to what is
// there, and the order gets the result at once.
void TFrameModifyOrder::MemoChosen(int AIndex, QString &AText)
{
    const TPredefinedOrderMemo *memo = ChosenStoreMemo(memoStoreOrderMemo, AIndex, *FMemos);
    TOrder *order = Order();
    if (order == nullptr || memo == nullptr) {
        AText = memoStoreOrderMemo->Text();
        return;
    }
    AText = AppendPredefinedMemo(memoStoreOrderMemo->Text(), memo->GetContent());
    order->SetStoreOrderMemo(AText);
    // A contact-free memo asks for a contact-free delivery; a packing order has none.
    if (order->PaymentType() == TPaymentType::pytPrePaid && !order->IsPackingOrder())
        chkIsUntact->SetChecked(memo->GetIsUntact());
    UpdateActions();
}

void TFrameModifyOrder::MemoExited()
{
    TOrder *order = Order();
    if (order == nullptr || FFilling)
        return;
    order->SetStoreOrderMemo(memoStoreOrderMemo->Text());
    UpdateActions();
}

void TFrameModifyOrder::ModifyPricePressed()
{
    TOrder *order = Order();
    if (order == nullptr || FDataUpdating)
        return;
    // The popup can stay open for long, and the page or the order may be gone when it closes, so
    // both are tested before the answer is used.
    const QPointer<TFrameModifyOrder> self(this);
    // A packing order keeps what it was paid by as read, whatever this page changed before.
    const bool changed = SheetWindows().ModifyPrice(
        MainForm(), this, *order, PaidSplit(FOrgOrder != nullptr ? *FOrgOrder : *order));
    if (!self || Order() == nullptr)
        return;
    if (changed) {
        // The amounts are part of the quote request, so a new price needs both its labels and its
        // quote renewed.
        RefreshPrices();
        ReloadDeliveryCharges();
    }
    UpdateActions();
}

void TFrameModifyOrder::ModifyMenuPressed()
{
    if (Order() == nullptr || FDataUpdating)
        return;
    // The countdown stops while the menu is being picked; RefreshOrder starts it again when the
    // order is shown anew.
    StopTimer();
    UmShowOrderProductsPicker message;
    // The message carries the address of a member, not the order itself, so the page must stay
    // alive for as long as the receiver uses it. ClearEditors sets that member to null together
    // with FOrder.
    message.OrderRef = &FPickerOrderRef;
    message.EditType = TEditType::edtModify;
    message.ModifyType = FModifyType;
    WindowMessages::Send(message);
}

// Both buttons end up here. The primary saves with an agency delivery. The secondary saves as a
// self-delivery during an immediate request and otherwise just goes back.
void TFrameModifyOrder::SaveWith(bool APrimary)
{
    TOrder *order = Order();
    if (order == nullptr || FDataUpdating)
        return;
    // The buttons are brought up to date first and then serve as the test, so the conditions in
    // UpdateActions need no second copy here.
    UpdateActions();
    if (!(APrimary ? FButtons.btnPrimary : FButtons.btnSecondary)->isEnabled())
        return;
    const bool immediate = FModifyType == TOrderModifyType::omtRequestDeliveryImmediatly;
    if (!APrimary && !immediate) {
        WindowMessages::Send(UmGoBack());
        return;
    }
    // Typed memo text normally reaches the order when the field loses the focus. A save started
    // while it still has the focus would miss the last words, so they are copied here.
    if (memoStoreOrderMemo->InnerMemo()->hasFocus())
        order->SetStoreOrderMemo(memoStoreOrderMemo->Text());
    // The phone and the payment are checked before the times are written, so a refused save leaves
    // the chosen times as they were.
    if (!ValidatePhone(edtCustomerPhone, FFilling))
        return;
    if (const QString refusal = UntactPaymentRefusalKey(*order); !refusal.isEmpty()) {
        ShowToast(refusal);
        return;
    }
    // The minutes are counted again from the moment of saving: 30 minutes chosen at 12:00 and
    // saved at 12:02 means 12:32. A self-delivery skips this for the pickup, but the drop time
    // below is renewed for both.
    if (APrimary && PickupListShown() && HasAgencyDelivery())
        ApplyPickupChoice();
    ApplyDropChoice();
    ModifyOrder(APrimary ? TDeliveriesDeliveryType::ddtAgency : TDeliveriesDeliveryType::ddtSelf);
}

void TFrameModifyOrder::ModifyOrder(TDeliveriesDeliveryType ADeliveryType)
{
    if (Order() == nullptr || FDataUpdating)
        return;
    // The notice of an earlier stopped save must not stand beside a new attempt, and the layout
    // gives its space back to the columns.
    panelSaveResult->hide();
    LayOut();
    StartModifyOrderChain(*this, ADeliveryType);
}

// ---- What the save needs

TOrder *TFrameModifyOrder::Order() const
{
    // The order belongs to someone else and may be freed while the page is open. Code that runs
    // later than the filling therefore asks here each time instead of reading FOrder, and must
    // expect null.
    return FOrder != nullptr && FOrderAlive.IsAlive() ? FOrder : nullptr;
}

void TFrameModifyOrder::SetDataUpdating(bool AValue)
{
    FDataUpdating = AValue;
    UpdateActions();
}

// A completed save lets CanRemoveFrame agree without asking, even if the order still differs from
// the baseline.
void TFrameModifyOrder::SetModifyCompleted(bool ACompleted)
{
    FModifyCompleted = ACompleted;
    if (ACompleted)
        StopTimer();
}

// Without a live order or a baseline nothing counts as edited, so the primary button stays
// disabled except for an immediate request. The global qualifier selects the free function that
// does the comparing.
bool TFrameModifyOrder::OrderEdited() const
{
    const TOrder *order = Order();
    return order != nullptr && FOrgOrder != nullptr && ::OrderEdited(*order, *FOrgOrder);
}

// Copies the fields of the saved steps into the baseline, so they stop counting as edits while the
// rest still do. If two steps were changed and only the first was saved, OrderEdited afterwards
// rests on the second alone.
void TFrameModifyOrder::CountAsSaved(const TOrder &AEdited, const QList<TModifyStep> &ASaved)
{
    if (FOrgOrder == nullptr)
        return;
    for (const TModifyStep step : ASaved)
        CopyStepFields(step, AEdited, *FOrgOrder);
}

// Rebuilds the page after a save that stopped partway: a new baseline from the server, the order
// put together step by step, then the page filled again and the outcome told in words.
void TFrameModifyOrder::ShowFailedSave(const TOrder &AServerOrder, const TOrder &AEdited,
                                       const QList<TModifyStep> &ASaved, TModifyStep AFailed)
{
    TOrder *order = Order();
    if (order == nullptr)
        return;
    // From now on the page compares against what the server holds; the order shows that with
    // every edit that did not reach it put back. A part the store left alone shows the server's
    // (another PC may have changed it meanwhile): it is neither unsaved nor sent again.
    const std::unique_ptr<TOrder> asRead = std::move(FOrgOrder);
    FOrgOrder = std::make_unique<TOrder>();
    FOrgOrder->FromModel(AServerOrder, TAssignOp::aoCopy);
    QStringList saved;
    QStringList notSaved;
    // Suppose the first step was saved, the second failed, the third was edited but not reached
    // and the fourth was left alone. The first takes the server's values and is listed as saved.
    // The second keeps the edit and is listed as not saved, and so does the third if its edit
    // differs from the server. The fourth takes the server's values and is not mentioned.
    for (const TModifyStep step : kModifySteps) {
        // Without a former baseline nothing can be shown to be unedited, so each step counts as
        // edited and no input is dropped.
        const bool edited = asRead == nullptr || StepChanged(step, AEdited, *asRead);
        const bool kept = !ASaved.contains(step) && (step == AFailed || edited);
        if (ASaved.contains(step))
            saved << LocaleText(ModifyStepTextKey(step));
        else if (kept && (step == AFailed || StepChanged(step, AEdited, AServerOrder)))
            notSaved << LocaleText(ModifyStepTextKey(step));
        CopyStepFields(step, kept ? AEdited : AServerOrder, *order);
    }
    SetDataUpdating(false);
    StopTimer();
    // False keeps the server's copy as the baseline as long as the order ids agree. Copying the
    // order over it would make the edits just put back look saved.
    RefreshOrder(order, false, TOrderModifyType::omtNone);
    QString text;
    if (!saved.isEmpty())
        text = FormatLocaleTexts(Text("text.Orders.CurrentOrders.modifySaved"),
                                 {saved.join(QStringLiteral(", "))});
    if (!notSaved.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += FormatLocaleTexts(Text("text.Orders.CurrentOrders.modifyNotSaved"),
                                  {notSaved.join(QStringLiteral(", "))});
    }
    // Filled in only now, because RefreshOrder goes through ClearEditors, which empties and hides
    // this panel.
    lblSaveResult->SetText(text);
    panelSaveResult->setVisible(!text.isEmpty());
    LayOut();
    UpdateActions();
}

bool TFrameModifyOrder::CanRemoveFrame()
{
    StopTimer();
    if (FDataUpdating)
        return false; // the save's answer is still to come
    // The question is asked only when there is something to lose: a missing order, a completed
    // save or an unedited order lets the page go at once.
    if (Order() == nullptr || FModifyCompleted || !OrderEdited())
        return true;
    return SheetWindows().DiscardOrderChanges(this);
}

// ---- Actions

void TFrameModifyOrder::UpdateActions()
{
    // Works the states out anew from the order, the permissions and the two flags, and remembers
    // nothing between calls. Handlers can therefore call it after any change, in any order.
    const TOrder *order = Order();
    const bool idle = order != nullptr && !FDataUpdating;
    const bool packing = order != nullptr && order->IsPackingOrder();
    // FCanModifyState holds the save back while a quote is out. An empty pickup text counts only
    // when that list is shown and may be changed, and a packing order needs no address.
    FButtons.btnPrimary->setEnabled(
        idle && FCanModifyState && OrderEdited() && !edtCustomerPhone->Text().isEmpty()
        && (!FCanChangePickupWishAt || !PickupListShown() || !dropPickupWishAt->Text().isEmpty())
        && (packing || !FAddress.lblMainAddress->Text().isEmpty()));
    // The immediate re-request sends the delivery again even when nothing else changed.
    if (FModifyType == TOrderModifyType::omtRequestDeliveryImmediatly)
        FButtons.btnPrimary->setEnabled(idle && FCanModifyState
                                        && !edtCustomerPhone->Text().isEmpty()
                                        && (packing || !FAddress.lblMainAddress->Text().isEmpty()));
    FButtons.btnSecondary->setEnabled(!FDataUpdating);
    edtCustomerPhone->setEnabled(idle && FPermissions.CanEditCustomerPhone);
    for (QWidget *w :
         {static_cast<QWidget *>(FAddress.panelAddress),
          static_cast<QWidget *>(FAddress.btnShowMap), static_cast<QWidget *>(edtDetailAddress)})
        w->setEnabled(idle && FPermissions.CanEditAddress && !packing);
    btnModifyPrice->setEnabled(idle && FPermissions.CanEditPayment);
    btnModifyMenu->setEnabled(idle && FPermissions.CanEditPayment);
    memoStoreOrderMemo->setEnabled(idle && FPermissions.CanEditMemo);
    // Contact-free is a delivery's: a packing order's box only clears a flag it came with (else a
    // card or cash payment could never be saved, ErrorUntactOrderCreate).
    chkIsUntact->setEnabled(idle && FPermissions.CanChangeUntact
                            && (!packing || chkIsUntact->Checked()));
    dropPickupWishAt->setEnabled(idle && FCanChangePickupWishAt);
    dropDropExpectedAt->setEnabled(idle && FCanChangeStoreDropExpectedAt);
    ShowPhoneClearButton(edtCustomerPhone);
}

// ---- The quote

void TFrameModifyOrder::ReloadDeliveryCharges()
{
    // Filling sets many values one after another; RefreshOrder asks for a single quote when it is
    // done.
    if (FFilling)
        return;
    FQuotes->Request(false, true);
}

// Asks the agency for a quote under ATicket. False means that nothing was sent: no order, no
// signed-in user, no store, or an order that gets no quote.
bool TFrameModifyOrder::SendQuote(std::uint64_t ATicket)
{
    TOrder *order = Order();
    const TUser *user = CurrentUser();
    const TStore *store = CurrentStore();
    if (order == nullptr || user == nullptr || !user->LoggedIn() || store == nullptr)
        return false;
    // The former quote is taken down before the order is examined, so an order that gets no new
    // quote does not go on showing the old one.
    FQuote.panelCannotDelivery->hide();
    FQuote.panelCharge->hide();
    const TOrdersStatus status = order->GetStatus();
    const TDelivery &delivery = order->CurrentDelivery();
    if (status < TOrdersStatus::osCreated || status > TOrdersStatus::osPrepared
        || delivery.GetDeliveryType() != TDeliveriesDeliveryType::ddtAgency
        || !delivery.IsBeforePickupFinished()) {
        LayOut();
        return false;
    }
    // Lowered before the request goes out, so the order cannot be saved on the strength of a quote
    // that is being replaced.
    FCanModifyState = false;
    UpdateActions();
    // The quote is asked with times the agency takes; the order keeps its own.
    auto copy = std::make_shared<TOrder>();
    copy->FromModel(*order, TAssignOp::aoCopy);
    const TDateTime now = SystemNow();
    // A pickup time that is missing or past is replaced in the copy: asked at 12:00, it becomes
    // 12:05.
    if (copy->GetPickupWishAt() < now)
        copy->SetPickupWishAt(now + kQuotePickupLeadMinutes * kMinuteDays);
    // Asked at 12:00, a reservation for 13:20 lies under the 90 minutes and is quoted for 13:35,
    // while one for 13:45 goes out unchanged.
    if (copy->GetIsReservation()
        && copy->GetDropWishAt() < now + kQuoteReservationMinMinutes * kMinuteDays)
        copy->SetDropWishAt(now + kQuoteReservationLeadMinutes * kMinuteDays);
    QPointer<TFrameModifyOrder> self(this);
    // The answer is read into the copy's delivery, so both callbacks share ownership of the copy.
    // That keeps it alive until the answer comes, even if the page has gone by then.
    copy->CurrentDelivery().ReadDeliveryPossibleAsync(
        store->GetStoreId(), copy->GetDropJibunAddress(), copy->GetDropRoadAddress(),
        edtDetailAddress->Text(), copy->GetTotalPayPrice(), copy->GetActualPayPrice(),
        copy->GetPrepaidPrice(), copy->GetPaymentCashPrice(), copy->GetPaymentCardPrice(),
        copy->GetIsUntact(), copy->GetIsReservation(), copy->GetPickupWishAt(),
        copy->GetDropWishAt(), copy->GetOrderAgencyId(), copy->GetOrderDropAddress(),
        copy->AddressSearchType() == TAddressSearchType::astSimpleSearch, copy->GetOrderId(), false,
        [self, copy, ATicket](TObject *) {
            if (self)
                self->QuoteArrived(copy, ATicket);
        },
        [self, copy, ATicket](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (self)
                self->QuoteFailed(copy, ATicket, AErrors);
        });
    return true;
}

// Takes over the answer to the newest request only. An older one describes an address, price or
// time the store may have changed since.
void TFrameModifyOrder::QuoteArrived(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket)
{
    // The ticket is closed before anything else is tested, so an answer that goes unused is
    // finished with as well.
    const bool newest = FQuotes->Finish(ATicket);
    TOrder *order = Order();
    if (!newest || order == nullptr) {
        UpdateActions();
        return;
    }
    FQuotes->AnswerTaken();
    FCanModifyState = true;
    TDelivery &quote = order->CurrentDelivery();
    // Only the delivery is taken over. The pickup and drop times that were moved for the request
    // stay behind on the copy.
    quote.FromModel(ACopy->CurrentDelivery(), TAssignOp::aoCopy);
    FDelivery.FrameAgencyInfo->show();
    FDelivery.FrameAgencyInfo->RefreshInfo(&quote, nullptr);
    FQuote.ShowQuote(quote, order->GetIsReservation());
    LayOut();
    UpdateActions();
}

void TFrameModifyOrder::QuoteFailed(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket,
                                    const TGqlErrors &AErrors)
{
    const bool newest = FQuotes->Finish(ATicket);
    TOrder *order = Order();
    // A refusal of an address the store has changed since says nothing of the new one.
    if (!newest || order == nullptr || QuoteFailureForOtherAddress(*ACopy, *order)) {
        UpdateActions();
        return;
    }
    // FCanModifyState is not raised here, so the primary button stays disabled until a later quote
    // is taken or the order is shown anew.
    FQuote.ShowRefusal(QuoteRefusalText(AErrors));
    LayOut();
    UpdateActions();
}

// ---- Helpers

void TFrameModifyOrder::ShowToast(const QString &AKey) const
{
    // An empty key stands for nothing to tell, so callers can pass a key on without testing it.
    if (!AKey.isEmpty())
        TFrmToastMessage::ShowToast(nullptr, LocaleText(AKey), TToastType::totWarning);
}

// ---- Layout

void TFrameModifyOrder::LayOutPage(const TOrderEditorGrid &AGrid)
{
    using namespace OrderEditorDesign;
    // Sizes are written in design pixels and scaled at each use, so a layout after a change of
    // scale needs no stored values corrected.
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int inner = px(12);
    const int w = width();
    const int h = height();
    const auto [margin, gap, columnWidth, left, right] = AGrid;

    // The left column: the customer, the address, the price.
    int y = LayOutCustomer(AGrid);

    panelPrice->setGeometry(left, y, columnWidth, px(kPriceHeight));
    const int priceInner = qMax(0, columnWidth - 2 * inner);
    const int titleWidth = FrameParts::TextWidth(lblTitleMenuPrice);
    // Positions inside the price panel count from the panel's own corner, which is why they start
    // at the inner margin and not at the column's left edge.
    lblTitleMenuPrice->setGeometry(inner, px(10), titleWidth, px(20));
    lblMenuCount->setGeometry(inner + titleWidth + px(6), px(10),
                              FrameParts::TextWidth(lblMenuCount), px(20));
    // Spans the full inner width behind the title and the count; being right-aligned, the amount
    // ends at the panel's inner edge.
    lblMenuPrice->setGeometry(inner, px(10), priceInner, px(20));
    lblPriceLines->setGeometry(inner, px(34), priceInner, px(18));
    const int totalTitle = FrameParts::TextWidth(lblTitleTotalPrice);
    lblTitleTotalPrice->setGeometry(inner, px(62), totalTitle, px(24));
    lblPaymentType->setGeometry(inner, px(86), priceInner, px(18));
    lblTotalPayPrice->setGeometry(inner + totalTitle, px(60), qMax(0, priceInner - totalTitle),
                                  px(28));
    y += px(kPriceHeight) + gap;
    const int half = qMax(0, (columnWidth - gap) / 2);
    btnModifyPrice->setGeometry(left, y, half, px(kPriceButtonHeight));
    // The second button takes what is left, so rounding loses no pixel: with a column of 301 and a
    // gap of 10 the first is 145 wide and the second 146.
    btnModifyMenu->setGeometry(left + half + gap, y, columnWidth - half - gap,
                               px(kPriceButtonHeight));
    const int leftBottom = y + px(kPriceButtonHeight);

    // The right column: the memo, the options and the delivery.
    y = px(kTop);
    memoStoreOrderMemo->setGeometry(right, y, columnWidth, px(kMemoHeight));
    y += px(kMemoHeight) + gap;
    int x = right;
    for (TFendixCheckBox *box : {chkIsPacking, chkIsUntact, chkIsReservation}) {
        // A hidden box takes no room, so those after it move up to the left.
        if (box->isHidden())
            continue;
        box->move(x, y + (px(kCheckHeight) - box->height()) / 2);
        x += box->width() + px(12);
    }
    FReorder.LayOut(right + columnWidth, y, px(kCheckHeight));
    y += px(kCheckHeight) + px(12);
    const int rightBottom = LayOutDelivery(right, y, columnWidth);

    // The buttons along the bottom; what a stopped save left, across the page above them; the
    // columns scroll in the part above both.
    const int buttonTop = h - px(kTop) - px(kButtonHeight);
    const int resultTop = buttonTop - gap - px(kSaveResultHeight);
    // While the save result is shown, the scrolling part loses its height of 48 design pixels and
    // one gap. Its position is worked out either way, so it is right the moment it appears.
    const int columnsEnd = panelSaveResult->isHidden() ? buttonTop : resultTop;
    // The taller of the two columns sets the height of the scrolled content.
    FColumns.LayOut(w, columnsEnd - gap, qMax(leftBottom, rightBottom) + gap, margin);
    FButtons.LayOut(this, AGrid, buttonTop);
    const int resultWidth = qMax(0, w - 2 * margin);
    panelSaveResult->setGeometry(left, resultTop, resultWidth, px(kSaveResultHeight));
    lblSaveResult->setGeometry(inner, 0, qMax(0, resultWidth - 2 * inner), px(kSaveResultHeight));
}

// Places the delivery from ATop downwards and returns where it ends, which the page compares with
// the left column's end.
int TFrameModifyOrder::LayOutDelivery(int ALeft, int ATop, int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int gap = px(OrderEditorDesign::kGap);
    int y = FDelivery.LayOut(ALeft, ATop, AWidth, gap);
    const bool pickup = !dropPickupWishAt->isHidden();
    const bool drop = !dropDropExpectedAt->isHidden();
    // Two lists share the row, a single one takes its whole width, and with none the row is
    // dropped and the quote moves up.
    if (pickup && drop) {
        const int halfWidth = qMax(0, (AWidth - gap) / 2);
        dropPickupWishAt->setGeometry(ALeft, y, halfWidth, px(kListHeight));
        dropDropExpectedAt->setGeometry(ALeft + halfWidth + gap, y, AWidth - halfWidth - gap,
                                        px(kListHeight));
    } else if (pickup || drop) {
        (pickup ? dropPickupWishAt : dropDropExpectedAt)
            ->setGeometry(ALeft, y, AWidth, px(kListHeight));
    }
    if (pickup || drop)
        y += px(kListHeight) + gap;

    return FQuote.LayOut(ALeft, y, AWidth, gap);
}
