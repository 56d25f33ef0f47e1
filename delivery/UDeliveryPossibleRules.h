#pragma once

// The decisions of the delivery-possible box (the quote, the prepare minutes, the expected drop
// time and the untact option of the accept and delivery popups), apart from its widgets; the
// order sheet shares the choices, the agency minimum and the refusal text. GUI thread only: the
// locale tables and the current store are read.

#include "UTypes.Base.h"

#include <QList>
#include <QString>

#include <cstdint>

struct TGqlErrors;
class TOrder;
class TStore;

// ---- Minute choices

// The eight prepare-minute choices for a store whose prepare time is AProductPrepareTime minutes
// (10 when negative).
[[nodiscard]] QList<int> PickupMinuteChoices(int AProductPrepareTime);
// The index of the first choice of at least AMinimum minutes; -1 when every choice is below it.
[[nodiscard]] int FirstChoiceFrom(const QList<int> &AChoices, int AMinimum);
// The eight expected-drop choices after a pickup choice of APickupMinute minutes (-1: none).
[[nodiscard]] QList<int> DropExpectedMinuteChoices(int APickupMinute);
// The pickup minimum a quote of the agency ADeliveryAgencyId asks for: the delivery condition of
// the store's mapped contract with that agency, else the store's prepare time (0 without a
// store).
[[nodiscard]] int QuotePickupMinimum(const TStore *AStore, const QString &ADeliveryAgencyId);
// The box's default after a quote: the first choice of at least that minimum; the first choice
// when the minimum is 0 or less or every choice is below it.
[[nodiscard]] int DefaultPickupChoiceOfBox(const QList<int> &AChoices, const TStore *AStore,
                                           const QString &ADeliveryAgencyId);

// The caption of a minute button: the number and "text.Commons.Minute".
[[nodiscard]] QString MinuteButtonText(int AMinute);
// The drop-down texts of a chosen minute (-1: "text.Commons.None"): the number, a blank and
// "text.Commons.Minute" (pickup) or "text.Commons.MinutesAfter" (expected drop).
[[nodiscard]] QString PickupChoiceText(int AMinute);
[[nodiscard]] QString DropChoiceText(int AMinute);
// The minutes a time chosen in the box lies ahead when none (or 0) is chosen.
inline constexpr int kDefaultChosenMinutes = 5;
// The time a minute choice asks for: ANow plus AMinutes, kDefaultChosenMinutes when AMinutes is 0
// or less (-1: none chosen).
[[nodiscard]] TDateTime ChosenMinutesTime(int AMinutes, TDateTime ANow);

// ---- What the box shows for an order

struct TDeliveryPossibleParts
{
    // Platform orders: the store chooses when the customer may expect the order.
    bool CanChangeStoreDropExpectedAt = false;
    bool UntactVisible = false;
    bool UntactChecked = false;
    // The store may change the untact option (its own orders and accepted orders paid ahead).
    bool UntactEnabled = false;
};

[[nodiscard]] TDeliveryPossibleParts DeliveryPossibleParts(const TOrder &AOrder);

// "yyyy-MM-dd HH:mm" of a reservation's time (its drop, or the rider's pickup for it).
[[nodiscard]] QString ReservationTimeText(TDateTime ATime);

// ---- Quote answers

// The text of a refused quote.
[[nodiscard]] QString QuoteRefusalText(const TGqlErrors &AErrors);
// The rider's expected pickup as the box shows it: a reservation's as its date and time,
// otherwise in whole minutes from ANow (rounded up).
[[nodiscard]] QString QuotedPickupText(bool AIsReservation, TDateTime APickupExpectedAt,
                                       TDateTime ANow);
// The note under it, empty when none shows: a reservation's pickup may differ; another order's
// delivery price changed since its first quote (an order that had none shows nothing).
[[nodiscard]] QString QuoteNoteText(bool AIsReservation, std::int64_t AFirstQuotePrice,
                                    std::int64_t AQuotePrice);
