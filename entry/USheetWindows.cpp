/*
 * Forwards each request for a popup, a page, the map or an order's creation to the form or
 * function that does the work, so callers depend on the interface alone. SheetWindows() reads one
 * program-wide pointer on each call: null selects the built-in forwarder, anything else answers in
 * its place. InstallSheetWindows swaps that pointer and hands back the old one.
 */
#include "USheetWindows.h"

#include "UFrameCreateOrder.h"
#include "UFrmAddressSimpleSearch.h"
#include "UFrmComplexPayment.h"
#include "UFrmDiscardOrderChanges.h"
#include "UFrmFindAddressServices.h"
#include "UFrmModifyPrice.h"
#include "UFrmReservationDelivery.h"
#include "ULoggers.h"
#include "UOrderCreationChains.h"
#include "UOrderMapPages.h"
#include "UOrders.h"

#include <utility>

namespace {

// The program's windows.
class TProgramSheetWindows final : public ISheetWindows
{
public:
    int SimpleAddressSearch(QWidget *AParentForm, TFendixFormAnalytic *ACaller, bool AAllowSwitch,
                            TAddressSimpleSearch &AChoice) override
    {
        return TFrmAddressSimpleSearch::ExecuteWith(AParentForm, ACaller, AChoice, AAllowSwitch);
    }
    TMapLocation AddressServices(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                 const TCoordinate &ACenter, int ARangeMetres,
                                 bool AAllowSwitch) override
    {
        return TFrmFindAddressServices::Execute(AParentForm, ACaller, ACenter, ARangeMetres,
                                                AAllowSwitch);
    }
    bool EditReservation(QWidget *, TFendixFormAnalytic *ACaller, TOrder &ASheet) override
    {
        return TFrmReservationDelivery::Execute(ACaller, ASheet);
    }
    bool EditComplexPayment(QWidget *, TFendixFormAnalytic *ACaller, TOrder &ASheet) override
    {
        return TFrmComplexPaymnet::Execute(ACaller, ASheet);
    }
    void ShowMap(QWidget *, TFendixFormAnalytic *ACaller, const TOrder &ASheet) override
    {
        OpenOrderMap(ACaller, ASheet);
    }
    bool ModifyPrice(QWidget *AParentForm, TFendixFormAnalytic *ACaller, TOrder &AOrder,
                     const TComplexSplit &APaid) override
    {
        Q_UNUSED(AParentForm);
        return TFrmModifyPrice::Execute(ACaller, AOrder, APaid);
    }
    bool DiscardOrderChanges(TFendixFormAnalytic *ACaller) override
    {
        return TFrmDiscardOrderChanges::Execute(ACaller);
    }
    void CreateOrder(QWidget *AEditor, TOrder &ASheet, TSheetCreation AKind) override
    {
        // A null editor or one of another class fails the cast, and then nothing is created and
        // the caller gets no sign of it.
        if (auto *editor = qobject_cast<TFrameCreateOrder *>(AEditor))
            StartOrderCreation(*editor, ASheet, AKind);
    }
};

TProgramSheetWindows &ProgramWindows()
{
    static TProgramSheetWindows windows;
    return windows;
}

ISheetWindows *&Installed()
{
    // Handed out by reference, so the same function serves reading and replacing. As a local
    // static it is ready on its first use, whenever that comes.
    static ISheetWindows *installed = nullptr;
    return installed;
}

} // namespace

ISheetWindows &SheetWindows()
{
    ISheetWindows *installed = Installed();
    return installed != nullptr ? *installed : ProgramWindows();
}

ISheetWindows *InstallSheetWindows(ISheetWindows *AWindows)
{
    // The installed object must outlive its installation. If nothing was installed before, the
    // result is nullptr, and passing that back restores the program's windows.
    return std::exchange(Installed(), AWindows);
}
