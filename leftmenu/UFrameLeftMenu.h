#pragma once

// The main window's left column, top to bottom: the store button (the current store's name; it
// opens the store administration and enters the store again), the five page tabs with the count
// badges of the create-order and current-orders tabs, and a lower area with the card of the
// store's active delivery agency, the VAT-report download button, the contact-centre button and
// one banner slot (an advertisement or the store-programme banner).
//
// The main window creates it once and calls it: SelectMenu when a page is shown, RefreshMenu for
// UmRefreshLeftMenu, RefreshDeliveryAgencyInfo, ShowDeliveryAgency, RefreshAdvertisement. The
// menu reads the agencies' delivery conditions and the store's deposits into the store's
// contracts, raises and clears the low-deposit alarms, and reaches the main window only through
// its messages: a tab click sends the page's message and the tab changes only when the main
// window answers 1. Tabs are known by their index (ULeftMenuPresentations.h). GUI thread only.

#include "UFendixFormBases.h"
#include "UFendixScrollBoxes.h"
#include "ULeftMenuPresentations.h"
#include "UTypes.Windows.h"

#include <memory>

class TAdvertisement;
class TDeliveryAgencyCallCenterHubPhone;
class TFendixBevel;
class TFendixButton;
class TFendixScrollBar;
class TFendixImage;
class TFendixImageCollection;
class TFendixPanel;
class TFendixTabHeader;
class TFrameDeliveryAgencyStores;

class TFrameLeftMenu final : public TFendixContentFrame
{
    Q_OBJECT
public:
    // The advertisement slot of the left menu.
    static constexpr int kAdvertisementSlotId = 9000;

    explicit TFrameLeftMenu(QWidget *AParent);
    ~TFrameLeftMenu() override;
    // Creates the menu, fills AParent with it and shows it.
    static TFrameLeftMenu *Attach(QWidget *AParent);

    // Selects the tab of AMenu (none for lmtNone) without sending its page message.
    void SelectMenu(TLeftMenuType AMenu);
    // The store's name, the tabs the store may use, the badges, then the agency reads asked for.
    void RefreshMenu(int AAcceptableOrderCount, int ACreatingOrderCount,
                     bool ARefreshDeliveryCondition, bool ARefreshStoreDeposit);
    // Reads the condition and/or the deposit of one agency (all for an empty id) and redraws the
    // card once the reads are over.
    void RefreshDeliveryAgencyInfo(const QString &ADeliveryAgencyId, bool ARefreshDeliveryCondition,
                                   bool ARefreshStoreDeposit);
    // Redraws the card and the lower area from what has been read.
    void RefreshDeliveryAgencyFrames();
    // Shows the VAT-report download button while the store may download its report.
    void RefreshDownloadSurtaxButton();
    // The agency's detail window (once at a time); nothing for an agency without an active
    // contract.
    void ShowDeliveryAgency(const QString &ADeliveryAgencyId);
    // Fills the banner slot: the advertisement, or the store-programme banner for none.
    void RefreshAdvertisement(const TAdvertisement *AAdvertisement);

    // A condition or deposit read is running.
    [[nodiscard]] bool DataUpdating() const;
    // The main window is changing the store (its reads run): the store button and the agency
    // cards' refresh are off and send nothing meanwhile.
    void SetStoreChanging(bool AChanging);
    // A read runs or the store is changing: the store button and the refresh are off.
    [[nodiscard]] bool Busy() const;
    [[nodiscard]] int AcceptableOrderCount() const { return FAcceptableOrderCount; }
    [[nodiscard]] int CreatingOrderCount() const { return FCreatingOrderCount; }
    [[nodiscard]] bool IsShowingDeliveryAgencyStore() const
    {
        return FIsShowingDeliveryAgencyStore;
    }

    // Controls, for the main window's tests and pictures.
    [[nodiscard]] TFendixTabHeader *TabHeader() const { return tabLeftMenu; }
    [[nodiscard]] TFendixButton *StoreButton() const { return btnSetStore; }
    [[nodiscard]] TFendixButton *SurtaxButton() const { return btnSurtax; }
    [[nodiscard]] TFendixButton *CustomerServiceButton() const { return btnCustomerService; }
    [[nodiscard]] TFendixImage *BannerImage() const { return imgStoreStoreBanner; }
    [[nodiscard]] TFendixImage *AdvertisementImage() const { return imgAdvertisement; }
    [[nodiscard]] QString AdvertisementLandingUrl() const { return FLandingUrl; }
    [[nodiscard]] TFrameDeliveryAgencyStores *AgencyCards() const { return FFrameDeliveryAgencies; }
    [[nodiscard]] QWidget *LowerArea() const;
    // The scroll bar shown while the column is shorter than what it holds; the position of the
    // holdings' top above the column's (0: not scrolled).
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbMenu; }
    [[nodiscard]] int ScrollTop() const { return FScrollTop; }
    // Scrolls the holdings to ATop (kept within what there is to scroll).
    void ScrollTo(int ATop);

    // The clicks, as the controls run them.
    void StoreButtonClicked();
    void SurtaxClicked();
    void CustomerServiceClicked();
    void AdvertisementClicked();
    void BannerClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    void TabChanging(int ACurrentIndex, bool &ACanChange);
    void DrawBadge(QPainter &APainter, int AIndex, const QRectF &ATabRect);
    void FinishRefresh(bool ASucceeded);
    // AStoreId is the current store's (a read's answers may come after a store switch).
    [[nodiscard]] static bool IsShownStore(int AStoreId);
    // The read-error toast, shown at most once in a round of condition and deposit reads.
    void WarnReadErrorOnce();
    // Copies the active agency's delivery condition into the floating widget.
    void ShowConditionInWidget();
    void RunDepositAlarms();
    void UpdateBusy();
    void UpdateStoreCaption();
    // Shows or hides the VAT-report download button; true when that changed.
    bool UpdateSurtaxVisible();
    void OpenDeliveryAgencyWindow(const QString &ADeliveryAgencyId);
    // Copies the hub phone just read into the current store's contract of the agency.
    void TakeHubPhone(const QString &ADeliveryAgencyId);
    void Relayout();
    // Places the lower area's parts for a column AWidth wide; returns the area's height.
    int LayOutLowerArea(int AWidth);

    int FAcceptableOrderCount = 0;
    int FCreatingOrderCount = 0;
    bool FLoadingDeliveryCondition = false;
    bool FLoadingStoreDeposit = false;
    bool FStoreChanging = false;
    bool FReadErrorWarned = false;
    bool FIsShowingDeliveryAgencyStore = false;
    // The mapped agency stores seen at the last refresh, and the store they belonged to: only
    // that store's refresh without any tells of a loss (another store entered lost nothing).
    int FActiveDeliveryAgencyCnt = 0;
    int FActiveDeliveryAgencyStoreId = 0;
    bool FSelecting = false;
    QString FLandingUrl;
    int FAdvertisementDesignHeight = 0;
    // The advertisement shown (0: none) and the count of its refreshes: only the picture asked
    // for by the newest refresh is taken, however late an older download answers.
    int FAdvertisementId = 0;
    quint64 FAdvertisementRefreshes = 0;
    // A column shorter than its holdings scrolls them (pixels from their top).
    int FScrollTop = 0;
    TWheelSteps FWheel;

    TFendixPanel *panelLeftMenu;
    TFendixPanel *panelTopButton;
    TFendixButton *btnSetStore;
    TFendixTabHeader *tabLeftMenu;
    TFendixPanel *panelDeliveryAgencies;
    TFendixBevel *bevelSurtax;
    TFendixButton *btnSurtax;
    TFrameDeliveryAgencyStores *FFrameDeliveryAgencies;
    TFendixButton *btnCustomerService;
    TFendixImage *imgStoreStoreBanner;
    TFendixImage *imgAdvertisement;
    std::unique_ptr<TFendixImageCollection> FBannerImages;
    // The agency's call-centre hub phone while it is read for the detail popup.
    std::unique_ptr<TDeliveryAgencyCallCenterHubPhone> FHubPhone;
    bool FHubPhoneReading = false;
    TFendixScrollBar *sbMenu;
};
