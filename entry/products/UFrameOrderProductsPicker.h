#pragma once

// The order products picker: the three frames the main window stacks while an order's products
// are chosen from the store's menu. The title bar searches by a keyword; the group menu pages
// through the store's groups; the content area shows the product grid beside the lines chosen
// (the editor, UFrameEditOrderProducts.h), or an empty state when the store has no product at
// all. A choice flows group menu -> main window -> content area -> grid through the main
// window's messages (UmRefreshOrderProductsLeftMenu, UmRefreshOrderProducts); the grid hands a
// clicked product to the editor directly. Server reads go through records the frames own, so a
// reply after a frame went is dropped. GUI thread only.

#include "UComplexPaymentRules.h"
#include "UFendixFormBases.h"
#include "UProductTableParts.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFrameEditOrderProducts;
class TOrder;
class TStoreProduct;
class TStoreProductGroupList;
class TStoreProductList;
enum class TEditType : int;
enum class TOrderModifyType : int;

// The title bar: the search edit. Leaving it with a keyword other than the one shown (Enter
// leaves it too) asks the main window for the group menu with the keyword, the selected group
// kept.
class TFrameTitleBarOrderProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameTitleBarOrderProducts(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameTitleBarOrderProducts *Attach(QWidget *AParent,
                                                             std::uintptr_t AOwnerHandle);

    // The keyword the grid shows: put into the search edit.
    void RefreshContents(const QString &AKeyword);
    [[nodiscard]] TFendixEdit *KeywordEdit() const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    std::uintptr_t FOwnerHandle;
    ProductTableParts::TKeywordBox *FKeywordBox;
};

// The group menu: "all" and one page of the store's groups, with previous and next when they do
// not fit. Group buttons are made as a page needs them and reused.
class TFrameLeftMenuOrderProducts final : public TFrameProductGroupMenu
{
    Q_OBJECT
public:
    explicit TFrameLeftMenuOrderProducts(QWidget *AParent);
    ~TFrameLeftMenuOrderProducts() override;
    [[nodiscard]] static TFrameLeftMenuOrderProducts *Attach(QWidget *AParent);

    // Reads the current store's groups; on arrival the menu asks for all groups.
    void RefreshStoreProductGroups();
    // ASelectedGroupId below 0 keeps the selection; APageIndex below 0 keeps the page unless
    // AMoveToCurrentGroupPage moves to the selected group's page.
    void RefreshContents(int ASelectedGroupId, const QString &AKeyword, int APageIndex,
                         bool AMoveToCurrentGroupPage);
    // Takes AGroups (copied) as the read of the store's groups would, without the server: for
    // measurements and pictures.
    void ShowGroups(const TStoreProductGroupList &AGroups);

protected:
    void SendLeftMenu(int AGroupId) override;
    void LayOut() override;

private:
    void Draw();
};

// The product grid: a page of 10 products of a group (or of all), filtered by the keyword.
class TFrameShowOrderProducts final : public TFrameProductTable
{
    Q_OBJECT
public:
    explicit TFrameShowOrderProducts(QWidget *AParent);
    ~TFrameShowOrderProducts() override;

    // Reads the products of AGroupId (0: all) and shows page APageIndex (below 0: the page of
    // the product clicked before, else the first).
    void RefreshProducts(int AGroupId, const QString &AGroupName, int APageIndex,
                         const QString &AKeyword);
    void ClearContents();
    // Clears the grid; false while a read runs.
    [[nodiscard]] bool CanRemoveFrame();

    [[nodiscard]] bool Loading() const { return FLoading; }
    // Shows AProducts (copied) as the read of AGroupId's products would, without the server:
    // for measurements and pictures.
    void ShowProducts(const TStoreProductList &AProducts, int AGroupId, const QString &AGroupName,
                      const QString &AKeyword);
    // Hands the product of row ARow to the editor.
    void ClickRow(int ARow) override;

signals:
    // A product of the grid was clicked (the grid's record: valid during the call).
    void AddOrderProduct(const TStoreProduct &AProduct);
    // The store has no product at all (all groups read empty).
    void NoProducts();

protected:
    void LayOut() override;

private:
    void Fill(int APageIndex);

    QString FGroupName;
    bool FLoading = false;
    int FReadId = 0;
};

// The content area: the grid beside the editor, or the empty state.
class TFrameContentOrderProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameContentOrderProducts(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameContentOrderProducts *Attach(QWidget *AParent,
                                                            std::uintptr_t AOwnerHandle);

    void ClearContents();
    void RefreshContents(int AGroupId, const QString &AGroupName, const QString &AKeyword);
    // Hands AOrder (not owned; it must outlive the picker's use of it) to the editor, with how
    // an order being modified was paid as it was read (APaid; none: as AOrder holds it).
    void SetOrder(TOrder *AOrder, TEditType AEditType, TOrderModifyType AModifyType,
                  const std::optional<TComplexSplit> &APaid = std::nullopt);
    void ShowNoProducts();
    [[nodiscard]] bool CanRemoveFrame() override;

    [[nodiscard]] TFrameShowOrderProducts *Grid() const { return FFrameShowOrderProducts; }
    [[nodiscard]] TFrameEditOrderProducts *Editor() const { return FFrameEditOrderProducts; }
    [[nodiscard]] TFendixPanel *EmptyState() const { return panelNoProducts; }
    [[nodiscard]] TFendixButton *AddStoreProductButton() const { return btnAddStoreProduct; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    std::uintptr_t FOwnerHandle;
    TFendixPanel *panelBack;
    TFendixPanel *panelContent;
    TFendixPanel *panelEdit;
    TFrameShowOrderProducts *FFrameShowOrderProducts;
    TFrameEditOrderProducts *FFrameEditOrderProducts;
    TFendixPanel *panelNoProducts;
    TFendixLabel *lblNoProducts;
    TFendixButton *btnAddStoreProduct;
};
