#pragma once

// The store's answer to an agency's extra charge on an order's current delivery: the accept or
// the refusal sent to the server, and one toast with the outcome. The question itself is the
// delivery popups' (IDeliveryPopups::ShowExtraCharge); the order actions' handler asks it and
// answers through this helper (HandleExtraCharge). GUI thread only.

#include <QString>

#include <functional>
#include <memory>

class TOrder;

// Runs after every answer, whatever its outcome (the caller reads the delivery quote again).
using TRefreshDeliveryPossible = std::function<void()>;

// What the toast after an answer says. AAccept: the store agreed. ACode and AStatus: the code and
// the message of the first error (empty after a success); a charge no longer waiting for an
// answer ("INVALID_STATUS") names its state in the message: a charge just "CREATED" is news, any
// other state a warning.
struct TExtraChargeToast
{
    QString Text;
    bool Warning = false;
};
[[nodiscard]] TExtraChargeToast ExtraChargeToast(bool ASucceeded, bool AAccept,
                                                 const QString &ACode, const QString &AStatus);

class TExtraChargeHelper final
{
public:
    // Sends the store's answer for the current delivery of AOrder (kept alive until the answer)
    // for the current store; then the toast, then AOnCompleted.
    void AcceptExtraChargeAsync(std::shared_ptr<TOrder> AOrder,
                                TRefreshDeliveryPossible AOnCompleted);
    void RejectExtraChargeAsync(std::shared_ptr<TOrder> AOrder,
                                TRefreshDeliveryPossible AOnCompleted);
    // The toast of an answer's outcome, then AOnCompleted.
    static void ShowToastMessage(bool AIsRequestSuccess, bool AExtraChargeType,
                                 const TRefreshDeliveryPossible &AOnCompleted,
                                 const QString &ACurrentStatus, const QString &ACode);

private:
    void Answer(bool AAccept, std::shared_ptr<TOrder> AOrder,
                TRefreshDeliveryPossible AOnCompleted);
};

// The program's helper (it keeps no state).
[[nodiscard]] TExtraChargeHelper &ExtraChargeHelper();
