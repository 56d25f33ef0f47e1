#include "UFrameSettingsMain.h"

#include "UAppSettings.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameSettingsAgreements.h"
#include "UFrameSettingsAlarm.h"
#include "UFrameSettingsCID.h"
#include "UFrameSettingsGeneral.h"
#include "UFrameSettingsManaging.h"
#include "UFrameSettingsReceipt.h"
#include "UFrameSettingsWidget.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QWheelEvent>

#include <algorithm>

namespace {

using GeneralSettings::TSettingsTab;

// Design sizes.
constexpr int kSettingsTabsHeight = 48;
constexpr int kSettingsTabWidth = 112;
constexpr int kSettingsScrollBarWidth = 8;
// One wheel notch (120) scrolls 48 design pixels.
constexpr int kSettingsWheelDeltaPerPixel = 120 / 48;

struct TTabCaption
{
    const char *Key;
    const char *Design;
};
constexpr std::array<TTabCaption, GeneralSettings::kTabCount> kTabCaptions{{
    {"text.Settings.Commons.titleGeneral", "일반"},
    {"text.Settings.Commons.titleManaging", "운영"},
    {"text.Settings.Commons.titleAlarm", "알림음"},
    {"text.Settings.Commons.titleReceipt", "영수증"},
    {"text.Settings.Commons.titleCid", "CID"},
    {"text.Settings.Commons.titleWidget", "위젯"},
    {"text.Settings.Commons.titleAgreements", "약관 및 정책"},
}};

TFrameSettingsTab *MakeSettingsTab(TSettingsTab ATab, QWidget *AParent)
{
    switch (ATab) {
    case TSettingsTab::stGeneral:
        return new TFrameSettingsGeneral(AParent);
    case TSettingsTab::stManaging:
        return new TFrameSettingsManaging(AParent);
    case TSettingsTab::stAlarm:
        return new TFrameSettingsAlarm(AParent);
    case TSettingsTab::stReceipt:
        return new TFrameSettingsReceipt(AParent);
    case TSettingsTab::stCid:
        return new TFrameSettingsCID(AParent);
    case TSettingsTab::stWidget:
        return new TFrameSettingsWidget(AParent);
    case TSettingsTab::stAgreements:
        return new TFrameSettingsAgreements(AParent);
    }
    return new TFrameSettingsGeneral(AParent);
}

} // namespace

TFrameSettingsMain::TFrameSettingsMain(QWidget *AParent)
    : TFendixContentFrame(AParent), FWheel(kSettingsWheelDeltaPerPixel)
{
    setObjectName(QStringLiteral("FrameSettingsMain"));
    panelTabs = new TFendixPanel(this);
    panelTabs->setObjectName(QStringLiteral("panelTabs"));
    panelTabs->SetStyleId(QStringLiteral("panels-background"));
    tabSettingMenu = new TFendixTabHeader(panelTabs);
    tabSettingMenu->setObjectName(QStringLiteral("tabSettingMenu"));
    tabSettingMenu->SetStyleId(QStringLiteral("tabs-sub-navigation"));
    tabSettingMenu->SetTabSize(kSettingsTabWidth);
    for (const TTabCaption &caption : kTabCaptions) {
        TTabHeaderItem *tab = tabSettingMenu->Tabs().Add();
        tab->SetTextLocaleId(QLatin1String(caption.Key));
        tab->SetText(QString::fromUtf8(caption.Design));
    }
    panelRule = new TFendixPanel(panelTabs);
    panelRule->setObjectName(QStringLiteral("panelRule"));
    panelRule->SetStyleId(QStringLiteral("panels-outlined-grey"));

    panelTabArea = new TFendixPanel(this);
    panelTabArea->setObjectName(QStringLiteral("panelTabArea"));
    panelTabArea->SetStyleId(QStringLiteral("panels-background"));
    for (int i = 0; i < GeneralSettings::kTabCount; ++i) {
        TFrameSettingsTab *tab = MakeSettingsTab(static_cast<TSettingsTab>(i), panelTabArea);
        // Made now, while the page is being built, the page's own creation scales the tab with
        // it, once; made at its first showing, the tab would scale itself a second time.
        tab->InitializeForm();
        tab->hide();
        connect(tab, &TFrameSettingsTab::ContentHeightChanged, this, [this, tab] {
            if (tab == FTabs[static_cast<std::size_t>(FActiveTab)])
                PlaceActiveTab();
        });
        FTabs[static_cast<std::size_t>(i)] = tab;
    }
    sbTab = MakeScrollBar(this, "sbTab");
    connect(sbTab, &QScrollBar::valueChanged, this, [this](int AValue) { ScrollTo(AValue); });

    tabSettingMenu->SetActiveTabIndex(0);
    connect(tabSettingMenu, &TFendixTabHeader::TabChanged, this,
            [this](int APrev, int ANew) { TabChanged(APrev, ANew); });
}

TFrameSettingsMain::~TFrameSettingsMain() = default;

TFrameSettingsMain *TFrameSettingsMain::Attach(QWidget *AParent)
{
    auto *page = CreateForm<TFrameSettingsMain>(AParent);
    if (AParent != nullptr)
        page->setGeometry(0, 0, AParent->width(), AParent->height());
    page->hide();
    // Every tab shows what the settings hold from the start.
    for (TFrameSettingsTab *tab : page->FTabs)
        tab->RefreshSettings(true);
    return page;
}

TFrameSettingsTab *TFrameSettingsMain::Tab(TSettingsTab ATab) const
{
    return FTabs[static_cast<std::size_t>(ATab)];
}

void TFrameSettingsMain::Initialize()
{
    for (TFrameSettingsTab *tab : FTabs)
        tab->Initialize();
}

void TFrameSettingsMain::RefreshSettings(int ATabIndex, bool ASaveSettings)
{
    if (ASaveSettings) {
        for (TFrameSettingsTab *tab : FTabs)
            if (tab->CountsAsEdit())
                tab->SaveSettings();
        AppSettings().Default().SaveSettingFile();
    }
    // The header announces the change also for the tab already active: it is shown afresh.
    tabSettingMenu->SetActiveTabIndex(static_cast<int>(GeneralSettings::TabOfIndex(ATabIndex)));
}

bool TFrameSettingsMain::Edited() const
{
    return std::any_of(FTabs.begin(), FTabs.end(), [](const TFrameSettingsTab *ATab) {
        return ATab->CountsAsEdit() && ATab->Edited();
    });
}

bool TFrameSettingsMain::CanRemoveFrame()
{
    // Leaving from the receipt tab checks the printers (the tab change does); the next visit
    // begins on the general tab.
    if (FActiveTab == TSettingsTab::stReceipt)
        tabSettingMenu->SetActiveTabIndex(static_cast<int>(TSettingsTab::stGeneral));
    return true;
}

void TFrameSettingsMain::RefreshCidFrame()
{
    if (FActiveTab == TSettingsTab::stCid)
        Tab(TSettingsTab::stCid)->RefreshSettings(false);
}

void TFrameSettingsMain::TabChanged(int APrevIndex, int ANewIndex)
{
    const TSettingsTab previous = GeneralSettings::TabOfIndex(APrevIndex);
    const TSettingsTab next = GeneralSettings::TabOfIndex(ANewIndex);
    for (TFrameSettingsTab *tab : FTabs)
        tab->hide();
    if (previous != next)
        Tab(previous)->Left();
    // The caller-ID boxes start again first, so the tab shows their fresh states.
    if (next == TSettingsTab::stCid && AppSettings().Default().UseCid())
        WindowMessages::Send(UmReinitializeCid());
    FActiveTab = next;
    FScrollTop = 0;
    TFrameSettingsTab *tab = Tab(next);
    // The managing tab keeps what it recorded as changed; every other tab starts afresh.
    tab->RefreshSettings(next != TSettingsTab::stManaging);
    PlaceActiveTab();
    tab->show();
}

void TFrameSettingsMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int tabsHeight = px(kSettingsTabsHeight);
    panelTabs->setGeometry(0, 0, width(), tabsHeight);
    tabSettingMenu->setGeometry(0, 0, width(), tabsHeight - 1);
    panelRule->setGeometry(0, tabsHeight - 1, width(), 1);
    panelTabArea->setGeometry(0, tabsHeight, width(), std::max(0, height() - tabsHeight));
    PlaceActiveTab();
}

void TFrameSettingsMain::PlaceActiveTab()
{
    TFrameSettingsTab *tab = Tab(FActiveTab);
    const int areaHeight = panelTabArea->height();
    // A hidden tab (before it is shown, or while the page is hidden) gets its resize event only
    // when shown, and a layout there that changes its height would place it again where no
    // event follows: it is laid out here, at each size it is given.
    const auto place = [this, tab](int AWidth, int AHeight) {
        tab->setGeometry(0, -FScrollTop, AWidth, AHeight);
        if (!tab->isVisible())
            tab->Relayout();
    };
    // Placed at the full width first: the height the tab needs follows from its width.
    place(panelTabArea->width(), std::max(areaHeight, tab->height()));
    const bool scrolls = tab->ContentHeight() > areaHeight;
    const int bar = scrolls ? ScaledPixels(this, kSettingsScrollBarWidth) : 0;
    const int width = panelTabArea->width() - bar;
    const int height = std::max(areaHeight, tab->ContentHeight());
    if (tab->width() != width || tab->height() != height)
        place(width, height);
    sbTab->setVisible(scrolls);
    if (scrolls) {
        sbTab->setGeometry(width, panelTabArea->y(), bar, areaHeight);
        sbTab->SetMax(height - 1);
        sbTab->SetPageSize(areaHeight);
    }
    const int top = FScrollTop;
    FScrollTop = -1;
    ScrollTo(top);
}

void TFrameSettingsMain::ScrollTo(int ATop)
{
    TFrameSettingsTab *tab = Tab(FActiveTab);
    const int top = std::clamp(ATop, 0, std::max(0, tab->height() - panelTabArea->height()));
    if (top == FScrollTop)
        return;
    FScrollTop = top;
    tab->move(0, -FScrollTop);
    if (sbTab->Position() != FScrollTop)
        sbTab->SetPosition(FScrollTop);
}

void TFrameSettingsMain::wheelEvent(QWheelEvent *AEvent)
{
    if (!sbTab->isVisible()) {
        AEvent->ignore();
        return;
    }
    const int step = FWheel.Take(AEvent->angleDelta().y());
    ScrollTo(FScrollTop - qRound(step * EffectiveScaleFactor(this)));
    AEvent->accept();
}
