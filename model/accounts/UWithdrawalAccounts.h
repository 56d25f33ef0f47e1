#pragma once

// The bank account that receives a deposit withdrawal, as the agency reports it (number and
// holder may come masked). GUI thread only.

#include "UFendixModel.Bases.h"

class TWithdrawalAccount : public TFendixModelBase
{
public:
    enum : int { kBank, kAccountNumber, kDepositor, kFieldCount };

    TWithdrawalAccount();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetBank() const { return GetString(kBank); }
    void SetBank(const QString &AValue) { SetString(kBank, AValue); }
    [[nodiscard]] QString GetAccountNumber() const { return GetString(kAccountNumber); }
    void SetAccountNumber(const QString &AValue) { SetString(kAccountNumber, AValue); }
    [[nodiscard]] QString GetDepositor() const { return GetString(kDepositor); }
    void SetDepositor(const QString &AValue) { SetString(kDepositor, AValue); }
};
