#pragma once

// The platform menu import: a store of the Brisdeck type linked to the "imtsoft" platform copies
// the platform's menu into its own. The server compares the two and tags each platform entry as
// added, changed, unchanged or removed; the page lists the entries with their tags (menu items or
// options, ten a page), sums the changes up in the review at the right and, on confirmation,
// asks the server once to apply them. Every entry to the page and every switch between items
// and options reads the comparison anew. While a read or the synchronisation runs the confirm
// button is off and a second press sends nothing; a reply after a newer read, or after the frame
// went, is dropped. The main window stacks the three frames (UmShowOrderAgencyProducts) and
// routes the left menu's choice (UmSelectOrderAgencyProductGroup). GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Orders.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPagination;
class TFendixPanel;
class TFendixTableView;
class TFrameSkeletonRows;
class TOrderAgencyMenuEntry;
class TOrderAgencyStoreProductList;
class TOrderAgencyStoreProductOptionList;

namespace OrderAgencyImport {

// What the review says of the two lists.
struct TImportSummary
{
    int Added = 0;
    int Removed = 0;
    int Changed = 0;
    int Same = 0;
    // Something would change: the confirm button may be pressed.
    [[nodiscard]] bool HasChanges() const { return Added + Removed + Changed > 0; }
    // The entries the store's menu holds after the import.
    [[nodiscard]] int Kept() const { return Added + Changed + Same; }
};
[[nodiscard]] TImportSummary Summarize(const TOrderAgencyStoreProductList &AProducts,
                                       const TOrderAgencyStoreProductOptionList &AOptions);

} // namespace OrderAgencyImport

// The left menu: "그룹" over "전체 메뉴" and "옵션".
class TFrameLeftMenuOrderAgencyProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameLeftMenuOrderAgencyProducts(QWidget *AParent);
    [[nodiscard]] static TFrameLeftMenuOrderAgencyProducts *Attach(QWidget *AParent);

    // Checks "전체 메뉴" (AShowProduct) or "옵션".
    void SelectGroup(bool AShowProduct);

    [[nodiscard]] TFendixButton *AllButton() const { return btnAll; }
    [[nodiscard]] TFendixButton *OptionsButton() const { return btnOptions; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *panelBack;
    TFendixLabel *lblTitle;
    TFendixButton *btnAll;
    TFendixButton *btnOptions;
};

// The title bar: the page's title.
class TFrameTitleBarOrderAgencyProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameTitleBarOrderAgencyProducts(QWidget *AParent);
    [[nodiscard]] static TFrameTitleBarOrderAgencyProducts *Attach(QWidget *AParent);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *panelBack;
    TFendixLabel *lblTitle;
};

// The entries table: the platform's items or options with their tags, ten a page.
class TFrameShowOrderAgencyStoreProducts final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowOrderAgencyStoreProducts(QWidget *AParent);
    ~TFrameShowOrderAgencyStoreProducts() override;

    // Shows page APageIndex (bounded to the last) of AItems (not owned: kept until the next
    // call or ClearProductItems); AItems null shows nothing.
    void RefreshProducts(const QList<const TOrderAgencyMenuEntry *> *AItems, int AActiveCount,
                         bool AShowProduct, int APageIndex);
    void ClearProductItems();
    void ShowSkeleton();
    void HideSkeleton();

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixTableView *Table() const { return tableProducts; }
    [[nodiscard]] TFendixPanel *PagePanel() const { return panelPages; }
    [[nodiscard]] TFendixPagination *Pagination() const { return pageProduct; }
    [[nodiscard]] QWidget *Skeleton() const;
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] QList<const TOrderAgencyMenuEntry *> PageEntries() const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowPage(int APageIndex);
    void LayOut();

    const QList<const TOrderAgencyMenuEntry *> *FItems = nullptr;
    bool FShowProduct = true;
    int FTotalCount = 0;
    int FItemCount = 0;
    int FPageCount = 0;
    int FPageIndex = -1;
    QList<void *> FList;
    TFendixLabel *lblTitle;
    TFendixTableView *tableProducts;
    TFendixPanel *panelPages;
    TFendixPagination *pageProduct;
    TFrameSkeletonRows *FFrameSkeleton;
};

// One line of the review: a state's picture, its text and its count, with a line under it
// unless it is the last line shown.
class TFrameOrderAgencyStoreProductStateItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderAgencyStoreProductStateItem(QWidget *AParent);

    void RefreshState(TOrderAgencyStoreProductStatus AStatus, int ACount);
    void SetBevelVisible(bool AValue);

    [[nodiscard]] TOrderAgencyStoreProductStatus Status() const { return FStatus; }
    [[nodiscard]] TFendixLabel *TextLabel() const { return lblText; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCount; }
    [[nodiscard]] bool BevelVisible() const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TOrderAgencyStoreProductStatus FStatus = TOrderAgencyStoreProductStatus::oaspsSame;
    TFendixImage *imgState;
    TFendixLabel *lblText;
    TFendixLabel *lblCount;
    TFendixPanel *panelBevel;
};

// The review: what taking the platform's menu over would do, and the confirm button.
class TFrameEditOrderAgencyStoreProducts final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameEditOrderAgencyStoreProducts(QWidget *AParent);

    void RefreshProducts(const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId,
                         const TOrderAgencyStoreProductOptionList *AOptions,
                         const TOrderAgencyStoreProductList *AProducts);
    void ClearProducts();
    void ShowLoading();
    void HideLoading();
    void ShowError();
    void HideError();
    void SetDataProcessing(bool AValue);

    [[nodiscard]] bool HasChanges() const { return FHasChanges; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle01; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCount; }
    [[nodiscard]] TFendixLabel *NameLineLabel() const { return lblTitle03; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *RetryButton() const { return btnRetry; }
    [[nodiscard]] QWidget *LoadingFrame() const;
    [[nodiscard]] QWidget *ErrorFrame() const;
    // The four state lines in the order add, remove, change, same.
    [[nodiscard]] const std::array<TFrameOrderAgencyStoreProductStateItem *, 4> &StateItems() const
    {
        return FFrameList;
    }

signals:
    void ConfirmClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void UpdateConfirm();
    void LayOut();

    bool FHasChanges = false;
    bool FDataProcessing = false;
    std::array<TFrameOrderAgencyStoreProductStateItem *, 4> FFrameList{};
    TFendixPanel *panelContent;
    TFendixLabel *lblTitle01;
    TFendixLabel *lblCount;
    TFendixLabel *lblTitle02;
    TFendixLabel *lblTitle03;
    TFendixLabel *lblQuestion;
    TFendixButton *btnConfirm;
    TFendixPanel *panelLoading;
    TFendixLabel *lblLoading;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixButton *btnRetry;
};

// The content area: the entries table and the review beside it.
class TFrameContentOrderAgencyStoreProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameContentOrderAgencyStoreProducts(QWidget *AParent, std::uintptr_t AOwnerHandle);
    ~TFrameContentOrderAgencyStoreProducts() override;
    [[nodiscard]] static TFrameContentOrderAgencyStoreProducts *Attach(QWidget *AParent,
                                                                       std::uintptr_t AOwnerHandle);

    // Reads the comparison of AOrderAgencyStoreId at AOrderAgencyId with store AStoreId's menu
    // and shows the items (AShowProduct) or the options.
    void RefreshContents(const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId,
                         bool AShowProduct, int AStoreId);
    // Asks the server to apply the platform's menu: once, while nothing else runs.
    void ConfirmOrderAgencyStoreProduct();
    void SetDataProcessing(bool AValue);

    [[nodiscard]] bool DataProcessing() const { return FDataProcessing; }
    // Replies to the menu's reads so far, those of reads overtaken by a later one included.
    [[nodiscard]] int MenuReadsAnswered() const { return FMenuReadsAnswered; }
    [[nodiscard]] TFrameShowOrderAgencyStoreProducts *Table() const { return FFrameShow; }
    [[nodiscard]] TFrameEditOrderAgencyStoreProducts *Review() const { return FFrameEdit; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    std::uintptr_t FOwnerHandle;
    QString FOrderAgencyId;
    QString FOrderAgencyStoreId;
    int FStoreId = 0;
    bool FDataProcessing = false;
    // The synchronisation runs: a read of the menu meanwhile ends without making the page idle.
    bool FSynchronizing = false;
    quint64 FReadSerial = 0;
    int FMenuReadsAnswered = 0;
    // The lists of the read shown; each read fills lists of its own until it is taken over.
    std::shared_ptr<TOrderAgencyStoreProductList> FOrderAgencyProducts;
    std::shared_ptr<TOrderAgencyStoreProductOptionList> FOrderAgencyOptions;
    QList<const TOrderAgencyMenuEntry *> FShownItems;
    TFendixPanel *panelBack;
    TFendixPanel *panelContent;
    TFendixPanel *panelEdit;
    TFrameShowOrderAgencyStoreProducts *FFrameShow;
    TFrameEditOrderAgencyStoreProducts *FFrameEdit;
};
