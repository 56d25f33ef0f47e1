#pragma once

// The frame of the order, delivery and menu operations, on the record-operation convention
// (RunGqlOperationAsync; MakeRecordOperation of the store records):
//
//   TGqlOperation op = MakeRecordOperation(TGqlOperationKind::gokMutation,
//   QStringLiteral("acceptOrder.gql"),
//                                          QStringLiteral("TOrder.AcceptOrderAsync"));
//   SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
//   RunGqlOperationAsync(this, op,
//                        OutcomeReply(op, TOutcomeRule::Accept(QStringLiteral("ACCEPT_REJECTED")),
//                                     RecordReader(*this, FReplies)),
//                        std::move(AOnCompleted), std::move(AOnError));
//
// A reply rule judges the operation's result and reads the record's part of it through a reader;
// a refusal leaves one error {Category = the operation's refusal token, Code = the server's
// reason}. GUI thread only, except ServerEnum (any thread).

#include "UDataAccess.GqlOperations.h"
#include "UEnumWire.h"
#include "UFendixModel.Bases.h"
#include "UJsonDocuments.h"
#include "URecordOperations.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// Orders the replies that reach one record (or list), so that a reply never overwrites a newer
// state with an older one. A reply that carries the server's stamp of the state it describes (the
// record's "updatedAt", Unix ms) is ordered by that stamp against the state the record holds: an
// accept answered after a later read is still applied when it describes a later state, and a
// read answered late is refused when the record holds a later one. Replies without a stamp, and
// replies of the same stamp, are ordered by when their request was sent: one sent before the
// reply last applied is stale. A refused reply is not read into the record (its callbacks still
// run, on the record as the server last described it). A reply is admitted once it was read: one
// whose read was refused changes nothing here either. GUI thread only, like the record.
class TReplySequence final
{
public:
    [[nodiscard]] std::uint64_t Issue() { return ++FIssued; }
    // True when the reply to ATicket, describing the state of AVersion (0: no stamp), may be
    // applied; it then counts as the newest applied.
    bool Admit(std::uint64_t ATicket, std::int64_t AVersion = 0);
    // Whether Admit would admit it now, counting nothing: asked before the reply is read, which
    // is admitted (Admit) only once its read succeeded.
    [[nodiscard]] bool Admits(std::uint64_t ATicket, std::int64_t AVersion = 0) const;
    // A state of AVersion that reached the record another way (the list holding it was read):
    // true when it is not older than what the record holds. It then counts as applied after
    // every request sent so far.
    bool AdmitOutside(std::int64_t AVersion);
    // The replies to the tickets issued so far are never admitted, whatever their stamp.
    void DropPending() { FFloor = FApplied = ++FIssued; }
    // Whether a reply to ATicket without a stamp would be refused now: a later request's reply
    // was applied already (the failure of such a request changes nothing either).
    [[nodiscard]] bool Superseded(std::uint64_t ATicket) const
    {
        return ATicket < FFloor || ATicket < FApplied;
    }

private:
    // A stamp that decides: both known and different.
    [[nodiscard]] bool StampsDiffer(std::int64_t AVersion) const
    {
        return AVersion > 0 && FVersion > 0 && AVersion != FVersion;
    }
    void Applied(std::int64_t AVersion)
    {
        if (AVersion > 0)
            FVersion = AVersion;
    }

    std::uint64_t FIssued = 0;
    std::uint64_t FApplied = 0;
    std::uint64_t FFloor = 0;  // tickets below it were dropped
    std::int64_t FVersion = 0; // stamp of the state applied last; 0: none known
};

// A stamp from this time on (Unix ms; the 1,000,000th day after 30 December 1899, in the year
// 4637) is beyond any the server stamps: no stamp.
constexpr std::int64_t kLatestReplyStampMs = (1'000'000LL - 25'569LL) * 86'400'000LL;

// The server's stamp of the state a reply object describes: its "updatedAt" (Unix ms) when it is
// written as a whole number, from 1 up to before kLatestReplyStampMs; else 0.
[[nodiscard]] std::int64_t ReplyVersion(const nlohmann::ordered_json &AValue);

// Reads one value of a reply into a record or list; throws when it cannot. False when the value
// was stale (TReplySequence) and not read.
using TReplyReader = std::function<bool(const nlohmann::ordered_json &AValue)>;

// The record an operation asks about, by the id its reply object gives under Key: a reply that
// gives another id (or null) is about another record and no answer (Key null, or Id 0: any
// reply).
struct TReplySubject
{
    const char *Key = nullptr;
    double Id = 0;
};

// Throws EConvertError when the reply object AValue gives, under ASubject's key, an id that is
// not ASubject's (another number, no number at all, or null).
void CheckReplySubject(const nlohmann::ordered_json &AValue, const TReplySubject &ASubject);

// A reader into ARecord (ReadReplyInto: FromJson, or MergeFromJson when AMerge), ticketed now on
// ASequence: nothing is read when the record holds a newer state. Throws EConvertError, the
// record left exactly as it was, when the value is about another record than ASubject; and when
// it is not an object, the record cannot read it (naming the value a field could not hold) or it
// does not give the record's own id. TRecord is ARecord's own class.
template <typename TRecord>
[[nodiscard]] TReplyReader RecordReader(TRecord &ARecord, TReplySequence &ASequence,
                                        bool AMerge = false, TReplySubject ASubject = {});

// The same over the result's JSON text: the reply is parsed, and its stamp taken, where it is
// read, off the main thread; the main thread only checks the stamp and reads the parsed value
// into ARecord. ARecord must outlive the operation's answer (the operation's record).
template <typename TRecord>
[[nodiscard]] TGqlReadText RecordTextReader(TRecord &ARecord, TReplySequence &ASequence,
                                            bool AMerge = false, TReplySubject ASubject = {});

// The same for a record list (FromReplyJson of an array, which replaces the content; a record
// that cannot be read is left out).
template <typename TList>
[[nodiscard]] TReplyReader ListReader(TList &AList, TReplySequence &ASequence)
{
    return [&AList, &ASequence, ticket = ASequence.Issue()](const nlohmann::ordered_json &AValue) {
        if (!ASequence.Admits(ticket))
            return false;
        AList.FromReplyJson(AValue);
        (void)ASequence.Admit(ticket);
        return true;
    };
}

// The same over the result's JSON text (the board's large lists), read as a stream into records
// of their own off the main thread; the main thread only hands them to the list (CommitRead),
// unless the list holds a newer state. APrepare readies each record off the main thread before it
// is read. The list's spare records the read took along come back to it when the read is not
// taken, also when it failed.
template <typename TList, typename TPrepare = std::nullptr_t>
[[nodiscard]] TGqlReadText ListTextReader(TList &AList, TReplySequence &ASequence,
                                          TPrepare APrepare = nullptr)
{
    std::shared_ptr read = AList.ReadAway(std::move(APrepare));
    return {[&AList, &ASequence, ticket = ASequence.Issue(),
             read](const TJsonValueText &AResult) -> std::function<void()> {
                read->ReadValue(AResult);
                return [&AList, &ASequence, ticket, read] {
                    if (ASequence.Admit(ticket))
                        read->CommitTo(AList);
                    else
                        read->ReturnTo(AList);
                };
            },
            [&AList, read] { read->ReturnTo(AList); }};
}

// How a reply {"isSuccess", "reason", <record key>} is judged and what of it is read.
struct TOutcomeRule
{
    enum class TSuccess {
        sText,           // "isSuccess" present, its text lower-cased is "true"
        sTextWithRecord, // as sText, and the record key present and not null
        sJsonTrue        // "isSuccess" is the JSON true
    };
    enum class TRefusal {
        rReason,              // a non-null "reason" makes the refusal entry
        rReasonWithIsSuccess, // only when "isSuccess" was present
    };
    enum class TRefusalRead {
        rrNever,
        rrWithReason, // the record's part is read when a reason came
        rrWhenPresent // the record's part is read whenever present and not null
    };
    enum class TSuccessRead {
        srRequired,    // the record's part must be there (not null); else the reply is unreadable
        srWhenPresent, // read when the key is present; a null there is unreadable
        srWhenNotNull  // read when present and not null
    };

    TSuccess Success = TSuccess::sText;
    TRefusal Refusal = TRefusal::rReason;
    TRefusalRead RefusalRead = TRefusalRead::rrWithReason;
    TSuccessRead SuccessRead = TSuccessRead::srRequired;
    const char *RecordKey = "order";
    QString Token;   // the refusal entry's Category
    QString LogText; // the "GQL_REQUEST_ERROR" message, the reason appended; null: no log
    bool LogsReason = true;

    // The store's acceptance of an order.
    [[nodiscard]] static TOutcomeRule Accept(const QString &AToken);
    // The rejection: success needs the order too.
    [[nodiscard]] static TOutcomeRule Reject(const QString &AToken);
    // Changes of an order (cancellation, updates); AKey names the record's part.
    [[nodiscard]] static TOutcomeRule
    Update(const QString &AToken, const char *AKey = "order",
           const QString &ALogText = QStringLiteral("error occured from GraphQL query. "));
    // Operations whose "isSuccess" is a JSON Boolean and whose refusal is not logged.
    [[nodiscard]] static TOutcomeRule Flag(const QString &AToken, const char *AKey = "order");
    // Delivery requests: any reply with a reason is a refusal, and a delivery that came is read.
    [[nodiscard]] static TOutcomeRule Request(const QString &AToken);
};

// The reply rule of AOperation as a reader of the convention's full form.
[[nodiscard]] TGqlReadReply OutcomeReply(const TGqlOperation &AOperation, TOutcomeRule ARule,
                                         TReplyReader ARead);

// Empties AErrors and adds the refusal entry {AToken, AReason}.
void SetRefusal(TGqlErrors &AErrors, const QString &AToken, const QString &AReason);

// The reply rule of operations whose result only confirms what was done (deletes and
// synchronisations): a JSON true, or an object whose "isSuccess" is true. Anything else (false,
// null, a refusal with its "reason") fails the operation with the one entry {AToken, the reason,
// or "NOT_CONFIRMED" when none came}; AOnConfirmed runs only after a confirmation.
[[nodiscard]] TGqlReadReply ConfirmedReply(const TGqlOperation &AOperation, const QString &AToken,
                                           std::function<void()> AOnConfirmed);

// The Code of the first error; empty when the list is empty.
[[nodiscard]] QString FirstErrorCode(const TGqlErrors &AErrors);
// The one log line of an order's flow that failed: ACode (info), "order <id>: <first error
// code>", and the order id followed by AData's members (other ids, what was shown; never a
// customer's detail).
void LogOrderFailure(const QString &ACode, double AOrderId, const TGqlErrors &AErrors,
                     const nlohmann::ordered_json &AData = nlohmann::ordered_json::object());

// An operation of the order records: MakeRecordOperation with the endpoint of AEndpointKey.
[[nodiscard]] TGqlOperation MakeOrderOperation(TGqlOperationKind AKind, const QString &AQueryId,
                                               const QString &ALabel,
                                               const QString &AEndpointKey = kHostPresenter);
// A mutation of one order (an action or an update): "conditions.storeId" and
// "conditions.orderId" set.
[[nodiscard]] TGqlOperation MakeOrderMutation(const char *AQueryId, const char *ALabel,
                                              int AStoreId, double AOrderId);
// Sets the variable at the dotted path APath (SetJsonPathValue); an amount of money as a 64-bit
// JSON integer.
void SetPath(nlohmann::ordered_json &AVariables, const char *APath, const QVariant &AValue);
template <typename T>
requires std::same_as<T, std::int64_t>
void SetPath(nlohmann::ordered_json &AVariables, const char *APath, T AAmount)
{
    SetPath(AVariables, APath, QVariant(static_cast<qlonglong>(AAmount)));
}

template <typename TRecord>
TReplyReader RecordReader(TRecord &ARecord, TReplySequence &ASequence, bool AMerge,
                          TReplySubject ASubject)
{
    return [&ARecord, &ASequence, AMerge, ASubject,
            ticket = ASequence.Issue()](const nlohmann::ordered_json &AValue) {
        CheckReplySubject(AValue, ASubject);
        const std::int64_t version = ReplyVersion(AValue);
        if (!ASequence.Admits(ticket, version))
            return false;
        ReadReplyInto(ARecord, AValue, AMerge);
        (void)ASequence.Admit(ticket, version);
        return true;
    };
}

template <typename TRecord>
TGqlReadText RecordTextReader(TRecord &ARecord, TReplySequence &ASequence, bool AMerge,
                              TReplySubject ASubject)
{
    TGqlReadText read;
    read.Prepare = [&ARecord, &ASequence, AMerge, ASubject,
                    ticket = ASequence.Issue()](const TJsonValueText &AResult) {
        auto value = std::make_shared<const TLiteralJson>(AResult.Text());
        {
            const TJsonLiteralScope literals(*value);
            CheckReplySubject(value->Value(), ASubject);
        }
        const std::int64_t version = ReplyVersion(value->Value());
        return std::function<void()>([&ARecord, &ASequence, AMerge, ticket, version, value] {
            if (!ASequence.Admits(ticket, version))
                return;
            const TJsonLiteralScope literals(*value);
            ReadReplyInto(ARecord, value->Value(), AMerge);
            (void)ASequence.Admit(ticket, version);
        });
    };
    read.KeepsText = true;
    return read;
}

// ---------------------------------------------------------------------------------------------
// Enumerations read from the server

// Writes a warning "MODEL_UNKNOWN_ENUM_TEXT" the first time AText is met for AFieldLabel.
void LogUnknownServerText(const char *AFieldLabel, const QString &AText);

// The member of a wire text the server sent; a text that matches no member gives the
// enumeration's fallback and is logged once (per field and text), so that a status the server
// starts sending shows in the log.
template <WireEnum E> [[nodiscard]] E ServerEnum(const QString &AText, const char *AFieldLabel)
{
    const E value = WireToEnum<E>(AText);
    if (value == TEnumWire<E>::Fallback && !AText.isEmpty()
        && QStringView(AText)
               != QLatin1String(EnumToWireView(value).data(),
                                static_cast<qsizetype>(EnumToWireView(value).size())))
        LogUnknownServerText(AFieldLabel, AText);
    return value;
}

// The same for a record's field (null: the field is missing). A short ASCII text, as every wire
// text is (the empty one among them), is matched where it lies, without making a string of it
// (the board asks the status of every order and the kind of every delivery many times).
template <WireEnum E> [[nodiscard]] E ServerEnum(const TField *AField, const char *AFieldLabel)
{
    if (AField != nullptr && AField->Value.IsString()) {
        const std::string_view ascii = AField->Value.ShortAscii();
        if (ascii.data() != nullptr) {
            const E value = WireToEnum<E>(ascii);
            if (value != TEnumWire<E>::Fallback || ascii == EnumToWireView(value))
                return value;
        }
    }
    return ServerEnum<E>(AField != nullptr ? AField->Value.ToString() : QString(), AFieldLabel);
}
