// The main window's notices: the bell of the title bar with its new-items picture, the alarm
// about new notices, the notifications window, the banner strip of the title bar; and the
// title bar's window buttons and its drag.

#include "UFrmMain.h"

#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixPanels.h"
#include "UFrameTitleBarBannerNotices.h"
#include "UFrmAlarmMessages.h"
#include "UFrmShowNotifications.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UNoticePictures.h"
#include "UNotices.h"
#include "UUsers.h"

#include <QHBoxLayout>
#include <QSizePolicy>
#include <QWindow>

namespace {

// Design pixels.
constexpr int kBannerStripMinWidth = 200;
constexpr int kBannerStripMaxWidth = 400;
// Against the page's title area beside it (1): the strip takes its whole width first, so that
// its notice reads whole while the room allows.
constexpr int kBannerStripStretch = 100;
constexpr int kBellButtonSide = 56;
// The button of the folded alarms: as high as the alarms' counter, wide enough for its text.
constexpr int kFoldedAlarmsHeight = 32;
constexpr int kFoldedAlarmsWidth = 88;
constexpr int kWindowButtonWidth = 48;
constexpr int kWindowButtonHeight = 56;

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

void TFrmMain::BuildTitleBarButtons(QHBoxLayout *ATitleRow)
{
    FPanelBannerNotices = new QWidget(FPanelTitleBar);
    FPanelBannerNotices->setObjectName(QStringLiteral("panelBannerNotices"));
    FPanelBannerNotices->setMinimumWidth(kBannerStripMinWidth);
    FPanelBannerNotices->setMaximumWidth(kBannerStripMaxWidth);
    auto *bannerLayout = new QHBoxLayout(FPanelBannerNotices);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    FFrameTitleBarBannerNotices = TFrameTitleBarBannerNotices::Attach(FPanelBannerNotices);
    bannerLayout->addWidget(FFrameTitleBarBannerNotices);
    ATitleRow->addWidget(FPanelBannerNotices, kBannerStripStretch);

    // The alarms folded out of the page's way: how many, and a click shows them again.
    FBtnFoldedAlarms = new TFendixButton(FPanelTitleBar);
    FBtnFoldedAlarms->setObjectName(QStringLiteral("btnFoldedAlarms"));
    FBtnFoldedAlarms->SetStyleId(QStringLiteral("buttons-alarm-grey"));
    FBtnFoldedAlarms->SetBorderRoundRadius(8);
    FBtnFoldedAlarms->setFocusPolicy(Qt::NoFocus);
    FBtnFoldedAlarms->setFixedSize(kFoldedAlarmsWidth, kFoldedAlarmsHeight);
    // Its room stays when it is hidden: nothing of the title bar moves as it comes and goes.
    QSizePolicy keptRoom = FBtnFoldedAlarms->sizePolicy();
    keptRoom.setRetainSizeWhenHidden(true);
    FBtnFoldedAlarms->setSizePolicy(keptRoom);
    FBtnFoldedAlarms->hide();
    connect(FBtnFoldedAlarms, &TFendixControl::Clicked, this, [this] { FAlarmMessages->Unfold(); });
    ATitleRow->addWidget(FBtnFoldedAlarms, 0, Qt::AlignVCenter);
    FAlarmMessages->OnFoldChanged = [this](bool AFolded, int ACount) {
        FBtnFoldedAlarms->SetText(QStringLiteral("%1 %2").arg(
            LocaleText(QStringLiteral("text.Notices.Commons.Notifications")),
            QString::number(ACount)));
        FBtnFoldedAlarms->setVisible(AFolded);
    };

    FBtnNotifications = new TFendixButton(FPanelTitleBar);
    FBtnNotifications->setObjectName(QStringLiteral("btnNotifications"));
    FBtnNotifications->SetStyleId(QStringLiteral("buttons-page-wizard-icon"));
    FBtnNotifications->SetBorderRoundRadius(8);
    FBtnNotifications->SetImageCollection(NoticePictures::Collection());
    FBtnNotifications->SetImageIndex(NoticePictures::kBell);
    FBtnNotifications->setFixedSize(kBellButtonSide, kBellButtonSide);
    connect(FBtnNotifications, &TFendixControl::Clicked, this, [this] {
        WindowMessages::Send(UmRefreshBannerNotices());
        ShowNotice(nullptr);
    });
    ATitleRow->addWidget(FBtnNotifications);

    auto windowButton = [&](const char *AName, TFendixGlyphButton::TGlyph AGlyph) {
        auto *button = new TFendixGlyphButton(FPanelTitleBar, AGlyph);
        button->setObjectName(QLatin1String(AName));
        button->SetStyleId(QStringLiteral("buttons-page-wizard-icon"));
        button->setFixedSize(kWindowButtonWidth, kWindowButtonHeight);
        ATitleRow->addWidget(button);
        return button;
    };
    FBtnMinimize = windowButton("btnMinimize", TFendixGlyphButton::TGlyph::Minimize);
    connect(FBtnMinimize, &TFendixControl::Clicked, this, [this] {
        if (isMinimized())
            showNormal();
        else
            showMinimized();
    });
    FBtnMaximize = windowButton("btnMaximize", TFendixGlyphButton::TGlyph::Maximize);
    connect(FBtnMaximize, &TFendixControl::Clicked, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    FBtnClose = windowButton("btnClose", TFendixGlyphButton::TGlyph::Close);
    connect(FBtnClose, &TFendixControl::Clicked, this, [this] { actCloseExecute(); });
}

void TFrmMain::WindowStateShown()
{
    if (FBtnMaximize)
        FBtnMaximize->SetGlyph(isMaximized() ? TFendixGlyphButton::TGlyph::Restore
                                             : TFendixGlyphButton::TGlyph::Maximize);
}

void TFrmMain::RegisterNoticeWindowMessages()
{
    FReceiver.On<UmRefreshNotices>([this](UmRefreshNotices &AMsg) { RefreshNotices(AMsg); });
    FReceiver.On<UmShowNotice>([this](UmShowNotice &AMsg) { ShowNotice(&AMsg); });
    FReceiver.On<UmRefreshBannerNotices>([this](UmRefreshBannerNotices &) {
        if (!FTerminating && FFrameTitleBarBannerNotices && CurrentUser()->CurrentStore())
            FFrameTitleBarBannerNotices->RefreshInfo(CurrentStoreId());
    });
    FReceiver.On<UmSetNotificationIcon>([this](UmSetNotificationIcon &AMsg) {
        ForgetNoticeCountRead();
        SetNotificationImage(AMsg.Index != 0 ? 1 : 0);
    });
}

void TFrmMain::ForgetNoticeCountRead()
{
    // A count asked before what the bell has just learnt tells of older notices: its answer
    // is dropped with the list it fills.
    FNotices = std::make_unique<TNoticeList>();
}

void TFrmMain::SetNotificationImage(int AImage)
{
    FNotificationImage = AImage;
    if (FBtnNotifications)
        FBtnNotifications->SetImageIndex(AImage == 1 ? NoticePictures::kBellWithNews
                                                     : NoticePictures::kBell);
}

void TFrmMain::RefreshNotices(const TNoticeParams &AParams)
{
    if (FTerminating || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    const bool showAlarm = AParams.ShowAlarm;
    if (AParams.IsNewNotice) {
        ForgetNoticeCountRead();
        SetNotificationImage(1);
        // One more than was told of: the next count that finds it raises nothing again.
        if (FNoticesAlarmedSignIn == FSignInSerial && FNoticesAlarmedStoreId == CurrentStoreId())
            ++FNoticesAlarmedCount;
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
    TNoticeList *notices = FNotices.get();
    notices->ReadNewNoticeCountAsync(
        CurrentStoreId(),
        [this, notices, showAlarm](TObject *) {
            if (FNotices.get() != notices || FTerminating)
                return;
            const int count = notices->NewNoticeCount();
            SetNotificationImage(count > 0 ? 1 : 0);
            const int storeId = CurrentStoreId();
            const bool told = FNoticesAlarmedSignIn == FSignInSerial
                              && FNoticesAlarmedStoreId == storeId && count <= FNoticesAlarmedCount;
            if (count == 0 || (showAlarm && !told)) {
                FNoticesAlarmedSignIn = FSignInSerial;
                FNoticesAlarmedStoreId = storeId;
                FNoticesAlarmedCount = count;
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
                SetNotificationImage(0);
        });
}

void TFrmMain::ShowNotice(const TNoticeParams *AParams)
{
    if (FTerminating || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
        return;
    TFrmShowNotifications::Execute(this, AParams, &FNewRiderMessages);
}
