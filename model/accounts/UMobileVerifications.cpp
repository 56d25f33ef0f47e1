/*
 * Runs the phone verification steps: sending a code, checking it, and obtaining a temporary token
 * for a login ID. Each step builds its variables, wraps them with CodeOperation and passes
 * RunCodeOperation a function that judges the reply. Sending a code and obtaining a token also
 * record their outcome in the one shared handler, where later steps can read it; checking a code
 * reports through the callbacks alone. Starting one step can therefore discard what an earlier one
 * stored.
 */
#include "UMobileVerifications.h"

#include "UAuthVerifications.h"
#include "UConvertUtils.h"
#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UReplyValues.h"
#include "UStringUtils.h"
#include "USystemTimes.h"

#include <cmath>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

// These steps serve people who are not signed in, hence RequiresSignIn is false. All of them share
// one label, so the query ID is what tells them apart.
TGqlOperation CodeOperation(const QString &AQueryId, json AVariables)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokMutation;
    op.QueryId = AQueryId;
    op.Label = QStringLiteral("TMobileVerificationHandler");
    op.RequiresSignIn = false;
    op.Variables = std::move(AVariables);
    return op;
}

QString WithoutHyphens(const QString &APhone)
{
    return QString(APhone).remove(QLatin1Char('-'));
}

// The flag member's text, lower-cased, is "true". A missing flag counts as not confirmed.
bool FlagIsTrue(const json &AResult, const char *AFlag)
{
    const json *flag = ReplyValues::Member(AResult, AFlag);
    return flag != nullptr && ReplyValues::Text(*flag).toLower() == QStringLiteral("true");
}

// Earlier errors are cleared first, leaving FAILED as the sole entry.
void SetFailed(TGqlErrors &AErrors)
{
    AErrors.Clear();
    AErrors.AddError({}, QStringLiteral("FAILED"), {}, {});
}

// Runs a code operation whose reply AJudge reads; exceptions are reported as CLIENT_EXCEPTION
// without a log entry.
void RunCodeOperation(TObject *AModel, const TGqlOperation &AOperation,
                      std::function<bool(const json &)> AJudge, TOnQueryCompletedRef AOnCompleted,
                      TOnQueryErrorRef AOnError)
{
    RunGqlOperationAsync(
        AModel, AOperation,
        [judge = std::move(AJudge)](const json &AResult, TGqlErrors &AErrors, QString &) {
            try {
                // The judge has three outcomes: true completes the operation, false turns into
                // FAILED, and an exception turns into a client exception. A judge that stores
                // state must do so before it returns true.
                if (judge(AResult))
                    return true;
                SetFailed(AErrors);
                return false;
            } catch (const std::exception &e) {
                ReplyValues::SetClientException(AErrors, e);
                return false;
            }
        },
        std::move(AOnCompleted), std::move(AOnError));
}

} // namespace

// FPublishedAt is stamped both when a code is sent and when a token is obtained, so the answer is
// about whichever happened last.
bool TMobileVerificationHandler::IsTokenExpired() const
{
    return IsTemporaryTokenExpired(FPublishedAt);
}

void TMobileVerificationHandler::Clear()
{
    FLoginId.clear();
    FTemporaryToken.clear();
    FPhone.clear();
    FPublishedAt = 0;
    FExpiredAt = 0;
}

// Shared by both ways of sending a code. An empty ALoginId means the code is not tied to an
// account, and then neither login ID nor phone is recorded.
void TMobileVerificationHandler::SendCode(const QString &AQueryId, json AVariables,
                                          const QString &ALoginId,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError)
{
    RunCodeOperation(
        this, CodeOperation(AQueryId, std::move(AVariables)),
        [this, ALoginId](const json &AResult) {
            // Tested before Clear, so a refused request keeps the state of the previous one.
            if (!FlagIsTrue(AResult, "isSuccess"))
                return false;
            // This also drops a temporary token obtained earlier. Since it comes before expiredAt
            // is parsed, a malformed expiry leaves the handler empty rather than mixing old and
            // new values.
            Clear();
            if (const json *expiredAt = ReplyValues::NonNullMember(AResult, "expiredAt")) {
                double ms = 0;
                if (!TryStrToFloatC(ReplyValues::Text(*expiredAt), ms))
                    throw EConvertError(QStringLiteral("'") + ReplyValues::Text(*expiredAt)
                                        + QStringLiteral("' is not a valid floating point value"));
                // Whole milliseconds must fit the 64-bit count they are truncated to.
                if (std::fabs(ms) >= kInt64End)
                    throw EConvertError(QStringLiteral("'") + ReplyValues::Text(*expiredAt)
                                        + QStringLiteral("' is beyond any time"));
                // The expiry arrives as milliseconds since the Unix epoch, and a fraction is cut
                // off: 1500.9 becomes 1500, which is 1.5 seconds after the epoch. With no
                // expiredAt in the reply, FExpiredAt stays 0 from Clear.
                FExpiredAt =
                    TConvertUtil::UnixToDateTime(static_cast<std::int64_t>(std::trunc(ms)));
            }
            // Taken when the reply is handled, not when the request was sent.
            FPublishedAt = SystemNow();
            if (!ALoginId.isEmpty()) {
                FLoginId = ALoginId;
                // The caller knew just the login ID, so the phone number comes from the reply;
                // without one FPhone stays empty.
                if (const json *phone = ReplyValues::NonNullMember(AResult, "phone"))
                    FPhone = StringUtil().AsSeparatedPhoneNumber(ReplyValues::Text(*phone));
            }
            return true;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TMobileVerificationHandler::SendVerificationCode(const QString &AMobileNumber,
                                                      TOnQueryCompletedRef AOnCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("phone"), WithoutHyphens(AMobileNumber));
    SendCode(QStringLiteral("sendVerificationCodeToPhone.gql"), std::move(variables), QString(),
             std::move(AOnCompleted), std::move(AOnError));
}

// The login ID is used twice: as the query's condition, and as the argument that makes SendCode
// remember the account and its phone.
void TMobileVerificationHandler::SendVerificationCodeToPhoneForChangepassword(
    const QString &ALoginId, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    json variables = json::object();
    SetJsonPathObject(variables, QStringLiteral("conditions"),
                      json{{"loginId", ALoginId.toStdString()}});
    SendCode(QStringLiteral("sendVerificationCodeToPhoneForChangePassword.gql"),
             std::move(variables), ALoginId, std::move(AOnCompleted), std::move(AOnError));
}

// The judge captures nothing and the handler's fields stay as they were, so a caller that needs
// the outcome later must keep it from the callbacks.
void TMobileVerificationHandler::DoVerificate(const QString &AMobileNumber,
                                              const QString &AVerificationCode,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("phone"), WithoutHyphens(AMobileNumber));
    SetJsonPathValue(variables, QStringLiteral("verificationCode"), AVerificationCode);
    RunCodeOperation(
        this,
        CodeOperation(QStringLiteral("isVerifyVerificationCodeTypePhone.gql"),
                      std::move(variables)),
        [](const json &AResult) { return FlagIsTrue(AResult, "isVerify"); },
        std::move(AOnCompleted), std::move(AOnError));
}

// The old login ID, token and time are dropped before the request goes out, so a failure cannot
// leave an earlier account's token in place. FPhone and FExpiredAt are not touched.
void TMobileVerificationHandler::GenerateTemporaryToken(const QString &ALoginId,
                                                        const QString &AMobileNumber,
                                                        const QString &AIdentityVerificationId,
                                                        TOnQueryCompletedRef AOnCompleted,
                                                        TOnQueryErrorRef AOnError)
{
    FLoginId.clear();
    FTemporaryToken.clear();
    FPublishedAt = 0;
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.loginId"), ALoginId);
    SetJsonPathValue(variables, QStringLiteral("conditions.phone"), WithoutHyphens(AMobileNumber));
    SetJsonPathValue(variables, QStringLiteral("conditions.identityVerificationId"),
                     AIdentityVerificationId);
    RunCodeOperation(
        this, CodeOperation(QStringLiteral("generateTemporaryToken.gql"), std::move(variables)),
        [this, ALoginId](const json &AResult) {
            const json *token = ReplyValues::NonNullMember(AResult, "accessToken");
            // A missing or null token is reported as FAILED, with the fields still empty from the
            // start of the call.
            if (token == nullptr)
                return false;
            // The login ID is stored together with its token, so the two belong to the same
            // request.
            FLoginId = ALoginId;
            FTemporaryToken = ReplyValues::Text(*token);
            FPublishedAt = SystemNow();
            return true;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Created on the first call and shared by all callers. The static pointer keeps ownership, so
// callers must not delete the result.
TMobileVerificationHandler *MobileVerificationHandler()
{
    static const auto handler = std::make_unique<TMobileVerificationHandler>();
    return handler.get();
}
