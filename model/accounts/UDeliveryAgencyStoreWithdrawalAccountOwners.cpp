/*
 * Walks the owner side of a withdrawal through three requests: read the owner's phone and account
 * data, ask for an SMS code, then check the typed code. The first reply fills the fields of the
 * ModelClass table. The other two replies go through ReadSmsStepReply, which judges them and hands
 * over a key with its lifetime, kept in plain members outside that table. The caller runs the
 * steps in order, and passes the SMS key of the second step into the third itself.
 */
#include "UDeliveryAgencyStoreWithdrawalAccountOwners.h"

#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "URecordOperations.h"
#include "UReplyValues.h"
#include "UUsers.h"

namespace {

using json = nlohmann::ordered_json;

// Builds the part that the three requests share: a record operation whose conditions name the
// agency and the store. Callers add their own variables and sign-in rule to the returned copy.
TGqlOperation OwnerOperation(TGqlOperationKind AKind, const QString &AQueryId,
                             const QString &ALabel, const QString &ADeliveryAgencyId, int AStoreId)
{
    TGqlOperation op = MakeRecordOperation(AKind, AQueryId, ALabel);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryAgencyId"),
                     ADeliveryAgencyId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    return op;
}

// The reply of the SMS request and of the code check: a flag, a key and its lifetime.
struct TSmsStepReply
{
    // The three names are the same type and are filled by position, so a swapped order would still
    // compile: flag, key, lifetime.
    const char *Flag;
    const char *Key;
    const char *Seconds;
};

// Judges such a reply. AStoreKey takes the key member; ASeconds the lifetime. True only when
// the flag is "true" (any letter case) and both key and lifetime were given. On false, AErrors
// holds what the error callback gets: the agency's reason when the reply names one.
bool ReadSmsStepReply(const json &AResult, const TSmsStepReply &ANames,
                      const std::function<void(const json &)> &AStoreKey, int &ASeconds,
                      TGqlErrors &AErrors)
{
    const json *flag = ReplyValues::Member(AResult, ANames.Flag);
    // Without a flag member the reply is refused at once, and AErrors stays as it came in, even if
    // a reason is present.
    if (flag == nullptr)
        return false;
    // Example for the SMS request: isSend "True", verificationSmsKey 812 and
    // verificationSmsExpiredSeconds 180 pass 812 to AStoreKey, set ASeconds to 180 and return
    // true.
    if (ReplyValues::Text(*flag).toLower() == QStringLiteral("true")) {
        if (const json *key = ReplyValues::NonNullMember(AResult, ANames.Key)) {
            // The key is handed over before the lifetime is looked up, so callers must go by the
            // return value, not by whether a key was stored.
            AStoreKey(*key);
            if (const json *seconds = ReplyValues::NonNullMember(AResult, ANames.Seconds)) {
                ASeconds = ReplyValues::TextToInt(ReplyValues::Text(*seconds));
                return true;
            }
        }
    }
    // Reached when the flag is not "true", and also when it is but the key or lifetime is missing
    // or null. The reason replaces the errors already in AErrors; without one they stay unchanged.
    if (const json *reason = ReplyValues::NonNullMember(AResult, "reason")) {
        AErrors.Clear();
        AErrors.AddError({}, ReplyValues::Text(*reason), {}, {});
    }
    return false;
}

} // namespace

TDeliveryAgencyStoreWithdrawalAccountOwner::TDeliveryAgencyStoreWithdrawalAccountOwner()
    : TFendixModelBase(ModelClass())
{
}

const TModelClass &TDeliveryAgencyStoreWithdrawalAccountOwner::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyStoreWithdrawalAccountOwners."
                       "TDeliveryAgencyStoreWithdrawalAccountOwner"),
        {
            {kDeliveryAgencyOwnerPhone, "deliveryAgencyOwnerPhone", TFieldType::ftString},
            {kIsRegisteredWithdrawalAccount, "isRegisteredWithdrawalAccount", TFieldType::ftBoolean,
             TFieldFlag::fdNotNull},
            {kBankMaintenanceStartTime, "bankMaintenanceStartTime", TFieldType::ftString},
            {kBankMaintenanceEndTime, "bankMaintenanceEndTime", TFieldType::ftString},
        });
    return modelClass;
}

void TDeliveryAgencyStoreWithdrawalAccountOwner::ClearSmsVerification()
{
    // Resets the retry limit together with the key and its lifetime, so a limit set by the window
    // lasts only until the next SMS reply is read or the record is cleared.
    FVerificationSmsKey = 0;
    FVerificationSmsExpiredSeconds = 0;
    FVerificationRetryLimitTime = 0;
}

void TDeliveryAgencyStoreWithdrawalAccountOwner::ClearWithdrawalAccountKey()
{
    FWithdrawalAccountKey.clear();
    FWithdrawalExpiredSeconds = 0;
}

void TDeliveryAgencyStoreWithdrawalAccountOwner::Clear()
{
    // The base knows only the fields of the ModelClass table; the keys, lifetimes and retry limit
    // are plain members and have to be reset separately.
    TFendixModelBase::Clear();
    ClearSmsVerification();
    ClearWithdrawalAccountKey();
}

void TDeliveryAgencyStoreWithdrawalAccountOwner::DeliveryAgencyStoreOwnerPhoneAsync(
    const QString &ADeliveryAgencyId, int AStoreId, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    const TGqlOperation op = OwnerOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("deliveryAgencyStoreOwnerPhone.gql"),
        QStringLiteral("TWithdraw.DeliveryAgencyStoreWithdrawalAccountOwnerPhoneAsync"),
        ADeliveryAgencyId, AStoreId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            // Only the table's fields are read here, so keys from an earlier verification survive
            // a new read of the owner's phone.
            if (!TFendixModelBase::FromJson(AResult))
                throw EConvertError(QStringLiteral("owner phone reply is not an object"));
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TDeliveryAgencyStoreWithdrawalAccountOwner::RequestDeliveryAgencySmsVerificationAsync(
    const QString &ADeliveryAgencyId, int AStoreId, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = OwnerOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("requestDeliveryAgencySmsVerification.gql"),
        QStringLiteral("TWithdraw.RequestDeliveryAgencySmsVerificationAsync"), ADeliveryAgencyId,
        AStoreId);
    op.RequiresSignIn = false;
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            // Failures of this step are the caller's to report; the reply is not logged.
            try {
                // Old values go first, so a refused reply cannot leave the previous SMS key in
                // place. This happens when the reply is read, not when the request is sent; until
                // then the old key can still be read.
                ClearSmsVerification();
                return ReadSmsStepReply(
                    AResult, {"isSend", "verificationSmsKey", "verificationSmsExpiredSeconds"},
                    [this](const json &AKey) {
                        // This key is kept as an int, the type in which
                        // VerifyDeliveryAgencySmsCodeAsync takes it back.
                        FVerificationSmsKey = ReplyValues::TextToInt(ReplyValues::Text(AKey));
                    },
                    FVerificationSmsExpiredSeconds, AErrors);
            } catch (const std::exception &e) {
                // The exception is turned into an error entry and a false result, so a malformed
                // reply is reported like a refusal and does not leave the reader as an exception.
                ReplyValues::SetClientException(AErrors, e);
                return false;
            }
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TDeliveryAgencyStoreWithdrawalAccountOwner::VerifyDeliveryAgencySmsCodeAsync(
    const QString &ADeliveryAgencyId, int AStoreId, int AVerificationSmsKey,
    const QString &ASmsCode, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = OwnerOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("verifyDeliveryAgencySmsCode.gql"),
        QStringLiteral("TWithdraw.VerifyDeliveryAgencySmsCodeAsync"), ADeliveryAgencyId, AStoreId);
    op.RequiresSignIn = false;
    // The key comes from the parameter, not from FVerificationSmsKey, so the caller decides which
    // SMS request the code is checked against.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.verificationSmsKey"),
                     AVerificationSmsKey);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.smsCode"), ASmsCode);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            try {
                // Only the withdrawal key and its lifetime are dropped. The SMS key stays, so
                // after a wrong code the caller still has it for another try.
                ClearWithdrawalAccountKey();
                return ReadSmsStepReply(
                    AResult, {"isVerified", "withdrawalAccountKey", "withdrawalExpiredSeconds"},
                    [this](const json &AKey) { FWithdrawalAccountKey = ReplyValues::Text(AKey); },
                    FWithdrawalExpiredSeconds, AErrors);
            } catch (const std::exception &e) {
                ReplyValues::SetClientException(AErrors, e);
                return false;
            }
        },
        std::move(AOnCompleted), std::move(AOnError));
}
