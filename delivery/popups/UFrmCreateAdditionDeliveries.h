#pragma once

// The question before an additional delivery: another rider for the order as it is ("추가
// 배달": mrAdditionDelivery), or a new order sheet copied from it ("다시 주문":
// mrReorderInstead); the close button answers mrCancel. At its foot the agency's contact
// centre. A reservation may get another rider only while its drop wish time is more than 90
// minutes away: the button turns off when that moment passes while the popup is open (a due
// timer checks every second). Made, run and freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"
#include "UTypes.Base.h"

#include <QString>

class TDueTimer;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// A reservation needs this long before its drop wish time for another rider.
inline constexpr int kAdditionReservationLeadSeconds = 90 * 60;

// Whether another rider may be asked for now: always for an order that is not a reservation,
// for a reservation while ANow + 90 minutes is still before ADropWishAt.
[[nodiscard]] bool AdditionDeliveryAllowed(bool AIsReservation, TDateTime ADropWishAt,
                                           TDateTime ANow);
// The contact line of agency ADeliveryAgencyId: empty for none or the store's own ("self") and
// for an agency without a phone; the maker's own agency ("marvento") in its contact-centre text,
// any other in the customer-centre text, the number with its dashes.
[[nodiscard]] QString AdditionAgencyContactText(const QString &ADeliveryAgencyId);

class TFrmCreateAdditionDeliveries final : public TOrderPopupForm
{
    Q_OBJECT
public:
    // AData: [the current delivery's agency id, the order's isReservation, its dropWishAt].
    explicit TFrmCreateAdditionDeliveries(const TCreateArgs &AArgs);
    ~TFrmCreateAdditionDeliveries() override;

    static TModalResult Execute(const QString &ADeliveryAgencyId, bool AIsReservation,
                                TDateTime ADropWishAt);

    [[nodiscard]] TFendixButton *AdditionButton() const { return btnAdditionDelivery; }
    [[nodiscard]] TFendixButton *ReorderButton() const { return btnReorder; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixLabel *ContactLabel() const { return lblDeliveryAgencyContract; }
    // The reservation's check runs.
    [[nodiscard]] bool ReservationTimerActive() const;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void CheckReservation();
    void LayOut();

    QString FDeliveryAgencyId;
    bool FIsReservation = false;
    TDateTime FDropWishAt = 0;
    TDueTimer *tmrReservation;

    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixPanel *panelAddtionDelivery;
    TFendixLabel *lblTitleAddtionDelivery;
    TFendixLabel *lblDescAdditionDelivery;
    TFendixButton *btnAdditionDelivery;
    TFendixPanel *panelReorder;
    TFendixLabel *lblTitleReorder;
    TFendixLabel *lblDescReorder;
    TFendixButton *btnReorder;
    TFendixPanel *panelBottom;
    TFendixLabel *lblDeliveryAgencyContract;
    TFendixButton *btnClose;
};
