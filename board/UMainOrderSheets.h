#pragma once

// The main window's new-order sheets: the sheets in writing with the one selected, their cache
// files, and the sheets made for staff to complete (a reorder's, a call's, a relay order's).
//
// The main window owns it and shows the sheets on its create-orders page; the sheets reach the
// page and the window through THost only. GUI thread only.

#include "ULifetimes.h"

#include <functional>
#include <memory>

class QWidget;
class TNewOrderSheetCache;
class TOrder;
class TOrderList;
class TStoreCustomerAddresses;
struct TCidOrdersParams;
struct THalvoNewOrder;
struct TReorderParams;

class TMainOrderSheets final
{
public:
    struct THost
    {
        // The window a failure to keep a sheet is told over.
        QWidget *Window = nullptr;
        // The program ends: nothing is shown any more.
        std::function<bool()> IsTerminating;
        // The current store (0: none): its sheets are kept in its cache folder.
        std::function<int()> CurrentStoreId;
        // The create-orders page, made unless it is; whether it is the page on top.
        std::function<void()> MakePage;
        std::function<bool()> PageOnTop;
        // The create-orders page on top with ASheet in its editor.
        std::function<void(TOrder *ASheet)> ShowPageWith;
        // The page's editors let go of the sheets (they are all dropped next).
        std::function<void()> ReleaseEditors;
        // Every popup closes; AThen runs once no modal run is left.
        std::function<void(std::function<void()> AThen)> CloseAllPopups;
    };

    // ACache: the program's sheet cache unless a test gives its own.
    explicit TMainOrderSheets(THost AHost);
    TMainOrderSheets(THost AHost, std::unique_ptr<TNewOrderSheetCache> ACache);
    ~TMainOrderSheets();
    TMainOrderSheets(const TMainOrderSheets &) = delete;
    TMainOrderSheets &operator=(const TMainOrderSheets &) = delete;

    [[nodiscard]] TOrderList &Sheets() { return *FSheets; }
    [[nodiscard]] TNewOrderSheetCache &Cache() { return *FCache; }
    // The selected sheet, while it is one of the sheets (null otherwise).
    [[nodiscard]] TOrder *Selected() const;
    // Any order may be chosen (the picker's); it counts as selected only while it is a sheet.
    void Select(TOrder *ASheet);
    // A new empty sheet at the end.
    TOrder *Add();
    // The sheets being written (the left menu's count).
    [[nodiscard]] int BeingWrittenCount() const;

    // UmRemoveNewOrder: the sheet and its file go; the next sheet (else the one before) is
    // selected in its place.
    void Remove(TOrder *ASheet);
    // UmSaveNewOrders: the sheet's file written (a sheet worth keeping, of the current store).
    void Save(TOrder *ASheet);
    // UmDeleteSavedNewOrder: the file of ASheet, made for AStoreId (0: the current store), goes,
    // with the sheet back from that file meanwhile.
    void DeleteSaved(const TOrder *ASheet, int AStoreId);
    // The current store's sheets back from their files (none twice).
    void Restore();
    // Every sheet goes (their files stay).
    void Clear();

    // UmCreateReorder: a reorder's sheet, opened once every popup has closed.
    void OpenReorder(const TReorderParams &AParams);
    // UmCreateCidOrders: a sheet for each call of ACalls (which are then let go); with WriteNow
    // the first one opens once every popup has closed (AParams.SelectedOrder names it).
    void OpenCalls(TStoreCustomerAddresses &ACalls, TCidOrdersParams &AParams);
    // A relay order that could not be made, as a sheet to complete, opened at once.
    void OpenRelayOrder(const THalvoNewOrder &AOrder);

private:
    [[nodiscard]] bool IsTerminating() const;
    // The only sheet, when it is empty, gives way to the sheets made for staff.
    void DropLoneEmptySheet();

    THost FHost;
    std::unique_ptr<TOrderList> FSheets;
    std::unique_ptr<TNewOrderSheetCache> FCache;
    TOrder *FSelected = nullptr;
    TLifetimeToken FSelectedAlive = TLifetimeToken::Of(nullptr);
    // The last write of a sheet's file failed (its warning was shown).
    bool FCacheFailed = false;
};
