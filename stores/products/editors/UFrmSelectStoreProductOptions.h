#pragma once

// The option selection popup of the product editor: the store's options, each a row with its
// name, price and a check box, ticked when the product has the option. Ticking links the option
// to a working copy of the product, unticking removes the link; "선택 완료" (enabled only when
// the selection differs from the product's) hands the working copy's links to the product. The
// rows, their scrolling and the popup's frame are the option popups' shared ones
// (UFrmSelectProductOptions.h). GUI thread only.

#include "UFrmSelectProductOptions.h"

#include <QList>

#include <memory>

class TStoreProduct;
class TStoreProductOption;
class TStoreProductOptionList;

// One row: an option of the store, ticked when the working product has it.
class TFrameSelectStoreProductOptionItem final : public TFrameSelectProductOptionItem
{
    Q_OBJECT
public:
    explicit TFrameSelectStoreProductOptionItem(QWidget *AParent = nullptr);

    // Shows AOption (not owned) against the working product AProduct (not owned).
    void RefreshOption(TStoreProduct *AProduct, const TStoreProductOption *AOption);

protected:
    // Links or unlinks the option.
    void ApplyCheck(bool AChecked) override;

private:
    TStoreProduct *FProduct = nullptr;
};

class TFrmSelectStoreProductOptions final : public TFrmSelectProductOptions
{
    Q_OBJECT
public:
    TFrmSelectStoreProductOptions(const TCreateArgs &AArgs, const TStoreProductOptionList &AOptions,
                                  TStoreProduct *AProduct);
    ~TFrmSelectStoreProductOptions() override;

    // Opens the popup over AParentForm for the product AProduct with the store's options; true
    // when confirmed (AProduct then holds the chosen option links).
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                        const TStoreProductOptionList &AOptions, TStoreProduct &AProduct);

    // The rows shown now, top to bottom.
    [[nodiscard]] QList<TFrameSelectStoreProductOptionItem *> ShownRows() const
    {
        return RowsShown<TFrameSelectStoreProductOptionItem>();
    }
    [[nodiscard]] const TStoreProduct &WorkingProduct() const { return *FProduct; }

protected:
    void LoadRow(TFrameSelectProductOptionItem *ARow, int AIndex) override;
    [[nodiscard]] bool SelectionChanged() const override;
    void TakeSelection() override;

private:
    std::unique_ptr<TStoreProduct> FProduct;
    TStoreProduct *FOrgProduct;
    const TStoreProductOptionList &FOptions;
};
