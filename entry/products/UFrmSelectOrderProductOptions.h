#pragma once

// The option chooser: a modal popup listing the options the store attached to a product, each a
// row with its name, price and a check box. Ticking adds the option to a working copy of the
// order line, unticking removes it; confirm (enabled only when the options differ from the
// line's) copies the working line into the line. The rows, their scrolling and the popup's frame
// are the option popups' shared ones (UFrmSelectProductOptions.h). One chooser at a time; made,
// run and freed by each Execute. GUI thread only.

#include "UFrmSelectProductOptions.h"

#include <QList>

#include <memory>

class TOrderProduct;
class TStoreProductOption;
class TStoreProductOptionMappingList;

// One row: an option of the product, ticked when the working line has it.
class TFrameSelectOrderProductOptionItem final : public TFrameSelectProductOptionItem
{
    Q_OBJECT
public:
    explicit TFrameSelectOrderProductOptionItem(QWidget *AParent);

    // Shows AOption (not owned) against the working line AProduct (not owned).
    void RefreshOption(TOrderProduct *AProduct, const TStoreProductOption *AOption);

protected:
    // Adds the option to the working line (one of it) or removes it.
    void ApplyCheck(bool AChecked) override;

private:
    TOrderProduct *FProduct = nullptr;
};

class TFrmSelectOrderProductOptions final : public TFrmSelectProductOptions
{
    Q_OBJECT
public:
    TFrmSelectOrderProductOptions(const TCreateArgs &AArgs,
                                  const TStoreProductOptionMappingList &AOptions,
                                  TOrderProduct *AProduct);
    ~TFrmSelectOrderProductOptions() override;

    // Opens the chooser over the main window for the line AProduct with the product's option
    // mappings; true when confirmed (AProduct then holds the chosen options). Nothing opens
    // while a chooser is open.
    static bool Execute(TFendixFormAnalytic *ACaller,
                        const TStoreProductOptionMappingList &AOptions, TOrderProduct &AProduct);

    // The rows shown now, top to bottom, with the option each shows.
    [[nodiscard]] QList<TFrameSelectOrderProductOptionItem *> ShownRows() const
    {
        return RowsShown<TFrameSelectOrderProductOptionItem>();
    }
    [[nodiscard]] const TOrderProduct &WorkingLine() const { return *FProduct; }

protected:
    void LoadRow(TFrameSelectProductOptionItem *ARow, int AIndex) override;
    [[nodiscard]] bool SelectionChanged() const override;
    void TakeSelection() override;

private:
    std::unique_ptr<TOrderProduct> FProduct;
    TOrderProduct *FOrgProduct;
    const TStoreProductOptionMappingList &FOptions;
};
