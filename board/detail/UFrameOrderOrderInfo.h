#pragma once

// The order info column of the current-order detail: the final status or the countdown to the
// automatic rejection, the order channel with its tags, the waiting number, the phones, the drop
// address, the amounts and payment kind, the memos and the order lines, with the print and
// change-history buttons. It shows the page's order without owning it, keeps a pool of line
// rows that lives as long as the section, and reads the order's change history on every
// refresh (a reply for an order no longer shown is dropped). The decisions are
// UOrderInfoPresentations'. GUI thread only.

#include "UFendixBusyStates.h"
#include "UFendixFormBases.h"
#include "UTypes.Base.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;
class TOrderHistoryList;
class TOrderProduct;
class TOrderProductOption;

// One option of an order line: its name and count, and what it adds.
class TFrameOrderOrderProductOptionItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderOrderProductOptionItem(QWidget *AParent);
    [[nodiscard]] static TFrameOrderOrderProductOptionItem *Attach(QWidget *AParent);
    void RefreshContents(const TOrderProductOption &AOption);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixLabel *lblOptionName;
    TFendixLabel *lblOptionTotalPrice;
};

// One order line: name and count, total, and with options the unit price and an option row each.
class TFrameOrderOrderProductItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderOrderProductItem(QWidget *AParent);
    [[nodiscard]] static TFrameOrderOrderProductItem *Attach(QWidget *AParent);
    void RefreshContents(const TOrderProduct &AProduct);
    // The row's height at its scale: the sum of its visible parts.
    [[nodiscard]] int ContentHeight() const { return FContentHeight; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    int FContentHeight = 0;
    int FShownOptions = 0;
    std::vector<TFrameOrderOrderProductOptionItem *> FOptionRows; // pooled, children
    TFendixPanel *panelOrderProductPrice;
    TFendixLabel *lblOrderProductName;
    TFendixLabel *lblTotalPrice;
    TFendixPanel *panelBasicMenuPrice;
    TFendixLabel *lblTitleBasicMenuPrice;
    TFendixLabel *lblBasicMenuPrice;
    TFendixPanel *panelOptions;
};

// The cup-deposit note: one window for the whole program, standing with its bottom centre on a
// point of the form that asks.
class TFrameToolTipTaxFree final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameToolTipTaxFree();
    // Shows the note with its bottom centre on (ALeft, ATop) of AParentForm.
    static void SetPosition(QWidget *AParentForm, int ATop, int ALeft);
    static void Hide();
    // The window, or nullptr before its first use.
    [[nodiscard]] static TFrameToolTipTaxFree *Instance();

private:
    TFendixPanel *panelMain;
    TFendixLabel *lblToolTip;
};
// Lets the delivery blocks show the same note over their deposit icons.
void InstallTaxFreeToolTipWindow();

class TFrameOrderOrderInfo : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameOrderOrderInfo(QWidget *AParent, QWidget *AOwnerForm);
    ~TFrameOrderOrderInfo() override;
    [[nodiscard]] static TFrameOrderOrderInfo *Attach(QWidget *AParent, QWidget *AOwnerForm);

    // Resets, then shows AOrder (nothing more for none). The order stays the caller's and must
    // outlive its showing here.
    void RefreshContents(TOrder *AOrder, bool AReadOnly);
    void HideContents();
    // The busy state: the page's once shared, else the section's own. Busy holds back the print
    // and history buttons.
    [[nodiscard]] bool DataUpdating() const { return FBusy.IsBusy(); }
    void SetDataUpdating(bool AValue) { FBusy.SetBusy(AValue); }
    void ShareBusyState(std::shared_ptr<TFendixBusyState> AState)
    {
        FBusy.Share(std::move(AState));
    }

    // One tick of the countdown, at the clock's now.
    void TickSecond();
    [[nodiscard]] bool IsCountdownActive() const { return tmrSecond.isActive(); }
    [[nodiscard]] int CountdownIntervalMs() const { return tmrSecond.interval(); }
    [[nodiscard]] const TOrder *Order() const { return FOrder; }
    [[nodiscard]] bool IsPrinting() const { return FPrinting; }
    [[nodiscard]] bool TaxFreeInfoShown() const { return FShowTaxFreeInfo; }
    // The order's lines (its delivery tip left out) and the rows placed for them: only the rows
    // the section's room shows are made, filled and placed; the others wait for more room.
    [[nodiscard]] int ProductLines() const { return static_cast<int>(FLines.size()); }
    [[nodiscard]] int ShownProductRows() const { return FShownRows; }
    [[nodiscard]] int PooledProductRows() const { return static_cast<int>(FFrameList.size()); }

protected:
    bool event(QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    // Milliseconds left to accept the order at ANow (tests make it fail).
    [[nodiscard]] virtual std::int64_t RemainingMs(TDateTime ANow) const;

private:
    void Reset();
    void FillTitle();
    void FillOrderAgency();
    void FillPhones();
    void FillAddress();
    void FillAmounts();
    void FillMemos();
    void FillProducts();
    // The row of line AIndex, made when the pool has none and filled with its line unless it
    // holds it already.
    TFrameOrderOrderProductItem *ProductRow(int AIndex);
    void ReadHistories(bool AReadOnly);
    void ShowAdditionalButtons(bool APrint, bool AHistory);
    void PrintReceipt();
    void ToggleTaxFreeInfo(TFendixImage *AIcon);
    // The page the section lies on, as the popups' caller.
    [[nodiscard]] TFendixFormAnalytic *OwnerCaller() const;
    void LayOut();
    // Lays out the title row alone; returns its height.
    int LayOutTitle();
    [[nodiscard]] int LinesOf(const TFendixLabel *ALabel, int AWidth) const;

    QWidget *FOwnerForm;
    TOrder *FOrder = nullptr;
    std::vector<TFrameOrderOrderProductItem *> FFrameList; // pooled rows, children of the list
    // The order's lines in the order they stand, as places in its product list.
    std::vector<int> FLines;
    int FFilledRows = 0; // the rows from the first on that hold their line
    std::unique_ptr<TOrderHistoryList> FOrderHistoryList;
    std::int64_t FElapsedMilliSeconds = 0;
    bool FPrinting = false;
    bool FShowTaxFreeInfo = false;
    TFendixBusyLink FBusy;
    int FShownRows = 0;
    int FAddressLines = 1;
    int FSubAddressLines = 1;
    int FMemoLines = 1;
    QTimer tmrSecond;

    TFendixPanel *panelTitle;
    TFendixLabel *lblTitleOrder;
    TFendixLabel *lblStatus;
    TFendixImage *imgStatus;
    TFendixLabel *lblTimeDesc;
    TFendixLabel *lblTimeLeft;
    TFendixPanel *panelPrepared;
    TFendixLabel *lblPrepared;
    TFendixPanel *panelOrderAgency;
    TFendixImage *imgOrderAgencyLogo;
    TFendixLabel *lblOrderAgencyName;
    TFendixPanel *panelReservation;
    TFendixLabel *lblReservationAt;
    TFendixPanel *panelPacking;
    TFendixPanel *panelHall;
    TFendixPanel *panelAdditionType;
    TFendixLabel *lblAdditionType;
    TFendixPanel *panelProxyOrder;
    TFendixLabel *lblProxyOrder;
    TFendixPanel *panelAutoCompleted;
    TFendixPanel *panelDailyOrderId;
    TFendixLabel *lblDailyOrderId;
    TFendixPanel *panelCustomerPhone;
    TFendixLabel *lblOrdererPhone;
    TFendixLabel *lblReceiverPhone;
    TFendixPanel *panelDropAddress;
    TFendixPanel *panelMainAddress;
    TFendixLabel *lblMainAddress;
    TFendixPanel *panelMainAddressType;
    TFendixPanel *panelSubAddress;
    TFendixLabel *lblSubAddress;
    TFendixPanel *panelSubAddressType;
    TFendixPanel *panelMapButton;
    TFendixButton *btnShowMap;
    TFendixPanel *panelPayPrices;
    TFendixPanel *panelActualPayPrices;
    TFendixPanel *panelTotalPayPrices;
    TFendixLabel *lblActualPayPrice;
    TFendixLabel *lblDeliveryTip;
    TFendixImage *imgTaxFree;
    TFendixImage *imgPaymentType;
    TFendixLabel *lblPaymentType;
    TFendixPanel *panelDeliveryTipNTaxFree;
    TFendixLabel *lblDeliveryTipNTaxFree;
    TFendixImage *imgDeliveryTipNTaxFree;
    TFendixLabel *lblDeferredPrice;
    TFendixPanel *panelCustomerMemo;
    TFendixPanel *panelMemos;
    TFendixLabel *lblDefaultMemo;
    TFendixLabel *lblIsUntact;
    TFendixLabel *lblStoreOrderMemo;
    TFendixButton *btnMemo;
    TFendixPanel *panelOrderProducts;
    TFendixPanel *panelOrderProductList;
    TFendixButton *btnShowOrderProducts;
    TFendixPanel *panelAdditionalFunction;
    TFendixButton *btnPrintReceipt;
    TFendixButton *btnOrderHistory;
};
