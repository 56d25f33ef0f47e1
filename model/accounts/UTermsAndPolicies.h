#pragma once

// The published texts of the terms, read before sign-in for the sign-up and consent windows.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TTermsAndPolicy : public TFendixModelBase
{
public:
    enum : int {
        kTermsAndPolicyId,
        kTermsAndPolicyType,
        kContents,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TTermsAndPolicy();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetTermsAndPolicyId() const { return GetInt(kTermsAndPolicyId); }
    [[nodiscard]] TTermsAndPolicyType GetTermsAndPolicyType() const
    {
        return GetEnum<TTermsAndPolicyType>(kTermsAndPolicyType);
    }
    [[nodiscard]] QString GetContents() const { return GetString(kContents); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
};

class TTermsAndPolicies : public TFendixModelList<TTermsAndPolicy>
{
public:
    // Reads the published texts, signed in or not. GUI thread.
    void ReadTermsAndPoliciesAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
};
