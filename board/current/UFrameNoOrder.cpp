/*
 * Fills the empty place of the order list with a waiting picture, a title, up to two hint links
 * and an advertisement. RefreshControls builds the hints at once from what is known, then may
 * start a chain of two reads, the products and after them the finished orders, whose end builds
 * the hints again. One chain runs at a time, and its replies are used only while the pane lives
 * and their store is still the current one. A pressed link sends the window message its hint
 * names. The advertisement runs apart from the reads, with a request number that drops pictures
 * arriving too late.
 */
#include "UFrameNoOrder.h"

#include "UAdvertisementHandler.h"
#include "UAppSettings.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UMonotonicClocks.h"
#include "UOrderLists.h"
#include "UStoreProducts.h"
#include "UStores.h"
#include "USurtaxes.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UWindowMessageQueue.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Design sizes at 96 DPI.
constexpr int kNoOrderLogoSide = 224;
constexpr int kNoOrderTitleHeight = 32;
constexpr int kNoOrderLinkHeight = 24;
constexpr int kNoOrderGap = 12;
constexpr int kNoOrderAdWidth = 484;
constexpr int kNoOrderAdHeight = 96;
// Room kept under the advertisement, which hangs from the pane's bottom edge and not from the
// block above it.
constexpr int kNoOrderAdBottom = 24;

// The waiting picture: a receipt on a pale disc, a small clock at its corner.
void DrawWaitingPicture(QPainter &APainter)
{
    // The coordinates below are those of a square of side 224: the disc spans 16 to 208 and so is
    // centred on 112.
    const QColor primary(0x48, 0x5e, 0xfb);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(QColor(0xe8, 0xe9, 0xff));
    APainter.drawEllipse(QRectF(16, 16, 192, 192));
    QPainterPath receipt;
    receipt.moveTo(72, 52);
    receipt.lineTo(152, 52);
    receipt.lineTo(152, 168);
    // Cuts the receipt's lower edge into five teeth of 16: the first runs from x 152 to 136, the
    // last ends at 72, 168, which is the left edge.
    for (int i = 0; i < 5; ++i) {
        receipt.lineTo(144 - i * 16, 176);
        receipt.lineTo(136 - i * 16, 168);
    }
    receipt.lineTo(72, 168);
    receipt.closeSubpath();
    APainter.setBrush(Qt::white);
    APainter.setPen(QPen(QColor(0xc4, 0xc7, 0xce), 2));
    APainter.drawPath(receipt);
    APainter.setPen(QPen(QColor(0xc4, 0xc7, 0xce), 6, Qt::SolidLine, Qt::RoundCap));
    for (int y : {80, 100, 120})
        APainter.drawLine(QPointF(88, y), QPointF(y == 120 ? 116 : 136, y));
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(primary);
    APainter.drawEllipse(QRectF(128, 128, 56, 56));
    APainter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    // Both hands start at 156, 156, the centre of the 56 wide clock disc that begins at 128.
    APainter.drawLine(QPointF(156, 156), QPointF(156, 140));
    APainter.drawLine(QPointF(156, 156), QPointF(168, 162));
}

TFendixImageCollection *WaitingPictures()
{
    // Built at the first call, shared by the panes and never freed, so no pane can outlive the
    // pictures it points to.
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        collection->Add(QStringLiteral("waiting-orders"),
                        DrawnPicture(kNoOrderLogoSide, DrawWaitingPicture));
        return collection;
    }();
    return pictures;
}

// What the current store's own records say for the hints.
void AddStoreFacts(TNoOrderHintFacts &AFacts)
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    AFacts.HasCountryOfOrigin = !store->GetCountryOfOrigin().isEmpty();
    const TDeliveryAgencyStoreList &contracts = store->DeliveryAgencyStores();
    for (int i = 0; i < contracts.Count(); ++i) {
        const TDeliveryAgencyStore *contract = contracts.Items(i);
        // Takes the first contract in list order whose id is not empty; it may be the store's own
        // agency as well.
        if (AFacts.FirstAgencyId.isEmpty())
            AFacts.FirstAgencyId = contract->GetDeliveryAgencyId();
        // The loop goes on after a match, so with several own-agency contracts the deposit of the
        // last one counts.
        if (contract->GetDeliveryAgencyId() == kOwnDeliveryAgencyId) {
            AFacts.HasOwnAgencyContract = true;
            AFacts.OwnAgencyDeposit = contract->StoreDeposit().GetDeposit();
        }
    }
    // These two are not read from the store, yet they too keep their defaults without one because
    // of the return above.
    AFacts.SurtaxPeriodOpen = Surtaxes()->IsValidPeriod();
    AFacts.AlarmAmountSetting = AppSettings().Default().AdditionalAlarmAmount();
}

} // namespace

TFrameNoOrder::TFrameNoOrder(QWidget *AParent)
    : TFendixFormBase(AParent), FProducts(std::make_unique<TStoreProductList>()),
      FCompletedOrders(std::make_unique<TOrderList>())
{
    setObjectName(QStringLiteral("FrameNoOrder"));
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    imgLogo = new TFendixImage(panelMain);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->SetImageCollection(WaitingPictures());
    imgLogo->SetImageIndex(0);
    imgLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblTitle = new TFendixLabel(panelMain);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->SetStyleId(QStringLiteral("labels-body3-light-black"));
    lblTitle->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.TitleWaitingOrder"));
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblTitle->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    int index = 0;
    for (TFendixLinkLabel **link : {&linkQuestion01, &linkQuestion02}) {
        *link = new TFendixLinkLabel(panelMain);
        (*link)->setObjectName(index == 0 ? QStringLiteral("linkQuestion01")
                                          : QStringLiteral("linkQuestion02"));
        (*link)->SetStyleId(QStringLiteral("labels-captions-medium-primary"));
        (*link)->SetAlignment(TAlignment::taCenter);
        (*link)->hide();
        // The index is captured by value: the first link keeps 0 and the second 1, though the
        // counter moves on.
        connect(*link, &TFendixControl::Clicked, this, [this, index] { LinkClicked(index); });
        ++index;
    }
    imgAdvertisement = new TFendixImage(panelMain);
    imgAdvertisement->setObjectName(QStringLiteral("imgAdvertisement"));
    imgAdvertisement->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgAdvertisement->setCursor(Qt::PointingHandCursor);
    // Hidden until RefreshAdvertisement gets one; LayOut reserves room for it only while it is not
    // hidden.
    imgAdvertisement->hide();
    connect(imgAdvertisement, &TFendixImage::Clicked, this, &TFrameNoOrder::AdvertisementClicked);
}

// Defined here because the header only declares the two list types, and unique_ptr needs them
// complete to delete them.
TFrameNoOrder::~TFrameNoOrder() = default;

// There is no range check: 0 gives the first link and any other index the second.
TFendixLinkLabel *TFrameNoOrder::Link(int AIndex) const
{
    return AIndex == 0 ? linkQuestion01 : linkQuestion02;
}

void TFrameNoOrder::RefreshControls()
{
    lblTitle->SetText(LocaleText(QStringLiteral("text.Orders.CurrentOrders.TitleWaitingOrder")));
    const TStore *store = CurrentUser()->CurrentStore();
    const int storeId = store ? store->GetStoreId() : 0;
    // Counts read at 10,000 ms are reused up to 309,999 ms and read again from 310,000 ms on.
    const bool fresh =
        FHasRead && FReadStoreId == storeId && MonotonicNowMs() - FReadAtMs < kHintReadReuseMs;
    if (storeId != FReadStoreId) {
        // Another store's counts say nothing of this one.
        FProductCount.reset();
        FFinishedCount = 0;
        // FReadStoreId is left alone here. It changes only when a read starts, so that a reply
        // under way can still be matched to the store it was asked for.
        FHasRead = false;
    }
    // Runs before the test for a read, so the hints follow the store's own records at each call
    // even when the counts are reused.
    BuildHints();
    // Nothing to read without a signed-in user (a board shown before the sign-in ends).
    if (fresh || FReading || storeId == 0 || CurrentUser()->GetAccessToken().isEmpty())
        return;
    // Set before the call, so that a reply arriving within it can clear the mark for good.
    FReading = true;
    ++FHintReads;
    FReadStoreId = storeId;
    // The callbacks capture this, and the pane may be deleted before the reply; they test the
    // token before touching a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FProducts->ReadStoreProductsAsync(
        storeId, {}, 0, 0, {}, {},
        [this, alive, storeId](TObject *) {
            if (!alive.IsAlive() || ReadAgainForAnotherStore(storeId))
                return;
            FProductCount = FProducts->Count();
            // FReading stays true through the second read, so a refresh in between starts no
            // second chain.
            ReadCompletedOrders(storeId);
        },
        [this, alive, storeId](TObject *, int, const TGqlErrors &, const QString &) {
            // A failed product read skips the finished orders and leaves FProductCount as it was.
            // It still counts as read, so the next attempt waits until kHintReadReuseMs has
            // passed.
            if (alive.IsAlive())
                HintDataRead(storeId);
        });
}

void TFrameNoOrder::ReadCompletedOrders(int AStoreId)
{
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // TDateTime counts in days, so now - 1.0 is 24 hours back: a read at 14:00 covers the time
    // since 14:00 yesterday, not since midnight.
    const TDateTime now = SystemNow();
    FCompletedOrders->ReadAsync(
        AStoreId, {TOrdersStatus::osFinished}, now - 1.0, now, 0, 0,
        [this, alive, AStoreId](TObject *) {
            if (!alive.IsAlive() || ReadAgainForAnotherStore(AStoreId))
                return;
            FFinishedCount = FCompletedOrders->Count();
            // Only the count is kept.
            FCompletedOrders->ClearList();
            HintDataRead(AStoreId);
        },
        [this, alive, AStoreId](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive() || ReadAgainForAnotherStore(AStoreId))
                return;
            // A failure counts as no finished orders, unlike the product count, which can stay
            // unknown.
            FFinishedCount = 0;
            HintDataRead(AStoreId);
        });
}

bool TFrameNoOrder::ReadAgainForAnotherStore(int AReadStoreId)
{
    if (CurrentUser()->CurrentStoreId() == AReadStoreId)
        return false;
    // The store was switched while its reads ran: what they brought is not the current store's.
    // The current store's are read now (the pane was shown for it meanwhile, without a read).
    FReading = false;
    // FReading has to be cleared before this, or RefreshControls would return without reading. It
    // also drops the former store's counts. The caller must stop at true, as another chain may
    // already be running.
    RefreshControls();
    return true;
}

void TFrameNoOrder::HintDataRead(int AStoreId)
{
    FReading = false;
    // The store is checked here too because a failed product read comes straight to this method.
    if (AStoreId != FReadStoreId || ReadAgainForAnotherStore(AStoreId))
        return;
    FHasRead = true;
    // The reuse time runs from the end of the reads, not from their start.
    FReadAtMs = MonotonicNowMs();
    BuildHints();
}

void TFrameNoOrder::BuildHints()
{
    TNoOrderHintFacts facts;
    AddStoreFacts(facts);
    // An empty optional means the products were not counted yet, which is different from a count
    // of 0.
    facts.ProductCount = FProductCount;
    facts.FinishedOrdersLastDay = FFinishedCount;
    FHints = BuildNoOrderHints(facts);
    for (int i = 0; i < 2; ++i) {
        TFendixLinkLabel *link = Link(i);
        const bool shown = i < FHints.size();
        link->SetText(shown ? LocaleText(FHints[i].TextKey) : QString());
        link->setVisible(shown);
    }
    // Comes after the texts and visibility are set, since the layout counts the links not hidden
    // and measures their text.
    LayOut();
}

void TFrameNoOrder::LinkClicked(int AIndex)
{
    if (AIndex >= FHints.size())
        return;
    const TNoOrderHint &hint = FHints[AIndex];
    switch (hint.Target) {
    case TNoOrderHintTarget::nhtSurtaxDownload:
        WindowMessages::Send(UmShowSurtaxDownload());
        break;
    case TNoOrderHintTarget::nhtDeliveryAgency: {
        UmShowDeliveryAgency message;
        // The argument is copied out before sending, so the message stays whole even if FHints is
        // rebuilt meanwhile.
        message.AgencyId = hint.Argument;
        WindowMessages::Send(message);
        break;
    }
    case TNoOrderHintTarget::nhtCompletedOrders:
        WindowMessages::Send(UmShowCompletedOrderMenu());
        break;
    case TNoOrderHintTarget::nhtStoreProducts:
        WindowMessages::Send(UmShowStoreProducts());
        break;
    case TNoOrderHintTarget::nhtCountryOfOrigin: {
        UmShowManageStores message;
        // The hint carries the identifier as text; toInt gives 0 for one that is not a number.
        message.MainContentIdentifier = hint.Argument.toInt();
        WindowMessages::Send(message);
        break;
    }
    }
}

void TFrameNoOrder::RefreshAdvertisement(const TAdvertisement *AAdvertisement)
{
    // A picture still being fetched for the advertisement before is not shown when it comes.
    const quint64 request = ++FAdvertisementRequest;
    imgAdvertisement->hide();
    if (AAdvertisement == nullptr)
        return;
    imgAdvertisement->show();
    // Follows show(), because LayOut moves the block up only for an advertisement that is not
    // hidden.
    LayOut();
    if (AAdvertisement->GetAdType() != TAdType::adtStatic)
        return;
    // Only the first item's address is used; without items it is empty and a click does nothing.
    FLandingUrl = AAdvertisement->adItemList().IsEmpty()
                      ? QString()
                      : AAdvertisement->adItemList().First()->GetLandingUrl();
    imgAdvertisement->setToolTip(FLandingUrl);
    AdvertisementSlots().GetImageAsync(kAdvertisementSlotId, AAdvertisement->GetAdId(),
                                       TLifetimeToken::Of(this),
                                       [this, request](QByteArray AImage) {
                                           // If request 5 was made while the picture of request 4
                                           // was on its way, the bytes of 4 find the counter at 5
                                           // and are dropped. Hiding the advertisement raises the
                                           // counter too.
                                           if (request == FAdvertisementRequest)
                                               imgAdvertisement->LoadImageFromBytes(AImage);
                                       });
}

void TFrameNoOrder::AdvertisementClicked()
{
    if (FLandingUrl.isEmpty())
        return;
    OpenWebAddress(FLandingUrl);
    // The log gets the address in the form WebAddressForLog gives it, not the address that was
    // opened.
    LoggerHandler().Info(QStringLiteral("ADVERTISEMENT_CLICKED"),
                         QStringLiteral("click by FrameNoOrder : ")
                             + WebAddressForLog(FLandingUrl));
}

void TFrameNoOrder::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameNoOrder::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int w = width();
    int links = 0;
    // isHidden tells what was asked of the link itself; isVisible would be false for both links
    // while the pane is not on screen.
    for (int i = 0; i < 2; ++i)
        links += Link(i)->isHidden() ? 0 : 1;
    // The picture takes at most a third of the height: 200 in a pane 600 high, the full 224 in one
    // of 900, at scale 1.
    const int logo = qMin(px(kNoOrderLogoSide), qMax(0, height() / 3));
    const int block = logo + px(kNoOrderGap) + px(kNoOrderTitleHeight)
                      + links * (px(kNoOrderGap) + px(kNoOrderLinkHeight));
    const int adRoom = imgAdvertisement->isHidden()
                           ? 0
                           : px(kNoOrderAdHeight) + px(kNoOrderAdBottom) + px(kNoOrderGap);
    // With a height of 900, two links and an advertisement, the block is 224 + 12 + 32 + 72 = 340
    // and the room below 132, so it starts at (900 - 132 - 340) / 2 = 214. A pane too short for
    // both starts at 0.
    int y = qMax(0, (height() - adRoom - block) / 2);
    imgLogo->setGeometry((w - logo) / 2, y, logo, logo);
    y += logo + px(kNoOrderGap);
    lblTitle->setGeometry(0, y, w, px(kNoOrderTitleHeight));
    y += px(kNoOrderTitleHeight);
    for (int i = 0; i < 2; ++i) {
        TFendixLinkLabel *link = Link(i);
        if (link->isHidden())
            continue;
        y += px(kNoOrderGap);
        // Centred on its own text, so that only the text takes clicks.
        const int textWidth =
            qMin(w, QFontMetrics(link->font()).horizontalAdvance(link->Text()) + px(8));
        link->setGeometry((w - textWidth) / 2, y, textWidth, px(kNoOrderLinkHeight));
        y += px(kNoOrderLinkHeight);
    }
    const int adWidth = qMin(w, px(kNoOrderAdWidth));
    imgAdvertisement->setGeometry((w - adWidth) / 2,
                                  height() - px(kNoOrderAdBottom) - px(kNoOrderAdHeight), adWidth,
                                  px(kNoOrderAdHeight));
}
