#include "UMainTitleBars.h"

#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "UFrameTitleBarBannerNotices.h"
#include "ULocales.h"
#include "UNoticePictures.h"

#include <QHBoxLayout>
#include <QSizePolicy>

#include <cmath>

namespace {

// Design pixels.
constexpr int kTitleBarHeight = 56;
constexpr int kTitleBarInset = 24;
constexpr int kBannerStripMinWidth = 200;
constexpr int kBellButtonSide = 56;
// The button of the folded alarms: as high as the alarms' counter, wide enough for its text.
constexpr int kFoldedAlarmsHeight = 32;
constexpr int kFoldedAlarmsWidth = 88;
constexpr int kWindowButtonWidth = 48;
constexpr int kWindowButtonHeight = 56;

} // namespace

TMainTitleBar::TMainTitleBar(QWidget *AParent, THost AHost)
    : TFendixPanel(AParent), FHost(std::move(AHost))
{
    setObjectName(QStringLiteral("panelTitleBar"));
    SetStyleId(QStringLiteral("panels-background"));
    setFixedHeight(kTitleBarHeight);
    auto *titleRow = new QHBoxLayout(this);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    // The back button, then the area of the pages' title bars (the store's name under them).
    FBtnPrev = new TFendixGlyphButton(this, TFendixGlyphButton::TGlyph::Back);
    FBtnPrev->setObjectName(QStringLiteral("btnPrev"));
    FBtnPrev->SetStyleId(QStringLiteral("buttons-page-wizard-icon"));
    FBtnPrev->SetBorderRoundRadius(8);
    FBtnPrev->setFixedSize(kTitleBarHeight, kTitleBarHeight);
    FBtnPrev->hide();
    connect(FBtnPrev, &TFendixControl::Clicked, this, [this] { FHost.GoBack(); });
    titleRow->addWidget(FBtnPrev);
    FPagesTitleArea = new QWidget(this);
    FPagesTitleArea->setObjectName(QStringLiteral("panelTitleBarArea"));
    auto *titleArea = new QHBoxLayout(FPagesTitleArea);
    titleArea->setContentsMargins(kTitleBarInset, 0, kTitleBarInset, 0);
    FStoreLabel = new TFendixLabel(FPagesTitleArea);
    FStoreLabel->setObjectName(QStringLiteral("lblStore"));
    FStoreLabel->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    FStoreLabel->SetEllipsis(true);
    FStoreLabel->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    titleArea->addWidget(FStoreLabel, 1);
    titleRow->addWidget(FPagesTitleArea, 1);

    // The banner strip takes the room its notices read whole in (the strip's size hint) while
    // the title bar has it, never less than its least width: the pages' title area beside it
    // gets what is left, the store's name reading whole in it.
    FBannerStrip = new QWidget(this);
    FBannerStrip->setObjectName(QStringLiteral("panelBannerNotices"));
    FBannerStrip->setMinimumWidth(kBannerStripMinWidth);
    FBannerStrip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *bannerLayout = new QHBoxLayout(FBannerStrip);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    FBannerNotices = TFrameTitleBarBannerNotices::Attach(FBannerStrip);
    bannerLayout->addWidget(FBannerNotices);
    titleRow->addWidget(FBannerStrip);

    // The alarms folded out of the page's way: how many, and a click shows them again.
    FBtnFoldedAlarms = new TFendixButton(this);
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
    connect(FBtnFoldedAlarms, &TFendixControl::Clicked, this, [this] { FHost.UnfoldAlarms(); });
    titleRow->addWidget(FBtnFoldedAlarms, 0, Qt::AlignVCenter);

    FBtnNotifications = new TFendixButton(this);
    FBtnNotifications->setObjectName(QStringLiteral("btnNotifications"));
    FBtnNotifications->SetStyleId(QStringLiteral("buttons-page-wizard-icon"));
    FBtnNotifications->SetBorderRoundRadius(8);
    FBtnNotifications->SetImageCollection(NoticePictures::Collection());
    FBtnNotifications->SetImageIndex(NoticePictures::kBell);
    FBtnNotifications->setFixedSize(kBellButtonSide, kBellButtonSide);
    connect(FBtnNotifications, &TFendixControl::Clicked, this, [this] { FHost.ShowNotices(); });
    titleRow->addWidget(FBtnNotifications);

    auto windowButton = [&](const char *AName, TFendixGlyphButton::TGlyph AGlyph) {
        auto *button = new TFendixGlyphButton(this, AGlyph);
        button->setObjectName(QLatin1String(AName));
        button->SetStyleId(QStringLiteral("buttons-page-wizard-icon"));
        button->setFixedSize(kWindowButtonWidth, kWindowButtonHeight);
        titleRow->addWidget(button);
        return button;
    };
    FBtnMinimize = windowButton("btnMinimize", TFendixGlyphButton::TGlyph::Minimize);
    connect(FBtnMinimize, &TFendixControl::Clicked, this, [this] {
        QWidget *main = window();
        if (main->isMinimized())
            main->showNormal();
        else
            main->showMinimized();
    });
    FBtnMaximize = windowButton("btnMaximize", TFendixGlyphButton::TGlyph::Maximize);
    connect(FBtnMaximize, &TFendixControl::Clicked, this, [this] {
        QWidget *main = window();
        if (main->isMaximized())
            main->showNormal();
        else
            main->showMaximized();
    });
    FBtnClose = windowButton("btnClose", TFendixGlyphButton::TGlyph::Close);
    connect(FBtnClose, &TFendixControl::Clicked, this, [this] { FHost.Close(); });
}

void TMainTitleBar::SetStoreText(const QString &AText)
{
    FStoreLabel->SetText(AText);
    FitStoreLabel();
}

void TMainTitleBar::FitStoreLabel()
{
    // The name keeps the room it reads in whole and the banner strip beside it takes what its
    // notices need of the rest. The title bar is laid out again at once, as the rest of the
    // window is when its scale changes.
    const QString text = FStoreLabel->Text();
    const int room =
        text.isEmpty() ? 0 : int(std::ceil(MeasureText(FStoreLabel->GpFont(), text).width()));
    if (room != FStoreLabel->minimumWidth()) {
        FStoreLabel->setMinimumWidth(room);
        FPagesTitleArea->layout()->activate();
        layout()->activate();
    }
}

void TMainTitleBar::TextsRescaled()
{
    FBannerNotices->TextsRescaled();
    FitStoreLabel();
    layout()->activate();
}

void TMainTitleBar::ShowFoldedAlarms(bool AFolded, int ACount)
{
    FBtnFoldedAlarms->SetText(QStringLiteral("%1 %2").arg(
        LocaleText(QStringLiteral("text.Notices.Commons.Notifications")), QString::number(ACount)));
    FBtnFoldedAlarms->setVisible(AFolded);
}

void TMainTitleBar::WindowStateShown(bool AMaximized)
{
    FBtnMaximize->SetGlyph(AMaximized ? TFendixGlyphButton::TGlyph::Restore
                                      : TFendixGlyphButton::TGlyph::Maximize);
}
