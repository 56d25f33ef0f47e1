/*
 * Decides what a server reply to an order operation means and passes its record part on to the
 * model. OutcomeReply joins a TOutcomeRule and a reader into one callback: IsSuccess judges the
 * reply, then either ReadOnSuccess calls the reader, or the refusal branch fills the error list,
 * may still read the record, and logs. Readers built by the header's templates take a
 * TReplySequence ticket when they are created; they ask Admits before reading and call Admit
 * afterwards, so a late reply cannot undo a newer state. Other functions build the operations with
 * their variables and write the failure logs.
 */
#include "UOrderOperations.h"

#include "UConvertUtils.h"
#include "UFendixModel.JsonStream.h"
#include "UJsonDocuments.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UReplyValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <set>
#include <utility>

namespace {

using json = nlohmann::ordered_json;
using ReplyValues::Member;
using ReplyValues::NonNullMember;
using ReplyValues::Text;

// A missing or null "isSuccess" is no success under any rule. The text rules ignore case, so
// "True" passes, while sJsonTrue wants the JSON Boolean itself and treats the string "true" as a
// refusal.
bool IsSuccess(const TOutcomeRule &ARule, const json &AResult)
{
    const json *isSuccess = NonNullMember(AResult, "isSuccess");
    if (isSuccess == nullptr)
        return false;
    switch (ARule.Success) {
    case TOutcomeRule::TSuccess::sJsonTrue:
        return isSuccess->is_boolean() && isSuccess->get<bool>();
    case TOutcomeRule::TSuccess::sTextWithRecord:
        if (NonNullMember(AResult, ARule.RecordKey) == nullptr)
            return false;
        [[fallthrough]];
    case TOutcomeRule::TSuccess::sText:
        return Text(*isSuccess).toLower() == QLatin1String("true");
    }
    return false;
}

[[noreturn]] void ThrowMissing(const char *AKey)
{
    throw EConvertError(QStringLiteral("the reply holds no ") + QString::fromLatin1(AKey));
}

// Each case must return or throw when the member is null, because the dereference after the switch
// is unconditional. With the key missing, srRequired throws and the other two return with nothing
// read; with a JSON null, only srWhenNotNull returns quietly.
void ReadOnSuccess(const TOutcomeRule &ARule, const json &AResult, const TReplyReader &ARead)
{
    const json *member = Member(AResult, ARule.RecordKey);
    switch (ARule.SuccessRead) {
    case TOutcomeRule::TSuccessRead::srRequired:
        if (member == nullptr || member->is_null())
            ThrowMissing(ARule.RecordKey);
        break;
    case TOutcomeRule::TSuccessRead::srWhenPresent:
        if (member == nullptr)
            return;
        if (member->is_null())
            ThrowMissing(ARule.RecordKey);
        break;
    case TOutcomeRule::TSuccessRead::srWhenNotNull:
        if (member == nullptr || member->is_null())
            return;
        break;
    }
    // The reader's result is dropped: a stale value that it declines to read still leaves the
    // operation a success.
    ARead(*member);
}

} // namespace

// The floor comes first, so a dropped ticket stays out even with a newer stamp. Say ticket 2 was
// applied with stamp 200: ticket 1 is admitted with stamp 300, refused with 100, and refused with
// 200 or no stamp, since then 1 < 2 decides.
bool TReplySequence::Admits(std::uint64_t ATicket, std::int64_t AVersion) const
{
    if (ATicket < FFloor)
        return false;
    if (StampsDiffer(AVersion))
        return AVersion >= FVersion;
    return ATicket >= FApplied;
}

bool TReplySequence::Admit(std::uint64_t ATicket, std::int64_t AVersion)
{
    if (!Admits(ATicket, AVersion))
        return false;
    // An older ticket admitted by its later stamp must not lower FApplied, or unstamped replies
    // already overtaken would be admitted again.
    FApplied = std::max(FApplied, ATicket);
    Applied(AVersion);
    return true;
}

bool TReplySequence::AdmitOutside(std::int64_t AVersion)
{
    if (StampsDiffer(AVersion) && AVersion < FVersion)
        return false;
    // Taking a fresh ticket places this state after every request already sent, yet before the
    // next Issue. FFloor stays put, so a pending reply with a later stamp can still be admitted,
    // unlike after DropPending.
    FApplied = ++FIssued;
    Applied(AVersion);
    return true;
}

std::int64_t ReplyVersion(const json &AValue)
{
    const json *stamp = Member(AValue, "updatedAt");
    if (stamp == nullptr)
        return 0;
    // Judged as written, as the record reads its "updatedAt": a time written with a point or an
    // exponent ("1e2", "7.0000000000000001") is none, whatever double it rounds to; so is one
    // beyond any time the server stamps (a number of 19 or 20 digits), which would count as
    // later than every state the record takes after it.
    const std::optional<std::int64_t> ms = JsonWrittenInteger(*stamp);
    // With 0 the sequence ignores stamps for this reply and orders it by ticket alone.
    return ms && *ms >= 1 && *ms < kLatestReplyStampMs ? *ms : 0;
}

void CheckReplySubject(const json &AValue, const TReplySubject &ASubject)
{
    if (ASubject.Key == nullptr || ASubject.Id == 0)
        return;
    // Without the key the record keeps the id it has; a null there would take it to none (0).
    const json *given = Member(AValue, ASubject.Key);
    if (given == nullptr)
        return;
    // Format 'f' with no decimals writes the id in full; the default format would turn 1234567
    // into 1.23457e+06.
    if (given->is_null())
        throw EConvertError(
            QStringLiteral("the reply is about %1 null, not %2")
                .arg(QLatin1String(ASubject.Key), QString::number(ASubject.Id, 'f', 0)));
    // The id as written, as the record reads its id: 5001.0000000000000001 and 2^53 + 1 are no
    // id of 5001 or 2^53, whatever double they round to.
    if (const std::optional<double> id = JsonWrittenId(*given); id && *id == ASubject.Id)
        return;
    // The server's text is cut to 40 characters to keep the message short. Passing all values to
    // one arg call also keeps a "%3" inside that text from being taken for a placeholder.
    throw EConvertError(QStringLiteral("the reply is about %1 %2, not %3")
                            .arg(QLatin1String(ASubject.Key), Text(*given).left(40),
                                 QString::number(ASubject.Id, 'f', 0)));
}

TOutcomeRule TOutcomeRule::Accept(const QString &AToken)
{
    // The rest comes from the defaults in TOutcomeRule: text success, "order" required on success,
    // and on a refusal the order is read only when a reason came with it.
    TOutcomeRule rule;
    rule.Token = AToken;
    rule.LogText = QStringLiteral("accept order failed. ");
    return rule;
}

TOutcomeRule TOutcomeRule::Reject(const QString &AToken)
{
    TOutcomeRule rule = Accept(AToken);
    // A reply that says "true" but brings no order now takes the refusal branch, where under
    // Accept it would throw from ReadOnSuccess.
    rule.Success = TSuccess::sTextWithRecord;
    rule.LogText = QStringLiteral("reject order failed. ");
    return rule;
}

TOutcomeRule TOutcomeRule::Update(const QString &AToken, const char *AKey, const QString &ALogText)
{
    TOutcomeRule rule;
    rule.Refusal = TRefusal::rReasonWithIsSuccess;
    rule.RefusalRead = TRefusalRead::rrWhenPresent;
    // Only the pointer is kept, so the key must outlive the rule and every callback that copies
    // it; a string literal does.
    rule.RecordKey = AKey;
    rule.Token = AToken;
    rule.LogText = ALogText;
    return rule;
}

TOutcomeRule TOutcomeRule::Flag(const QString &AToken, const char *AKey)
{
    TOutcomeRule rule;
    rule.Success = TSuccess::sJsonTrue;
    // LogText is left null here, which is what keeps OutcomeReply from logging these refusals.
    rule.RefusalRead = TRefusalRead::rrNever;
    rule.SuccessRead = TSuccessRead::srWhenNotNull;
    rule.RecordKey = AKey;
    rule.Token = AToken;
    return rule;
}

TOutcomeRule TOutcomeRule::Request(const QString &AToken)
{
    TOutcomeRule rule;
    rule.RefusalRead = TRefusalRead::rrWhenPresent;
    // A success without "delivery" is fine and reads nothing, but a null "delivery" throws.
    rule.SuccessRead = TSuccessRead::srWhenPresent;
    rule.RecordKey = "delivery";
    rule.Token = AToken;
    rule.LogText = QStringLiteral("error occured from GraphQL query.");
    return rule;
}

void SetRefusal(TGqlErrors &AErrors, const QString &AToken, const QString &AReason)
{
    // Clearing first makes the refusal entry number 0, the one FirstErrorCode reports.
    AErrors.Clear();
    AErrors.AddError(AToken, AReason, {}, {});
}

TGqlReadReply OutcomeReply(const TGqlOperation &AOperation, TOutcomeRule ARule, TReplyReader ARead)
{
    // Operation, rule and reader are held by value because the callback runs after this function
    // has returned.
    return [operation = AOperation, rule = std::move(ARule),
            read = std::move(ARead)](const json &AResult, TGqlErrors &AErrors, QString &) {
        if (!AResult.is_object())
            throw EConvertError(QStringLiteral("a JSON object expected for ") + operation.Label);
        if (IsSuccess(rule, AResult)) {
            ReadOnSuccess(rule, AResult, read);
            return true;
        }
        const json *reasonValue = NonNullMember(AResult, "reason");
        const QString reason = reasonValue != nullptr ? Text(*reasonValue) : QString();
        // Under rReasonWithIsSuccess a reply holding just a "reason" adds no entry. Member is used
        // rather than NonNullMember, so an "isSuccess" of null still counts as present.
        if (reasonValue != nullptr
            && (rule.Refusal == TOutcomeRule::TRefusal::rReason
                || Member(AResult, "isSuccess") != nullptr))
            SetRefusal(AErrors, rule.Token, reason);
        // The refusal entry is set before this read, so it is already in AErrors should the reader
        // throw.
        const json *record = NonNullMember(AResult, rule.RecordKey);
        if (record != nullptr
            && (rule.RefusalRead == TOutcomeRule::TRefusalRead::rrWhenPresent
                || (rule.RefusalRead == TOutcomeRule::TRefusalRead::rrWithReason
                    && reasonValue != nullptr)))
            read(*record);
        // The test is for null, not for empty: a rule with an empty but non-null LogText would
        // still log. The replace handler stops dump from throwing on invalid UTF-8 in the server's
        // text.
        if (!rule.LogText.isNull())
            LogGqlRequestError(operation, rule.LogsReason ? rule.LogText + reason : rule.LogText,
                               QString::fromStdString(
                                   AResult.dump(-1, ' ', false, json::error_handler_t::replace)));
        return false;
    };
}

TGqlReadReply ConfirmedReply(const TGqlOperation &AOperation, const QString &AToken,
                             std::function<void()> AOnConfirmed)
{
    return [operation = AOperation, token = AToken, onConfirmed = std::move(AOnConfirmed)](
               const json &AResult, TGqlErrors &AErrors, QString &) {
        const json *isSuccess = NonNullMember(AResult, "isSuccess");
        // Both accepted forms need a real JSON Boolean; the text "true", which IsSuccess accepts
        // under its text rules, confirms nothing here. The type is tested first because
        // get<bool>() throws on other types.
        const bool confirmed =
            (AResult.is_boolean() && AResult.get<bool>())
            || (isSuccess != nullptr && isSuccess->is_boolean() && isSuccess->get<bool>());
        if (confirmed) {
            // Callers may pass no callback; calling an empty std::function would throw.
            if (onConfirmed)
                onConfirmed();
            return true;
        }
        const json *reasonValue = NonNullMember(AResult, "reason");
        const QString reason =
            reasonValue != nullptr ? Text(*reasonValue) : QStringLiteral("NOT_CONFIRMED");
        SetRefusal(AErrors, token, reason);
        LogGqlRequestError(
            operation, QStringLiteral("error occured from GraphQL query. ") + reason,
            QString::fromStdString(AResult.dump(-1, ' ', false, json::error_handler_t::replace)));
        return false;
    };
}

QString FirstErrorCode(const TGqlErrors &AErrors)
{
    return AErrors.IsEmpty() ? QString() : AErrors.GetError(0).Code;
}

void LogOrderFailure(const QString &ACode, double AOrderId, const TGqlErrors &AErrors,
                     const nlohmann::ordered_json &AData)
{
    // AData is merged after the order id, so a member of its own named "orderId" replaces the
    // value. Anything but an object adds nothing.
    json data{{"orderId", AOrderId}};
    if (AData.is_object())
        for (auto it = AData.begin(); it != AData.end(); ++it)
            data[it.key()] = it.value();
    // One arg call fills both places in a single pass, so a "%1" within the server's code stays as
    // it is. With no errors the text ends after "order 5001: ".
    LoggerHandler().Info(ACode,
                         QStringLiteral("order %1: %2")
                             .arg(QString::number(AOrderId, 'f', 0), FirstErrorCode(AErrors)),
                         std::move(data));
}

TGqlOperation MakeOrderOperation(TGqlOperationKind AKind, const QString &AQueryId,
                                 const QString &ALabel, const QString &AEndpointKey)
{
    TGqlOperation op = MakeRecordOperation(AKind, AQueryId, ALabel);
    op.EndpointKey = AEndpointKey;
    return op;
}

TGqlOperation MakeOrderMutation(const char *AQueryId, const char *ALabel, int AStoreId,
                                double AOrderId)
{
    // No endpoint key is passed, so the header's default, kHostPresenter, applies.
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokMutation, QString::fromLatin1(AQueryId), QString::fromLatin1(ALabel));
    SetPath(op.Variables, "conditions.storeId", AStoreId);
    SetPath(op.Variables, "conditions.orderId", AOrderId);
    return op;
}

void SetPath(json &AVariables, const char *APath, const QVariant &AValue)
{
    // Amounts of std::int64_t arrive here too, after the template overload has wrapped them as
    // qlonglong.
    SetJsonPathValue(AVariables, QString::fromLatin1(APath), AValue);
}

void LogUnknownServerText(const char *AFieldLabel, const QString &AText)
{
    // Bounded: a server that sends ever new texts must not grow this set without limit.
    constexpr std::size_t kMaxRemembered = 256;
    static std::mutex lock;
    static std::set<std::pair<std::string, QString>> seen;
    {
        // The lock covers only the shared set and is released before logging, so a slow log write
        // does not hold up other threads.
        std::lock_guard guard(lock);
        // Field and text form the key together, so the same text under another field gets its own
        // warning. Once 256 pairs are held, new ones are no longer logged either.
        if (seen.size() >= kMaxRemembered || !seen.emplace(AFieldLabel, AText).second)
            return;
    }
    LoggerHandler().Warn(QStringLiteral("MODEL_UNKNOWN_ENUM_TEXT"),
                         QStringLiteral("unknown text from the server for ")
                             + QString::fromLatin1(AFieldLabel) + QStringLiteral(": ")
                             + AText.left(64),
                         CommonMetaData().MakeMetaData());
}
