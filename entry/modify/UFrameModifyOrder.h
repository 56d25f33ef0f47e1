#pragma once

// The page on which the store changes an order that is still running: the customer's phone,
// the drop address and its detail, the store memo, the contact-free flag, the products and price
// (through the products picker and the price popup), the pickup wish time and, for platform
// orders, the store's expected drop time. It shows the agency box and the charge breakdown and
// asks for a new quote whenever the address, the price or the pickup time change; a failed quote
// keeps the order from being saved until a later one succeeds.
//
// The page edits the order the main window hands it (not owned; the picker and the price popup
// edit the same record) and keeps its own copy of the order as read, which the save compares
// against (UModifyOrderChains). The two minute lists count down once a second on the program's
// due timer while their no-change row is chosen. GUI thread only.

#include "ULifetimes.h"
#include "UModifyOrderRules.h"
#include "UOrderEditorPage.h"
#include "UTypes.Base.h"
#include "UTypes.Model.h"
#include "UTypes.Orders.h"

#include <QList>

#include <cstdint>
#include <memory>

class TDeliveryQuoteScheduler;
class TDueTimer;
class TFendixButton;
class TFendixCheckBox;
class TFendixDropDownItemBox;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TObject;
class TOrder;
class TPredefinedOrderMemoList;

class TFrameModifyOrder final : public TOrderEditorPage
{
    Q_OBJECT
public:
    TFrameModifyOrder(QWidget *AParent, TFendixFormAnalytic *ACaller);
    ~TFrameModifyOrder() override;
    // Creates the page in AParent, sized to it and shown.
    [[nodiscard]] static TFrameModifyOrder *Attach(QWidget *AParent);

    // Empties every editor; no order is shown afterwards.
    void ClearEditors();
    // Reads the store's predefined memos into the memo's drop-down.
    void RefreshStoreOrderMemos();
    // Shows AOrder (not owned). AOverwriteOrgOrder: the order as it stands now is the one a save
    // compares against (a fresh read); otherwise the copy kept before stays (the order comes
    // back from the picker). A non-zero AModifyType replaces the page's.
    void RefreshOrder(TOrder *AOrder, bool AOverwriteOrgOrder, TOrderModifyType AModifyType);
    // The order shown stays as staff left it (what is typed, the focus and the caret): only what
    // comes from outside it, the delivery quote with the agencies' service, is asked again.
    void RefreshQuote() { ReloadDeliveryCharges(); }
    // Saves the order (the primary button's work once checked).
    void ModifyOrder(TDeliveriesDeliveryType ADeliveryType);
    bool CanRemoveFrame() override;

    // ---- What the save needs of the page
    // The order shown, or nullptr (none, or freed by its owner).
    [[nodiscard]] TOrder *Order() const;
    [[nodiscard]] const TOrder *OrgOrder() const { return FOrgOrder.get(); }
    [[nodiscard]] TOrderModifyType ModifyType() const { return FModifyType; }
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    void SetDataUpdating(bool AValue);
    // The save ended: ACompleted set, leaving asks nothing.
    void SetModifyCompleted(bool ACompleted);
    [[nodiscard]] bool ModifyCompleted() const { return FModifyCompleted; }
    // A save stopped at AFailed: AServerOrder is the order the server holds now, AEdited the
    // edits as saving began. The page compares against the server's order from now on, shows it
    // with the edits of every update not saved put back, and names what was saved.
    void ShowFailedSave(const TOrder &AServerOrder, const TOrder &AEdited,
                        const QList<TModifyStep> &ASaved, TModifyStep AFailed);
    // Whether the order differs from the order as read in anything a save sends.
    [[nodiscard]] bool OrderEdited() const;
    // The updates ASaved reached the server with AEdited's values: the page counts them as read,
    // so that a later save (a refused re-request pressed again) does not send them once more.
    void CountAsSaved(const TOrder &AEdited, const QList<TModifyStep> &ASaved);

    // Re-evaluates which actions are enabled (after every change).
    void UpdateActions();
    // One tick of the countdown (the due timer's; tests call it after moving the clock).
    void SecondElapsed();
    [[nodiscard]] bool TimerRunning() const;
    [[nodiscard]] TDeliveryQuoteScheduler &Quotes() const { return *FQuotes; }
    [[nodiscard]] bool CanModifyState() const { return FCanModifyState; }
    [[nodiscard]] const TModifyPermissions &Permissions() const { return FPermissions; }
    [[nodiscard]] bool CanChangePickupWishAt() const { return FCanChangePickupWishAt; }

    // The controls, for the tests.
    [[nodiscard]] TFendixLabel *MenuPrice() const { return lblMenuPrice; }
    [[nodiscard]] TFendixLabel *MenuCount() const { return lblMenuCount; }
    [[nodiscard]] TFendixLabel *TotalPrice() const { return lblTotalPayPrice; }
    [[nodiscard]] TFendixLabel *PaymentType() const { return lblPaymentType; }
    [[nodiscard]] TFendixButton *ModifyPriceButton() const { return btnModifyPrice; }
    [[nodiscard]] TFendixButton *ModifyMenuButton() const { return btnModifyMenu; }
    [[nodiscard]] TFendixDropDownItemBox *DropExpectedAt() const { return dropDropExpectedAt; }
    [[nodiscard]] TFendixPanel *SaveResult() const { return panelSaveResult; }
    [[nodiscard]] TFendixLabel *SaveResultText() const { return lblSaveResult; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildControls();
    void ConnectControls();
    int LayOutDelivery(int ALeft, int ATop, int AWidth);
    void ShowToast(const QString &AKey) const;

    // Filling
    void FillEditors(TOrder &AOrder);
    void RefreshAddressLabels();
    void RefreshPrices();
    void BuildPickupList();
    void BuildDropList(std::optional<int> APickupMinutes);
    [[nodiscard]] bool PickupListShown() const;
    [[nodiscard]] bool DropListShown() const;
    [[nodiscard]] bool HasAgencyDelivery() const;
    // Fills ABox with AList, row 0 chosen; an edited time AEdited that differs from AOriginal
    // gets a row of its own, chosen.
    void FillMinuteList(TFendixDropDownItemBox *ABox, TMinuteList AList, TDateTime AEdited,
                        TDateTime AOriginal);
    // The minutes of ABox's chosen row (none when it is hidden or nothing is chosen).
    [[nodiscard]] std::optional<int> ChosenMinutes(const TFendixDropDownItemBox *ABox) const;
    void StartTimer();
    void StopTimer();

    // Editors
    void PhoneChanged() override;
    void PhoneExited() override;
    void OpenAddressSearch() override;
    void MemoChosen(int AIndex, QString &AText) override;
    void MemoExited() override;
    void PickupChosen();
    void DropChosen();
    // Writes the pickup list's choice into the order; returns its minutes (none for the
    // no-change row).
    std::optional<int> ApplyPickupChoice();
    void ApplyDropChoice();
    void ModifyPricePressed();
    void ModifyMenuPressed();
    void SaveWith(bool APrimary);

    // What the shared editor page asks of this page
    void LayOutPage(const TOrderEditorGrid &AGrid) override;
    [[nodiscard]] TOrder *EditedOrder() const override { return Order(); }
    void QuoteFolded() override { LayOut(); }
    void ButtonPressed(bool APrimary) override { SaveWith(APrimary); }

    // The quote
    void ReloadDeliveryCharges();
    bool SendQuote(std::uint64_t ATicket);
    void QuoteArrived(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket);
    void QuoteFailed(const std::shared_ptr<TOrder> &ACopy, std::uint64_t ATicket,
                     const TGqlErrors &AErrors);

    TOrder *FOrder = nullptr;
    TLifetimeToken FOrderAlive = TLifetimeToken::Of(nullptr);
    // The picker's order variable (it may replace the record it points at).
    TObject *FPickerOrderRef = nullptr;
    std::unique_ptr<TOrder> FOrgOrder;
    std::unique_ptr<TPredefinedOrderMemoList> FMemos;
    TOrderModifyType FModifyType = TOrderModifyType::omtNormal;
    TModifyPermissions FPermissions;
    // The minutes of each row of the two lists.
    QList<int> FPickupMinutes;
    QList<int> FDropMinutes;
    bool FCanChangePickupWishAt = false;
    bool FCanChangeStoreDropExpectedAt = false;
    // The store picked a row of the drop list itself (its first row is only a suggestion).
    bool FDropChosen = false;
    bool FCanModifyState = true;
    bool FDataUpdating = false;
    bool FModifyCompleted = false;
    bool FFilling = false;
    TDeliveryQuoteScheduler *FQuotes = nullptr;
    std::unique_ptr<TDueTimer> tmrSecond; // the countdown, once a second

    // Controls (the design's names) besides the shared ones; the columns scroll above the
    // buttons and what a stopped save left.
    TFendixPanel *panelPrice;
    TFendixLabel *lblTitleMenuPrice;
    TFendixLabel *lblMenuPrice;
    TFendixLabel *lblMenuCount;
    TFendixLabel *lblPriceLines;
    TFendixLabel *lblTitleTotalPrice;
    TFendixLabel *lblPaymentType;
    TFendixLabel *lblTotalPayPrice;
    TFendixButton *btnModifyPrice;
    TFendixButton *btnModifyMenu;
    TFendixDropDownItemBox *dropDropExpectedAt;
    TFendixPanel *panelSaveResult;
    TFendixLabel *lblSaveResult;
};
