#pragma once

// The two confirmations of the store's cancel of one delivery, without another rider asked for:
// TFrmCancelDelivery, the plain one (an addition delivery, or an agency's own order that still
// has other deliveries), and TFrmCancelDeliveryForForDelivery, for the last delivery of an
// agency's own order, whose cancel may cancel the paid order on its channel too: its cancel
// button waits until the store ticks the consent box, which every opening shows unticked.
//
// Results (the cancel as TDeliveryQuestionPopup runs it): mrOk after the cancel,
// mrDeliveryActionRejected after the agency refused it, mrCancel from the close button, the
// dimming or Esc. GUI thread only.

#include "UDeliveryQuestionPopups.h"

class TFendixCheckBox;

class TFrmCancelDelivery final : public TDeliveryQuestionPopup
{
    Q_OBJECT
public:
    TFrmCancelDelivery(const TCreateArgs &AArgs, const TOrder *AOrder, const TDelivery *ADelivery);

    // Opens the popup over the main window for copies of AOrder and ADelivery.
    static TModalResult Execute(const TOrder &AOrder, const TDelivery &ADelivery);

    [[nodiscard]] TFendixLabel *CancelFeeLabel() const { return lblDescCancelFee; }

protected:
    void Confirm() override { CancelByStore(); }
    void showEvent(QShowEvent *AEvent) override;

private:
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDescCancelFee;
};

class TFrmCancelDeliveryForForDelivery final : public TDeliveryQuestionPopup
{
    Q_OBJECT
public:
    TFrmCancelDeliveryForForDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                                     const TDelivery *ADelivery);

    static TModalResult Execute(const TOrder &AOrder, const TDelivery &ADelivery);

    [[nodiscard]] TFendixCheckBox *ConsentBox() const { return chkConfirm; }
    [[nodiscard]] TFendixLabel *AlertLabel() const { return lblAlert; }

protected:
    void Confirm() override;
    void UpdateActions() override;
    void LayOutMiddle() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    TFendixLabel *lblAlert;
    TFendixCheckBox *chkConfirm;
};
