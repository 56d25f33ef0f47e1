#pragma once

// The completed-orders page: the store's finished and canceled orders of a period, ten to a
// page, with the period buttons on the operation (00:00) or settlement (07:00) basis, the status
// tabs with their counts, the payment, delivery and sort filters, the link to the period's sales
// statistics and the Excel download control. A row opens the completed-order detail. The main
// window creates it once and stacks it on UmShowCompletedOrderMenu. GUI thread only.

#include "UCompletedOrderRules.h"
#include "UFendixFormBases.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"
#include "UWaitCursors.h"

#include <QList>

#include <cstdint>
#include <memory>

class QLabel;
class TDueTimer;
class TFendixButton;
class TFendixDropDownItemBox;
class TFendixLabel;
class TFendixPagination;
class TFendixPanel;
class TFendixTableView;
class TFinishedOrderStat;
class TFrameDownloadExcel;
class TOrder;
namespace SalesPageParts {
class TPeriodButtons;
}
class TOrderList;
class QPainter;
class QRectF;

class TFrameCompletedOrdersMain final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameCompletedOrdersMain(QWidget *AParent, std::uintptr_t AOwnerHandle);
    ~TFrameCompletedOrdersMain() override;
    [[nodiscard]] static TFrameCompletedOrdersMain *Attach(QWidget *AParent,
                                                           std::uintptr_t AOwnerHandle);

    // Reads the page AIndex of the period (a negative index keeps the current page).
    void RefreshOrders(int ASelectedPageIndex);
    [[nodiscard]] TOrdersStatuses GetOrderStatuses() const;

    // What the Excel download asks for.
    TDateTime FFromDate = 0;
    TDateTime FToDate = 0;
    TPaymentType FPaymentType = TPaymentType::pytNone;
    TDeliveriesDeliveryType FDeliveryType = TDeliveriesDeliveryType::ddtNone;
    bool FAscend = false;
    [[nodiscard]] TOrderList &Orders() const { return *FOrders; }
    [[nodiscard]] TFinishedOrderStat &Stat() const { return *FStat; }
    // The count of the checked tab's orders.
    [[nodiscard]] std::int64_t CheckedCount() const;

    // The period buttons and the basis drop-down as the staff press them.
    void PressPeriodButton(CompletedOrders::TPeriodButton AButton);
    void SetStandardTime(CompletedOrders::TStandardTime ABasis);
    void ChooseStatusPage(CompletedOrders::TStatusPage APage);
    void actShowIncomeExecute();

    [[nodiscard]] CompletedOrders::TStandardTime StandardTime() const { return FStandartTime; }
    [[nodiscard]] CompletedOrders::TStatusPage ActivePage() const { return FActivePage; }
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    // Reads begun and pages shown (the tests wait on them).
    [[nodiscard]] int ReadsStarted() const { return FReadsStarted; }
    [[nodiscard]] int PagesShown() const { return FPagesShown; }
    [[nodiscard]] int StatsRead() const { return FStatsRead; }
    [[nodiscard]] int PageReadsAnswered() const { return FPageReadsAnswered; }
    [[nodiscard]] bool IsBusy() const { return FBusy; }

    [[nodiscard]] TFendixButton *PeriodButton(CompletedOrders::TPeriodButton AButton) const;
    [[nodiscard]] TFendixButton *StatusButton(CompletedOrders::TStatusPage APage) const;
    [[nodiscard]] TFendixLabel *SelectDateLabel() const { return lblSelectDate; }
    [[nodiscard]] TFendixButton *DetailIncomeButton() const { return btnShowDetailIncome; }
    [[nodiscard]] TFendixDropDownItemBox *StandardTimeBox() const { return dropStandardTime; }
    [[nodiscard]] TFendixDropDownItemBox *SortBox() const { return dropSortType; }
    [[nodiscard]] TFendixDropDownItemBox *PaymentBox() const { return dropPaymentType; }
    [[nodiscard]] TFendixDropDownItemBox *DeliveryBox() const { return dropDeliveryType; }
    [[nodiscard]] TFendixTableView *Table() const { return tableOrders; }
    [[nodiscard]] TFendixPagination *Pagination() const { return pageOrders; }
    [[nodiscard]] TFendixPanel *NoResultPanel() const { return panelNoResult; }
    [[nodiscard]] TFendixPanel *SkeletonPanel() const { return panelSkeleton; }
    [[nodiscard]] TFrameDownloadExcel *DownloadExcel() const { return FFrameDownloadExcel; }
    [[nodiscard]] TFendixLabel *TooltipLabel() const { return lblTooltip; }
    // Opens the row AIndex of the table as its click does.
    void OpenRow(int AIndex);
    // The header's explanation of a column ("actualPayPrice", "deliveryCharge").
    void ShowHeaderTooltip(const QString &AFieldName);
    void HideHeaderTooltip();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void BuildControls();
    void BuildTable();
    void LayOut();
    void SetBusyLook(bool ABusy);
    void PagesRead(std::uint64_t ARead, const std::shared_ptr<TOrderList> &AOrders);
    void CountsRead(std::uint64_t ARead, const std::shared_ptr<TOrderList> &AOrders);
    void ReadFailed(std::uint64_t ARead, bool ACountRead);
    void ShowPage();
    void ReadStat();
    // The period of the chosen button on the chosen basis, now.
    void RecomputePeriod();
    void DrawOrderCell(const TOrder &AOrder, const QString &AField, QPainter &APainter,
                       const QRectF &ACell);
    [[nodiscard]] const TOrder *OrderOfRow(int ARow) const;

    std::uintptr_t FOwnerHandle;
    // The page shown with its counts; each read fills a list of its own until it is shown.
    std::shared_ptr<TOrderList> FOrders;
    std::unique_ptr<TFinishedOrderStat> FStat;
    QList<void *> FRows;
    int FPageIndex = 0;
    int FPageCount = 0;
    CompletedOrders::TStatusPage FActivePage = CompletedOrders::TStatusPage::spAll;
    CompletedOrders::TStandardTime FStandartTime = CompletedOrders::TStandardTime::stOperation;
    std::uint64_t FReadSerial = 0;
    int FReadsStarted = 0;
    int FPagesShown = 0;
    int FStatsRead = 0;
    int FPageReadsAnswered = 0;
    // The statistics read last, and whether FStat holds them: the sales page is offered only
    // with the figures of the period shown (a read begun clears them, a failed one leaves none).
    std::uint64_t FStatSerial = 0;
    bool FStatReady = false;
    bool FBusy = false;
    TWaitCursor FWaitCursor;

    TFendixPanel *panelMain;
    TFendixPanel *panelPeriod;
    TFendixLabel *lblTitleSelectDate;
    TFendixLabel *lblSelectDate;
    std::unique_ptr<SalesPageParts::TPeriodButtons> FPeriodButtons;
    TFendixDropDownItemBox *dropStandardTime;
    TFendixPanel *panelTitle;
    TFendixButton *btnTotal;
    TFendixButton *btnCompleted;
    TFendixButton *btnCancel;
    TFendixButton *btnShowDetailIncome;
    TFendixDropDownItemBox *dropSortType;
    TFendixDropDownItemBox *dropPaymentType;
    TFendixDropDownItemBox *dropDeliveryType;
    TFendixPanel *panelContent;
    TFendixTableView *tableOrders;
    TFendixPanel *panelSkeleton;
    TFendixPanel *panelNoResult;
    TFendixLabel *lblNoResult;
    TFendixPanel *panelBottom;
    TFendixLabel *lblMaskingReason;
    TFendixLabel *lblWithVATDesc;
    TFendixPagination *pageOrders;
    TFendixPanel *panelTooltip;
    TFendixLabel *lblTooltip;
    TFrameDownloadExcel *FFrameDownloadExcel = nullptr;
    std::unique_ptr<TDueTimer> tmrSearch;
};
