#pragma once

// "배달대행사 할증 동의": the agency adds an extra charge to the order's current delivery (bad
// weather and the like) and the store must answer before the rider is sent. The popup shows the
// agency and the amount; it closes only through one of its two buttons (no Esc, no click on the
// dimming): mrOk for "네, 동의합니다", mrCancel for "거절합니다". The answer itself is sent by
// the caller (TExtraChargeHelper). GUI thread only.

#include "UOrderPopupForms.h"

#include <memory>

class TDelivery;
class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;

class TFrmShowExtraCharge final : public TOrderPopupForm
{
    Q_OBJECT
public:
    TFrmShowExtraCharge(const TCreateArgs &AArgs, const TOrder *AOrder);
    ~TFrmShowExtraCharge() override;

    // Asks about the extra charge on AOrder's current delivery.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder);

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *PriceLabel() const { return lblReasonPrice; }
    [[nodiscard]] TFendixButton *AgreeButton() const { return btnAgree; }
    [[nodiscard]] TFendixButton *RejectButton() const { return btnReject; }

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void Answer(TModalResult AResult);
    void LayOut();

    std::unique_ptr<TOrder> FOrder;
    // The order's current delivery (in FOrder).
    const TDelivery *FDelivery = nullptr;
    bool FCanFormClose = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixImage *imgExtraCharge;
    TFendixLabel *lblContent;
    TFendixLabel *lblReason;
    TFendixLabel *lblReasonPrice;
    TFendixLabel *lblReasonEnd;
    TFendixImage *imgWarning;
    TFendixLabel *lblWarning;
    TFendixButton *btnReject;
    TFendixButton *btnAgree;
};
