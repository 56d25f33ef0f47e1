#pragma once

// The request of an additional delivery: a second rider for an order under way, without
// changing the order. The store picks why (the goods did not fit, a product was forgotten or
// faulty, or another reason written in 1 to 40 characters), the prepare minutes (not for a
// reservation, whose rider comes when the order's does), and sees the agency's quote for the
// addition in the delivery-possible box before it asks.
//
// The popup works on its own copies of the order and its current delivery and ends with mrOk
// after a successful request (the sync message sent, the receipts of an accepted platform order
// printed), with the refusal handler's result when that asks to close, or with mrCancel. The
// chosen reason type is kept as a value; the choice box only shows its caption. While a request
// runs or the box reads its quote the popup is busy and cannot be closed. Made, run and freed by
// each Execute. GUI thread only.

#include "UOrderPopupForms.h"
#include "UTypes.Orders.h"

#include <QString>

#include <array>
#include <memory>

struct TGqlErrors;
class TDelivery;
class TFendixButton;
class TFendixCheckBox;
class TFendixDropDownItemBox;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TOrder;

// The reason types the store chooses among, in the order the list shows them.
inline constexpr std::array<TDeliveriesAdditionType, 4> kAdditionTypes = {
    TDeliveriesAdditionType::datOverload, TDeliveriesAdditionType::datMissoutProduct,
    TDeliveriesAdditionType::datClaimProduct, TDeliveriesAdditionType::datEtc};
inline constexpr int kAdditionReasonMaxLength = 40;

// The reason as sent: blanks and control characters removed at both ends.
[[nodiscard]] QString CleanAdditionReason(const QString &AText);
// A request may go with AType and the cleaned AReason: any type but none, and for "other" a
// reason of 1 to 40 characters.
[[nodiscard]] bool AdditionReasonAccepted(TDeliveriesAdditionType AType, const QString &AReason);
// The caption of a type in the choice box (its short locale text); empty for none.
[[nodiscard]] QString AdditionTypeCaption(TDeliveriesAdditionType AType);

// The list of the four reason types, as radio buttons under a line of description. It floats
// over the popup under the choice box while open.
class TFrameSelectAdditionType final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSelectAdditionType(QWidget *AParent);
    [[nodiscard]] static TFrameSelectAdditionType *Attach(QWidget *AParent);

    // The first checked type in list order, none when no button is checked. Writing checks the
    // button of the type (none unchecks every button).
    [[nodiscard]] TDeliveriesAdditionType SelectedType() const;
    void SetSelectedType(TDeliveriesAdditionType AType);
    [[nodiscard]] TFendixButton *Button(TDeliveriesAdditionType AType) const;
    [[nodiscard]] static int DesignHeight();

signals:
    void AdditionTypeSelected(TDeliveriesAdditionType AType);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *panelMinute;
    TFendixLabel *lblSelectMinuteTitle;
    std::array<TFendixButton *, kAdditionTypes.size()> FButtons{};
};

class TFrmRequestDeliveryAddition final : public TDeliveryPossiblePopup
{
    Q_OBJECT
public:
    TFrmRequestDeliveryAddition(const TCreateArgs &AArgs, const TOrder *AOrder,
                                const TDelivery *ADelivery);
    ~TFrmRequestDeliveryAddition() override;

    static TModalResult Execute(const TOrder &AOrder, const TDelivery &ADelivery);

    // The order and the delivery (each only when it is the one held) are copied in.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    [[nodiscard]] TFendixButton *PrimaryButton() const { return btnPrimary; }
    [[nodiscard]] TFendixButton *SecondaryButton() const { return btnSecondary; }
    [[nodiscard]] TFendixDropDownItemBox *TypeBox() const { return dropAdditionType; }
    [[nodiscard]] TFrameSelectAdditionType *TypeList() const { return FFrameAdditionType; }
    [[nodiscard]] TFendixEdit *ReasonEdit() const { return edtAdditionReason; }
    // Shown, ticked and fixed for a reservation, with the customer's wished drop time.
    [[nodiscard]] TFendixCheckBox *ReservationBox() const { return chkIsReservation; }
    [[nodiscard]] bool ErrorShown() const;
    [[nodiscard]] QString ErrorText() const;
    [[nodiscard]] TDeliveriesAdditionType SelectedType() const { return FSelectedType; }
    // Chooses a type as the list's click does.
    void ChooseType(TDeliveriesAdditionType AType);

protected:
    void UpdateActions() override;
    void showEvent(QShowEvent *AEvent) override;
    void LayOutUpper() override;

private:
    void Request();
    void RequestSucceeded();
    void RequestFailed(const QString &AContent, const TGqlErrors &AErrors);
    void ShowTypeList(bool AShow);
    void UpdateBusy();

    std::unique_ptr<TOrder> FOrder;
    std::unique_ptr<TDelivery> FDelivery;
    TDeliveriesAdditionType FSelectedType = TDeliveriesAdditionType::datNone;
    bool FRequestRunning = false;
    bool FStarted = false;

    TFendixButton *btnPrimary;
    TFendixButton *btnSecondary;
    TFendixDropDownItemBox *dropAdditionType;
    TFendixEdit *edtAdditionReason;
    TFendixCheckBox *chkIsReservation;
    TFendixPanel *panelAdditionError;
    TFendixLabel *lblAdditionError;
    TFrameSelectAdditionType *FFrameAdditionType;
};
