#pragma once

// The lower area of the left menu: a card for the store's active delivery agency with its logo,
// name and refresh button, the hub's waiting and driving riders, the delivery condition (delay,
// stopped deliveries or maintenance, extra charges) and the store's deposit at the agency. The
// frames show what the left menu read into the store's contracts and never read from the server
// themselves. A click anywhere on a card asks the main window for that agency's detail
// (UmShowDeliveryAgency). Every frame is sized by its content, in design pixels scaled by the
// form. GUI thread only.

#include "UFendixFormBases.h"
#include "ULeftMenuPresentations.h"
#include "ULifetimes.h"

#include <functional>
#include <vector>

class TDeliveryAgencyStore;
class TDeliveryAgencyStoreList;
class TFendixActivityIndicator;
class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;

// The hub's waiting and driving riders, or the line saying they could not be read.
class TFrameHubDrivingStatus final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameHubDrivingStatus(QWidget *AParent);
    static TFrameHubDrivingStatus *Attach(QWidget *AParent);
    void RefreshFrames(TDeliveryAgencyStore *AStore);
    [[nodiscard]] const THubDrivingView &View() const { return FView; }
    [[nodiscard]] int DesignHeight() const { return FView.HeightPx(); }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    THubDrivingView FView;
    TFendixLabel *lblReadFail;
    TFendixPanel *panelStatus;
    TFendixLabel *lblTitleWaiting;
    TFendixLabel *lblCountWaiting;
    TFendixLabel *lblTitleDriving;
    TFendixLabel *lblCountDriving;
};

// The delivery condition: stopped, in maintenance or failed, else the delay and the extra
// charges.
class TFrameDeliveryCondition final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDeliveryCondition(QWidget *AParent);
    static TFrameDeliveryCondition *Attach(QWidget *AParent);
    void RefreshFrames(TDeliveryAgencyStore *AStore);
    [[nodiscard]] const TDeliveryConditionView &View() const { return FView; }
    [[nodiscard]] int DesignHeight() const { return FView.HeightPx(); }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TDeliveryConditionView FView;
    TFendixPanel *panelDelayTime;
    TFendixLabel *lblDelayTitle;
    TFendixLabel *lblDelayTime;
    TFendixPanel *panelDeliveryDisable;
    TFendixLabel *lblDeliveryDisable;
    TFendixPanel *panelExtraCharges;
    TFendixLabel *lblExtraChargesTitle;
    TFendixLabel *lblExtraChargesValue;
};

// The store's deposit at the agency, red while it is short.
class TFrameStoreDeposit final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameStoreDeposit(QWidget *AParent);
    static TFrameStoreDeposit *Attach(QWidget *AParent);
    void RefreshFrames(TDeliveryAgencyStore *AStore);
    [[nodiscard]] const TStoreDepositView &View() const { return FView; }
    [[nodiscard]] int DesignHeight() const { return FView.HeightPx(); }
    [[nodiscard]] TFendixLabel *DepositLabel() const { return lblStoreDeposit; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TStoreDepositView FView;
    TFendixLabel *lblStoreDeposit;
};

// One agency's card.
class TFrameDeliveryAgencyStoreItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    // AOwnerForm: the left menu (its refresh button works only there); AIsBusy answers whether
    // the menu's reads are running.
    TFrameDeliveryAgencyStoreItem(QWidget *AParent, QWidget *AOwnerForm,
                                  std::function<bool()> AIsBusy);
    ~TFrameDeliveryAgencyStoreItem() override;

    void RefreshContents(TDeliveryAgencyStore *AStore);
    void ShowLoading();
    void ClearContents();

    [[nodiscard]] TDeliveryAgencyStore *DeliveryAgencyStore() const;
    [[nodiscard]] bool IsLoading() const { return FLoading; }
    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }
    [[nodiscard]] QString AgencyName() const;
    [[nodiscard]] int LogoIndex() const;
    [[nodiscard]] bool AccountLineVisible() const { return FAccountVisible; }
    [[nodiscard]] TFendixButton *RefreshButton() const { return btnRefresh; }
    [[nodiscard]] TFrameHubDrivingStatus *HubSection() const { return FFrameHubDrivingStatus; }
    [[nodiscard]] TFrameDeliveryCondition *ConditionSection() const
    {
        return FFrameDeliveryCondition;
    }
    [[nodiscard]] TFrameStoreDeposit *DepositSection() const { return FFrameStoreDeposit; }
    // The refresh button's action: enabled while the menu is not busy.
    void UpdateRefreshEnabled();
    // A click on the card or any of its sections.
    void CardClicked();
    // The refresh button: the store is entered again with its orders and the menu re-read.
    void RefreshClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    void Relayout();
    void SetSectionsVisible(bool AVisible);

    QWidget *FOwnerForm;
    std::function<bool()> FIsBusy;
    // The contract shown; the store's list owns it, and a store re-read replaces it, so the card
    // keeps it only with the lifetime token of the contract.
    TDeliveryAgencyStore *FStore = nullptr;
    TLifetimeToken FStoreAlive;
    bool FLoading = false;
    bool FAccountVisible = false;
    int FDesignHeight = kCardInfoHeightPx + kCardNoAccountPaddingPx;
    TFendixPanel *FBack;
    TFendixPanel *panelDeliveryAgencyInfo;
    TFendixImage *imgDeliveryAgencyLogo;
    TFendixLabel *lblDeliveryAgencyName;
    TFendixButton *btnRefresh;
    TFrameHubDrivingStatus *FFrameHubDrivingStatus;
    TFrameDeliveryCondition *FFrameDeliveryCondition;
    TFrameStoreDeposit *FFrameStoreDeposit;
    TFendixPanel *panelShowStoreDeposit;
    TFendixLabel *lblShowStoreDeposit;
    TFendixPanel *panelLoading;
    TFendixLabel *lblLoading;
    TFendixActivityIndicator *imgLoading;
};

// The paged list of cards (one card a page). AIsBusy tells whether the owner's reads run;
// AWarnReadError shows the read-error toast, so that the owner says an outage only once however
// often the list is redrawn during it.
class TFrameDeliveryAgencyStores final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameDeliveryAgencyStores(QWidget *AParent, QWidget *AOwnerForm, std::function<bool()> AIsBusy,
                               std::function<void()> AWarnReadError);
    static TFrameDeliveryAgencyStores *Attach(QWidget *AParent, QWidget *AOwnerForm,
                                              std::function<bool()> AIsBusy,
                                              std::function<void()> AWarnReadError);

    // Rebuilds from the current store's contracts; APageIndex -1 keeps the page. Warns when the
    // active contract's condition or deposit could not be read.
    void RefreshContents(TDeliveryAgencyStoreList *AList, int APageIndex);
    // The loading state on the card of that agency, or on every card for an empty id.
    void ShowLoading(const QString &ADeliveryAgencyId);
    void ClearContents();
    void UpdateRefreshEnabled();

    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] const std::vector<TFrameDeliveryAgencyStoreItem *> &Cards() const
    {
        return FCards;
    }
    // The cards shown now.
    [[nodiscard]] std::vector<TFrameDeliveryAgencyStoreItem *> ShownCards() const;
    [[nodiscard]] bool PagingVisible() const { return FPagingVisible; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    // Empties and hides the cards from position AFirst on.
    void ClearCardsFrom(std::size_t AFirst);
    void Relayout();

    QWidget *FOwnerForm;
    std::function<bool()> FIsBusy;
    std::function<void()> FWarnReadError;
    TDeliveryAgencyStoreList *FList = nullptr;
    std::vector<TDeliveryAgencyStore *> FShown;
    std::vector<TFrameDeliveryAgencyStoreItem *> FCards;
    int FPageIndex = 0;
    int FPageCount = 0;
    static constexpr int kCardsPerPage = 1;
    bool FPagingVisible = false;
    bool FMarginVisible = true;
    int FDesignHeight = 0;
    TFendixPanel *panelPaging;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;
    QWidget *panelList;
    TFendixPanel *panelMargin;
};
