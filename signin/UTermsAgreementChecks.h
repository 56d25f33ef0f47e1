#pragma once

// The decisions of the consent windows that need no window: which documents to show, whether
// the required agreements are missing, and what is sent.

#include "UAdvertisementReminders.h"
#include "UTermsAndPolicies.h"
#include "UUserTermsAgreements.h"

#include <QDateTime>
#include <QString>

#include <optional>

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

// The optional consents: marketing, and advertising by SMS and by push.
struct TOptionalConsents
{
    bool Marketing = false;
    bool AdvertisementSms = false;
    bool AdvertisementPush = false;
};
// The user's optional consents (a missing item counts as not agreed).
[[nodiscard]] TOptionalConsents OptionalConsentsOf(const TUserTermsAgreements &AAgreements);

// What turns the user's optional consents into the wanted ones: each consent that differs, with
// the value to send, and the text naming what is newly agreed (", "-joined; advertising named
// once, and not when the user had already agreed to it by one channel).
struct TConsentChanges
{
    std::optional<bool> Marketing;
    std::optional<bool> AdvertisementSms;
    std::optional<bool> AdvertisementPush;
    QString AgreedText;
    [[nodiscard]] bool Any() const { return Marketing || AdvertisementSms || AdvertisementPush; }
};
[[nodiscard]] TConsentChanges ConsentChanges(const TUserTermsAgreements &ACurrent,
                                             const TOptionalConsents &AWanted,
                                             const QString &AMarketingText,
                                             const QString &AAdvertisementText);
// The changed consents as the items sent to the server: marketing, SMS, push.
void BuildConsentChanges(const TConsentChanges &AChanges, TUserTermsAgreements &AOut);

// The reminder that asks ALoginId again, a week later, to agree to advertising, once the
// optional consents are AConsents: removed when marketing and advertising by one channel are
// agreed; while marketing is not agreed, made when missing and set to the start of ANow's day
// plus seven days. The other reminders stay; the caller saves the list.
void KeepAdvertisementConsentReminder(TAdvertisementReminders &AReminders, const QString &ALoginId,
                                      const TOptionalConsents &AConsents, TDateTime ANow);

// After the server took a change of ALoginId's optional consents (now AAgreements): the
// reminder file read, the reminder kept as above at the server clock's now, and saved.
void SaveAdvertisementConsentReminder(const QString &ALoginId,
                                      const TUserTermsAgreements &AAgreements);
// The notice naming what was agreed (AAgreedText) and when (ANow, to the minute).
[[nodiscard]] QString AgreedTermsToastText(const QString &AAgreedText, const QDateTime &ANow);

// Marketing agreed, and advertising agreed by SMS or by push.
[[nodiscard]] bool HasMarketingAndAdvertisement(const TUserTermsAgreements &AAgreements);
