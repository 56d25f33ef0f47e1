#include "UDeliveryAgencyDepositHistories.h"

#include "UConvertUtils.h"
#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"
#include "UUsers.h"

namespace {

// A transaction of no order or delivery carries 0 or less there. The id fields take only ids
// (0 up, so that no other order's id is ever taken), so a number below 0 is read as 0, which
// says the same. ARows itself when no row needs that, else AChanged holding the changed rows.
const nlohmann::ordered_json &RowsWithNoneIds(const nlohmann::ordered_json &ARows,
                                              nlohmann::ordered_json &AChanged)
{
    static constexpr const char *kIdMembers[] = {"orderId", "deliveryId"};
    const auto isBelowZero = [](const nlohmann::ordered_json &AValue) {
        return AValue.is_number() && AValue.get<double>() < 0;
    };
    const nlohmann::ordered_json *rows = &ARows;
    for (std::size_t i = 0; i < ARows.size(); ++i) {
        if (!ARows[i].is_object())
            continue;
        for (const char *member : kIdMembers) {
            const nlohmann::ordered_json *value = ReplyValues::Member(ARows[i], member);
            if (value == nullptr || !isBelowZero(*value))
                continue;
            if (rows == &ARows) {
                AChanged = ARows;
                rows = &AChanged;
            }
            AChanged[i][member] = 0;
        }
    }
    return *rows;
}

} // namespace

nlohmann::ordered_json DepositCategoryFilters(TDepositCategories ACategories)
{
    auto filters = nlohmann::ordered_json::array();
    for (int i = 0; i < EnumCount<TDepositCategory>(); ++i) {
        const auto category = static_cast<TDepositCategory>(i);
        if (ACategories.Contains(category))
            filters.push_back(std::string(EnumToWireView(category)));
    }
    return filters;
}

TDeliveryAgencyDepositHistory::TDeliveryAgencyDepositHistory() : TFendixModelBase(ModelClass()) {}

TDeliveryAgencyDepositHistory::~TDeliveryAgencyDepositHistory() = default;

const TModelClass &TDeliveryAgencyDepositHistory::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyDepositHistories.TDeliveryAgencyDepositHistory"),
        {
            {kTotalCount, "totalCount", TFieldType::ftInteger},
            {kTotalPageCount, "totalPageCount", TFieldType::ftInteger},
        });
    return modelClass;
}

void TDeliveryAgencyDepositHistory::Clear()
{
    FListInfo.ClearList();
    TFendixModelBase::Clear();
}

bool TDeliveryAgencyDepositHistory::FromJson(const json &AJson)
{
    const json *meta = ReplyValues::Member(AJson, "meta");
    bool fields = meta != nullptr && meta->is_object() && TFendixModelBase::FromJson(*meta);
    if (!fields)
        Clear();
    const json *rows = ReplyValues::Member(AJson, "rows");
    if (rows == nullptr || !rows->is_array())
        return fields;
    if (!fields)
        return false;
    json changed;
    return FListInfo.FromJson(RowsWithNoneIds(*rows, changed));
}

bool TDeliveryAgencyDepositHistory::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool fields = TFendixModelBase::FromModel(AModel, AAssignOp);
    const auto *source = dynamic_cast<const TDeliveryAgencyDepositHistory *>(&AModel);
    if (source == nullptr)
        return fields;
    try {
        return FListInfo.FromModel(source->FListInfo, TAssignOp::aoCopy) && fields;
    } catch (const std::exception &) {
        return false;
    }
}

nlohmann::ordered_json TDeliveryAgencyDepositHistory::HistoryVariables(
    const QString &ADeliveryAgencyId, int AStoreId, int APageIndex, int APageSize,
    TDateTime AFromDate, TDateTime AToDate, TDepositCategories ACategories, TSortType ASortType)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.deliveryAgencyId"), ADeliveryAgencyId);
    SetJsonPathValue(variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(variables, QStringLiteral("conditions.pageNumber"), APageIndex);
    SetJsonPathValue(variables, QStringLiteral("conditions.limit"), APageSize);
    SetJsonPathValue(variables, QStringLiteral("conditions.startAt"),
                     QVariant(static_cast<qlonglong>(TConvertUtil::DateTimeToUnix(AFromDate))));
    SetJsonPathValue(variables, QStringLiteral("conditions.endAt"),
                     QVariant(static_cast<qlonglong>(TConvertUtil::DateTimeToUnix(AToDate))));
    SetJsonPathArray(variables, QStringLiteral("conditions.filters"),
                     DepositCategoryFilters(ACategories));
    SetJsonPathValue(variables, QStringLiteral("conditions.sortType"), EnumToWire(ASortType));
    return variables;
}

void TDeliveryAgencyDepositHistory::DeliveryAgencyDepositHistoryAsync(
    const QString &ADeliveryAgencyId, int AStoreId, int APageIndex, int APageSize,
    TDateTime AFromDate, TDateTime AToDate, TDepositCategories ACategories, TSortType ASortType,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = QStringLiteral("deliveryAgencyDepositHistory.gql");
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = QStringLiteral("TDeliveryAgencyDepositHistory.DeliveryAgencyDepositHistoryAsync");
    op.RequiresSignIn = false;
    op.Variables = HistoryVariables(ADeliveryAgencyId, AStoreId, APageIndex, APageSize, AFromDate,
                                    AToDate, ACategories, ASortType);
    // Only the reply to the request sent last is read: one that answers after a later request
    // was sent (an earlier page, older filters) would otherwise replace the page asked for last.
    const std::uint64_t request = ++FRequestSerial;
    RunGqlOperationAsync(
        this, op,
        [this, request](const json &AResult) {
            if (request == FRequestSerial)
                FromJson(AResult);
        },
        std::move(AOnCompleted), std::move(AOnError));
}
