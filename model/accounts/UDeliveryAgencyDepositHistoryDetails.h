#pragma once

// One transaction of a store's deposit at an agency (fee, top-up, withdrawal ...), as listed by
// the deposit history. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TDeliveryAgencyDepositHistoryDetail : public TFendixModelBase
{
public:
    enum : int {
        kId,
        kCategory,
        kDeliveryAgencyDepositType,
        kTransactionAmount,
        kBalanceAmount,
        kOrderId,
        kDeliveryId,
        kMemo,
        kCreatedAt,
        kFieldCount
    };

    TDeliveryAgencyDepositHistoryDetail();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetId() const { return GetInt(kId); }
    void SetId(int AValue) { SetInt(kId, AValue); }
    [[nodiscard]] TDepositCategory GetCategory() const
    {
        return GetEnum<TDepositCategory>(kCategory);
    }
    // The first member empties the field (JSON null).
    void SetCategory(TDepositCategory AValue);
    [[nodiscard]] TDeliveryAgencyDepositType GetDeliveryAgencyDepositType() const
    {
        return GetEnum<TDeliveryAgencyDepositType>(kDeliveryAgencyDepositType);
    }
    void SetDeliveryAgencyDepositType(TDeliveryAgencyDepositType AValue);
    // Signed: a negative amount takes money from the deposit.
    [[nodiscard]] double GetTransactionAmount() const { return GetDouble(kTransactionAmount); }
    void SetTransactionAmount(double AValue) { SetDouble(kTransactionAmount, AValue); }
    [[nodiscard]] double GetBalanceAmount() const { return GetDouble(kBalanceAmount); }
    void SetBalanceAmount(double AValue) { SetDouble(kBalanceAmount, AValue); }
    // 0 or less when the transaction belongs to no order or delivery.
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    void SetDeliveryId(double AValue) { SetDouble(kDeliveryId, AValue); }
    [[nodiscard]] QString GetMemo() const { return GetString(kMemo); }
    void SetMemo(const QString &AValue) { SetString(kMemo, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
};

class TDeliveryAgencyDepositHistoryDetails
    : public TFendixModelList<TDeliveryAgencyDepositHistoryDetail>
{
};
