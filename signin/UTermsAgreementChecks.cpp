#include "UTermsAgreementChecks.h"

#include <memory>

namespace {

void Add(TUserTermsAgreements &AOut, TTermsAndPolicyType AType, bool AAgree,
         TTermsAndPolicyResponseMethod AMethod = TTermsAndPolicyResponseMethod::tprmNone)
{
    auto agreement = std::make_unique<TUserTermsAgreement>();
    agreement->SetTermsAndPolicyType(AType);
    agreement->SetIsAgree(AAgree);
    agreement->SetResponseMethod(AMethod);
    AOut.AddItem(agreement.release());
}

bool AdvertisementAgreed(const TUserTermsAgreements &AAgreements,
                         TTermsAndPolicyResponseMethod AMethod)
{
    const TUserTermsAgreement *agreement = AAgreements.GetAdvertisement(AMethod);
    return agreement && agreement->GetIsAgree();
}

} // namespace

TNewestTerms PickNewestTerms(TTermsAndPolicies &AList)
{
    // A stable sort: of two documents created at once, the one listed later wins.
    AList.Sort([](TTermsAndPolicy *ALeft, TTermsAndPolicy *ARight) {
        const TDateTime left = ALeft->GetCreatedAt();
        const TDateTime right = ARight->GetCreatedAt();
        return left < right ? -1 : (right < left ? 1 : 0);
    });
    TNewestTerms newest;
    for (int i = 0; i < AList.Count(); ++i) {
        TTermsAndPolicy *item = AList[i];
        switch (item->GetTermsAndPolicyType()) {
        case TTermsAndPolicyType::tptTerms:
            newest.Terms = item;
            break;
        case TTermsAndPolicyType::tptPrivacyPolicy:
            newest.PrivacyPolicy = item;
            break;
        case TTermsAndPolicyType::tptMarketing:
            newest.Marketing = item;
            break;
        case TTermsAndPolicyType::tptAdvertisement:
            newest.Advertisement = item;
            break;
        case TTermsAndPolicyType::tptNone:
            break;
        }
    }
    return newest;
}

bool NeedsRequiredAgreements(const TUserTermsAgreements &AAgreements)
{
    return !AAgreements.GetIsAgreed(TTermsAndPolicyType::tptTerms)
           || !AAgreements.GetIsAgreed(TTermsAndPolicyType::tptPrivacyPolicy);
}

void BuildConsentAgreements(bool ATerms, bool APrivacyPolicy, bool AOptional,
                            TUserTermsAgreements &AOut)
{
    if (ATerms)
        Add(AOut, TTermsAndPolicyType::tptTerms, true);
    if (APrivacyPolicy)
        Add(AOut, TTermsAndPolicyType::tptPrivacyPolicy, true);
    Add(AOut, TTermsAndPolicyType::tptMarketing, AOptional);
    Add(AOut, TTermsAndPolicyType::tptAdvertisement, AOptional,
        TTermsAndPolicyResponseMethod::tprmSms);
    Add(AOut, TTermsAndPolicyType::tptAdvertisement, AOptional,
        TTermsAndPolicyResponseMethod::tprmPush);
}

TWeeklyAgreements MissingWeeklyAgreements(const TUserTermsAgreements &ACurrent,
                                          const QString &AMarketingText,
                                          const QString &AAdvertisementText)
{
    TWeeklyAgreements missing;
    missing.Marketing = !ACurrent.GetIsAgreed(TTermsAndPolicyType::tptMarketing);
    const bool sms = AdvertisementAgreed(ACurrent, TTermsAndPolicyResponseMethod::tprmSms);
    const bool push = AdvertisementAgreed(ACurrent, TTermsAndPolicyResponseMethod::tprmPush);
    missing.AdvertisementSms = !sms;
    missing.AdvertisementPush = !push;
    QString text;
    if (missing.Marketing)
        text += QStringLiteral(", ") + AMarketingText;
    const bool advertisementNew = !sms && !push;
    if ((missing.AdvertisementSms || missing.AdvertisementPush) && advertisementNew
        && !text.contains(AAdvertisementText))
        text += QStringLiteral(", ") + AAdvertisementText;
    if (text.startsWith(QStringLiteral(", ")))
        text.remove(0, 2);
    missing.AgreedText = text;
    return missing;
}

void BuildWeeklyAgreements(const TWeeklyAgreements &AMissing, TUserTermsAgreements &AOut)
{
    if (AMissing.Marketing)
        Add(AOut, TTermsAndPolicyType::tptMarketing, true);
    if (AMissing.AdvertisementSms)
        Add(AOut, TTermsAndPolicyType::tptAdvertisement, true,
            TTermsAndPolicyResponseMethod::tprmSms);
    if (AMissing.AdvertisementPush)
        Add(AOut, TTermsAndPolicyType::tptAdvertisement, true,
            TTermsAndPolicyResponseMethod::tprmPush);
}

bool HasMarketingAndAdvertisement(const TUserTermsAgreements &AAgreements)
{
    return AAgreements.GetIsAgreed(TTermsAndPolicyType::tptMarketing)
           && (AdvertisementAgreed(AAgreements, TTermsAndPolicyResponseMethod::tprmSms)
               || AdvertisementAgreed(AAgreements, TTermsAndPolicyResponseMethod::tprmPush));
}
