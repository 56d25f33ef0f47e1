/*
 * Turns an order into the plain values that the completed-order page and its payments popup show:
 * section flags, the reorder limit, the payment sum and the payment rows. Nothing is kept between
 * calls, so a caller asks again whenever its order changes. IsListedPayment decides both whether
 * the payments section appears and which payments become rows, so the two agree. BuildPaymentRows
 * and PaymentRowsSkipFirst each sort the payments by approval time, newest first, and must keep
 * the same order.
 */
#include "UCompletedOrderPresentations.h"

#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAmounts.h"
#include "UOrderStatuses.h"
#include "UOrders.h"
#include "UPayments.h"
#include "UStringUtils.h"

#include <algorithm>

namespace {

// Times are in days, so three hours is 3.0 / 24.0 = 0.125.
constexpr TDateTime kReorderWindowDays = 3.0 / 24.0;

bool IsListedPayment(const TPayment &APayment)
{
    const TPaymentsPaymentMethod method = APayment.GetPaymentMethod();
    return method == TPaymentsPaymentMethod::ppmCard
           || method == TPaymentsPaymentMethod::ppmMarvoMoney;
}

QString PaymentTimeText(TDateTime AValue)
{
    return TConvertUtil::DateTimeToStr(AValue, QStringLiteral("yyyy-MM-dd hh:mm:ss"), '-', ':');
}

} // namespace

TCompletedDetailView BuildCompletedDetailView(const TOrder &AOrder, bool AReadOnly)
{
    TCompletedDetailView view;
    const TOrdersServeType serve = AOrder.GetServeType();
    const TDelivery &current = AOrder.CurrentDelivery();
    // With several deliveries only the list flag is set here; the flags for a single delivery, its
    // rider message and its photo stay false.
    if (AOrder.Deliveries().isOnlyOneDelivery()) {
        // Hall and packing orders without a delivery show only the order.
        if (current.GetDeliveryId() > 0) {
            view.ShowDeliveryInfo = serve == TOrdersServeType::ostDelivery;
            view.ShowNonDeliveryInfo = !view.ShowDeliveryInfo;
            view.ShowRiderMessage = current.CanShowDeliveryMessage();
            view.ShowDropImage = !current.GetDropImageUrl().isEmpty();
        }
    } else {
        view.ShowDeliveriesList = true;
    }
    const TPaymentList &payments = AOrder.Payments();
    view.ShowPayments = std::any_of(payments.begin(), payments.end(), [](const TPayment *APayment) {
        return IsListedPayment(*APayment);
    });
    // The time limit is not part of this flag: the button stays after three hours, and pressing it
    // is what runs ReorderWindowOpen.
    view.ShowReorder = !AReadOnly && serve == TOrdersServeType::ostDelivery
                       && !AOrder.GetIsReservation() && !AOrder.GetIsMasked();
    return view;
}

// A status the order never had sets no limit, so an order with neither stays open. With both, the
// first limit to pass closes it: finished at 10:00 and cancelled at 11:00, the order closes after
// 13:00, not 14:00.
bool ReorderWindowOpen(const TOrder &AOrder, TDateTime ANow)
{
    const auto lastOf = [&AOrder](TOrdersStatus AStatus) {
        TDateTime last = 0;
        bool found = false;
        for (const TOrderStatus *status : AOrder.OrderStatuses())
            if (status->GetStatus() == AStatus) {
                // The first match is taken as it is and later ones by maximum, so the statuses
                // need not be in time order.
                last = found ? std::max(last, status->GetChangedAt()) : status->GetChangedAt();
                found = true;
            }
        return std::pair{found, last};
    };
    for (const TOrdersStatus ended : {TOrdersStatus::osFinished, TOrdersStatus::osCanceled}) {
        const auto [found, last] = lastOf(ended);
        if (found && ANow > last + kReorderWindowDays)
            return false;
    }
    return true;
}

TPaymentSummaryView BuildPaymentSummary(const TOrder &AOrder)
{
    TPaymentSummaryView view;
    bool card = false;
    bool balance = false;
    // The kind looks at payment methods alone, so a cancelled card payment still counts towards
    // the card or complex key.
    for (const TPayment *payment : AOrder.Payments()) {
        card = card || payment->GetPaymentMethod() == TPaymentsPaymentMethod::ppmCard;
        balance = balance || payment->GetPaymentMethod() == TPaymentsPaymentMethod::ppmMarvoMoney;
    }
    if (card && balance)
        view.KindKey = QStringLiteral("text.Commons.ComplexPayment");
    else if (card)
        view.KindKey = QStringLiteral("text.Commons.paymentPaidByCard");
    else if (balance)
        view.KindKey = QStringLiteral("text.Commons.paymentPaidByMarvoMoney");
    view.Total =
        AddAmounts(AOrder.Payments().TotalCardPaid(), AOrder.Payments().TotalMarvoMoneyPaid());
    view.TotalText = view.Total != 0 ? GroupedDigits(view.Total) : QStringLiteral("-");
    view.MatchesDeferred = view.Total == AOrder.CurrentDelivery().DefferedPrice();
    return view;
}

std::vector<TPaymentRowView> BuildPaymentRows(const TOrder &AOrder)
{
    const TPaymentList &payments = AOrder.Payments();
    std::vector<int> order;
    for (int i = 0; i < payments.Count(); ++i)
        order.push_back(i);
    // Sorts indexes rather than payments, so PaymentIndex still points into the order's own list.
    // Approvals at 10:00, 12:00 and 11:00 give 1, 2, 0; equal times keep their list order.
    std::stable_sort(order.begin(), order.end(), [&payments](int A, int B) {
        return payments.GetItem(A)->GetApprovalAt() > payments.GetItem(B)->GetApprovalAt();
    });
    std::vector<TPaymentRowView> rows;
    for (const int index : order) {
        const TPayment &payment = *payments.GetItem(index);
        if (!IsListedPayment(payment))
            continue;
        TPaymentRowView row;
        row.PaymentIndex = index;
        row.Card = payment.GetPaymentMethod() == TPaymentsPaymentMethod::ppmCard;
        row.Canceled = payment.GetIsCanceled();
        row.ChargeText = CurrencyText(payment.GetCharge());
        // Cancelled is tested first, so a cancelled row shows its cancel time although its place
        // in the list comes from the approval time.
        TDateTime when = 0;
        if (row.Canceled) {
            row.KindText =
                LocaleText(row.Card ? QStringLiteral("text.Orders.Commons.CardApprovalCanceled")
                                    : QStringLiteral("text.Commons.refundMarvoMoney"));
            when = payment.GetCanceledAt();
        } else if (row.Card) {
            row.KindText = LocaleText(QStringLiteral("text.Orders.Commons.CardApproved"));
            when = payment.GetApprovalAt();
        } else {
            row.KindText = LocaleText(QStringLiteral("text.Commons.addedMarvoMoney"));
            when = payment.GetCreatedAt();
        }
        row.TimeText = PaymentTimeText(when);
        row.ApprovalNumber = payment.GetApprovalNumber();
        row.CardText = payment.GetCardCompany() + QLatin1Char(' ') + payment.GetCardNumber();
        // When the payment's delivery is not found, RiderPhone stays empty.
        if (const TDelivery *delivery = AOrder.Deliveries().GetDelivery(payment.GetDeliveryId()))
            row.RiderPhone = TStringUtil().AsSeparatedPhoneNumber(delivery->GetDriverPhone());
        rows.push_back(row);
    }
    return rows;
}

// Unlisted payments take part in this sort. One approved at 12:00 before a card payment at 11:00
// gives true; with the times swapped the result is false. An empty list gives false before front()
// is reached.
bool PaymentRowsSkipFirst(const TOrder &AOrder)
{
    const TPaymentList &payments = AOrder.Payments();
    std::vector<const TPayment *> sorted(payments.begin(), payments.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const TPayment *A, const TPayment *B) {
        return A->GetApprovalAt() > B->GetApprovalAt();
    });
    return !sorted.empty() && !IsListedPayment(*sorted.front());
}
