/*
 * Shows the agency stores of the current store as a paged list of cards, each card stacking a
 * driving, a condition and a deposit section under its header. A refresh runs downwards: the list
 * picks the stores of the page, hands one to each card, and the card and its sections turn it into
 * view structs and then into labels. Heights run upwards in design pixels, and each Relayout
 * scales running sums of them, so cards must be filled before the list is laid out. Clicks leave
 * as window messages; nothing here reads from the server itself.
 */
#include "UFrameDeliveryAgencyStores.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixActivityIndicators.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULeftMenuPictures.h"
#include "ULocales.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QMouseEvent>

namespace {

// Design pixels.
constexpr int kLogoPx = 20;
constexpr int kRefreshButtonPx = 28;
constexpr int kPagingHeightPx = 64;
constexpr int kPagingButtonPx = 32;
constexpr int kMarginHeightPx = 12;
constexpr int kLoadingIndicatorPx = 16;
constexpr int kLoadingSpeedMs = 150;

// Without AKey the label starts with no caption and is filled by a later refresh. With one, the
// locale id is set along with the text it gives now.
TFendixLabel *NewLabel(QWidget *AParent, const char *AStyleId, const char *AKey = nullptr)
{
    auto *label = new TFendixLabel(AParent);
    label->SetStyleId(QLatin1String(AStyleId));
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    label->SetEllipsis(true);
    if (AKey) {
        label->SetTextLocaleId(QLatin1String(AKey));
        label->SetText(LocaleText(QLatin1String(AKey)));
    }
    // The card takes every click on it: the labels only show.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The mouse attribute covers the panel's children too, so a click anywhere on it goes to the
// widget beneath.
TFendixPanel *NewPanel(QWidget *AParent, const char *AStyleId)
{
    auto *panel = new TFendixPanel(AParent);
    panel->SetStyleId(QLatin1String(AStyleId));
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    return panel;
}

int Px(const QWidget *AWidget, int ADesign)
{
    return ScaledPixels(AWidget, ADesign);
}

} // namespace

// ---- Hub section ----------------------------------------------------------------------------

TFrameHubDrivingStatus::TFrameHubDrivingStatus(QWidget *AParent) : TFendixFormBase(AParent)
{
    // Set on the frame itself as well as on its parts: otherwise the bare areas between the labels
    // would take clicks meant for the card.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lblReadFail =
        NewLabel(this, "labels-captions-regular-grey", "text.Commons.FailReadHubDrivingStatus");
    panelStatus = NewPanel(this, "panels-delivery-info");
    lblTitleWaiting = NewLabel(panelStatus, "labels-captions-regular-grey", "text.Commons.Waiting");
    lblCountWaiting = NewLabel(panelStatus, "labels-captions-medium-black");
    lblTitleDriving = NewLabel(panelStatus, "labels-captions-regular-grey", "text.Commons.Driving");
    lblCountDriving = NewLabel(panelStatus, "labels-captions-medium-black");
    lblReadFail->hide();
    panelStatus->hide();
}

TFrameHubDrivingStatus *TFrameHubDrivingStatus::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameHubDrivingStatus>(AParent);
    frame->show();
    return frame;
}

// A null store leaves the previous view and labels as they are. The view is kept in FView because
// resizeEvent needs it again on later size changes, when no store is at hand.
void TFrameHubDrivingStatus::RefreshFrames(TDeliveryAgencyStore *AStore)
{
    if (!AStore)
        return;
    FView = BuildHubDrivingView(*AStore);
    lblReadFail->setVisible(FView.ReadFailVisible);
    panelStatus->setVisible(FView.StatusVisible);
    lblCountWaiting->SetText(QString::number(FView.WaitingCount));
    lblCountDriving->SetText(QString::number(FView.DrivingCount));
    // Showing or hiding a part doesn't change the frame's size, so Qt sends no resize event for
    // it; the layout is run by hand, with null in place of an event.
    resizeEvent(nullptr);
}

// Also called directly with null, which means "lay out only": the base handler is then skipped, as
// it would be given no event.
void TFrameHubDrivingStatus::resizeEvent(QResizeEvent *AEvent)
{
    if (AEvent)
        TFendixFormBase::resizeEvent(AEvent);
    int top = 0;
    if (FView.ReadFailVisible) {
        lblReadFail->setGeometry(0, 0, width(), Px(this, kHubReadFailHeightPx));
        top += Px(this, kHubReadFailHeightPx);
    }
    // The status panel moves down by the height of the failure line when that is shown, and starts
    // at the top otherwise.
    panelStatus->setGeometry(0, top, width(), Px(this, kHubStatusHeightPx));
    const int half = width() / 2;
    const int title = Px(this, 34);
    const int h = Px(this, kHubStatusHeightPx);
    lblTitleWaiting->setGeometry(0, 0, title, h);
    lblCountWaiting->setGeometry(title, 0, half - title, h);
    lblTitleDriving->setGeometry(half, 0, title, h);
    // The right count takes what is left of the full width rather than of a half, so an odd width
    // loses no pixel. At a width of 201 with titles of 34, the counts get 66 and 67.
    lblCountDriving->setGeometry(half + title, 0, width() - half - title, h);
}

// ---- Condition section ----------------------------------------------------------------------

TFrameDeliveryCondition::TFrameDeliveryCondition(QWidget *AParent) : TFendixFormBase(AParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    panelDeliveryDisable = NewPanel(this, "panels-delivery-delayed-red");
    lblDeliveryDisable = NewLabel(panelDeliveryDisable, "labels-captions-medium-red");
    panelDelayTime = NewPanel(this, "panels-delivery-delayed-red");
    lblDelayTitle = NewLabel(panelDelayTime, "labels-captions-medium-red", "text.Commons.delay");
    lblDelayTime = NewLabel(panelDelayTime, "labels-captions-medium-red");
    lblDelayTime->SetAlignment(TAlignment::taRightJustify);
    panelExtraCharges = NewPanel(this, "panels-delivery-extra-charges");
    lblExtraChargesTitle =
        NewLabel(panelExtraCharges, "labels-medium-orange", "text.Commons.extraCharges");
    lblExtraChargesValue =
        NewLabel(panelExtraCharges, "labels-medium-orange", "text.Commons.Applying");
    lblExtraChargesValue->SetAlignment(TAlignment::taRightJustify);
    panelDeliveryDisable->hide();
    panelDelayTime->hide();
    panelExtraCharges->hide();
}

TFrameDeliveryCondition *TFrameDeliveryCondition::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameDeliveryCondition>(AParent);
    frame->show();
    return frame;
}

// Texts are set even for panels that are hidden, so a hidden panel can't come back with the text
// of an earlier store. The layout comes last because it depends on which panels are shown.
void TFrameDeliveryCondition::RefreshFrames(TDeliveryAgencyStore *AStore)
{
    if (!AStore)
        return;
    FView = BuildDeliveryConditionView(*AStore);
    panelDeliveryDisable->setVisible(FView.DisableVisible);
    lblDeliveryDisable->SetText(FView.DisableText);
    panelDelayTime->setVisible(FView.DelayVisible);
    lblDelayTime->SetText(FView.DelayText);
    panelExtraCharges->setVisible(FView.ExtraChargesVisible);
    resizeEvent(nullptr);
}

void TFrameDeliveryCondition::resizeEvent(QResizeEvent *AEvent)
{
    if (AEvent)
        TFendixFormBase::resizeEvent(AEvent);
    const int h = Px(this, kConditionPanelHeightPx);
    const int step = Px(this, kConditionPanelHeightPx + kConditionPanelGapPx);
    const int inset = Px(this, 8);
    int top = 0;
    // The stopped or failed line first, then the delay and the extra charges in that order.
    for (TFendixPanel *panel : {panelDeliveryDisable, panelDelayTime, panelExtraCharges}) {
        // isVisibleTo asks whether the panel would show if this frame did. Plain isVisible is
        // false for each panel while the frame or the card is hidden, and nothing would then be
        // placed.
        if (!panel->isVisibleTo(this))
            continue;
        panel->setGeometry(0, top, width(), h);
        // Only a shown panel moves the next one down, so the visible ones close up: with no
        // stopped line, the delay stands at 0 and the extra charges one step below.
        top += step;
    }
    // The labels are children of their panels, so their tops are 0 whatever the panel's place.
    // Value labels get the remainder of the halving: an inner width of 101 is split into 50 and
    // 51.
    const int inner = qMax(0, width() - 2 * inset);
    lblDeliveryDisable->setGeometry(inset, 0, inner, h);
    lblDelayTitle->setGeometry(inset, 0, inner / 2, h);
    lblDelayTime->setGeometry(inset + inner / 2, 0, inner - inner / 2, h);
    lblExtraChargesTitle->setGeometry(inset, 0, inner / 2, h);
    lblExtraChargesValue->setGeometry(inset + inner / 2, 0, inner - inner / 2, h);
}

// ---- Deposit section ------------------------------------------------------------------------

TFrameStoreDeposit::TFrameStoreDeposit(QWidget *AParent) : TFendixFormBase(AParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    lblStoreDeposit = NewLabel(this, "labels-body2-medium-black");
}

TFrameStoreDeposit *TFrameStoreDeposit::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameStoreDeposit>(AParent);
    frame->show();
    return frame;
}

void TFrameStoreDeposit::RefreshFrames(TDeliveryAgencyStore *AStore)
{
    if (!AStore)
        return;
    // The card passes the same alarm amount to BuildAgencyCardView, so the deposit text and the
    // card's own view are worked out from one setting.
    FView = BuildStoreDepositView(*AStore, AppSettings().Default().AdditionalAlarmAmount());
    lblStoreDeposit->SetText(FView.Text);
    // The style is applied again only when its id changes, which spares the restyling on refreshes
    // that alter just the amount.
    if (lblStoreDeposit->StyleId() != FView.StyleId) {
        lblStoreDeposit->SetStyleId(FView.StyleId);
        ApplyStyle(lblStoreDeposit, {});
    }
    lblStoreDeposit->setVisible(!FView.Text.isEmpty());
    resizeEvent(nullptr);
}

void TFrameStoreDeposit::resizeEvent(QResizeEvent *AEvent)
{
    if (AEvent)
        TFendixFormBase::resizeEvent(AEvent);
    lblStoreDeposit->setGeometry(0, 0, width(), Px(this, kDepositLabelHeightPx));
}

// ---- Card -----------------------------------------------------------------------------------

TFrameDeliveryAgencyStoreItem::TFrameDeliveryAgencyStoreItem(QWidget *AParent, QWidget *AOwnerForm,
                                                             std::function<bool()> AIsBusy)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FIsBusy(std::move(AIsBusy))
{
    setCursor(Qt::PointingHandCursor);
    // Created first, so it lies beneath its siblings: Qt stacks later children above earlier ones.
    FBack = NewPanel(this, "panels-outlined-bright");
    panelDeliveryAgencyInfo = NewPanel(this, "panels-delivery-info");
    imgDeliveryAgencyLogo = new TFendixImage(panelDeliveryAgencyInfo);
    imgDeliveryAgencyLogo->SetImageCollection(DeliveryAgencyLogoCollection());
    imgDeliveryAgencyLogo->SetImageIndex(-1);
    imgDeliveryAgencyLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgDeliveryAgencyLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblDeliveryAgencyName = NewLabel(panelDeliveryAgencyInfo, "labels-body2-medium-black");
    // The button itself takes its clicks.
    btnRefresh = new TFendixButton(this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->SetStyleId(QStringLiteral("buttons-noborder"));
    btnRefresh->SetImageCollection(LeftMenuPictures::Collection());
    btnRefresh->SetImageIndex(LeftMenuPictures::kRefresh);
    btnRefresh->SetImageAlignment(TImageAlignment::iaCenter);
    // The button isn't transparent to the mouse, unlike the panels and labels, so its click comes
    // here and not through the card's mouse handler.
    connect(btnRefresh, &TFendixButton::Clicked, this,
            &TFrameDeliveryAgencyStoreItem::RefreshClicked);

    FFrameHubDrivingStatus = TFrameHubDrivingStatus::Attach(this);
    FFrameDeliveryCondition = TFrameDeliveryCondition::Attach(this);
    FFrameStoreDeposit = TFrameStoreDeposit::Attach(this);

    panelShowStoreDeposit = NewPanel(this, "panels-delivery-info");
    lblShowStoreDeposit = NewLabel(panelShowStoreDeposit, "labels-captions-medium-primary",
                                   "text.Commons.ViewDepositAccount");
    lblShowStoreDeposit->SetAlignment(TAlignment::taCenter);
    panelShowStoreDeposit->hide();

    panelLoading = NewPanel(this, "panels-delivery-info");
    lblLoading = NewLabel(panelLoading, "labels-captions-regular-grey", "text.Commons.LoadingInfo");
    imgLoading = new TFendixActivityIndicator(panelLoading);
    imgLoading->SetSpeedMs(kLoadingSpeedMs);
    panelLoading->hide();
}

TFrameDeliveryAgencyStoreItem::~TFrameDeliveryAgencyStoreItem() = default;

// FStore is a plain pointer that doesn't keep the store alive. Go through this method wherever the
// store is used after the refresh that set it: it gives null once the token reports the store
// gone.
TDeliveryAgencyStore *TFrameDeliveryAgencyStoreItem::DeliveryAgencyStore() const
{
    return FStore && FStoreAlive.IsAlive() ? FStore : nullptr;
}

QString TFrameDeliveryAgencyStoreItem::AgencyName() const
{
    return lblDeliveryAgencyName->Text();
}

int TFrameDeliveryAgencyStoreItem::LogoIndex() const
{
    return imgDeliveryAgencyLogo->ImageIndex();
}

void TFrameDeliveryAgencyStoreItem::SetSectionsVisible(bool AVisible)
{
    FFrameHubDrivingStatus->setVisible(AVisible);
    FFrameDeliveryCondition->setVisible(AVisible);
    FFrameStoreDeposit->setVisible(AVisible);
}

// Ends any loading state first, since Relayout chooses its branch by FLoading. The pointer and its
// lifetime token are replaced together, so the token belongs to the store held. With a null store
// the last texts and height stay, but a click on the card does nothing.
void TFrameDeliveryAgencyStoreItem::RefreshContents(TDeliveryAgencyStore *AStore)
{
    FLoading = false;
    panelLoading->hide();
    imgLoading->SetAnimating(false);
    SetSectionsVisible(true);
    FStore = AStore;
    FStoreAlive = AStore ? AStore->LifetimeToken() : TLifetimeToken();
    if (AStore) {
        const TAgencyCardView view =
            BuildAgencyCardView(*AStore, AppSettings().Default().AdditionalAlarmAmount());
        imgDeliveryAgencyLogo->SetImageIndex(view.LogoIndex);
        lblDeliveryAgencyName->SetText(view.AgencyName);
        FFrameHubDrivingStatus->RefreshFrames(AStore);
        FFrameDeliveryCondition->RefreshFrames(AStore);
        FFrameStoreDeposit->RefreshFrames(AStore);
        FAccountVisible = view.AccountVisible;
        panelShowStoreDeposit->setVisible(FAccountVisible);
        // Only records the height wanted. The card gets its real size when the list lays itself
        // out, which is why the list does that after filling its cards.
        FDesignHeight = view.HeightPx();
    }
    UpdateRefreshEnabled();
    Relayout();
}

// Replaces the three sections with the loading line but keeps the header, the account line and the
// store, so the card can still be clicked and matched by its agency id.
void TFrameDeliveryAgencyStoreItem::ShowLoading()
{
    FLoading = true;
    SetSectionsVisible(false);
    panelLoading->show();
    imgLoading->SetAnimating(true);
    // The account line stays on screen while loading, so the height depends on whether it is
    // shown.
    FDesignHeight = AgencyCardLoadingHeightPx(panelShowStoreDeposit->isVisibleTo(this));
    UpdateRefreshEnabled();
    Relayout();
}

// Drops the store together with its token, so a card that is put aside neither opens an agency nor
// takes part in ShowLoading.
void TFrameDeliveryAgencyStoreItem::ClearContents()
{
    FStore = nullptr;
    FStoreAlive = TLifetimeToken();
    imgDeliveryAgencyLogo->SetImageIndex(-1);
    lblDeliveryAgencyName->SetText(QString());
}

void TFrameDeliveryAgencyStoreItem::UpdateRefreshEnabled()
{
    const bool isMenu = FOwnerForm != nullptr;
    // The button needs an owner form and no running work. FIsBusy is tested before the call
    // because calling an empty std::function throws; without one the card counts as not busy.
    btnRefresh->setEnabled(isMenu && !(FIsBusy && FIsBusy()));
}

void TFrameDeliveryAgencyStoreItem::CardClicked()
{
    TDeliveryAgencyStore *store = DeliveryAgencyStore();
    if (!store)
        return;
    // The message carries the agency's id and not the store pointer, so its receiver doesn't
    // depend on how long this store lives.
    UmShowDeliveryAgency show;
    show.AgencyId = store->GetDeliveryAgencyId();
    WindowMessages::Send(show);
}

void TFrameDeliveryAgencyStoreItem::RefreshClicked()
{
    // The busy state is asked for again at the click, since it may have changed after the button
    // was last updated; the result decides whether to go on.
    UpdateRefreshEnabled();
    if (!btnRefresh->isEnabled())
        return;
    const TStore *store = CurrentUser()->CurrentStore();
    if (!store)
        return;
    // The refresh is asked for as a change to the store that is already current, with only the
    // orders and the left menu to be read again. It names the whole store, not this card's agency.
    UmChangeCurrentStore change;
    change.StoreId = store->GetStoreId();
    change.ShowNotices = false;
    change.RejoinSocketRooms = false;
    change.RefreshOrders = true;
    change.RefreshLeftMenu = true;
    change.ReadAvailableDongs = false;
    change.ReadSurtaxPeriods = false;
    WindowMessages::Send(change);
}

void TFrameDeliveryAgencyStoreItem::mouseReleaseEvent(QMouseEvent *AEvent)
{
    TFendixFormBase::mouseReleaseEvent(AEvent);
    // Qt sends the release to the widget that took the press, even if the pointer has left it. The
    // rectangle test lets the user cancel a click by dragging off the card.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        CardClicked();
}

void TFrameDeliveryAgencyStoreItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    Relayout();
}

// Two running positions are kept side by side: design in unscaled pixels and top as its scaled
// value. FLoading decides whether the loading line or the three sections fill the middle.
void TFrameDeliveryAgencyStoreItem::Relayout()
{
    const int w = width();
    FBack->setGeometry(0, 0, w, height());
    // The lines inside the card keep off its outline.
    const int edge = Px(this, 1);
    const int info = Px(this, kCardInfoHeightPx);
    const int margin = Px(this, kSectionMarginPx);
    panelDeliveryAgencyInfo->setGeometry(edge, edge, qMax(0, w - 2 * edge), info - edge);
    const int logo = Px(this, kLogoPx);
    imgDeliveryAgencyLogo->setGeometry(margin, (info - logo) / 2, logo, logo);
    const int button = Px(this, kRefreshButtonPx);
    btnRefresh->setGeometry(w - button - Px(this, 4), (info - button) / 2, button, button);
    const int nameLeft = margin + logo + Px(this, 8);
    // Widths made by subtraction are held at 0 or more, as a narrow card would otherwise give
    // negative ones.
    lblDeliveryAgencyName->setGeometry(nameLeft, 0, qMax(0, w - nameLeft - button - Px(this, 4)),
                                       info);
    // Each part's top is its design offset rounded, and the last part ends at the card's own
    // rounded height: rounded heights added up would run past it (by a pixel at some program
    // sizes) and cover the card's bottom line.
    int design = kCardInfoHeightPx;
    int top = info;
    const int inner = qMax(0, w - 2 * margin);
    if (FLoading) {
        panelLoading->setGeometry(edge, top, qMax(0, w - 2 * edge), Px(this, kCardLoadingHeightPx));
        const int indicator = Px(this, kLoadingIndicatorPx);
        imgLoading->setGeometry(margin, (Px(this, kCardLoadingHeightPx) - indicator) / 2, indicator,
                                indicator);
        lblLoading->setGeometry(margin + indicator + Px(this, 8), 0,
                                qMax(0, inner - indicator - Px(this, 8)),
                                Px(this, kCardLoadingHeightPx));
        design += kCardLoadingHeightPx;
        top = Px(this, design);
    } else {
        for (TFendixFormBase *section : std::initializer_list<TFendixFormBase *>{
                 FFrameHubDrivingStatus, FFrameDeliveryCondition, FFrameStoreDeposit}) {
            int sectionDesign = 0;
            if (section == FFrameHubDrivingStatus)
                sectionDesign = FFrameHubDrivingStatus->DesignHeight();
            else if (section == FFrameDeliveryCondition)
                sectionDesign = FFrameDeliveryCondition->DesignHeight();
            else
                sectionDesign = FFrameStoreDeposit->DesignHeight();
            // The height is the distance between two scaled offsets. At a scale of 1.1, two parts
            // of 6 end at 7 and 13, so they get 7 and 6; scaled one by one they would take 14. A
            // part with a design height of 0 gets no room.
            const int next = Px(this, design + sectionDesign);
            section->setGeometry(margin, top, inner, next - top);
            design += sectionDesign;
            top = next;
        }
    }
    if (panelShowStoreDeposit->isVisibleTo(this)) {
        // The account line takes the rest of the card's present height. After a refresh that may
        // still be the old height; when the list then resizes the card, resizeEvent runs this
        // again with the new one.
        const int account = qMax(0, height() - edge - top);
        panelShowStoreDeposit->setGeometry(edge, top, qMax(0, w - 2 * edge), account);
        lblShowStoreDeposit->setGeometry(0, 0, qMax(0, w - 2 * edge), account);
    }
    // The sections and the lower panels are created after the button and so lie above it; raising
    // it keeps it uncovered.
    btnRefresh->raise();
}

// ---- List -----------------------------------------------------------------------------------

TFrameDeliveryAgencyStores::TFrameDeliveryAgencyStores(QWidget *AParent, QWidget *AOwnerForm,
                                                       std::function<bool()> AIsBusy,
                                                       std::function<void()> AWarnReadError)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FIsBusy(std::move(AIsBusy)),
      FWarnReadError(std::move(AWarnReadError))
{
    panelPaging = new TFendixPanel(this);
    panelPaging->SetStyleId(QStringLiteral("panels-empty"));
    btnPrev = new TFendixButton(panelPaging);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext = new TFendixButton(panelPaging);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    // Both buttons share the look; only the pictures for the enabled and disabled states differ.
    for (TFendixButton *button : {btnPrev, btnNext}) {
        button->SetStyleId(QStringLiteral("buttons-outlined"));
        button->SetImageCollection(LeftMenuPictures::Collection());
        button->SetImageAlignment(TImageAlignment::iaCenter);
    }
    btnPrev->SetImageIndex(LeftMenuPictures::kPrevEnabled);
    btnPrev->SetImageIndexDisabled(LeftMenuPictures::kPrevDisabled);
    btnNext->SetImageIndex(LeftMenuPictures::kNextEnabled);
    btnNext->SetImageIndexDisabled(LeftMenuPictures::kNextDisabled);
    // Paging is a refresh with a neighbouring index, so the stores are picked anew and the index
    // is brought into range there.
    connect(btnPrev, &TFendixButton::Clicked, this,
            [this] { RefreshContents(FList, FPageIndex - 1); });
    connect(btnNext, &TFendixButton::Clicked, this,
            [this] { RefreshContents(FList, FPageIndex + 1); });
    panelPaging->hide();
    // A plain container for the cards, which lets the layout place them from 0 regardless of the
    // panels below.
    panelList = new QWidget(this);
    panelMargin = new TFendixPanel(this);
    panelMargin->SetStyleId(QStringLiteral("panels-empty"));
}

TFrameDeliveryAgencyStores *TFrameDeliveryAgencyStores::Attach(QWidget *AParent,
                                                               QWidget *AOwnerForm,
                                                               std::function<bool()> AIsBusy,
                                                               std::function<void()> AWarnReadError)
{
    auto *frame = CreateForm<TFrameDeliveryAgencyStores>(AParent, AOwnerForm, std::move(AIsBusy),
                                                         std::move(AWarnReadError));
    frame->show();
    return frame;
}

// FCards also holds cards left over from fuller pages, so callers that want what is on screen have
// to ask here.
std::vector<TFrameDeliveryAgencyStoreItem *> TFrameDeliveryAgencyStores::ShownCards() const
{
    std::vector<TFrameDeliveryAgencyStoreItem *> shown;
    for (TFrameDeliveryAgencyStoreItem *card : FCards) {
        if (card->isVisibleTo(this))
            shown.push_back(card);
    }
    return shown;
}

void TFrameDeliveryAgencyStores::ClearContents()
{
    ClearCardsFrom(0);
}

// The cards are kept for reuse, not deleted. They are emptied before hiding so that none holds on
// to a store it no longer shows; a start at or past the end does nothing.
void TFrameDeliveryAgencyStores::ClearCardsFrom(std::size_t AFirst)
{
    for (std::size_t position = AFirst; position < FCards.size(); ++position) {
        FCards[position]->ClearContents();
        FCards[position]->hide();
    }
}

// AList is only kept for the paging buttons; the cards are filled from the stores that
// ShownAgencyStores picks for the current store. A negative APageIndex means staying on the
// present page.
void TFrameDeliveryAgencyStores::RefreshContents(TDeliveryAgencyStoreList *AList, int APageIndex)
{
    FList = AList;
    const TStore *store = CurrentUser()->CurrentStore();
    FShown = ShownAgencyStores(store, IsCurrentStoreApproved());
    // FPageIndex is left alone here, so a later refresh with stores returns to the same page if it
    // still exists. This path also ends before the read-error warning.
    if (FShown.empty()) {
        ClearContents();
        FPagingVisible = false;
        FMarginVisible = false;
        FPageCount = 0;
        Relayout();
        return;
    }
    if (APageIndex >= 0)
        FPageIndex = APageIndex;
    // Division rounded up: if a page held 3 cards, 5 stores would give (5 + 2) / 3 = 2 pages. The
    // list isn't empty here, so the count is at least 1, which std::clamp below needs for a valid
    // range.
    FPageCount = static_cast<int>(FShown.size() + kCardsPerPage - 1) / kCardsPerPage;
    // The list may have become shorter since the last refresh: index 2 with only 2 pages left
    // becomes 1, the last page.
    FPageIndex = std::clamp(FPageIndex, 0, FPageCount - 1);
    // Several pages get the paging bar, a single one the bottom margin, so the two are not shown
    // together.
    FPagingVisible = FPageCount > 1;
    FMarginVisible = FPageCount < 2;
    btnPrev->setEnabled(FPageIndex > 0);
    btnNext->setEnabled(FPageIndex < FPageCount - 1);

    // With 3 cards to a page and 5 stores, page index 1 gives first 3 and last 5: two cards are
    // needed, and the rest are cleared.
    const int first = FPageIndex * kCardsPerPage;
    const int last = std::min(first + kCardsPerPage, static_cast<int>(FShown.size()));
    const auto needed = static_cast<std::size_t>(last - first);
    // The cards of the page are filled again where they stand: hidden and shown again in one
    // turn they would only cost the hide, the show and a repaint of everything around them.
    ClearCardsFrom(needed);
    for (int i = first; i < last; ++i) {
        const auto position = static_cast<std::size_t>(i - first);
        // Cards are created on demand. Positions rise by one, so adding a single card is enough to
        // make the index below valid.
        if (FCards.size() <= position)
            FCards.push_back(
                CreateForm<TFrameDeliveryAgencyStoreItem>(panelList, FOwnerForm, FIsBusy));
        TFrameDeliveryAgencyStoreItem *card = FCards[position];
        card->show();
        card->RefreshContents(FShown[static_cast<std::size_t>(i)]);
    }
    // Has to follow the loop, since the cards' heights and visibility were settled there.
    Relayout();
    // The warning comes last, when the cards are filled and placed, so the callback meets a
    // finished list.
    if (store && IsAgencyReadErrorShown(*store) && FWarnReadError)
        FWarnReadError();
}

// An empty id puts each shown card into its loading state, any other only those of that agency.
// Cards whose store is gone are passed over, as their id can't be read.
void TFrameDeliveryAgencyStores::ShowLoading(const QString &ADeliveryAgencyId)
{
    for (TFrameDeliveryAgencyStoreItem *card : FCards) {
        TDeliveryAgencyStore *store = card->DeliveryAgencyStore();
        if (!card->isVisibleTo(this) || !store)
            continue;
        if (ADeliveryAgencyId.isEmpty() || store->GetDeliveryAgencyId() == ADeliveryAgencyId)
            card->ShowLoading();
    }
    // A card in its loading state has another height, so the cards below it and the panels have to
    // move.
    Relayout();
}

// The buttons don't follow the busy state by themselves; this has to be called when it changes.
void TFrameDeliveryAgencyStores::UpdateRefreshEnabled()
{
    for (TFrameDeliveryAgencyStoreItem *card : FCards)
        card->UpdateRefreshEnabled();
}

void TFrameDeliveryAgencyStores::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    Relayout();
}

// Stacks the shown cards, then the margin or the paging bar, each ending at the scaled running
// sum. Placing a card at a new size makes it lay out its own parts through resizeEvent.
void TFrameDeliveryAgencyStores::Relayout()
{
    int design = 0;
    const int w = width();
    const int margin = Px(this, kSectionMarginPx);
    int top = 0;
    // The cards' tops are their design offsets rounded, so the list ends at its rounded design
    // height, which the menu gives it.
    for (TFrameDeliveryAgencyStoreItem *card : FCards) {
        if (!card->isVisibleTo(this))
            continue;
        design += card->DesignHeight();
        const int next = Px(this, design);
        card->setGeometry(margin, top, qMax(0, w - 2 * margin), next - top);
        top = next;
    }
    panelList->setGeometry(0, 0, w, top);
    int y = top;
    panelMargin->setVisible(FMarginVisible && !FShown.empty());
    if (panelMargin->isVisibleTo(this)) {
        design += kMarginHeightPx;
        panelMargin->setGeometry(0, y, w, Px(this, design) - y);
        y = Px(this, design);
    }
    panelPaging->setVisible(FPagingVisible);
    if (FPagingVisible) {
        design += kPagingHeightPx;
        const int paging = Px(this, design) - y;
        panelPaging->setGeometry(0, y, w, paging);
        const int button = Px(this, kPagingButtonPx);
        const int buttonTop = (paging - button) / 2;
        // The buttons stand on either side of the middle. At a width of 300 and a scale of 1, the
        // left one covers 114 to 146 and the right one starts at 154, a gap of 8.
        btnPrev->setGeometry(w / 2 - button - Px(this, 4), buttonTop, button, button);
        btnNext->setGeometry(w / 2 + Px(this, 4), buttonTop, button, button);
    }
    // Stored unscaled, so whoever sizes the list scales the sum once instead of adding up rounded
    // parts.
    FDesignHeight = design;
}
