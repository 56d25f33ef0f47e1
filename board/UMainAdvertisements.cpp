#include "UMainAdvertisements.h"

#include "UAdvertisementHandler.h"
#include "UAdvertisementReminders.h"
#include "UAdvertisementSchedules.h"
#include "UAppSettings.h"
#include "UFrameLeftMenu.h"
#include "UFrameNoOrder.h"
#include "UFrmAdvertisement.h"
#include "UFrmChangeStoreProgram.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "USystemTimes.h"
#include "UTermsAgreementChecks.h"
#include "UUsers.h"

#include <memory>
#include <utility>

namespace {

const TAdvertisement *CurrentAdvertisementOf(int ASlotId)
{
    const TAdvertisementSlot *slot = AdvertisementSlots().GetAdvertisementSlot(ASlotId);
    return slot ? slot->AdvertisementList().GetCurrentAdvertisement() : nullptr;
}

// The reminder of AAdvertisementId for ALoginId, made (due at once) when there is none.
TAdvertisementReminder &ReminderOf(TAdvertisementReminders &AReminders,
                                   const QString &AAdvertisementId, const QString &ALoginId)
{
    if (TAdvertisementReminder *found = AReminders.GetReminder(AAdvertisementId, ALoginId))
        return *found;
    auto made = std::make_unique<TAdvertisementReminder>();
    made->AdvertisementId = AAdvertisementId;
    made->LoginId = ALoginId;
    return *AReminders.Add(std::move(made));
}

} // namespace

TMainAdvertisements::TMainAdvertisements(THost AHost) : FHost(std::move(AHost)) {}

void TMainAdvertisements::Show()
{
    if (FHost.IsTerminating())
        return;
    FHost.ShowSlots(CurrentAdvertisementOf(TFrameLeftMenu::kAdvertisementSlotId),
                    CurrentAdvertisementOf(TFrameNoOrder::kAdvertisementSlotId));
    // The popups run modally: a guide read again meanwhile (the board opened once more) places
    // its slots but opens no second round of popups.
    if (!FHost.PopupsAllowed() || FShowingPopups || !CurrentUser()->LoggedIn()
        || !CurrentUser()->CurrentStore())
        return;
    FShowingPopups = true;
    // Each popup runs modally: a logout, a close or another sign-in meanwhile ends the round.
    const quint64 signIn = FHost.SignInSerial();
    ShowStoreProgramNotice();
    if (RoundGoesOn(signIn))
        ShowPopupAdvertisement();
    if (RoundGoesOn(signIn))
        InviteToAgreeToAdvertising();
    FShowingPopups = false;
}

bool TMainAdvertisements::RoundGoesOn(quint64 ASignInSerial) const
{
    return !FHost.IsTerminating() && FHost.SignInSerial() == ASignInSerial
           && CurrentUser()->LoggedIn() && CurrentUser()->CurrentStore();
}

void TMainAdvertisements::ShowStoreProgramNotice()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    const TStoreProgramNotice due = DueStoreProgramNotice(
        settings.ShowChangeStoreProgramAt16(), settings.ShowChangeStoreProgramAt24(), SystemNow(),
        StoreProgramNoticeDates(settings.StoreProgramNoticeFirstAt(),
                                settings.StoreProgramNoticeSecondAt()));
    if (due == TStoreProgramNotice::spnNone || !TFrmChangeStoreProgram::Execute(FHost.Window))
        return;
    // Confirming the second notice stands for the first too.
    settings.SetShowChangeStoreProgramAt16(true);
    if (due == TStoreProgramNotice::spnSecond)
        settings.SetShowChangeStoreProgramAt24(true);
    settings.SaveSettingFile();
}

void TMainAdvertisements::ShowPopupAdvertisement()
{
    const TAdvertisementSlot *slot =
        AdvertisementSlots().GetAdvertisementSlot(TFrmAdvertisement::kSlotId);
    const TAdvertisement *advertisement =
        slot ? slot->AdvertisementList().GetCurrentAdvertisement() : nullptr;
    if (advertisement == nullptr)
        return;
    // The guide may be read again while the popup runs: the popup copies what it shows.
    const int periodDays = slot->GetPeriod();
    const QString loginId = CurrentUser()->GetLoginId();
    TAdvertisementReminders &reminders = AdvertisementReminders();
    reminders.ReadFromLocal();
    if (SystemNow() <= ReminderOf(reminders, kAdvertisementIdPopupAdvertisement, loginId).RemindAt)
        return;
    TFrmAdvertisement::Execute(FHost.Window, *advertisement);
    // Whatever the popup ended with; the file is read again, as the popup's own steps may have
    // written it meanwhile.
    reminders.ReadFromLocal();
    ReminderOf(reminders, kAdvertisementIdPopupAdvertisement, loginId).RemindAt =
        NextPopupAdvertisementAt(SystemNow(), periodDays);
    reminders.SaveToLocal();
}

void TMainAdvertisements::InviteToAgreeToAdvertising()
{
    TUser *user = CurrentUser();
    if (HasMarketingAndAdvertisement(user->userTermsAgreements()))
        return;
    const QString loginId = user->GetLoginId();
    TAdvertisementReminders &reminders = AdvertisementReminders();
    reminders.ReadFromLocal();
    const TAdvertisementReminder *reminder =
        reminders.GetReminder(kAdvertisementIdAgreeAdvertisementConsent, loginId);
    if (reminder != nullptr && SystemNow() <= reminder->RemindAt)
        return;
    const TModalResult result =
        TFendixPopupForm::ExecuteWith<TFrmRecommendAgreeAdvertisementContentWeekly>(FHost.Window,
                                                                                    nullptr);
    if (result != ModalResults::mrCancel)
        return;
    // Asked again a week later, from 07:00; the popup's own agreement keeps the file itself.
    reminders.ReadFromLocal();
    ReminderOf(reminders, kAdvertisementIdAgreeAdvertisementConsent, loginId).RemindAt =
        NextConsentInvitationAt(SystemNow());
    reminders.SaveToLocal();
}
