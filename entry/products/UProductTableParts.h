#pragma once

// The parts the menu tables share (the order products picker's grid, the store products page's
// tables, the platform menu import's table): the table with its columns, the cells of a store
// product, and the pager under a table. GUI thread only.

#include "UComponentUtils.h"

#include <initializer_list>

class QWidget;
class TFendixPagination;
class TFendixTableView;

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

// A table "tableProducts" with a header, rows ARowHeightPx high, fitted to its width.
[[nodiscard]] TFendixTableView *MakeTable(QWidget *AParent, int ARowHeightPx,
                                          std::initializer_list<TColumn> AColumns);
// Cells of TStoreProduct rows: "name", "optionCount" (its option links) and "price" (won).
void ShowStoreProductCells(TFendixTableView *ATable);
// The pager "pageProduct" with the page arrows.
[[nodiscard]] TFendixPagination *MakePagination(QWidget *AParent);

} // namespace ProductTableParts
