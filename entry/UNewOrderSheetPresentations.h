#pragma once

// What the create-orders page shows of its sheets, apart from its widgets: the paging of the tab
// row (how many tabs each page holds and where each tab stands), a tab's elapsed time, its badge
// and its address line, and which sheets count on the left menu. GUI thread only (the locale
// tables are read).

#include "UTypes.Accounts.h"
#include "UTypes.Base.h"

#include <QString>

class TOrder;
class TOrderList;

// The tab row's geometry, all in pixels of the row at its scale.
struct TNewOrderRowGeometry
{
    int RowWidth = 0; // the row that holds the add button and the tabs
    int AddLeft = 0;  // the add button's left edge
    int AddWidth = 0; // the add button's width
    int TabWidth = 0; // one tab's width
    int Gap = 0;      // between two tabs, and after the add button (scaled 8)
    int AddGap = 0;   // between the add button and the first tab (scaled 16)
};

// The row's pages: the first holds the add button and FirstPageTabs tabs, every further page
// OtherPageTabs tabs.
class TNewOrderPaging final
{
public:
    TNewOrderPaging(const TNewOrderRowGeometry &AGeometry, int ASheetCount);

    [[nodiscard]] int FirstPageTabs() const { return FFirst; }
    [[nodiscard]] int OtherPageTabs() const { return FOther; }
    // 0 without sheets.
    [[nodiscard]] int PageCount() const { return FPageCount; }
    // The page of tab AIndex.
    [[nodiscard]] int PageOf(int AIndex) const;
    // AIndex clamped to the pages there are (0 without pages).
    [[nodiscard]] int ClampPage(int APage) const;
    // The left edge of tab AIndex in the row while page APage is shown (outside the row when the
    // tab is on another page).
    [[nodiscard]] int TabLeft(int AIndex, int APage) const;

private:
    TNewOrderRowGeometry FGeometry;
    int FFirst = 1;
    int FOther = 1;
    int FPageCount = 0;
};

// "Just now", the minutes or the hours since ACreatedAt at ANow (whole minutes, cut).
[[nodiscard]] QString NewOrderElapsedText(TDateTime ACreatedAt, TDateTime ANow);

// The tab's badge after the time: packing, else reorder, else reservation, else none.
struct TNewOrderBadge
{
    QString Text;    // empty: no badge
    QString StyleId; // the badge panel's style
};
[[nodiscard]] TNewOrderBadge NewOrderBadge(const TOrder &ASheet);

// The tab's address line: the short main address and the detail, else a packing sheet's phone,
// else "new order sheet" in grey.
struct TNewOrderAddressLine
{
    QString Text;
    QString StyleId;
};
[[nodiscard]] TNewOrderAddressLine NewOrderAddressLine(const TOrder &ASheet,
                                                       TAddressType AMainAddressType);

// The sheets the left menu counts as being written: all of them, except that a single sheet
// counts only when something was typed on it (an address, a phone or an amount).
[[nodiscard]] int SheetsBeingWritten(const TOrderList &ASheets);

// A sheet worth keeping in the cache: a packing sheet always, another only with a phone, an
// address or a detail, or marked contact-free or reserved.
[[nodiscard]] bool SheetWorthCaching(const TOrder &ASheet);
