#pragma once

// The parts the menu pages share (the order products picker, the store products page with its
// options table, the platform menu import): the table with its columns, the cells of a store
// product, a page of products in the table with the pager under it, and the left menu's page
// arrows and pooled group buttons. GUI thread only.

#include "UComponentUtils.h"
#include "UFendixFormBases.h"

#include <QList>

#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPagination;
class TFendixPanel;
class TFendixContentFrame;
class TFendixTableView;
class TFrameNoResult;
class TFrameSkeletonRows;
class TStoreProduct;
class TStoreProductGroupList;
class TStoreProductList;

namespace ProductTableParts {

// A column: its field, the locale key of its caption (none: a margin without caption), its
// design width and alignment.
struct TColumn
{
    const char *Field;
    const char *HeaderKey;
    int Width;
    TAlignment Alignment;
};

// A table AName with a header, rows ARowHeightPx high, fitted to its width, and AColumns.
[[nodiscard]] TFendixTableView *MakeTable(QWidget *AParent, const char *AName, int ARowHeightPx,
                                          std::initializer_list<TColumn> AColumns);
// The same, named "tableProducts".
[[nodiscard]] TFendixTableView *MakeTable(QWidget *AParent, int ARowHeightPx,
                                          std::initializer_list<TColumn> AColumns);
// Cells of TStoreProduct rows: "name", "optionCount" (its option links) and "price" (won).
void ShowStoreProductCells(TFendixTableView *ATable);
// The pager "pageProduct" with the page arrows.
[[nodiscard]] TFendixPagination *MakePagination(QWidget *AParent);

// The products table of a menu page with what stands in its place: the table "tableProducts"
// of store products (ARowHeightPx rows, AColumns), the pager "pageProduct" on its panel
// "panelPages" under it, the skeleton rows shown while a read runs and the no-result line, all
// made hidden on AForm. The shown page's rows are kept here, as the table reads them by pointer
// (not owned: they point into the found list given). The widgets belong to AForm; this object
// lives no longer than they do.
class TProductTableArea final
{
public:
    TProductTableArea(TFendixFormBase *AForm, int ARowHeightPx,
                      std::initializer_list<TColumn> AColumns);
    ~TProductTableArea();
    TProductTableArea(const TProductTableArea &) = delete;
    TProductTableArea &operator=(const TProductTableArea &) = delete;

    // Hides the table, the pager and the no-result line and forgets the page.
    void Clear();
    // Puts page APageIndex of AFound (ARowsPerPage a page, APageCount pages) into the table and
    // shows it, the row of ASelectedProductId (when above 0) focused and nothing else; the pager
    // shows the page, its panel only with more than one page.
    void ShowPage(const QList<const TStoreProduct *> &AFound, int APageIndex, int ARowsPerPage,
                  int APageCount, int ASelectedProductId);
    // The no-result line for AKeyword in place of the table.
    void ShowNoResult(const QString &AKeyword);
    void ShowSkeleton();
    void HideSkeleton();
    // Places the table area at (ALeft, ATop), AWidth wide, down to ABottom, the pager's panel
    // APagesPx high at the bottom.
    void LayOut(int ALeft, int ATop, int AWidth, int ABottom, int APagesPx);
    // The product of row ARow of the page, or nullptr.
    [[nodiscard]] const TStoreProduct *Product(int ARow) const;
    // The page's products, top to bottom.
    [[nodiscard]] QList<const TStoreProduct *> Products() const;

    [[nodiscard]] TFendixTableView *Table() const { return FTable; }
    [[nodiscard]] TFendixPanel *PagePanel() const { return FPagePanel; }
    [[nodiscard]] TFendixPagination *Pager() const { return FPager; }
    [[nodiscard]] TFrameSkeletonRows *Skeleton() const { return FSkeleton; }
    [[nodiscard]] TFrameNoResult *NoResult() const { return FNoResult; }

private:
    TFendixFormBase *FForm;
    TFendixTableView *FTable;
    TFendixPanel *FPagePanel;
    TFendixPagination *FPager;
    TFrameSkeletonRows *FSkeleton;
    TFrameNoResult *FNoResult;
    QList<void *> FRows;
};

// A menu page's search box "edtKeyword" on its title bar AFrame, for menu names on the Korean
// keyboard, and the one rule of when it searches. Leaving the box hands its keyword (the text
// without surrounding blanks) to AOnSearch, unless that is the keyword the page shows already:
// a press on a row after a search takes the focus from the box, and must not read the rows
// again under the press. Enter leaves the box (the focus goes to AFrame) and goes no further.
// Owned by AFrame.
class TKeywordBox final : public QObject
{
    Q_OBJECT
public:
    TKeywordBox(TFendixFormBase *AFrame, std::function<void(const QString &)> AOnSearch);

    // The keyword the page shows now: put into the box (when it holds another text) and kept.
    void Shown(const QString &AKeyword);
    [[nodiscard]] TFendixEdit *Edit() const { return FEdit; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QWidget *FFrame;
    TFendixEdit *FEdit;
    std::function<void(const QString &)> FOnSearch;
    QString FShown;
};

// A left-menu page arrow "btnPrev" / "btnNext": AImage, AImageDisabled while it is disabled.
[[nodiscard]] TFendixButton *MakePageArrow(QWidget *AParent, const char *AName, int AImage,
                                           int AImageDisabled);

// The left menu's group buttons: radio buttons "btnGroup" on APanel, one per group of the page
// shown, made as a page needs them and reused. A click hands the button's group id to
// AOnClicked. AForm styles the buttons it makes.
class TGroupButtons final
{
public:
    TGroupButtons(TFendixFormBase *AForm, QWidget *APanel, std::function<void(int)> AOnClicked);
    // The buttons' clicks reach this object: it stays where it was made.
    TGroupButtons(const TGroupButtons &) = delete;
    TGroupButtons &operator=(const TGroupButtons &) = delete;

    // Shows the groups AFirst .. AFirst + ACount - 1 of AGroups (within the list), the one of
    // ASelectedGroupId checked, each enabled as AEnabled; hides the buttons left over.
    void Show(const TStoreProductGroupList &AGroups, int AFirst, int ACount, int ASelectedGroupId,
              bool AEnabled = true);
    void SetEnabled(bool AValue);
    // Stacks the buttons from the panel's top, AWidthPx wide and AHeightPx high, APitchPx apart
    // (only the shown ones take room).
    void LayOut(int AWidthPx, int AHeightPx, int APitchPx);
    // The buttons shown now, top to bottom.
    [[nodiscard]] QList<TFendixButton *> Shown() const;
    // Buttons made so far (shown or kept for reuse).
    [[nodiscard]] int MadeCount() const { return static_cast<int>(FButtons.size()); }

private:
    TFendixFormBase *FForm;
    QWidget *FPanel;
    std::function<void(int)> FOnClicked;
    QList<TFendixButton *> FButtons;
};

// The page of the left menu that holds the group AGroupId, APerPage groups a page; 0 when the
// group is not among AGroups.
[[nodiscard]] int GroupPageIndex(const TStoreProductGroupList &AGroups, int AGroupId, int APerPage);

} // namespace ProductTableParts

// The products table frame of a menu page: its title "lblTitle", the table area, and the
// products read with those a keyword keeps (found), shown a page at a time; the pager turns
// the page unless the frame is busy. What a read shows and what a row click does belong to the
// page. GUI thread only.
class TFrameProductTable : public TFendixFormBase
{
    Q_OBJECT
public:
    ~TFrameProductTable() override;

    // Shows page APageIndex of the products found (the pager's choice).
    void ShowPage(int APageIndex);
    // Clicks row ARow of the page as a click on the table does.
    virtual void ClickRow(int ARow) = 0;

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixTableView *Table() const;
    [[nodiscard]] TFendixPagination *Pagination() const;
    [[nodiscard]] TFendixPanel *PagePanel() const;
    [[nodiscard]] TFrameNoResult *NoResult() const;
    [[nodiscard]] QWidget *Skeleton() const;
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int SelectedProductId() const { return FSelectedProductId; }
    [[nodiscard]] int FoundCount() const { return static_cast<int>(FFilteredList.size()); }
    // The products of the page shown, top to bottom.
    [[nodiscard]] QList<const TStoreProduct *> PageProducts() const;

protected:
    // AName: the frame's object name; rows ARowHeightPx high (design), ARowsPerPage a page.
    TFrameProductTable(QWidget *AParent, const char *AName, int ARowHeightPx, int ARowsPerPage,
                       std::initializer_list<ProductTableParts::TColumn> AColumns);

    // Empties the table and forgets what was found.
    void ClearTable();
    // True while the frame waits: the pager turns nothing then.
    [[nodiscard]] virtual bool Busy() const { return false; }
    virtual void LayOut() = 0;
    void resizeEvent(QResizeEvent *AEvent) override;

    std::unique_ptr<TStoreProductList> FProducts;
    QList<const TStoreProduct *> FFilteredList;
    QString FKeyword;
    int FGroupId = 0;
    int FSelectedProductId = 0;
    int FPageCount = 0;
    int FPageIndex = -1;
    TFendixLabel *lblTitle;
    // The table, its pager, skeleton and no-result line.
    std::unique_ptr<ProductTableParts::TProductTableArea> FArea;

private:
    int FRowsPerPage;
};

// The left menu of a menu page: the title "그룹", "전체 메뉴" (btnAll), one page of the store's
// groups (pooled radio buttons on the groups' panel) and the page arrows on the pages' panel,
// shown only when the groups do not fit. Reading the groups, what a click asks for and how a
// page turns belong to the page. GUI thread only.
class TFrameProductGroupMenu : public TFendixContentFrame
{
    Q_OBJECT
public:
    ~TFrameProductGroupMenu() override;

    [[nodiscard]] TFendixButton *AllButton() const { return btnAll; }
    [[nodiscard]] TFendixButton *PrevButton() const { return btnPrev; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }
    // The group buttons shown now, top to bottom.
    [[nodiscard]] QList<TFendixButton *> ShownGroupButtons() const;
    // Group buttons made so far (shown or kept for reuse).
    [[nodiscard]] int MadeButtonCount() const;
    [[nodiscard]] int SelectedGroupId() const { return FSelectedGroupId; }
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int GroupsPerPage() const { return FGroupsPerPage; }
    [[nodiscard]] const TStoreProductGroupList &Groups() const { return *FGroups; }

protected:
    // The object names of the frame, its back panel (under everything, all of the frame: the
    // main window's left menu beneath must not show through), the groups' and the pages' panels.
    struct TNames
    {
        const char *Frame;
        const char *Back;
        const char *Groups;
        const char *Pages;
    };
    TFrameProductGroupMenu(QWidget *AParent, const TNames &ANames);

    // A group button (or "전체 메뉴": 0) was clicked.
    virtual void SendLeftMenu(int AGroupId) = 0;
    virtual void LayOut() = 0;
    // The page shown after a request: the selected group's page when AMoveToCurrentGroupPage,
    // else APageIndex when it is not negative, the current one otherwise; within the pages.
    void MovePage(int APageIndex, bool AMoveToCurrentGroupPage);
    // Shows the page FPageIndex: the arrows, the check of "전체 메뉴" and the group buttons (each
    // enabled as AEnabled).
    void DrawGroups(bool AEnabled = true);
    // Every group button made, shown or not.
    void SetGroupButtonsEnabled(bool AValue);
    // Places the group buttons in the groups' panel, AWidthPx wide, AHeightPx high, APitchPx
    // apart.
    void LayOutGroups(int AWidthPx, int AHeightPx, int APitchPx);
    void resizeEvent(QResizeEvent *AEvent) override;

    std::unique_ptr<TStoreProductGroupList> FGroups;
    int FSelectedGroupId = 0;
    QString FKeyword;
    int FGroupsPerPage = 1;
    int FPageCount = 0;
    int FPageIndex = 0;
    TFendixPanel *panelBack;
    TFendixLabel *lblTitle;
    TFendixButton *btnAll;
    TFendixPanel *panelGroups;
    TFendixPanel *panelPages;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;

private:
    std::unique_ptr<ProductTableParts::TGroupButtons> FGroupButtons;
};
