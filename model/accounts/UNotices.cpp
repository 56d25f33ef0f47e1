/*
 * Reads notices, banner notices, the new-notice count and cursor pages through GraphQL operations,
 * and reports the newest loaded notice back to the server. Each operation is built by
 * MakeRecordOperation, gets its variables by dotted path, and, where the reply matters, hands over
 * a lambda that stores it in the notice or list it captured. A page reply goes through ReadPage,
 * which fills the rows first and the paging values after them, because filling rows resets those
 * values. Replies are checked strictly where a wrong number would mislead the caller, and faults
 * are raised as EConvertError.
 */
#include "UNotices.h"

#include "UFendixModel.JsonStream.h"
#include "UJsonUtils.h"
#include "URecordOperations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

using json = nlohmann::ordered_json;

// A 32-bit integer as the reply wrote it (JsonWrittenInteger: "1e2", "12.0" and a fraction too
// small for a double are no integers, whatever double they round to); where AAllowsText, a text
// holding one too.
std::optional<int> ReplyInt(const json &AValue, bool AAllowsText)
{
    // The value is fetched as 64 bits so that the range can be tested before narrowing: 2147483647
    // passes, 2147483648 gives nullopt instead of wrapping to a negative id.
    const std::optional<std::int64_t> value = JsonWrittenInteger(AValue, AAllowsText);
    if (!value || *value < std::numeric_limits<int>::min()
        || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

// Only absence is a fault here: a member that is present but null is returned, and the caller
// decides what null means. The result refers into AObject, so it may be used only while that
// object lives.
const json &RequiredMember(const json &AObject, const char *AName)
{
    const auto it = AObject.find(AName);
    if (it == AObject.end())
        throw EConvertError(QStringLiteral("the notice page's meta lacks ")
                            + QString::fromLatin1(AName));
    return *it;
}

} // namespace

// Every notice refers to the one shared field table; the instance adds only its values and
// FNoticeRead.
TNotice::TNotice() : TFendixModelBase(ModelClass()) {}

// The table is built on the first call, so it is ready even for a notice constructed during static
// initialisation. Each row ties an enum index to its JSON name and type, in the order of the enum;
// a new field needs both an enumerator before kFieldCount and a row here.
const TModelClass &TNotice::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UNotices.TNotice"),
        {
            {kNoticeId, "noticeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kNoticeType, "type", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kTitle, "title", TFieldType::ftString},
            {kContentsPlainText, "contentsPlainText", TFieldType::ftString},
            {kContentsHtml, "contentsHtml", TFieldType::ftString},
            {kIsBannerDisplay, "isBannerDisplay", TFieldType::ftBoolean},
            {kPublisherType, "publisherType", TFieldType::ftString},
            {kPublisherName, "publisherName", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

// "noticeRead" has no row in the field table, so the base class does not deliver it and it is
// looked up here. An object without the key resets the flag to false, while a reply that is no
// object leaves the flag as it was. The result is the base class's alone.
bool TNotice::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    if (AJson.is_object()) {
        const auto it = AJson.find("noticeRead");
        FNoticeRead = it != AJson.end() && !it->is_null();
    }
    return result;
}

// The base copies the table's fields; the flag lies outside them and would be lost without this
// step. A source that is not a TNotice has no such flag, so the present one stays. AAssignOp does
// not influence the flag.
bool TNotice::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    if (const auto *source = dynamic_cast<const TNotice *>(&AModel))
        FNoticeRead = source->FNoticeRead;
    return result;
}

// The flag is reset here because the base class knows only the fields of the table.
void TNotice::Clear()
{
    FNoticeRead = false;
    TFendixModelBase::Clear();
}

void TNotice::ReadAsync(int AStoreId, int ANoticeId, bool AMarkAsRead,
                        TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("notice.gql"),
                            QStringLiteral("TNotice.ReadAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.noticeId"), ANoticeId);
    // The mark travels as a variable of the read itself, so no separate mutation is needed to mark
    // the notice as read.
    SetJsonPathValue(op.Variables, QStringLiteral("data.markAsRead"), AMarkAsRead);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// The call is qualified because virtual dispatch no longer reaches a derived override during
// destruction. The body runs before the members are destroyed, so resetting them is still valid.
TNoticeList::~TNoticeList()
{
    TNoticeList::ClearList();
}

// The maximum is taken over the rows, so it does not depend on their sort order: ids 12, 40, 7
// give 40. It is unrelated to LastNoticeId, which is the value the server sent.
int TNoticeList::LatestNoticeId() const
{
    int latest = 0;
    for (const TNotice *notice : *this)
        latest = std::max(latest, notice->GetNoticeId());
    return latest;
}

void TNoticeList::ClearList()
{
    FLastNoticeId = 0;
    // The count goes with the rows, so a banner or page read that clears the list also drops a
    // count read earlier.
    FNewNoticeCount = 0;
    FMeta = TMeta();
    TFendixModelList<TNotice>::ClearList();
}

void TNoticeList::ReadBannerNoticesAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                         TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("bannerNotices.gql"),
                            QStringLiteral("TNoticeList.ReadBannerNoticesAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            FromReplyJson(AResult);
            // The reply's own order is not relied on: false asks for descending createdAt.
            Sort(QStringLiteral("createdAt"), false);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TNoticeList::ReadNewNoticeCountAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError)
{
    // Zeroed before the request starts, so that a failed read cannot leave the previous count
    // standing as if it were current.
    FNewNoticeCount = 0;
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("newNoticeCount.gql"),
                            QStringLiteral("TNoticeList.ReadNewNoticeCountAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            // The result is the bare number rather than an object, and a text such as "3" is
            // accepted too. A count of 0 is valid: the test below asks whether a value exists, not
            // whether it is non-zero.
            const std::optional<int> count = ReplyInt(AResult, true);
            if (!count)
                throw EConvertError(QStringLiteral("the new notice count is not an integer"));
            FNewNoticeCount = *count;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Builds the variables without sending anything. Store 7, limit 20, cursor 0 and no sort fields
// give a "conditions" object with storeId and limit only.
json TNoticeList::PageVariables(int AStoreId, double ALimit, double ACursorId,
                                const QStringList &ASortFields, const std::vector<bool> &AAscends)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(variables, QStringLiteral("conditions.limit"), ALimit);
    // The key is left out, not sent as 0, when there is no page to continue from; a negative
    // cursor is treated the same way.
    if (ACursorId > 0)
        SetJsonPathValue(variables, QStringLiteral("conditions.cursorId"), ACursorId);
    // AAscends gives the direction for the sort fields, written as "ASC" or "DESC". Without sort
    // fields the key is omitted and the order is left to the server.
    if (!ASortFields.isEmpty())
        SetJsonPathArray(variables, QStringLiteral("conditions.orderOption"),
                         OrderOptionArray(ASortFields, AAscends, "ASC", "DESC"));
    return variables;
}

// Each of the three parts is optional, and null counts as absent. The order matters: reading the
// rows clears the list, which also resets FLastNoticeId and FMeta, so these must be stored
// afterwards.
void TNoticeList::ReadPage(const json &APage)
{
    if (!APage.is_object())
        throw EConvertError(QStringLiteral("the notice page is not an object"));
    if (const auto rows = APage.find("rows"); rows != APage.end() && !rows->is_null())
        FromReplyJson(*rows);
    if (const auto last = APage.find("lastNoticeId"); last != APage.end() && !last->is_null()) {
        // Text is refused here, unlike in the new-notice count: 15 is taken, "15" raises the
        // error. By then the rows have already been replaced.
        const std::optional<int> value = ReplyInt(*last, false);
        if (!value)
            throw EConvertError(QStringLiteral("lastNoticeId is not an integer"));
        FLastNoticeId = *value;
    }
    if (const auto meta = APage.find("meta"); meta != APage.end() && !meta->is_null()) {
        if (!meta->is_object())
            throw EConvertError(QStringLiteral("the notice page's meta is not an object"));
        // All four members are looked up before a value is converted, so a meta object lacking one
        // of them raises the error without changing FMeta.
        const json &count = RequiredMember(*meta, "count");
        const json &limit = RequiredMember(*meta, "limit");
        const json &cursorId = RequiredMember(*meta, "cursorId");
        const json &isLastRows = RequiredMember(*meta, "isLastRows");
        TMeta read;
        // Present but unusable values are tolerated, in contrast to lastNoticeId: null, "20" or
        // 3000000000 each become 0.
        read.count = ReplyInt(count, false).value_or(0);
        read.limit = ReplyInt(limit, false).value_or(0);
        // A number as written; 0 when it is none (a text, or a literal no double holds).
        read.cursorId = JsonWrittenNumber(cursorId).value_or(0);
        // The type is tested first because get<bool>() throws on anything but a boolean. A value
        // of another type reads as false, which tells the caller that further pages exist.
        read.isLastRows = isLastRows.is_boolean() && isLastRows.get<bool>();
        FMeta = read;
    }
}

void TNoticeList::ReadNoticesUsingCursorAsync(int AStoreId, double ALimit, double ACursorId,
                                              const QStringList &ASortFields,
                                              const std::vector<bool> &AAscends,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("noticesUsingCursor.gql"),
                            QStringLiteral("TNoticeList.ReadNoticesUsingCursorAsync"));
    // The whole variables object is replaced, so anything to be sent with the page request has to
    // come from PageVariables.
    op.Variables = PageVariables(AStoreId, ALimit, ACursorId, ASortFields, AAscends);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadPage(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}

void TNoticeList::UpdateUserLastNoticeIdAsync(int ALastLoadedNoticeId,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("updateUserLastNoticeId.gql"),
        QStringLiteral("TNoticeList.UpdateUserLastNoticeIdAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("data.lastNoticeId"), ALastLoadedNoticeId);
    // The empty TGqlReadResult means no reader: nothing in the list changes when the reply
    // arrives.
    RunGqlOperationAsync(this, op, TGqlReadResult(), std::move(AOnCompleted), std::move(AOnError));
}

bool TNoticeList::UpdateUserLastNoticeId(int ALastLoadedNoticeId, QString &AContent)
{
    TGqlOperation op = MakeRecordOperation(TGqlOperationKind::gokMutation,
                                           QStringLiteral("updateUserLastNoticeId.gql"),
                                           QStringLiteral("TNoticeList.UpdateUserLastNoticeId"));
    SetJsonPathValue(op.Variables, QStringLiteral("data.lastNoticeId"), ALastLoadedNoticeId);
    // The error list is needed by the call but dropped on return; the caller learns of a failure
    // only from the result and AContent.
    TGqlErrors errors;
    return RunGqlOperation(op, TGqlReadResult(), AContent, errors);
}
