#pragma once

// The price popup of an order being changed ("금액 수정"): the amount the customer pays, paid
// by one kind (deferred card, deferred cash, prepaid) or split over the three, and the cup
// deposit where the store charges one. Modify writes the amounts into the order and balances its
// temporary line; close leaves the order untouched. Nothing is sent to the server here. Made,
// run and freed by each Execute. GUI thread only.

#include "UFendixFormBases.h"
#include "UModifyPriceRules.h"

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TOrder;

class TFrmModifyPrice final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmModifyPrice(const TCreateArgs &AArgs, TOrder *AOrder);

    // Opens it over the main window on AOrder; true when closed with modify (AOrder written).
    static bool Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder);

    [[nodiscard]] const TModifyPriceState &State() const { return FState; }
    [[nodiscard]] TFendixEdit *PayPriceEdit() const { return edtPayPrice; }
    [[nodiscard]] TFendixEdit *PrepaidEdit() const { return edtPrepaid; }
    [[nodiscard]] TFendixEdit *CardEdit() const { return edtCard; }
    [[nodiscard]] TFendixEdit *CashEdit() const { return edtCash; }
    [[nodiscard]] TFendixButton *KindButton(TPriceKind AKind) const;
    [[nodiscard]] TFendixLinkLabel *SplitLink() const { return linkSplitPayment; }
    [[nodiscard]] TFendixButton *AddCupButton() const { return btnAddCount; }
    [[nodiscard]] TFendixButton *RemoveCupButton() const { return btnMinCount; }
    [[nodiscard]] TFendixLabel *CupCountLabel() const { return lblTaxFreePayPriceCount; }
    [[nodiscard]] TFendixLabel *RemainderLabel() const { return lblDeferredPrice; }
    [[nodiscard]] TFendixLabel *TipNote() const { return lblDeliveryTip; }
    [[nodiscard]] TFendixLabel *DiscountNote() const { return lblDiscount; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixButton *ModifyButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnCancel; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillOnShow();
    void AmountChanged();
    void SplitChanged(TComplexEditor AEditor);
    void KindChosen(TPriceKind AKind);
    void SplitChosen();
    void Left(TFendixEdit *AEdit);
    void CupsChanged(bool AAdd);
    void Confirm();
    // Shows the state in the controls without running their change handlers.
    void ShowState();
    void ShowNotes();
    void UpdateActions();
    void ApplyModeSize();
    void LayOut();

    TOrder *FOrder;
    TModifyPriceState FState;
    bool FFormShown = false;
    // Editors rewritten by the popup itself: their change handlers stay out.
    bool FRewriting = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblTitlePayPrice;
    TFendixLabel *lblTaxFreePayPrice;
    TFendixEdit *edtPayPrice;
    TFendixLabel *lblDeliveryTip;
    TFendixLabel *lblDiscount;
    TFendixButton *btnCard;
    TFendixButton *btnCash;
    TFendixButton *btnPrePaid;
    TFendixLinkLabel *linkSplitPayment;
    TFendixPanel *panelCup;
    TFendixLabel *lblTitleCup;
    TFendixButton *btnMinCount;
    TFendixLabel *lblTaxFreePayPriceCount;
    TFendixButton *btnAddCount;
    TFendixPanel *panelSplit;
    TFendixEdit *edtPrepaid;
    TFendixEdit *edtCard;
    TFendixEdit *edtCash;
    TFendixPanel *panelRemain;
    TFendixLabel *lblDescRemainPrice;
    TFendixLabel *lblDeferredPrice;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
