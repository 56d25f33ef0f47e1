/*
 * Describes the fields of a payment record and adds up the payments of a list by method. The field
 * table gives each value its JSON key, type and flags, and the payment method is stored as text
 * that is turned into an enum when asked for. Totals go through one summing loop and counts
 * through one counting loop; the two treat cancelled payments differently.
 */
#include "UPayments.h"

#include "UOrderAmounts.h"
#include "UOrderOperations.h"

TPayment::TPayment() : TFendixModelBase(ModelClass()) {}

const TModelClass &TPayment::ModelClass()
{
    // A function-local static is built once, on first use, even when threads race, so all payments
    // share one table and the returned reference stays valid.
    static const TModelClass modelClass(
        QStringLiteral("UPayments.TPayment"),
        {
            {kPaymentId, "paymentId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kDeliveryId, "deliveryId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kPaymentMethod, "paymentMethod", TFieldType::ftString},
            {kCardCompany, "cardCompany", TFieldType::ftString},
            {kCardNumber, "cardNumber", TFieldType::ftString},
            {kVanCompany, "vanCompany", TFieldType::ftString},
            {kApprovalNumber, "approvalNumber", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kApprovalAt, "approvalAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kInstalment, "instalment", TFieldType::ftInteger},
            {kCharge, "charge", TFieldType::ftInteger, TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kCanceledAt, "canceledAt", TFieldType::ftDateTime},
            {kCancelReason, "cancelReason", TFieldType::ftString},
            {kIsCanceled, "isCanceled", TFieldType::ftBoolean},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

TPaymentsPaymentMethod TPayment::GetPaymentMethod() const
{
    return ServerEnum<TPaymentsPaymentMethod>(FieldAt(kPaymentMethod), "TPayment.paymentMethod");
}

// Cancelled payments add nothing, and ppmNone stands for any method. With card 10000, cash 5000
// and a cancelled card 3000, ppmNone gives 15000 and ppmCard 10000. An empty list gives 0.
std::int64_t TPaymentList::PaidSum(TPaymentsPaymentMethod AMethod) const
{
    std::int64_t sum = 0;
    for (const TPayment *payment : *this) {
        if (!payment->GetIsCanceled()
            && (AMethod == TPaymentsPaymentMethod::ppmNone
                || payment->GetPaymentMethod() == AMethod))
            AddAmount(sum, payment->GetCharge());
    }
    return sum;
}

// Cancelled payments count too, so card 10000 and a cancelled card 3000 give 2 here while PaidSum
// gives 10000. ppmNone is no wildcard here: it matches only payments whose method reads as
// ppmNone.
int TPaymentList::MethodCount(TPaymentsPaymentMethod AMethod) const
{
    int count = 0;
    for (const TPayment *payment : *this)
        count += payment->GetPaymentMethod() == AMethod ? 1 : 0;
    return count;
}

// Can exceed the card, cash and Marvo money totals together, since a payment of another method is
// summed only here.
std::int64_t TPaymentList::TotalPaid() const
{
    return PaidSum(TPaymentsPaymentMethod::ppmNone);
}

std::int64_t TPaymentList::TotalCardPaid() const
{
    return PaidSum(TPaymentsPaymentMethod::ppmCard);
}

std::int64_t TPaymentList::TotalCashPaid() const
{
    return PaidSum(TPaymentsPaymentMethod::ppmCash);
}

std::int64_t TPaymentList::TotalMarvoMoneyPaid() const
{
    return PaidSum(TPaymentsPaymentMethod::ppmMarvoMoney);
}

int TPaymentList::PaidCardCount() const
{
    return MethodCount(TPaymentsPaymentMethod::ppmCard);
}

int TPaymentList::PaidCashCount() const
{
    return MethodCount(TPaymentsPaymentMethod::ppmCash);
}

int TPaymentList::PaidMarvoMoneyCount() const
{
    return MethodCount(TPaymentsPaymentMethod::ppmMarvoMoney);
}
