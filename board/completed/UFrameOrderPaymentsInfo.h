#pragma once

// The card and branded-balance payments of a finished order: the section at the foot of the
// completed-order page with their sum (red when it is not what the rider was to collect) and
// the popup that lists each payment, newest approval first, with its card, approval number and
// rider. The section shows the page's order without owning it; the popup keeps its own copy.
// GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

#include <memory>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TOrder;
class TPopupListScroll;
struct TPaymentRowView;

class TFrameOrderPaymentsInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderPaymentsInfo(QWidget *AParent);
    [[nodiscard]] static TFrameOrderPaymentsInfo *Attach(QWidget *AParent);

    void RefreshContents(const TOrder *AOrder);
    // Hides the section and empties the total.
    void HideContents();
    [[nodiscard]] static int DesignHeight();

    [[nodiscard]] TFendixLabel *KindLabel() const { return lblPaymentType; }
    [[nodiscard]] TFendixLabel *TotalLabel() const { return lblTotalPaymentPrice; }
    [[nodiscard]] TFendixButton *DetailButton() const { return btnShowPaymentsDetail; }

signals:
    // The details button: the page opens the payments popup.
    void ShowPaymentsDetail();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    const TOrder *FOrder = nullptr;
    TFendixPanel *panelPaymentsInfo;
    TFendixLabel *lblTitleTotalPaymentPrice;
    TFendixLabel *lblPaymentType;
    TFendixLabel *lblTotalPaymentPrice;
    TFendixLabel *lblCurrencyUnit;
    TFendixButton *btnShowPaymentsDetail;
};

// One payment of the popup.
class TFrameShowPaymentItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowPaymentItem(QWidget *AParent);
    [[nodiscard]] static TFrameShowPaymentItem *Attach(QWidget *AParent);

    // Fills the row and sets its height (card rows are higher).
    void RefreshItem(const TPaymentRowView &ARow);

    [[nodiscard]] TFendixLabel *KindLabel() const { return lblCanceled; }
    [[nodiscard]] TFendixLabel *ChargeLabel() const { return lblCharge; }
    [[nodiscard]] TFendixLabel *TimeLabel() const { return lblApprovalAt; }
    [[nodiscard]] TFendixImage *StatusImage() const { return imgStatus; }
    [[nodiscard]] TFendixLabel *CardLabel() const { return lblCardInfo; }
    [[nodiscard]] TFendixLabel *RiderLabel() const { return lblRiderInfo; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    bool FCard = false;
    TFendixLabel *lblCanceled;
    TFendixLabel *lblCharge;
    TFendixLabel *lblApprovalAt;
    TFendixImage *imgStatus;
    TFendixPanel *panelRiderInfo;
    TFendixLabel *lblRiderInfo;
    TFendixPanel *panelCardInfo;
    TFendixLabel *lblCardInfo;
    TFendixPanel *panelApprovalNumber;
    TFendixLabel *lblApprovalNumber;
};

class TFrmShowPayments final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmShowPayments(const TCreateArgs &AArgs, const TOrder &AOrder);
    ~TFrmShowPayments() override;

    // Opens the popup over the main window for a copy of AOrder.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder);
    // Takes a copy of AOrder and lists its payments again.
    void RefreshOrder(const TOrder &AOrder);

    // The rows shown, in order.
    [[nodiscard]] QList<TFrameShowPaymentItem *> ShownRows() const;
    [[nodiscard]] TFendixLabel *TotalLabel() const { return lblTotalPaymentPrice; }
    [[nodiscard]] TPopupListScroll &Scroll() const { return *FScroll; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void FillList();
    void LayOut();

    std::unique_ptr<TOrder> FOrder;
    QList<TFrameShowPaymentItem *> FRows;
    int FContentHeight = 0;
    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixButton *btnClose;
    TFendixPanel *sbPayments;
    TFendixPanel *panelTotalPrice;
    TFendixLabel *lblTitleTotalPaymentPrice;
    TFendixLabel *lblPaymentType;
    TFendixLabel *lblTotalPaymentPrice;
    TFendixLabel *lblCurrencyUnit;
    TFendixScrollBar *sbVert;
    TPopupListScroll *FScroll;
};
