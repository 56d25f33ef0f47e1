#pragma once

// What the order sheet and the modify-order page ask of windows and steps that live elsewhere:
// the two address searches, the reservation, complex payment and price popups, the map, the
// discard-changes question, and the creation of the order from the sheet. Each sits behind this one
// small interface, which the tests replace. The program's windows answer unless others are
// installed. GUI thread only.

#include "UComplexPaymentRules.h"
#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

class QWidget;
class TAddressSimpleSearch;
class TFendixFormAnalytic;
class TOrder;

// What a create button asks for.
enum class TSheetCreation : int {
    scAgencyDelivery, // the agency button of a delivery sheet
    scSelfDelivery,   // the self-delivery button
    scPacking         // the primary button of a packing sheet
};

class ISheetWindows
{
public:
    virtual ~ISheetWindows() = default;

    // The simple address search: 1 when AChoice holds the chosen address, 691 when the store
    // switched to the address-services page (offered only with AAllowSwitch), anything else
    // when nothing was chosen.
    virtual int SimpleAddressSearch(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                    bool AAllowSwitch, TAddressSimpleSearch &AChoice) = 0;
    // The address-services page centred on ACenter within ARangeMetres: the chosen location
    // (none without a road and a jibun address; ChangeSearchType asks for the simple search).
    virtual TMapLocation AddressServices(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                         const TCoordinate &ACenter, int ARangeMetres,
                                         bool AAllowSwitch) = 0;
    // The reservation popup on the sheet: true (OK) when it set the sheet's drop time.
    virtual bool EditReservation(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                 TOrder &ASheet) = 0;
    // The complex payment popup on the sheet: true (OK) when it set the sheet's split.
    virtual bool EditComplexPayment(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                    TOrder &ASheet) = 0;
    // The map of the sheet's drop address.
    virtual void ShowMap(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                         const TOrder &ASheet) = 0;
    // The price popup on a running order being modified: true (OK) when it wrote the order's
    // amount, payment and lines. APaid: how the order was paid as it was read.
    virtual bool ModifyPrice(QWidget *AParentForm, TFendixFormAnalytic *ACaller, TOrder &AOrder,
                             const TComplexSplit &APaid) = 0;
    // Asked when an edited order is left unsaved: true to drop the edits.
    virtual bool DiscardOrderChanges(TFendixFormAnalytic *ACaller) = 0;
    // Creates the order of a validated sheet (the pre-check, the creation, the delivery request,
    // the sync message and the receipts). AEditor is the sheet's editor, kept busy until the
    // chain ends.
    virtual void CreateOrder(QWidget *AEditor, TOrder &ASheet, TSheetCreation AKind) = 0;
};

// The installed windows, else the program's.
[[nodiscard]] ISheetWindows &SheetWindows();
// Installs AWindows (nullptr: the program's again) and returns the one installed before. Not
// owned.
ISheetWindows *InstallSheetWindows(ISheetWindows *AWindows);
