#pragma once

// The delivery block of the order windows: one delivery of an order with its status line, the
// agency box, the rider, the amounts the rider collects, the charge breakdown, the progress
// graph of an agency or a self delivery and, for an ended delivery, the reason. It shows an
// order and a delivery it does not own (the caller keeps both alive while they are shown) and
// makes its height the sum of its visible parts; folding the breakdown changes that height and
// is reported. The decisions are UDeliveryInfoPresentations'. GUI thread only.

#include "UFendixBusyStates.h"
#include "UFendixFormBases.h"

#include <functional>
#include <memory>
#include <utility>

class TDelivery;
class TFendixBevel;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFrameDeliveryAgencyInfo;
class TFrameDeliveryChargeMain;
class TFrameDeliveryCurrentStatus;
class TFrameSelfDeliveryCurrentStatus;
class TOrder;

// Shows (AShow) or hides the main window's cup-deposit tooltip above AIcon. The main window
// installs it; until then a request is logged ("DELIVERY_TAXFREE_TOOLTIP_NOT_SHOWN").
using TTaxFreeToolTip = std::function<void(QWidget *AIcon, bool AShow)>;
// Returns the one installed before.
TTaxFreeToolTip InstallTaxFreeToolTip(TTaxFreeToolTip AShow);

class TFrameOrderDeliveryInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameOrderDeliveryInfo(QWidget *AParent, QWidget *AOwnerForm);
    [[nodiscard]] static TFrameOrderDeliveryInfo *Attach(QWidget *AParent, QWidget *AOwnerForm);

    // Clears, then shows ADelivery of AOrder (nothing more when either is null). AReadOnly
    // changes nothing in this block.
    void RefreshContents(const TOrder *AOrder, const TDelivery *ADelivery, bool AReadOnly);
    void ClearContents();
    // Hides the block, then clears it.
    void HideContents();
    // The busy state: the page's once shared, else the block's own. Busy stops the agency box's
    // timer.
    [[nodiscard]] bool DataUpdating() const { return FBusy.IsBusy(); }
    void SetDataUpdating(bool AValue) { FBusy.SetBusy(AValue); }
    void ShareBusyState(std::shared_ptr<TFendixBusyState> AState)
    {
        FBusy.Share(std::move(AState));
    }

    // The block's height at 96 DPI: the title band and every visible part with its margins.
    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }

    [[nodiscard]] TFrameDeliveryAgencyInfo *AgencyInfo() const { return FFrameDeliveryAgencyInfo; }
    [[nodiscard]] TFrameDeliveryChargeMain *Charge() const { return FFrameCharge; }
    [[nodiscard]] TFrameDeliveryCurrentStatus *AgencyGraph() const { return FFrameDeliveryStatus; }
    [[nodiscard]] TFrameSelfDeliveryCurrentStatus *SelfGraph() const
    {
        return FFrameSelfDelvieryStatus;
    }
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] bool PickupExpectedVisible() const;
    [[nodiscard]] QString PickupExpectedText() const;
    [[nodiscard]] bool RiderLineVisible() const;
    [[nodiscard]] TFendixLabel *RiderName() const { return lblRiderName; }
    [[nodiscard]] TFendixLabel *RiderPhone() const { return lblRiderPhone; }
    [[nodiscard]] bool PriceInfoVisible() const;
    [[nodiscard]] TFendixLabel *PriceDiff() const { return lblPriceDiff; }
    [[nodiscard]] TFendixLabel *RiderPay() const { return lblDescRiderPay; }
    [[nodiscard]] TFendixLabel *SubRiderPay() const { return lblSubDescRiderPay; }
    [[nodiscard]] TFendixLabel *PaymentType() const { return lblPaymentType; }
    [[nodiscard]] TFendixImage *TaxFreeIcon() const { return imgTaxFree; }
    [[nodiscard]] bool CancelInfoVisible() const;
    [[nodiscard]] QString CancelText() const;
    [[nodiscard]] bool CancelContractVisible() const;
    [[nodiscard]] QString CancelContractText() const;
    [[nodiscard]] bool TaxFreeInfoShown() const { return FShowTaxFreeInfo; }

signals:
    void DeliveryChargeFoldChanged(TFrameDeliveryChargeMain *ASender, bool AOpened);
    // The block took a new height.
    void HeightChanged();

protected:
    bool event(QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ToggleTaxFreeInfo(QWidget *AIcon);
    void HideTaxFreeInfo();
    void LayOut();
    void LayOutRiderLine();

    QWidget *FOwnerForm;
    const TOrder *FOrder = nullptr;
    const TDelivery *FDelivery = nullptr;
    bool FShowTaxFreeInfo = false;
    TFendixBusyLink FBusy;
    int FDesignHeight = 0;
    int FPriceHeight = 78;
    int FChargeTopMargin = 8;

    TFrameDeliveryAgencyInfo *FFrameDeliveryAgencyInfo;
    TFrameDeliveryChargeMain *FFrameCharge;
    TFrameDeliveryCurrentStatus *FFrameDeliveryStatus;
    TFrameSelfDeliveryCurrentStatus *FFrameSelfDelvieryStatus;

    TFendixPanel *panelBack; // the block's ground under its parts
    TFendixPanel *panelTitle;
    TFendixLabel *lblDeliveryTitle;
    TFendixLabel *lblDeliveryStatusDesc;
    TFendixLabel *lblPickupExpectedAt;
    TFendixPanel *panelRiderInfo;
    TFendixLabel *lblRiderName;
    TFendixLabel *lblRiderPhone;
    TFendixBevel *bevelRiderInfo;
    TFendixPanel *panelPriceInfo;
    TFendixImage *imgPaymentType;
    TFendixLabel *lblPaymentType;
    TFendixLabel *lblPriceDiff;
    TFendixLabel *lblDescRiderPay;
    TFendixImage *imgTaxFree;
    TFendixPanel *panelSubPriceInfo;
    TFendixImage *imgSubTaxFree;
    TFendixLabel *lblSubDescRiderPay;
    TFendixPanel *panelDeliveryCancelInfo;
    TFendixPanel *panelCancelInfoDetail;
    TFendixImage *imgCancelIcon;
    TFendixLabel *lblCancelType;
    TFendixPanel *panelCancelContract;
    TFendixLabel *lblCancelContract;
};
