#pragma once

// The creation of an order from a new-order sheet, started by the sheet editor's create buttons
// once the sheet is valid: for an agency delivery a check with the agency first, then the
// creation on the server (delivery, packing, or the reorder of either), and for a delivery the
// rider's request; the store's other PCs are told, the receipts printed (whatever the printing
// setting says), and the board reads the new order.
//
// The editor is busy from the press until the creation's answer (and the create-orders page
// with it), and a sheet whose creation is under way is never sent again, even when the editor
// showed another sheet meanwhile. A created order leaves the sheets at once and stands on the
// board, marked as being worked on, until its request (or, for packing, its receipt) is done;
// its delivery request's refusal is shown, and the order stays on the board with it. A refused
// creation keeps the sheet as it was.
//
// The creation owns its copy of the sheet and the created order; every answer checks that the
// editor, the sheet and the board's copy still live before it touches them. GUI thread only.

#include "USheetWindows.h"

class TFrameCreateOrder;
class TOrder;

// Creates ASheet (validated, loaded in AEditor) as AKind. Nothing when the editor is busy or a
// creation of ASheet is under way already.
void StartOrderCreation(TFrameCreateOrder &AEditor, TOrder &ASheet, TSheetCreation AKind);
// A creation of ASheet runs (from the press until the creation's answer).
[[nodiscard]] bool IsSheetBeingCreated(const TOrder *ASheet);
