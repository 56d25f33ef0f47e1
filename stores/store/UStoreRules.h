#pragma once

// The decisions of the store page, the edit-store popup and the add-store popups that need no
// window: the approval notice, which buttons show, what is masked while a store or its link is
// not approved, how a chosen address is written into the store, the preparation time of a list
// text, and the add-store list's pages.

#include "UTypes.Accounts.h"

#include <QString>

#include <optional>

class TStore;

namespace StoreRules {

// The notice over the store's data.
enum class TApprovalNotice {
    anNone,         // approved store and link: no notice, the data in full
    anRejected,     // the store or the link was rejected
    anEnded,        // the store has ended
    anStoreWaiting, // the store waits for approval
    anLinkWaiting   // the store is approved, the user's link waits
};
[[nodiscard]] TApprovalNotice ApprovalNoticeOf(TStoresStatus AStore, TStoreUsersStatus ALink);

[[nodiscard]] bool CanEditStore(TStoresStatus AStore, TStoreUsersStatus ALink);
// The withdraw button: an approved store working with the maker's agency or its sister brand
// (done or paused), and a link that is not still waiting.
[[nodiscard]] bool CanRequestWithdrawal(const TStore &AStore, TStoreUsersStatus ALink);

// The values the store page shows.
struct TShownStore
{
    QString BizNum;
    QString Address;
    QString StorePhone;
    QString OwnerName;
    QString OwnerPhone;
    QString PrepareTime;
};
// AMasked while a notice shows: the address without its detail and ending in " ***", the owner's
// name after its first character as "*", the owner's phone without its last part.
[[nodiscard]] TShownStore ShownStore(const TStore &AStore, TAddressType AMainAddressType,
                                     bool AMasked);

// A chosen address replaces the road address, the jibun address and the location together:
// an address without a road address leaves none behind (the old one would name another place).
void WriteChosenAddress(TStore &AStore, const QString &ARoadAddress, const QString &AJibunAddress,
                        const TCoordinate &ALocation);

// The minutes of a preparation-time text ("15분" gives 15); 10 when it holds no digits.
[[nodiscard]] int PrepareTimeOfText(const QString &AText);

// The add-store list shows four stores to a page.
inline constexpr int kStoresPerPage = 4;
[[nodiscard]] int PageCount(int AStoreCount);
// "2 - 3": the page (from 1) and the page count.
[[nodiscard]] QString PagingText(int APageIndex, int APageCount);

} // namespace StoreRules
