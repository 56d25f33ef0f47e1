/*
 * Keeps an order's payments as records of indexed fields and adds up what was paid, by method.
 * Each getter and setter defined inline in TPayment passes one enum index to the base class, which
 * holds the value, so the record declares no data members of its own. TPaymentList declares no
 * stored totals either: its sums and counts are asked for through methods.
 */
#pragma once

// The payments made for an order and their totals. GUI thread only (a fresh record may be
// filled on any thread).

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

#include <cstdint>

class TPayment : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    // The indices run from 0 without gaps, so kFieldCount, being last, equals the number of fields
    // (18). A new field goes before it.
    enum : int {
        kPaymentId,
        kOrderId,
        kStoreId,
        kDeliveryAgencyId,
        kDeliveryId,
        kPaymentMethod,
        kCardCompany,
        kCardNumber,
        kVanCompany,
        kApprovalNumber,
        kApprovalAt,
        kInstalment,
        kCharge,
        kCanceledAt,
        kCancelReason,
        kIsCanceled,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TPayment();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetPaymentId() const { return GetInt(kPaymentId); }
    void SetPaymentId(int AValue) { SetInt(kPaymentId, AValue); }
    // Order and delivery ids are doubles, which hold whole numbers exactly up to 2^53; beyond that
    // two different ids could compare equal.
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    void SetDeliveryId(double AValue) { SetDouble(kDeliveryId, AValue); }
    [[nodiscard]] TPaymentsPaymentMethod GetPaymentMethod() const;
    void SetPaymentMethod(TPaymentsPaymentMethod AValue) { SetEnum(kPaymentMethod, AValue); }
    [[nodiscard]] QString GetCardCompany() const { return GetString(kCardCompany); }
    void SetCardCompany(const QString &AValue) { SetString(kCardCompany, AValue); }
    [[nodiscard]] QString GetCardNumber() const { return GetString(kCardNumber); }
    void SetCardNumber(const QString &AValue) { SetString(kCardNumber, AValue); }
    [[nodiscard]] QString GetVanCompany() const { return GetString(kVanCompany); }
    void SetVanCompany(const QString &AValue) { SetString(kVanCompany, AValue); }
    [[nodiscard]] QString GetApprovalNumber() const { return GetString(kApprovalNumber); }
    void SetApprovalNumber(const QString &AValue) { SetString(kApprovalNumber, AValue); }
    [[nodiscard]] TDateTime GetApprovalAt() const { return GetDateTime(kApprovalAt); }
    void SetApprovalAt(TDateTime AValue) { SetDateTime(kApprovalAt, AValue); }
    [[nodiscard]] int GetInstalment() const { return GetInt(kInstalment); }
    void SetInstalment(int AValue) { SetInt(kInstalment, AValue); }
    // The amount.
    [[nodiscard]] std::int64_t GetCharge() const { return GetInt64(kCharge); }
    // As wide as the sums of TPaymentList, so an amount reaches them without narrowing.
    void SetCharge(std::int64_t AValue) { SetInt64(kCharge, AValue); }
    [[nodiscard]] TDateTime GetCanceledAt() const { return GetDateTime(kCanceledAt); }
    void SetCanceledAt(TDateTime AValue) { SetDateTime(kCanceledAt, AValue); }
    [[nodiscard]] QString GetCancelReason() const { return GetString(kCancelReason); }
    void SetCancelReason(const QString &AValue) { SetString(kCancelReason, AValue); }
    [[nodiscard]] bool GetIsCanceled() const { return GetBool(kIsCanceled); }
    // Sets the flag alone: the cancel time and the cancel reason are separate fields that the
    // caller fills as well.
    void SetIsCanceled(bool AValue) { SetBool(kIsCanceled, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }
};

// The sums leave cancelled payments out and the counts take them in, so a total of 0 does not mean
// that no payment was made.
class TPaymentList : public TFendixModelList<TPayment>
{
public:
    // Sums of the payments not cancelled (64 bits): all, card, cash, money.
    [[nodiscard]] std::int64_t TotalPaid() const;
    [[nodiscard]] std::int64_t TotalCardPaid() const;
    [[nodiscard]] std::int64_t TotalCashPaid() const;
    [[nodiscard]] std::int64_t TotalMarvoMoneyPaid() const;
    // Payments of a method, cancelled ones included.
    [[nodiscard]] int PaidCardCount() const;
    [[nodiscard]] int PaidCashCount() const;
    [[nodiscard]] int PaidMarvoMoneyCount() const;
    // True even when the card payments were all cancelled, as the count includes those: one
    // cancelled card payment of 12000 gives true here while TotalCardPaid gives 0.
    [[nodiscard]] bool HasPaidCard() const { return PaidCardCount() > 0; }
    [[nodiscard]] bool HasPaidCash() const { return PaidCashCount() > 0; }
    [[nodiscard]] bool HasPaidMarvoMoney() const { return PaidMarvoMoneyCount() > 0; }

private:
    // ppmNone: any method.
    [[nodiscard]] std::int64_t PaidSum(TPaymentsPaymentMethod AMethod) const;
    [[nodiscard]] int MethodCount(TPaymentsPaymentMethod AMethod) const;
};
