#pragma once

// The detail popup of a delivery-agency card of the left menu: the agency's logo and name,
// whether it delivers now (its delay or why not), the store's deposit with the account to charge
// it, the customer-centre numbers and, folded under "할증 적용중", the extra charges applying
// now. It shows a copy of the agency store the left menu read, taken when it opens: the store
// may be read again while the popup runs, which frees the menu's records. It reads nothing
// itself. "닫기" ends it with mrOk. GUI thread only.

#include "UDeliveryAgencyDetails.h"
#include "UFendixFormBases.h"

#include <memory>
#include <vector>

class TDeliveryAgencyStore;
class TDeliveryCondition;
class TFendixBevel;
class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFrameDeliveryCharges;

// The foldable list of the extra charges applying now; its height follows its state.
class TFrameDeliveryConditionsMain final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDeliveryConditionsMain(QWidget *AParent);

    // Keeps both; shows nothing more unless the condition is given and the agency delivers
    // (the frame then keeps what it showed).
    void RefreshContents(const TDeliveryCondition *ACondition, bool AOpened);
    [[nodiscard]] bool Opened() const { return FOpened; }
    // Folds or opens (the fold button toggles), then reports it through FrameFoldChanged.
    void SetOpened(bool AValue);

    [[nodiscard]] int LineCount() const { return FFrameCount; }
    [[nodiscard]] TFrameDeliveryCharges *Line(int AIndex) const;
    [[nodiscard]] TFendixButton *FoldButton() const { return btnFold; }

signals:
    void FrameFoldChanged(bool AOpened);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    const TDeliveryCondition *FDeliveryCondition = nullptr;
    bool FOpened = false;
    std::vector<TFrameDeliveryCharges *> FFrameList;
    int FFrameCount = 0;
    TFendixPanel *panelSummary;
    TFendixLabel *lblApplyingExtraCharge;
    TFendixButton *btnFold;
    TFendixPanel *panelContents;
    TFendixBevel *bevelTop;
};

class TFrmShowDeliveryAgency final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmShowDeliveryAgency(const TCreateArgs &AArgs, TDeliveryAgencyStore *AStore,
                           bool AIsRoadShop);
    ~TFrmShowDeliveryAgency() override;

    // Runs it over the main form for AStore.
    static TModalResult Execute(TDeliveryAgencyStore *AStore, bool AIsRoadShop);

    [[nodiscard]] const TAgencyDetailView &View() const { return FView; }
    [[nodiscard]] TFrameDeliveryConditionsMain *Conditions() const { return FFrameConditions; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblDeliveryAgencyName; }
    [[nodiscard]] TFendixPanel *DelayBadge() const { return panelDelayedMinutes; }
    [[nodiscard]] TFendixPanel *StopBadge() const { return panelStopDelivery; }
    [[nodiscard]] TFendixPanel *DepositInfo() const { return panelDepositInfo; }
    [[nodiscard]] TFendixPanel *DepositError() const { return panelDepositError; }
    [[nodiscard]] TFendixPanel *NotPossible() const { return panelDeliveryPossible; }
    [[nodiscard]] TFendixLabel *DepositAmount() const { return lblDepositAmount; }
    [[nodiscard]] TFendixLabel *AccountLabel() const { return lblDepositDesc02; }
    [[nodiscard]] TFendixLabel *CustomerCenterLabel() const
    {
        return lblDeliveryAgencyCustomerCenter;
    }
    [[nodiscard]] TFendixLabel *HubPhoneLabel() const { return lblDeliveryAgencyHubPhone; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }

protected:
    // Laid out again once styled: the name and the badges are as wide as their texts.
    void showEvent(QShowEvent *AEvent) override;

private:
    void FillContents();
    void LayOut();

    // The copy shown; none without a store.
    std::unique_ptr<TDeliveryAgencyStore> FDeliveryAgencyStore;
    bool FIsRoadShop;
    TAgencyDetailView FView;
    TFrameDeliveryConditionsMain *FFrameConditions;
    TFendixPanel *panelMain;
    TFendixImage *imgDeliveryAgencyLogo;
    TFendixLabel *lblDeliveryAgencyName;
    TFendixPanel *panelDelayedMinutes;
    TFendixLabel *lblDelayedMinutes;
    TFendixPanel *panelStopDelivery;
    TFendixLabel *lblStopDelivery;
    TFendixBevel *bevelTop;
    TFendixPanel *panelDeliveryPossible;
    TFendixLabel *lblDeliveryDisable;
    TFendixPanel *panelDepositInfo;
    TFendixLabel *lblDepositTitle;
    TFendixLabel *lblDepositAmount;
    TFendixLabel *lblDepositDesc01;
    TFendixLabel *lblDepositDesc02;
    TFendixLabel *lblDepositDesc03;
    TFendixPanel *panelDepositError;
    TFendixLabel *lblErrorTitle;
    TFendixLabel *lblErrorDesc01;
    TFendixLabel *lblErrorDesc02;
    TFendixBevel *bevelExtraCharge;
    TFendixPanel *panelCallCenter;
    TFendixLabel *lblDeliveryAgencyCustomerCenter;
    TFendixLabel *lblDeliveryAgencyHubPhone;
    TFendixButton *btnClose;
};
