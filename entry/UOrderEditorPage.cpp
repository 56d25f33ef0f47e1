/*
 * Joins the controls both order editors share to the handlers each editor implements: signals,
 * callbacks and focus events come in here and leave as virtual calls. A resize runs the base's own
 * handling first and then a full layout pass through the editor's LayOutPage. The derived editor
 * has to make its controls before ConnectShared and before the first layout, because both use them
 * without a test.
 */
#include "UOrderEditorPage.h"

#include "UFendixEdits.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameDeliveryCharges.h"
#include "USheetWindows.h"
#include "UUsers.h"

#include <QEvent>

TOrderEditorPage::TOrderEditorPage(QWidget *AParent, TFendixFormAnalytic *ACaller)
    : TFendixContentFrame(AParent, ACaller)
{
}

TOrderEditorPage::~TOrderEditorPage() = default;

void TOrderEditorPage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

bool TOrderEditorPage::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The focus is on the inner edits, so the watched object is compared with those and not with
    // the boxes around them.
    if (AEvent->type() == QEvent::FocusOut) {
        if (AWatched == edtCustomerPhone->InnerEdit())
            PhoneExited();
        else if (AWatched == memoStoreOrderMemo->InnerMemo())
            MemoExited();
    }
    // The exit is only observed: the base still decides what becomes of the event.
    return TFendixContentFrame::eventFilter(AWatched, AEvent);
}

void TOrderEditorPage::ConnectShared()
{
    connect(edtCustomerPhone, &TFendixEdit::Changed, this, [this] { PhoneChanged(); });
    // Entering and leaving the editors (their inner edits take the focus).
    edtCustomerPhone->InnerEdit()->installEventFilter(this);
    memoStoreOrderMemo->InnerMemo()->installEventFilter(this);
    FAddress.Connect(
        this, [this] { OpenAddressSearch(); },
        [this] {
            // The order is asked for at the press, so the map follows whichever order is being
            // edited then; without one the press does nothing.
            if (TOrder *order = EditedOrder())
                SheetWindows().ShowMap(MainForm(), this, *order);
        });
    memoStoreOrderMemo->OnDropDownItemSelected = [this](QObject *, int AIndex, QString &AText) {
        MemoChosen(AIndex, AText);
    };
    connect(FQuote.FrameDeliveryCharge, &TFrameDeliveryChargeMain::FrameFoldChanged, this,
            [this](TFrameDeliveryChargeMain *, bool) { QuoteFolded(); });
    FButtons.Connect(this, [this](bool APrimary) { ButtonPressed(APrimary); });
}

void TOrderEditorPage::LayOut()
{
    panelMain->setGeometry(0, 0, width(), height());
    LayOutPage(TOrderEditorGrid::Of(this));
}

int TOrderEditorPage::LayOutCustomer(const TOrderEditorGrid &AGrid) const
{
    using namespace OrderEditorDesign;
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    int y = px(kTop);
    edtCustomerPhone->setGeometry(AGrid.Left, y, AGrid.ColumnWidth, px(kEditHeight));
    y += px(kEditHeight) + AGrid.Gap;
    FAddress.LayOut(AGrid.Left, y, AGrid.ColumnWidth);
    y += px(TOrderAddressBox::kDesignHeight) + AGrid.Gap;
    edtDetailAddress->setGeometry(AGrid.Left, y, AGrid.ColumnWidth, px(kEditHeight));
    // The gap is already in the result, so the next control can stand exactly at this y.
    return y + px(kEditHeight) + AGrid.Gap;
}

TStore *TOrderEditorPage::CurrentStore() const
{
    // The server operations refuse without a signed-in user's token anyway.
    return CurrentUser()->CurrentStore();
}
