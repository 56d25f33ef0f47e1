#pragma once

// Parts shared by the two order editors (the new-order sheet and the modify-order page): the
// address box (the main and sub address lines with their type badges and the map button) and
// the quote area (the cannot-deliver note, the charge breakdown and the pickup note). Each part
// makes its controls with the design's names, lays them out and shows an order's values; the
// editor owns the controls through its own widgets. GUI thread only.

#include <QString>

class QWidget;
class TDelivery;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFrameDeliveryChargeMain;
class TOrder;

struct TOrderAddressBox
{
    TFendixPanel *panelAddress = nullptr;
    TFendixLabel *lblFindAddressTitle = nullptr;
    TFendixLabel *lblMainAddress = nullptr;
    TFendixPanel *panelMainAddressType = nullptr;
    TFendixLabel *lblSubAddress = nullptr;
    TFendixPanel *panelSubAddressType = nullptr;
    TFendixButton *btnShowMap = nullptr;

    // Makes the controls in AParent.
    void Build(QWidget *AParent);
    // Places the box at ALeft, ATop, AWidth wide and its design height high.
    void LayOut(int ALeft, int ATop, int AWidth) const;
    // Shows AOrder's drop address as the settings' main address type reads it.
    void Show(const TOrder &AOrder) const;
    void Clear() const;
    // The box's design height.
    static constexpr int kDesignHeight = 84;
};

struct TQuoteArea
{
    TFendixPanel *panelCharge = nullptr;
    TFrameDeliveryChargeMain *FrameDeliveryCharge = nullptr;
    TFendixPanel *panelPickupMinimumAtMain = nullptr;
    TFendixLabel *lblDescPickupMinimumAt = nullptr;
    TFendixLabel *lblPickupMinimumAt = nullptr;
    TFendixLabel *lblDescPrepareProduct = nullptr;
    TFendixPanel *panelCannotDelivery = nullptr;
    TFendixLabel *lblCannotDelivery = nullptr;

    void Build(QWidget *AParent);
    // Hides the quote's parts and empties their texts.
    void Reset() const;
    // The quoted delivery ADelivery: the breakdown and when the rider picks up.
    void ShowQuote(const TDelivery &ADelivery, bool AIsReservation) const;
    // A refused quote: the note ARefusal instead of the breakdown.
    void ShowRefusal(const QString &ARefusal) const;
    // Places the area's visible parts from ATop down (AGap between them) and returns the
    // bottom of the area.
    int LayOut(int ALeft, int ATop, int AWidth, int AGap) const;
};
