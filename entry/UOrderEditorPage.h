#pragma once

// The page both order editors are (the new-order sheet and the modify-order page): the controls
// they share, under the design's names, and their accessors for the tests and the owning pages.
// Each editor makes the controls in its own order (the order is the focus order); the page wires
// the shared ones to the editor's handlers and lays the page out whenever it is resized. GUI
// thread only.

#include "UFendixFormBases.h"
#include "UOrderEditorParts.h"

class TFendixDropDownItemBox;
class TFendixMemoEdit;
class TOrder;
class TStore;

class TOrderEditorPage : public TFendixContentFrame
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixEdit *CustomerPhone() const { return edtCustomerPhone; }
    [[nodiscard]] TFendixPanel *AddressPanel() const { return FAddress.panelAddress; }
    [[nodiscard]] TFendixLabel *MainAddress() const { return FAddress.lblMainAddress; }
    [[nodiscard]] TFendixLabel *SubAddress() const { return FAddress.lblSubAddress; }
    [[nodiscard]] TFendixButton *MapButton() const { return FAddress.btnShowMap; }
    [[nodiscard]] TFendixPanel *MainAddressBadge() const { return FAddress.panelMainAddressType; }
    [[nodiscard]] TFendixPanel *SubAddressBadge() const { return FAddress.panelSubAddressType; }
    [[nodiscard]] TFendixEdit *DetailAddress() const { return edtDetailAddress; }
    [[nodiscard]] TFendixMemoEdit *Memo() const { return memoStoreOrderMemo; }
    [[nodiscard]] TFendixCheckBox *Packing() const { return chkIsPacking; }
    [[nodiscard]] TFendixPanel *ReorderBadge() const { return FReorder.panelReorder; }
    [[nodiscard]] TFendixCheckBox *Untact() const { return chkIsUntact; }
    [[nodiscard]] TFendixCheckBox *Reservation() const { return chkIsReservation; }
    [[nodiscard]] TFendixDropDownItemBox *PickupWishAt() const { return dropPickupWishAt; }
    [[nodiscard]] TFendixLabel *DeliveryTitle() const { return FDelivery.lblDeliveryTitle; }
    [[nodiscard]] TFrameDeliveryAgencyInfo *AgencyBox() const { return FDelivery.FrameAgencyInfo; }
    [[nodiscard]] TFendixPanel *QuoteArea() const { return FQuote.panelCharge; }
    [[nodiscard]] TFendixPanel *CannotDelivery() const { return FQuote.panelCannotDelivery; }
    [[nodiscard]] TFendixLabel *CannotDeliveryText() const { return FQuote.lblCannotDelivery; }
    [[nodiscard]] TFendixPanel *PickupMinimumPanel() const
    {
        return FQuote.panelPickupMinimumAtMain;
    }
    [[nodiscard]] TFendixLabel *PickupMinimumAt() const { return FQuote.lblPickupMinimumAt; }
    [[nodiscard]] TFendixLabel *PrepareProductText() const { return FQuote.lblDescPrepareProduct; }
    [[nodiscard]] TFrameDeliveryChargeMain *ChargeBox() const { return FQuote.FrameDeliveryCharge; }
    [[nodiscard]] TFendixButton *Primary() const { return FButtons.btnPrimary; }
    [[nodiscard]] TFendixButton *Secondary() const { return FButtons.btnSecondary; }
    [[nodiscard]] TFendixScrollBox *Columns() const { return FColumns.sbColumns; }
    [[nodiscard]] TFendixScrollBar *ColumnsBar() const { return FColumns.sbVert; }

protected:
    TOrderEditorPage(QWidget *AParent, TFendixFormAnalytic *ACaller);
    ~TOrderEditorPage() override;

    void resizeEvent(QResizeEvent *AEvent) override;
    // Leaving the phone or the memo runs PhoneExited or MemoExited.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    // Wires the shared controls to the handlers below (once, after they were made): the phone's
    // changes and exit, the address box's search and map, the memo's saved memos and exit, the
    // quote's folding and the two buttons.
    void ConnectShared();
    // Places the controls at the page's present size: the main panel over the whole page, then
    // the editor's own LayOutPage on the page's grid.
    void LayOut();
    virtual void LayOutPage(const TOrderEditorGrid &AGrid) = 0;
    // Places the customer's boxes (the phone, the address and the detail address) at the top of
    // the left column; returns the y under them.
    int LayOutCustomer(const TOrderEditorGrid &AGrid) const;
    // The signed-in user's current store (the program sets one only for a signed-in user: the
    // editor is gone before a sign-out returns to the login window).
    [[nodiscard]] TStore *CurrentStore() const;

    // The order being edited (nullptr when there is none): the map shows its address.
    [[nodiscard]] virtual TOrder *EditedOrder() const = 0;
    virtual void PhoneChanged() = 0;
    virtual void PhoneExited() = 0;
    virtual void OpenAddressSearch() = 0;
    // The memo's drop-down chose its item AIndex, whose text AText goes into the box.
    virtual void MemoChosen(int AIndex, QString &AText) = 0;
    virtual void MemoExited() = 0;
    // The quote's breakdown folded or unfolded.
    virtual void QuoteFolded() = 0;
    // One of the two buttons was pressed (APrimary: the primary one).
    virtual void ButtonPressed(bool APrimary) = 0;

    // Controls (the design's names).
    TFendixPanel *panelMain = nullptr;
    // The two columns scroll above the buttons when the page is lower than they are (a short
    // window, alarms standing above the page); the bar shows only then.
    TScrollingColumns FColumns;
    QWidget *panelColumns = nullptr; // FColumns' panel
    TFendixEdit *edtCustomerPhone = nullptr;
    TOrderAddressBox FAddress;
    TFendixEdit *edtDetailAddress = nullptr;
    TFendixMemoEdit *memoStoreOrderMemo = nullptr;
    TFendixCheckBox *chkIsPacking = nullptr;
    TReorderBadge FReorder;
    TDeliveryHeading FDelivery;
    TFendixCheckBox *chkIsUntact = nullptr;
    TFendixCheckBox *chkIsReservation = nullptr;
    TFendixDropDownItemBox *dropPickupWishAt = nullptr;
    TQuoteArea FQuote;
    TEditorButtons FButtons;
};
