/*
 * Lets the user tick options for a product in a popup and leaves the product itself alone until
 * the choice is taken over. The popup works on a copy: each row's ApplyCheck changes the copy's
 * mappings, SelectionChanged compares them with the original's, and TakeSelection carries the
 * differences over. The original is held by pointer, so it must outlive the popup.
 */
#include "UFrmSelectStoreProductOptions.h"

#include "UStoreProductEditorRules.h"
#include "UStoreProductMappings.h"
#include "UStoreProductOptions.h"
#include "UStoreProducts.h"

namespace {

constexpr int kSelectGlideMs = 10;

} // namespace

// ---- A row ------------------------------------------------------------------------------------

TFrameSelectStoreProductOptionItem::TFrameSelectStoreProductOptionItem(QWidget *AParent)
    : TFrameSelectProductOptionItem(AParent)
{
}

void TFrameSelectStoreProductOptionItem::RefreshOption(TStoreProduct *AProduct,
                                                       const TStoreProductOption *AOption)
{
    FProduct = AProduct;
    if (FProduct == nullptr || AOption == nullptr) {
        ShowOption(nullptr, false);
        return;
    }
    ShowOption(AOption, FProduct->OptionMappings().HasOption(AOption->GetStoreProductOptionId()));
}

// Needs a row that RefreshOption has filled with both a product and an option, as both are used
// directly.
void TFrameSelectStoreProductOptionItem::ApplyCheck(bool AChecked)
{
    TStoreProductOptionMappingList &mappings = FProduct->OptionMappings();
    const int optionId = Option()->GetStoreProductOptionId();
    // The HasOption test keeps a repeated check from adding the same option twice.
    if (AChecked && !mappings.HasOption(optionId))
        mappings.AddOption(FProduct->GetStoreProductId(), *Option());
    else if (!AChecked)
        mappings.DeleteOption(optionId);
}

// ---- The popup --------------------------------------------------------------------------------

TFrmSelectStoreProductOptions::TFrmSelectStoreProductOptions(
    const TCreateArgs &AArgs, const TStoreProductOptionList &AOptions, TStoreProduct *AProduct)
    : TFrmSelectProductOptions(
        AArgs, kSelectGlideMs, [this] { return FOptions.Count(); },
        [](QWidget *ABox) -> TFrameSelectProductOptionItem * {
            return CreateForm<TFrameSelectStoreProductOptionItem>(ABox);
        }),
      FProduct(std::make_unique<TStoreProduct>()), FOrgProduct(AProduct), FOptions(AOptions)
{
    setWindowTitle(QStringLiteral("옵션 선택 팝업"));
    FProduct->FromModel(*AProduct, TAssignOp::aoCopy);
    // Members are built only after the base constructor has run, so the confirm state is brought
    // up to date here, once the working copy exists.
    UpdateConfirm();
}

TFrmSelectStoreProductOptions::~TFrmSelectStoreProductOptions() = default;

bool TFrmSelectStoreProductOptions::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                            const TStoreProductOptionList &AOptions,
                                            TStoreProduct &AProduct)
{
    TStoreProduct *product = &AProduct;
    const TStoreProductOptionList *options = &AOptions;
    return ExecuteMade(AParentForm, ACaller, {},
                       [product, options](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmSelectStoreProductOptions(AArgs, *options, product);
                       })
           == ModalResults::mrOk;
}

void TFrmSelectStoreProductOptions::LoadRow(TFrameSelectProductOptionItem *ARow, int AIndex)
{
    // The cast holds because the factory given to the base constructor makes rows of this type
    // only.
    static_cast<TFrameSelectStoreProductOptionItem *>(ARow)->RefreshOption(
        FProduct.get(), FOptions.GetItem(AIndex));
}

bool TFrmSelectStoreProductOptions::SelectionChanged() const
{
    return StoreProductEditors::SelectionChanged(FProduct->OptionMappings(),
                                                 FOrgProduct->OptionMappings());
}

void TFrmSelectStoreProductOptions::TakeSelection()
{
    // The product takes the working copy's links over: those it had and no longer has are
    // flagged deleted, the new ones added, so the save sends the complete set.
    TStoreProductOptionMappingList &links = FOrgProduct->OptionMappings();
    const QList<int> chosen = StoreProductEditors::MappedOptionIds(FProduct->OptionMappings());
    // With links to 1 and 2 and a choice of 2 and 3, this loop deletes 1, the next adds 3, and 2
    // keeps its existing link. It walks a list of ids instead of the links, so deleting does not
    // disturb the iteration.
    for (int id : StoreProductEditors::MappedOptionIds(links))
        if (!chosen.contains(id))
            links.DeleteOption(id);
    for (const TStoreProductOptionMapping *mapping : FProduct->OptionMappings())
        if (!links.HasOption(mapping->Option().GetStoreProductOptionId()))
            links.AddOption(FOrgProduct->GetStoreProductId(), mapping->Option());
}
