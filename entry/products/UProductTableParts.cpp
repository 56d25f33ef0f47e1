#include "UProductTableParts.h"

#include "UEntryPictures.h"
#include "UFendixPaginations.h"
#include "UFendixTableViews.h"
#include "ULocaleFormats.h"
#include "UStoreProducts.h"

namespace ProductTableParts {

TFendixTableView *MakeTable(QWidget *AParent, int ARowHeightPx,
                            std::initializer_list<TColumn> AColumns)
{
    auto *table = new TFendixTableView(AParent);
    table->setObjectName(QStringLiteral("tableProducts"));
    table->SetStyleId(QStringLiteral("tables"));
    table->SetShowHeader(true);
    table->SetRowHeight(ARowHeightPx);
    table->SetAutoFitWidth(true);
    for (const TColumn &entry : AColumns) {
        TTableColumn *column = table->Columns().Add();
        column->SetFieldName(QLatin1String(entry.Field));
        column->SetWidth(entry.Width);
        column->SetMinWidth(1);
        column->SetAlignment(entry.Alignment);
        if (entry.HeaderKey != nullptr)
            column->SetTextLocaleId(QLatin1String(entry.HeaderKey));
        else
            column->SetText(QStringLiteral(" ")); // a margin: no caption (not its field's name)
    }
    return table;
}

void ShowStoreProductCells(TFendixTableView *ATable)
{
    ATable->OnGetTableCellValue = [](QWidget *, void *AObject, const QString &AField,
                                     TTableFieldType, int, int, TTableCellValue &AValue) {
        const auto *product = static_cast<const TStoreProduct *>(AObject);
        if (product == nullptr)
            return;
        if (AField == QLatin1String("name")) {
            AValue.Value = product->GetName();
        } else if (AField == QLatin1String("optionCount")) {
            AValue.Value = QString::number(product->OptionMappings().Count());
            AValue.Alignment = TAlignment::taCenter;
        } else if (AField == QLatin1String("price")) {
            AValue.Value = CurrencyText(product->GetPrice());
            AValue.Alignment = TAlignment::taRightJustify;
        }
    };
}

TFendixPagination *MakePagination(QWidget *AParent)
{
    auto *pager = new TFendixPagination(AParent);
    pager->setObjectName(QStringLiteral("pageProduct"));
    pager->SetStyleIdPagingButton(QStringLiteral("buttons-pagination-paging"));
    pager->SetStyleIdPagePanel(QStringLiteral("buttons-pagination-paging"));
    pager->SetStyleIdPageNumber(QStringLiteral("buttons-pagination"));
    pager->SetButtonWidth(32);
    pager->SetButtonMargin(6);
    pager->SetContentAlignment(TAlignment::taCenter);
    pager->SetImageCollection(EntryPictures());
    pager->SetImageIndexPrev(EntryPicture::kPrevious);
    pager->SetImageIndexPrevDisabled(EntryPicture::kPreviousDisabled);
    pager->SetImageIndexNext(EntryPicture::kNext);
    pager->SetImageIndexNextDisabled(EntryPicture::kNextDisabled);
    return pager;
}

} // namespace ProductTableParts
