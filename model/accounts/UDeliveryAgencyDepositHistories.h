#pragma once

// One page of a store's deposit history at an agency, filtered by period and category, with
// the total counts. The window that shows it owns it. GUI thread only.

#include "UDeliveryAgencyDepositHistoryDetails.h"
#include "UFendixModel.Bases.h"

#include <cstdint>

class TDeliveryAgencyDepositHistory : public TFendixModelBase
{
public:
    enum : int { kTotalCount, kTotalPageCount, kFieldCount };

    TDeliveryAgencyDepositHistory();
    ~TDeliveryAgencyDepositHistory() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetTotalCount() const { return GetInt(kTotalCount); }
    [[nodiscard]] int GetTotalPageCount() const { return GetInt(kTotalPageCount); }
    // The rows of the page, in the server's order.
    [[nodiscard]] TDeliveryAgencyDepositHistoryDetails &listInfo() { return FListInfo; }
    [[nodiscard]] const TDeliveryAgencyDepositHistoryDetails &listInfo() const { return FListInfo; }

    // Reads {"meta": {...}, "rows": [...]} without clearing first: no "meta" empties the record;
    // no "rows" keeps the previous rows. A row holding a value its fields cannot take (an id
    // written with a fraction) is left out, noted for the reply's log line (FromReplyJson).
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    void Clear() override;

    // Page numbering and size are the server's; the categories go as their wire strings. Each
    // request gets its answer, but the record reads only the reply to the request sent last.
    void DeliveryAgencyDepositHistoryAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                           int APageIndex, int APageSize, TDateTime AFromDate,
                                           TDateTime AToDate, TDepositCategories ACategories,
                                           TSortType ASortType, TOnQueryCompletedRef AOnCompleted,
                                           TOnQueryErrorRef AOnError);

    // The variables of that request.
    [[nodiscard]] static json HistoryVariables(const QString &ADeliveryAgencyId, int AStoreId,
                                               int APageIndex, int APageSize, TDateTime AFromDate,
                                               TDateTime AToDate, TDepositCategories ACategories,
                                               TSortType ASortType);

private:
    TDeliveryAgencyDepositHistoryDetails FListInfo;
    std::uint64_t FRequestSerial = 0;
};

// The wire strings of the categories in the set, in ordinal order.
[[nodiscard]] nlohmann::ordered_json DepositCategoryFilters(TDepositCategories ACategories);
