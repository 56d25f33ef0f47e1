#pragma once

// The one reader of records from JSON: a stream of JSON events (from UTF-8 text, or replayed from
// a parsed value) goes straight into the records' fields and child lists, without building a
// parsed copy of the text first. TFendixModelBase::FromJson and the records' own readers all run
// through it, so a record reads the same from a parsed value and from text.
//
// A record with children tells the reader what a key leads to (JsonChild): a child record, a
// child list, or a value it wants handed over whole ("captured", for small values with rules of
// their own; a null one counts as missing). Fields are read as they come; a child record is cleared
// and read, a child list replaced when all of its elements were read. When the record's object
// ends, its FinishJsonRead gets the outcome (which children came, which failed, the captured
// values) and applies its own rules in its own order.
//
// Outside input stays bounded: text that nests deeper than kMaxJsonDepth is refused at that
// depth (nothing deeper is ever read or built), and the reader itself keeps its nesting on the
// heap. The caller bounds the size (the GraphQL module caps every reply). GUI thread, like the
// records.

#include "UFendixModel.Bases.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TJsonValueText; // UJsonDocuments.h

// Receives the records of one JSON array read as a stream.
class TJsonListTarget
{
public:
    virtual ~TJsonListTarget() = default;
    // A fresh record for the next element, owned by the target until Commit.
    virtual TFendixModelBase &NewElement() = 0;
    // Every element was read: the list's content becomes the new records.
    virtual void Commit() = 0;
    // The text of the exception a failed read of the list raises.
    [[nodiscard]] virtual QString FailureText() const = 0;
    // The record NewElement gave last could not be read: it is left out of the list.
    virtual void LeaveOutLast() = 0;
    // Whether an element that is no object (a number, a text, an array, null) is read as a
    // record with nothing in it; otherwise it fails the list.
    [[nodiscard]] virtual bool ReadsAnyElement() const { return false; }
};

// What a key of a record's object leads to (TFendixModelBase::JsonChild).
struct TJsonChild
{
    enum class TKind { None, Record, List, Capture };

    TKind Kind = TKind::None;
    int Slot = 0; // the record's own number for the child, 0..31 (TJsonReadOutcome)
    TFendixModelBase *Record = nullptr;
    TJsonListTarget *List = nullptr; // the child list's own target (ChildJsonTarget)

    [[nodiscard]] static TJsonChild ChildRecord(int ASlot, TFendixModelBase &ARecord);
    template <typename TList> [[nodiscard]] static TJsonChild ChildList(int ASlot, TList &AList);
    [[nodiscard]] static TJsonChild Captured();
};

// What FinishJsonRead learns about the object that was read into its record.
struct TJsonReadOutcome
{
    using json = nlohmann::ordered_json;

    bool Merge = false;        // MergeFromJson: children whose key did not come stay as they are
    bool HeaderRead = true;    // every field fitted (else the record was cleared already)
    std::uint32_t Present = 0; // child slots whose key came with a value other than null
    std::uint32_t Failed = 0;  // child slots that came and could not be read
    std::uint32_t Arrays = 0;  // child list slots whose key came (last) with an array
    // The captured keys and their values (an object; null when none). A key whose value came
    // null (last) is left out, as if it had not come.
    json Captured;

    [[nodiscard]] bool IsPresent(int ASlot) const { return (Present >> ASlot) & 1U; }
    [[nodiscard]] bool IsFailed(int ASlot) const { return (Failed >> ASlot) & 1U; }
    // Whether a child list's key came with an array: one that failed then had an element that
    // could not be read; one that came with no array failed for its kind alone.
    [[nodiscard]] bool IsArray(int ASlot) const { return (Arrays >> ASlot) & 1U; }
    // Whether the child in ASlot stays as it was read once the record's object ended: a child
    // whose key did not come is emptied (kept in a merge); one that came but could not be read,
    // or came after a part that failed, is emptied and turns AResult false.
    [[nodiscard]] bool KeepsChild(int ASlot, bool &AResult) const
    {
        const bool present = IsPresent(ASlot);
        if ((Merge && !present) || (present && AResult && !IsFailed(ASlot)))
            return true;
        if (present)
            AResult = false;
        return false;
    }
};

// A JSON value read from text as ReadBoundedJson reads it, with the literals of its numbers that
// the value does not give back ("1.50", "1e2", "-0", "18446744073709551616",
// "5005.0000000000000001"): a parsed value keeps a number's double only. While a
// TJsonLiteralScope of it is open, records read from the value or any value in it (FromJson and
// every reader that ends in ReadRecordJson) take those literals as a read of the text takes them:
// a text field keeps the number as written, an id written with a fraction is refused. Any
// thread; not copied or moved (its values are known by where they stand).
class TLiteralJson final
{
public:
    using json = nlohmann::ordered_json;

    // Throws as ReadBoundedJson does.
    explicit TLiteralJson(std::string_view AUtf8);
    TLiteralJson(const TLiteralJson &) = delete;
    TLiteralJson &operator=(const TLiteralJson &) = delete;

    [[nodiscard]] const json &Value() const { return FValue; }
    // The literal of ANumber, a number of Value(); empty when its value gives it back.
    [[nodiscard]] std::string_view LiteralOf(const json &ANumber) const;
    // Whether an object of the text gives a name twice: the value holds only the last value
    // given, where a read of the text applies each in turn (and fails on one a field cannot
    // hold).
    [[nodiscard]] bool GivesANameTwice() const { return FGivesANameTwice; }

private:
    class TFinder;
    struct TLiteral
    {
        const json *Number;
        std::uint32_t At;     // in FTexts
        std::uint32_t Length; // kNoLiteral: none (a later value of a name given twice)
    };
    static constexpr std::uint32_t kNoLiteral = 0xFFFFFFFF;

    json FValue;
    std::vector<TLiteral> FLiterals; // by Number, each at most once
    std::string FTexts;
    bool FGivesANameTwice = false;
};

// Opens the literals of AValue to the reads on this thread while it lives (TLiteralJson); scopes
// nest, the innermost first.
class TJsonLiteralScope final
{
public:
    explicit TJsonLiteralScope(const TLiteralJson &AValue);
    ~TJsonLiteralScope();
    TJsonLiteralScope(const TJsonLiteralScope &) = delete;
    TJsonLiteralScope &operator=(const TJsonLiteralScope &) = delete;

private:
    friend std::string_view JsonLiteralOf(const nlohmann::ordered_json &ANumber);

    const TLiteralJson *FValue;
    const TJsonLiteralScope *FOuter;
};

// The literal of ANumber where a scope open on this thread knows it; empty otherwise.
[[nodiscard]] std::string_view JsonLiteralOf(const nlohmann::ordered_json &ANumber);

// The readers of a reply's single values by the number as written, for the values a reader
// judges itself rather than reading them into a record (stamps, ids a reply names, counts). They
// take a number's literal where an open TJsonLiteralScope knows it, else its value's JSON text.
//
// A number's text as the reply wrote it ("1e2", "1.50", "5005.0000000000000001" as sent).
[[nodiscard]] std::string JsonNumberText(const nlohmann::ordered_json &ANumber);
// A whole number written in decimal digits alone (IntegerOfNumberLiteral): a number, or, where
// AAllowsText, a text holding one. "1e2", "12.0", "7.0000000000000001" and a number beyond 64
// bits are none, whatever double they round to.
[[nodiscard]] std::optional<std::int64_t> JsonWrittenInteger(const nlohmann::ordered_json &AValue,
                                                             bool AAllowsText = false);
// A number's value; nothing for what is no number, and for a number beyond the doubles ("1e400",
// which a reader hands on as infinite).
[[nodiscard]] std::optional<double> JsonWrittenNumber(const nlohmann::ordered_json &AValue);
// The id a number or a text writes (IdOfNumberLiteral); nothing for anything else.
[[nodiscard]] std::optional<double> JsonWrittenId(const nlohmann::ordered_json &AValue);

// Reads AValue into ARecord (replayed as a stream; the literals of an open TJsonLiteralScope
// taken). The record's result.
bool ReadRecordJson(TFendixModelBase &ARecord, const nlohmann::ordered_json &AValue, bool AMerge);
// Reads UTF-8 text into ARecord. Text that is not JSON or nests deeper than kMaxJsonDepth clears
// the record and gives false.
bool ReadRecordJsonText(TFendixModelBase &ARecord, std::string_view AUtf8, bool AMerge);
// Reads a JSON array of UTF-8 text into a list. An element whose record holds a value a field
// cannot take (JsonReadProblem: an amount with a fraction, an id that is no id), or one a child
// record's own rules refuse (its FinishJsonRead throws), is left out and noted
// (NoteJsonReadRefusal); the others are read, so one bad record of a reply costs only itself.
// Throws EConvertError when the text is not a JSON array or nests deeper than kMaxJsonDepth,
// EInvalidOperation (the target's FailureText) when an element is no object or a record of the
// wrong shape (a child list that is no array), and passes on what a record's reader throws; the
// list keeps its content then.
void ReadListJsonText(TJsonListTarget &ATarget, std::string_view AUtf8);
// The same for an array handed on as a value: read from its parsed element when it has one (the
// text is not parsed again), else from its text.
void ReadListJsonValue(TJsonListTarget &ATarget, const TJsonValueText &AValue);

// Whether the reply object AObject read into ARecord gave the record's own ids: each key of a
// field that is its identity and an id present and not null, and the record holding a whole
// number from 1 up there (HoldsItsIds). False notes the field as the read's problem.
[[nodiscard]] bool GivesItsIds(const TFendixModelBase &ARecord,
                               const nlohmann::ordered_json &AObject);

// Why a read on this thread failed on a value that a field cannot hold, since the last
// ResetJsonReadProblem: the first such value ("UOrders.TOrder: \"storeId\" cannot hold
// 4294967296"); empty when there was none. A failed list read (ReadListJsonText) adds it to its
// exception's text; a caller of a record's FromJson resets it before and reads it after.
[[nodiscard]] QString JsonReadProblem();
void ResetJsonReadProblem();
// A record's own rules refused a value of the read (its FinishJsonRead or FromJson threw: a
// captured value it cannot take): AError's text, after the record's class, is the read's problem
// unless one was noted before.
void NoteJsonRulesRefusal(const TFendixModelBase &ARecord, const std::exception &AError);

// The records that list reads of replies left out on this thread since the last take: how many,
// and the texts of the first kMaxKeptTexts ("#3 UOrders.TOrder: \"orderId\" cannot hold
// 9007199254740993", the element's place and its JsonReadProblem). Whoever reads a reply takes
// them afterwards and logs them.
struct TJsonReadRefusals
{
    static constexpr int kMaxKeptTexts = 20;
    int Count = 0;
    QStringList Texts;
};
void NoteJsonReadRefusal(const QString &AProblem, int AIndex);
[[nodiscard]] TJsonReadRefusals TakeJsonReadRefusals();

// ---------------------------------------------------------------------------------------------

template <typename T> class TJsonListBuffer final : public TJsonListTarget
{
public:
    explicit TJsonListBuffer(TFendixModelList<T> &AList) : FList(AList) {}

    // Ready for another read: the records of one that failed are freed.
    void Restart() { FRecords.clear(); }
    TFendixModelBase &NewElement() override
    {
        FRecords.push_back(FList.NewReadRecord());
        return *FRecords.back();
    }
    void Commit() override { FList.CommitRead(FRecords); }
    [[nodiscard]] QString FailureText() const override { return FList.ReadFailureText(); }
    void LeaveOutLast() override { FRecords.pop_back(); }

private:
    TFendixModelList<T> &FList;
    std::vector<std::unique_ptr<T>> FRecords;
};

// A streamed read of a JSON array away from its list, on another thread, into records of its
// own: the list's spares (handed over when the read is made) first, then new ones. Neither the
// list nor its records are touched until the list's thread hands the records to it.
template <typename T> class TListReadAway final : public TJsonListTarget
{
    static_assert(T::kReadsJsonStream, "a read away streams its records");

public:
    // The list's thread. APrepare, when given, readies each record on the reading thread before
    // the record is read (e.g. with values it must not fetch from the list's thread).
    explicit TListReadAway(TFendixModelList<T> &AList, std::function<void(T &)> APrepare = {})
        : FSpares(AList.TakeSpares()), FPrepare(std::move(APrepare))
    {
    }

    // Any thread. Throws as TFendixModelList::FromJsonText does.
    void ReadValue(const TJsonValueText &AValue)
    {
        FRecords.clear(); // a request sent again is read again
        ReadListJsonValue(*this, AValue);
    }
    // The list's thread, after Read: the records replace the list's (CommitRead), the spares not
    // used go back to the list.
    void CommitTo(TFendixModelList<T> &AList)
    {
        AList.CommitRead(FRecords);
        AList.ReturnSpares(std::exchange(FSpares, {}));
    }
    // The list's thread, when the read is not taken (a newer state came first, or the read
    // failed): the records read end, as the list ends its own, and go back with the spares not
    // used.
    void ReturnTo(TFendixModelList<T> &AList)
    {
        if constexpr (T::kRecyclable)
            for (std::unique_ptr<T> &record : FRecords) {
                record->Retire();
                FSpares.push_back(std::move(record));
            }
        FRecords.clear();
        AList.ReturnSpares(std::exchange(FSpares, {}));
    }

    TFendixModelBase &NewElement() override
    {
        if (FSpares.empty()) {
            FRecords.push_back(std::make_unique<T>());
        } else {
            FRecords.push_back(std::move(FSpares.back()));
            FSpares.pop_back();
            if (!FSpares.empty())
                FSpares.back()->PrefetchFields();
            FRecords.back()->RenewForRead();
        }
        if (FPrepare)
            FPrepare(*FRecords.back());
        return *FRecords.back();
    }
    void Commit() override {}
    [[nodiscard]] QString FailureText() const override
    {
        return TFendixModelList<T>::ReadFailureText();
    }
    void LeaveOutLast() override { FRecords.pop_back(); }

private:
    std::vector<std::unique_ptr<T>> FSpares;
    std::function<void(T &)> FPrepare;
    std::vector<std::unique_ptr<T>> FRecords;
};

template <typename T>
std::unique_ptr<TListReadAway<T>> TFendixModelList<T>::ReadAway(std::function<void(T &)> APrepare)
{
    return std::make_unique<TListReadAway<T>>(*this, std::move(APrepare));
}

template <typename TList> TJsonChild TJsonChild::ChildList(int ASlot, TList &AList)
{
    TJsonChild child;
    child.Kind = TKind::List;
    child.Slot = ASlot;
    child.List = &AList.ChildJsonTarget();
    return child;
}

template <typename T> std::unique_ptr<TJsonListTarget> TFendixModelList<T>::JsonTarget()
{
    return std::make_unique<TJsonListBuffer<T>>(*this);
}

template <typename T> TJsonListTarget &TFendixModelList<T>::ChildJsonTarget()
{
    if (!FChildTarget)
        FChildTarget = std::make_unique<TJsonListBuffer<T>>(*this);
    FChildTarget->Restart();
    return *FChildTarget;
}

template <typename T> bool TFendixModelList<T>::FromJsonText(std::string_view AUtf8)
{
    if constexpr (T::kReadsJsonStream) {
        TJsonListBuffer<T> target(*this);
        ReadListJsonText(target, AUtf8);
        return true;
    } else {
        json parsed = ParseBoundedJson(AUtf8);
        if (parsed.is_discarded() || !parsed.is_array())
            throw EConvertError(QStringLiteral("JSON array expected"));
        return FromJson(parsed);
    }
}
