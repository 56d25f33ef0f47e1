#pragma once

// The delivery-possible box of the popups that ask an agency for a rider (accepting an order,
// requesting and changing a delivery): it asks the server whether, at what price and with what
// pickup time the agency can deliver the order, lets the store choose the prepare minutes (the
// rider's pickup wish), for platform orders also the minutes after which the customer may expect
// the order, and shows the untact option of orders paid ahead.
//
// The box borrows the popup's order and delivery (RefreshContents) and never frees them: a quote
// is read into a copy, and its answer is copied into the delivery only while the box and its
// binding still stand. One quote runs at a time; a quote asked for while one runs goes out when
// that one has answered, and only the answer of the newest one shows. The box tells its popup
// when it is busy (DataUpdatingChanged) and when its height changed (RearrangeContents).
// GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"

#include <QList>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

struct TGqlErrors;
class TDelivery;
class TDeliveryQuoteScheduler;
class TFendixCheckBox;
class TFendixDropDownItemBox;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFrameDeliveryAgencyInfo;
class TFrameDeliveryChargeMain;
class TFrameSelectMinutes;
class TOrder;

class TFrameHandleDeliveryPossibleMain final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameHandleDeliveryPossibleMain(QWidget *AParent, QWidget *AOwnerForm);
    ~TFrameHandleDeliveryPossibleMain() override;
    // Made in AParent; its minute pickers float over AOwnerForm.
    [[nodiscard]] static TFrameHandleDeliveryPossibleMain *Attach(QWidget *AParent,
                                                                  QWidget *AOwnerForm);

    // Binds the order and the delivery (both stay the caller's; the delivery receives the
    // quote), shows the parts that fit the order, fills the prepare-minute choices and asks for
    // the first quote. A null order only clears the box.
    void RefreshContents(TOrder *AOrder, TDelivery *ADelivery);
    // Forgets the binding: a quote still running changes nothing when it answers.
    void ClearContents();
    // The box quotes an additional delivery of the bound order (the agency's price of a second
    // rider for it): no expected-drop choice, the untact option shown but not changeable, and
    // for a reservation no choice of prepare minutes. Set before RefreshContents.
    void SetDeliveryAddition(bool AValue) { FDeliveryAddition = AValue; }
    [[nodiscard]] bool IsDeliveryAddition() const { return FDeliveryAddition; }
    // One quote for a pickup at APickupWishAt; with ASelectDefaultPickupWishAt the default
    // prepare minutes are chosen from its answer. Nothing without a bound order.
    void ReadDeliveryPossible(bool ASelectDefaultPickupWishAt, TDateTime APickupWishAt);

    [[nodiscard]] bool CanChangeIsUntact() const;
    [[nodiscard]] bool CanChangeStoreDropExpectedAt() const;
    [[nodiscard]] bool IsUntact() const;
    // The server-synchronised now plus the chosen minutes (5 when none or 0).
    [[nodiscard]] TDateTime GetSelectedPickupWishAt() const;
    // 0 when the order's expected drop time is not the store's to choose.
    [[nodiscard]] TDateTime GetSelectedStoreDropExpectedAt() const;
    // True after a successful quote; false before the first, during one and after a failure.
    [[nodiscard]] bool DeliveryPossible() const { return FDeliveryPossible; }
    // A quote runs or waits to go out.
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // The box's height at 96 DPI for what it shows now.
    [[nodiscard]] int DesignHeight() const;

    // The controls, for the popups' layout and the tests.
    [[nodiscard]] TFendixDropDownItemBox *PickupBox() const { return dropPickupWishAt; }
    [[nodiscard]] TFendixDropDownItemBox *DropBox() const { return dropDropExpectedAt; }
    [[nodiscard]] TFrameSelectMinutes *PickupPicker() const { return FFramePickupMinute; }
    [[nodiscard]] TFrameSelectMinutes *DropPicker() const { return FFrameDropMinute; }
    [[nodiscard]] TFrameDeliveryAgencyInfo *AgencyBox() const { return FFrameDeliveryAgencyInfo; }
    [[nodiscard]] TFrameDeliveryChargeMain *ChargeBox() const { return FFrameDeliveryCharge; }
    [[nodiscard]] TFendixCheckBox *UntactBox() const { return chkIsUntact; }
    [[nodiscard]] QString CannotDeliverText() const;
    [[nodiscard]] bool CannotDeliverShown() const;
    [[nodiscard]] QString PickupMinimumText() const;
    [[nodiscard]] QString NoteText() const;
    [[nodiscard]] bool NoteShown() const;
    [[nodiscard]] const TDeliveryQuoteScheduler &Quotes() const { return *FQuotes; }

signals:
    // The box changed its height (the popup lays itself out again).
    void RearrangeContents();
    // DataUpdating changed.
    void DataUpdatingChanged(bool AUpdating);

protected:
    bool event(QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    bool SendQuote(std::uint64_t ATicket);
    // Takes the answer to the quote ATicket: whether the default pickup is to be chosen, or
    // nothing when the answer is to an older state (a newer quote has gone out meanwhile) or
    // outlived the binding.
    [[nodiscard]] std::optional<bool> TakeAnswer(std::uint64_t ATicket);
    void QuoteArrived(const std::shared_ptr<TDelivery> &AQuote, std::uint64_t ATicket);
    void QuoteFailed(std::uint64_t ATicket, const TGqlErrors &AErrors);
    void ShowQuote(const TDelivery &AQuote, bool ASelectDefault);
    void ResetQuoteParts();
    // The default prepare minutes (for a quote of that agency) and the expected drop after them.
    void SelectDefaultMinutes(const QString &ADeliveryAgencyId);
    void PickupChosen(int AMinute);
    void DropChosen(int AMinute);
    void RebuildDropChoices();
    void ShowPicker(TFrameSelectMinutes *APicker, bool AShow);
    void HidePickers();
    void UpdateDataUpdating();
    void LayOut();

    QPointer<QWidget> FOwnerForm;
    TOrder *FOrder = nullptr;
    TDelivery *FDelivery = nullptr;
    bool FDeliveryPossible = false;
    bool FDataUpdating = false;
    bool FCanChangeDropExpectedAt = false;
    bool FCanChangeIsUntact = false;
    bool FDeliveryAddition = false;
    // The default minute is being chosen from an answer: the choice asks for no new quote.
    bool FChoosingDefault = false;
    // The minutes chosen in the two boxes (-1: none), as their texts show them.
    int FPickupMinute = -1;
    int FDropMinute = -1;
    TDateTime FWantedPickupWishAt = 0;
    TDeliveryQuoteScheduler *FQuotes;

    TFendixPanel *panelMain;
    TFrameDeliveryAgencyInfo *FFrameDeliveryAgencyInfo;
    TFendixPanel *panelEdits;
    TFendixDropDownItemBox *dropPickupWishAt;
    TFendixDropDownItemBox *dropDropExpectedAt;
    TFendixPanel *panelCharge;
    TFrameDeliveryChargeMain *FFrameDeliveryCharge;
    TFendixPanel *panelCannotDelivery;
    TFendixLabel *lblCannotDelivery;
    TFendixImage *imgError;
    TFendixPanel *panelPickupMinimumAtMain;
    TFendixPanel *panelPickupMinimumAt;
    TFendixLabel *lblDescPickupMinimumAt;
    TFendixLabel *lblPickupMinimumAt;
    TFendixCheckBox *chkIsUntact;
    TFendixPanel *panelDescPrepareProduct;
    TFendixLabel *lblDescPrepareProduct;
    TFendixImage *imgInfo;
    TFrameSelectMinutes *FFramePickupMinute = nullptr;
    TFrameSelectMinutes *FFrameDropMinute = nullptr;
};
