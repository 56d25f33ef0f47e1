/*
 * Asks the agency for a store's withdrawal conditions and requests the withdrawal, and keeps what
 * became of that request. Both requests take their variables from AccountOperation, and their
 * replies come back through RunGqlOperationAsync into this record. The account reply goes through
 * FromJson, while the withdrawal reply goes through ReadWithdrawalReply, which settles
 * FWithdrawalOutcome. When a withdrawal fails before its reply was read, OutcomeOfFailedRequest
 * decides from the errors whether money may have moved. The owner's keys from the verification are
 * held here too and must survive a reread of the account, which is what FReadingFields is for.
 */
#include "UDeliveryAgencyStoreWithdrawalAccounts.h"

#include "UConvertUtils.h"
#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "URecordOperations.h"
#include "UReplyValues.h"
#include "UUsers.h"

#include <QScopeGuard>

#include <memory>

namespace {

using json = nlohmann::ordered_json;

// Builds the part both requests share: the operation and the three keys under "conditions". The
// variables keep insertion order, so the branches differ in the order of the keys: a query for
// store 7 starts with storeId, a mutation with deliveryAgencyId. The values are the same either
// way.
TGqlOperation AccountOperation(TGqlOperationKind AKind, const QString &AQueryId,
                               const QString &ALabel, const QString &ADeliveryAgencyId,
                               int AStoreId, const QString &AWithdrawalAccountKey)
{
    TGqlOperation op = MakeRecordOperation(AKind, AQueryId, ALabel);
    if (AKind == TGqlOperationKind::gokQuery) {
        SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
        SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryAgencyId"),
                         ADeliveryAgencyId);
    } else {
        SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryAgencyId"),
                         ADeliveryAgencyId);
        SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    }
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.withdrawalAccountKey"),
                     AWithdrawalAccountKey);
    return op;
}

// A failed withdrawal request whose reply was never read: did the request reach the agency?
// Nothing was sent when the client had no token or stopped sending after repeated server
// errors, and a GraphQL error is the server's definite answer. A transport failure, a 5xx or an
// unreadable reply leave the result open; so does a reply dropped because the user signed out
// meanwhile (it arrives without errors).
TWithdrawalOutcome OutcomeOfFailedRequest(const TGqlErrors &AErrors)
{
    if (AErrors.IsEmpty())
        return TWithdrawalOutcome::woUnknown;
    // Tested before the category below, so that a request held back by the error limit counts as
    // refused even if its error also carries the INTERNAL_SERVER_ERROR category.
    if (AErrors.HasCode(QStringLiteral("REQUEST_FAIL_ACCESSTOKEN_ISNULL"))
        || AErrors.HasCode(QStringLiteral("INTERNAL_SERVER_ERROR_LIMIT_EXCEEDED")))
        return TWithdrawalOutcome::woRefused;
    if (AErrors.HasCode(QStringLiteral("REQUEST_FAIL"))
        || AErrors.HasCode(QStringLiteral("CLIENT_EXCEPTION"))
        || AErrors.HasCategory(QStringLiteral("INTERNAL_SERVER_ERROR")))
        return TWithdrawalOutcome::woUnknown;
    // What remains is an error the server gave as its answer, so no withdrawal is pending.
    return TWithdrawalOutcome::woRefused;
}

} // namespace

TDeliveryAgencyStoreWithdrawalAccount::TDeliveryAgencyStoreWithdrawalAccount()
    : TFendixModelBase(ModelClass())
{
}

TDeliveryAgencyStoreWithdrawalAccount::~TDeliveryAgencyStoreWithdrawalAccount() = default;

const TModelClass &TDeliveryAgencyStoreWithdrawalAccount::ModelClass()
{
    // Built once, on the first call, and shared by the records of this class. Each row ties an
    // enum index to its JSON name and type; the type must match the accessor in the header, such
    // as GetDouble for an ftDouble field.
    static const TModelClass modelClass(
        QStringLiteral(
            "UDeliveryAgencyStoreWithdrawalAccounts.TDeliveryAgencyStoreWithdrawalAccount"),
        {
            {kDeposit, "deposit", TFieldType::ftDouble},
            {kWithdrawalPossibleAmount, "withdrawalPossibleAmount", TFieldType::ftDouble},
            {kWithdrawalFee, "withdrawalFee", TFieldType::ftDouble},
            {kBankMaintenanceStartTime, "bankMaintenanceStartTime", TFieldType::ftString},
            {kBankMaintenanceEndTime, "bankMaintenanceEndTime", TFieldType::ftString},
            {kOneTimeWithdrawalMinAmount, "oneTimeWithdrawalMinAmount", TFieldType::ftInteger},
            {kOneTimeWithdrawalMaxAmount, "oneTimeWithdrawalMaxAmount", TFieldType::ftInteger},
            {kGuaranteeAmount, "guaranteeAmount", TFieldType::ftInteger},
            {kMonthlyWithdrawalLimit, "monthlyWithdrawalLimit", TFieldType::ftInteger},
            {kDailyWithdrawalLimit, "dailyWithdrawalLimit", TFieldType::ftInteger},
            {kCountWithdrawalLimit, "countWithdrawalLimit", TFieldType::ftInteger},
            {kMonthlyRemainingLimitAmount, "monthlyRemainingLimitAmount", TFieldType::ftDouble},
            {kDailyRemainingLimitAmount, "dailyRemainingLimitAmount", TFieldType::ftDouble},
            {kCountRemainingLimitAmount, "countRemainingLimitAmount", TFieldType::ftDouble},
        });
    return modelClass;
}

void TDeliveryAgencyStoreWithdrawalAccount::Clear()
{
    FWithdrawalAccount.Clear();
    // A failed base read comes back here through the virtual Clear; the flag tells that case from
    // a clear asked for by a caller, which does drop the owner's keys. FWithdrawalAmount and
    // FWithdrawalOutcome are left as they are in both cases, so rereading the account does not
    // erase the outcome.
    if (!FReadingFields)
        FWithdrawalAccountOwner.Clear();
    TFendixModelBase::Clear();
}

bool TDeliveryAgencyStoreWithdrawalAccount::FromJson(const json &AJson)
{
    // A value that is not an object must not reach the base, which would clear the record and
    // with it the owner's keys.
    if (!AJson.is_object())
        return false;
    // A reply with a value a field cannot hold fails and clears the record; the keys of the
    // verification steps before are the owner's and stay.
    FReadingFields = true;
    // Resets the flag on each way out, an exception included; a flag left true would make later
    // calls of Clear keep the owner's keys.
    const auto readDone = qScopeGuard([this] { FReadingFields = false; });
    // The result is kept instead of returned at once, so that the account below is read even when
    // a field failed.
    const bool fields = TFendixModelBase::FromJson(AJson);
    // A missing or non-object "withdrawalAccount" is no error: the result is then that of the
    // fields alone. The account is read before "&& fields" is evaluated, because the other order
    // would skip it after a failed field.
    if (const json *account = ReplyValues::Member(AJson, "withdrawalAccount");
        account != nullptr && account->is_object())
        return FWithdrawalAccount.FromJson(*account) && fields;
    return fields;
}

bool TDeliveryAgencyStoreWithdrawalAccount::FromModel(const TFendixModelBase &AModel,
                                                      TAssignOp AAssignOp)
{
    const bool fields = TFendixModelBase::FromModel(AModel, AAssignOp);
    // A model of another class has no account to give, so only the fields are copied and their
    // result is returned.
    const auto *source = dynamic_cast<const TDeliveryAgencyStoreWithdrawalAccount *>(&AModel);
    if (source == nullptr)
        return fields;
    // The account is copied first in the expression, so a failed field copy does not keep it from
    // being copied.
    return FWithdrawalAccount.FromModel(source->FWithdrawalAccount, AAssignOp) && fields;
}

nlohmann::ordered_json TDeliveryAgencyStoreWithdrawalAccount::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // Indexing by name throws on a JSON value such as an array or a string, so the account is
    // added only to an object. The owner, the amount and the outcome are not written.
    if (result.is_object())
        result["withdrawalAccount"] = FWithdrawalAccount.ToJson();
    return result;
}

void TDeliveryAgencyStoreWithdrawalAccount::DeliveryAgencyWithdrawalAccountInfoAsync(
    const QString &ADeliveryAgencyId, int AStoreId, const QString &AWithdrawalAccountKey,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    const TGqlOperation op = AccountOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("deliveryAgencyWithdrawalAccountInfo.gql"),
        QStringLiteral(
            "TDeliveryAgencyStoreWithdrawalAccount.DeliveryAgencyStoreWithdrawalAccountInfoAsync"),
        ADeliveryAgencyId, AStoreId, AWithdrawalAccountKey);
    // The reader reports a bad reply by throwing EConvertError, unlike the withdrawal below, whose
    // reader returns false and fills the errors itself.
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            if (!AResult.is_object())
                throw EConvertError(QStringLiteral("withdrawal account reply is not an object"));
            // An account that cannot be read is no account with nothing to withdraw.
            if (!FromJson(AResult))
                throw EConvertError(QStringLiteral("cannot read the withdrawal account reply"));
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Sorts the reply by "isRequested": true with an amount and a deposit is completed, false is
// refused, and the rest is unknown. Only the completed case returns true, and each path sets
// FWithdrawalOutcome.
bool TDeliveryAgencyStoreWithdrawalAccount::ReadWithdrawalReply(const json &AResult,
                                                                TGqlErrors &AErrors)
{
    const json *requested = ReplyValues::Member(AResult, "isRequested");
    // A real JSON boolean is required: the string "true" is no answer and ends as woUnknown.
    const bool isBoolean = requested != nullptr && requested->is_boolean();
    if (isBoolean && requested->get<bool>()) {
        if (const json *amount = ReplyValues::NonNullMember(AResult, "withdrawalAmount")) {
            bool ok = false;
            const int value = ReplyValues::Text(*amount).trimmed().toInt(&ok);
            FWithdrawalAmount = ok ? value : 0;
            // Money is reported as withdrawn only with the agency's new balance: without it the
            // result is not confirmed.
            if (const json *deposit = ReplyValues::NonNullMember(AResult, "deposit")) {
                double balance = 0;
                if (!TryStrToFloatC(ReplyValues::Text(*deposit), balance))
                    balance = 0;
                // Only the deposit is brought up to date; the possible amount and the remaining
                // limits keep their old values until the account is queried again.
                SetDeposit(balance);
                FWithdrawalOutcome = TWithdrawalOutcome::woCompleted;
                return true;
            }
        }
        // Reached when the agency accepted but left out the amount or the deposit. For
        // {"isRequested": true, "withdrawalAmount": 50000} the deposit is missing, so the caller
        // gets the single code kWithdrawalOutcomeUnknown in place of earlier errors.
        FWithdrawalOutcome = TWithdrawalOutcome::woUnknown;
        AErrors.Clear();
        AErrors.AddError({}, kWithdrawalOutcomeUnknown, {}, {});
        return false;
    }
    if (isBoolean) {
        FWithdrawalOutcome = TWithdrawalOutcome::woRefused;
        // The agency's reason replaces the errors so far; without a reason AErrors stays as it
        // came.
        if (const json *reason = ReplyValues::NonNullMember(AResult, "reason")) {
            AErrors.Clear();
            AErrors.AddError({}, ReplyValues::Text(*reason), {}, {});
        }
        return false;
    }
    // No answer to whether the withdrawal was made.
    FWithdrawalOutcome = TWithdrawalOutcome::woUnknown;
    // Errors that came with the reply are kept here, since they tell more than the general code.
    if (AErrors.IsEmpty())
        AErrors.AddError({}, kWithdrawalOutcomeUnknown, {}, {});
    return false;
}

void TDeliveryAgencyStoreWithdrawalAccount::RequestDeliveryAgencyWithdrawalAsync(
    const QString &ADeliveryAgencyId, int AStoreId, const QString &AWithdrawalAccountKey,
    int AWithdrawalAmount, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = AccountOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("requestDeliveryAgencyWithdrawal.gql"),
        QStringLiteral(
            "TDeliveryAgencyStoreWithdrawalAccount.RequestDeliveryAgencyWithdrawalAsync"),
        ADeliveryAgencyId, AStoreId, AWithdrawalAccountKey);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.withdrawalAmount"),
                     AWithdrawalAmount);
    // In flight the result is open; the reply (or its absence) settles it.
    FWithdrawalOutcome = TWithdrawalOutcome::woUnknown;
    // Shared by the two callbacks below, which run after this method has returned; a local bool
    // would be gone by then.
    auto replyRead = std::make_shared<bool>(false);
    RunGqlOperationAsync(
        this, op,
        [this, replyRead](const json &AResult, TGqlErrors &AErrors, QString &) {
            *replyRead = true;
            // The flag is set before this call, because a false result leads to the error
            // callback, which must not overwrite the outcome just read from the agency's answer.
            return ReadWithdrawalReply(AResult, AErrors);
        },
        std::move(AOnCompleted),
        [this, replyRead, onError = std::move(AOnError)](
            TObject *ASender, int AStatus, const TGqlErrors &AErrors, const QString &AContent) {
            // Settled before onError runs, so that the caller's handler can already ask
            // WithdrawalOutcome whether another withdrawal may be offered.
            if (!*replyRead)
                FWithdrawalOutcome = OutcomeOfFailedRequest(AErrors);
            if (onError)
                onError(ASender, AStatus, AErrors, AContent);
        });
}
