#pragma once

// How a record (or record list) runs its server operations. Every record class runs each
// operation through RunGqlOperationAsync (or RunGqlOperation for the few synchronous ones):
//
//   TGqlOperation op;
//   op.Kind = gokQuery;                        // or gokMutation
//   op.QueryId = QStringLiteral("store.gql");
//   op.Token = <the signed-in user's access token>;   // empty before sign-in
//   op.Variables = <JSON object built with the dotted-path setters>;  // null: none sent
//   op.Label = QStringLiteral("TStore.LoadAsync");    // names the operation in logs
//   RunGqlOperationAsync(this, op, [this](const nlohmann::ordered_json &AResult) {
//       FromJson(AResult);                     // may throw: reported as CLIENT_EXCEPTION
//   }, AOnCompleted, AOnError);
//
// The reply reaches the record on the main thread, only while the record still exists. Exactly
// one of the two callbacks runs:
// - the request failed, or the operation needs a signed-in user (RequiresSignIn, the default)
//   and nobody is signed in: AOnError(record, 0, the request's errors, the reply text);
// - IsSuccessKey set (mutations answering {"isSuccess", "reason", <record key>}): "isSuccess"
//   must be true, else AOnError with one error whose code is the reason; the object under
//   ResultKey (when present) is what ARead gets;
// - ARead throws (a reply that does not parse or fit), or the callback it leads to throws:
//   logged as "MODEL_GQL_ERROR" and AOnError with one error "CLIENT_EXCEPTION" (an exception
//   thrown by that AOnError call passes on);
// - otherwise AOnCompleted(record).

#include "UDataAccess.Endpoints.h"
#include "UTypes.Model.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

class TJsonValueText; // UJsonDocuments.h

enum class TGqlOperationKind { gokQuery, gokMutation };

struct TGqlOperation
{
    TGqlOperationKind Kind = TGqlOperationKind::gokQuery;
    QString QueryId;                      // "store.gql": the definition's id
    QString EndpointKey = kHostPresenter; // environment key of the endpoint
    QString Token;                        // bearer token; empty sends none
    nlohmann::ordered_json Variables;     // a JSON object; null sends no variables
    QString Label;                        // "TStore.LoadAsync": class and method, for logs
    bool RequiresSignIn = true;           // the reply is read only while signed in
    // For mutations whose result carries "isSuccess" and "reason".
    bool ChecksIsSuccess = false;
    QString ResultKey;   // the record's own key in such a result ("store"); empty: whole result
    QString FailureName; // the operation's name in the failure log ("updateStore")
};

// Reads the result value (the JSON under the definition's result key) into the record.
// Throws on a reply it cannot read.
using TGqlReadResult = std::function<void(const nlohmann::ordered_json &AResult)>;
// The full form, for operations with further steps: returns false to fail the operation, after
// putting into AErrors and AContent (at first the request's) what the error callback gets.
using TGqlReadReply = std::function<bool(const nlohmann::ordered_json &AResult, TGqlErrors &AErrors,
                                         QString &AContent)>;
// The text form, for large results that the record reads as a stream, in two steps. Prepare gets
// the result value (its JSON text, UTF-8, and the reply's parsed element of it where the reply
// was parsed: TGqlResultTextReader) where the reply is read, off the main thread: it
// reads it into what the record takes, touching nothing the main thread uses, and returns the
// step that hands that to the record on the main thread (the only part that runs there). Either
// step throws on a reply it cannot read. Failed, when given, runs on the main thread when the
// operation fails (whichever way: a refused or unanswered request, a result that could not be
// read), before the error callback, and not when the record has gone: it gives back what
// Prepare's reading took along. KeepsText (for small results): the result's text is kept, so
// that a failure of the main-thread step is told with it, as one of Prepare is. Not for
// operations that check "isSuccess".
struct TGqlReadText
{
    std::function<std::function<void()>(const TJsonValueText &AResult)> Prepare;
    std::function<void()> Failed;
    bool KeepsText = false;
};

// Whether a user is signed in; the accounts layer installs it (until then: nobody is).
void SetGqlSignedInCheck(std::function<bool()> ACheck);
[[nodiscard]] bool GqlSignedIn();

// GUI thread. Throws Exception when the definition is missing (nothing is sent).
void RunGqlOperationAsync(TObject *AModel, const TGqlOperation &AOperation, TGqlReadResult ARead,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
void RunGqlOperationAsync(TObject *AModel, const TGqlOperation &AOperation, TGqlReadReply ARead,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
void RunGqlOperationAsync(TObject *AModel, const TGqlOperation &AOperation, TGqlReadText ARead,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

// Runs the operation on the calling thread and reads the reply when the call succeeded; true
// when all of it succeeded (a read exception is logged and gives false). The sign-in check does
// not apply. AContent: the reply text; AErrors: the request's errors (or CLIENT_EXCEPTION).
bool RunGqlOperation(const TGqlOperation &AOperation, const TGqlReadResult &ARead,
                     QString &AContent, TGqlErrors &AErrors);
bool RunGqlOperation(const TGqlOperation &AOperation, const TGqlReadReply &ARead, QString &AContent,
                     TGqlErrors &AErrors);

// The text of the variables as sent (empty for null).
[[nodiscard]] QString GqlVariablesText(const nlohmann::ordered_json &AVariables);

// The pieces of the convention, for records whose steps differ from the common road. Each
// returns true when the reply was handled (read or reported), given the parsed result value.
// Logs "MODEL_GQL_ERROR" for AException and reports CLIENT_EXCEPTION through AOnError.
void ReportGqlReadException(TObject *AModel, const TGqlOperation &AOperation,
                            const std::exception &AException, const QString &AContent,
                            const TOnQueryErrorRef &AOnError);
// The "graphql" block of a log entry about an operation: the definition's operation name, the
// variables as sent and AReply (secrets redacted, customer details masked).
[[nodiscard]] TLogMetaData GqlOperationMetaData(const TGqlOperation &AOperation,
                                                const QString &AReply);
// A refused operation: a warning "GQL_REQUEST_ERROR" with AMessage and the operation's block.
void LogGqlRequestError(const TGqlOperation &AOperation, const QString &AMessage,
                        const QString &AReply);
// The "isSuccess" test of a mutation result: true when it is present and true. Otherwise AErrors
// gets the reason (when one is given), a warning is logged and false returned.
bool CheckGqlIsSuccess(const TGqlOperation &AOperation, const nlohmann::ordered_json &AResult,
                       const QString &AContent, TGqlErrors &AErrors);
