/*
 * Runs GraphQL queries and mutations for records and turns each reply into one outcome: read and
 * completed, refused, or reported as a client exception. The asynchronous entry points wrap the
 * caller's reader in a common read step and meet in RunReadStepAsync, which sends the request and
 * routes the answer. The synchronous ones call the module directly and share ReadResult with the
 * parsed asynchronous form. Records that a read leaves out are collected outside the call chain,
 * so each read first discards leftovers and then takes its own. The sign-in check is process-wide
 * state behind a mutex and is consulted when a reply arrives.
 */
#include "UDataAccess.GqlOperations.h"

#include "UJsonDocuments.h"

#include "UDataAccess.GraphQLModules.h"
#include "UFendixModel.JsonStream.h"
#include "UJsonLimits.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"

#include <exception>
#include <mutex>

namespace {

// Guards the function held by SignedInCheck(); hold it while replacing or copying that function,
// not while calling it.
std::mutex gSignedInLock;
// The function-local static is built on first use, so a check can be installed during static
// initialisation whatever the order of the source files.
std::function<bool()> &SignedInCheck()
{
    static std::function<bool()> check;
    return check;
}

QString ExceptionMessage(const std::exception &AException)
{
    // The program's own exceptions carry a QString, taken as it is; any other what() is decoded as
    // UTF-8.
    if (const auto *own = dynamic_cast<const Exception *>(&AException))
        return own->Message();
    return QString::fromUtf8(AException.what());
}

QString OperationName(const TGqlOperation &AOperation)
{
    const TGqlOperation &op = AOperation;
    const TGraphqlObject *definition = op.Kind == TGqlOperationKind::gokQuery
                                           ? GraphQLModule().FindQuery(op.QueryId)
                                           : GraphQLModule().FindMutation(op.QueryId);
    // An unknown id falls back to the id itself, so the logging paths still have a name to show
    // when the definition is not found.
    return definition ? definition->OperationName : op.QueryId;
}

// Adapts the plain reader to the full form. It cannot refuse a reply except by throwing, and an
// empty reader accepts every result.
TGqlReadReply FullForm(TGqlReadResult ARead)
{
    return
        [read = std::move(ARead)](const nlohmann::ordered_json &AResult, TGqlErrors &, QString &) {
            if (read)
                read(AResult);
            return true;
        };
}

// The records the read of a reply left out (UFendixModel.JsonStream.h), one log entry for them
// all.
void LogLeftOutRecords(const TGqlOperation &AOperation, const TJsonReadRefusals &ARefusals)
{
    if (ARefusals.Count == 0)
        return;
    QString message =
        AOperation.Label
        + QStringLiteral(" : %1 record(s) of the reply left out: ").arg(ARefusals.Count)
        + ARefusals.Texts.join(QStringLiteral("; "));
    // Count can exceed the number of texts kept: with a Count of 12 and 10 texts, the message says
    // 12 and ends in "; ...".
    if (ARefusals.Count > ARefusals.Texts.size())
        message += QStringLiteral("; ...");
    // The reply argument is left empty on purpose of size and content: the entry carries the
    // refusal texts, not the whole reply.
    LoggerHandler().Warn(
        QStringLiteral("MODEL_GQL_RECORD_REFUSED"), TLogSecrets::RedactText(message),
        CommonMetaData().MakeMetaData({CommonMetaData().GetGqlMetaData(
            OperationName(AOperation), GqlVariablesText(AOperation.Variables), QString())}));
}

// Reads the result: the isSuccess test when asked for, then ARead. Throws what ARead throws.
bool ReadResultValue(const TGqlOperation &AOperation, const TGqlReadReply &ARead, QString &AContent,
                     TGqlErrors &AErrors);

bool ReadResult(const TGqlOperation &AOperation, const TGqlReadReply &ARead, QString &AContent,
                TGqlErrors &AErrors)
{
    (void)TakeJsonReadRefusals(); // of a read that was not this operation's
    // If this throws, the take below is skipped and the refusals stay behind, which is one reason
    // why each read starts by discarding what it finds.
    const bool isRead = ReadResultValue(AOperation, ARead, AContent, AErrors);
    LogLeftOutRecords(AOperation, TakeJsonReadRefusals());
    return isRead;
}

bool ReadResultValue(const TGqlOperation &AOperation, const TGqlReadReply &ARead, QString &AContent,
                     TGqlErrors &AErrors)
{
    // The records read from the result take its numbers as they were written.
    const TLiteralJson parsed(AContent.toStdString());
    // Stays open until the function returns, so it covers both the isSuccess test and ARead. It is
    // declared after the parsed document it refers to and is therefore destroyed before it.
    const TJsonLiteralScope literals(parsed);
    const nlohmann::ordered_json &result = parsed.Value();
    if (AOperation.ChecksIsSuccess) {
        if (!CheckGqlIsSuccess(AOperation, result, AContent, AErrors))
            return false;
        if (!AOperation.ResultKey.isEmpty()) {
            // With ResultKey "store", the result {"isSuccess": true, "store": {...}} hands only
            // the inner object to ARead. When the key is absent, ARead is not called and the
            // operation still counts as successful.
            const auto it =
                result.is_object() ? result.find(AOperation.ResultKey.toStdString()) : result.end();
            if (it != result.end() && ARead)
                return ARead(*it, AErrors, AContent);
            return true;
        }
    }
    // Reached without the isSuccess test, or after it when ResultKey is empty; the reader then
    // gets the whole result.
    return ARead ? ARead(result, AErrors, AContent) : true;
}

} // namespace

void SetGqlSignedInCheck(std::function<bool()> ACheck)
{
    std::lock_guard lock(gSignedInLock);
    SignedInCheck() = std::move(ACheck);
}

bool GqlSignedIn()
{
    std::function<bool()> check;
    {
        std::lock_guard lock(gSignedInLock);
        // The function is copied under the lock and called after its release, so a check that is
        // slow, or that itself reaches SetGqlSignedInCheck, cannot block on this non-recursive
        // mutex.
        check = SignedInCheck();
    }
    return check && check();
}

QString GqlVariablesText(const nlohmann::ordered_json &AVariables)
{
    // Null means no variables and gives an empty text, whereas an empty object would give "{}".
    if (AVariables.is_null())
        return {};
    // Compact output. The replace handler substitutes invalid UTF-8 bytes, where the default
    // handler would throw while a request or a log entry is being built.
    return QString::fromStdString(
        AVariables.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool CheckGqlIsSuccess(const TGqlOperation &AOperation, const nlohmann::ordered_json &AResult,
                       const QString &AContent, TGqlErrors &AErrors)
{
    // A value's text: a string's content, a number as the reply wrote it (the result's literals
    // are open, ReadResultValue), anything else as JSON.
    const auto text = [](const nlohmann::ordered_json &AValue) {
        if (AValue.is_string())
            return QString::fromStdString(AValue.get<std::string>());
        return QString::fromStdString(AValue.is_number() ? JsonNumberText(AValue) : AValue.dump());
    };
    if (AResult.is_object()) {
        const auto isSuccess = AResult.find("isSuccess");
        // Comparing lowercased text accepts the boolean true as well as the strings "true" and
        // "True"; the number 1 becomes "1" and fails. A result that is not an object, or lacks the
        // key, fails too.
        if (isSuccess != AResult.end() && !isSuccess->is_null()
            && text(*isSuccess).toLower() == QStringLiteral("true"))
            return true;
    }
    QString reason;
    if (AResult.is_object()) {
        const auto it = AResult.find("reason");
        if (it != AResult.end() && !it->is_null()) {
            reason = text(*it);
            // The request's errors are replaced only when a reason is present, so the caller then
            // sees exactly one error with the reason as its code. A null or missing reason leaves
            // AErrors untouched.
            AErrors.Clear();
            AErrors.AddError({}, reason, {}, {});
        }
    }
    const QString name =
        AOperation.FailureName.isEmpty() ? OperationName(AOperation) : AOperation.FailureName;
    LogGqlRequestError(AOperation,
                       QStringLiteral("error occured from GraphQL query(") + name
                           + QStringLiteral("). Message = ") + reason,
                       AContent);
    return false;
}

TLogMetaData GqlOperationMetaData(const TGqlOperation &AOperation, const QString &AReply)
{
    return CommonMetaData().GetGqlMetaData(OperationName(AOperation),
                                           GqlVariablesText(AOperation.Variables), AReply);
}

void LogGqlRequestError(const TGqlOperation &AOperation, const QString &AMessage,
                        const QString &AReply)
{
    LoggerHandler().Warn(QStringLiteral("GQL_REQUEST_ERROR"), AMessage,
                         CommonMetaData().MakeMetaData({GqlOperationMetaData(AOperation, AReply)}));
}

void ReportGqlReadException(TObject *AModel, const TGqlOperation &AOperation,
                            const std::exception &AException, const QString &AContent,
                            const TOnQueryErrorRef &AOnError)
{
    // The log entry gets the redacted form of this message, while the error callback gets it
    // unredacted.
    const QString message = ExceptionMessage(AException);
    LoggerHandler().Warn(
        QStringLiteral("MODEL_GQL_ERROR"),
        QStringLiteral("Exception occurred at ") + AOperation.Label + QStringLiteral(" : ")
            + TLogSecrets::RedactText(message),
        CommonMetaData().MakeMetaData(
            {CommonMetaData().GetGqlMetaData(OperationName(AOperation),
                                             GqlVariablesText(AOperation.Variables), AContent),
             CommonMetaData().GetExceptionMetaData(AException)}));
    // Without a callback the exception is only logged; the synchronous path relies on this and
    // fills its own errors.
    if (AOnError) {
        TGqlErrors errors;
        errors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), message, {});
        AOnError(AModel, 0, errors, AContent);
    }
}

void RunGqlOperationAsync(TObject *AModel, const TGqlOperation &AOperation, TGqlReadResult ARead,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // FullForm returns a TGqlReadReply, which selects that overload instead of calling this one
    // again.
    RunGqlOperationAsync(AModel, AOperation, FullForm(std::move(ARead)), std::move(AOnCompleted),
                         std::move(AOnError));
}

namespace {

// Reads the reply's content into the record (after the gate); false: refused, AErrors and
// AContent say why. Throws on a reply that cannot be read.
using TReadStep =
    std::function<bool(const TGqlOperation &AOperation, QString &AContent, TGqlErrors &AErrors)>;

// Common road of the asynchronous forms. ARead runs inside the completion callback;
// AReadResultText, when given, is passed on to the module to read the result text earlier. The
// parsed form leaves it empty.
void RunReadStepAsync(TObject *AModel, const TGqlOperation &AOperation, TReadStep ARead,
                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError,
                      TGqlResultTextReader AReadResultText = {})
{
    const QString url = ServerEndpoint(AOperation.EndpointKey);
    const QString variables = GqlVariablesText(AOperation.Variables);
    // The operation is captured by value because the caller's object, often a local, may be gone
    // when the reply arrives.
    auto callback = [operation = AOperation, read = std::move(ARead),
                     onCompleted = std::move(AOnCompleted), onError = std::move(AOnError)](
                        TObject *ASender, const QString &, const QString &, bool ASucceed,
                        const QString &AContent, const TGqlErrors &AErrors) {
        // The sign-in state is tested on arrival, not on sending: a user who signs out while the
        // request is under way gets the error callback even for a successful reply, with whatever
        // errors the request had.
        if (!ASucceed || (operation.RequiresSignIn && !GqlSignedIn())) {
            if (onError)
                onError(ASender, 0, AErrors, AContent);
            return;
        }
        // Errors and content arrive as const references; the read step needs copies it can rewrite
        // before they reach the error callback.
        TGqlErrors errors = AErrors;
        QString content = AContent;
        // A callback that throws is reported like a reply that cannot be read: an exception must
        // not leave the event loop.
        try {
            if (!read(operation, content, errors)) {
                if (onError)
                    onError(ASender, 0, errors, content);
                return;
            }
            if (onCompleted)
                onCompleted(ASender);
        } catch (const std::exception &e) {
            // The reply as it came, or the result a step read away from here could not read.
            ReportGqlReadException(ASender, operation, e, AContent.isEmpty() ? content : AContent,
                                   onError);
        }
    };
    if (AOperation.Kind == TGqlOperationKind::gokQuery)
        GraphQLModule().QueryAsync(AModel, url, AOperation.Token, AOperation.QueryId, variables,
                                   std::move(callback), std::move(AReadResultText));
    else
        GraphQLModule().MutationAsync(AModel, url, AOperation.Token, AOperation.QueryId, variables,
                                      std::move(callback), std::move(AReadResultText));
}

} // namespace

void RunGqlOperationAsync(TObject *AModel, const TGqlOperation &AOperation, TGqlReadReply ARead,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    RunReadStepAsync(
        AModel, AOperation,
        [read = std::move(ARead)](const TGqlOperation &AOp, QString &AContent,
                                  TGqlErrors &AErrors) {
            return ReadResult(AOp, read, AContent, AErrors);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void RunGqlOperationAsync(TObject *AModel, const TGqlOperation &AOperation, TGqlReadText ARead,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // What the first step made of the last reply read (written where the reply is read, taken on
    // the main thread once the reply was handed over).
    struct TPrepared
    {
        std::function<void()> Apply;
        std::exception_ptr Failure;
        // The result's text for the log: one that could not be read, or kept for a failure of
        // the main-thread step (made a QString only when it is logged).
        std::string FailedText;
        TJsonReadRefusals Refusals;
    };
    // Shared by both steps, since each outlives this function. The reading step finishes writing
    // before the reply is handed over, so the two do not touch it at the same time and no lock is
    // needed.
    auto prepared = std::make_shared<TPrepared>();
    TGqlResultTextReader readAway = [prepare = std::move(ARead.Prepare),
                                     keepsText = ARead.KeepsText,
                                     prepared](const TJsonValueText &AResult) {
        *prepared = TPrepared();
        // Copies the text, because the result is only at hand during this call.
        const auto keepText = [&] { prepared->FailedText = std::string(AResult.Text()); };
        (void)TakeJsonReadRefusals(); // of a read that was not this operation's
        try {
            // Without a Prepare, Apply stays empty and the operation completes with nothing handed
            // to the record.
            if (prepare)
                prepared->Apply = prepare(AResult);
            prepared->Refusals = TakeJsonReadRefusals();
            if (keepsText)
                keepText();
        } catch (...) {
            // The exception is stored instead of leaving the reading thread, and is thrown again
            // by the main-thread step, where the usual reporting catches it.
            prepared->Failure = std::current_exception();
            keepText();
        }
    };
    RunReadStepAsync(
        AModel, AOperation,
        [prepared](const TGqlOperation &AOp, QString &AContent, TGqlErrors &) {
            // Moving the state out and resetting it releases what Apply captured when this step
            // ends, not when the last closure goes.
            TPrepared taken = std::move(*prepared);
            *prepared = TPrepared();
            const auto failedText = [&taken] { return QString::fromStdString(taken.FailedText); };
            if (taken.Failure) {
                // Set before the rethrow, so that the catch in RunReadStepAsync has the unreadable
                // text to report.
                AContent = failedText();
                std::rethrow_exception(taken.Failure);
            }
            LogLeftOutRecords(AOp, taken.Refusals);
            if (taken.Apply) {
                (void)TakeJsonReadRefusals(); // of a read that was not this operation's
                try {
                    taken.Apply();
                } catch (...) {
                    // Empty unless KeepsText was set, as a successful Prepare otherwise keeps no
                    // text.
                    AContent = failedText();
                    throw;
                }
                // Separate from the entry above: that one covers records left out in Prepare, this
                // one those left out in Apply.
                LogLeftOutRecords(AOp, TakeJsonReadRefusals());
            }
            return true;
        },
        std::move(AOnCompleted),
        [failed = std::move(ARead.Failed), onError = std::move(AOnError)](
            TObject *ASender, int AStatus, const TGqlErrors &AErrors, const QString &AContent) {
            // This wrapper is passed even when the caller gave no error callback, so Failed still
            // gets its chance to give back what Prepare took.
            if (failed)
                failed();
            if (onError)
                onError(ASender, AStatus, AErrors, AContent);
        },
        std::move(readAway));
}

bool RunGqlOperation(const TGqlOperation &AOperation, const TGqlReadResult &ARead,
                     QString &AContent, TGqlErrors &AErrors)
{
    return RunGqlOperation(AOperation, FullForm(ARead), AContent, AErrors);
}

bool RunGqlOperation(const TGqlOperation &AOperation, const TGqlReadReply &ARead, QString &AContent,
                     TGqlErrors &AErrors)
{
    const QString url = ServerEndpoint(AOperation.EndpointKey);
    const QString variables = GqlVariablesText(AOperation.Variables);
    const bool succeed = AOperation.Kind == TGqlOperationKind::gokQuery
                             ? GraphQLModule().Query(url, AOperation.Token, AOperation.QueryId,
                                                     variables, AContent, AErrors)
                             : GraphQLModule().Mutation(url, AOperation.Token, AOperation.QueryId,
                                                        variables, AContent, AErrors);
    // A failed request keeps the errors and content the module supplied; the reader is not called.
    if (!succeed)
        return false;
    try {
        return ReadResult(AOperation, ARead, AContent, AErrors);
    } catch (const std::exception &e) {
        // Only logs, having neither a record nor a callback. The errors are then replaced, so the
        // caller finds the single CLIENT_EXCEPTION entry and a false return instead of an
        // exception.
        ReportGqlReadException(nullptr, AOperation, e, AContent, nullptr);
        AErrors.Clear();
        AErrors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), ExceptionMessage(e), {});
        return false;
    }
}
