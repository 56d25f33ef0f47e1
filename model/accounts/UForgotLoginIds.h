#pragma once

// The login IDs registered for a name and phone number: masked, or in full with a code sent to
// the phone. The login window owns the list. GUI thread only; no operation sends a token.

#include "UFendixModel.Bases.h"

class TForgotLoginId : public TFendixModelBase
{
public:
    enum : int { kLoginId, kLastLoginAt, kFieldCount };

    TForgotLoginId();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString loginId() const { return GetString(kLoginId); }
    void SetLoginId(const QString &AValue) { SetString(kLoginId, AValue); }
    // 0 when the ID was never used.
    [[nodiscard]] TDateTime lastLoginAt() const { return GetDateTime(kLastLoginAt); }
    void SetLastLoginAt(TDateTime AValue) { SetDateTime(kLastLoginAt, AValue); }
};

class TForgotLoginIdList : public TFendixModelList<TForgotLoginId>
{
public:
    void FindMaskedLoginIdListAsync(const QString &AUserName, const QString &APhoneNum,
                                    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void FindLoginIdListAsync(const QString &AUserName, const QString &APhoneNum,
                              const QString &AVerificationCode, TOnQueryCompletedRef AOnCompleted,
                              TOnQueryErrorRef AOnError);
    // The used IDs, most recent first, then the never-used ones by login ID.
    void SortByLastLogin();

private:
    void FindAsync(const QString &AQueryId, const QString &ALabel, const QString &AUserName,
                   const QString &APhoneNum, const QString *AVerificationCode,
                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
};
