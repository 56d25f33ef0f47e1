/*
 * Holds the page's decisions as plain functions without state. A requested index goes through
 * TabOfIndex inside TabToOpen, which checks it against the array that VisibleTabs made for the
 * store.
 */
#include "UManageStoreRules.h"

namespace ManageStores {

namespace {

// Rows are found by the enum's value, so their order must follow TStoreTab.
constexpr std::array<TTabCaption, kTabCount> kTabCaptions{{
    {"text.Stores.Commons.ManageStore", "상점 정보", "STORE"},
    {"text.Stores.Commons.ManageIntegration", "연동 관리", "INTEGRATIONS"},
    {"text.Stores.Commons.ManageProducts", "메뉴 관리", "PRODUCTS"},
    {"text.Stores.Commons.ManageIngredientOrigins", "원산지 설정", "INGREDIENT_ORIGINS"},
    {"text.Stores.StoreOrderMemos.TitleStoreOrderMemos", "요청사항 관리", "ORDER_MEMOS"},
    {"text.Messages.ManageMessage", "메시지 관리", "RIDER_MESSAGES"},
}};

} // namespace

const TTabCaption &TabCaption(TStoreTab ATab)
{
    return kTabCaptions[static_cast<std::size_t>(ATab)];
}

std::optional<TStoreTab> TabOfIndex(int AIndex)
{
    if (AIndex < 0 || AIndex >= kTabCount)
        return std::nullopt;
    return static_cast<TStoreTab>(AIndex);
}

TTabVisibility VisibleTabs(TStoresStatus AStoreStatus, std::optional<TStoreUsersStatus> ALinkStatus)
{
    // A missing link counts as not approved; both statuses must be approved to open the other five
    // tabs.
    const bool open = AStoreStatus == TStoresStatus::ssApproved && ALinkStatus
                      && *ALinkStatus == TStoreUsersStatus::susApproved;
    TTabVisibility visible{};
    visible.fill(open);
    visible[static_cast<std::size_t>(TStoreTab::stStore)] = true;
    return visible;
}

// With only the store tab visible, index 2 gives the store tab, and so do -1 and 6, which name no
// tab.
TStoreTab TabToOpen(int AIndex, const TTabVisibility &AVisible)
{
    const std::optional<TStoreTab> tab = TabOfIndex(AIndex);
    if (tab && AVisible[static_cast<std::size_t>(*tab)])
        return *tab;
    return TStoreTab::stStore;
}

QString StoreItemText(const QString &AName, TStoresStatus AStatus, const QString &AEndText)
{
    if (AStatus == TStoresStatus::ssEnd)
        return AEndText + QLatin1Char(' ') + AName;
    return AName;
}

} // namespace ManageStores
