#pragma once

// The price popup of an order being changed ("금액 수정"): the amount the customer pays, paid
// by one kind (deferred card, deferred cash, prepaid) or split over the three, and the cup
// deposit where the store charges one. Modify writes the amounts into the order and balances its
// temporary line; close leaves the order untouched. Nothing is sent to the server here. Made,
// run and freed by each Execute. GUI thread only.

#include "UModifyPriceRules.h"
#include "UPricePopups.h"

#include <optional>

class TFendixLinkLabel;

class TFrmModifyPrice final : public TPricePopup
{
    Q_OBJECT
public:
    TFrmModifyPrice(const TCreateArgs &AArgs, TOrder *AOrder);

    // Opens it over the main window on AOrder; true when closed with modify (AOrder written).
    // APaid: how the order was paid as it was read (TModifyPriceState::Start).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                        const std::optional<TComplexSplit> &APaid = std::nullopt);

    [[nodiscard]] const TModifyPriceState &State() const { return FState; }
    [[nodiscard]] TFendixButton *KindButton(TPriceKind AKind) const;
    [[nodiscard]] TFendixLinkLabel *SplitLink() const { return linkSplitPayment; }
    [[nodiscard]] TFendixButton *AddCupButton() const { return btnAddCount; }
    [[nodiscard]] TFendixButton *RemoveCupButton() const { return btnMinCount; }
    [[nodiscard]] TFendixLabel *CupCountLabel() const { return lblTaxFreePayPriceCount; }
    [[nodiscard]] TFendixLabel *PackingBookingLabel() const { return lblPackingBooking; }
    [[nodiscard]] TFendixButton *ModifyButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnCancel; }

private:
    void FillOnShow() override;
    void AmountChanged() override;
    void SplitChanged(TComplexEditor AEditor) override;
    void KindChosen(TPriceKind AKind);
    void SplitChosen();
    void Left(TFendixEdit *AEdit) override;
    void CupsChanged(bool AAdd);
    void Confirm() override;
    // Shows the state in the controls without running their change handlers.
    void ShowState();
    void ShowNotes();
    void UpdateActions();
    void ApplyModeSize();
    void LayOut() override;

    TModifyPriceState FState;
    std::optional<TComplexSplit> FPaid;

    TFendixButton *btnCard;
    TFendixButton *btnCash;
    TFendixButton *btnPrePaid;
    TFendixLinkLabel *linkSplitPayment;
    // How a packing order's amount is booked, under its kinds (which cannot be chosen).
    TFendixLabel *lblPackingBooking;
    TFendixPanel *panelCup;
    TFendixLabel *lblTitleCup;
    TFendixButton *btnMinCount;
    TFendixLabel *lblTaxFreePayPriceCount;
    TFendixButton *btnAddCount;
    TFendixPanel *panelSplit;
};
