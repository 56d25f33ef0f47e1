#include "UDeliveryAgencyDepositHistories.h"

#include "UConvertUtils.h"
#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"
#include "UUsers.h"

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
    return FListInfo.FromJson(*rows);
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
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}
