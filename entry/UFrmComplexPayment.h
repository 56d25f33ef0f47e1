#pragma once

// The complex payment popup of an order sheet: the amount to pay (which the store may change)
// split over prepaid, deferred card and deferred cash. Typing one deferred part fills the other
// with the rest; the remainder line shows what is still unpaid and the error line why the split
// cannot be confirmed yet. Confirm (only after a change, and only for a split that adds up)
// writes the amounts and the pseudo line into the order; cancel leaves it untouched. Made, run
// and freed by each Execute. GUI thread only.

#include "UComplexPaymentRules.h"
#include "UFendixFormBases.h"

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TOrder;

class TFrmComplexPaymnet final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmComplexPaymnet(const TCreateArgs &AArgs, TOrder *AOrder);

    // Opens it over the main window for AOrder; true when the store confirmed a split (written
    // into AOrder).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder);

    [[nodiscard]] TFendixEdit *PayPriceEdit() const { return edtPayPrice; }
    [[nodiscard]] TFendixEdit *PrepaidEdit() const { return edtPrepaid; }
    [[nodiscard]] TFendixEdit *CardEdit() const { return edtCard; }
    [[nodiscard]] TFendixEdit *CashEdit() const { return edtCash; }
    [[nodiscard]] TFendixLabel *RemainderLabel() const { return lblDeferredPrice; }
    [[nodiscard]] TFendixLabel *TaxFreeNote() const { return lblTaxFreePayPrice; }
    [[nodiscard]] TFendixLabel *TipNote() const { return lblDeliveryTip; }
    [[nodiscard]] TFendixLabel *DiscountNote() const { return lblDiscount; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool IsValid() const { return FIsValid; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillOnShow();
    void AmountChanged();
    void SplitChanged(TComplexEditor AEditor);
    void Left(TFendixEdit *AEdit);
    void Confirm();
    [[nodiscard]] TComplexContext Context() const;
    // Shows AValue in AEdit as currency without running its change handler.
    void ShowAmount(TFendixEdit *AEdit, std::int64_t AValue);
    void ShowRemainder(std::int64_t ARemainder);
    void ShowNotes(std::int64_t AAmount, bool AAmountTyped);
    void UpdateActions();
    void LayOut();

    TOrder *FOrder;
    std::int64_t FActualPayPrice = 0;
    TComplexSplit FSplit;
    std::int64_t FTaxFreePayPrice = 0;
    bool FIsValid = false;
    bool FFormShown = false;
    // Editors rewritten by the popup itself: their change handlers stay out.
    bool FRewriting = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblTitleActualPrice;
    TFendixEdit *edtPayPrice;
    TFendixLabel *lblTaxFreePayPrice;
    TFendixLabel *lblDeliveryTip;
    TFendixLabel *lblDiscount;
    TFendixEdit *edtPrepaid;
    TFendixEdit *edtCard;
    TFendixEdit *edtCash;
    TFendixPanel *panelRemain;
    TFendixLabel *lblDescRemainPrice;
    TFendixLabel *lblDeferredPrice;
    TFendixLabel *lblUnit;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
