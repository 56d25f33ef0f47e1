#pragma once

// The modification of a current order on the main window's modify page: opened for an order of
// the board (from its detail's action bar, or by the resolve guide to request a failed delivery
// again at once), read first from the server when asked, shown again as it was edited when the
// products picker hands it back, and refilled when an agency opens or closes.
//
// The page edits a copy of the board's order, so that a read of the board never replaces it
// under the store's hands. Each opening is a new one: the read of an earlier opening that
// answers late never puts its order on the page. The main window owns it and makes, shows and
// leaves the page through THost. GUI thread only.

#include "ULifetimes.h"
#include "UTypes.Messages.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class TFrameModifyOrder;
class TOrder;
class TOrderList;

class TMainOrderModification final
{
public:
    struct THost
    {
        // The program ends: nothing opens any more.
        std::function<bool()> IsTerminating;
        // The store current now (0: none).
        std::function<int()> CurrentStoreId;
        // The board's current orders.
        TOrderList *Orders = nullptr;
        // The modify page, made hidden on its first use.
        std::function<TFrameModifyOrder *()> Page;
        // Pushes the page over the one on top (nothing when it is on top already).
        std::function<void()> PushPage;
        // The page is the one on top.
        std::function<bool()> PageOnTop;
        // The order could not be read: staff are told, and the page is left.
        std::function<void()> ReadFailed;
    };

    explicit TMainOrderModification(THost AHost);
    TMainOrderModification(const TMainOrderModification &) = delete;
    TMainOrderModification &operator=(const TMainOrderModification &) = delete;

    // UmModifyOrderDetails: opens the page for the board's order AOrderId (read from the server
    // first when AReadOrderFirst), or shows the page's own order again as the picker hands it
    // back.
    void Open(double AOrderId, bool AReadOrderFirst, TOrderModifyType AModifyType);
    // UmRefreshModifyOrder: the page on top shows its order again; while staff type into it,
    // it keeps what is typed and only asks its quote again.
    void Refresh();
    // The order the page edits (null before an opening has its order).
    [[nodiscard]] const TOrder *Order() const { return FOrder.get(); }

private:
    void Show(std::unique_ptr<TOrder> AOrder, bool AOverwriteOrgOrder,
              TOrderModifyType AModifyType);

    THost FHost;
    std::unique_ptr<TOrder> FOrder;
    // Counts the openings: a read asked for an earlier one shows nothing.
    quint64 FOpenSerial = 0;
    TLifetime FLifetime;
};
