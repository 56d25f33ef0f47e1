#pragma once

// The decisions of the consent windows that need no window: which documents to show, whether
// the required agreements are missing, and what is sent.

#include "UTermsAndPolicies.h"
#include "UUserTermsAgreements.h"

#include <QString>

// The newest document of each kind (by creation time; the later one wins a tie); nullptr where
// the list has none. The pointers are the list's.
struct TNewestTerms
{
    TTermsAndPolicy *Terms = nullptr;
    TTermsAndPolicy *PrivacyPolicy = nullptr;
    TTermsAndPolicy *Marketing = nullptr;
    TTermsAndPolicy *Advertisement = nullptr;
};
[[nodiscard]] TNewestTerms PickNewestTerms(TTermsAndPolicies &AList);

// The terms or the privacy policy is not agreed.
[[nodiscard]] bool NeedsRequiredAgreements(const TUserTermsAgreements &AAgreements);

// The agreements of the consent popup: the required ones that are ticked, then marketing and
// advertising by SMS and by push, each agreed exactly when the optional box is ticked.
void BuildConsentAgreements(bool ATerms, bool APrivacyPolicy, bool AOptional,
                            TUserTermsAgreements &AOut);

// The agreements the weekly reminder still has to send for a user who ticked its box, and the
// text naming what was agreed (", "-joined, advertising named once and not when the user had
// already agreed to it by one channel).
struct TWeeklyAgreements
{
    bool Marketing = false;
    bool AdvertisementSms = false;
    bool AdvertisementPush = false;
    QString AgreedText;
    [[nodiscard]] bool Any() const { return Marketing || AdvertisementSms || AdvertisementPush; }
};
[[nodiscard]] TWeeklyAgreements MissingWeeklyAgreements(const TUserTermsAgreements &ACurrent,
                                                        const QString &AMarketingText,
                                                        const QString &AAdvertisementText);
void BuildWeeklyAgreements(const TWeeklyAgreements &AMissing, TUserTermsAgreements &AOut);

// Marketing agreed, and advertising agreed by SMS or by push.
[[nodiscard]] bool HasMarketingAndAdvertisement(const TUserTermsAgreements &AAgreements);
