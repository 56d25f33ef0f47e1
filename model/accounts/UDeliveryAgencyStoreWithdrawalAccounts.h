#pragma once

// The withdrawal conditions of a store's deposit at one agency (deposit, amount that can be
// withdrawn, fee, guarantee, limits), the registered account, the owner record of the SMS
// verification, and the withdrawal itself. GUI thread only.

#include "UDeliveryAgencyStoreWithdrawalAccountOwners.h"
#include "UFendixModel.Bases.h"
#include "UWithdrawalAccounts.h"

// What became of the last withdrawal request.
enum class TWithdrawalOutcome : int {
    woNone,      // none was requested yet
    woCompleted, // the agency confirmed the amount and the new deposit
    woRefused,   // the agency refused, or the request never left: no money moved
    woUnknown    // the request was sent but its result is not confirmed: read the account again
                 // before offering another withdrawal
};

// The error code of a withdrawal whose request was sent but whose result is not confirmed.
inline const QString kWithdrawalOutcomeUnknown = QStringLiteral("WITHDRAWAL_OUTCOME_UNKNOWN");

class TDeliveryAgencyStoreWithdrawalAccount : public TFendixModelBase
{
public:
    enum : int {
        kDeposit,
        kWithdrawalPossibleAmount,
        kWithdrawalFee,
        kBankMaintenanceStartTime,
        kBankMaintenanceEndTime,
        kOneTimeWithdrawalMinAmount,
        kOneTimeWithdrawalMaxAmount,
        kGuaranteeAmount,
        kMonthlyWithdrawalLimit,
        kDailyWithdrawalLimit,
        kCountWithdrawalLimit,
        kMonthlyRemainingLimitAmount,
        kDailyRemainingLimitAmount,
        kCountRemainingLimitAmount,
        kFieldCount
    };

    TDeliveryAgencyStoreWithdrawalAccount();
    ~TDeliveryAgencyStoreWithdrawalAccount() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    // Amounts in won.
    [[nodiscard]] double GetDeposit() const { return GetDouble(kDeposit); }
    void SetDeposit(double AValue) { SetDouble(kDeposit, AValue); }
    [[nodiscard]] double GetWithdrawalPossibleAmount() const
    {
        return GetDouble(kWithdrawalPossibleAmount);
    }
    void SetWithdrawalPossibleAmount(double AValue)
    {
        SetDouble(kWithdrawalPossibleAmount, AValue);
    }
    [[nodiscard]] double GetWithdrawalFee() const { return GetDouble(kWithdrawalFee); }
    void SetWithdrawalFee(double AValue) { SetDouble(kWithdrawalFee, AValue); }
    [[nodiscard]] TBankMaintenanceWindow GetBankMaintenance() const
    {
        return {GetString(kBankMaintenanceStartTime), GetString(kBankMaintenanceEndTime)};
    }
    void SetBankMaintenance(const TBankMaintenanceWindow &AValue)
    {
        SetString(kBankMaintenanceStartTime, AValue.Start);
        SetString(kBankMaintenanceEndTime, AValue.End);
    }
    [[nodiscard]] int GetOneTimeWithdrawalMinAmount() const
    {
        return GetInt(kOneTimeWithdrawalMinAmount);
    }
    void SetOneTimeWithdrawalMinAmount(int AValue) { SetInt(kOneTimeWithdrawalMinAmount, AValue); }
    [[nodiscard]] int GetOneTimeWithdrawalMaxAmount() const
    {
        return GetInt(kOneTimeWithdrawalMaxAmount);
    }
    void SetOneTimeWithdrawalMaxAmount(int AValue) { SetInt(kOneTimeWithdrawalMaxAmount, AValue); }
    [[nodiscard]] int GetGuaranteeAmount() const { return GetInt(kGuaranteeAmount); }
    void SetGuaranteeAmount(int AValue) { SetInt(kGuaranteeAmount, AValue); }
    [[nodiscard]] int GetMonthlyWithdrawalLimit() const { return GetInt(kMonthlyWithdrawalLimit); }
    void SetMonthlyWithdrawalLimit(int AValue) { SetInt(kMonthlyWithdrawalLimit, AValue); }
    [[nodiscard]] int GetDailyWithdrawalLimit() const { return GetInt(kDailyWithdrawalLimit); }
    void SetDailyWithdrawalLimit(int AValue) { SetInt(kDailyWithdrawalLimit, AValue); }
    [[nodiscard]] int GetCountWithdrawalLimit() const { return GetInt(kCountWithdrawalLimit); }
    void SetCountWithdrawalLimit(int AValue) { SetInt(kCountWithdrawalLimit, AValue); }
    [[nodiscard]] double GetMonthlyRemainingLimitAmount() const
    {
        return GetDouble(kMonthlyRemainingLimitAmount);
    }
    void SetMonthlyRemainingLimitAmount(double AValue)
    {
        SetDouble(kMonthlyRemainingLimitAmount, AValue);
    }
    [[nodiscard]] double GetDailyRemainingLimitAmount() const
    {
        return GetDouble(kDailyRemainingLimitAmount);
    }
    void SetDailyRemainingLimitAmount(double AValue)
    {
        SetDouble(kDailyRemainingLimitAmount, AValue);
    }
    [[nodiscard]] double GetCountRemainingLimitAmount() const
    {
        return GetDouble(kCountRemainingLimitAmount);
    }
    void SetCountRemainingLimitAmount(double AValue)
    {
        SetDouble(kCountRemainingLimitAmount, AValue);
    }

    [[nodiscard]] TWithdrawalAccount &WithdrawalAccount() { return FWithdrawalAccount; }
    [[nodiscard]] const TWithdrawalAccount &WithdrawalAccount() const { return FWithdrawalAccount; }
    // The amount to withdraw; the withdrawal's reply replaces it with the amount withdrawn.
    [[nodiscard]] int WithdrawalAmount() const { return FWithdrawalAmount; }
    void SetWithdrawalAmount(int AValue) { FWithdrawalAmount = AValue; }
    [[nodiscard]] TDeliveryAgencyStoreWithdrawalAccountOwner &WithdrawalAccountOwner()
    {
        return FWithdrawalAccountOwner;
    }
    [[nodiscard]] const TDeliveryAgencyStoreWithdrawalAccountOwner &WithdrawalAccountOwner() const
    {
        return FWithdrawalAccountOwner;
    }
    // What became of the last RequestDeliveryAgencyWithdrawalAsync.
    [[nodiscard]] TWithdrawalOutcome WithdrawalOutcome() const { return FWithdrawalOutcome; }

    void Clear() override;
    // Reads the fields and, when given as an object, "withdrawalAccount"; does not clear first
    // and leaves the owner alone.
    bool FromJson(const json &AJson) override;
    // The fields and the account; not the owner.
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;

    // Step 4: the withdrawal conditions and the account, with the key from the code check.
    void DeliveryAgencyWithdrawalAccountInfoAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                                  const QString &AWithdrawalAccountKey,
                                                  TOnQueryCompletedRef AOnCompleted,
                                                  TOnQueryErrorRef AOnError);
    // Step 5: the withdrawal. Completes only when the agency confirms the amount withdrawn and
    // the new deposit. A refusal reports the agency's reason as the error code; a request whose
    // result is not confirmed reports kWithdrawalOutcomeUnknown (after a transport failure, the
    // request's own errors) and leaves WithdrawalOutcome at woUnknown.
    void RequestDeliveryAgencyWithdrawalAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                              const QString &AWithdrawalAccountKey,
                                              int AWithdrawalAmount,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError);

private:
    // Reads a withdrawal reply; sets the outcome and, on false, the errors to report.
    bool ReadWithdrawalReply(const json &AResult, TGqlErrors &AErrors);

    TWithdrawalAccount FWithdrawalAccount;
    int FWithdrawalAmount = 0;
    TDeliveryAgencyStoreWithdrawalAccountOwner FWithdrawalAccountOwner;
    TWithdrawalOutcome FWithdrawalOutcome = TWithdrawalOutcome::woNone;
    // True while FromJson reads the fields: the clear of a failed read leaves the owner alone.
    bool FReadingFields = false;
};
