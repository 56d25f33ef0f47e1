/*
 * Shows whether the store is linked to the coupling-code platform and offers the way to link it.
 * RefreshContents looks for a finished link among the store's links and shows either the connect
 * button or the panel with the linked store's name. The button opens the coupling-code form for
 * the store of the last refresh. The page does not follow the form's outcome itself; it changes at
 * the next RefreshContents.
 */
#include "UFrameManageHalvoV2.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrmGenerateCouplingCode.h"
#include "UIntegrationControls.h"
#include "UIntegrationRules.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "UWebAddresses.h"

using namespace Integrations;

namespace {

constexpr int kV2Side = 24;

} // namespace

TFrameManageHalvoV2::TFrameManageHalvoV2(QWidget *AParent) : TFendixContentFrame(AParent)
{
    setObjectName(QStringLiteral("FrameManageHalvoV2"));
    btnPrev = MakeButton(this, "btnPrev", QStringLiteral("buttons-outlined-primary-noborder"),
                         QStringLiteral("text.Commons.Back02"), QRect(kV2Side, 12, 80, 32),
                         QStringLiteral("뒤로"));
    imgOrderAgencyLogo = MakeImage(this, "imgOrderAgencyLogo", QRect(kV2Side, 52, 56, 56));
    lblTitle = MakeLabel(this, "lblTitle", QStringLiteral("labels-h2"),
                         QStringLiteral("text.Stores.StoreAgencies.HalvoV2.TitleHalvoV2"),
                         QRect(96, 52, 400, 30));
    lblDesc = MakeLabel(this, "lblDesc", QStringLiteral("labels-body2-medium-grey"),
                        QStringLiteral("text.Stores.StoreAgencies.HalvoV2.DescHalvoV2"),
                        QRect(96, 84, 500, 24));
    // Only the size counts here; resizeEvent places the button at the right edge.
    btnIntegrate =
        MakeButton(this, "btnIntegrate", QStringLiteral("buttons-depressed-medium-primary"),
                   QStringLiteral("text.Stores.StoreAgencies.Commons.notIntegrated"),
                   QRect(0, 64, 140, 40), QStringLiteral("연결하기"));
    panelInfo = MakeControl<TFendixPanel>(this, QStringLiteral("panels-rounded"), QRect());
    // Makes its labels on panelInfo, so the panel has to exist before the first call. The lines
    // stand 24 apart, at 12, 36 and 60, with the manual's link under them at 88.
    const auto info = [this](const char *AName, const char *AKey, int ATop) {
        TFendixLabel *label =
            MakeLabel(panelInfo, AName, QStringLiteral("labels-body3-light-black"),
                      QString::fromLatin1(AKey), QRect(16, ATop, 600, 24));
        return label;
    };
    lblInfo01 = info("lblInfo01", "text.Stores.StoreAgencies.HalvoV2.InfoDesc01", 12);
    lblInfo02 = info("lblInfo02", "text.Stores.StoreAgencies.HalvoV2.InfoDesc02", 36);
    lblInfo03 = info("lblInfo03", "text.Stores.StoreAgencies.HalvoV2.InfoDesc03", 60);
    linkManual = MakeControl<TFendixLinkLabel>(
        panelInfo, QStringLiteral("labels-captions-medium-primary-underline"),
        QRect(16, 88, 120, 24));
    linkManual->setObjectName(QStringLiteral("linkManual"));
    linkManual->SetTextLocaleId(QStringLiteral("text.Stores.StoreAgencies.HalvoV2.LinkManual"));
    linkManual->SetText(TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoV2.LinkManual"),
                               QStringLiteral("매뉴얼 보기")));
    panelConnectingStore =
        MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-grey"), QRect());
    panelConnectingStore->setObjectName(QStringLiteral("panelConnectingStore"));
    lblConnectingTitle =
        MakeLabel(panelConnectingStore, "lblConnectingTitle", QStringLiteral("labels-subtitle1"),
                  QStringLiteral("text.Stores.StoreAgencies.HalvoV2.TitleConnectingStore"),
                  QRect(16, 12, 400, 24));
    lblConnectingStoreName =
        MakeLabel(panelConnectingStore, "lblConnectingStoreName",
                  QStringLiteral("labels-body1-regular-black"), {}, QRect(16, 40, 400, 24));
    lblConnectingHint = MakeLabel(
        panelConnectingStore, "lblConnectingHint", QStringLiteral("labels-captions-regular-grey"),
        QStringLiteral("text.Stores.StoreAgencies.HalvoV2.DescDisconnectStore"),
        QRect(16, 68, 600, 20));
    // Until the first RefreshContents the page looks like that of a store without a link: button
    // shown, panel hidden.
    panelConnectingStore->hide();
    connect(btnPrev, &TFendixControl::Clicked, this, [this] { emit PrevButtonClick(); });
    // The address is read from the settings at each click, so the page keeps no copy of it.
    connect(linkManual, &TFendixControl::Clicked, this,
            [] { OpenWebAddress(AppSettings().Default().HalvoV2ManualUrl()); });
    connect(btnIntegrate, &TFendixControl::Clicked, this, [this] {
        // FStore is read at the click, not when the handler is connected, so the form opens for
        // the store shown last. Before the first refresh, or after one without a store, a click
        // does nothing.
        if (FStore)
            TFrmGenerateCouplingCode::Open(this, FStore, kHalvoV2);
    });
}

// Either argument may be null. Without a platform the logo stays as it was; without a store the
// page shows the connect button and an empty name.
void TFrameManageHalvoV2::RefreshContents(TStore *AStore, TOrderAgency *AOrderAgency)
{
    FStore = AStore;
    if (AOrderAgency) {
        imgOrderAgencyLogo->SetImageCollection(OrderAgencyLogoCollection());
        imgOrderAgencyLogo->SetImageIndex(AOrderAgency->ImageIndex());
    }
    // The link must have both this platform's id and the status amsDone. An entry for the platform
    // in another status is passed over, and when none fits the result is null, the same as for a
    // store without links. The pointer is used only within this call; the page keeps just the
    // name's text.
    const TOrderAgencyStore *link = AStore && AStore->OrderAgencyStores().ExistsIntegrated(kHalvoV2)
        ? [&]() -> const TOrderAgencyStore * {
        for (const TOrderAgencyStore *item : AStore->OrderAgencyStores())
            if (item->GetOrderAgencyId() == kHalvoV2
                && item->GetMappingStatus() == TAgencyMappingStatus::amsDone)
                return item;
        return nullptr;
    }()
        : nullptr;
    // Both lines test the same link, so exactly one of the button and the panel is set visible.
    btnIntegrate->setVisible(link == nullptr);
    panelConnectingStore->setVisible(link != nullptr);
    lblConnectingStoreName->SetText(link ? link->GetOrderAgencyStoreName() : QString());
}

void TFrameManageHalvoV2::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    // Only the button and the two panels are placed here; the controls inside the panels are left
    // alone. At scale 1 the info panel runs from 124 to 248, which leaves 12 under the manual's
    // link, and the store panel follows after a gap of 16, from 264 to 364.
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kV2Side);
    // A page narrower than its two margins gives the panels a width of 0 instead of a negative
    // one.
    const int content = std::max(0, width() - 2 * side);
    btnIntegrate->setGeometry(width() - side - px(140), px(64), px(140), px(40));
    panelInfo->setGeometry(side, px(124), content, px(124));
    panelConnectingStore->setGeometry(side, px(264), content, px(100));
}
