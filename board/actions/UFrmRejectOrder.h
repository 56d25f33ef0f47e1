#pragma once

// Refusing an order of an order platform that still waits for acceptance, with one of five
// fixed reasons. The popup works on its own copy of the order; it closes with mrOk once the
// server rejected the order (and tells the store's other PCs, and a given owner goes back), and
// with mrAbort when the order stops needing acceptance while it is open. GUI thread only.

#include "UOrderPopupForms.h"

#include <QString>

#include <memory>
#include <vector>

class TOrder;
class TRejectReasonList;

class TFrmRejectOrder final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    TFrmRejectOrder(const TCreateArgs &AArgs, const TOrder *AOrder);
    ~TFrmRejectOrder() override;

    // Opens the popup over the main window for a copy of AOrder. AData: [the owner window's
    // handle], which goes back (UmGoBack) after a reject.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const QVariantList &AData = {});

    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    // The reason buttons in order, and the reason the checked one sends (empty when none is).
    [[nodiscard]] const std::vector<TFendixButton *> &ReasonButtons() const { return FButtonList; }
    [[nodiscard]] QString SelectedReason() const;

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return FOrder != nullptr; }
    void LayOutMiddle() override;

private:
    void ReasonsRead();

    std::shared_ptr<TOrder> FOrder;
    bool FOwnerHandle = false;
    std::unique_ptr<TRejectReasonList> FReasons;
    std::vector<TFendixButton *> FButtonList;
};
