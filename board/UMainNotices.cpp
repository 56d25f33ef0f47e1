/*
 * Lights or darkens the bell and raises the alarm for new notices. A pushed notice lights the bell
 * without asking the server; any other refresh reads a count into a fresh TNoticeList, and its
 * answer sets the bell and decides on the alarm. The list's address marks the read in force, so
 * replacing FNotices is how a waiting answer is made void. The FAlarmed fields remember the
 * sign-in, store and count last told, which keeps an unchanged count silent.
 */
#include "UMainNotices.h"

#include "UFrmShowNotifications.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UNotices.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <algorithm>
#include <utility>

namespace {

// The alarm that says new notices wait; AText is its line.
TAlarmParams NewNoticesAlarm(const QString &AText)
{
    TAlarmParams alarm;
    alarm.AlarmId = QStringLiteral("ALARMID_EXISTS_NEW_NOTICES");
    alarm.AlarmType = TAlarmType::atInfo;
    alarm.Title = LocaleText(QStringLiteral("text.Notices.Commons.TitleNewNotices"));
    alarm.Text = AText;
    alarm.ActionMessage = UmShowNotice::Id;
    alarm.Identifier = QStringLiteral("0");
    alarm.SoundType = TSoundEffectType::sftAlarm;
    alarm.Toggle = false;
    return alarm;
}

} // namespace

TMainNotices::TMainNotices(THost AHost) : FHost(std::move(AHost)) {}

TMainNotices::~TMainNotices() = default;

bool TMainNotices::IsTerminating() const
{
    // A host that sets no callback counts as still running.
    return FHost.IsTerminating && FHost.IsTerminating();
}

void TMainNotices::ForgetCountRead()
{
    // A count asked before what the bell has just learnt tells of older notices: its answer
    // is dropped with the list it fills.
    FNotices = std::make_unique<TNoticeList>();
}

void TMainNotices::SetImage(int AImage)
{
    // Stored before the host is told, so a callback that asks Image() gets the new value.
    FImage = AImage;
    if (FHost.ImageChanged)
        FHost.ImageChanged(AImage);
}

void TMainNotices::SetImageFromOutside(int AImage)
{
    ForgetCountRead();
    SetImage(AImage != 0 ? 1 : 0);
}

void TMainNotices::Refresh(const TNoticeParams &AParams)
{
    if (IsTerminating() || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    const bool showAlarm = AParams.ShowAlarm;
    // After an alarm for 3, a pushed notice makes the told count 4: a later count of 4 stays
    // silent and 5 raises the alarm.
    if (AParams.IsNewNotice) {
        ForgetCountRead();
        SetImage(1);
        // One more than was told of: the next count that finds it raises nothing again.
        if (FAlarmedSignIn == FHost.SignInSerial()
            && FAlarmedStoreId == CurrentUser()->CurrentStoreId())
            ++FAlarmedCount;
        if (showAlarm) {
            UmAddAlarm alarm;
            static_cast<TAlarmParams &>(alarm) =
                NewNoticesAlarm(LocaleText(QStringLiteral("text.Notices.Commons.TextNewNotice")));
            WindowMessages::Send(alarm);
        }
        return;
    }
    // A count that fails leaves 0: nothing new, no alarm. A count of an earlier store or sign-in
    // that answers late is dropped with the list it filled.
    FNotices = std::make_unique<TNoticeList>();
    // The new list is built before the old one is freed, so its address differs from the one it
    // replaces.
    TNoticeList *notices = FNotices.get();
    notices->ReadNewNoticeCountAsync(
        CurrentUser()->CurrentStoreId(),
        [this, notices, showAlarm](TObject *) {
            // Checked before the list is touched: a replaced list may be freed already, and its
            // pointer only serves for comparing.
            if (FNotices.get() != notices || IsTerminating())
                return;
            const int count = notices->NewNoticeCount();
            SetImage(count > 0 ? 1 : 0);
            const int storeId = CurrentUser()->CurrentStoreId();
            const bool told = FAlarmedSignIn == FHost.SignInSerial() && FAlarmedStoreId == storeId
                              && count <= FAlarmedCount;
            // A count of 0 is noted too, so that after 3 told and all read, a single new notice is
            // told again. A count read without an alarm asked is not noted, and a later refresh
            // can still tell of it.
            if (count == 0 || (showAlarm && !told)) {
                FAlarmedSignIn = FHost.SignInSerial();
                FAlarmedStoreId = storeId;
                FAlarmedCount = count;
            }
            if (count > 0 && showAlarm && !told) {
                UmAddAlarm alarm;
                static_cast<TAlarmParams &>(alarm) = NewNoticesAlarm(FormatLocaleTexts(
                    LocaleText(QStringLiteral("text.Notices.Commons.TextRefreshNotices")),
                    {QString::number(count)}));
                WindowMessages::Send(alarm);
            }
        },
        [this, notices](TObject *, int, const TGqlErrors &, const QString &) {
            if (FNotices.get() == notices)
                SetImage(0);
        });
}

void TMainNotices::Show(const TNoticeParams *AParams)
{
    if (IsTerminating() || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    TFrmShowNotifications::Execute(FHost.Window, AParams, &FNewRiderMessages);
}

void TMainNotices::UpdateRiderMessage(double ADeliveryId, bool AIsNew)
{
    // The list works as a set: a delivery reported twice is held once, and clearing one that is
    // not held does nothing.
    const auto found = std::find(FNewRiderMessages.begin(), FNewRiderMessages.end(), ADeliveryId);
    if (AIsNew && found == FNewRiderMessages.end())
        FNewRiderMessages.push_back(ADeliveryId);
    else if (!AIsNew && found != FNewRiderMessages.end())
        FNewRiderMessages.erase(found);
}
