#pragma once

// The base of order entry's two price popups (the complex payment of a sheet and the price popup
// of an order being changed): the amount box under its caption with the tax-free, tip and
// discount notes, the split's three boxes with the remainder and error lines, the cancel and
// confirm buttons, and how the boxes are followed (typing, leaving, the first show). Each popup
// makes the parts where its design puts them, lays them out and says what a change means. Made,
// run and freed by each Execute. GUI thread only.

#include "UComplexPaymentRules.h"
#include "UFendixFormBases.h"

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TOrder;

class TPricePopup : public TFendixPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixEdit *PayPriceEdit() const { return edtPayPrice; }
    [[nodiscard]] TFendixEdit *PrepaidEdit() const { return edtPrepaid; }
    [[nodiscard]] TFendixEdit *CardEdit() const { return edtCard; }
    [[nodiscard]] TFendixEdit *CashEdit() const { return edtCash; }
    [[nodiscard]] TFendixLabel *RemainderLabel() const { return lblDeferredPrice; }
    [[nodiscard]] TFendixLabel *TipNote() const { return lblDeliveryTip; }
    [[nodiscard]] TFendixLabel *DiscountNote() const { return lblDiscount; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }

protected:
    TPricePopup(const TCreateArgs &AArgs, TOrder *AOrder);

    // Opens the popup T over the main window on AOrder; true when it closed confirmed.
    template <class T> static bool ExecuteOn(TFendixFormAnalytic *ACaller, TOrder &AOrder)
    {
        TOrder *order = &AOrder;
        return ExecuteMade(MainForm(), ACaller, {},
                           [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                               return new T(AArgs, order);
                           })
               == ModalResults::mrOk;
    }

    // Makes the main panel, the title (ATitleKey's text, ATitle by design; no key: ATitle
    // always), the amount's caption ACaptionName "결제 금액" with the tax-free note beside it,
    // and the amount box with the tip and discount notes under it.
    void BuildAmount(const char *ATitleKey, const char *ATitle, const char *ACaptionName);
    // Makes the split's three boxes in AParent, the remainder line under them (ACentred: its
    // texts centred in the line's height) and the error line, hidden.
    void BuildSplit(QWidget *AParent, bool ACentred);
    // Makes the cancel button (ACancelKey's text, ACancelText by design) and the confirm button
    // "수정 완료", and wires the boxes to AmountChanged and SplitChanged, the buttons to Confirm
    // and to closing, and the main panel and the title to dragging the popup.
    void BuildButtons(const char *ACancelKey, const char *ACancelText);
    // Places the caption, the amount box and its notes (each ANoteHeight high by design) in the
    // column ALeft, AWidth wide, from ATop down; returns the y under the discount note.
    int LayOutAmount(int ALeft, int ATop, int AWidth, int ANoteHeight) const;
    [[nodiscard]] TFendixEdit *SplitEdit(TComplexEditor AEditor) const;
    void ShowNotes(const TPriceNotes &ANotes) const;
    // The error line with AText; hidden without one.
    void ShowError(const QString &AText) const;

    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

    // The order's amounts into the boxes, at the first show.
    virtual void FillOnShow() = 0;
    virtual void AmountChanged() = 0;
    virtual void SplitChanged(TComplexEditor AEditor) = 0;
    // AEdit lost the focus (after the first show).
    virtual void Left(TFendixEdit *AEdit) = 0;
    virtual void Confirm() = 0;
    virtual void LayOut() = 0;

    TOrder *FOrder;
    bool FFormShown = false;
    // Editors rewritten by the popup itself: their change handlers stay out.
    bool FRewriting = false;

    TFendixPanel *panelMain = nullptr;
    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblTitlePayPrice = nullptr;
    TFendixLabel *lblTaxFreePayPrice = nullptr;
    TFendixEdit *edtPayPrice = nullptr;
    TFendixLabel *lblDeliveryTip = nullptr;
    TFendixLabel *lblDiscount = nullptr;
    TFendixEdit *edtPrepaid = nullptr;
    TFendixEdit *edtCard = nullptr;
    TFendixEdit *edtCash = nullptr;
    TFendixPanel *panelRemain = nullptr;
    TFendixLabel *lblDescRemainPrice = nullptr;
    TFendixLabel *lblDeferredPrice = nullptr;
    TFendixPanel *panelError = nullptr;
    TFendixLabel *lblError = nullptr;
    TFendixButton *btnCancel = nullptr;
    TFendixButton *btnConfirm = nullptr;
};
