#pragma once

// The balance history: the transactions of the store's branded balance at the maker's delivery
// agency (or its sister brand), ten to a page, filtered by period (operation or settlement day,
// on the server's clock), categories and agency, newest or oldest first, with the sum of the
// filtered transactions beside the filters. The sum is read once the filters have been still for
// a second, and only the answer to the newest read is shown. The main window creates it once and
// stacks it on UmShowStoreDepositMenu. GUI thread only.

#include "UCompletedOrderRules.h"
#include "UFendixFormBases.h"
#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UWaitCursors.h"

#include <QList>

#include <cstdint>
#include <memory>

class QPainter;
class QRectF;
class TDeliveryAgencyDepositHistory;
class TDeliveryAgencyStore;
class TDueTimer;
class TFendixButton;
class TFendixDropDownItemBox;
class TFendixDropDownSelectBox;
class TFendixLabel;
class TFendixPagination;
class TFendixPanel;
class TFendixScrollBar;
class TFendixScrollBox;
class TFendixTableView;
namespace SalesPageParts {
class TPeriodButtons;
}

class TFrameContentDepositHistories final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameContentDepositHistories(QWidget *AParent);
    ~TFrameContentDepositHistories() override;
    [[nodiscard]] static TFrameContentDepositHistories *Attach(QWidget *AParent);

    void InitializeFilters();
    void RefreshDropDownDeliveryAgency();
    // -1 keeps the page, 0 or more selects it.
    void RefreshContents(int APageIndex);
    // A custom period of the days AFromDate .. AToDate.
    void ChangeSearchPeriod(TDateTime AToDate, TDateTime AFromDate);
    // Shows the total as loading and reads it once the filters stay still for a second.
    void RefreshTotalDeposit();

    void PressPeriodButton(CompletedOrders::TPeriodButton AButton);
    void SetStandardTime(CompletedOrders::TStandardTime ABasis);
    void SetSortAscending(bool AAscend);
    void ChooseCategory(int AIndex);
    void CloseCategories();
    void ChooseAgencyItem(int AIndex);

    [[nodiscard]] TDateTime FromDate() const { return FFromDate; }
    [[nodiscard]] TDateTime ToDate() const { return FToDate; }
    [[nodiscard]] TDepositCategories Categories() const;
    [[nodiscard]] QList<int> CategorySelection() const { return FCategorySelection; }
    [[nodiscard]] QString CategoriesBoxText() const;
    [[nodiscard]] TDeliveryAgencyDepositHistory &Histories() const { return *FHistories; }
    [[nodiscard]] QString AgencyId() const;
    [[nodiscard]] int ReadsStarted() const { return FReadsStarted; }
    [[nodiscard]] int PagesShown() const { return FPagesShown; }
    [[nodiscard]] int TotalReadsStarted() const { return FTotalReadsStarted; }
    [[nodiscard]] int TotalsShown() const { return FTotalsShown; }
    // Answers to total reads, shown or dropped as stale.
    [[nodiscard]] int TotalAnswers() const { return FTotalAnswers; }
    [[nodiscard]] TDueTimer &TotalTimer() const { return *tmrReadTotalDeposit; }

    [[nodiscard]] TFendixLabel *SelectDateLabel() const { return lblSelectDate; }
    [[nodiscard]] TFendixLabel *TotalLabel() const { return lblTotalDeposit; }
    [[nodiscard]] TFendixLabel *TotalLoadingLabel() const { return lblLoadingTotal; }
    [[nodiscard]] TFendixPanel *TotalFailedPanel() const { return panelFailTotal; }
    [[nodiscard]] TFendixDropDownItemBox *AgencyBox() const { return dropDeliveryAgencyStores; }
    [[nodiscard]] TFendixTableView *Table() const { return tableHistories; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixPanel *NoResultPanel() const { return panelNoResult; }
    [[nodiscard]] TFendixPagination *Pagination() const { return pageHistories; }
    // What scrolls above the page buttons when the page is too low for it.
    [[nodiscard]] TFendixScrollBox *ContentBox() const { return sbContent; }
    [[nodiscard]] TFendixScrollBar *ContentBar() const { return sbVert; }
    [[nodiscard]] TFendixButton *PeriodButton(CompletedOrders::TPeriodButton AButton) const;
    // A click on the memo cell of row ARow.
    void ClickMemo(int ARow);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void BuildControls();
    void BuildTable();
    void LayOut();
    // The period of the chosen button on the chosen basis, now.
    void RecomputePeriod();
    void ReadTotal();
    void PageRead(std::uint64_t ARead, bool AOk);
    void ShowCategorySelection();
    void DrawCell(int ARow, const QString &AField, QPainter &APainter, const QRectF &ACell);
    [[nodiscard]] QString RefreshLine() const;

    std::unique_ptr<TDeliveryAgencyDepositHistory> FHistories;
    std::unique_ptr<TDeliveryAgencyStore> FDeliveryAgencyStore;
    TDateTime FFromDate = 0;
    TDateTime FToDate = 0;
    CompletedOrders::TStandardTime FStandartTime = CompletedOrders::TStandardTime::stOperation;
    bool FAscend = false;
    QList<int> FCategorySelection{0};
    QStringList FCategoryTexts;
    QList<void *> FRows;
    int FPageIndex = 0;
    std::uint64_t FReadSerial = 0;
    std::uint64_t FTotalSerial = 0;
    int FReadsStarted = 0;
    int FPagesShown = 0;
    int FTotalReadsStarted = 0;
    int FTotalsShown = 0;
    int FTotalAnswers = 0;
    bool FFilling = false;
    TWaitCursor FWaitCursor;

    TFendixScrollBox *sbContent;
    TFendixScrollBar *sbVert;
    TFendixPanel *panelMain;
    TFendixPanel *panelFoot;
    TFendixPanel *panelFilters;
    std::unique_ptr<SalesPageParts::TPeriodButtons> FPeriodButtons;
    TFendixLabel *lblSelectDate;
    TFendixDropDownItemBox *dropStandardTime;
    TFendixDropDownSelectBox *dropCategories;
    TFendixDropDownItemBox *dropSort;
    TFendixDropDownItemBox *dropDeliveryAgencyStores;
    TFendixPanel *panelTotalDeposit;
    TFendixLabel *lblTitleTotal;
    TFendixLabel *lblTotalDeposit;
    TFendixLabel *lblLoadingTotal;
    TFendixPanel *panelFailTotal;
    TFendixLabel *lblFailTotal;
    TFendixButton *btnRetryTotal;
    TFendixTableView *tableHistories;
    TFendixPanel *panelSkeleton;
    TFendixPanel *panelNoResult;
    TFendixPanel *panelError;
    TFendixPagination *pageHistories;
    TFendixLabel *lblRefreshTime;
    std::unique_ptr<TDueTimer> tmrReadTotalDeposit;
};
