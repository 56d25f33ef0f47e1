#pragma once

// What the modify-order page decides without a widget: which times and fields the store may
// change, the rows of the pickup and drop minute lists, which of the six updates a save sends,
// how the fields of one update are carried from one order to another, and the text of a refused
// update. Plain functions over the order records, tested by tables. GUI thread only (the locale
// texts).

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct TGqlErrors;
class TOrder;

// ---- Edit permissions

struct TModifyPermissions
{
    bool CanEditCustomerPhone = true;
    bool CanEditAddress = true;
    bool CanEditPayment = true;
    bool CanEditMemo = true;
    bool CanChangeUntact = true;
    // The locale key of the warning the page shows once filled; empty for none.
    QString ToastKey;
};

// Whether the pickup wish time may change for AOrder opened as AModifyType.
[[nodiscard]] bool CanChangePickupWishAt(const TOrder &AOrder, TOrderModifyType AModifyType);
// The permissions after an immediate re-request of a reservation whose current delivery was
// cancelled as ACancelType (everything editable, no warning, for other cancel types).
[[nodiscard]] TModifyPermissions PermissionsForCancelType(TDeliveriesCancelType ACancelType);

// ---- The minute lists

// Whole minutes from ANow to AAt, to the nearest minute (negative when AAt has passed).
[[nodiscard]] int MinutesUntil(TDateTime AAt, TDateTime ANow);
// AMinutes (0 when negative) raised to the next multiple of 5 strictly above it.
[[nodiscard]] int NextFiveAbove(int AMinutes);

// One list of minute choices. With a no-change row, row 0 keeps the stored time and shows the
// minutes left to it; every other row sets the time to now plus its minutes.
struct TMinuteList
{
    QStringList Rows;
    QList<int> Minutes; // one for each row; row 0 of a no-change list holds the minutes left
    bool HasNoChangeRow = false;
};

// The text of the no-change row for AMinutesLeft ("12분 후(변경 없음)", "3분 전(변경 없음)").
[[nodiscard]] QString NoChangeRowText(int AMinutesLeft);
// Whether a row's text is a no-change row.
[[nodiscard]] bool IsNoChangeRow(const QString &ARowText);

// The pickup list: AMinutesLeft to the stored pickup wish time (or the store's prepare time
// without one) for the no-change row, then eight rows from the next five above it.
[[nodiscard]] TMinuteList PickupMinuteList(int AMinutesLeft);

struct TDropListInput
{
    // The chosen pickup minutes; none when the pickup list offers no choice.
    std::optional<int> PickupMinutes;
    // Minutes left to the stored expected drop time; none without one.
    std::optional<int> MinutesToExpectedDrop;
    // The order's current delivery is an agency's.
    bool HasAgencyDelivery = false;
    // The pickup list shows its no-change row as the choice.
    bool PickupUnchanged = false;
};
// The drop list, built from the pickup choice. Without a stored expected drop time there is
// nothing to keep, so the list has no no-change row.
[[nodiscard]] TMinuteList DropMinuteList(const TDropListInput &AInput);

// ---- The six updates of a save, in the order they are sent

enum class TModifyStep : int {
    mstPaymentInfo,
    mstDropInfo,
    mstOrdererMemo,
    mstPhoneInfo,
    mstPickupWishAt,
    mstDropExpectedAt
};
inline constexpr int kModifyStepCount = 6;
inline constexpr std::array<TModifyStep, kModifyStepCount> kModifySteps{
    TModifyStep::mstPaymentInfo, TModifyStep::mstDropInfo,     TModifyStep::mstOrdererMemo,
    TModifyStep::mstPhoneInfo,   TModifyStep::mstPickupWishAt, TModifyStep::mstDropExpectedAt};

// The step's name in logs ("paymentInfo", "dropInfo", ...).
[[nodiscard]] const char *ModifyStepName(TModifyStep AStep);
// The locale key of the step's name shown to the store.
[[nodiscard]] QString ModifyStepTextKey(TModifyStep AStep);

// Whether AEdited differs from AOriginal in the fields AStep sends. The pickup step never
// applies to a reservation, the expected-drop step only to platform orders.
[[nodiscard]] bool StepChanged(TModifyStep AStep, const TOrder &AEdited, const TOrder &AOriginal);
// Copies the fields AStep sends from AFrom into ATo (the address record and location with the
// drop address, the lines with the payment).
void CopyStepFields(TModifyStep AStep, const TOrder &AFrom, TOrder &ATo);
// Whether AEdited differs from AOriginal in any field a save sends.
[[nodiscard]] bool OrderEdited(const TOrder &AEdited, const TOrder &AOriginal);

// The warning shown for a refused update.
[[nodiscard]] QString ModifyRefusalText(const TGqlErrors &AErrors);

// The primary button's check: the locale key of the refusal, empty when the order may be saved.
// A contact-free order must be prepaid.
[[nodiscard]] QString UntactPaymentRefusalKey(const TOrder &AOrder);

// ---- The price summary

struct TModifyPriceSummary
{
    QString MenuPrice;   // the total pay price
    QString MenuCount;   // the number of lines, or the choose-menu text without lines
    QString TotalPrice;  // the actual pay price
    QString PaymentType; // empty without a payment
    QStringList Lines;   // the notes under the menu price, in order
};
[[nodiscard]] TModifyPriceSummary ModifyPriceSummary(const TOrder &AOrder);
