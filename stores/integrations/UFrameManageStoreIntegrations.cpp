/*
 * Shows the platforms a store can be linked to as a scrolling list and swaps the list for one
 * platform's page when a row is pressed. The press goes from the row to the page, which picks one
 * of three child frames by platform id; the frame's back signal makes the page read the list
 * again. The page works on the store pointer it was handed, whereas the generic frame copies store
 * and platform and reads its own copy anew through RefreshIntegrations. Server answers arrive in
 * callbacks that test a lifetime token before they touch a widget. Rows are pooled in both lists:
 * surplus ones are hidden, and the layouts skip them.
 */
#include "UFrameManageStoreIntegrations.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UFendixActivityIndicators.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameManageHalvoDllOrderAgencyStores.h"
#include "UFrameManageHalvoV2.h"
#include "UFrmGenerateCouplingCode.h"
#include "UFrmIntegrationForms.h"
#include "UFrmPopupMessage.h"
#include "UFrmToastMessage.h"
#include "UFrmYogiyoIntegration.h"
#include "UHalvoDllServices.h"
#include "UIntegrationControls.h"
#include "UIntegrationRules.h"
#include "ULifetimes.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UYogiyoStores.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

using namespace Integrations;

namespace {

// Design sizes.
constexpr int kPageSide = 24;
// In design units. With one info line the text ends at 44 + 20 = 64, with two at 66 + 20 = 86, so
// the two heights leave nearly the same space below it: 24 and 23.
constexpr int kPlatformRowHeight = 88;
constexpr int kPlatformRowTallHeight = 109;
constexpr int kPlatformRowLogo = 48;
// The top of the check list panel. The logo above it ends at 52 + 56 = 108, which leaves 12
// between them.
constexpr int kFrameHeaderHeight = 120;
constexpr int kLinkRowHeight = 64;
constexpr int kLinkRowGap = 8;
// The layout takes half of this, 48, as the panel's least height, which is also what a single line
// needs: 24 * 1 + 24.
constexpr int kCheckListHeight = 96;
// The lists' thin bar, in the page's right margin.
constexpr int kListBarWidth = 8;

// The program's record of AOrderAgencyId, or nullptr when the catalogue lacks it.
TOrderAgency *CatalogueAgency(const QString &AOrderAgencyId)
{
    // The catalogue is asked for the record only after it confirmed the id, so callers have to be
    // ready for nullptr.
    return OrderAgencies().Exists(AOrderAgencyId) ? OrderAgencies().GetOrderAgency(AOrderAgencyId)
                                                  : nullptr;
}

// Row AIndex of ARows, made on first use: rows are kept for reuse, hidden beyond a shorter list.
template <typename TRow, typename TOwner>
TRow *PooledRow(QList<TRow *> &ARows, int AIndex, QWidget *AParent, TOwner *AOwner)
{
    // One call adds at most one row, so callers must count their index up from 0 without gaps.
    // With two rows in the pool, index 2 makes the third, while index 3 would read past the end of
    // the list.
    if (AIndex >= ARows.size()) {
        auto *row = new TRow(AParent, AOwner);
        row->InitializeForm();
        ARows.append(row);
    }
    return ARows[AIndex];
}

// The rows of ARows that are not hidden (the rows kept for reuse beyond the list are).
template <typename TRow> QList<TRow *> VisibleRowsOf(const QList<TRow *> &ARows)
{
    // isHidden reads the row's own state. isVisible would also be false for a listed row while the
    // page or a parent panel is hidden.
    QList<TRow *> shown;
    for (TRow *row : ARows)
        if (!row->isHidden())
            shown.append(row);
    return shown;
}

} // namespace

// Rows, titles, questions and toasts take the platform's name from here, so a platform with an
// empty AgencyName still appears under GetOrderAgencyName.
QString OrderAgencyDisplayName(const TOrderAgency &AOrderAgency)
{
    return AOrderAgency.AgencyName().isEmpty() ? AOrderAgency.GetOrderAgencyName()
                                               : AOrderAgency.AgencyName();
}

// ---- A platform row --------------------------------------------------------------------------

TFrameOrderAgencyItem::TFrameOrderAgencyItem(QWidget *AParent,
                                             TFrameManageStoreIntegrations *AOwnerForm)
    : TFendixContentFrame(AParent), FOwnerForm(AOwnerForm)
{
    setObjectName(QStringLiteral("FrameOrderAgencyItem"));
    // The empty rectangle is only a start: resizeEvent gives the panel the row's size.
    panelItem = MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-grey"), QRect());
    imgOrderAgencyLogo =
        MakeImage(this, "imgOrderAgencyLogo", QRect(16, 20, kPlatformRowLogo, kPlatformRowLogo));
    lblOrderAgencyName = MakeLabel(this, "lblOrderAgencyName", QStringLiteral("labels-subtitle1"),
                                   {}, QRect(80, 16, 400, 24));
    lblAgencyPhone = MakeLabel(this, "lblAgencyPhone", QStringLiteral("labels-body2-medium-grey"),
                               {}, QRect(80, 16, 140, 24));
    lblIntegrationInfo01 =
        MakeLabel(this, "lblIntegrationInfo01", QStringLiteral("labels-body3-light-black"), {},
                  QRect(80, 44, 600, 20));
    lblIntegrationInfo02 =
        MakeLabel(this, "lblIntegrationInfo02", QStringLiteral("labels-body3-light-black"), {},
                  QRect(80, 66, 600, 20));
    lblIntegration =
        MakeLabel(this, "lblIntegration", QStringLiteral("labels-captions-regular-grey"), {},
                  QRect(0, 0, 120, 24), TAlignment::taRightJustify, QStringLiteral("연결중"));
    imgLoading = new TFendixActivityIndicator(this);
    imgLoading->setObjectName(QStringLiteral("imgLoading"));
    imgLoading->SetSpeedMs(150);
    imgLoading->hide();
    btnManageIntegration = MakeButton(this, "btnManageIntegration",
                                      QStringLiteral("buttons-outlined-primary-small-noborder"), {},
                                      QRect(0, 0, 24, 24), QStringLiteral(">"));
    // Presses on a label, the logo or the ">" button go through to the row, so mousePressEvent
    // handles the whole surface alike. The loop has to stay last, because it reaches only the
    // children that exist when it runs.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The height follows from the text RefreshItem put in the second info line, so a row must be
// refreshed before the page lays it out. The value is unscaled; the page scales it.
int TFrameOrderAgencyItem::DesignHeight() const
{
    return lblIntegrationInfo02->Text().isEmpty() ? kPlatformRowHeight : kPlatformRowTallHeight;
}

void TFrameOrderAgencyItem::RefreshItem(TStore *AStore, TOrderAgency *AOrderAgency)
{
    if (!AStore || !AOrderAgency)
        return;
    // mousePressEvent hands this id to the page. It is empty until the first refresh, and until
    // then a press goes to the base class.
    FOrderAgencyId = AOrderAgency->GetOrderAgencyId();
    imgOrderAgencyLogo->SetImageCollection(OrderAgencyLogoCollection());
    imgOrderAgencyLogo->SetImageIndex(AOrderAgency->ImageIndex());
    QString name = OrderAgencyDisplayName(*AOrderAgency);
    lblAgencyPhone->SetText(QStringLiteral("(%1)").arg(
        StringUtil().AsSeparatedPhoneNumber(AOrderAgency->GetOrderAgencyPhone())));
    QString info01;
    QString info02;
    const bool mappable = AOrderAgency->GetIsClientMappable();
    // Only a platform with exactly one of the two flags gets a description here. With both or
    // neither set the info lines stay empty, unless the connecting state fills the first one
    // further down.
    if (!mappable && AOrderAgency->GetIsManageStoreOnOff()) {
        info01 =
            TextOf(QStringLiteral("text.Stores.StoreAgencies.TitleManageIntegrationAndSoldOut"));
    } else if (mappable && !AOrderAgency->GetIsManageStoreOnOff()) {
        if (FOrderAgencyId == kHalvoDelivery) {
            name += TextOf(QStringLiteral("text.Stores.StoreAgencies.OrderAgencyHalvoDllDesc"));
            info01 = TextOf(
                QStringLiteral("text.Stores.StoreAgencies.subtitleManageIntegrationHalvoDll"));
        } else if (FOrderAgencyId == kHalvoV2) {
            name += TextOf(QStringLiteral("text.Stores.StoreAgencies.OrderAgencyHalvoV2Desc"));
            info01 = TextOf(
                QStringLiteral("text.Stores.StoreAgencies.subtitleManageIntegrationHalvoV2_01"));
            info02 = TextOf(
                QStringLiteral("text.Stores.StoreAgencies.subtitleManageIntegrationHalvoV2_02"));
        } else {
            info01 = TextOf(QStringLiteral("text.Stores.StoreAgencies.TitleManageIntegration"));
        }
    }
    lblOrderAgencyName->SetText(name);
    const bool linked = AStore->OrderAgencyStores().ExistsIntegrated(FOrderAgencyId);
    THalvoDllServiceHelper &relay = HalvoDllServiceHelper();
    // The relay's connection state counts for kHalvoDelivery only. Rows of other platforms pass
    // "not connected", so a relay that is busy connecting has no bearing on them.
    const TRowStatus status =
        RowStatus(FOrderAgencyId, linked, AppSettings().Default().UseHalvo(),
                  FOrderAgencyId == kHalvoDelivery ? relay.ConnectionStatus()
                                                   : THalvoDllConnectionStatus::bcsNotConnected);
    // A pooled row may have shown a connecting platform before, so the indicator is stopped for
    // every status and started again only by rsConnecting.
    imgLoading->hide();
    imgLoading->SetAnimating(false);
    switch (status) {
    case TRowStatus::rsIntegrated:
        lblIntegration->SetText(
            TextOf(QStringLiteral("text.Stores.StoreAgencies.Commons.integrated")));
        Restyle(lblIntegration, QStringLiteral("labels-captions-regular-green"));
        break;
    case TRowStatus::rsNotIntegrated:
        lblIntegration->SetText(
            TextOf(QStringLiteral("text.Stores.StoreAgencies.Commons.notIntegrated")));
        Restyle(lblIntegration, QStringLiteral("labels-captions-regular-grey"));
        break;
    case TRowStatus::rsConnecting:
        // This replaces the description chosen above, which works because the labels are filled
        // only after the switch.
        info01 = FormatOf(
            QStringLiteral("text.Stores.StoreAgencies.titleManageIntegrationHalvoWhileConnecting"),
            {StringUtil().AsSeparatedPhoneNumber(AOrderAgency->GetOrderAgencyPhone())});
        lblIntegration->SetText(
            TextOf(QStringLiteral("text.Stores.StoreAgencies.Commons.integrating")));
        Restyle(lblIntegration, QStringLiteral("labels-captions-regular-grey"));
        imgLoading->show();
        imgLoading->SetAnimating(true);
        break;
    case TRowStatus::rsDefault:
        lblIntegration->SetText(QStringLiteral("연결중"));
        break;
    }
    lblIntegrationInfo01->SetText(info01);
    lblIntegrationInfo02->SetText(info02);
    lblIntegrationInfo02->setVisible(!info02.isEmpty());
    // A new name moves the phone number even when the row keeps its size and Qt sends no resize
    // event, so the placement is run by hand. The null event tells the handler to leave out the
    // base class call.
    resizeEvent(nullptr);
}

void TFrameOrderAgencyItem::resizeEvent(QResizeEvent *AEvent)
{
    if (AEvent)
        TFendixContentFrame::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The page stacks these rows without a gap; the one design unit left free at the bottom is
    // what separates their outlines.
    panelItem->setGeometry(0, 0, width(), height() - px(1));
    const QFontMetrics metrics(lblOrderAgencyName->font());
    // The name takes its text width plus 8, but at most the row width less 400, and at least 40 in
    // the end. At scale 1 a text of 150 in a row of 900 gives min(158, 500) = 158; in a row of 420
    // the cap of 20 is raised to 40.
    const int nameWidth =
        std::min(metrics.horizontalAdvance(lblOrderAgencyName->Text()) + px(8), width() - px(400));
    lblOrderAgencyName->setGeometry(px(80), px(16), std::max(px(40), nameWidth), px(24));
    // The phone number follows the name's actual width. In the case of 158 above, right() is 80 +
    // 158 - 1 = 237, so the number starts at 241.
    lblAgencyPhone->setGeometry(lblOrderAgencyName->geometry().right() + px(4), px(16), px(160),
                                px(24));
    lblIntegrationInfo01->setGeometry(px(80), px(44), width() - px(260), px(20));
    lblIntegrationInfo02->setGeometry(px(80), px(66), width() - px(260), px(20));
    btnManageIntegration->setGeometry(width() - px(40), (height() - px(24)) / 2, px(24), px(24));
    lblIntegration->setGeometry(width() - px(170), (height() - px(24)) / 2, px(120), px(24));
    // The indicator starts 26 before the status label and is 22 wide, which leaves 4 between them.
    imgLoading->setGeometry(width() - px(170) - px(26), (height() - px(22)) / 2, px(22), px(22));
}

void TFrameOrderAgencyItem::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton && !FOrderAgencyId.isEmpty()) {
        AEvent->accept();
        // ShowOrderAgencyIntegration takes a reference, and a refresh of the rows during the call
        // would write to FOrderAgencyId; the copy keeps the argument steady.
        const QString id = FOrderAgencyId;
        FOwnerForm->ShowOrderAgencyIntegration(id);
        return;
    }
    TFendixContentFrame::mousePressEvent(AEvent);
}

// ---- A link row of the generic frame ---------------------------------------------------------

TFrameOrderAgencyStoreItem::TFrameOrderAgencyStoreItem(QWidget *AParent,
                                                       TFrameManageOrderAgencyStores *AOwnerForm)
    : TFendixContentFrame(AParent), FOwnerForm(AOwnerForm)
{
    setObjectName(QStringLiteral("FrameOrderAgencyStoreItem"));
    panelItem = MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-grey"), QRect());
    lblOrderAgencyStoreName =
        MakeLabel(this, "lblOrderAgencyStoreName", QStringLiteral("labels-body1-regular-black"), {},
                  QRect(16, 0, 300, kLinkRowHeight));
    lblOrderAgencyStoreName->SetEllipsis(true);
    btnStopIntegration =
        MakeButton(this, "btnStopIntegration", QStringLiteral("buttons-outlined-small-normal"),
                   QStringLiteral("text.Stores.StoreAgencies.StopIntegraion"), QRect(0, 0, 96, 32));
    connect(btnStopIntegration, &TFendixControl::Clicked, this, [this] { StopIntegration(); });
    // A platform that manages its stores' open state (isManageStoreOnOff) would get an open switch
    // here; no server call changes that state, so the row offers none rather than a switch that
    // only changes the screen.
}

void TFrameOrderAgencyStoreItem::RefreshItem(TStore *AStore, TOrderAgency *AOrderAgency,
                                             TOrderAgencyStore *AOrderAgencyStore)
{
    // The row keeps plain pointers into the frame's own store and platform copies and owns none of
    // them. They hold until the frame reads or replaces those copies, after which ShowContents has
    // to hand over new ones.
    FStore = AStore;
    FOrderAgency = AOrderAgency;
    FOrderAgencyStore = AOrderAgencyStore;
    // A link in another mapping status leaves the row's name and button as they were. ShowContents
    // filters by the same status, so it asks for no such row.
    if (!AOrderAgencyStore
        || AOrderAgencyStore->GetMappingStatus() != TAgencyMappingStatus::amsDone)
        return;
    lblOrderAgencyStoreName->SetText(AOrderAgencyStore->GetOrderAgencyStoreName());
    btnStopIntegration->setVisible(AOrderAgency && AOrderAgency->GetIsClientMappable());
}

void TFrameOrderAgencyStoreItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelItem->setGeometry(0, 0, width(), height());
    btnStopIntegration->setGeometry(width() - px(112), (height() - px(32)) / 2, px(96), px(32));
    // The button has to be placed first, because the name's width comes from its x. Starting at 16
    // with a width of x - 24, the name ends 8 before the button.
    lblOrderAgencyStoreName->setGeometry(px(16), 0, btnStopIntegration->x() - px(24), height());
}

// Asks staff to confirm, then has the server set the link's mapping status to amsPaused; the link
// is not deleted. The row itself changes nothing on the screen: after a success the frame reads
// its store again, and the paused link drops out because ShowContents lists only amsDone.
void TFrameOrderAgencyStoreItem::StopIntegration()
{
    if (!FStore || !FOrderAgency || !FOrderAgencyStore || FStopping)
        return;
    const QString name = OrderAgencyDisplayName(*FOrderAgency);
    // The link as staff are asked about it: while the question is open the page may read its store
    // again and replace the records this row shows.
    const QString orderAgencyId = FOrderAgency->GetOrderAgencyId();
    const int storeId = FStore->GetStoreId();
    const QString platformStoreId = FOrderAgencyStore->GetOrderAgencyStoreId();
    const TLifetimeToken row = TLifetimeToken::Of(this);
    const int answer = TFrmPopupMessage::ShowPopup(
        TFendixFormBase::MainForm(), nullptr,
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.Commons.titleStopIntegration"), {name}),
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.Commons.subTitleStopIntegration"),
                 {FOrderAgencyStore->GetOrderAgencyStoreName(), name}),
        {ModalResults::mrCancel, ModalResults::mrStopIntegration}, ModalResults::mrStopIntegration,
        TPopupMsgType::pmtInfo);
    // Any answer but the stop button, such as cancel, leaves the link as it is and sends nothing.
    if (answer != ModalResults::mrStopIntegration)
        return;
    if (row.IsAlive())
        FStopping = true;
    // The row takes presses again once the server answered.
    const auto answered = [this, row] {
        if (row.IsAlive())
            FStopping = false;
    };
    const TLifetimeToken alive = TLifetimeToken::Of(FOwnerForm);
    TFrameManageOrderAgencyStores *owner = FOwnerForm;
    if (orderAgencyId == kYogiyoDelivery) {
        // Both callbacks capture the record that sends the call, which keeps it in being after
        // this method returns. A plain local would be destroyed before the server answers.
        auto yogiyo = std::make_shared<TYogiyoStore>();
        yogiyo->UpdateOrderAgencyYogiyoDeliveryMappingStatusAsync(
            storeId, platformStoreId, TAgencyMappingStatus::amsPaused,
            [owner, alive, yogiyo, answered](TObject *) {
                // Two tokens are at work: answered tests the row's before it clears FStopping, and
                // alive stands for the frame that is to be refreshed.
                answered();
                if (alive.IsAlive())
                    owner->RefreshIntegrations();
            },
            [alive, yogiyo, answered](TObject *, int, const TGqlErrors &, const QString &) {
                answered();
                if (alive.IsAlive())
                    ShowToast(TextOf(QStringLiteral("errors.yogiyo-mapping.de-intergrate-failed")),
                              true);
            });
        return;
    }
    // The general call is told the platform's id along with both store ids, whereas the
    // kYogiyoDelivery call above takes the store ids alone.
    auto link = std::make_shared<TOrderAgencyStore>();
    link->UpdateStoreMappingStatusToOrderAgencyAsync(
        storeId, orderAgencyId, platformStoreId, TAgencyMappingStatus::amsPaused,
        [owner, alive, link, orderAgencyId, answered](TObject *) {
            answered();
            if (!alive.IsAlive())
                return;
            // kAngelsoft gets a message of its own on success. For the other platforms the
            // vanished row is the only sign.
            if (orderAgencyId == kAngelsoft)
                ShowToast(TextOf(QStringLiteral(
                              "text.Stores.StoreAgencies.Angelsoft.DisconnectAngelsoft")),
                          false);
            owner->RefreshIntegrations();
        },
        [alive, link, name, answered](TObject *, int, const TGqlErrors &, const QString &) {
            answered();
            // The name was taken before the question was asked, so the message still names the
            // right platform if the frame has moved on to another one.
            if (alive.IsAlive())
                ShowToast(name + u' '
                              + TextOf(QStringLiteral(
                                  "text.Stores.StoreAgencies.errorDeintegrationFailed")),
                          true);
        });
}

// ---- The generic frame -----------------------------------------------------------------------

TFrameManageOrderAgencyStores::TFrameManageOrderAgencyStores(QWidget *AParent)
    : TFendixContentFrame(AParent)
{
    setObjectName(QStringLiteral("FrameManageOrderAgencyStores"));
    btnPrev = MakeButton(this, "btnPrev", QStringLiteral("buttons-outlined-primary-noborder"),
                         QStringLiteral("text.Commons.Back02"), QRect(kPageSide, 12, 80, 32),
                         QStringLiteral("뒤로"));
    imgOrderAgencyLogo = MakeImage(this, "imgOrderAgencyLogo", QRect(kPageSide, 52, 56, 56));
    lblOrderAgencyName = MakeLabel(this, "lblOrderAgencyName", QStringLiteral("labels-h2"), {},
                                   QRect(96, 52, 400, 30));
    lblPrepareIntegrated =
        MakeLabel(this, "lblPrepareIntegrated", QStringLiteral("labels-body2-medium-grey"), {},
                  QRect(96, 84, 500, 24));
    btnAddIntegration = MakeButton(
        this, "btnAddIntegration", QStringLiteral("buttons-depressed-medium-primary"),
        QStringLiteral("text.Stores.StoreProducts.Commons.CommitCreate"), QRect(0, 64, 120, 40));
    // The button, the check list and the store list stay hidden until ShowContents knows the
    // platform and its links.
    btnAddIntegration->hide();
    panelCheckList = MakeControl<TFendixPanel>(this, QStringLiteral("panels-rounded"), QRect());
    panelCheckList->setObjectName(QStringLiteral("panelCheckList"));
    lblCheckList = MakeLabel(panelCheckList, "lblCheckList",
                             QStringLiteral("labels-body3-light-black"), {}, QRect());
    lblCheckList->SetMultiLine(true);
    lblCheckList->SetVerticalAlignment(TVerticalAlignment::tlTop);
    linkShowManual = MakeControl<TFendixLinkLabel>(
        panelCheckList, QStringLiteral("labels-captions-medium-primary-underline"), QRect());
    linkShowManual->setObjectName(QStringLiteral("linkShowManual"));
    linkShowManual->SetText(QStringLiteral("매뉴얼 보기"));
    linkShowManual->hide();
    panelCheckList->hide();
    panelStoreList = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"), QRect());
    panelStoreList->setObjectName(QStringLiteral("panelStoreList"));
    lblStoreListTitle = MakeLabel(
        panelStoreList, "lblStoreListTitle", QStringLiteral("labels-subtitle1"),
        QStringLiteral("text.Stores.StoreAgencies.Commons.IntegratedStore"), QRect(0, 0, 300, 28));
    // The links scroll under their title; the kit's bar stands in the page's right margin.
    sbMain = new TFendixScrollBox(panelStoreList);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbContent = new QWidget();
    sbContent->setObjectName(QStringLiteral("sbContent"));
    SetScrollContent(sbMain, sbContent);
    // The bar is a child of this frame and not of panelStoreList, because it stands in the margin
    // outside that panel. Hiding the panel therefore does not hide the bar, and RefreshContents
    // does it separately.
    sbVert = MakeScrollBar(this);
    PairScrollBar(sbMain, sbVert);
    panelStoreList->hide();
    connect(btnPrev, &TFendixControl::Clicked, this, [this] { emit PrevButtonClick(); });
    connect(btnAddIntegration, &TFendixControl::Clicked, this, [this] { AddIntegration(); });
    // The manual's address is looked up at the press, not when the frame is made, so it follows
    // the settings in force at that moment.
    connect(linkShowManual, &TFendixControl::Clicked, this,
            [] { OpenWebAddress(AppSettings().Default().AngelsoftManualUrl()); });
}

// Defined here because unique_ptr needs the complete types TStore and TOrderAgency to delete them.
TFrameManageOrderAgencyStores::~TFrameManageOrderAgencyStores() = default;

QList<TFrameOrderAgencyStoreItem *> TFrameManageOrderAgencyStores::VisibleItems() const
{
    return VisibleRowsOf(FFrameList);
}

void TFrameManageOrderAgencyStores::RefreshContents(TStore *AStore, TOrderAgency *AOrderAgency)
{
    // The page is emptied before the read starts, so the previous platform's name, button and
    // links do not stand under the new one while the answer is awaited, nor remain if the read
    // fails.
    for (TFrameOrderAgencyStoreItem *item : FFrameList)
        item->hide();
    panelStoreList->hide();
    sbVert->hide(); // the list's bar goes with it; the layout shows it again for a list
    imgOrderAgencyLogo->SetImageIndex(-1);
    lblOrderAgencyName->SetText({});
    lblPrepareIntegrated->SetText({});
    btnAddIntegration->hide();
    panelCheckList->hide();
    if (!AStore || !AOrderAgency)
        return;
    // A read of the copy replaced here never answers: it is dropped with its record.
    FReading = false;
    // The frame works on copies, so its reads do not write into the caller's store. Pooled rows
    // still hold pointers into the copies replaced here; they were hidden above and must not be
    // shown again before RefreshItem gives them new ones.
    FStore = std::make_unique<TStore>();
    FStore->FromModel(*AStore, TAssignOp::aoCopy);
    FOrderAgency = std::make_unique<TOrderAgency>();
    FOrderAgency->FromModel(*AOrderAgency, TAssignOp::aoCopy);
    // The display name and logo index are set by hand after FromModel, since ShowContents takes
    // the title and the logo from them.
    FOrderAgency->SetAgencyName(AOrderAgency->AgencyName());
    FOrderAgency->SetImageIndex(AOrderAgency->ImageIndex());
    // Relies on FReading having been cleared above; with the flag still set this call would return
    // at once and the page would stay empty.
    RefreshIntegrations();
}

// Reads the frame's store copy from the server and rebuilds the page from it. One read runs at a
// time: a request made while another is under way is dropped, not queued.
void TFrameManageOrderAgencyStores::RefreshIntegrations()
{
    if (!FStore || FReading)
        return;
    FReading = true;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FStore->ReadStoreAsync(
        FStore->GetStoreId(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FReading = false;
            ShowContents();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // The flag is cleared on failure too, otherwise no later read could start. The page
            // keeps what it showed, which is the emptied state if the read came from
            // RefreshContents.
            FReading = false;
            ShowToast(TextOf(QStringLiteral("errors.stores.read-error")), true);
        });
}

// Fills the page from FStore and FOrderAgency, both of which must be set. It runs only from a
// successful read, so the links are those the server just sent.
void TFrameManageOrderAgencyStores::ShowContents()
{
    const QString id = FOrderAgency->GetOrderAgencyId();
    const QString name = OrderAgencyDisplayName(*FOrderAgency);
    imgOrderAgencyLogo->SetImageCollection(OrderAgencyLogoCollection());
    imgOrderAgencyLogo->SetImageIndex(FOrderAgency->ImageIndex());
    lblOrderAgencyName->SetText(name);
    lblPrepareIntegrated->SetText(
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.Commons.PrepareIntegrated"), {name}));
    const TOrderAgencyStoreList &links = FStore->OrderAgencyStores();
    const bool linked = links.ExistsIntegrated(id);
    const TAddButton addButton = AddButtonOf(id, FOrderAgency->GetIsClientMappable(), linked);
    if (addButton != TAddButton::abHidden) {
        // "Connect" while nothing is linked yet, "add" for one more link.
        const bool connect = addButton == TAddButton::abConnect;
        // The picture and the caption change together, because one button serves both the first
        // link and further ones.
        btnAddIntegration->SetImageIndex(connect ? 2 : 1);
        btnAddIntegration->SetText(
            TextOf(connect ? QStringLiteral("text.Stores.StoreAgencies.Commons.notIntegrated")
                           : QStringLiteral("text.Stores.StoreProducts.Commons.CommitCreate")));
    }
    btnAddIntegration->setVisible(addButton != TAddButton::abHidden);
    QStringList lines;
    if (id == kYogiyoDelivery)
        lines = {TextOf(QStringLiteral("text.Stores.StoreAgencies.Yogiyo.checkYogiyo01")),
                 TextOf(QStringLiteral("text.Stores.StoreAgencies.Yogiyo.checkYogiyo02"))};
    else if (id == kAngelsoft)
        lines = {TextOf(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.checkAngelsoft01")),
                 TextOf(QStringLiteral("text.Stores.StoreAgencies.Angelsoft.checkAngelsoft02"))};
    else
        lines = {TextOf(QStringLiteral("text.Stores.StoreAgencies.checkList"))};
    lblCheckList->SetText(lines.join(u'\n'));
    // This has to be settled before LayOut, which makes the panel 24 taller when the link is not
    // hidden.
    linkShowManual->setVisible(id == kAngelsoft);
    panelCheckList->show();

    int row = 0;
    // The store's links cover all its platforms, so those of others and those not in amsDone are
    // passed over without using up a row. If two of five links qualify and the pool holds four
    // rows, rows 0 and 1 are filled and the loop below hides rows 2 and 3.
    for (TOrderAgencyStore *link : links) {
        if (link->GetOrderAgencyId() != id
            || link->GetMappingStatus() != TAgencyMappingStatus::amsDone)
            continue;
        TFrameOrderAgencyStoreItem *item = PooledRow(FFrameList, row, sbContent, this);
        item->RefreshItem(FStore.get(), FOrderAgency.get(), link);
        item->show();
        ++row;
    }
    for (int i = row; i < FFrameList.size(); ++i)
        FFrameList[i]->hide();
    panelStoreList->setVisible(row > 0);
    // Comes last because the layout reads the number of text lines and which rows are hidden.
    LayOut();
}

void TFrameManageOrderAgencyStores::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameManageOrderAgencyStores::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kPageSide);
    // The widths and heights are held at 0 or more, as a frame narrower than its two margins would
    // otherwise give negative sizes.
    const int content = std::max(0, width() - 2 * side);
    btnAddIntegration->setGeometry(width() - side - px(140), px(64), px(140), px(40));
    lblOrderAgencyName->setGeometry(px(96), px(52), std::max(0, content - px(240)), px(30));
    lblPrepareIntegrated->setGeometry(px(96), px(84), std::max(0, content - px(240)), px(24));
    // The lines are counted by their breaks. Two lines give a height of max(48, 24 * 2 + 24) = 72,
    // and the manual link adds 24 to make 96.
    const int lines = std::max<int>(1, lblCheckList->Text().count(u'\n') + 1);
    const int checkHeight = px(std::max(kCheckListHeight / 2, 24 * lines + 24))
                            + (linkShowManual->isHidden() ? 0 : px(24));
    panelCheckList->setGeometry(side, px(kFrameHeaderHeight), content, checkHeight);
    lblCheckList->setGeometry(px(16), px(12), std::max(0, content - px(32)), px(24 * lines));
    linkShowManual->setGeometry(px(16), px(12 + 24 * lines), px(120), px(24));
    const int listTop = panelCheckList->geometry().bottom() + px(24);
    // The store list takes what height is left under the check list, less a bottom margin as wide
    // as the side ones.
    panelStoreList->setGeometry(side, listTop, content, std::max(0, height() - listTop - side));
    lblStoreListTitle->setGeometry(0, 0, content, px(28));
    sbMain->setGeometry(0, px(36), content, std::max(0, panelStoreList->height() - px(36)));
    // Read after the scroll box got its geometry, since the viewport's width depends on it.
    const int rowWidth = sbMain->viewport()->width();
    int top = 0;
    for (TFrameOrderAgencyStoreItem *item : FFrameList) {
        if (item->isHidden())
            continue;
        item->setGeometry(0, top, rowWidth, px(kLinkRowHeight));
        top += px(kLinkRowHeight + kLinkRowGap);
    }
    // The loop adds a gap after the last row as well, and it is taken off here: three rows give 3
    // * 72 - 8 = 208. Without rows the result would be -8, hence the limit at 0.
    const int contentHeight = std::max(0, top - px(kLinkRowGap));
    sbContent->resize(rowWidth, contentHeight);
    // Placed last, once the scroll box and its content have their sizes.
    PlaceScrollBar(sbVert, sbMain, side, px(kListBarWidth));
}

// Runs the linking dialogs that belong to the platform. kYogiyoDelivery and kAngelsoft have their
// own; the other platforms go through three general forms.
void TFrameManageOrderAgencyStores::AddIntegration()
{
    // A press is ignored while the store is being read, and FAdding keeps a second press from
    // opening another set of dialogs over the first.
    if (!FStore || !FOrderAgency || FAdding || FReading)
        return;
    FAdding = true;
    // The guard clears the flag on each of the returns below, so a new branch need not remember to
    // do it.
    const auto done = qScopeGuard([this] { FAdding = false; });
    const QString id = FOrderAgency->GetOrderAgencyId();
    if (id == kYogiyoDelivery) {
        TYogiyoStoreList yogiyoStores;
        // The first dialog fills the list and the second maps its stores, so the second opens only
        // if the first was confirmed. The store is read again either way.
        if (TFrmInputYogiyoStoreInfo::Execute(this, FStore.get(), &yogiyoStores))
            TFrmMapYogiyoStores::Execute(this, &yogiyoStores);
        RefreshIntegrations();
        return;
    }
    if (id == kAngelsoft) {
        // No read follows on this path. RefreshAngelsoft is the entry that brings this frame up to
        // date for kAngelsoft.
        TFrmGenerateCouplingCode::Open(this, FStore.get(), kAngelsoft);
        return;
    }
    TOrderAgencyStoreList found;
    TOrderAgencyStore chosen;
    // Each form feeds the next: the first fills found, the second picks chosen from it, the third
    // completes the link. The && chain stops at the first form that returns false, and then no
    // success message appears.
    const bool linked =
        TFrmInputIntegrationForm01::Execute(this, FOrderAgency.get(), FStore.get(), &found)
        && TFrmInputIntegrationForm02::Execute(this, &found, &chosen)
        && TFrmInputIntegrationForm03::Execute(this, FOrderAgency.get(), FStore.get(), &chosen);
    if (linked)
        ShowToast(
            FormatOf(QStringLiteral("text.Stores.StoreAgencies.Commons.toastIntegrationSuccess"),
                     {OrderAgencyDisplayName(*FOrderAgency)}),
            false);
    // Read again even after a cancelled form, so the page shows the server's state and not an
    // assumed one.
    RefreshIntegrations();
}

// ---- The page --------------------------------------------------------------------------------

TFrameManageStoreIntegrations::TFrameManageStoreIntegrations(QWidget *AParent)
    : TFendixContentFrame(AParent), FOrderAgencies(std::make_unique<TOrderAgencyList>())
{
    setObjectName(QStringLiteral("FrameManageStoreIntegrations"));
    // The rows scroll; the kit's bar stands in the page's right margin.
    sbList = new TFendixScrollBox(this);
    sbList->setObjectName(QStringLiteral("sbList"));
    panelList = new QWidget();
    panelList->setObjectName(QStringLiteral("panelList"));
    SetScrollContent(sbList, panelList);
    sbVert = MakeScrollBar(this);
    PairScrollBar(sbList, sbVert);
    // The three platform frames are made once and reused for the page's whole life;
    // InitializeFrames hides them all before one is shown.
    FFrameManageOrderAgencyStores = new TFrameManageOrderAgencyStores(this);
    FFrameManageOrderAgencyStores->InitializeForm();
    FFrameManageHalvoV2 = new TFrameManageHalvoV2(this);
    FFrameManageHalvoV2->InitializeForm();
    FFrameManageHalvoDll = new TFrameManageHalvoDllOrderAgencyStores(this);
    FFrameManageHalvoDll->InitializeForm();
    connect(FFrameManageOrderAgencyStores, &TFrameManageOrderAgencyStores::PrevButtonClick, this,
            [this] { BackToList(); });
    connect(FFrameManageHalvoV2, &TFrameManageHalvoV2::PrevButtonClick, this,
            [this] { BackToList(); });
    connect(FFrameManageHalvoDll, &TFrameManageHalvoDllOrderAgencyStores::PrevButtonClick, this,
            [this] { BackToList(); });
    // Qt shows a parent's children along with it unless they were hidden explicitly, so without
    // this call the frames would cover the list when the page first appears.
    InitializeFrames();
}

TFrameManageStoreIntegrations::~TFrameManageStoreIntegrations() = default;

QList<TFrameOrderAgencyItem *> TFrameManageStoreIntegrations::VisibleItems() const
{
    return VisibleRowsOf(FFrameList);
}

void TFrameManageStoreIntegrations::InitializeFrames()
{
    FFrameManageOrderAgencyStores->hide();
    FFrameManageHalvoV2->hide();
    FFrameManageHalvoDll->hide();
}

void TFrameManageStoreIntegrations::BackToList()
{
    // Back from a platform's page: the list stays where staff left it.
    ReadList(FStore);
}

void TFrameManageStoreIntegrations::ClearItems()
{
    for (TFrameOrderAgencyItem *item : FFrameList)
        item->hide();
}

void TFrameManageStoreIntegrations::RefreshStore(TStore *AStore)
{
    // The list goes back to the top for a store handed in from outside. BackToList calls ReadList
    // directly and so keeps the scroll position.
    sbList->verticalScrollBar()->setValue(0);
    ReadList(AStore);
}

// Returns the page to its list view and reads the platforms for AStore. The rows stay hidden until
// the answer arrives, and with a null store they stay so and nothing is read.
void TFrameManageStoreIntegrations::ReadList(TStore *AStore)
{
    sbList->show();
    InitializeFrames();
    ClearItems();
    // The pointer is kept and the record is not copied, so it must live until a later call
    // replaces FStore.
    FStore = AStore;
    // Only the newest read decides what the page shows; an earlier one answering late is dropped.
    const quint64 serial = ++FListReadSerial;
    // A read still under way will be dropped by its serial and so would never clear this flag
    // itself. If read 4 is open and a null store comes in, the serial becomes 5, answer 4 is
    // ignored and the page stays empty.
    FReading = false;
    if (!FStore)
        return;
    FOrderAgencies->ClearList();
    FReading = true;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOrderAgencies->ReadOrderAgenciesAsync(
        [this, alive, serial](TObject *) {
            if (!alive.IsAlive())
                return;
            // Late answers are counted too, before the serial is compared. With reads 4 and 5 both
            // answered the count grows by two, though only 5 reaches the page.
            ++FListReadsAnswered;
            if (serial != FListReadSerial)
                return;
            FReading = false;
            RefreshItems();
        },
        [this, alive, serial](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ++FListReadsAnswered;
            if (serial != FListReadSerial)
                return;
            FReading = false;
            // The page shows no message of its own here; the rows stay hidden and the signal
            // leaves the reaction to whoever is connected.
            emit ReadFailed();
        });
}

// Rebuilds the rows from the platform list already read and the links of FStore, without asking
// the server. That lets a link change redraw the list at once.
void TFrameManageStoreIntegrations::RefreshItems()
{
    ClearItems();
    if (!FStore) {
        panelList->show();
        return;
    }
    QList<TPlatformEntry> server;
    for (const TOrderAgency *agency : *FOrderAgencies) {
        const QString id = agency->GetOrderAgencyId();
        const TOrderAgency *known = CatalogueAgency(id);
        // For a platform the catalogue knows, its mappable flag goes before the server's; the
        // server's value serves only when the catalogue lacks the record. The linked state comes
        // from the store in both cases.
        server.append(
            TPlatformEntry{id, known ? known->GetIsClientMappable() : agency->GetIsClientMappable(),
                           FStore->OrderAgencyStores().ExistsIntegrated(id)});
    }
    int row = 0;
    for (const QString &id : RowOrder(server)) {
        TOrderAgency *agency = CatalogueAgency(id);
        // An id without a catalogue record is skipped before a row is taken, so the visible rows
        // stay at the front of the pool without holes.
        if (!agency)
            continue;
        TFrameOrderAgencyItem *item = PooledRow(FFrameList, row, panelList, this);
        item->RefreshItem(FStore, agency);
        item->show();
        ++row;
    }
    // Runs after all rows have their texts, because each row's height depends on its second info
    // line.
    LayOut();
    panelList->show();
}

// Leaves the list and opens the frame for the platform. An unknown id or a missing store leaves
// the list as it is.
void TFrameManageStoreIntegrations::ShowOrderAgencyIntegration(const QString &AOrderAgencyId)
{
    TOrderAgency *agency = CatalogueAgency(AOrderAgencyId);
    if (!agency || !FStore)
        return;
    // Only ReadList shows the list again, so each way back from a platform's frame has to go
    // through it.
    sbList->hide();
    InitializeFrames();
    if (AOrderAgencyId == kHalvoDelivery) {
        FFrameManageHalvoDll->show();
        FFrameManageHalvoDll->RefreshContents(FStore, agency);
    } else if (AOrderAgencyId == kHalvoV2) {
        FFrameManageHalvoV2->show();
        FFrameManageHalvoV2->RefreshContents(FStore, agency);
    } else {
        FFrameManageOrderAgencyStores->show();
        FFrameManageOrderAgencyStores->RefreshContents(FStore, agency);
    }
    LayOut();
}

// Brings the rows and an open platform frame up to date after a link was made or ended. It does
// not switch views: a hidden list stays hidden while its rows are renewed. AFrameShowsPlatform
// tells whether the frame is on the platform that changed.
template <typename TFrame>
void TFrameManageStoreIntegrations::RefreshAfterLinkChange(TFrame *AFrame,
                                                           const QString &AOrderAgencyId,
                                                           bool AFrameShowsPlatform)
{
    // The store is taken from the current user anew, so the rows and the frame do not go on using
    // a record that has been replaced.
    FStore = CurrentUser()->CurrentStore();
    RefreshItems();
    // A frame that is not on the screen is left alone, since ShowOrderAgencyIntegration refreshes
    // it when it is opened.
    if (AFrameShowsPlatform && AFrame->isVisible())
        AFrame->RefreshContents(FStore, CatalogueAgency(AOrderAgencyId));
}

void TFrameManageStoreIntegrations::RefreshHalvoDllConnectionStatus()
{
    // This frame serves a single platform, so the check for the shown one is simply true.
    RefreshAfterLinkChange(FFrameManageHalvoDll, kHalvoDelivery, true);
}

void TFrameManageStoreIntegrations::RefreshHalvoV2()
{
    RefreshAfterLinkChange(FFrameManageHalvoV2, kHalvoV2, true);
}

void TFrameManageStoreIntegrations::RefreshAngelsoft()
{
    // The generic frame serves every other platform.
    const TOrderAgency *shown = FFrameManageOrderAgencyStores->OrderAgency();
    // Without the id check a kAngelsoft change would turn the frame to that platform while staff
    // are looking at another. The shown platform is null until the frame was first filled.
    RefreshAfterLinkChange(FFrameManageOrderAgencyStores, kAngelsoft,
                           shown != nullptr && shown->GetOrderAgencyId() == kAngelsoft);
}

void TFrameManageStoreIntegrations::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameManageStoreIntegrations::LayOut()
{
    const QRect area(0, 0, width(), height());
    // Hidden frames are sized as well, so each one already fills the page when it is shown. The
    // comparison spares those that have the right geometry.
    for (QWidget *frame : {static_cast<QWidget *>(FFrameManageOrderAgencyStores),
                           static_cast<QWidget *>(FFrameManageHalvoV2),
                           static_cast<QWidget *>(FFrameManageHalvoDll)})
        if (frame->geometry() != area)
            frame->setGeometry(area);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kPageSide);
    sbList->setGeometry(side, px(16), std::max(0, width() - 2 * side),
                        std::max(0, height() - px(16)));
    // The rows take the viewport's width, which is known only after the scroll box was placed in
    // the line above.
    const int rowWidth = sbList->viewport()->width();
    int top = 0;
    for (TFrameOrderAgencyItem *item : FFrameList) {
        if (item->isHidden())
            continue;
        // Each row has its own height and the next starts right below it. At scale 1 a row of 88
        // followed by one of 109 puts the third at 197.
        item->setGeometry(0, top, rowWidth, px(item->DesignHeight()));
        top += item->height();
    }
    // The content gets the height of the visible rows alone, so pooled rows that are hidden add no
    // empty space to scroll through.
    panelList->resize(rowWidth, top);
    PlaceScrollBar(sbVert, sbList, side, px(kListBarWidth));
}
