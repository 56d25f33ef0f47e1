/*
 * Fills and stacks the parts that show one delivery of an order. RefreshContents clears the block,
 * lets the Build functions decide texts and visibility, writes the results into the controls and
 * ends in LayOut. LayOut reads back which parts are hidden, places the others from top to bottom
 * and sets the block's own height, so whoever shows or hides a part has to run it afterwards. A
 * resize and a fold of the charge breakdown lead to LayOut as well. The order and delivery stay
 * bound until the next ClearContents. The tooltip function is shared by all blocks, while
 * FShowTaxFreeInfo belongs to one block.
 */
#include "UFrameOrderDeliveryInfo.h"

#include "UDeliveries.h"
#include "UDeliveryInfoPresentations.h"
#include "UDeliveryPictures.h"
#include "UFendixBevels.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameDeliveryCurrentStatus.h"
#include "UFrameParts.h"
#include "ULoggers.h"
#include "UOrders.h"
#include "USystemTimes.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// Design sizes at 96 DPI.
constexpr int kBlockSide = 24;
// The title band is 52 high when the rider line is shown and 68 when it is hidden, so losing the
// rider line shrinks the block by 36 - 16 = 20, not by the full 36.
constexpr int kTitleWithRider = 52;
constexpr int kTitleAlone = 68;
constexpr int kTitleRowTop = 14;
constexpr int kBlockRowHeight = 24;
constexpr int kRiderHeight = 36;
constexpr int kRiderRightMargin = 24;
constexpr int kAgencySide = 12;
constexpr int kChargeSide = 24;
constexpr int kGraphSide = 2;
constexpr int kGraphMargin = 12;
// The cancel part is 44 high for the reason alone and 44 + 28 = 72 with the contract line; LayOut
// adds 8 below it in both cases.
constexpr int kCancelDetailHeight = 44;
constexpr int kCancelContractHeight = 28;
constexpr int kBlockIconSide = 20;

// Returns a reference to the one function of the process, so that InstallTaxFreeToolTip can
// replace it in place. It starts out empty, and calling an empty std::function throws, which is
// why callers test it first.
TTaxFreeToolTip &TaxFreeToolTip()
{
    static TTaxFreeToolTip show;
    return show;
}

} // namespace

// The exchange hands the former function back, so a caller can install its own for a while and put
// the old one back later. Installing an empty function takes the tooltip away again.
TTaxFreeToolTip InstallTaxFreeToolTip(TTaxFreeToolTip AShow)
{
    return std::exchange(TaxFreeToolTip(), std::move(AShow));
}

// The busy callback reads FFrameDeliveryAgencyInfo when it runs, not when it is made here, so it
// depends on the agency box that the body attaches further down.
TFrameOrderDeliveryInfo::TFrameOrderDeliveryInfo(QWidget *AParent, QWidget *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm),
      FBusy(this, [this](bool ABusy) { FFrameDeliveryAgencyInfo->SetDataUpdating(ABusy); })
{
    using FrameParts::Make;
    panelBack = Make<TFendixPanel>(this, "panels-delivery-info", "panelBack");
    panelTitle = Make<TFendixPanel>(this, "panels-delivery-info", "panelTitle");
    lblDeliveryTitle =
        Make<TFendixLabel>(panelTitle, "labels-body1-medium-black", "lblDeliveryTitle");
    lblDeliveryTitle->SetTextLocaleId(QStringLiteral("text.Orders.Commons.TitleDeliveryInfo"));
    lblDeliveryTitle->SetText(QStringLiteral("배달 정보"));
    lblDeliveryStatusDesc =
        Make<TFendixLabel>(panelTitle, "labels-captions-medium-primary", "lblDeliveryStatusDesc");
    lblDeliveryStatusDesc->SetAlignment(TAlignment::taRightJustify);
    lblPickupExpectedAt =
        Make<TFendixLabel>(panelTitle, "labels-captions-medium-black", "lblPickupExpectedAt");
    lblPickupExpectedAt->SetAlignment(TAlignment::taRightJustify);

    FFrameDeliveryAgencyInfo = TFrameDeliveryAgencyInfo::Attach(this);

    panelRiderInfo = Make<TFendixPanel>(this, "panels-delivery-info", "panelRiderInfo");
    lblRiderName =
        Make<TFendixLabel>(panelRiderInfo, "labels-captions-regular-black", "lblRiderName");
    lblRiderPhone =
        Make<TFendixLabel>(panelRiderInfo, "labels-captions-regular-grey", "lblRiderPhone");
    bevelRiderInfo = Make<TFendixBevel>(panelRiderInfo, "bevels-grey", "bevelRiderInfo");

    panelPriceInfo = Make<TFendixPanel>(this, "panels-delivery-info", "panelPriceInfo");
    imgPaymentType = Make<TFendixImage>(panelPriceInfo, "", "imgPaymentType");
    // No picture index is set here, because the payment icon differs per delivery and comes from
    // RefreshContents. The tax-free marks and the cancel icon are fixed: indexes 1 and 0 of
    // DeliveryMarkPictures, so the order of that collection matters.
    imgPaymentType->SetImageCollection(DeliveryPaymentPictures());
    imgPaymentType->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblPaymentType =
        Make<TFendixLabel>(panelPriceInfo, "labels-captions-medium-black", "lblPaymentType");
    lblPriceDiff = Make<TFendixLabel>(panelPriceInfo, "labels-body2-medium-black", "lblPriceDiff");
    lblPriceDiff->SetAlignment(TAlignment::taRightJustify);
    lblDescRiderPay =
        Make<TFendixLabel>(panelPriceInfo, "labels-captions-regular-grey", "lblDescRiderPay");
    lblDescRiderPay->SetEllipsis(true);
    imgTaxFree = Make<TFendixImage>(panelPriceInfo, "", "imgTaxFree");
    imgTaxFree->SetImageCollection(DeliveryMarkPictures());
    imgTaxFree->SetImageIndex(1);
    imgTaxFree->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    panelSubPriceInfo =
        Make<TFendixPanel>(panelPriceInfo, "panels-delivery-info", "panelSubPriceInfo");
    imgSubTaxFree = Make<TFendixImage>(panelSubPriceInfo, "", "imgSubTaxFree");
    imgSubTaxFree->SetImageCollection(DeliveryMarkPictures());
    imgSubTaxFree->SetImageIndex(1);
    imgSubTaxFree->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblSubDescRiderPay =
        Make<TFendixLabel>(panelSubPriceInfo, "labels-captions-regular-grey", "lblSubDescRiderPay");
    lblSubDescRiderPay->SetEllipsis(true);
    // Both icons toggle the same flag: with the tooltip opened from one of them, a click on the
    // other closes it.
    connect(imgTaxFree, &TFendixImage::Clicked, this, [this] { ToggleTaxFreeInfo(imgTaxFree); });
    connect(imgSubTaxFree, &TFendixImage::Clicked, this,
            [this] { ToggleTaxFreeInfo(imgSubTaxFree); });

    FFrameCharge = TFrameDeliveryChargeMain::Attach(this);
    connect(FFrameCharge, &TFrameDeliveryChargeMain::FrameFoldChanged, this,
            [this](TFrameDeliveryChargeMain *ASender, bool AOpened) {
                // Lays out before passing the fold on, so that a receiver of
                // DeliveryChargeFoldChanged already finds the new height. If the height changed,
                // HeightChanged goes out before this signal.
                LayOut();
                emit DeliveryChargeFoldChanged(ASender, AOpened);
            });
    FFrameDeliveryStatus = TFrameDeliveryCurrentStatus::Attach(this);
    FFrameSelfDelvieryStatus = TFrameSelfDeliveryCurrentStatus::Attach(this);

    panelDeliveryCancelInfo =
        Make<TFendixPanel>(this, "panels-delivery-info", "panelDeliveryCancelInfo");
    panelCancelInfoDetail =
        Make<TFendixPanel>(panelDeliveryCancelInfo, "panels-empty-red", "panelCancelInfoDetail");
    imgCancelIcon = Make<TFendixImage>(panelCancelInfoDetail, "", "imgCancelIcon");
    imgCancelIcon->SetImageCollection(DeliveryMarkPictures());
    imgCancelIcon->SetImageIndex(0);
    imgCancelIcon->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblCancelType =
        Make<TFendixLabel>(panelCancelInfoDetail, "labels-captions-medium-red", "lblCancelType");
    lblCancelType->SetMultiLine(true);
    lblCancelType->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelCancelContract =
        Make<TFendixPanel>(panelDeliveryCancelInfo, "panels-delivery-info", "panelCancelContract");
    lblCancelContract = Make<TFendixLabel>(panelCancelContract, "labels-captions-regular-grey",
                                           "lblCancelContract");
    lblCancelContract->SetEllipsis(true);

    resize(464, kTitleAlone);
    // Has to come after all parts are made, because ClearContents and the LayOut in it touch
    // nearly every one of them.
    ClearContents();
}

TFrameOrderDeliveryInfo *TFrameOrderDeliveryInfo::Attach(QWidget *AParent, QWidget *AOwnerForm)
{
    auto *frame = CreateForm<TFrameOrderDeliveryInfo>(AParent, AOwnerForm);
    // Qt leaves a child that is added to an already visible parent hidden until it is shown
    // explicitly.
    frame->show();
    return frame;
}

// Unbinds the order and delivery and hides every part below the title band, which leaves a block
// 68 high. The tooltip is closed first, as its icon is about to disappear. Some hidden labels,
// such as the price and the cancel reason, keep their last text, so their text counts only while
// their panel is shown.
void TFrameOrderDeliveryInfo::ClearContents()
{
    FFrameDeliveryAgencyInfo->ClearContents();
    HideTaxFreeInfo();
    FOrder = nullptr;
    FDelivery = nullptr;
    lblDeliveryStatusDesc->SetText({});
    lblPickupExpectedAt->SetText({});
    lblPickupExpectedAt->hide();
    FFrameDeliveryAgencyInfo->hide();
    panelRiderInfo->hide();
    panelPriceInfo->hide();
    lblDescRiderPay->SetText({});
    lblDescRiderPay->hide();
    imgTaxFree->hide();
    panelSubPriceInfo->hide();
    FFrameCharge->hide();
    FFrameDeliveryStatus->RefreshOrders(nullptr, nullptr);
    FFrameDeliveryStatus->hide();
    FFrameSelfDelvieryStatus->RefreshOrders(nullptr, nullptr);
    FFrameSelfDelvieryStatus->hide();
    panelDeliveryCancelInfo->hide();
    LayOut();
}

// Hiding first keeps the emptied block from being seen. The clearing still lays out, so
// HeightChanged can be emitted while the block is hidden.
void TFrameOrderDeliveryInfo::HideContents()
{
    hide();
    ClearContents();
}

void TFrameOrderDeliveryInfo::RefreshContents(const TOrder *AOrder, const TDelivery *ADelivery,
                                              bool AReadOnly)
{
    Q_UNUSED(AReadOnly);
    // Clearing lays the block out too, so one refresh can emit HeightChanged twice: once for the
    // bare title band, with nothing bound yet, and once for the filled block. Receivers have to
    // cope with the state in between.
    ClearContents();
    if (AOrder == nullptr || ADelivery == nullptr)
        return;
    FOrder = AOrder;
    FDelivery = ADelivery;
    const TDateTime now = SystemNow();

    const TDeliveryStatusLine status = BuildDeliveryStatusLine(*AOrder, *ADelivery, now);
    lblDeliveryStatusDesc->SetText(status.Text);
    const QString statusStyle = status.Alert ? QStringLiteral("labels-captions-medium-red")
                                             : QStringLiteral("labels-captions-medium-primary");
    // The label is restyled only when it changes between the alert style and the normal one, not
    // at every refresh.
    if (lblDeliveryStatusDesc->StyleId() != statusStyle) {
        lblDeliveryStatusDesc->SetStyleId(statusStyle);
        ApplyStyle(lblDeliveryStatusDesc, {});
    }
    lblPickupExpectedAt->SetText(status.PickupText);
    lblPickupExpectedAt->setVisible(status.PickupVisible);

    FFrameDeliveryAgencyInfo->show();
    FFrameDeliveryAgencyInfo->RefreshInfo(ADelivery, AOrder);

    const TRiderLine rider = BuildRiderLine(*ADelivery);
    lblRiderName->SetText(rider.Name);
    lblRiderName->setVisible(rider.NameVisible);
    lblRiderPhone->SetText(rider.Phone);
    lblRiderPhone->setVisible(rider.PhoneVisible);
    panelRiderInfo->setVisible(rider.Visible);

    const TDeliveryPriceInfo price = BuildPriceInfo(*AOrder, *ADelivery);
    panelPriceInfo->setVisible(price.Visible);
    // Without amounts the labels and FPriceHeight keep their former values. That does no harm to
    // the layout, since LayOut skips the hidden panel together with its height.
    if (price.Visible) {
        lblPriceDiff->SetText(price.PriceText);
        lblDescRiderPay->SetText(price.RiderPayText);
        lblDescRiderPay->setVisible(price.RiderPayVisible);
        imgTaxFree->setVisible(price.TaxFreeIconVisible);
        lblSubDescRiderPay->SetText(price.SubLineText);
        panelSubPriceInfo->setVisible(price.SubLineVisible);
        imgPaymentType->SetImageIndex(price.PaymentIconIndex);
        lblPaymentType->SetText(price.PaymentText);
        FPriceHeight = price.HeightPx;
    }

    const TDeliveriesStatus deliveryStatus = ADelivery->GetStatus();
    switch (ADelivery->GetDeliveryType()) {
    case TDeliveriesDeliveryType::ddtAgency:
        // A rejected or failed agency delivery gets no charge breakdown, which ClearContents has
        // already hidden, but its progress graph is still shown.
        if (deliveryStatus != TDeliveriesStatus::dsRejected
            && deliveryStatus != TDeliveriesStatus::dsFailed) {
            // The breakdown needs its own gap of 8 only when it follows the agency box directly;
            // below a rider line or the amounts it gets 0.
            FChargeTopMargin = rider.Visible || price.Visible ? 0 : 8;
            FFrameCharge->RefreshContents(ADelivery, false);
            FFrameCharge->show();
        }
        FFrameDeliveryStatus->show();
        FFrameDeliveryStatus->RefreshOrders(AOrder, ADelivery);
        break;
    case TDeliveriesDeliveryType::ddtSelf:
        // Overrides the visibility set from BuildRiderLine above: a self delivery shows no rider
        // line, whatever that returned. LayOut then uses the title band of 68.
        panelRiderInfo->hide();
        FFrameSelfDelvieryStatus->show();
        FFrameSelfDelvieryStatus->RefreshOrders(AOrder, ADelivery);
        break;
    case TDeliveriesDeliveryType::ddtNone:
        break;
    }

    const TCancelInfo cancel = BuildCancelInfo(*AOrder, *ADelivery);
    panelDeliveryCancelInfo->setVisible(cancel.Visible);
    lblCancelType->SetText(cancel.ReasonText);
    lblCancelContract->SetText(cancel.ContractText);
    panelCancelContract->setVisible(cancel.ContractVisible);
    // Must stay last: it measures the new texts and reads the visibility of all the parts set
    // above.
    LayOut();
}

void TFrameOrderDeliveryInfo::HideTaxFreeInfo()
{
    // The installed function is called only when this block has the tooltip open, so clearing one
    // block does not close a tooltip opened from another. It receives imgTaxFree even if the
    // tooltip was opened from imgSubTaxFree.
    if (FShowTaxFreeInfo && TaxFreeToolTip())
        TaxFreeToolTip()(imgTaxFree, false);
    FShowTaxFreeInfo = false;
}

bool TFrameOrderDeliveryInfo::event(QEvent *AEvent)
{
    // A press anywhere but on the icons (whose click toggles it) closes the tooltip.
    if (static_cast<int>(AEvent->type()) == UmCloseDropDowns && isVisible()) {
        const QWidget *pressed = static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed;
        // A press on an icon is left to the click that follows. Closing here would reset the flag,
        // and the click would then toggle it on again, so the tooltip could not be closed by its
        // own icon.
        if (pressed != imgTaxFree && pressed != imgSubTaxFree)
            HideTaxFreeInfo();
    }
    return TFendixFormBase::event(AEvent);
}

void TFrameOrderDeliveryInfo::ToggleTaxFreeInfo(QWidget *AIcon)
{
    // The flag changes even when no function is installed; TaxFreeInfoShown then reports the wish,
    // not a visible tooltip.
    FShowTaxFreeInfo = !FShowTaxFreeInfo;
    if (TaxFreeToolTip()) {
        TaxFreeToolTip()(AIcon, FShowTaxFreeInfo);
        return;
    }
    LoggerHandler().Info(
        QStringLiteral("DELIVERY_TAXFREE_TOOLTIP_NOT_SHOWN"),
        QStringLiteral("the cup-deposit tooltip belongs to the main window, which "
                       "has none in this build"),
        nlohmann::ordered_json{
            {"deliveryId", FDelivery != nullptr ? FDelivery->GetDeliveryId() : 0}});
}

QString TFrameOrderDeliveryInfo::StatusText() const
{
    return lblDeliveryStatusDesc->Text();
}

bool TFrameOrderDeliveryInfo::PickupExpectedVisible() const
{
    // isHidden reads the part's own setting, so this and the queries below answer correctly even
    // while the window is not on screen; isVisible would be false then.
    return !lblPickupExpectedAt->isHidden();
}

QString TFrameOrderDeliveryInfo::PickupExpectedText() const
{
    return lblPickupExpectedAt->Text();
}

bool TFrameOrderDeliveryInfo::RiderLineVisible() const
{
    return !panelRiderInfo->isHidden();
}

bool TFrameOrderDeliveryInfo::PriceInfoVisible() const
{
    return !panelPriceInfo->isHidden();
}

bool TFrameOrderDeliveryInfo::CancelInfoVisible() const
{
    return !panelDeliveryCancelInfo->isHidden();
}

QString TFrameOrderDeliveryInfo::CancelText() const
{
    return lblCancelType->Text();
}

bool TFrameOrderDeliveryInfo::CancelContractVisible() const
{
    // Tells only about the contract line itself. Clearing hides the panel around it and leaves
    // this setting alone, so ask CancelInfoVisible as well.
    return !panelCancelContract->isHidden();
}

QString TFrameOrderDeliveryInfo::CancelContractText() const
{
    return lblCancelContract->Text();
}

void TFrameOrderDeliveryInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Shares the line between name and phone. At 96 DPI and a width of 464, 464 - 24 - 24 = 416 is
// available. With a phone 90 wide and a name 350 wide, the name gets 416 - 90 - 8 = 318 and an
// ellipsis, and the phone starts at 24 + 318 + 8 = 350 and ends at 440, on the right margin.
void TFrameOrderDeliveryInfo::LayOutRiderLine()
{
    const int h = panelRiderInfo->height();
    const int side = ScaledPixels(this, kBlockSide);
    const int gap = ScaledPixels(this, 8);
    const int available =
        qMax(0, panelRiderInfo->width() - side - ScaledPixels(this, kRiderRightMargin));
    bevelRiderInfo->setGeometry(side, 0, qMax(0, panelRiderInfo->width() - 2 * side),
                                qMax(1, ScaledPixels(this, 1)));
    // The phone keeps its width first; the name takes what is left and is cut with an ellipsis.
    const bool both = !lblRiderName->isHidden() && !lblRiderPhone->isHidden();
    const int phoneWidth =
        lblRiderPhone->isHidden() ? 0 : qMin(FrameParts::TextWidth(lblRiderPhone), available);
    const int nameRoom = qMax(0, available - phoneWidth - (both ? gap : 0));
    const int nameWidth =
        lblRiderName->isHidden() ? 0 : qMin(FrameParts::TextWidth(lblRiderName), nameRoom);
    lblRiderName->SetEllipsis(nameWidth < FrameParts::TextWidth(lblRiderName));
    lblRiderPhone->SetEllipsis(phoneWidth < FrameParts::TextWidth(lblRiderPhone));
    lblRiderName->setGeometry(side, 0, nameWidth, h);
    lblRiderPhone->setGeometry(side + nameWidth + (both ? gap : 0), 0, phoneWidth, h);
}

// Keeps two sums: y in real pixels, which places the parts, and design in 96 DPI units for
// DesignHeight. Each piece is scaled on its own, so y may differ slightly from the scaled design
// sum through rounding.
void TFrameOrderDeliveryInfo::LayOut()
{
    const int w = width();
    const int side = ScaledPixels(this, kBlockSide);
    const int row = ScaledPixels(this, kBlockRowHeight);
    int design = 0;
    int y = 0;

    // Title band.
    const int titleDesign = panelRiderInfo->isHidden() ? kTitleAlone : kTitleWithRider;
    const int title = ScaledPixels(this, titleDesign);
    panelTitle->setGeometry(0, 0, w, title);
    const int titleTop = ScaledPixels(this, kTitleRowTop);
    const int titleWidth = FrameParts::TextWidth(lblDeliveryTitle);
    lblDeliveryTitle->setGeometry(side, titleTop, titleWidth, row);
    // The right edge moves left as labels are placed. At 96 DPI and a width of 464 it starts at
    // 440; a pickup text 100 wide takes 340 to 440, and the status text then ends at 440 - 106 =
    // 334.
    int right = w - side;
    if (!lblPickupExpectedAt->isHidden()) {
        const int pickup = FrameParts::TextWidth(lblPickupExpectedAt);
        lblPickupExpectedAt->setGeometry(right - pickup, titleTop, pickup, row);
        right -= pickup + ScaledPixels(this, 6);
    }
    const int statusLeft = side + titleWidth + ScaledPixels(this, 8);
    lblDeliveryStatusDesc->setGeometry(statusLeft, titleTop, qMax(0, right - statusLeft), row);
    y += title;
    design += titleDesign;

    // Puts a part below the previous one and moves both sums on by its height and margins. A
    // hidden part adds nothing, not even its margins. The calls that follow therefore fix the
    // order of the parts on screen.
    const auto place = [&](QWidget *AWidget, int ALeft, int ARight, int ATop, int ADesignHeight,
                           int ABottom) {
        if (AWidget->isHidden())
            return;
        y += ScaledPixels(this, ATop);
        const int height = ScaledPixels(this, ADesignHeight);
        AWidget->setGeometry(ScaledPixels(this, ALeft), y,
                             qMax(0, w - ScaledPixels(this, ALeft) - ScaledPixels(this, ARight)),
                             height);
        y += height + ScaledPixels(this, ABottom);
        design += ATop + ADesignHeight + ABottom;
    };

    place(FFrameDeliveryAgencyInfo, kAgencySide, kAgencySide, 0,
          TFrameDeliveryAgencyInfo::kDesignHeight, 0);
    place(panelRiderInfo, 0, 0, 0, kRiderHeight, 0);
    if (!panelRiderInfo->isHidden())
        LayOutRiderLine();

    // The height comes from BuildPriceInfo, while the rows are fixed here, so the two must agree.
    // In design units the rows span 12 to 36, 40 to 64 and, for the sub line, 68 to 92. Positions
    // inside the panel count from its own top, not from y.
    place(panelPriceInfo, 0, 0, 0, FPriceHeight, 0);
    if (!panelPriceInfo->isHidden()) {
        const int icon = ScaledPixels(this, kBlockIconSide);
        const int gap = ScaledPixels(this, 6);
        const int top = ScaledPixels(this, 12);
        imgPaymentType->setGeometry(side, top + (row - icon) / 2, icon, icon);
        const int typeWidth = FrameParts::TextWidth(lblPaymentType);
        lblPaymentType->setGeometry(side + icon + gap, top, typeWidth, row);
        const int priceWidth = FrameParts::TextWidth(lblPriceDiff);
        lblPriceDiff->setGeometry(w - side - priceWidth, top, priceWidth, row);
        const int second = top + row + ScaledPixels(this, 4);
        int payLeft = side;
        if (!imgTaxFree->isHidden()) {
            const int mark = ScaledPixels(this, 16);
            imgTaxFree->setGeometry(side, second + (row - mark) / 2, mark, mark);
            // With the mark the text starts at 24 + 16 + 6 = 46, without it at the side margin of
            // 24.
            payLeft += mark + gap;
        }
        lblDescRiderPay->setGeometry(payLeft, second, qMax(0, w - side - payLeft), row);
        const int third = second + row + ScaledPixels(this, 4);
        panelSubPriceInfo->setGeometry(0, third, w, row);
        const int mark = ScaledPixels(this, 16);
        imgSubTaxFree->setGeometry(side, (row - mark) / 2, mark, mark);
        lblSubDescRiderPay->setGeometry(side + mark + gap, 0, qMax(0, w - 2 * side - mark - gap),
                                        row);
    }

    place(FFrameCharge, kChargeSide, kChargeSide, FChargeTopMargin, FFrameCharge->DesignHeight(),
          0);
    // At most one of the two graphs is visible, depending on the delivery type, so they take the
    // same place.
    place(FFrameDeliveryStatus, kGraphSide, kGraphSide, kGraphMargin,
          TFrameDeliveryProgressGraph::kDesignHeight, kGraphMargin);
    place(FFrameSelfDelvieryStatus, kGraphSide, kGraphSide, kGraphMargin,
          TFrameDeliveryProgressGraph::kDesignHeight, kGraphMargin);

    const int cancelDesign =
        kCancelDetailHeight + (panelCancelContract->isHidden() ? 0 : kCancelContractHeight);
    place(panelDeliveryCancelInfo, 0, 0, 0, cancelDesign, 8);
    if (!panelDeliveryCancelInfo->isHidden()) {
        const int detail = ScaledPixels(this, kCancelDetailHeight);
        panelCancelInfoDetail->setGeometry(side, 0, qMax(0, w - 2 * side), detail);
        const int icon = ScaledPixels(this, kBlockIconSide);
        const int pad = ScaledPixels(this, 12);
        imgCancelIcon->setGeometry(pad, (detail - icon) / 2, icon, icon);
        // At a width of 464 the red box is 464 - 48 = 416 wide; the text starts at 24 + 20 = 44
        // and gets 416 - 36 - 20 = 360, which leaves 12 free on the right.
        lblCancelType->setGeometry(
            2 * pad + icon, 0, qMax(0, panelCancelInfoDetail->width() - 3 * pad - icon), detail);
        panelCancelContract->setGeometry(side, detail, qMax(0, w - 2 * side),
                                         ScaledPixels(this, kCancelContractHeight));
        lblCancelContract->setGeometry(0, 0, panelCancelContract->width(),
                                       panelCancelContract->height());
    }

    // Stored before the resize, so that receivers of HeightChanged read the new DesignHeight.
    FDesignHeight = design;
    panelBack->setGeometry(0, 0, w, y);
    panelBack->lower();
    // This test ends the recursion: on a visible block resize calls resizeEvent and so LayOut
    // again, which finds the height already equal to y. It also corrects a height forced from
    // outside, and HeightChanged goes out only for a real change.
    if (height() != y) {
        resize(w, y);
        emit HeightChanged();
    }
}
