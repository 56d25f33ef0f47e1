/*
 * Turns the user's agreements and the ticks of the consent windows into the items to send, the
 * texts to show and the date of the next advertising reminder. OptionalConsentsOf reduces an
 * agreement list to three flags, ConsentChanges compares them with the wanted ones, and
 * BuildConsentChanges makes list items of the differences. SaveAdvertisementConsentReminder
 * fetches the shared reminder list and the clock, and leaves the decision to
 * KeepAdvertisementConsentReminder, which gets both as arguments.
 */
#include "UTermsAgreementChecks.h"

#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USystemTimes.h"

#include <cmath>
#include <memory>

namespace {

// Appends one agreement to AOut. release() ends the ownership here, so the item is the list's from
// AddItem on. The callers pass AMethod for advertising, which has one item per channel; terms,
// privacy policy and marketing keep tprmNone.
void Add(TUserTermsAgreements &AOut, TTermsAndPolicyType AType, bool AAgree,
         TTermsAndPolicyResponseMethod AMethod = TTermsAndPolicyResponseMethod::tprmNone)
{
    auto agreement = std::make_unique<TUserTermsAgreement>();
    agreement->SetTermsAndPolicyType(AType);
    agreement->SetIsAgree(AAgree);
    agreement->SetResponseMethod(AMethod);
    AOut.AddItem(agreement.release());
}

// A channel without an item yields nullptr, which counts as not agreed.
bool AdvertisementAgreed(const TUserTermsAgreements &AAgreements,
                         TTermsAndPolicyResponseMethod AMethod)
{
    const TUserTermsAgreement *agreement = AAgreements.GetAdvertisement(AMethod);
    return agreement && agreement->GetIsAgree();
}

} // namespace

// Reorders the caller's list in place, oldest first. The result points into that list, so it must
// not outlive the list's items.
TNewestTerms PickNewestTerms(TTermsAndPolicies &AList)
{
    // A stable sort: of two documents created at once, the one listed later wins.
    AList.Sort([](TTermsAndPolicy *ALeft, TTermsAndPolicy *ARight) {
        const TDateTime left = ALeft->GetCreatedAt();
        const TDateTime right = ARight->GetCreatedAt();
        return left < right ? -1 : (right < left ? 1 : 0);
    });
    TNewestTerms newest;
    // Each hit overwrites the one before, so the last in the sorted order stays: of terms created
    // on days 10 and 12, the one of day 12 ends up in newest.Terms.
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
    // The optional items are added even when declined, with isAgree false, whereas an unticked
    // required one is left out. With both required boxes ticked and AOptional false, AOut gains
    // five items, the last three declined.
    Add(AOut, TTermsAndPolicyType::tptMarketing, AOptional);
    Add(AOut, TTermsAndPolicyType::tptAdvertisement, AOptional,
        TTermsAndPolicyResponseMethod::tprmSms);
    Add(AOut, TTermsAndPolicyType::tptAdvertisement, AOptional,
        TTermsAndPolicyResponseMethod::tprmPush);
}

TOptionalConsents OptionalConsentsOf(const TUserTermsAgreements &AAgreements)
{
    return {AAgreements.GetIsAgreed(TTermsAndPolicyType::tptMarketing),
            AdvertisementAgreed(AAgreements, TTermsAndPolicyResponseMethod::tprmSms),
            AdvertisementAgreed(AAgreements, TTermsAndPolicyResponseMethod::tprmPush)};
}

TConsentChanges ConsentChanges(const TUserTermsAgreements &ACurrent,
                               const TOptionalConsents &AWanted, const QString &AMarketingText,
                               const QString &AAdvertisementText)
{
    const TOptionalConsents current = OptionalConsentsOf(ACurrent);
    TConsentChanges changes;
    // An empty optional means "unchanged", while false means "withdraw". Code reading the changes
    // must keep the two apart.
    if (AWanted.Marketing != current.Marketing)
        changes.Marketing = AWanted.Marketing;
    if (AWanted.AdvertisementSms != current.AdvertisementSms)
        changes.AdvertisementSms = AWanted.AdvertisementSms;
    if (AWanted.AdvertisementPush != current.AdvertisementPush)
        changes.AdvertisementPush = AWanted.AdvertisementPush;
    QString text;
    if (changes.Marketing.value_or(false))
        text += QStringLiteral(", ") + AMarketingText;
    // Advertising counts as new just when neither channel was agreed before. With SMS already on
    // and push now wanted, AdvertisementPush is set to true but the text does not name
    // advertising.
    const bool advertisementNew = !current.AdvertisementSms && !current.AdvertisementPush;
    // The contains test keeps the wording from appearing twice when the marketing text already
    // includes it.
    if ((changes.AdvertisementSms.value_or(false) || changes.AdvertisementPush.value_or(false))
        && advertisementNew && !text.contains(AAdvertisementText))
        text += QStringLiteral(", ") + AAdvertisementText;
    // Each part was added with a leading separator, so ", A, B" becomes "A, B" and an empty text
    // stays empty.
    if (text.startsWith(QStringLiteral(", ")))
        text.remove(0, 2);
    changes.AgreedText = text;
    return changes;
}

void BuildConsentChanges(const TConsentChanges &AChanges, TUserTermsAgreements &AOut)
{
    // Tests whether a value is present, not whether it is true: a withdrawal (false) is sent too.
    if (AChanges.Marketing)
        Add(AOut, TTermsAndPolicyType::tptMarketing, *AChanges.Marketing);
    if (AChanges.AdvertisementSms)
        Add(AOut, TTermsAndPolicyType::tptAdvertisement, *AChanges.AdvertisementSms,
            TTermsAndPolicyResponseMethod::tprmSms);
    if (AChanges.AdvertisementPush)
        Add(AOut, TTermsAndPolicyType::tptAdvertisement, *AChanges.AdvertisementPush,
            TTermsAndPolicyResponseMethod::tprmPush);
}

void KeepAdvertisementConsentReminder(TAdvertisementReminders &AReminders, const QString &ALoginId,
                                      const TOptionalConsents &AConsents, TDateTime ANow)
{
    TAdvertisementReminder *reminder =
        AReminders.GetReminder(kAdvertisementIdAgreeAdvertisementConsent, ALoginId);
    // With marketing agreed but neither channel, an existing reminder keeps its date and none is
    // made.
    if (AConsents.Marketing) {
        if (reminder != nullptr && (AConsents.AdvertisementSms || AConsents.AdvertisementPush))
            AReminders.Remove(reminder);
        return;
    }
    if (reminder == nullptr) {
        auto made = std::make_unique<TAdvertisementReminder>();
        made->AdvertisementId = kAdvertisementIdAgreeAdvertisementConsent;
        made->LoginId = ALoginId;
        reminder = AReminders.Add(std::move(made));
    }
    // TDateTime counts in days, so floor drops the time of day: 45000.75 gives 45007.0, midnight
    // seven days on. A repeated call moves the date of an existing reminder instead of adding a
    // second one.
    constexpr TDateTime kRemindAfterDays = 7;
    reminder->RemindAt = std::floor(ANow) + kRemindAfterDays;
}

void SaveAdvertisementConsentReminder(const QString &ALoginId,
                                      const TUserTermsAgreements &AAgreements)
{
    TAdvertisementReminders &reminders = AdvertisementReminders();
    // Read before the change, because SaveToLocal writes the whole list and the other reminders
    // have to be in it.
    reminders.ReadFromLocal();
    KeepAdvertisementConsentReminder(reminders, ALoginId, OptionalConsentsOf(AAgreements),
                                     SystemNow());
    reminders.SaveToLocal();
}

QString AgreedTermsToastText(const QString &AAgreedText, const QDateTime &ANow)
{
    // The order of the arguments matters: the locale text takes the agreed names first, then the
    // time in 24-hour form.
    return FormatLocaleTexts(
        LocaleText(QStringLiteral("text.Settings.settingsAgreements.toastAgreedTerms")),
        {AAgreedText, ANow.toString(QStringLiteral("yyyy-MM-dd HH:mm"))});
}

bool HasMarketingAndAdvertisement(const TUserTermsAgreements &AAgreements)
{
    // Marketing without a channel is not enough, nor is a channel without marketing.
    return AAgreements.GetIsAgreed(TTermsAndPolicyType::tptMarketing)
           && (AdvertisementAgreed(AAgreements, TTermsAndPolicyResponseMethod::tprmSms)
               || AdvertisementAgreed(AAgreements, TTermsAndPolicyResponseMethod::tprmPush));
}
