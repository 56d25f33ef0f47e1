/*
 * Lets the user tick a product's options in a modal popup, one popup at a time. The ticks change a
 * working copy, FProduct, through the rows' ApplyCheck; TakeSelection writes the copy back to the
 * caller's product, so until then that product is untouched. The caller's product must outlive the
 * popup, which keeps a pointer to it.
 */
#include "UFrmSelectOrderProductOptions.h"

#include "UOrderProducts.h"
#include "UStoreProductMappings.h"
#include "UStoreProductOptions.h"

namespace {

constexpr int kChooserGlideMs = 16;

// The chooser that is open; none most of the time.
bool GChooserOpen = false;

} // namespace

// ---- A row ------------------------------------------------------------------------------------

TFrameSelectOrderProductOptionItem::TFrameSelectOrderProductOptionItem(QWidget *AParent)
    : TFrameSelectProductOptionItem(AParent)
{
}

void TFrameSelectOrderProductOptionItem::RefreshOption(TOrderProduct *AProduct,
                                                       const TStoreProductOption *AOption)
{
    FProduct = AProduct;
    if (FProduct == nullptr || AOption == nullptr) {
        ShowOption(nullptr, false);
        return;
    }
    ShowOption(AOption, FProduct->OrderProductOptions().ExistFromStoreProductOption(
                            AOption->GetStoreProductOptionId()));
}

// The row must have been given a product and an option by RefreshOption. Ticking an option that is
// already there adds no duplicate.
void TFrameSelectOrderProductOptionItem::ApplyCheck(bool AChecked)
{
    TOrderProductOptionList &options = FProduct->OrderProductOptions();
    const int optionId = Option()->GetStoreProductOptionId();
    if (AChecked && !options.ExistFromStoreProductOption(optionId))
        options.AddFromStoreProductOption(*Option());
    else if (!AChecked)
        options.DeleteFromStoreProductOption(optionId);
}

// ---- The chooser ------------------------------------------------------------------------------

TFrmSelectOrderProductOptions::TFrmSelectOrderProductOptions(
    const TCreateArgs &AArgs, const TStoreProductOptionMappingList &AOptions,
    TOrderProduct *AProduct)
    : TFrmSelectProductOptions(
        AArgs, kChooserGlideMs, [this] { return FOptions.Count(); },
        [](QWidget *ABox) -> TFrameSelectProductOptionItem * {
            return CreateForm<TFrameSelectOrderProductOptionItem>(ABox);
        }),
      FProduct(std::make_unique<TOrderProduct>()), FOrgProduct(AProduct), FOptions(AOptions)
{
    // Copied before UpdateConfirm, as SelectionChanged compares this copy with the original.
    FProduct->FromModel(*AProduct, TAssignOp::aoCopy);
    UpdateConfirm();
}

TFrmSelectOrderProductOptions::~TFrmSelectOrderProductOptions() = default;

bool TFrmSelectOrderProductOptions::Execute(TFendixFormAnalytic *ACaller,
                                            const TStoreProductOptionMappingList &AOptions,
                                            TOrderProduct &AProduct)
{
    // A second call while the popup's event loop runs returns false, just as a cancel does.
    if (GChooserOpen)
        return false;
    GChooserOpen = true;
    TOrderProduct *product = &AProduct;
    const TStoreProductOptionMappingList *options = &AOptions;
    TModalResult result = ModalResults::mrCancel;
    try {
        result = ExecuteMade(MainForm(), ACaller, {},
                             [product, options](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                                 return new TFrmSelectOrderProductOptions(AArgs, *options, product);
                             });
    } catch (...) {
        // Without this reset an exception would leave the flag set and block each later Execute.
        GChooserOpen = false;
        throw;
    }
    GChooserOpen = false;
    return result == ModalResults::mrOk;
}

void TFrmSelectOrderProductOptions::LoadRow(TFrameSelectProductOptionItem *ARow, int AIndex)
{
    static_cast<TFrameSelectOrderProductOptionItem *>(ARow)->RefreshOption(
        FProduct.get(), &FOptions.GetItem(AIndex)->Option());
}

// Compares the option lists by content, so ticking an option and unticking it again should not
// count by itself.
bool TFrmSelectOrderProductOptions::SelectionChanged() const
{
    return !FProduct->OrderProductOptions().Equals(&FOrgProduct->OrderProductOptions());
}

void TFrmSelectOrderProductOptions::TakeSelection()
{
    FOrgProduct->OrderProductOptions().ClearList();
    FOrgProduct->FromModel(*FProduct, TAssignOp::aoCopy);
    // ApplyCheck recalculates no total, so the price is worked out here, after the new options are
    // in place.
    FOrgProduct->SetTotalPrice(FOrgProduct->CalculateTotalPrice());
}
