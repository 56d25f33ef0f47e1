#pragma once

// The sales page: the statistics of the completed-orders page's period, read there already.
// The left column holds what customers paid by serve type (packing, hall, delivery) and payment
// kind, the right column what the delivery agencies were paid by kind, and the result panel the
// totals, the agencies' fee shown as a deduction. The main window stacks it with its title bar
// (the period) on UmShowDetailSales. GUI thread only.

#include "UCompletedOrderRules.h"
#include "UFendixFormBases.h"
#include "UTypes.Base.h"

#include <cstdint>
#include <memory>
#include <vector>

class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFendixScrollBox;
class TFinishedOrderStat;
class TOrderSalesInfo;

// The rows of one block: a panel per row with its title, count and amount labels.
class TSalesRows final
{
public:
    TSalesRows(QWidget *AParent, const std::vector<SalesDetail::TRow> &ADesign);
    // Fills and stacks the visible rows from ATop (design pixels); returns the bottom.
    int Show(const std::vector<SalesDetail::TRow> &ARows, int ATop, int AWidth, double AScale);
    [[nodiscard]] TFendixPanel *Panel(const char *AName) const;
    [[nodiscard]] TFendixLabel *CountLabel(const char *AName) const;
    [[nodiscard]] TFendixLabel *AmountLabel(const char *AName) const;
    void HideAll();

private:
    struct TRowControls
    {
        QByteArray Name;
        TFendixPanel *Panel;
        TFendixLabel *Title;
        TFendixLabel *Count;
        TFendixLabel *Amount;
    };
    std::vector<TRowControls> FRows;
};

// One serve type's block of the customer column.
class TFrameDetailSalesOrder final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDetailSalesOrder(QWidget *AParent);
    void RefreshContents(TOrdersServeType AServeType, const TOrderSalesInfo &AInfo);
    [[nodiscard]] TSalesRows &Rows() { return *FRows; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitleOrder; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblOrderCount; }
    [[nodiscard]] TFendixLabel *EmptyLabel() const { return lblEmpty; }

private:
    TFendixPanel *panelOrderTitle;
    TFendixLabel *lblTitleOrder;
    TFendixLabel *lblOrderCount;
    TFendixLabel *lblOrderUnit;
    TFendixLabel *lblEmpty;
    std::unique_ptr<TSalesRows> FRows;
};

// The delivery-fee block of the right column.
class TFrameDetailSalesDelivery final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameDetailSalesDelivery(QWidget *AParent);
    void RefreshContents(TFinishedOrderStat &AStat);
    [[nodiscard]] TSalesRows &Rows() { return *FRows; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblDeliveryCount; }
    [[nodiscard]] TFendixPanel *EmptyPanel() const { return panelEmpty; }
    [[nodiscard]] TFendixLabel *InfoIcon() const { return imgDelivery; }
    [[nodiscard]] TFendixPanel *Tooltip() const { return panelTooltip; }
    void ToggleTooltip();

protected:
    bool event(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TFendixLabel *lblDeliveryPaymentDetail;
    TFendixLabel *lblDeliverySubTitle1;
    TFendixPanel *panelDeliveryCount;
    TFendixLabel *lblDeliveryCount;
    TFendixLabel *imgDelivery;
    TFendixPanel *panelEmpty;
    TFendixPanel *panelDelivery;
    TFendixPanel *panelTooltip;
    std::unique_ptr<TSalesRows> FRows;
};

class TFrameDetailSalesMain final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameDetailSalesMain(QWidget *AParent);
    [[nodiscard]] static TFrameDetailSalesMain *Attach(QWidget *AParent);

    // Nothing unless AObj is a TFinishedOrderStat.
    void RefreshFrame(TObject *AObj, TDateTime AToDate, TDateTime AFromDate);

    [[nodiscard]] TFrameDetailSalesOrder *DeliveryBlock() const { return FDelivery; }
    [[nodiscard]] TFrameDetailSalesOrder *HallBlock() const { return FHall; }
    [[nodiscard]] TFrameDetailSalesOrder *PackingBlock() const { return FPacking; }
    [[nodiscard]] TFrameDetailSalesDelivery *DeliveryFeeBlock() const { return FDeliveryFee; }
    [[nodiscard]] TFendixPanel *CustomerEmptyPanel() const { return panelEmpty; }
    [[nodiscard]] TFendixLabel *TotalPaymentLabel() const { return lblTotalPaymentPrice; }
    [[nodiscard]] TFendixLabel *TotalDeliveryLabel() const { return lblTotalDeliveryPrice; }
    [[nodiscard]] TFendixLabel *TotalRevenueLabel() const { return lblTotalRevenue; }
    // The bar of a page lower than its blocks (hidden while they fit).
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFinishedOrderStat *FStat = nullptr;
    TFendixScrollBox *sbContent;
    TFendixPanel *panelContent;
    TFendixScrollBar *sbVert;
    TFendixPanel *panelContentLeft;
    TFendixLabel *lblTitle;
    TFendixLabel *lblSubTitle;
    TFrameDetailSalesOrder *FPacking;
    TFrameDetailSalesOrder *FHall;
    TFrameDetailSalesOrder *FDelivery;
    TFendixPanel *panelEmpty;
    TFendixLabel *lblEmpty;
    TFendixPanel *panelContentRight;
    TFrameDetailSalesDelivery *FDeliveryFee;
    TFendixPanel *panelResult;
    TFendixLabel *lblStrCustomerTotalPayment;
    TFendixLabel *lblTotalPaymentPrice;
    TFendixLabel *lblStrTotalDeliveryPayment;
    TFendixLabel *lblTotalDeliveryPrice;
    TFendixLabel *lblTotalIncome;
    TFendixLabel *lblTotalRevenue;
};

// The sales page's title bar: the store's name and, under it, the period.
class TFrameTitleBarFinishedOrderStat final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameTitleBarFinishedOrderStat(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameTitleBarFinishedOrderStat *Attach(QWidget *AParent,
                                                                 std::uintptr_t AOwnerHandle);
    void RefreshDate(TDateTime AToDate, TDateTime AFromDate);
    [[nodiscard]] TFendixLabel *StoreLabel() const { return lblStore; }
    [[nodiscard]] TFendixLabel *DateLabel() const { return lblDate; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixPanel *panelMain;
    TFendixLabel *lblStore;
    TFendixLabel *lblDate;
};
