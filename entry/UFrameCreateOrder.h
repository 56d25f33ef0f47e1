#pragma once

// The editor of a new-order sheet: the customer's phone and drop address, the menu amount and
// payment, the cup deposit, the store's memo for the rider, the packing, contact-free and
// reservation options, the pickup minutes with the delivery quote, and the two create buttons.
//
// It edits one sheet at a time: a TOrder that belongs to the main window's list of new-order
// sheets (never to the editor). Every edit is written straight into the sheet and the sheet is
// handed to the main window to be kept (UmSaveNewOrders), so a half-written order survives a
// switch of sheets or a restart. The price computation, the enablement and validation rules
// and the pickup choices are plain functions (USheetPrices, USheetRules); the quote requests go
// through TDeliveryQuoteScheduler; the windows the sheet opens sit behind ISheetWindows.
//
// The sheet may be freed by its owner at any time: NullifyOrder forgets it, and the editor
// never touches a sheet whose lifetime has ended. Quote replies for a sheet that changed or is
// gone are dropped. GUI thread only.

#include "ULifetimes.h"
#include "UOrderEditorPage.h"
#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UTypes.Model.h"
#include "UTypes.Orders.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <memory>

class TFendixButton;
class TFendixCheckBox;
class TFendixDropDownItemBox;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TObject;
class TOrder;
class TOrderList;
class TPredefinedOrderMemoList;
class TDeliveryQuoteScheduler;
enum class TSheetPayment : int;
struct TSheetPriceResult;

class TFrameCreateOrder final : public TOrderEditorPage
{
    Q_OBJECT
public:
    TFrameCreateOrder(QWidget *AParent, TFendixFormAnalytic *ACaller, QWidget *AOwnerForm);
    ~TFrameCreateOrder() override;
    // Creates the editor in AParent, sized to it (the owner lays it out) and shown.
    [[nodiscard]] static TFrameCreateOrder *Attach(QWidget *AParent, TFendixFormAnalytic *ACaller,
                                                   QWidget *AOwnerForm);

    // Loads the sheet AOrder (not owned) into the editors; ACurrentOrders is the board's list
    // the created orders go into (not owned).
    void RefreshOrder(TOrderList *ACurrentOrders, TOrder *AOrder, bool AOverwriteOrgOrder,
                      TOrderModifyType AModifyType);
    // The sheet loaded stays as staff left it (what is typed, the focus and the caret): only
    // what comes from outside it, the delivery quote with the agencies' service, is asked again.
    void RefreshQuote();
    // Reads the store's predefined memos into the memo's drop-down.
    void RefreshStoreOrderMemos();
    // Empties every editor; no sheet is loaded afterwards.
    void ClearEditors();
    // Forgets the sheet when it is ADeletedOrder (its owner frees it).
    void NullifyOrder(const TOrder *ADeletedOrder);

    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // The busy flag, mirrored to the owning page through DataUpdatingChanged.
    void SetDataUpdating(bool AValue);

    // The sheet being edited, or nullptr.
    [[nodiscard]] TOrder *Sheet() const;
    // The board's list the created orders go into (not owned; nullptr before a sheet was loaded).
    [[nodiscard]] TOrderList *CurrentOrders() const { return FCurrentOrders; }
    [[nodiscard]] bool CanRequestDelivery() const { return FCanRequestDelivery; }
    [[nodiscard]] bool CanChangePickupWishAt() const { return FCanChangePickupWishAt; }
    [[nodiscard]] bool IsComplexPayment() const { return FIsComplexPayment; }
    [[nodiscard]] TDeliveryQuoteScheduler &Quotes() const { return *FQuotes; }

    // How the quote is read: by default the delivery quote operation of the server on the copy's
    // current delivery. Benchmarks count requests with their own.
    using TQuoteReader = std::function<void(TOrder &ACopy, TOnQueryCompletedRef AOnCompleted,
                                            TOnQueryErrorRef AOnError)>;
    void SetQuoteReader(TQuoteReader AReader);

    // Re-evaluates which actions are enabled (after every change; also on idle in the program).
    void UpdateActions();

    // The creation's check with the agency before an agency order is made: the sheet's quote,
    // read on a copy of the sheet as the quotes are (false, and nothing is read, without a sheet
    // or a current store).
    bool ReadCreationPreCheck(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // That check found an extra charge the store has not agreed to: the agency button stays off
    // and the cannot-deliver panel shows the refusal at the top of the quote area.
    void ShowCreationPreCheckRefusal(const TGqlErrors &AErrors);

    // The controls, for the tests and the owning page.
    [[nodiscard]] TFendixEdit *ProductPrice() const { return edtProductPrice; }
    [[nodiscard]] TFendixButton *ShowMenu() const { return btnShowMenu; }
    [[nodiscard]] TFendixLabel *DefferedPrice() const { return lblDefferedPrice; }
    [[nodiscard]] TFendixLabel *AppliedDeliveryTip() const { return lblAppliedDeliveryTipPrice; }
    [[nodiscard]] TFendixPanel *PriceAddInfo() const { return panelPriceAddInfo; }
    [[nodiscard]] TFendixLabel *TotalPayPrice() const { return lblTotalPayPrice; }
    [[nodiscard]] TFendixButton *Card() const { return btnCard; }
    [[nodiscard]] TFendixButton *Cash() const { return btnCash; }
    [[nodiscard]] TFendixButton *PrePaid() const { return btnPrePaid; }
    [[nodiscard]] TFendixLinkLabel *SplitPayment() const { return linkSplitPayment; }
    [[nodiscard]] TFendixPanel *TaxFreePanel() const { return panelTaxFreePayPrice; }
    [[nodiscard]] TFendixLabel *CupCount() const { return lblTaxFreePayPriceCount; }
    [[nodiscard]] TFendixButton *CupMinus() const { return btnMinCount; }
    [[nodiscard]] TFendixButton *CupPlus() const { return btnAddCount; }
    [[nodiscard]] TFendixLabel *DropWishAt() const { return lblDropWishAt; }
    [[nodiscard]] TFendixLinkLabel *EditReservation() const { return linkEditReservation; }
    [[nodiscard]] TFendixCheckBox *Confirm() const { return chkConfirm; }

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // ---- UFrameCreateOrder.cpp: building, loading, saving, actions
    void BuildControls();
    void ConnectControls();
    void LayOutPage(const TOrderEditorGrid &AGrid) override;
    int LayOutDelivery(int ALeft, int ATop, int AWidth);
    void FillEditors(TOrder &AOrder);
    void RefreshAddressLabels();
    void RefreshMenuButton();
    void ShowPriceNotes(const TSheetPriceResult &AResult);
    void SaveSheet();
    void SaveSheetAndRefreshTab();
    void ShowToast(const QString &AText, bool AWarning);
    [[nodiscard]] bool TaxFreeApplied() const;
    [[nodiscard]] TSheetPayment CheckedPayment() const;
    void CheckPayment(TSheetPayment APayment);
    void ReadStoreMemosDone();
    void CreateWith(bool APrimary);
    void ButtonPressed(bool APrimary) override { CreateWith(APrimary); }
    [[nodiscard]] TOrder *EditedOrder() const override { return Sheet(); }
    [[nodiscard]] bool ValidateOrder();

    // ---- UFrameCreateOrder.Editors.cpp: the editors' handlers
    void PhoneChanged() override;
    void PhoneExited() override;
    void OpenAddressSearch() override;
    void DetailChanged();
    void DetailExited();
    // Shows AText in the amount editor without running its change handler; AEditing: digits
    // being typed (at most kMaxAmountDigits), else the amount as currency.
    void SetPriceText(const QString &AText, bool AEditing);
    void PriceEntered();
    void PriceChanged();
    void PriceExited();
    // Recomputes the sheet's amounts; false when the computation failed (the amounts are then 0
    // and the note says so).
    bool CalculatePrice(bool AKeepPayments);
    [[nodiscard]] QString PriceDigits() const;
    // The amount editor's value; 0 for none or for more digits than an amount takes.
    [[nodiscard]] std::int64_t PriceValue() const;
    void PaymentPressed(TSheetPayment APayment);
    void SplitPaymentClicked();
    void CupMinusPressed();
    void CupPlusPressed();
    [[nodiscard]] int CupCountShown() const;
    void SetCupCount(int ACount);
    void MemoChosen(int AIndex, QString &AText) override;
    void MemoChanged();
    void MemoExited() override;
    void PackingChanged();
    void UntactChanged();
    void ReservationChanged();
    void EditReservationClicked();
    void ShowReservationTime();
    void MenuButtonPressed();

    // ---- UFrameCreateOrder.Quote.cpp: pickup minutes and the delivery quote
    void RebuildPickupChoices();
    void SelectPickupChoice(int AIndex);
    void SelectDefaultPickupAfterLoading();
    void PickupChosenByHand();
    void RefreshPickupTitle();
    void ApplyPickupWishAt();
    // Asks for a new quote; AAtOnce skips the typing pause.
    void ReloadDeliveryCharges(bool ASetDefaultRefreshPickupWishAt, bool AAtOnce = true);
    // Whether ASheet may be quoted now (the caller applied its pickup time first).
    [[nodiscard]] bool QuoteAllowedNow(const TOrder &ASheet) const;
    bool SendQuote(std::uint64_t ATicket);
    // Reads the quote of ACopy (the quote reader's, else the server's).
    void ReadQuote(TOrder &ACopy, int AStoreId, TOnQueryCompletedRef AOnCompleted,
                   TOnQueryErrorRef AOnError);
    void QuoteArrived(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket);
    void QuoteFailed(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket,
                     const TGqlErrors &AErrors);
    void RelayoutQuoteArea();
    void QuoteFolded() override { RelayoutQuoteArea(); }

    QWidget *FOwnerForm;
    TOrder *FOrder = nullptr;
    TLifetimeToken FOrderAlive; // FOrder's lifetime, asked before every use
    TObject *FPickerOrderRef = nullptr;
    TOrderList *FCurrentOrders = nullptr;
    TOrderModifyType FModifyType = TOrderModifyType::omtNone;
    bool FDataUpdating = false;
    std::unique_ptr<TPredefinedOrderMemoList> FMemos;
    bool FIsComplexPayment = false;
    bool FCanChangePickupWishAt = false;
    bool FCanRequestDelivery = false;
    QString FPrevPriceStr;
    bool FMemoAdded = false;
    // Handlers that write back are quiet while the editors are filled or rewritten from code.
    bool FFilling = false;
    bool FSettingReservation = false;
    bool FSelectingPickup = false;
    QList<int> FPickupChoices;
    TDeliveryQuoteScheduler *FQuotes = nullptr;
    TQuoteReader FQuoteReader;

    // Controls (the design's names) besides the shared ones.
    TFendixEdit *edtDummy;
    TFendixPanel *panelMenuPrice;
    TFendixLabel *lblTitleMenuPrice;
    TFendixLabel *lblTitleMenuPriceSingleCupDeposit;
    TFendixEdit *edtProductPrice;
    TFendixButton *btnShowMenu;
    TFendixPanel *panelPriceAddInfo;
    TFendixLabel *lblDefferedPrice;
    TFendixLabel *lblAppliedDeliveryTipPrice;
    TFendixPanel *panelTotalPrice;
    TFendixLabel *lblActualPayPriceDesc;
    TFendixLabel *lblTotalPayPrice;
    TFendixLabel *lblTotalPayPriceSingleCupDeposit;
    TFendixButton *btnCard;
    TFendixButton *btnCash;
    TFendixButton *btnPrePaid;
    TFendixLinkLabel *linkSplitPayment;
    TFendixPanel *panelTaxFreePayPrice;
    TFendixLabel *lblTitleTaxFreePayPrice;
    TFendixLabel *lblTaxFreePayPriceCount;
    TFendixButton *btnMinCount;
    TFendixButton *btnAddCount;
    TFendixPanel *panelDeliveryOptions;
    TFendixLabel *lblDropWishAt;
    TFendixLinkLabel *linkEditReservation;
    TFendixCheckBox *chkConfirm;
};
