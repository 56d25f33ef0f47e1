#include "UDeliveryAgencyDepositHistories.h"

#include "UConvertUtils.h"
#include "UDataAccess.GqlOperations.h"
#include "UFendixModel.JsonStream.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"
#include "UUsers.h"

#include <algorithm>
#include <string>

namespace {

using json = nlohmann::ordered_json;

bool IsIdMember(const std::string &AKey)
{
    return AKey == "orderId" || AKey == "deliveryId";
}

// Whether the reply wrote a number below 0, read from its literal ("-1", "-1.5", "-1e-400"; no
// form of -0), not from the double it rounds to.
bool IsWrittenBelowZero(const json &AValue)
{
    if (!AValue.is_number())
        return false;
    const QString text = ReplyValues::Text(AValue).trimmed();
    if (!text.startsWith(QLatin1Char('-')))
        return false;
    const qsizetype exponent = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QStringView digits = QStringView(text).left(exponent < 0 ? text.size() : exponent);
    return std::any_of(digits.begin(), digits.end(), [](QChar AChar) {
        return AChar >= QLatin1Char('1') && AChar <= QLatin1Char('9');
    });
}

// Whether ARow gives an order or delivery id below 0.
bool HasIdBelowZero(const json &ARow)
{
    if (!ARow.is_object())
        return false;
    for (auto member = ARow.begin(); member != ARow.end(); ++member)
        if (IsIdMember(member.key()) && IsWrittenBelowZero(member.value()))
            return true;
    return false;
}

// A transaction of no order or delivery carries 0 or less there. The id fields take only ids
// (0 up, so that no other order's id is ever taken), so a number below 0 is read as 0, which
// says the same. The rows' JSON text with each such id written as 0 and every other number as
// the reply wrote it; empty when no row has such an id (the rows are then read where they are).
std::string RowsWithNoneIds(const json &ARows)
{
    if (std::none_of(ARows.begin(), ARows.end(), HasIdBelowZero))
        return {};
    std::string text = "[";
    for (const json &row : ARows) {
        if (text.size() > 1)
            text += ',';
        if (!HasIdBelowZero(row)) {
            ReplyValues::AppendJsonText(text, row);
            continue;
        }
        text += '{';
        for (auto member = row.begin(); member != row.end(); ++member) {
            if (member != row.begin())
                text += ',';
            text += json(member.key()).dump(-1, ' ', false, json::error_handler_t::replace);
            text += ':';
            if (IsIdMember(member.key()) && IsWrittenBelowZero(member.value()))
                text += '0';
            else
                ReplyValues::AppendJsonText(text, member.value());
        }
        text += '}';
    }
    return text + ']';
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
    const std::string changed = RowsWithNoneIds(*rows);
    if (changed.empty())
        return FListInfo.FromReplyJson(*rows);
    // Read as the reply is: its numbers as written.
    const TLiteralJson parsed(changed);
    const TJsonLiteralScope literals(parsed);
    return FListInfo.FromReplyJson(parsed.Value());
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
