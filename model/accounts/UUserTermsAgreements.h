#pragma once

// The signed-in user's answers to terms, privacy policy, marketing and advertisement consents.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TUserTermsAgreement : public TFendixModelBase
{
public:
    enum : int { kTermsAndPolicyType, kIsAgree, kCheckedAt, kFieldCount };

    TUserTermsAgreement();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] TTermsAndPolicyType GetTermsAndPolicyType() const
    {
        return GetEnum<TTermsAndPolicyType>(kTermsAndPolicyType);
    }
    void SetTermsAndPolicyType(TTermsAndPolicyType AValue) { SetEnum(kTermsAndPolicyType, AValue); }
    [[nodiscard]] bool GetIsAgree() const { return GetBool(kIsAgree); }
    void SetIsAgree(bool AValue) { SetBool(kIsAgree, AValue); }
    [[nodiscard]] TDateTime GetCheckedAt() const { return GetDateTime(kCheckedAt); }

    // The channel of an advertisement consent (not a model field).
    [[nodiscard]] TTermsAndPolicyResponseMethod ResponseMethod() const { return FResponseMethod; }
    void SetResponseMethod(TTermsAndPolicyResponseMethod AValue) { FResponseMethod = AValue; }

    void Clear() override;
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;

private:
    TTermsAndPolicyResponseMethod FResponseMethod = TTermsAndPolicyResponseMethod::tprmNone;
};

class TUserTermsAgreements : public TFendixModelList<TUserTermsAgreement>
{
public:
    [[nodiscard]] bool GetIsAgreed(TTermsAndPolicyType AType) const;
    [[nodiscard]] TUserTermsAgreement *GetAgreement(TTermsAndPolicyType AType) const;
    [[nodiscard]] TUserTermsAgreement *
    GetAdvertisement(TTermsAndPolicyResponseMethod AResponseMethod) const;

    // Reads the signed-in user's agreements into the list (only while signed in). GUI thread.
    void ReadUserTermsAgreements(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
};
