#pragma once

// The store products page: the three frames the main window pushes on its frame stack when the
// store's menu is managed. The left menu pages through the store's groups beside "전체 메뉴" and
// "옵션" and adds groups; the title bar searches by name and offers the platform menu import;
// the content area shows the products table (or the options table) with the editors beside it.
// No part calls another to change what is shown: a choice goes to the main window as a message
// (UmRefreshStoreProductsLeftMenu, UmRefreshStoreProducts, UmRefreshStoreProductGroups), which
// forwards it to the frame it concerns while the page is on top. Reads run on the model's
// asynchronous operations; while one runs the page is busy and its buttons send nothing. A reply
// after a newer read, or after the frame went, is dropped. GUI thread only.

#include "UFendixFormBases.h"
#include "UProductTableParts.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFrameEditStoreProduct;
class TFrameEditStoreProductOption;
class TFrameShowStoreProductOptions;
class TStore;
class TStoreProductGroup;
class TStoreProductGroupList;
class TStoreProductList;

// The left menu: "전체 메뉴", "옵션", one page of the store's groups (pooled radio buttons, with
// previous and next when they do not fit) and the add-group button.
class TFrameLeftMenuStoreProducts final : public TFrameProductGroupMenu
{
    Q_OBJECT
public:
    explicit TFrameLeftMenuStoreProducts(QWidget *AParent);
    ~TFrameLeftMenuStoreProducts() override;
    [[nodiscard]] static TFrameLeftMenuStoreProducts *Attach(QWidget *AParent);

    // Keeps the three values and reads the current store's groups; on arrival the main window
    // is asked for the left menu with them (UmRefreshStoreProductsLeftMenu).
    void RefreshStoreProductGroups(int ASelectedGroupId, int ASelectedProductId,
                                   const QString &AKeyword);
    // ASelectedGroupId -2 keeps the selection; APageIndex below 0 keeps the page unless
    // AMoveToCurrentGroupPage moves to the selected group's page. Announces a selection that
    // exists (UmRefreshStoreProducts).
    void RefreshContents(int ASelectedGroupId, int ASelectedProductId, int APageIndex,
                         bool AMoveToCurrentGroupPage, const QString &AKeyword);
    // The group of that id in the menu's list; nullptr when none.
    [[nodiscard]] TStoreProductGroup *GetStoreProductGroup(int AGroupId) const;
    // While the page waits for the server its buttons are off.
    void SetDataUpdating(bool AValue);
    // Asked before a group is added: may the content area be left (unsaved editor input)?
    std::function<bool()> OnCanLeaveContent;

    [[nodiscard]] TFendixButton *OptionsButton() const { return btnOptions; }
    [[nodiscard]] TFendixButton *AddGroupButton() const { return btnAddGroup; }
    [[nodiscard]] TFendixPanel *PagePanel() const { return panelPages; }
    [[nodiscard]] int SelectedProductId() const { return FSelectedProductId; }
    [[nodiscard]] QString Keyword() const { return FKeyword; }
    [[nodiscard]] bool Reading() const { return FReading; }
    // Takes AGroups (copied) as the read would, without the server: for measurements.
    void ShowGroups(const TStoreProductGroupList &AGroups);

protected:
    // A second click while the page waits sends nothing.
    void SendLeftMenu(int AGroupId) override;
    void LayOut() override;

private:
    void AddGroup();
    void Draw();

    int FSelectedProductId = 0;
    bool FReading = false;
    bool FDataUpdating = false;
    quint64 FReadSerial = 0;
    TFendixButton *btnOptions;
    TFendixButton *btnAddGroup;
};

// The title bar: the name search and the platform menu import. Leaving the search box (Enter
// leaves it) asks for the left menu with the text, the selection kept.
class TFrameTitleBarStoreProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameTitleBarStoreProducts(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameTitleBarStoreProducts *Attach(QWidget *AParent,
                                                             std::uintptr_t AOwnerHandle);

    // Puts AKeyword into the box; the import button shows for a Brisdeck store linked to the
    // import platform.
    void RefreshContents(const QString &AKeyword);
    void SetDataUpdating(bool AValue);

    [[nodiscard]] TFendixEdit *KeywordEdit() const;
    [[nodiscard]] TFendixButton *ImportButton() const { return btnImport; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    std::uintptr_t FOwnerHandle;
    bool FDataUpdating = false;
    TFendixPanel *panelBack;
    ProductTableParts::TKeywordBox *FKeywordBox;
    TFendixButton *btnImport;
};

// The products table: a group's (or all) products, ten a page, filtered by the keyword, with
// the group's rename and delete buttons beside its title and "메뉴 추가".
class TFrameShowStoreProducts final : public TFrameProductTable
{
    Q_OBJECT
public:
    explicit TFrameShowStoreProducts(QWidget *AParent);
    ~TFrameShowStoreProducts() override;
    [[nodiscard]] static TFrameShowStoreProducts *Attach(QWidget *AParent);

    void ClearContents();
    // Reads the products of AGroupId (0: all) and shows page APageIndex (below 0: the page of
    // ASelectedProductId, else the first). AGroup is copied.
    void RefreshProducts(int AGroupId, const TStoreProductGroup *AGroup, int APageIndex,
                         const QString &AKeyword, int ASelectedProductId);
    void SetDataUpdating(bool AValue);
    void ShowSkeleton();
    void HideSkeleton();
    // Opens the product editor on row ARow (not while the page waits).
    void ClickRow(int ARow) override;
    // Shows AProducts (copied) as the read would, without the server: for measurements.
    void ShowProducts(const TStoreProductList &AProducts, int AGroupId, const QString &AKeyword);

    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    [[nodiscard]] TFendixButton *ModifyGroupButton() const { return btnModifyGroup; }
    [[nodiscard]] TFendixButton *DeleteGroupButton() const { return btnDeleteGroup; }
    [[nodiscard]] TFendixButton *AddProductButton() const { return btnAddProduct; }
    [[nodiscard]] int GroupId() const { return FGroupId; }

    // Asks the page to open the product editor on AProductId (0: a new product) of AGroupId;
    // false when the editor kept the product it holds (its unsaved input not let go).
    std::function<bool(int AGroupId, int AProductId)> OnEditProduct;

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    [[nodiscard]] bool Busy() const override { return FDataUpdating; }
    void LayOut() override;

private:
    void ShowResult(int APageIndex);
    // Asks for the editor on AProductId; when it opens, AProductId's row (none for 0) is the one
    // selected, else the selection stays on the row of the product being edited.
    void EditProduct(int AProductId);
    void ModifyGroup();
    void DeleteGroup();

    std::unique_ptr<TStoreProductGroup> FGroup;
    bool FDataUpdating = false;
    quint64 FReadSerial = 0;
    TFendixButton *btnModifyGroup;
    TFendixButton *btnDeleteGroup;
    TFendixButton *btnAddProduct;
};

// The content area: the products table (or the options table) and, at the right, the editor of
// the row chosen. Before it shows anything else, or lets the page go, the editors are asked
// whether their unsaved input may be dropped (the product editor first).
class TFrameContentStoreProducts final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameContentStoreProducts(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameContentStoreProducts *Attach(QWidget *AParent,
                                                            std::uintptr_t AOwnerHandle);

    void ClearContents();
    // Shows AGroupId's products (-1: the options) once the editors let go of what they hold.
    void RefreshContents(int AGroupId, const TStoreProductGroup *AGroup, const QString &AKeyword,
                         int ASelectedProductId);
    // The whole page is busy while any part of it waits for the server.
    void SetDataUpdating(bool AValue);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    [[nodiscard]] bool CanRemoveFrame() override;
    // Opens the product editor on AProductId (0: new) of AGroupId, or the option editor on
    // AOptionId (0: new), once the editors let go of what they hold (false: they kept it). The
    // record the editor already shows is left as it is, its input kept (true).
    bool EditStoreProduct(int AGroupId, int AProductId);
    bool EditStoreProductOption(int AOptionId);

    [[nodiscard]] TFrameShowStoreProducts *ProductsTable() const { return FFrameShowStoreProducts; }
    [[nodiscard]] TFrameShowStoreProductOptions *OptionsTable() const
    {
        return FFrameShowStoreProductOptions;
    }
    [[nodiscard]] TFrameEditStoreProduct *ProductEditor() const { return FFrameEditStoreProduct; }
    [[nodiscard]] TFrameEditStoreProductOption *OptionEditor() const
    {
        return FFrameEditStoreProductOption;
    }
    [[nodiscard]] TFendixPanel *EditPanel() const { return panelEdit; }

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    [[nodiscard]] bool ConfirmDiscard();
    // AEditor (one of the two) stands shown in the right-hand panel.
    [[nodiscard]] bool EditorShown(const QWidget *AEditor) const;
    void LayOut();

    std::uintptr_t FOwnerHandle;
    bool FDataUpdating = false;
    TFendixPanel *panelBack;
    TFendixPanel *panelContent;
    TFendixPanel *panelEdit;
    TFrameShowStoreProducts *FFrameShowStoreProducts;
    TFrameShowStoreProductOptions *FFrameShowStoreProductOptions;
    TFrameEditStoreProduct *FFrameEditStoreProduct;
    TFrameEditStoreProductOption *FFrameEditStoreProductOption;
};
