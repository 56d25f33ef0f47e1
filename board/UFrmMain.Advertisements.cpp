// The main window's advertisements after each read of the advertisement guide: the left menu's
// and the board's slots, the store-program notice, the popup advertisement on its schedule and
// the weekly invitation to agree to advertising.

#include "UFrmMain.h"

#include "UAdvertisementHandler.h"
#include "UAdvertisementReminders.h"
#include "UAdvertisementSchedules.h"
#include "UAppSettings.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameNoOrder.h"
#include "UFrmAdvertisement.h"
#include "UFrmChangeStoreProgram.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "USystemTimes.h"
#include "UTermsAgreementChecks.h"
#include "UUsers.h"

#include <memory>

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

void TFrmMain::ShowAdvertisements()
{
    if (IsTerminating())
        return;
    FFrameLeftMenu->RefreshAdvertisement(CurrentAdvertisementOf(9000));
    if (FCurrentOrdersPage != nullptr)
        FCurrentOrdersPage->RefreshAdvertisement(
            CurrentAdvertisementOf(TFrameNoOrder::kAdvertisementSlotId));
    // The popups run modally: a guide read again meanwhile (the board opened once more) places
    // its slots but opens no second round of popups.
    if (!AdvertisementPopupsAllowed || FShowingAdvertisementPopups || !CurrentUser()->LoggedIn()
        || !CurrentUser()->CurrentStore())
        return;
    FShowingAdvertisementPopups = true;
    // Each popup runs modally: a logout, a close or another sign-in meanwhile ends the round.
    const quint64 signIn = FStoreEntry->SignInSerial();
    const auto stillHere = [this, signIn] {
        return !IsTerminating() && FStoreEntry->SignInSerial() == signIn
               && CurrentUser()->LoggedIn() && CurrentUser()->CurrentStore();
    };
    ShowStoreProgramNotice();
    if (stillHere())
        ShowPopupAdvertisement();
    if (stillHere())
        InviteToAgreeToAdvertising();
    FShowingAdvertisementPopups = false;
}

void TFrmMain::ShowStoreProgramNotice()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    const TStoreProgramNotice due = DueStoreProgramNotice(
        settings.ShowChangeStoreProgramAt16(), settings.ShowChangeStoreProgramAt24(), SystemNow(),
        StoreProgramNoticeDates(settings.StoreProgramNoticeFirstAt(),
                                settings.StoreProgramNoticeSecondAt()));
    if (due == TStoreProgramNotice::spnNone || !TFrmChangeStoreProgram::Execute(this))
        return;
    // Confirming the second notice stands for the first too.
    settings.SetShowChangeStoreProgramAt16(true);
    if (due == TStoreProgramNotice::spnSecond)
        settings.SetShowChangeStoreProgramAt24(true);
    settings.SaveSettingFile();
}

void TFrmMain::ShowPopupAdvertisement()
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
    TFrmAdvertisement::Execute(this, *advertisement);
    // Whatever the popup ended with; the file is read again, as the popup's own steps may have
    // written it meanwhile.
    reminders.ReadFromLocal();
    ReminderOf(reminders, kAdvertisementIdPopupAdvertisement, loginId).RemindAt =
        NextPopupAdvertisementAt(SystemNow(), periodDays);
    reminders.SaveToLocal();
}

void TFrmMain::InviteToAgreeToAdvertising()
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
        TFendixPopupForm::ExecuteWith<TFrmRecommendAgreeAdvertisementContentWeekly>(this, nullptr);
    if (result != ModalResults::mrCancel)
        return;
    // Asked again a week later, from 07:00; the popup's own agreement keeps the file itself.
    reminders.ReadFromLocal();
    ReminderOf(reminders, kAdvertisementIdAgreeAdvertisementConsent, loginId).RemindAt =
        NextConsentInvitationAt(SystemNow());
    reminders.SaveToLocal();
}
