/*
 * Takes an identity check from its request to a temporary token. A request by phone or by login ID
 * stores a verification id, the check asks whether that verification was completed, and the token
 * call exchanges it for a token held in memory for a limited time. The two requests and the token
 * call share the counter FRequests, so starting one of them makes the reply to an earlier one fail
 * without touching the stored values. The check stays outside that counter and fills the record's
 * own two fields.
 */
#include "UAuthVerifications.h"

#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"
#include "UStringUtils.h"
#include "USystemTimes.h"

#include <QTimer>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

// 5 * 60 * 1000 gives 300000 ms. Both the expiry test and the timer that drops an unused token use
// it, so the two agree on a token's age.
constexpr double kTokenLifetimeMs = 5 * 60 * 1000.0;

// The base of the four requests. Variables starts as an empty object, which the callers fill by
// path, and RequiresSignIn is off because the user may not be signed in yet.
TGqlOperation VerificationOperation(TGqlOperationKind AKind, const QString &AQueryId,
                                    const QString &ALabel)
{
    TGqlOperation op;
    op.Kind = AKind;
    op.QueryId = AQueryId;
    op.Label = ALabel;
    op.RequiresSignIn = false;
    op.Variables = json::object();
    return op;
}

// Leaves exactly one error, with the code "FAILED" and no message, whatever the list held before.
void SetFailed(TGqlErrors &AErrors)
{
    AErrors.Clear();
    AErrors.AddError({}, QStringLiteral("FAILED"), {}, {});
}

// The reply to a request that a newer one replaced: it changes nothing and fails its caller.
void SetSuperseded(TGqlErrors &AErrors)
{
    AErrors.Clear();
    AErrors.AddError({}, QStringLiteral("FAILED"),
                     QStringLiteral("a newer verification request replaced this one"), {});
}

// Runs a request of which only the newest one's reply is read: a reply to a request that a newer
// one replaced changes nothing and fails its caller. ARequests counts the requests of AModel.
void RunNewestAsync(TObject *AModel, quint64 &ARequests, const TGqlOperation &AOperation,
                    TGqlReadReply ARead, TOnQueryCompletedRef AOnCompleted,
                    TOnQueryErrorRef AOnError)
{
    // The number is captured by value and the counter by reference, so each reply compares its own
    // number with the newest. With requests 1 and 2 under way, the reply to 1 finds 1 != 2 and is
    // refused, in whichever order the replies come. The counter must outlive the request; callers
    // pass a member of AModel.
    const quint64 request = ++ARequests;
    RunGqlOperationAsync(
        AModel, AOperation,
        [&ARequests, request, read = std::move(ARead)](const json &AResult, TGqlErrors &AErrors,
                                                       QString &AContent) {
            // Tested before the reader runs, because the reader writes into the handler.
            if (request != ARequests) {
                SetSuperseded(AErrors);
                return false;
            }
            return read(AResult, AErrors, AContent);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Works on its own copy and removes every double quote, not just the outer pair.
QString WithoutQuotes(QString AText)
{
    return AText.remove(QLatin1Char('"'));
}

} // namespace

// The difference of two TDateTime values is in days, so it is scaled to milliseconds and rounded,
// which keeps floating-point noise out of the comparison. A token aged 300000 ms still counts as
// valid, one aged 300001 ms as expired. A publish time ahead of the clock gives a negative age and
// counts as valid.
bool IsTemporaryTokenExpired(TDateTime APublishedAt)
{
    if (APublishedAt == 0)
        return true;
    return std::llround((SystemNow() - APublishedAt) * kMSecsPerDay)
           > static_cast<long long>(kTokenLifetimeMs);
}

TAuthVerificationHandler::TAuthVerificationHandler() : TFendixModelBase(ModelClass()) {}

const TModelClass &TAuthVerificationHandler::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UAuthVerifications.TAuthVerificationHandler"),
        {
            {kIsSuccess, "isSuccess", TFieldType::ftBoolean},
            {kStatus, "status", TFieldType::ftString},
        });
    return modelClass;
}

// FRequests is left alone too: clearing does not outdate a request under way, only a newer request
// does.
void TAuthVerificationHandler::Clear()
{
    TFendixModelBase::Clear();
    FPhoneNum.clear();
    FIdentityVerificationId.clear();
}

bool TAuthVerificationHandler::IsTokenExpired() const
{
    return IsTemporaryTokenExpired(FPublishedAt);
}

// The zero time makes IsTokenExpired true at once, and it no longer matches the time that a
// pending timer of GenerateTemporaryToken remembers.
void TAuthVerificationHandler::DropTemporaryToken()
{
    FTemporaryToken.clear();
    FPublishedAt = 0;
}

void TAuthVerificationHandler::RequestIdentityVerificationByPhoneAsync(
    const QString &APhone, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // Cleared before sending, so that no earlier verification id can be read while the request
    // waits or after it fails.
    Clear();
    TGqlOperation op = VerificationOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("requestIdentityVerificationByPhone.gql"),
        QStringLiteral("TAuthVerificationHandler.RequestIdentityVerificationByPhone"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.phone"),
                     StringUtil().RemoveNonNumeric(APhone));
    RunNewestAsync(
        this, FRequests, op,
        [this](const json &, TGqlErrors &AErrors, QString &AContent) {
            // The reply is a JSON string: the verification's id.
            const QString id = WithoutQuotes(AContent).trimmed();
            // The raw content is used here, so a JSON null arrives as the four letters null. It
            // counts as a failure, as does an empty id.
            if (id.isEmpty() || id == QStringLiteral("null")) {
                SetFailed(AErrors);
                return false;
            }
            FIdentityVerificationId = id;
            return true;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TAuthVerificationHandler::RequestIdentityVerificationByLoginId(
    const QString &ALoginId, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    Clear();
    TGqlOperation op = VerificationOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("requestIdentityVerificationByLoginId.gql"),
        QStringLiteral("TAuthVerificationHandler.requestIdentityVerificationByLoginId"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.loginId"), ALoginId);
    RunNewestAsync(
        this, FRequests, op,
        [this, ALoginId](const json &AResult, TGqlErrors &AErrors, QString &) {
            const json *phone = ReplyValues::NonNullMember(AResult, "phone");
            const json *id = ReplyValues::NonNullMember(AResult, "identityVerificationId");
            // Both values must be there before a field is written, so a partial reply leaves
            // phoneNum and the id empty, as Clear left them.
            if (phone == nullptr || id == nullptr) {
                SetFailed(AErrors);
                return false;
            }
            FLoginId = ALoginId;
            FPhoneNum = ReplyValues::Text(*phone);
            FIdentityVerificationId = WithoutQuotes(ReplyValues::Text(*id));
            return true;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Does not go through RunNewestAsync: a check neither outdates a pending request nor is outdated
// by one. It changes isSuccess and status, while the stored verification id, login ID and token
// stay.
void TAuthVerificationHandler::CheckIdentityVerificationAsync(
    const QString &AIdentityVerificationId, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = VerificationOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("checkIdentityVerification.gql"),
        QStringLiteral("TAuthVerificationHandler.CheckIdentityVerification"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.identityVerificationId"),
                     AIdentityVerificationId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult, TGqlErrors &AErrors, QString &) {
            if (!AResult.is_object())
                throw EConvertError(QStringLiteral("identity verification reply is not an object"));
            // A reply that cannot be read says nothing of the verification: no earlier answer is
            // taken for it.
            if (!ReadRecordWhole(*this, AResult))
                throw EConvertError(QStringLiteral("cannot read the identity verification reply"));
            // isSuccess alone decides; status is looked at only to choose the error code.
            if (isSuccess())
                return true;
            // A reply that was read well but reports an unfinished verification is turned into an
            // error, so AOnCompleted means that the verification is done. Any status other than
            // ivsNotYet gives "FAILED".
            AErrors.Clear();
            AErrors.AddError({},
                             status() == TIdentityVerificationStauts::ivsNotYet
                                 ? QStringLiteral("NOT_YET")
                                 : QStringLiteral("FAILED"),
                             {}, {});
            return false;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TAuthVerificationHandler::GenerateTemporaryToken(const QString &ALoginId,
                                                      const QString &AMobileNumber,
                                                      const QString &AIdentityVerificationId,
                                                      TOnQueryCompletedRef AOnCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    // The earlier token goes before the request is sent, so a failed exchange leaves no token
    // behind.
    FPublishedAt = 0;
    FTemporaryToken.clear();
    TGqlOperation op = VerificationOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("generateTemporaryToken.gql"),
        QStringLiteral("TAuthVerificationHandler.GenerateTemporaryToken"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.loginId"), ALoginId);
    // Only hyphens are taken out: "555-0100" is sent as "5550100", and other characters stay.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.phone"),
                     QString(AMobileNumber).remove(QLatin1Char('-')));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.identityVerificationId"),
                     AIdentityVerificationId);
    RunNewestAsync(
        this, FRequests, op,
        [this, ALoginId](const json &AResult, TGqlErrors &AErrors, QString &) {
            // The token is a credential: a failure here is reported, never logged.
            try {
                const json *token = ReplyValues::NonNullMember(AResult, "accessToken");
                if (token == nullptr) {
                    SetFailed(AErrors);
                    return false;
                }
                FLoginId = ALoginId;
                FTemporaryToken = ReplyValues::Text(*token);
                // The lifetime counts from the moment the reply is read, by the same clock that
                // IsTemporaryTokenExpired uses.
                FPublishedAt = SystemNow();
                // A token nobody used is not kept past its lifetime either.
                const TDateTime published = FPublishedAt;
                // The timer has no context object that would cancel it, so the callback needs this
                // token to learn whether the handler still exists.
                const TLifetimeToken alive = LifetimeToken();
                QTimer::singleShot(std::chrono::milliseconds(static_cast<qint64>(kTokenLifetimeMs)),
                                   [this, alive, published] {
                                       // IsAlive comes first, since FPublishedAt may not be read
                                       // once the handler is gone. The time ties the timer to its
                                       // own token: if a token from 12:00 is replaced at 12:03,
                                       // the 12:05 timer sees another time and does nothing, and
                                       // the newer token goes at 12:08.
                                       if (alive.IsAlive() && FPublishedAt == published)
                                           DropTemporaryToken();
                                   });
                return true;
            } catch (const std::exception &e) {
                ReplyValues::SetClientException(AErrors, e);
                return false;
            }
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Created on the first call and owned by the static pointer, so callers must not delete it.
TAuthVerificationHandler *AuthVerificationHandler()
{
    static const auto handler = std::make_unique<TAuthVerificationHandler>();
    return handler.get();
}
