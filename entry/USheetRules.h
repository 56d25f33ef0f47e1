#pragma once

// The decisions of the new-order sheet, apart from its widgets: which actions are enabled, the
// validation before creation, the cup counter, the memo choice, the phone check, the pickup
// minutes, when a delivery quote may be asked for, how a refused quote reads and how the
// quoted pickup time reads. The sheet (UFrameCreateOrder) only shows these decisions, so every
// rule is tested on plain values. GUI thread only: the locale tables are read.

#include "UDeliveryPossibleRules.h"
#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QList>
#include <QString>

#include <cstdint>

struct TGqlErrors;
class TOrder;
class TStore;

// ---- Action enablement

struct TSheetActionInput
{
    bool Busy = false;
    bool HasSheet = false;
    bool PhoneHasText = false;
    bool PickupChosen = false; // the pickup box shows a choice
    bool IsPacking = false;
    bool MainAddressHasText = false;
    bool PaymentChecked = false; // one of the three payment buttons
    QString AmountDigits;        // the amount editor's digits
    bool AmountHasText = false;  // the amount editor's text (formatted or not) is not empty
    bool ConfirmVisible = false; // reorders: the confirmation box
    bool ConfirmChecked = false;
    bool UntactChecked = false;      // the contact-free box
    bool ReservationChecked = false; // the reservation box
    bool CanRequestDelivery = false; // the last quote succeeded, or no delivery is needed
    bool CanChangePickupWishAt = false;
};

struct TSheetActions
{
    bool Ready = false;
    bool Confirmed = false;
    bool Primary = false;          // agency delivery, or the packing receipt
    bool Secondary = false;        // self delivery
    bool SecondaryVisible = false; // not for packing sheets
    bool PackingEnabled = false;
    bool EditorsEnabled = false;  // phone, amount, menu button, memo
    bool AddressEnabled = false;  // address panel, map button, detail address
    bool PaymentsEnabled = false; // payment buttons and the complex payment link
    bool PickupEnabled = false;
    // Contact-free and reservation are a delivery's (a packing order is created without them):
    // on a packing sheet their boxes only clear a tick, and a kept reservation's time is not
    // edited.
    bool UntactEnabled = false;
    bool ReservationEnabled = false;     // the box and the reservation's time beside it
    bool ReservationEditEnabled = false; // the link that edits the reservation's time
};

[[nodiscard]] TSheetActions SheetActions(const TSheetActionInput &AInput);

// ---- Validation before creation

struct TSheetValidationInput
{
    bool PhoneValid = false; // the phone editor's own check passed
    bool IsUntact = false;
    TPaymentType PaymentType = TPaymentType::pytNone;
    bool IsReservation = false;
    TDateTime DropWishAt = 0;
    TDateTime Now = 0; // server-synchronised
    bool TaxFreeApplied = false;
    std::int64_t TaxFreePayPrice = 0;
    std::int64_t ActualPayPrice = 0;
    std::int64_t PaymentCashPrice = 0;
    std::int64_t PaymentCardPrice = 0;
    std::int64_t PrepaidPrice = 0;
};

struct TSheetValidation
{
    bool Ok = true;
    QString Toast; // empty with a failing phone (the phone editor's title says why)
};

// The first failing test, in order: phone; contact-free with a payment at the door; a
// reservation less than 90 minutes ahead; (cup deposit charged) deposit with prepaid, deposit
// above the amount, deposit above both amounts at the door; a split that does not add up to
// the amount to pay.
[[nodiscard]] TSheetValidation ValidateSheet(const TSheetValidationInput &AInput);

inline constexpr int kReservationLeadSeconds = 5400;

// ---- Cup counter

struct TCupStep
{
    int Count = 0;
    bool Changed = false;
    QString Toast; // a refusal, shown as a warning
};

// One more cup with the amount AAmount: refused when the deposit would pass the amount or the
// count is at its maximum.
[[nodiscard]] TCupStep AddCup(int ACount, std::int64_t AAmount);
// One cup less (nothing at 0).
[[nodiscard]] TCupStep RemoveCup(int ACount);

// ---- Memo

inline constexpr int kMaxMemoLength = 250;

// The memo after choosing a predefined memo AContent: AContent alone, or the current text,
// " // " and AContent; trimmed and cut at kMaxMemoLength characters.
[[nodiscard]] QString AppendPredefinedMemo(const QString &ACurrent, const QString &AContent);
// A predefined memo's item text in the drop-down.
[[nodiscard]] QString PredefinedMemoItemText(const QString &AContent, bool AIsUntact);

// ---- Phone

struct TPhoneCheck
{
    bool Valid = false;
    QString TitleText; // the editor's title: the plain title, or the title and the reason
};

// Checks the phone editor's text (in its separated form).
[[nodiscard]] TPhoneCheck CheckSheetPhone(const QString &AText);

// ---- Pickup minutes

// The choices themselves (PickupMinuteChoices, FirstChoiceFrom) are the popups' too:
// UDeliveryPossibleRules.h.
// The default after loading a sheet: the store's active agency's pickup minimum, else the
// store's prepare time (10 when negative or without a store).
[[nodiscard]] int DefaultPickupChoiceAfterLoading(const QList<int> &AChoices, const TStore *AStore);
// The default after an accepted quote of the agency ADeliveryAgencyId: that agency's pickup
// minimum, else the store's prepare time; the first choice when that is 0 or less.
[[nodiscard]] int DefaultPickupChoiceAfterQuote(const QList<int> &AChoices, const TStore *AStore,
                                                const QString &ADeliveryAgencyId);
// The pickup time a choice text gives: ANow plus its digits in minutes, or 5 minutes without
// digits.
[[nodiscard]] TDateTime PickupWishAtOf(const QString &AChoiceText, TDateTime ANow);

// ---- Delivery quote

struct TQuoteConditions
{
    bool PickupValid = false;
    bool HasAddress = false; // a road or a jibun address
    TDateTime PickupWishAt = 0;
    TDateTime Now = 0;
    std::int64_t ActualPayPrice = 0;
    TPaymentType PaymentType = TPaymentType::pytNone;
};

// Whether a quote may be asked for: a valid pickup choice in the future, an address, and either
// nothing to pay or a chosen payment.
[[nodiscard]] bool QuoteAllowed(const TQuoteConditions &AConditions);
// Whether a quote asked for the copy AAsked still fits the sheet ASheet.
[[nodiscard]] bool QuoteFitsSheet(const TOrder &AAsked, const TOrder &ASheet);
// Whether the failure of a quote asked for AAsked is for another address than ASheet's now.
[[nodiscard]] bool QuoteFailureForOtherAddress(const TOrder &AAsked, const TOrder &ASheet);
// The text of a refused quote: QuoteRefusalText (UDeliveryPossibleRules.h).

struct TQuotePickupText
{
    QString Description;
    QString Time;
};

// How the quoted pickup time reads: a reservation's as a date and time, otherwise as minutes
// from ANow.
[[nodiscard]] TQuotePickupText QuotePickupText(bool AIsReservation, TDateTime APickupExpectedAt,
                                               TDateTime ANow);

// ---- Address labels

struct TSheetAddressLabels
{
    QString Main;
    QString Sub;
    QString MainBadge; // empty: hidden
    QString SubBadge;
    bool MapVisible = false;
};

[[nodiscard]] TSheetAddressLabels SheetAddressLabels(const TOrder &ASheet, TAddressType AMain);

// The reorder badge's text; empty for a sheet that is not a reorder.
[[nodiscard]] QString ReorderBadgeText(const TOrder &ASheet);
// The digits of AText in the order they appear.
[[nodiscard]] QString DigitsOf(const QString &AText);
