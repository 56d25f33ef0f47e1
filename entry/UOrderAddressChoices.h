#pragma once

// Choosing a drop address for an order: the simple search or the address-services page (as the
// store's settings and its areas allow, each able to hand over to the other once), and putting
// the chosen address into the order: the structured drop address, the location, the road and
// jibun texts and how the address was found. Shared by the new-order sheet and the modify-order
// page. GUI thread only.

#include <functional>

class QWidget;
class TAddressSimpleSearch;
class TFendixFormAnalytic;
class TOrder;
struct TMapLocation;

struct TAddressChoice
{
    bool Gone = false;    // the order or its window went away while a search was open
    bool Taken = false;   // an address was put into the order
    bool Refresh = false; // the window shows the address again (taken, or an unknown search type)
};

// Opens the searches over AParentForm. AOrderNow gives the order after each search (nullptr
// once it or its window is gone; nothing is taken then).
[[nodiscard]] TAddressChoice ChooseOrderAddress(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                                const std::function<TOrder *()> &AOrderNow);

// The simple search's choice (numbers as text, empty for 0).
void TakeSimpleSearchAddress(TOrder &AOrder, const TAddressSimpleSearch &AChoice);
// The address-services page's choice.
void TakeMapLocation(TOrder &AOrder, const TMapLocation &ALocation);
