#pragma once

// Cancelling an order from the store's side: the yes/no popup TFrmCancelOrder (its description
// says that a running delivery is cancelled too) and the cancellation itself, CancelOrder, which
// the hide popup, the detail page and the resolve guide run as well. A cancellation prints the
// cancellation receipt when printing is on, tells the store's other PCs and has the left menu
// read the deposits again. GUI thread only.

#include "UOrderPopupForms.h"

#include <QString>

#include <functional>
#include <memory>

struct TGqlErrors;
class TOrder;

// A refused cancellation: the reply's text and its errors.
using TOnCancelFailed = std::function<void(const QString &AContent, const TGqlErrors &AErrors)>;

// The cancel and hide popups: a question on a copy of the order, answered by the cancellation.
// The popup closes with mrOk once the server cancelled the order; a refusal that makes another
// try pointless closes it with mrCancel after its toast, any other keeps it open.
class TOrderCancelPopup : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    TOrderCancelPopup(const TCreateArgs &AArgs, const TOrder *AOrder, const char *ATitleKey,
                      const char *ACancelKey, const char *AConfirmKey);
    ~TOrderCancelPopup() override;

    // The copy is refilled from a new record of the same order.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;
    [[nodiscard]] const TOrder *Order() const { return FOrder.get(); }

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return FOrder != nullptr; }

    std::shared_ptr<TOrder> FOrder;
    double FOrderId = 0;
};

class TFrmCancelOrder final : public TOrderCancelPopup
{
    Q_OBJECT
public:
    TFrmCancelOrder(const TCreateArgs &AArgs, const TOrder *AOrder);

    // Opens the popup over the main window for a copy of AOrder. AData: [the owner window's
    // handle] of an opener that goes back once the order is cancelled (the opener does).
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const QVariantList &AData = {});

    // Cancels order AOrderId on the server (AOrder: the record whose receipt prints; nothing
    // happens without one). AOnCompleted runs once it is cancelled, without waiting for the
    // receipt; AOnFailed with the refusal.
    static void CancelOrder(const TOrder *AOrder, double AOrderId,
                            std::function<void()> AOnCompleted, TOnCancelFailed AOnFailed);

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    TFendixLabel *lblDesc;
};
