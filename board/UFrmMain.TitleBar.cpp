// The main window's title bar buttons: the banner strip, the button of the folded alarms, the
// bell of the notices, and the window buttons.

#include "UFrmMain.h"

#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixPanels.h"
#include "UFrameTitleBarBannerNotices.h"
#include "UFrmAlarmMessages.h"
#include "ULocales.h"
#include "UNoticePictures.h"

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
        FMainNotices->Show(nullptr);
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
