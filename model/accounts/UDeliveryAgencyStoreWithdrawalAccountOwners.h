#pragma once

// The owner side of a deposit withdrawal: the phone the agency knows, whether a withdrawal
// account is registered, the bank's daily maintenance window, and the keys that pass from one
// verification step to the next (owner phone -> SMS request -> code check). GUI thread only.
//
// The keys authorise a withdrawal: they are kept in memory only and never logged.

#include "UFendixModel.Bases.h"

// The bank's daily maintenance window, when no withdrawal is possible: times of day as text
// ("23:30", "00:30:00"); the window may run past midnight.
struct TBankMaintenanceWindow
{
    QString Start;
    QString End;
};

class TDeliveryAgencyStoreWithdrawalAccountOwner : public TFendixModelBase
{
public:
    enum : int {
        kDeliveryAgencyOwnerPhone,
        kIsRegisteredWithdrawalAccount,
        kBankMaintenanceStartTime,
        kBankMaintenanceEndTime,
        kFieldCount
    };

    TDeliveryAgencyStoreWithdrawalAccountOwner();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDeliveryAgencyOwnerPhone() const
    {
        return GetString(kDeliveryAgencyOwnerPhone);
    }
    void SetDeliveryAgencyOwnerPhone(const QString &AValue)
    {
        SetString(kDeliveryAgencyOwnerPhone, AValue);
    }
    [[nodiscard]] bool GetIsRegisteredWithdrawalAccount() const
    {
        return GetBool(kIsRegisteredWithdrawalAccount);
    }
    void SetIsRegisteredWithdrawalAccount(bool AValue)
    {
        SetBool(kIsRegisteredWithdrawalAccount, AValue);
    }
    // Times of day as text ("23:30", "00:30:00"); the window may run past midnight.
    [[nodiscard]] QString GetBankMaintenanceStartTime() const
    {
        return GetString(kBankMaintenanceStartTime);
    }
    void SetBankMaintenanceStartTime(const QString &AValue)
    {
        SetString(kBankMaintenanceStartTime, AValue);
    }
    [[nodiscard]] QString GetBankMaintenanceEndTime() const
    {
        return GetString(kBankMaintenanceEndTime);
    }
    void SetBankMaintenanceEndTime(const QString &AValue)
    {
        SetString(kBankMaintenanceEndTime, AValue);
    }
    [[nodiscard]] TBankMaintenanceWindow BankMaintenance() const
    {
        return {GetBankMaintenanceStartTime(), GetBankMaintenanceEndTime()};
    }

    [[nodiscard]] int VerificationSmskey() const { return FVerificationSmsKey; }
    // Seconds for which the SMS code is valid, counted from the request.
    [[nodiscard]] int VerificationSmsExpiredSeconds() const
    {
        return FVerificationSmsExpiredSeconds;
    }
    [[nodiscard]] QString WithdrawalAccountKey() const { return FWithdrawalAccountKey; }
    [[nodiscard]] int WithdrawalExpiredSeconds() const { return FWithdrawalExpiredSeconds; }
    // Until when a new phone verification is refused (the window sets it); 0 when none.
    [[nodiscard]] TDateTime VerificationRetryLimitTime() const
    {
        return FVerificationRetryLimitTime;
    }
    void SetVerificationRetryLimitTime(TDateTime AValue) { FVerificationRetryLimitTime = AValue; }

    void Clear() override;

    // Step 1: the owner's phone, the registration flag and the maintenance window.
    void DeliveryAgencyStoreOwnerPhoneAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                            TOnQueryCompletedRef AOnCompleted,
                                            TOnQueryErrorRef AOnError);
    // Step 2: has the agency send the SMS code; stores the SMS key and its lifetime.
    void RequestDeliveryAgencySmsVerificationAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                                   TOnQueryCompletedRef AOnCompleted,
                                                   TOnQueryErrorRef AOnError);
    // Step 3: checks the typed code; stores the withdrawal account key and its lifetime. A
    // refusal reports the agency's reason as the error code.
    void VerifyDeliveryAgencySmsCodeAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                          int AVerificationSmsKey, const QString &ASmsCode,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError);

private:
    void ClearSmsVerification();
    void ClearWithdrawalAccountKey();

    int FVerificationSmsKey = 0;
    int FVerificationSmsExpiredSeconds = 0;
    QString FWithdrawalAccountKey;
    int FWithdrawalExpiredSeconds = 0;
    TDateTime FVerificationRetryLimitTime = 0;
};
