// The order sheet's pickup minutes and its delivery quote: which choices the pickup box offers,
// how a choice becomes the sheet's pickup time, when a quote is asked for, and how an answer or
// a refusal shows (the agency box, the charge box, the pickup panel, the cannot-deliver panel).

#include "UFrameCreateOrder.h"

#include "UDeliveries.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderEditorParts.h"
#include "UOrders.h"
#include "USheetRules.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UTimeTextHelpers.h"
#include "UUsers.h"

#include <QPointer>

namespace {

// Design sizes of the delivery column at 96 DPI.
constexpr int kQuoteOptionsHeight = 28;
constexpr int kQuotePickupBoxHeight = 56;
constexpr int kQuoteGap = 8;

} // namespace

// ---- Pickup minutes

void TFrameCreateOrder::RebuildPickupChoices()
{
    // FSelectingPickup marks the selection change as the program's own. The box's
    // DropDownItemSelected handler tests it, so emptying the list does not count as a choice made
    // by hand.
    FSelectingPickup = true;
    dropPickupWishAt->Items().Clear();
    dropPickupWishAt->SetSelectedIndex(-1);
    FSelectingPickup = false;
    // Emptied before the store is looked up, so that without a store the box and FPickupChoices
    // are both empty and still match.
    FPickupChoices.clear();
    const TStore *store = CurrentStore();
    if (store == nullptr)
        return;
    FPickupChoices = PickupMinuteChoices(store->GetProductPrepareTime());
    const QString pattern = LocaleText(QStringLiteral("formats.minutes"));
    // The items go in in the order of FPickupChoices, so a row of the box and a position in the
    // list are the same index. The default choices rely on that.
    for (const int minutes : FPickupChoices)
        dropPickupWishAt->Items().Add(FormatLocaleText(pattern, {minutes}));
    dropPickupWishAt->DropDownPanel()->SetDropDownCount(8);
}

// Changes the box only. A caller has to follow it with ApplyPickupWishAt, or the sheet keeps its
// former pickup time.
void TFrameCreateOrder::SelectPickupChoice(int AIndex)
{
    FSelectingPickup = true;
    dropPickupWishAt->SetSelectedIndex(AIndex);
    FSelectingPickup = false;
}

// Needs the sheet to be bound already (FOrder and its lifetime token), because ApplyPickupWishAt
// reaches the order through Sheet() and does nothing without one.
void TFrameCreateOrder::SelectDefaultPickupAfterLoading()
{
    SelectPickupChoice(DefaultPickupChoiceAfterLoading(FPickupChoices, CurrentStore()));
    ApplyPickupWishAt();
}

void TFrameCreateOrder::PickupChosenByHand()
{
    FQuote.panelCannotDelivery->hide();
    // QuoteAllowedNow asks this box for IsValid(), so its state is settled before the reload
    // below.
    dropPickupWishAt->ForceValidState();
    RefreshPickupTitle();
    ApplyPickupWishAt();
    // The scheduler hears of the choice before the new request is made, and that request does not
    // ask for a default pickup time, so the store's own choice is kept apart from the automatic
    // one.
    FQuotes->PickupChosenByHand();
    ReloadDeliveryCharges(false);
    SaveSheet();
    UpdateActions();
}

void TFrameCreateOrder::RefreshPickupTitle()
{
    // Reads FOrder and not Sheet(), because FillEditors calls this while the order's lifetime
    // token is not set yet.
    const TOrder *sheet = FOrder;
    const bool packing = sheet != nullptr && sheet->GetServeType() == TOrdersServeType::ostPacking;
    dropPickupWishAt->SetTitleLabel(
        LocaleText(packing ? QStringLiteral("text.Orders.CreateOrders.CustomerPickupTime")
                           : QStringLiteral("text.Orders.CurrentOrders.titleProductPrepareTime")));
}

// Works the time out from the chosen text and the present moment, so the same choice gives another
// time later on. That is why it runs again right before a quote is asked for or an order is
// created.
void TFrameCreateOrder::ApplyPickupWishAt()
{
    TOrder *sheet = Sheet();
    if (sheet == nullptr || sheet->GetIsReservation())
        return;
    const QString text = dropPickupWishAt->Text();
    if (!text.isEmpty() && text == LocaleText(QStringLiteral("text.Orders.Commons.NoChanges"))) {
        // The "no changes" entry stands for no time at all: a pending change of the field is
        // dropped instead of a new time being written.
        if (TField *field = sheet->GetField(QStringLiteral("pickupWishAt")))
            field->DiscardChanges();
        return;
    }
    sheet->SetPickupWishAt(PickupWishAtOf(text, SystemNow()));
}

// ---- Asking for the quote

bool TFrameCreateOrder::QuoteAllowedNow(const TOrder &ASheet) const
{
    // One of the two address forms is enough. The pickup time comes from the sheet and not from
    // the box, so both callers run ApplyPickupWishAt first.
    return QuoteAllowed(
        {dropPickupWishAt->IsValid(),
         !ASheet.GetDropJibunAddress().isEmpty() || !ASheet.GetDropRoadAddress().isEmpty(),
         ASheet.GetPickupWishAt(), SystemNow(), ASheet.GetActualPayPrice(), ASheet.PaymentType()});
}

void TFrameCreateOrder::RefreshQuote()
{
    ReloadDeliveryCharges(false);
}

// Decides whether the sheet needs a quote and leaves the sending to the scheduler, which calls
// SendQuote. A busy editor is passed over entirely, so filling in an order starts no request.
void TFrameCreateOrder::ReloadDeliveryCharges(bool ASetDefaultRefreshPickupWishAt, bool AAtOnce)
{
    TOrder *sheet = Sheet();
    if (FDataUpdating || sheet == nullptr || CurrentStore() == nullptr)
        return;
    const TOrdersServeType serve = sheet->GetServeType();
    if (serve == TOrdersServeType::ostHall || serve == TOrdersServeType::ostPacking) {
        // Hall and packing orders need no delivery agency, so the missing quote must not hold them
        // back, and a request still waiting is dropped.
        FCanRequestDelivery = true;
        FQuotes->Cancel();
        UpdateActions();
        return;
    }
    ApplyPickupWishAt();
    // The last quote may not fit the changed sheet, so the permission is withdrawn here and comes
    // back only when QuoteArrived accepts an answer.
    FCanRequestDelivery = false;
    if (QuoteAllowedNow(*sheet))
        FQuotes->Request(ASetDefaultRefreshPickupWishAt, AAtOnce);
    else
        FQuotes->Cancel();
    UpdateActions();
}

// The scheduler's way to send: false tells it that nothing went out. The ticket travels with the
// request and comes back through Finish, which tells whether the answer is the newest.
bool TFrameCreateOrder::SendQuote(std::uint64_t ATicket)
{
    TOrder *sheet = Sheet();
    const TStore *store = CurrentStore();
    // The same conditions as in ReloadDeliveryCharges are checked again, since the sheet may have
    // changed between the request and its sending.
    if (FDataUpdating || sheet == nullptr || store == nullptr
        || sheet->GetServeType() == TOrdersServeType::ostHall
        || sheet->GetServeType() == TOrdersServeType::ostPacking)
        return false;
    ApplyPickupWishAt();
    if (!QuoteAllowedNow(*sheet))
        return false;
    FQuote.panelCannotDelivery->hide();
    FQuote.panelCharge->hide();

    // The request owns its copy of the sheet until its answer was handled.
    auto copy = std::make_shared<TOrder>();
    // The answer is read into the copy's delivery, so the sheet stays untouched until QuoteArrived
    // accepts it. The copy also records the state that was asked about, for comparing with the
    // sheet later.
    copy->FromModel(*sheet, TAssignOp::aoCopy);
    const QPointer<TFrameCreateOrder> self(this);
    TOnQueryCompletedRef done = [self, copy, ATicket](TObject *) {
        if (self)
            self->QuoteArrived(copy, ATicket);
    };
    TOnQueryErrorRef failed = [self, copy, ATicket](TObject *, int, const TGqlErrors &AErrors,
                                                    const QString &) {
        if (self)
            self->QuoteFailed(copy, ATicket, AErrors);
    };
    ReadQuote(*copy, store->GetStoreId(), std::move(done), std::move(failed));
    return true;
}

// ACopy is taken by reference and must live until a callback has run; both callers ensure this by
// capturing its shared pointer in the callbacks.
void TFrameCreateOrder::ReadQuote(TOrder &ACopy, int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError)
{
    if (FQuoteReader) {
        FQuoteReader(ACopy, std::move(AOnCompleted), std::move(AOnError));
        return;
    }
    // The detail address comes from the edit and not from the copy, so text not yet written into
    // the sheet counts as well.
    ACopy.CurrentDelivery().ReadDeliveryPossibleAsync(
        AStoreId, ACopy.GetDropJibunAddress(), ACopy.GetDropRoadAddress(), edtDetailAddress->Text(),
        ACopy.GetTotalPayPrice(), ACopy.GetActualPayPrice(), ACopy.GetPrepaidPrice(),
        ACopy.GetPaymentCashPrice(), ACopy.GetPaymentCardPrice(), ACopy.GetIsUntact(),
        ACopy.GetIsReservation(), ACopy.GetPickupWishAt(), ACopy.GetDropWishAt(),
        ACopy.GetOrderAgencyId(), ACopy.GetOrderDropAddress(),
        ACopy.AddressSearchType() == TAddressSearchType::astSimpleSearch, 0, false,
        std::move(AOnCompleted), std::move(AOnError));
}

// Asks the same question as a quote but outside the scheduler: there is no ticket, and the answer
// stays in the copy. On false neither callback is called.
bool TFrameCreateOrder::ReadCreationPreCheck(TOnQueryCompletedRef AOnCompleted,
                                             TOnQueryErrorRef AOnError)
{
    TOrder *sheet = Sheet();
    const TStore *store = CurrentStore();
    if (sheet == nullptr || store == nullptr)
        return false;
    // The read owns its copy of the sheet until it has answered.
    auto copy = std::make_shared<TOrder>();
    copy->FromModel(*sheet, TAssignOp::aoCopy);
    ReadQuote(
        *copy, store->GetStoreId(),
        [copy, done = std::move(AOnCompleted)](TObject *ASender) {
            if (done)
                done(ASender);
        },
        [copy, failed = std::move(AOnError)](TObject *ASender, int AStatus,
                                             const TGqlErrors &AErrors, const QString &AContent) {
            if (failed)
                failed(ASender, AStatus, AErrors, AContent);
        });
    return true;
}

// The waiting request is cancelled before the permission is withdrawn, so that its answer does not
// grant it again.
void TFrameCreateOrder::ShowCreationPreCheckRefusal(const TGqlErrors &AErrors)
{
    // The agency wants an extra charge the store has not agreed to: nothing may be requested
    // until a new quote says otherwise.
    FQuotes->Cancel();
    FCanRequestDelivery = false;
    FQuote.ShowRefusal(QuoteRefusalText(AErrors));
    RelayoutQuoteArea();
    UpdateActions();
}

// ---- Answers

void TFrameCreateOrder::QuoteArrived(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket)
{
    // The ticket is finished before any early return, so the scheduler learns of answers that are
    // then ignored too.
    const bool newest = FQuotes->Finish(ATicket);
    TOrder *sheet = Sheet();
    // An answer for an older state of the sheet (a newer request is on its way, or the sheet
    // needs none now) changes nothing.
    if (!newest || sheet == nullptr || !QuoteFitsSheet(*ACopy, *sheet)) {
        UpdateActions();
        return;
    }
    const bool setDefault = FQuotes->SetDefaultPickupWanted();
    FQuotes->AnswerTaken();
    FCanRequestDelivery = true;
    TDelivery &quote = sheet->CurrentDelivery();
    quote.FromModel(ACopy->CurrentDelivery(), TAssignOp::aoCopy);
    FDelivery.FrameAgencyInfo->show();
    FDelivery.FrameAgencyInfo->RefreshInfo(&quote, nullptr);
    FQuote.ShowQuote(quote, sheet->GetIsReservation());
    if (setDefault) {
        // The default can depend on the agency, which is known only now, so it is chosen a second
        // time after the one made on loading. SelectPickupChoice keeps the by-hand handler quiet;
        // otherwise this answer would start another request.
        SelectPickupChoice(DefaultPickupChoiceAfterQuote(FPickupChoices, CurrentStore(),
                                                         quote.GetDeliveryAgencyId()));
        ApplyPickupWishAt();
    }
    RelayoutQuoteArea();
    UpdateActions();
}

void TFrameCreateOrder::QuoteFailed(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket,
                                    const TGqlErrors &AErrors)
{
    const bool newest = FQuotes->Finish(ATicket);
    TOrder *sheet = Sheet();
    // A refusal is ignored only if it is stale or concerns another address, a different test from
    // the one for a successful answer.
    if (!newest || sheet == nullptr || QuoteFailureForOtherAddress(*ACopy, *sheet)) {
        UpdateActions();
        return;
    }
    FCanRequestDelivery = false;
    FQuote.ShowRefusal(QuoteRefusalText(AErrors));
    RelayoutQuoteArea();
    UpdateActions();
}

void TFrameCreateOrder::RelayoutQuoteArea()
{
    // Panels shown or hidden here change where the column ends, and the scrolled height depends on
    // that, so the whole page is laid out.
    LayOut();
}

// ---- The delivery column

int TFrameCreateOrder::LayOutDelivery(int ALeft, int ATop, int AWidth)
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int gap = px(kQuoteGap);
    int y = FDelivery.LayOut(ALeft, ATop, AWidth, gap);

    panelDeliveryOptions->setGeometry(ALeft, y, AWidth, px(kQuoteOptionsHeight));
    const int row = px(kQuoteOptionsHeight);
    int x = 0;
    for (TFendixCheckBox *box : {chkIsUntact, chkIsReservation}) {
        // Centred in the row: at 96 DPI a box 20 high stands at (28 - 20) / 2 = 4.
        box->move(x, (row - box->height()) / 2);
        x += box->width() + px(12);
    }
    const int dropWidth = FrameParts::TextWidth(lblDropWishAt);
    lblDropWishAt->setGeometry(x, 0, dropWidth, row);
    x += dropWidth + px(6);
    linkEditReservation->setGeometry(
        x, 0, FrameParts::TextWidth(linkEditReservation, linkEditReservation->Text()) + px(4), row);
    y += row + gap;

    dropPickupWishAt->setGeometry(ALeft, y, AWidth, px(kQuotePickupBoxHeight));
    y += px(kQuotePickupBoxHeight) + gap;

    // The bottom of the quote panels is returned as the column's end, which LayOutPage compares
    // with the left column.
    return FQuote.LayOut(ALeft, y, AWidth, gap);
}
