#pragma once

// The complex payment popup of an order sheet: the amount to pay (which the store may change)
// split over prepaid, deferred card and deferred cash. Typing one deferred part fills the other
// with the rest; the remainder line shows what is still unpaid and the error line why the split
// cannot be confirmed yet. Confirm (only after a change, and only for a split that adds up)
// writes the amounts and the pseudo line into the order; cancel leaves it untouched. Made, run
// and freed by each Execute. GUI thread only.

#include "UPricePopups.h"

class TFrmComplexPaymnet final : public TPricePopup
{
    Q_OBJECT
public:
    TFrmComplexPaymnet(const TCreateArgs &AArgs, TOrder *AOrder);

    // Opens it over the main window for AOrder; true when the store confirmed a split (written
    // into AOrder).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder);

    [[nodiscard]] TFendixLabel *TaxFreeNote() const { return lblTaxFreePayPrice; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool IsValid() const { return FIsValid; }

private:
    void FillOnShow() override;
    void AmountChanged() override;
    void SplitChanged(TComplexEditor AEditor) override;
    void Left(TFendixEdit *AEdit) override;
    void Confirm() override;
    [[nodiscard]] TComplexContext Context() const;
    // Shows AValue in AEdit as currency without running its change handler.
    void ShowAmount(TFendixEdit *AEdit, std::int64_t AValue);
    void ShowRemainder(std::int64_t ARemainder);
    void ShowNotes(std::int64_t AAmount, bool AAmountTyped);
    void UpdateActions();
    void LayOut() override;

    std::int64_t FActualPayPrice = 0;
    TComplexSplit FSplit;
    std::int64_t FTaxFreePayPrice = 0;
    bool FIsValid = false;

    TFendixLabel *lblUnit;
};
