/*
 * Lets a store choose pickup minutes, and where allowed customer arrival minutes, for a delivery
 * of an order, and shows the quote for that choice. RefreshContents() binds the order and asks for
 * the first quote; picking other pickup minutes asks for another. Requests go through the
 * scheduler FQuotes, which calls SendQuote() with a ticket, and answers come back with that ticket
 * to QuoteArrived() or QuoteFailed(), where TakeAnswer() drops outdated ones. FOrder and FDelivery
 * are plain pointers that the box does not delete, and a null FOrder means nothing is bound.
 * UpdateDataUpdating() turns the scheduler's state into the busy state that locks the minute boxes
 * and tells the host.
 */
#include "UFrameHandleDeliveryPossibleMain.h"

#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPossibleRules.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameParts.h"
#include "UFrameSelectMinutes.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrders.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>

namespace {

// Design sizes at 96 DPI.
constexpr int kPossibleWidth = 360;
constexpr int kPossibleSide = 16;
constexpr int kPossibleGap = 8;
constexpr int kPossibleDropBoxHeight = 56;
constexpr int kPossibleCannotHeight = 44;
constexpr int kPossiblePickupRowHeight = 40;
constexpr int kPossibleUntactRowHeight = 46; // the check box sizes itself to 45
constexpr int kPossibleNoteHeight = 28;
constexpr int kPossibleIconSide = 16;
constexpr int kPossibleInner = 12;
// The first quote's pickup when the store has no prepare time.

const TStore *CurrentStore()
{
    const TUser *user = CurrentUser();
    return user != nullptr ? user->CurrentStore() : nullptr;
}

// Zero means no user, no current store or a store whose prepare time is zero; callers do not tell
// these apart. ShowQuote() maps zero to kDefaultChosenMinutes before it compares minutes.
int StorePrepareTime()
{
    const TStore *store = CurrentStore();
    return store != nullptr ? store->GetProductPrepareTime() : 0;
}

// Reads the minutes back in the picker's own order, so an index into this list is also an index
// into the picker.
QList<int> ChoicesOf(const TFrameSelectMinutes *APicker)
{
    QList<int> minutes;
    for (int i = 0; i < APicker->Count(); ++i)
        minutes.append(APicker->GetMinute(i));
    return minutes;
}

// Every choice visible, each captioned with its minutes.
void FillPicker(TFrameSelectMinutes *APicker, const QString &ATitle, const QList<int> &AMinutes)
{
    // The lists run in parallel: entry i of the texts and of the visible flags belongs to minute
    // i, so all must have the same length.
    QStringList texts;
    QList<bool> visible;
    for (const int minute : AMinutes) {
        texts.append(MinuteButtonText(minute));
        visible.append(true);
    }
    APicker->SetContents(ATitle, AMinutes, visible, texts);
}

TFendixDropDownItemBox *MinuteBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                                  const char *ATitle)
{
    auto *box = FrameParts::Make<TFendixDropDownItemBox>(AParent, "dropdownboxes", AName);
    // The box opens the floating minute picker, not a list of its own.
    box->SetDropDownBehavior(TEditButtonBehavior::ebbCustom);
    box->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    box->SetTitleLocaleId(QLatin1String(ATitleKey));
    box->SetTitleLabel(QString::fromUtf8(ATitle));
    box->SetShowHintLabel(false);
    box->SetImageCollection(FoldPictures());
    // Image 0 is drawn while the box is closed and image 1 while it is opened.
    box->SetImageIndex(0);
    box->SetImageIndexOpened(1);
    box->SetImageMargins(QMargins(0, 0, 12, 0));
    return box;
}

} // namespace

TFrameHandleDeliveryPossibleMain::TFrameHandleDeliveryPossibleMain(QWidget *AParent,
                                                                   QWidget *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FQuotes(new TDeliveryQuoteScheduler(this))
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    FFrameDeliveryAgencyInfo = TFrameDeliveryAgencyInfo::Attach(panelMain);
    FFrameDeliveryAgencyInfo->hide();

    panelEdits = Make<TFendixPanel>(panelMain, "panels-background", "panelEdits");
    dropPickupWishAt =
        MinuteBox(panelEdits, "dropPickupWishAt",
                  "text.Orders.CurrentOrders.titleProductPrepareTime", "상품 준비시간");
    dropDropExpectedAt =
        MinuteBox(panelEdits, "dropDropExpectedAt", "text.Orders.CurrentOrders.titleDropExpectedAt",
                  "고객 도착 예상 시간");

    panelCharge = Make<TFendixPanel>(panelMain, "panels-background", "panelCharge");
    FFrameDeliveryCharge = TFrameDeliveryChargeMain::Attach(panelCharge);
    panelCannotDelivery =
        Make<TFendixPanel>(panelCharge, "panels-empty-red", "panelCannotDelivery");
    imgError = Make<TFendixImage>(panelCannotDelivery, "", "imgError");
    imgError->SetImageCollection(NoticePictures());
    imgError->SetImageIndex(0);
    lblCannotDelivery = FrameParts::Label(panelCannotDelivery, "labels-captions-medium-red",
                                          "lblCannotDelivery", nullptr, "배달할 수 없습니다.");
    lblCannotDelivery->SetMultiLine(true);
    lblCannotDelivery->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelPickupMinimumAtMain =
        Make<TFendixPanel>(panelCharge, "panels-rounded-light-grey", "panelPickupMinimumAtMain");
    panelDescPrepareProduct =
        Make<TFendixPanel>(panelPickupMinimumAtMain, "panel-noborder", "panelDescPrepareProduct");
    imgInfo = Make<TFendixImage>(panelDescPrepareProduct, "", "imgInfo");
    imgInfo->SetImageCollection(NoticePictures());
    imgInfo->SetImageIndex(1);
    lblDescPrepareProduct =
        FrameParts::Label(panelDescPrepareProduct, "labels-captions-regular-grey",
                          "lblDescPrepareProduct", nullptr, "대행료가 변경되었습니다.");
    lblDescPrepareProduct->SetEllipsis(true);
    lblDescPrepareProduct->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelPickupMinimumAt =
        Make<TFendixPanel>(panelPickupMinimumAtMain, "panel-noborder", "panelPickupMinimumAt");
    lblDescPickupMinimumAt =
        FrameParts::Label(panelPickupMinimumAt, "labels-captions-regular-grey",
                          "lblDescPickupMinimumAt", nullptr, "라이더 픽업 예상");
    lblDescPickupMinimumAt->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblPickupMinimumAt = FrameParts::Label(panelPickupMinimumAt, "labels-body2-medium-primary",
                                           "lblPickupMinimumAt", nullptr, "0분 후");
    lblPickupMinimumAt->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblPickupMinimumAt->SetEllipsis(true);
    chkIsUntact =
        FrameParts::CheckBox(panelPickupMinimumAt, "chkIsUntact", nullptr, "비대면 배달 요청");
    chkIsUntact->hide();
    // Runs after the parts it hides have been made, and before DesignHeight() below, which adds up
    // the parts that are not hidden.
    ResetQuoteParts();

    // Folding changes the breakdown's DesignHeight(), so the parts below it are moved first and
    // the host is then told to make room for the new height.
    connect(FFrameDeliveryCharge, &TFrameDeliveryChargeMain::FrameFoldChanged, this, [this] {
        LayOut();
        emit RearrangeContents();
    });
    // The scheduler decides when a quote goes out and calls back here; the returned bool tells it
    // whether a request was really started.
    FQuotes->SetSend([this](std::uint64_t ATicket) { return SendQuote(ATicket); });
    resize(kPossibleWidth, DesignHeight());
}

TFrameHandleDeliveryPossibleMain::~TFrameHandleDeliveryPossibleMain() = default;

// A box has to be made through here: the constructor makes no pickers, and RefreshContents() fills
// the pickup picker without checking it for null.
TFrameHandleDeliveryPossibleMain *TFrameHandleDeliveryPossibleMain::Attach(QWidget *AParent,
                                                                           QWidget *AOwnerForm)
{
    auto *box = CreateForm<TFrameHandleDeliveryPossibleMain>(AParent, AOwnerForm);
    // The pickers float over the owner form, made once the box has its scale.
    QWidget *form = AOwnerForm != nullptr ? AOwnerForm : AParent;
    // Each picker is a child of the form, not of this box, so it is not clipped to the box's area;
    // the drop-down box given with it is the one it belongs to.
    box->FFramePickupMinute = TFrameSelectMinutes::Attach(form, box->dropPickupWishAt);
    box->FFrameDropMinute = TFrameSelectMinutes::Attach(form, box->dropDropExpectedAt);
    connect(box->FFramePickupMinute, &TFrameSelectMinutes::MinuteSelected, box,
            &TFrameHandleDeliveryPossibleMain::PickupChosen);
    connect(box->FFrameDropMinute, &TFrameSelectMinutes::MinuteSelected, box,
            &TFrameHandleDeliveryPossibleMain::DropChosen);
    // A click on a box opens its picker over the other's; a second click closes it.
    const auto wire = [box](TFendixDropDownItemBox *ADrop, TFrameSelectMinutes *APicker,
                            TFendixDropDownItemBox *AOtherDrop, TFrameSelectMinutes *AOther) {
        connect(ADrop, &TFendixDropDownItemBox::DropDownOpened, box,
                [box, APicker, AOtherDrop, AOther] {
                    // The other picker is hidden and its box marked closed before this one opens,
                    // so two pickers do not overlap. ShowPicker() refuses to open while a quote is
                    // awaited.
                    box->ShowPicker(AOther, false);
                    AOtherDrop->SetOpened(false);
                    box->ShowPicker(APicker, true);
                });
        connect(ADrop, &TFendixDropDownItemBox::DropDownClosed, box,
                [box, APicker] { box->ShowPicker(APicker, false); });
    };
    wire(box->dropPickupWishAt, box->FFramePickupMinute, box->dropDropExpectedAt,
         box->FFrameDropMinute);
    wire(box->dropDropExpectedAt, box->FFrameDropMinute, box->dropPickupWishAt,
         box->FFramePickupMinute);
    box->show();
    return box;
}

// ---- Binding

void TFrameHandleDeliveryPossibleMain::RefreshContents(TOrder *AOrder, TDelivery *ADelivery)
{
    // A null order clears the box. A null delivery is allowed: the quote is then shown from its
    // temporary copy and written nowhere else.
    FOrder = AOrder;
    FDelivery = ADelivery;
    // Pickers left open would still offer the minutes of the earlier binding.
    HidePickers();
    if (FOrder == nullptr) {
        ClearContents();
        return;
    }
    const TDeliveryPossibleParts parts = DeliveryPossibleParts(*FOrder);
    // An additional delivery follows what the order already settled, so neither the arrival time
    // nor the contactless choice can be changed for it, whatever the rules in parts allow.
    FCanChangeDropExpectedAt = parts.CanChangeStoreDropExpectedAt && !FDeliveryAddition;
    FCanChangeIsUntact = parts.UntactEnabled && !FDeliveryAddition;
    dropDropExpectedAt->setVisible(FCanChangeDropExpectedAt);
    // An additional delivery goes as the order does: untact exactly when the order is.
    chkIsUntact->setVisible(FDeliveryAddition ? FOrder->GetIsUntact() : parts.UntactVisible);
    chkIsUntact->SetChecked(FDeliveryAddition ? FOrder->GetIsUntact() : parts.UntactChecked);
    chkIsUntact->setEnabled(FCanChangeIsUntact);

    // The choices must be in place before the quote is answered, since SelectDefaultMinutes()
    // picks the default from among them.
    FillPicker(FFramePickupMinute,
               LocaleText(QStringLiteral("text.Commons.TitleSelectPrepareMinutes")),
               PickupMinuteChoices(StorePrepareTime()));
    // The first quote is asked for the store's prepare time counted from now. The true flag makes
    // its answer also choose the default pickup minutes.
    ReadDeliveryPossible(true, ChosenMinutesTime(StorePrepareTime(), SystemNow()));
}

void TFrameHandleDeliveryPossibleMain::ClearContents()
{
    // Dropped first: without an order UpdateDataUpdating() below finds the box idle whatever the
    // scheduler still holds, and TakeAnswer() ignores an answer that arrives later.
    FOrder = nullptr;
    FDelivery = nullptr;
    FQuotes->Cancel();
    FDeliveryPossible = false;
    HidePickers();
    ResetQuoteParts();
    FFrameDeliveryAgencyInfo->ClearContents();
    UpdateDataUpdating();
    // Laid out after the quote parts are hidden, because both LayOut() and the host's rearranging
    // go by which parts are hidden.
    LayOut();
    emit RearrangeContents();
}

bool TFrameHandleDeliveryPossibleMain::CanChangeIsUntact() const
{
    return FOrder != nullptr && FCanChangeIsUntact;
}

bool TFrameHandleDeliveryPossibleMain::CanChangeStoreDropExpectedAt() const
{
    return FOrder != nullptr && FCanChangeDropExpectedAt;
}

bool TFrameHandleDeliveryPossibleMain::IsUntact() const
{
    return chkIsUntact->Checked();
}

TDateTime TFrameHandleDeliveryPossibleMain::GetSelectedPickupWishAt() const
{
    // Counted from the moment of the call, not from the moment of choosing: 20 minutes chosen at
    // 12:00 and read at 12:03 are counted from 12:03. A caller that needs one fixed time should
    // read it once and keep it.
    return ChosenMinutesTime(FPickupMinute, SystemNow());
}

TDateTime TFrameHandleDeliveryPossibleMain::GetSelectedStoreDropExpectedAt() const
{
    // Zero means that no arrival time was chosen here. FDropMinute may still hold minutes from an
    // earlier order, so the flag has to be tested before it is used.
    if (!FCanChangeDropExpectedAt)
        return 0;
    return ChosenMinutesTime(FDropMinute, SystemNow());
}

// ---- Quotes

void TFrameHandleDeliveryPossibleMain::ReadDeliveryPossible(bool ASelectDefaultPickupWishAt,
                                                            TDateTime APickupWishAt)
{
    if (FOrder == nullptr)
        return;
    // Stored before the request, because SendQuote() reads it when it runs. A request that had to
    // wait therefore goes out with the latest wanted time, not the one it was queued with.
    FWantedPickupWishAt = APickupWishAt;
    FQuotes->Request(ASelectDefaultPickupWishAt, true);
    UpdateDataUpdating();
}

// Returns false, with nothing sent and the display untouched, when there is no bound order or no
// current store. Otherwise it starts the request and returns true, and the answer comes back later
// under ATicket.
bool TFrameHandleDeliveryPossibleMain::SendQuote(std::uint64_t ATicket)
{
    const TStore *store = CurrentStore();
    if (FOrder == nullptr || store == nullptr)
        return false;
    // The old quote is taken off the display at once, so its price does not stand beside minutes
    // it was not asked for.
    FDeliveryPossible = false;
    ResetQuoteParts();
    LayOut();
    emit RearrangeContents();

    // The quote is read into a copy of the delivery: the popup may close before it answers.
    auto quote = std::make_shared<TDelivery>();
    // The copy starts from the bound delivery's data. Both the bound delivery and the order stay
    // unchanged while the request runs.
    if (FDelivery != nullptr)
        quote->FromModel(*FDelivery, TAssignOp::aoCopy);
    const TOrder &order = *FOrder;
    // The order's id goes along when this is an additional delivery or the order already has one;
    // a first delivery sends 0.
    const double sameAgencyOrderId =
        FDeliveryAddition || order.Deliveries().Count() > 0 ? order.GetOrderId() : 0;
    // An additional rider collects nothing: the order's payment stays with its first delivery.
    const auto collected = [this](std::int64_t AAmount) {
        return FDeliveryAddition ? std::int64_t{0} : AAmount;
    };
    // Both callbacks capture this, which may be destroyed before the answer comes. The token is
    // captured by value and asked first, so no member is touched once the box is gone. The success
    // callback also holds the shared quote, which keeps it alive until then.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    quote->ReadDeliveryPossibleAsync(
        store->GetStoreId(), order.GetDropJibunAddress(), order.GetDropRoadAddress(),
        order.GetDropAddressDetail(), order.GetTotalPayPrice(), order.GetActualPayPrice(),
        collected(order.GetPrepaidPrice()), collected(order.GetPaymentCashPrice()),
        collected(order.GetPaymentCardPrice()), order.GetIsUntact(), order.GetIsReservation(),
        FWantedPickupWishAt, order.GetDropWishAt(), order.GetOrderAgencyId(),
        order.GetOrderDropAddress(), false, sameAgencyOrderId, FDeliveryAddition,
        [this, alive, quote, ATicket](TObject *) {
            if (alive.IsAlive())
                QuoteArrived(quote, ATicket);
        },
        [this, alive, ATicket](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (alive.IsAlive())
                QuoteFailed(ATicket, AErrors);
        });
    return true;
}

// The gate both kinds of answer pass through. An empty result means the answer must change
// nothing; true means it must also choose the default minutes, and false that the minutes already
// chosen stay. Test the optional itself first: a contained false is still an accepted answer.
std::optional<bool> TFrameHandleDeliveryPossibleMain::TakeAnswer(std::uint64_t ATicket)
{
    // Every answer is reported as finished, outdated ones too, before it is judged. The busy state
    // is then worked out again even for a dropped answer.
    const bool newest = FQuotes->Finish(ATicket);
    if (!newest || FOrder == nullptr) {
        UpdateDataUpdating();
        return std::nullopt;
    }
    // The wish for default minutes is read before the scheduler is told that the answer was taken.
    const bool selectDefault = FQuotes->SetDefaultPickupWanted();
    FQuotes->AnswerTaken();
    return selectDefault;
}

void TFrameHandleDeliveryPossibleMain::QuoteArrived(const std::shared_ptr<TDelivery> &AQuote,
                                                    std::uint64_t ATicket)
{
    // An answer to an older state or one that outlived the binding changes nothing.
    const std::optional<bool> taken = TakeAnswer(ATicket);
    if (!taken)
        return;
    const bool selectDefault = *taken;
    // The bound delivery takes over the quote, so its holder sees the same figures as the box.
    // Without one the temporary copy is shown directly.
    if (FDelivery != nullptr)
        FDelivery->FromModel(*AQuote, TAssignOp::aoCopy);
    try {
        ShowQuote(FDelivery != nullptr ? *FDelivery : *AQuote, selectDefault);
    } catch (const std::exception &AError) {
        // The answer stays unshown, but the box (and its popup) never stays busy.
        FChoosingDefault = false;
        // The flag above is reset because SelectDefaultMinutes() clears it by a plain assignment,
        // which an exception skips. Left set, it would make PickupChosen() ignore the user's next
        // choice.
        LoggerHandler().Warn(QStringLiteral("DELIVERY_POSSIBLE_NOT_SHOWN"),
                             QStringLiteral("a delivery quote could not be shown: ")
                                 + QString::fromUtf8(AError.what()),
                             nlohmann::ordered_json{{"orderId", FOrder->GetOrderId()}});
    }
    // Comes after ShowQuote(), which may have asked for another quote; the busy state then takes
    // that one into account too.
    UpdateDataUpdating();
}

void TFrameHandleDeliveryPossibleMain::ShowQuote(const TDelivery &AQuote, bool ASelectDefault)
{
    // Turns an accepted quote into the display. The parts are shown and filled before LayOut(),
    // which skips hidden ones, and the minutes are chosen last because that can start a new quote.
    FDeliveryPossible = true;
    panelCannotDelivery->hide();
    FFrameDeliveryCharge->show();
    panelPickupMinimumAtMain->show();
    FFrameDeliveryAgencyInfo->show();
    FFrameDeliveryAgencyInfo->RefreshInfo(&AQuote, nullptr);
    FFrameDeliveryCharge->RefreshContents(&AQuote, false);
    const bool reservation = FOrder->GetIsReservation();
    // Compares the delivery price known before with the one just quoted. An empty note hides its
    // row, and LayOut() then gives that row no height.
    const QString note =
        QuoteNoteText(reservation, FOrder->PreDeliveryPossible().GetTotalDeliveryPrice(),
                      AQuote.GetTotalDeliveryPrice());
    lblDescPrepareProduct->SetText(note);
    panelDescPrepareProduct->setVisible(!note.isEmpty());
    // A reservation's additional rider is sent for the order's own pickup, not for the time the
    // quote was asked with: the current delivery's expected pickup is the one that holds.
    const TDateTime pickupExpectedAt = FDeliveryAddition && reservation
                                           ? FOrder->CurrentDelivery().GetPickupExpectedAt()
                                           : AQuote.GetPickupExpectedAt();
    lblPickupMinimumAt->SetText(QuotedPickupText(reservation, pickupExpectedAt, SystemNow()));
    LayOut();
    emit RearrangeContents();
    if (ASelectDefault) {
        // The minutes this answer was asked with: RefreshContents() requests the first quote for
        // the store's prepare time.
        const int quoted = StorePrepareTime();
        SelectDefaultMinutes(AQuote.GetDeliveryAgencyId());
        // An additional delivery is requested at the minutes chosen here: when they are not the
        // ones just quoted, its quote is read again for them.
        const auto minutes = [](int AMinutes) {
            return AMinutes > 0 ? AMinutes : kDefaultChosenMinutes;
        };
        // Quoted for 20 and defaulting to 30, the quote is read again for 30; defaulting to 20, it
        // stands. Zero and kDefaultChosenMinutes count as equal, so that pair causes no second
        // request. The second request passes false, so its answer does not choose defaults again
        // and the exchange ends there.
        if (FDeliveryAddition && !reservation && FPickupMinute >= 0
            && minutes(FPickupMinute) != minutes(quoted))
            ReadDeliveryPossible(false, ChosenMinutesTime(FPickupMinute, SystemNow()));
    } else {
        // The pickup minutes stay as the user chose them; the arrival choices are built again from
        // them and start at the first one.
        RebuildDropChoices();
    }
}

// Picks the default pickup minutes for the given agency; QuoteFailed() passes an empty id because
// no agency has answered.
void TFrameHandleDeliveryPossibleMain::SelectDefaultMinutes(const QString &ADeliveryAgencyId)
{
    const QList<int> choices = ChoicesOf(FFramePickupMinute);
    const int index = DefaultPickupChoiceOfBox(choices, CurrentStore(), ADeliveryAgencyId);
    // Selecting a minute leads to PickupChosen(). With the flag set it records the minute and its
    // text but sends no request, so an answer does not set off a further quote by itself.
    FChoosingDefault = true;
    // A negative index means there is no default among the choices; the picker then keeps its
    // selection.
    if (index >= 0)
        FFramePickupMinute->SetSelectedMinute(choices.at(index));
    FChoosingDefault = false;
    // Needed here because PickupChosen() returns before this step while a default is being chosen.
    RebuildDropChoices();
}

// A refusal passes the same ticket check as a quote, so a late refusal cannot replace the display
// of a newer request. The reason takes the place of the breakdown and the pickup panel, while the
// minute boxes stay for another try.
void TFrameHandleDeliveryPossibleMain::QuoteFailed(std::uint64_t ATicket, const TGqlErrors &AErrors)
{
    const std::optional<bool> taken = TakeAnswer(ATicket);
    if (!taken)
        return;
    const bool selectDefault = *taken;
    FDeliveryPossible = false;
    FFrameDeliveryCharge->hide();
    panelPickupMinimumAtMain->hide();
    panelCannotDelivery->show();
    lblCannotDelivery->SetText(QuoteRefusalText(AErrors));
    LayOut();
    emit RearrangeContents();
    // The store may still carry the order itself: its times start from the store's own default
    // minutes, not from none (which would promise the customer five minutes).
    if (selectDefault)
        SelectDefaultMinutes(QString());
    // Run last, so the boxes are unlocked after the refusal and the default minutes are in place.
    UpdateDataUpdating();
}

// Brings the display to the state between quotes: neither a price nor a refusal is shown. The
// minute boxes are left alone, and so is the note's text, which is hidden along with the panel
// around it.
void TFrameHandleDeliveryPossibleMain::ResetQuoteParts()
{
    lblCannotDelivery->SetText({});
    lblPickupMinimumAt->SetText({});
    FFrameDeliveryAgencyInfo->hide();
    FFrameDeliveryCharge->hide();
    panelPickupMinimumAtMain->hide();
    panelCannotDelivery->hide();
}

// ---- Minutes

void TFrameHandleDeliveryPossibleMain::PickupChosen(int AMinute)
{
    // The picker and its box keep separate open states, so both are closed here.
    ShowPicker(FFramePickupMinute, false);
    dropPickupWishAt->SetOpened(false);
    FPickupMinute = AMinute;
    dropPickupWishAt->SetText(PickupChoiceText(AMinute));
    // The default chosen from an answer asks for nothing: that answer is the quote of it.
    if (FChoosingDefault)
        return;
    // The arrival choices depend on the pickup minutes, so they are renewed at once, without
    // waiting for the quote.
    RebuildDropChoices();
    // Passes false: the answer must not replace the user's choice with the default.
    ReadDeliveryPossible(false, ChosenMinutesTime(AMinute, SystemNow()));
}

// Asks for no new quote: SendQuote() passes the order's own drop wish, not these minutes, so the
// quote does not depend on them.
void TFrameHandleDeliveryPossibleMain::DropChosen(int AMinute)
{
    ShowPicker(FFrameDropMinute, false);
    dropDropExpectedAt->SetOpened(false);
    FDropMinute = AMinute;
    dropDropExpectedAt->SetText(DropChoiceText(AMinute));
}

void TFrameHandleDeliveryPossibleMain::RebuildDropChoices()
{
    // Without a changeable arrival time the picker and FDropMinute are left as they are;
    // GetSelectedStoreDropExpectedAt() returns 0 in that case.
    if (!FCanChangeDropExpectedAt)
        return;
    const QList<int> choices = DropExpectedMinuteChoices(FFramePickupMinute->SelectedMinute());
    FillPicker(FFrameDropMinute,
               LocaleText(QStringLiteral("text.Orders.CurrentOrders.titleSelectDropExpectedAt")),
               choices);
    // first() needs a non-empty list, so DropExpectedMinuteChoices() must give at least one minute
    // for whatever is selected as pickup. An arrival time chosen earlier is replaced by this first
    // choice.
    FFrameDropMinute->SetSelectedMinute(choices.first());
}

void TFrameHandleDeliveryPossibleMain::ShowPicker(TFrameSelectMinutes *APicker, bool AShow)
{
    // The pickers are made in Attach(), after the constructor, so a null one is skipped.
    if (APicker == nullptr)
        return;
    // A request to show while a quote is awaited hides the picker instead, so no minutes can be
    // picked before the answer.
    if (AShow && !FDataUpdating)
        APicker->Popup();
    else
        APicker->hide();
}

void TFrameHandleDeliveryPossibleMain::HidePickers()
{
    ShowPicker(FFramePickupMinute, false);
    ShowPicker(FFrameDropMinute, false);
    dropPickupWishAt->SetOpened(false);
    dropDropExpectedAt->SetOpened(false);
}

// Has to be called after each change of FOrder or of the scheduler's state, since nothing else
// refreshes the busy state.
void TFrameHandleDeliveryPossibleMain::UpdateDataUpdating()
{
    // A box that forgot its order waits for nothing: the answer still on its way is dropped.
    const bool busy = FOrder != nullptr && (FQuotes->Running() || FQuotes->Waiting());
    // Goes on only when the state changes, so listeners get one signal per change however often
    // this is called.
    if (busy == FDataUpdating)
        return;
    // Set before the pickers are hidden and the signal is sent, so that code run from either
    // already finds the new state.
    FDataUpdating = busy;
    // A reservation's additional delivery is picked up when the order is: no minutes to choose.
    const bool fixedPickup = FDeliveryAddition && FOrder != nullptr && FOrder->GetIsReservation();
    dropPickupWishAt->setEnabled(!busy && !fixedPickup);
    dropDropExpectedAt->setEnabled(!busy);
    // The agency part is told in both directions, so it leaves its busy display again when the
    // answer has come.
    FFrameDeliveryAgencyInfo->SetDataUpdating(busy);
    if (busy)
        HidePickers();
    emit DataUpdatingChanged(busy);
}

// ---- Texts of the tests and the popups

QString TFrameHandleDeliveryPossibleMain::CannotDeliverText() const
{
    return lblCannotDelivery->Text();
}

bool TFrameHandleDeliveryPossibleMain::CannotDeliverShown() const
{
    // isHidden() asks about the panel's own flag. isVisible() would also be false while a parent
    // is not on screen, although the refusal is set to show.
    return !panelCannotDelivery->isHidden();
}

QString TFrameHandleDeliveryPossibleMain::PickupMinimumText() const
{
    // Empty while the panel is hidden, so a time is reported only together with a shown quote.
    return panelPickupMinimumAtMain->isHidden() ? QString() : lblPickupMinimumAt->Text();
}

QString TFrameHandleDeliveryPossibleMain::NoteText() const
{
    // Gives the last text set, even while the note is hidden; NoteShown() tells whether it counts.
    return lblDescPrepareProduct->Text();
}

bool TFrameHandleDeliveryPossibleMain::NoteShown() const
{
    // Both flags are needed: hiding the outer panel does not set the inner panel's own hidden
    // flag.
    return !panelPickupMinimumAtMain->isHidden() && !panelDescPrepareProduct->isHidden();
}

// ---- Layout

bool TFrameHandleDeliveryPossibleMain::event(QEvent *AEvent)
{
    // Skipped while a quote is awaited, when the pickers are already hidden, and while no order is
    // bound. The cast below relies on this event number being used only for TCloseDropDownsEvent.
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns && !FDataUpdating
        && FOrder != nullptr) {
        // A press anywhere but on the two boxes or inside a picker closes the pickers.
        QWidget *pressed = static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed;
        // A part counts as pressed when the press hit it or one of its descendants. With no
        // pressed widget the test fails for every part, so the pickers close.
        const auto within = [pressed](const QWidget *AWidget) {
            return AWidget != nullptr && pressed != nullptr
                   && (pressed == AWidget || AWidget->isAncestorOf(pressed));
        };
        if (!within(dropPickupWishAt) && !within(dropDropExpectedAt) && !within(FFramePickupMinute)
            && !within(FFrameDropMinute))
            HidePickers();
    }
    // Passed on in every case, so the base class still handles this event and all the others.
    return TFendixFormBase::event(AEvent);
}

void TFrameHandleDeliveryPossibleMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// The height in 96 DPI units that the visible parts need. It must count the same parts and gaps as
// LayOut(), or the host reserves the wrong room. With just the pickup box shown it is 8 + 56 + 8 =
// 72; the arrival box makes it 136, and a refusal adds 44 + 8 for 188.
int TFrameHandleDeliveryPossibleMain::DesignHeight() const
{
    int height = kPossibleGap;
    if (!FFrameDeliveryAgencyInfo->isHidden())
        height += TFrameDeliveryAgencyInfo::kDesignHeight + kPossibleGap;
    height += kPossibleDropBoxHeight + kPossibleGap;
    if (!dropDropExpectedAt->isHidden())
        height += kPossibleDropBoxHeight + kPossibleGap;
    int charge = 0;
    if (!panelCannotDelivery->isHidden())
        charge += kPossibleCannotHeight + kPossibleGap;
    if (!FFrameDeliveryCharge->isHidden())
        charge += FFrameDeliveryCharge->DesignHeight() + kPossibleGap;
    // With the note and the contactless check both shown this adds 40 + 28 + 46 + 8 = 122.
    if (!panelPickupMinimumAtMain->isHidden())
        charge += kPossiblePickupRowHeight
                  + (panelDescPrepareProduct->isHidden() ? 0 : kPossibleNoteHeight)
                  + (chkIsUntact->isHidden() ? 0 : kPossibleUntactRowHeight) + kPossibleGap;
    return height + charge;
}

// Stacks the visible parts from top to bottom: agency, minute boxes, charge area. y runs in the
// main panel's coordinates, while edits and area start from 0 inside their own panels. Sizes are
// scaled one by one to the form's scale.
void TFrameHandleDeliveryPossibleMain::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kPossibleSide);
    const int gap = px(kPossibleGap);
    // At the design width this is 360 - 2 * 16 = 328; the lower bound keeps a very narrow box from
    // giving negative widths.
    const int inner = qMax(0, width() - 2 * side);
    panelMain->setGeometry(rect());
    int y = gap;
    if (!FFrameDeliveryAgencyInfo->isHidden()) {
        FFrameDeliveryAgencyInfo->setGeometry(side, y, inner,
                                              px(TFrameDeliveryAgencyInfo::kDesignHeight));
        y += FFrameDeliveryAgencyInfo->height() + gap;
    }
    int edits = 0;
    dropPickupWishAt->setGeometry(0, 0, inner, px(kPossibleDropBoxHeight));
    edits += px(kPossibleDropBoxHeight);
    if (!dropDropExpectedAt->isHidden()) {
        dropDropExpectedAt->setGeometry(0, edits + gap, inner, px(kPossibleDropBoxHeight));
        edits += gap + px(kPossibleDropBoxHeight);
    }
    panelEdits->setGeometry(side, y, inner, edits);
    y += edits + gap;

    // The charge area: the cannot-deliver note, the breakdown, the pickup panel.
    int area = 0;
    const int pad = px(kPossibleInner);
    if (!panelCannotDelivery->isHidden()) {
        panelCannotDelivery->setGeometry(0, area, inner, px(kPossibleCannotHeight));
        const int icon = px(kPossibleIconSide);
        imgError->setGeometry(pad, (px(kPossibleCannotHeight) - icon) / 2, icon, icon);
        // At 96 DPI the icon spans 12 to 28 and the text starts at 36. Its width of 328 - 36 - 16
        // = 276 leaves 16 free at the right.
        lblCannotDelivery->setGeometry(2 * pad + icon - px(4), 0, qMax(0, inner - 3 * pad - icon),
                                       px(kPossibleCannotHeight));
        area += px(kPossibleCannotHeight) + gap;
    }
    if (!FFrameDeliveryCharge->isHidden()) {
        // DesignHeight() changes with folding, so it is read again on every layout.
        const int charge = px(FFrameDeliveryCharge->DesignHeight());
        FFrameDeliveryCharge->setGeometry(0, area, inner, charge);
        area += charge + gap;
    }
    if (!panelPickupMinimumAtMain->isHidden()) {
        int row = 0;
        const int noteHeight = panelDescPrepareProduct->isHidden() ? 0 : px(kPossibleNoteHeight);
        if (noteHeight > 0) {
            panelDescPrepareProduct->setGeometry(0, 0, inner, noteHeight);
            const int icon = px(kPossibleIconSide);
            imgInfo->setGeometry(pad, (noteHeight - icon) / 2 + px(2), icon, icon);
            lblDescPrepareProduct->setGeometry(pad + icon + px(6), px(2),
                                               qMax(0, inner - 2 * pad - icon - px(6)), noteHeight);
            row = noteHeight;
        }
        // The pickup time has its row; the contactless check, when shown, the row below it (beside
        // the time it left no room for the time's text).
        const int rowHeight = px(kPossiblePickupRowHeight);
        const int untactHeight = chkIsUntact->isHidden() ? 0 : px(kPossibleUntactRowHeight);
        // The panel covers both rows, since the check box is its child and would be cut off below
        // a single row.
        panelPickupMinimumAt->setGeometry(0, row, inner, rowHeight + untactHeight);
        const int descWidth = FrameParts::TextWidth(lblDescPickupMinimumAt);
        lblDescPickupMinimumAt->setGeometry(pad, 0, descWidth, rowHeight);
        // The time starts right after the caption's measured width, so a longer caption moves it
        // along and narrows it, down to zero width.
        const int timeLeft = pad + descWidth + px(8);
        lblPickupMinimumAt->setGeometry(timeLeft, 0, qMax(0, inner - pad - timeLeft), rowHeight);
        if (untactHeight > 0) {
            // The size is brought up to date first, because the centring below uses the check
            // box's height.
            chkIsUntact->UpdateAutoSize();
            chkIsUntact->move(pad, rowHeight + (untactHeight - chkIsUntact->height()) / 2);
        }
        panelPickupMinimumAtMain->setGeometry(0, area, inner, row + rowHeight + untactHeight);
        area += row + rowHeight + untactHeight + gap;
    }
    // Each part added a gap after itself, so the last one is taken off: a refusal alone gives 52 -
    // 8 = 44. With no part shown the height is 0.
    panelCharge->setGeometry(side, y, inner, qMax(0, area - (area > 0 ? gap : 0)));
}
