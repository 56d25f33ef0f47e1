#include "UFendixModel.JsonStream.h"

#include "UConvertUtils.h"
#include "UFendixModel.JsonText.h"
#include "UFendixModel.Values.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"
#include "UJsonNumberTexts.h"
#include "UJsonTextMends.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

using json = nlohmann::ordered_json;

namespace {

// One JSON value that is neither an object nor an array. A number's literal, as it was written,
// comes with it from nlohmann's reader (Literal); from a parsed document it is read off the text
// at the number's token (Tokens, the Token-th of the text) when it is asked for; a value replayed
// from a parsed JSON value has one where the value's reading kept it (TJsonLiteralScope).
struct TJsonScalar
{
    enum class TKind { Null, Boolean, Integer, Unsigned, Float, String };

    TKind Kind = TKind::Null;
    bool Bool = false;
    std::int64_t Integer = 0;
    std::uint64_t Unsigned = 0;
    double Float = 0;
    std::string_view Text;
    std::string_view Literal;
    const TJsonTokens *Tokens = nullptr;
    std::uint32_t Token = 0;

    // The number's literal; empty when it is not known (or this is no number).
    [[nodiscard]] std::string_view NumberLiteral() const
    {
        if (Kind != TKind::Integer && Kind != TKind::Unsigned && Kind != TKind::Float)
            return {};
        if (!Literal.empty() || Tokens == nullptr)
            return Literal;
        return Tokens->NumberLiteral(Token);
    }
    // The most characters the number's literal can have, known without reading the text; 0 when
    // the literal is not known.
    [[nodiscard]] std::size_t NumberLength() const
    {
        if (!Literal.empty() || Tokens == nullptr)
            return Literal.size();
        return Tokens->TokenLength(Token);
    }
};

// An integer from 0 up: Integer whenever it fits, so that a value reads the same whichever
// parser or parsed value it came from. Sets the kind and the member it names only.
void PutUnsigned(TJsonScalar &AScalar, std::uint64_t AValue)
{
    if (AValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        AScalar.Kind = TJsonScalar::TKind::Integer;
        AScalar.Integer = static_cast<std::int64_t>(AValue);
    } else {
        AScalar.Kind = TJsonScalar::TKind::Unsigned;
        AScalar.Unsigned = AValue;
    }
}

TJsonScalar UnsignedScalar(std::uint64_t AValue)
{
    TJsonScalar scalar;
    PutUnsigned(scalar, AValue);
    return scalar;
}

json ScalarJson(const TJsonScalar &AValue)
{
    switch (AValue.Kind) {
    case TJsonScalar::TKind::Null:
        return json(nullptr);
    case TJsonScalar::TKind::Boolean:
        return json(AValue.Bool);
    case TJsonScalar::TKind::Integer:
        return json(AValue.Integer);
    case TJsonScalar::TKind::Unsigned:
        return json(AValue.Unsigned);
    case TJsonScalar::TKind::Float:
        return json(AValue.Float);
    case TJsonScalar::TKind::String:
        return json(std::string(AValue.Text));
    }
    return json(nullptr);
}

bool TryParseInt64(std::string_view AText, std::int64_t &AValue)
{
    const char *begin = AText.data();
    const char *end = begin + AText.size();
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    if (begin == end)
        return false;
    const auto result = std::from_chars(begin, end, AValue);
    return result.ec == std::errc() && result.ptr == end;
}

bool ScalarAsInt64(const TJsonScalar &AValue, std::int64_t &AResult)
{
    switch (AValue.Kind) {
    case TJsonScalar::TKind::Integer:
        AResult = AValue.Integer;
        return true;
    case TJsonScalar::TKind::Unsigned:
        if (AValue.Unsigned > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return false;
        AResult = static_cast<std::int64_t>(AValue.Unsigned);
        return true;
    case TJsonScalar::TKind::String:
        return TryParseInt64(AValue.Text, AResult);
    default:
        return false;
    }
}

// A scalar's text in UTF-8: a string's content, a number's literal as it was written (2^64,
// 1.50, 1e2 and -0 as sent, not as a double prints them), "true"/"false" or "null".
std::string ScalarUtf8Text(const TJsonScalar &AValue)
{
    switch (AValue.Kind) {
    case TJsonScalar::TKind::String:
        return std::string(AValue.Text);
    case TJsonScalar::TKind::Integer:
        // Only a 0 may have been written otherwise than its decimal text: -0.
        if (AValue.Integer == 0)
            if (const std::string_view literal = AValue.NumberLiteral(); !literal.empty())
                return std::string(literal);
        return std::to_string(AValue.Integer);
    case TJsonScalar::TKind::Unsigned:
        return std::to_string(AValue.Unsigned);
    case TJsonScalar::TKind::Float:
        if (const std::string_view literal = AValue.NumberLiteral(); !literal.empty())
            return std::string(literal);
        return ScalarJson(AValue).dump();
    default:
        return ScalarJson(AValue).dump();
    }
}

// Whether a number whose double is whole has a fraction however it is written: its literal (or,
// for a number given as text, the text) is no whole number, whatever double it rounds to
// (5005.0000000000000001 reads as 5005). A number whose literal is not known, or a text in
// another form, counts as its double says.
bool HasWrittenFraction(const TJsonScalar &AValue)
{
    // At most fifteen characters hold at most fifteen digits, which a double keeps
    // (std::numeric_limits<double>::digits10): such a number is whole as its double is, unless
    // its double is 0, which may be the rounding of a number too small for a double (1e-400).
    // The usual ids and amounts ("5005.0") need no closer look, nor their text read.
    constexpr std::size_t kKeptDigits = std::numeric_limits<double>::digits10;
    if (AValue.Kind == TJsonScalar::TKind::Float) {
        if (AValue.Float != 0 && AValue.NumberLength() <= kKeptDigits)
            return false;
        return !IsWholeNumberLiteral(AValue.NumberLiteral()).value_or(true);
    }
    const std::string_view text = AValue.Text;
    if (text.size() <= kKeptDigits && std::none_of(text.begin(), text.end(), [](char AChar) {
            return AChar == 'e' || AChar == 'E';
        }))
        return false;
    return !IsWholeNumberLiteral(text).value_or(true);
}

QString ScalarText(const TJsonScalar &AValue)
{
    return QString::fromStdString(ScalarUtf8Text(AValue));
}

// Where a read value goes: one field of a record. A field that still holds a value of the
// record's earlier life (TFendixModelBase::RenewForRead) is written only when the read value is
// another one: a board read into the spare that held the same order last time writes what
// changed, and the text of a long string is compared rather than decoded into a new block.
struct TFieldWrite
{
    TField &Field;
    std::uint64_t *KeptValues = nullptr; // the record's kept-value bits; null: none are kept
    int Index = 0;                       // the field's position, for its bit

    // Whether the field held a kept value (which the write replaces in any case).
    bool TakeKept() const
    {
        if (KeptValues == nullptr || Index < 0 || Index >= 64)
            return false;
        const std::uint64_t bit = std::uint64_t{1} << Index;
        const bool isKept = (*KeptValues & bit) != 0;
        *KeptValues &= ~bit;
        return isKept;
    }
    // Inlined: every value of a reply passes here.
    [[gnu::always_inline]] void Put(TFieldValue AValue) const
    {
        if (TakeKept() && Field.Value.IsExactly(AValue) && Field.OrgValue.IsExactly(AValue))
            return;
        Field.AssignValue(std::move(AValue));
    }
    [[gnu::always_inline]] void PutUtf8(std::string_view AText) const
    {
        if (TakeKept() && Field.Value.HoldsUtf8(AText) && Field.OrgValue.IsExactly(Field.Value))
            return;
        Field.AssignValue(TFieldValue::FromUtf8(AText));
    }
    [[nodiscard]] TFieldType FieldType() const { return Field.FieldType(); }
    [[nodiscard]] bool IsInt64() const { return Field.IsInt64(); }
    [[nodiscard]] bool IsId() const { return Field.IsId(); }
};

// Whether AValue is a whole number an integer field can hold: 32 bits, or 64 for an IsInt64 one.
bool FitsField(const TFieldWrite &AField, std::int64_t AValue)
{
    return AField.IsInt64()
           || (AValue >= std::numeric_limits<int>::min()
               && AValue <= std::numeric_limits<int>::max());
}

// A whole number that a double holds exactly: below 2^53 in magnitude. A larger one may be the
// rounding of another number (-9223372036854775809 reads as -2^63), so it is no amount.
bool WholeInt64(double AValue, std::int64_t &AResult)
{
    constexpr double kExact = 9007199254740992.0; // 2^53
    if (!std::isfinite(AValue) || AValue != std::trunc(AValue) || AValue <= -kExact
        || AValue >= kExact)
        return false;
    AResult = static_cast<std::int64_t>(AValue);
    return true;
}

enum class TIntegerRead { Stored, Kept, Unfit };

// An integer field takes a whole number it can hold (also written as a number text), null as
// unassigned, and keeps its value for what is no number at all (true, a word). A number it
// cannot hold (a fraction, one beyond its bits) is Unfit: the read fails rather than leave an
// amount that is not the server's.
TIntegerRead ReadInteger(const TFieldWrite &AField, const TJsonScalar &AValue)
{
    using TKind = TJsonScalar::TKind;
    std::int64_t value = 0;
    switch (AValue.Kind) {
    case TKind::Null:
        AField.Put(TFieldValue());
        return TIntegerRead::Stored;
    case TKind::Boolean:
        return TIntegerRead::Kept;
    case TKind::Integer:
        value = AValue.Integer;
        break;
    case TKind::Unsigned:
        return TIntegerRead::Unfit; // beyond 64 bits
    case TKind::Float:
        if (!WholeInt64(AValue.Float, value) || HasWrittenFraction(AValue))
            return TIntegerRead::Unfit;
        break;
    case TKind::String: {
        if (TryParseInt64(AValue.Text, value))
            break;
        double number = 0;
        if (!TryStrToFloatC(ScalarText(AValue), number))
            return TIntegerRead::Kept;
        if (!WholeInt64(number, value) || HasWrittenFraction(AValue))
            return TIntegerRead::Unfit;
        break;
    }
    }
    if (!FitsField(AField, value))
        return TIntegerRead::Unfit;
    AField.Put(TFieldValue::FromInteger(value));
    return TIntegerRead::Stored;
}

// What an id field makes of a value that is no number at all (a word, true, an object): no id.
// A record whose id is required (NotNull) cannot be read without one (Unfit: it would stand
// under the id 0, beside every other such record); another id field keeps its value, as a double
// field does.
TIntegerRead NoId(const TFieldWrite &AField)
{
    return AField.Field.NotNull() ? TIntegerRead::Unfit : TIntegerRead::Kept;
}

// An id field (TField::IsId) takes a whole number from 0 up that a double holds exactly: the
// double is then that number and no other. An integer is taken when its double converts back to
// it; a number written with a fraction or an exponent (or one beyond 64 bits, which reads as
// such) only below 2^53, since from there on its double may be the rounding of another number.
// Null is unassigned; what is no number at all is no id (NoId). Anything else is Unfit: the
// record is refused rather than take another record's id.
TIntegerRead ReadId(const TFieldWrite &AField, const TJsonScalar &AValue)
{
    using TKind = TJsonScalar::TKind;
    double id = 0;
    std::int64_t whole = 0;
    switch (AValue.Kind) {
    case TKind::Null:
        AField.Put(TFieldValue());
        return TIntegerRead::Stored;
    case TKind::Boolean:
        return NoId(AField);
    case TKind::Integer:
        id = static_cast<double>(AValue.Integer);
        if (AValue.Integer < 0 || id >= kInt64End
            || static_cast<std::int64_t>(id) != AValue.Integer)
            return TIntegerRead::Unfit;
        break;
    case TKind::Unsigned:
        id = static_cast<double>(AValue.Unsigned);
        if (id >= 2 * kInt64End || static_cast<std::uint64_t>(id) != AValue.Unsigned)
            return TIntegerRead::Unfit;
        break;
    case TKind::Float:
        if (!WholeInt64(AValue.Float, whole) || whole < 0 || HasWrittenFraction(AValue))
            return TIntegerRead::Unfit;
        id = static_cast<double>(whole); // -0 is 0
        break;
    case TKind::String: {
        if (TryParseInt64(AValue.Text, whole))
            return ReadId(AField, {.Kind = TKind::Integer, .Integer = whole});
        double number = 0;
        if (!TryStrToFloatC(ScalarText(AValue), number))
            return NoId(AField);
        // The number the text writes, the text its literal.
        return ReadId(AField, {.Kind = TKind::Float, .Float = number, .Literal = AValue.Text});
    }
    }
    AField.Put(TFieldValue(id));
    return TIntegerRead::Stored;
}

// Reads a value other than an object or array into a field by the field's kind. A value that
// does not fit leaves the field as it was (doubles, integers given no number) or stores the
// kind's fallback; a number an integer field cannot hold, or a coordinate that is not null,
// fails the read (false).
bool ReadScalar(const TFieldWrite &AField, const TJsonScalar &AValue)
{
    using TKind = TJsonScalar::TKind;
    const bool isNull = AValue.Kind == TKind::Null;
    switch (AField.FieldType()) {
    case TFieldType::ftInteger:
        return ReadInteger(AField, AValue) != TIntegerRead::Unfit;
    case TFieldType::ftDouble: {
        if (AField.IsId())
            return ReadId(AField, AValue) != TIntegerRead::Unfit;
        double value = 0;
        if (isNull)
            AField.Put(TFieldValue());
        else if (AValue.Kind == TKind::Integer)
            AField.Put(TFieldValue(static_cast<double>(AValue.Integer)));
        else if (AValue.Kind == TKind::Unsigned)
            AField.Put(TFieldValue(static_cast<double>(AValue.Unsigned)));
        else if (AValue.Kind == TKind::Float && std::isfinite(AValue.Float))
            AField.Put(TFieldValue(AValue.Float)); // one beyond the doubles is no double
        else if (AValue.Kind == TKind::String && TryStrToFloatC(ScalarText(AValue), value))
            AField.Put(TFieldValue(value));
        return true;
    }
    case TFieldType::ftString:
        if (isNull)
            AField.Put(TFieldValue());
        else if (AValue.Kind == TKind::String)
            AField.PutUtf8(AValue.Text);
        else
            AField.PutUtf8(ScalarUtf8Text(AValue)); // ASCII: kept in the value, no string made
        return true;
    case TFieldType::ftBoolean:
        AField.Put(TFieldValue(AValue.Kind == TKind::Boolean && AValue.Bool));
        return true;
    case TFieldType::ftDateTime: {
        if (isNull || (AValue.Kind == TKind::String && AValue.Text == "null")) {
            AField.Put(TFieldValue());
            return true;
        }
        std::int64_t ms = 0;
        if (ScalarAsInt64(AValue, ms))
            AField.Put(TFieldValue(TConvertUtil::UnixToDateTime(ms)));
        else
            AField.Put(TFieldValue(0.0));
        return true;
    }
    case TFieldType::ftCoordinate:
        if (!isNull)
            return false;
        AField.Put(TFieldValue());
        return true;
    }
    return true;
}

// Reads an object or array into a field: a string field takes the value's JSON text, an id field
// has no id (NoId), a coordinate fails (its object is read by a frame of its own).
bool ReadCompound(const TFieldWrite &AField, const json &AValue)
{
    switch (AField.FieldType()) {
    case TFieldType::ftInteger:
        return true;
    case TFieldType::ftDouble:
        return !AField.IsId() || NoId(AField) == TIntegerRead::Kept;
    case TFieldType::ftString:
        AField.Put(TFieldValue(QString::fromStdString(AValue.dump())));
        return true;
    case TFieldType::ftBoolean:
        AField.Put(TFieldValue(false));
        return true;
    case TFieldType::ftDateTime:
        AField.Put(TFieldValue(0.0));
        return true;
    case TFieldType::ftCoordinate:
        return false;
    }
    return true;
}

// The first value since the last reset that a field could not hold, on this thread.
thread_local QString tJsonReadProblem;

void NoteUnfitValue(const TFendixModelBase &ARecord, const TField &AField, std::string AValue)
{
    if (!tJsonReadProblem.isEmpty())
        return;
    constexpr std::size_t kShownBytes = 40;
    if (AValue.size() > kShownBytes) {
        // Cut before a character's first byte, never inside the character.
        std::size_t cut = kShownBytes;
        while (cut > 0 && IsUtf8Continuation(static_cast<unsigned char>(AValue[cut])))
            --cut;
        AValue = AValue.substr(0, cut) + "...";
    }
    tJsonReadProblem = ARecord.Namespace() + QStringLiteral(": \"") + AField.FieldName()
                       + QStringLiteral("\" cannot hold ") + QString::fromUtf8(AValue);
}

} // namespace

void NoteJsonRulesRefusal(const TFendixModelBase &ARecord, const std::exception &AError)
{
    if (!tJsonReadProblem.isEmpty())
        return;
    const auto *own = dynamic_cast<const Exception *>(&AError);
    tJsonReadProblem = ARecord.Namespace() + QStringLiteral(": ")
                       + (own != nullptr ? own->Message() : QString::fromUtf8(AError.what()));
}

QString JsonReadProblem()
{
    return tJsonReadProblem;
}

bool HoldsItsIds(const TFendixModelBase &ARecord)
{
    // An id field holds nothing but a whole number from 0 up (ReadId): 0 and nothing are the
    // ids it may lack.
    const auto lacks = [](const TField &AField) {
        return !AField.Value.isValid() || AField.Value.ToDouble() <= 0;
    };
    const TField *lacking = nullptr;
    if (ARecord.FieldsMatchClass()) {
        for (const int index : ARecord.ModelClassOf()->OwnIds()) {
            if (lacks(ARecord.Fields()[index])) {
                lacking = &ARecord.Fields()[index];
                break;
            }
        }
    } else {
        for (const TField &field : ARecord.Fields()) {
            if (field.IsIdentity() && field.IsId() && lacks(field)) {
                lacking = &field;
                break;
            }
        }
    }
    if (lacking == nullptr)
        return true;
    // The read's problem now: whatever a read noted before, this one refuses the record.
    tJsonReadProblem = ARecord.Namespace() + QStringLiteral(": \"") + lacking->FieldName()
                       + (lacking->Value.isValid() ? QStringLiteral("\" cannot hold 0")
                                                   : QStringLiteral("\" is missing or null"));
    return false;
}

bool GivesItsIds(const TFendixModelBase &ARecord, const json &AObject)
{
    if (!AObject.is_object())
        return false;
    for (const TField &field : ARecord.Fields()) {
        if (!field.IsIdentity() || !field.IsId())
            continue;
        const auto given = AObject.find(field.JsonName());
        if (given == AObject.end() || given->is_null()) {
            tJsonReadProblem = ARecord.Namespace() + QStringLiteral(": \"") + field.FieldName()
                               + QStringLiteral("\" is missing or null");
            return false;
        }
    }
    return HoldsItsIds(ARecord);
}

void ResetJsonReadProblem()
{
    tJsonReadProblem.clear();
}

namespace {

thread_local TJsonReadRefusals tJsonReadRefusals;

} // namespace

void NoteJsonReadRefusal(const QString &AProblem, int AIndex)
{
    TJsonReadRefusals &refusals = tJsonReadRefusals;
    if (refusals.Count < TJsonReadRefusals::kMaxKeptTexts)
        refusals.Texts.append(QStringLiteral("#%1 %2").arg(AIndex).arg(AProblem));
    ++refusals.Count;
}

TJsonReadRefusals TakeJsonReadRefusals()
{
    return std::exchange(tJsonReadRefusals, TJsonReadRefusals());
}

// ---------------------------------------------------------------------------------------------

// Turns the events of one JSON value into record reads. Its nesting lives in FFrames (the heap);
// an event beyond kMaxJsonDepth stops the read.
class TJsonRecordReader
{
public:
    // Into ARecord, or into ATarget's list when ARecord is null.
    TJsonRecordReader(TFendixModelBase *ARecord, bool AMerge, TJsonListTarget *ATarget)
        : FRootRecord(ARecord), FRootMerge(AMerge), FRootList(ATarget)
    {
    }

    bool Scalar(const TJsonScalar &AValue);
    bool Start(bool AObject);
    bool End();
    bool Key(std::string_view AKey);
    // Key(AKey), then Scalar(AValue): a member whose value is neither an object nor an array,
    // written straight into its field when it names one (the most of a reply).
    bool Member(std::string_view AKey, const TJsonScalar &AValue);

    // The root value was read whole.
    [[nodiscard]] bool Done() const { return FDone; }
    // The root record's result, or whether the root list took its new records.
    [[nodiscard]] bool Result() const { return FResult; }

private:
    // Coordinate: a coordinate field's object, of which only "latitude" and "longitude" count.
    enum class TFrameKind { Record, List, Skip, Capture, Coordinate };
    enum class TPending { None, Field, Child };

    struct TFrame
    {
        TFrameKind Kind = TFrameKind::Skip;
        // Record
        TFendixModelBase *Record = nullptr;
        bool MatchesClass = false;
        int Hint = 0;
        // Whether it merges, whether every field fitted so far, and what its children did.
        TJsonReadOutcome Outcome;
        TPending Pending = TPending::None; // what the current key's value goes to
        TField *Field = nullptr;
        int FieldIndex = 0; // Field's position in the record
        TJsonChild Child;
        std::string Key; // a captured key
        // The fields given so far in the record's object (bit i: the field at position i, the
        // first 64) and, of those, the ones whose value given last they cannot hold, with that
        // value's text: a name given twice counts with its last value (GivenAgain).
        std::uint64_t Given = 0;
        std::uint64_t Unfit = 0;
        std::vector<std::pair<int, std::string>> UnfitTexts;
        // List
        std::unique_ptr<TJsonListTarget> OwnedList;
        TJsonListTarget *List = nullptr;
        bool ListRead = true;
        // Skip
        int SkipDepth = 0;
        bool IsEmptyElement = false; // an element read as an empty record (ReadsAnyElement)
        // Capture: the value, the containers open in it (innermost last) with their name
        // indexes, and the current key
        json Captured;
        std::vector<std::pair<json *, std::unique_ptr<TJsonNameIndex>>> CaptureStack;
        std::string CaptureKey;
        // Coordinate: the two parts' texts (empty optional: missing or null, read as "0") and
        // the part the current key names (-1: neither)
        std::optional<std::string> Parts[2];
        int Part = -1;

        // Back to a fresh frame's state (every member above), keeping the memory of its texts.
        void Reset()
        {
            Kind = TFrameKind::Skip;
            Record = nullptr;
            MatchesClass = false;
            Hint = 0;
            Outcome.Merge = false;
            Outcome.HeaderRead = true;
            Outcome.Present = 0;
            Outcome.Failed = 0;
            Outcome.Arrays = 0;
            if (!Outcome.Captured.is_null())
                Outcome.Captured = json();
            Pending = TPending::None;
            Field = nullptr;
            FieldIndex = 0;
            Child.Kind = TJsonChild::TKind::None;
            Child.Slot = 0;
            Child.Record = nullptr;
            Child.List = nullptr;
            Key.clear();
            Given = 0;
            Unfit = 0;
            UnfitTexts.clear();
            OwnedList.reset();
            List = nullptr;
            ListRead = true;
            SkipDepth = 0;
            IsEmptyElement = false;
            if (!Captured.is_null())
                Captured = json();
            CaptureStack.clear();
            CaptureKey.clear();
            Parts[0].reset();
            Parts[1].reset();
            Part = -1;
        }
    };

    // The open frames, innermost last. A closed frame stays where it was until the next frame
    // opened there resets it: a board reply opens and closes thousands of frames, and a frame
    // being completed is still read after it was closed.
    class TFrameStack
    {
    public:
        [[nodiscard]] bool empty() const { return FCount == 0; }
        [[nodiscard]] std::size_t size() const { return FCount; }
        [[nodiscard]] TFrame &back() { return FItems[FCount - 1]; }
        [[nodiscard]] TFrame &operator[](std::size_t AIndex) { return FItems[AIndex]; }
        // A fresh frame on top (frames below may move when the stack grows).
        TFrame &emplace_back()
        {
            if (FCount == FItems.size())
                FItems.emplace_back();
            else
                FItems[FCount].Reset();
            return FItems[FCount++];
        }
        // The closed frame stays valid until the next emplace_back.
        void pop_back() { --FCount; }

    private:
        std::vector<TFrame> FItems;
        std::size_t FCount = 0;
    };

    void PushRecord(TFendixModelBase &ARecord, bool AMerge);
    void PushList(TJsonListTarget *ATarget, std::unique_ptr<TJsonListTarget> AOwned);
    void PushSkip();
    void PushCapture(bool AObject);
    void PushCoordinate();
    static json &CaptureInsert(TFrame &AFrame, json AValue);
    // A value other than an object or array for the pending key of a record frame.
    void RecordScalar(TFrame &AFrame, const TJsonScalar &AValue);
    void RecordStart(bool AObject);
    // Pops the top frame and hands its value to the frame below (or the root).
    void CompleteTop();
    // ACaptured: a captured value; AText: a coordinate's text.
    void Deliver(bool ARead, json *ACaptured, const std::string *AText = nullptr);
    bool FinishRecord(TFrame &AFrame, bool AIsRoot);
    static void ResetPending(TFrame &AFrame);
    // A field of the record's object takes a value now: notes it given, and when the object gave
    // it before, takes the field back to what it held before the object (GivenAgain).
    void BeginField(TFrame &AFrame, TField &AField, int AIndex);
    void GivenAgain(TFrame &AFrame, TField &AField, int AIndex);
    // The field at AIndex cannot hold the value given (AText): the record fails, unless the
    // object gives the field again with a value it holds.
    static void MarkUnfit(TFrame &AFrame, int AIndex, std::string AText);
    // The pending field of a record frame as the place its value goes.
    static TFieldWrite PendingWrite(TFrame &AFrame);
    static void MarkChild(TFrame &AFrame, bool APresent, bool AFailed);
    // Notes whether the pending child list's key came with an array (TJsonReadOutcome::Arrays).
    static void MarkArray(TFrame &AFrame, bool AIsArray);

    TFendixModelBase *FRootRecord;
    bool FRootMerge;
    // The root record's fields' values and baselines before the read: what a field given twice
    // goes back to first (a record that is read new, or renewed for the read, has none).
    std::vector<std::pair<TFieldValue, TFieldValue>> FRootPrior;
    TJsonListTarget *FRootList;
    int FRootElements = 0; // the root list's elements begun so far
    TFrameStack FFrames;
    int FDepth = 0;
    bool FDone = false;
    bool FResult = false;
};

void TJsonRecordReader::PushRecord(TFendixModelBase &ARecord, bool AMerge)
{
    // A spare's fields were last touched a read ago: all their lines asked for at once, rather
    // than each when its key comes.
    ARecord.PrefetchFields();
    TFrame &frame = FFrames.emplace_back();
    frame.Kind = TFrameKind::Record;
    frame.Record = &ARecord;
    frame.Outcome.Merge = AMerge;
    frame.MatchesClass = ARecord.FieldsMatchClass();
}

void TJsonRecordReader::PushList(TJsonListTarget *ATarget, std::unique_ptr<TJsonListTarget> AOwned)
{
    TFrame &frame = FFrames.emplace_back();
    frame.Kind = TFrameKind::List;
    frame.OwnedList = std::move(AOwned);
    frame.List = frame.OwnedList ? frame.OwnedList.get() : ATarget;
}

void TJsonRecordReader::PushSkip()
{
    TFrame &frame = FFrames.emplace_back();
    frame.Kind = TFrameKind::Skip;
    frame.SkipDepth = 1;
}

void TJsonRecordReader::PushCapture(bool AObject)
{
    TFrame &frame = FFrames.emplace_back();
    frame.Kind = TFrameKind::Capture;
    frame.Captured = AObject ? json::object() : json::array();
    frame.CaptureStack.emplace_back(&frame.Captured, nullptr);
}

void TJsonRecordReader::PushCoordinate()
{
    FFrames.emplace_back().Kind = TFrameKind::Coordinate;
}

json &TJsonRecordReader::CaptureInsert(TFrame &AFrame, json AValue)
{
    auto &[top, index] = AFrame.CaptureStack.back();
    if (top->is_array()) {
        top->push_back(std::move(AValue));
        return top->back();
    }
    // Linear in the captured object's names, however many the text gives it.
    return PutJsonMember(*top, std::string(AFrame.CaptureKey), std::move(AValue), index);
}

void TJsonRecordReader::ResetPending(TFrame &AFrame)
{
    // A field's value (the most of a reply) leaves the child as it was: none.
    if (AFrame.Pending == TPending::Child)
        AFrame.Child = TJsonChild();
    AFrame.Pending = TPending::None;
    AFrame.Field = nullptr;
}

TFieldWrite TJsonRecordReader::PendingWrite(TFrame &AFrame)
{
    TFendixModelBase &record = *AFrame.Record;
    return TFieldWrite{*AFrame.Field, record.FKeptValues != 0 ? &record.FKeptValues : nullptr,
                       AFrame.FieldIndex};
}

inline void TJsonRecordReader::BeginField(TFrame &AFrame, TField &AField, int AIndex)
{
    if (AIndex < 0 || AIndex >= 64)
        return; // beyond the fields followed: each value given is applied in turn
    const std::uint64_t bit = std::uint64_t{1} << AIndex;
    if ((AFrame.Given & bit) != 0)
        GivenAgain(AFrame, AField, AIndex);
    AFrame.Given |= bit;
}

void TJsonRecordReader::GivenAgain(TFrame &AFrame, TField &AField, int AIndex)
{
    // A name an object gives twice counts with its last value, as if that one alone had come: as
    // a parsed value of the text holds it, so that every reader reads the object alike.
    const std::uint64_t bit = std::uint64_t{1} << AIndex;
    if ((AFrame.Unfit & bit) != 0) {
        AFrame.Unfit &= ~bit;
        std::erase_if(AFrame.UnfitTexts, [AIndex](const std::pair<int, std::string> &AEntry) {
            return AEntry.first == AIndex;
        });
    }
    // Every later value replaces the earlier one's, except one a number field keeps its value
    // for (a word, true: nothing stored): a number field goes back to what it held before the
    // object. That is the root record's value before the read, or nothing: a record that is
    // read new, cleared or renewed for the read holds nothing in a number field (no record gives
    // one a default).
    if (AFrame.Record == FRootRecord && static_cast<std::size_t>(AIndex) < FRootPrior.size()) {
        AField.Value = FRootPrior[static_cast<std::size_t>(AIndex)].first;
        AField.OrgValue = FRootPrior[static_cast<std::size_t>(AIndex)].second;
    } else if (AField.FieldType() == TFieldType::ftInteger
               || AField.FieldType() == TFieldType::ftDouble) {
        AField.Clear();
    }
}

void TJsonRecordReader::MarkUnfit(TFrame &AFrame, int AIndex, std::string AText)
{
    if (AIndex < 0 || AIndex >= 64) {
        // Beyond the fields followed: the record fails at once.
        if (AFrame.Outcome.HeaderRead)
            NoteUnfitValue(*AFrame.Record, AFrame.Record->FFields[AIndex], std::move(AText));
        AFrame.Outcome.HeaderRead = false;
        return;
    }
    AFrame.Unfit |= std::uint64_t{1} << AIndex;
    AFrame.UnfitTexts.emplace_back(AIndex, std::move(AText));
}

void TJsonRecordReader::MarkChild(TFrame &AFrame, bool APresent, bool AFailed)
{
    const std::uint32_t bit = 1U << AFrame.Child.Slot;
    AFrame.Outcome.Present =
        APresent ? (AFrame.Outcome.Present | bit) : (AFrame.Outcome.Present & ~bit);
    AFrame.Outcome.Failed =
        AFailed ? (AFrame.Outcome.Failed | bit) : (AFrame.Outcome.Failed & ~bit);
}

void TJsonRecordReader::MarkArray(TFrame &AFrame, bool AIsArray)
{
    const std::uint32_t bit = 1U << AFrame.Child.Slot;
    AFrame.Outcome.Arrays =
        AIsArray ? (AFrame.Outcome.Arrays | bit) : (AFrame.Outcome.Arrays & ~bit);
}

bool TJsonRecordReader::Key(std::string_view AKey)
{
    if (FFrames.empty())
        return false;
    TFrame &frame = FFrames.back();
    switch (frame.Kind) {
    case TFrameKind::Capture:
        frame.CaptureKey.assign(AKey);
        return true;
    case TFrameKind::Skip:
        return true;
    case TFrameKind::Coordinate:
        frame.Part = AKey == "latitude" ? 0 : (AKey == "longitude" ? 1 : -1);
        return true;
    case TFrameKind::List:
        return false;
    case TFrameKind::Record:
        break;
    }
    const TJsonKey key(AKey);
    if (!frame.Outcome.HeaderRead) {
        // The record is cleared at its end anyway: nothing more of its header is read.
        ResetPending(frame);
        if (frame.Record->FindByJsonName(key, frame.MatchesClass, frame.Hint) != nullptr)
            return true;
    } else if (TField *field = frame.Record->FindByJsonName(key, frame.MatchesClass, frame.Hint)) {
        frame.Pending = TPending::Field;
        frame.Field = field;
        // Only a record whose fields are its class table's keeps values (RenewForRead).
        frame.FieldIndex = static_cast<int>(field - &frame.Record->FFields[0]);
        BeginField(frame, *field, frame.FieldIndex);
        return true;
    }
    frame.Child = frame.Record->JsonChild(AKey);
    if (frame.Child.Kind == TJsonChild::TKind::None)
        return true;
    if (frame.Child.Slot < 0 || frame.Child.Slot > 31)
        frame.Child.Slot = 31;
    frame.Pending = TPending::Child;
    if (frame.Child.Kind == TJsonChild::TKind::Capture)
        frame.Key.assign(AKey);
    return true;
}

bool TJsonRecordReader::Member(std::string_view AKey, const TJsonScalar &AValue)
{
    if (!FFrames.empty()) {
        TFrame &frame = FFrames.back();
        if (frame.Kind == TFrameKind::Record && frame.Outcome.HeaderRead) {
            TFendixModelBase &record = *frame.Record;
            TField *field = record.FindByJsonName(TJsonKey(AKey), frame.MatchesClass, frame.Hint);
            if (field != nullptr) {
                // Straight into the field (RecordScalar's first step): nothing is left pending.
                const int index = static_cast<int>(field - &record.FFields[0]);
                BeginField(frame, *field, index);
                const TFieldWrite write{
                    *field, record.FKeptValues != 0 ? &record.FKeptValues : nullptr, index};
                if (!ReadScalar(write, AValue))
                    MarkUnfit(frame, index, ScalarUtf8Text(AValue));
                return true;
            }
        }
    }
    return Key(AKey) && Scalar(AValue);
}

void TJsonRecordReader::RecordScalar(TFrame &AFrame, const TJsonScalar &AValue)
{
    const bool isNull = AValue.Kind == TJsonScalar::TKind::Null;
    if (AFrame.Pending == TPending::Field) {
        if (!ReadScalar(PendingWrite(AFrame), AValue))
            MarkUnfit(AFrame, AFrame.FieldIndex, ScalarUtf8Text(AValue));
    } else if (AFrame.Pending == TPending::Child) {
        switch (AFrame.Child.Kind) {
        case TJsonChild::TKind::Record:
            if (!isNull)
                AFrame.Child.Record->Clear();
            MarkChild(AFrame, !isNull, !isNull);
            break;
        case TJsonChild::TKind::List:
            MarkChild(AFrame, !isNull, !isNull);
            MarkArray(AFrame, false);
            break;
        case TJsonChild::TKind::Capture:
            // A null is no value: nothing is built for it (most captured keys come null), and
            // what the key gave earlier goes.
            if (isNull) {
                if (AFrame.Outcome.Captured.is_object())
                    AFrame.Outcome.Captured.erase(AFrame.Key);
                break;
            }
            if (!AFrame.Outcome.Captured.is_object())
                AFrame.Outcome.Captured = json::object();
            AFrame.Outcome.Captured[AFrame.Key] = ScalarJson(AValue);
            break;
        case TJsonChild::TKind::None:
            break;
        }
    }
    ResetPending(AFrame);
}

bool TJsonRecordReader::Scalar(const TJsonScalar &AValue)
{
    if (FFrames.empty()) {
        if (FDone || FRootRecord == nullptr)
            return false; // a list read needs an array
        FRootRecord->Clear();
        TFrame frame;
        frame.Record = FRootRecord;
        frame.Outcome.HeaderRead = false;
        FResult = FinishRecord(frame, true);
        FDone = true;
        return true;
    }
    TFrame &top = FFrames.back();
    switch (top.Kind) {
    case TFrameKind::Skip:
        return true;
    case TFrameKind::Capture:
        CaptureInsert(top, ScalarJson(AValue));
        return true;
    case TFrameKind::Coordinate:
        if (top.Part >= 0) {
            if (AValue.Kind == TJsonScalar::TKind::Null)
                top.Parts[top.Part].reset();
            else
                top.Parts[top.Part] = ScalarUtf8Text(AValue);
        }
        top.Part = -1;
        return true;
    case TFrameKind::List:
        // An element that is not an object.
        if (top.List->ReadsAnyElement())
            top.List->NewElement();
        else
            top.ListRead = false;
        return true;
    case TFrameKind::Record:
        RecordScalar(top, AValue);
        return true;
    }
    return true;
}

void TJsonRecordReader::RecordStart(bool AObject)
{
    TFrame &frame = FFrames.back();
    if (frame.Pending == TPending::Field) {
        if (AObject && frame.Field->FieldType() == TFieldType::ftCoordinate)
            PushCoordinate();
        else
            PushCapture(AObject);
        return;
    }
    if (frame.Pending != TPending::Child) {
        PushSkip();
        return;
    }
    switch (frame.Child.Kind) {
    case TJsonChild::TKind::Record: {
        TFendixModelBase &child = *frame.Child.Record;
        // A child renewed for this read (RenewForRead) is new already but for its values, which
        // the read replaces.
        if (!AObject || child.FKeptValues == 0)
            child.Clear();
        if (AObject) {
            PushRecord(child, false);
        } else {
            MarkChild(frame, true, true);
            PushSkip();
        }
        return;
    }
    case TJsonChild::TKind::List:
        MarkArray(frame, !AObject);
        if (AObject || frame.Child.List == nullptr) {
            MarkChild(frame, true, true);
            PushSkip();
        } else {
            PushList(frame.Child.List, nullptr);
        }
        return;
    case TJsonChild::TKind::Capture:
        PushCapture(AObject);
        return;
    case TJsonChild::TKind::None:
        PushSkip();
        return;
    }
}

bool TJsonRecordReader::Start(bool AObject)
{
    if (++FDepth > kMaxJsonDepth)
        return false;
    if (FFrames.empty()) {
        if (FDone)
            return false;
        if (FRootRecord != nullptr) {
            if (AObject) {
                if (FRootRecord->FKeptValues == 0) {
                    FRootPrior.reserve(static_cast<std::size_t>(FRootRecord->FFields.Count()));
                    for (const TField &field : FRootRecord->FFields)
                        FRootPrior.emplace_back(field.Value, field.OrgValue);
                }
                PushRecord(*FRootRecord, FRootMerge);
            } else {
                FRootRecord->Clear();
                PushSkip();
            }
            return true;
        }
        if (AObject)
            return false; // a list read needs an array
        PushList(FRootList, nullptr);
        return true;
    }
    TFrame &top = FFrames.back();
    switch (top.Kind) {
    case TFrameKind::Skip:
        ++top.SkipDepth;
        return true;
    case TFrameKind::Capture: {
        json &inserted = CaptureInsert(top, AObject ? json::object() : json::array());
        top.CaptureStack.emplace_back(&inserted, nullptr);
        return true;
    }
    case TFrameKind::Coordinate:
        // A part's value is taken whole (as its JSON text); anything else is skipped.
        if (top.Part >= 0)
            PushCapture(AObject);
        else
            PushSkip();
        return true;
    case TFrameKind::List:
        if (FFrames.size() == 1 && top.List == FRootList) {
            // What a field of this element cannot hold is the element's own.
            ResetJsonReadProblem();
            ++FRootElements;
        }
        if (!AObject && top.List->ReadsAnyElement()) {
            top.List->NewElement();
            PushSkip();
            FFrames.back().IsEmptyElement = true;
            return true;
        }
        if (!AObject || !top.ListRead)
            PushSkip(); // an element that is not an object, or a list that already failed
        else
            PushRecord(top.List->NewElement(), false);
        if (!AObject)
            FFrames[FFrames.size() - 2].ListRead = false;
        return true;
    case TFrameKind::Record:
        RecordStart(AObject);
        return true;
    }
    return true;
}

bool TJsonRecordReader::End()
{
    --FDepth;
    if (FFrames.empty())
        return false;
    TFrame &top = FFrames.back();
    switch (top.Kind) {
    case TFrameKind::Skip:
        if (--top.SkipDepth == 0)
            CompleteTop();
        return true;
    case TFrameKind::Capture:
        top.CaptureStack.pop_back();
        if (top.CaptureStack.empty())
            CompleteTop();
        return true;
    case TFrameKind::List:
    case TFrameKind::Record:
    case TFrameKind::Coordinate:
        CompleteTop();
        return true;
    }
    return true;
}

bool TJsonRecordReader::FinishRecord(TFrame &AFrame, bool AIsRoot)
{
    TFendixModelBase &record = *AFrame.Record;
    if (AFrame.Unfit != 0) {
        // A value given last for a field that the field cannot hold: the first such one named.
        AFrame.Outcome.HeaderRead = false;
        const auto &[index, text] = AFrame.UnfitTexts.front();
        NoteUnfitValue(record, record.FFields[index], text);
    }
    if (!AFrame.Outcome.HeaderRead) {
        record.Clear();
    } else {
        record.SettleKeptValues();
        record.FAdded = false;
        record.FEdited = false;
        record.FDeleted = false;
    }
    if (AIsRoot)
        return record.FinishJsonRead(AFrame.Outcome);
    // A child's failure is the child's result; the reply's other parts are still read. A value
    // its own rules refused is the read's problem, as a field's would be: a record of a reply's
    // list holding it is left out alone, not the whole list.
    try {
        return record.FinishJsonRead(AFrame.Outcome);
    } catch (const std::exception &E) {
        NoteJsonRulesRefusal(record, E);
        return false;
    }
}

void TJsonRecordReader::CompleteTop()
{
    TFrame &done = FFrames.back(); // valid until the next frame opens: none opens below
    FFrames.pop_back();
    switch (done.Kind) {
    case TFrameKind::Record: {
        const bool isElement = FFrames.size() == 1 && FFrames.back().Kind == TFrameKind::List
                               && FFrames.back().List == FRootList;
        bool isRead = FinishRecord(done, FFrames.empty());
        if (isRead && isElement && !HoldsItsIds(*done.Record))
            isRead = false; // the problem is noted
        if (!isRead && isElement && !JsonReadProblem().isEmpty()) {
            // A record of a reply's list holding a value it cannot take (an amount with a
            // fraction, an id that is no id) or lacking its id is left out, noted; the list's
            // other records are read. A record of the wrong shape still fails the whole list.
            NoteJsonReadRefusal(JsonReadProblem(), FRootElements - 1);
            FRootList->LeaveOutLast();
            return;
        }
        Deliver(isRead, nullptr);
        return;
    }
    case TFrameKind::List:
        // The root list takes its records only once the whole text was read (ReadListJsonText):
        // a streaming parser may still find the text broken after the array's end.
        if (done.ListRead && !FFrames.empty())
            done.List->Commit();
        Deliver(done.ListRead, nullptr);
        return;
    case TFrameKind::Skip:
        if (FFrames.empty() && FRootRecord != nullptr) {
            // The root record got an array: cleared at its start, read as nothing.
            done.Record = FRootRecord;
            done.Outcome.HeaderRead = false;
            Deliver(FinishRecord(done, true), nullptr);
            return;
        }
        Deliver(done.IsEmptyElement, nullptr);
        return;
    case TFrameKind::Capture:
        Deliver(true, &done.Captured);
        return;
    case TFrameKind::Coordinate: {
        const std::string text = done.Parts[0].value_or("0") + ';' + done.Parts[1].value_or("0");
        Deliver(true, nullptr, &text);
        return;
    }
    }
}

void TJsonRecordReader::Deliver(bool ARead, json *ACaptured, const std::string *AText)
{
    if (FFrames.empty()) {
        FResult = ARead;
        FDone = true;
        return;
    }
    TFrame &parent = FFrames.back();
    if (parent.Kind == TFrameKind::List) {
        if (!ARead)
            parent.ListRead = false;
        return;
    }
    if (parent.Kind == TFrameKind::Coordinate) {
        if (parent.Part >= 0 && ACaptured != nullptr)
            parent.Parts[parent.Part] = ACaptured->dump();
        parent.Part = -1;
        return;
    }
    if (parent.Kind != TFrameKind::Record)
        return;
    if (parent.Pending == TPending::Field && AText != nullptr) {
        PendingWrite(parent).PutUtf8(*AText);
    } else if (parent.Pending == TPending::Field && ACaptured != nullptr) {
        if (!ReadCompound(PendingWrite(parent), *ACaptured))
            // An object or an array is named by its kind: its content may be a customer's.
            MarkUnfit(parent, parent.FieldIndex,
                      ACaptured->is_object()  ? std::string("an object")
                      : ACaptured->is_array() ? std::string("an array")
                                              : ACaptured->dump());
    } else if (parent.Pending == TPending::Child) {
        switch (parent.Child.Kind) {
        case TJsonChild::TKind::Record:
        case TJsonChild::TKind::List:
            MarkChild(parent, true, !ARead);
            break;
        case TJsonChild::TKind::Capture:
            if (ACaptured != nullptr) {
                if (!parent.Outcome.Captured.is_object())
                    parent.Outcome.Captured = json::object();
                parent.Outcome.Captured[parent.Key] = std::move(*ACaptured);
            }
            break;
        case TJsonChild::TKind::None:
            break;
        }
    }
    ResetPending(parent);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Replays a parsed value as events; false when the reader stopped.
bool Replay(const json &AValue, TJsonRecordReader &AReader)
{
    using TKind = TJsonScalar::TKind;
    TJsonScalar scalar;
    switch (AValue.type()) {
    case json::value_t::object:
        if (!AReader.Start(true))
            return false;
        for (auto it = AValue.begin(); it != AValue.end(); ++it) {
            if (!AReader.Key(it.key()) || !Replay(it.value(), AReader))
                return false;
        }
        return AReader.End();
    case json::value_t::array:
        if (!AReader.Start(false))
            return false;
        for (const json &element : AValue) {
            if (!Replay(element, AReader))
                return false;
        }
        return AReader.End();
    case json::value_t::boolean:
        scalar = {.Kind = TKind::Boolean, .Bool = AValue.get<bool>()};
        break;
    case json::value_t::number_integer:
        scalar = {.Kind = TKind::Integer, .Integer = AValue.get<std::int64_t>()};
        if (scalar.Integer == 0)
            scalar.Literal = JsonLiteralOf(AValue); // -0
        break;
    case json::value_t::number_unsigned:
        scalar = UnsignedScalar(AValue.get<std::uint64_t>());
        break;
    case json::value_t::number_float:
        scalar = {
            .Kind = TKind::Float, .Float = AValue.get<double>(), .Literal = JsonLiteralOf(AValue)};
        break;
    case json::value_t::string:
        scalar = {.Kind = TKind::String, .Text = AValue.get_ref<const std::string &>()};
        break;
    default: // null, binary, discarded
        break;
    }
    return AReader.Scalar(scalar);
}

// nlohmann's event interface over the reader, for text from either parser.
class TSaxEvents
{
public:
    using TKind = TJsonScalar::TKind;

    explicit TSaxEvents(TJsonRecordReader &AReader) : FReader(AReader) {}

    bool null() { return FReader.Scalar(TJsonScalar()); }
    bool boolean(bool AValue) { return FReader.Scalar({.Kind = TKind::Boolean, .Bool = AValue}); }
    bool number_integer(json::number_integer_t AValue)
    {
        // nlohmann's reader gives integers written without a sign as number_unsigned: a 0 here
        // was written -0.
        return FReader.Scalar(
            {.Kind = TKind::Integer, .Integer = AValue, .Literal = AValue == 0 ? "-0" : ""});
    }
    bool number_unsigned(json::number_unsigned_t AValue)
    {
        return FReader.Scalar(UnsignedScalar(AValue));
    }
    bool number_float(json::number_float_t AValue, const json::string_t &ALiteral)
    {
        return FReader.Scalar({.Kind = TKind::Float, .Float = AValue, .Literal = ALiteral});
    }
    bool string(json::string_t &AValue)
    {
        return FReader.Scalar({.Kind = TKind::String, .Text = AValue});
    }
    bool binary(json::binary_t &) { return false; }
    bool start_object(std::size_t) { return FReader.Start(true); }
    bool key(json::string_t &AKey) { return FReader.Key(AKey); }
    bool end_object() { return FReader.End(); }
    bool start_array(std::size_t) { return FReader.Start(false); }
    bool end_array() { return FReader.End(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

private:
    TJsonRecordReader &FReader;
};

// The value of AElement when it is neither an object nor an array (false for those), written
// into AScalar member by member: only the kind and the member it names are set, the others keep
// what an earlier value left (every reader of a scalar goes by its kind). Building a whole
// scalar and copying it costs a stall per value, the copy's wide loads waiting on the narrow
// stores that built it. The value's token is AToken, and the next one's is AToken afterwards.
[[gnu::always_inline]] inline bool DocumentScalar(simdjson::dom::element AElement,
                                                  TJsonScalar &AScalar, std::uint32_t &AToken)
{
    using simdjson::dom::element_type;
    using TKind = TJsonScalar::TKind;
    switch (AElement.type()) {
    case element_type::ARRAY:
    case element_type::OBJECT:
        return false;
    case element_type::INT64:
        AScalar.Kind = TKind::Integer;
        AScalar.Integer = AElement.get_int64().value_unsafe();
        break;
    case element_type::UINT64:
        PutUnsigned(AScalar, AElement.get_uint64().value_unsafe());
        break;
    case element_type::DOUBLE:
        AScalar.Kind = TKind::Float;
        AScalar.Float = AElement.get_double().value_unsafe();
        // A number the parser could not hold stands in a mended text as a zero: its value is
        // its literal's.
        if (AScalar.Float == 0 && AScalar.Tokens->HasMendedNumbers())
            AScalar.Float = JsonNumberValue(AScalar.Tokens->NumberLiteral(AToken));
        break;
    case element_type::STRING:
        AScalar.Kind = TKind::String;
        AScalar.Text = AElement.get_string().value_unsafe();
        break;
    case element_type::BOOL:
        AScalar.Kind = TKind::Boolean;
        AScalar.Bool = AElement.get_bool().value_unsafe();
        break;
    case element_type::NULL_VALUE:
        AScalar.Kind = TKind::Null;
        break;
    }
    AScalar.Token = AToken++;
    return true;
}

// SendDocument's answer when the reader stopped.
constexpr std::uint32_t kReaderStopped = std::numeric_limits<std::uint32_t>::max();

// Hands a parsed document to the reader in document order: keys and strings straight from the
// document (no copies), numbers as nlohmann's parser gives them, each with its token in the
// parsed text's ATokens, counted as the walk goes (AToken: the element's first). The token after
// the element's last, or kReaderStopped as soon as the reader stops. The recursion is bounded by
// the parser's depth limit.
std::uint32_t SendDocument(simdjson::dom::element AElement, TJsonRecordReader &AReader,
                           const TJsonTokens &ATokens, std::uint32_t AToken)
{
    using simdjson::dom::element_type;
    // Every element or member takes the token before it: a bracket for the first, a comma for
    // the others. A container's closing bracket is its last token, the opening one too when it
    // is empty.
    std::uint32_t token = AToken;
    switch (AElement.type()) {
    case element_type::ARRAY: {
        // Held in a local: a range over the value of a temporary result would dangle.
        const simdjson::dom::array array = AElement.get_array().value_unsafe();
        if (!AReader.Start(false))
            return kReaderStopped;
        for (const simdjson::dom::element child : array) {
            token = SendDocument(child, AReader, ATokens, token + 1); // [ or ,
            if (token == kReaderStopped)
                return kReaderStopped;
        }
        token += token == AToken ? 2 : 1; // ]
        return AReader.End() ? token : kReaderStopped;
    }
    case element_type::OBJECT: {
        const simdjson::dom::object object = AElement.get_object().value_unsafe();
        if (!AReader.Start(true))
            return kReaderStopped;
        TJsonScalar scalar;
        scalar.Tokens = &ATokens;
        // The tokens a literal may be asked of soon, asked for well ahead: they were last touched
        // when the whole text was parsed.
        ATokens.Prefetch(token + 256);
        ATokens.Prefetch(token + 272);
        // The iterator's key and value, not its key-value pair: the pair is built and then
        // copied whole, a stall per member as with a scalar (DocumentScalar).
        const auto end = object.end();
        for (auto member = object.begin(); member != end; ++member) {
            token += 3; // { or , then "name" :
            const simdjson::dom::element value = member.value();
            if (DocumentScalar(value, scalar, token)) {
                if (!AReader.Member(member.key(), scalar))
                    return kReaderStopped;
            } else if (!AReader.Key(member.key())
                       || (token = SendDocument(value, AReader, ATokens, token))
                              == kReaderStopped) {
                return kReaderStopped;
            }
        }
        token += token == AToken ? 2 : 1; // }
        return AReader.End() ? token : kReaderStopped;
    }
    default: {
        TJsonScalar scalar;
        scalar.Tokens = &ATokens;
        if (!DocumentScalar(AElement, scalar, token) || !AReader.Scalar(scalar))
            return kReaderStopped;
        return token;
    }
    }
}

bool IsJsonSpace(char AChar)
{
    return AChar == ' ' || AChar == '\t' || AChar == '\n' || AChar == '\r';
}

std::string_view TrimJsonSpace(std::string_view AText)
{
    while (!AText.empty() && IsJsonSpace(AText.front()))
        AText.remove_prefix(1);
    while (!AText.empty() && IsJsonSpace(AText.back()))
        AText.remove_suffix(1);
    return AText;
}

// The elements of a top-level JSON array, each as its text, found by one scan that honours
// strings and nesting (the parser judges everything else). False when the text is not a plainly
// delimited array: a byte before or after it, an empty element, a closer of the wrong kind,
// nesting beyond what the reader takes, a string left open.
bool SplitArrayElements(std::string_view AText, std::vector<std::string_view> &AElements)
{
    AText = TrimJsonSpace(AText);
    if (AText.size() < 2 || AText.front() != '[' || AText.back() != ']')
        return false;
    const char *const end = AText.data() + AText.size();
    char closers[kMaxJsonDepth + 1];
    int depth = 0;
    const char *element = AText.data() + 1;
    for (const char *p = AText.data(); p < end; ++p) {
        switch (*p) {
        case '"':
            // To the closing quote: one not preceded by an odd run of backslashes.
            for (++p;; ++p) {
                p = static_cast<const char *>(
                    std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                if (p == nullptr)
                    return false;
                const char *slash = p;
                while (slash[-1] == '\\')
                    --slash;
                if ((p - slash) % 2 == 0)
                    break;
            }
            break;
        case '[':
        case '{':
            if (depth == kMaxJsonDepth)
                return false;
            closers[depth++] = *p == '[' ? ']' : '}';
            break;
        case ']':
        case '}':
            if (depth == 0 || closers[depth - 1] != *p)
                return false;
            if (--depth == 0) {
                if (p + 1 != end)
                    return false;
                const std::string_view last = TrimJsonSpace(std::string_view(element, p - element));
                if (last.empty() && !AElements.empty())
                    return false; // a comma before the closer
                if (!last.empty())
                    AElements.push_back(last);
                return true;
            }
            break;
        case ',':
            if (depth == 1) {
                const std::string_view item = TrimJsonSpace(std::string_view(element, p - element));
                if (item.empty())
                    return false;
                AElements.push_back(item);
                element = p + 1;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// One parse with simdjson into the reader. A text simdjson refuses before any event is mended
// (UJsonTextMends.h: a lone half of a surrogate pair, bytes that are no UTF-8, a number it
// cannot hold) and parsed again; nlohmann's parser decides a text still refused (it also reads
// a byte order mark).
bool ParseValue(std::string_view AUtf8, TJsonRecordReader &AReader)
{
    // The reader refuses what nests beyond kMaxJsonDepth itself, at the same event as with
    // nlohmann's parser; simdjson's limit only has to let every such text through.
    bool isParsed = false;
    const auto send = [&](simdjson::dom::element ARoot, const TJsonTokens &ATokens) {
        isParsed = true;
        return SendDocument(ARoot, AReader, ATokens, 0) == kReaderStopped ? simdjson::TAPE_ERROR
                                                                          : simdjson::SUCCESS;
    };
    simdjson::error_code error = WithJsonDocument(AUtf8, false, kMaxJsonDepth + 1, send);
    if (isParsed)
        return error == simdjson::SUCCESS;
    TSaxEvents events(AReader);
    const std::optional<TJsonTextMend> mend = TJsonTextMend::Of(AUtf8);
    if (!mend)
        return json::sax_parse(AUtf8.data(), AUtf8.data() + AUtf8.size(), &events);
    error = WithMendedJsonDocument(*mend, kMaxJsonDepth + 1, send);
    if (isParsed)
        return error == simdjson::SUCCESS;
    return mend->SaxParse(events);
}

bool ParseText(std::string_view AUtf8, TJsonRecordReader &AReader, TJsonTextParser AParser,
               bool AIsList)
{
    if (AParser == TJsonTextParser::Nlohmann) {
        // The stream cannot be read again once its events went to the records: the text is
        // mended before, where it needs it.
        TSaxEvents events(AReader);
        if (const std::optional<TJsonTextMend> mend = TJsonTextMend::Of(AUtf8))
            return mend->SaxParse(events) && AReader.Done();
        return json::sax_parse(AUtf8.data(), AUtf8.data() + AUtf8.size(), &events)
               && AReader.Done();
    }
    // A list beyond the thread's reused parsers (a board of some thousand orders) is parsed
    // element by element with them: a parser of its own would take about three times the text
    // in fresh memory, whose first touch costs more than the parse, and the streaming parser
    // is several times slower. A list read takes its records only when every element was read,
    // so an element refused half-way leaves the list as a refusal of the whole text would.
    std::vector<std::string_view> elements;
    if (AIsList
        && (AParser == TJsonTextParser::SimdjsonByElement || AUtf8.size() > kReusedJsonParserBytes)
        && SplitArrayElements(AUtf8, elements)) {
        if (!AReader.Start(false))
            return false;
        for (const std::string_view element : elements) {
            // nlohmann's parser takes a byte order mark at the start of its text only, and ends
            // its text at a zero byte: inside the array, where the element stands, neither is
            // JSON (a zero byte is none anywhere in an element, in a string or out of it).
            if (element.starts_with("\xEF\xBB\xBF") || element.find('\0') != std::string_view::npos
                || !ParseValue(element, AReader))
                return false;
        }
        return AReader.End() && AReader.Done();
    }
    return ParseValue(AUtf8, AReader) && AReader.Done();
}

} // namespace

TJsonChild TJsonChild::ChildRecord(int ASlot, TFendixModelBase &ARecord)
{
    TJsonChild child;
    child.Kind = TKind::Record;
    child.Slot = ASlot;
    child.Record = &ARecord;
    return child;
}

TJsonChild TJsonChild::Captured()
{
    TJsonChild child;
    child.Kind = TKind::Capture;
    return child;
}

// ---------------------------------------------------------------------------------------------
// Literals of a parsed value

// Finds, for every number of a text, the value of the text's parsed form it became (a second
// reading of the text beside that form), and notes the literals that form does not give back.
// A name an object gives twice holds its last value where its first stood: every value given for
// it is matched with that place in turn, so the last one's literals stand.
class TLiteralJson::TFinder final
{
public:
    TFinder(TLiteralJson &ATarget) : FTarget(ATarget) {}

    bool null() { return Pass(); }
    bool boolean(bool) { return Pass(); }
    bool number_integer(json::number_integer_t AValue)
    {
        // nlohmann's reader gives integers written without a sign as number_unsigned.
        Note(Place(), AValue == 0 ? "-0" : "");
        return true;
    }
    bool number_unsigned(json::number_unsigned_t)
    {
        Note(Place(), {});
        return true;
    }
    bool number_float(json::number_float_t AValue, const json::string_t &ALiteral)
    {
        json *number = Place();
        Note(number, number != nullptr && ALiteral == json(AValue).dump() ? "" : ALiteral);
        return true;
    }
    bool string(json::string_t &) { return Pass(); }
    bool binary(json::binary_t &) { return false; }
    bool start_object(std::size_t) { return Open(true); }
    bool key(json::string_t &AKey)
    {
        FKey = std::move(AKey);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

private:
    struct TLevel
    {
        json *Container = nullptr; // null: the text's container has no place in the value
        std::size_t Next = 0;      // the next element, or the next name given for the first time
        std::unique_ptr<TJsonNameIndex> Names; // the first Indexed names, once one came again
        std::size_t Indexed = 0;
    };

    // The value the text's next value became; null when it has none.
    json *Place()
    {
        if (FLevels.empty())
            return &FTarget.FValue;
        TLevel &level = FLevels.back();
        if (level.Container == nullptr)
            return nullptr;
        if (level.Container->is_array()) {
            auto &elements = level.Container->get_ref<json::array_t &>();
            return level.Next < elements.size() ? &elements[level.Next++] : nullptr;
        }
        using TPairs = json::object_t::Container;
        auto &pairs = static_cast<TPairs &>(level.Container->get_ref<json::object_t &>());
        if (level.Next < pairs.size() && pairs[level.Next].first == FKey)
            return &pairs[level.Next++].second;
        // A name given again: among the names given so far, indexed once each.
        FTarget.FGivesANameTwice = true;
        if (!level.Names)
            level.Names = std::make_unique<TJsonNameIndex>();
        for (; level.Indexed < level.Next; ++level.Indexed)
            level.Names->emplace(pairs[level.Indexed].first, level.Indexed);
        const auto found = level.Names->find(FKey);
        return found != level.Names->end() ? &pairs[found->second].second : nullptr;
    }
    // A value that is no number: its place is passed.
    bool Pass()
    {
        (void)Place();
        return true;
    }
    bool Open(bool AIsObject)
    {
        json *container = Place();
        if (container != nullptr && container->is_object() != AIsObject)
            container = nullptr;
        FLevels.push_back({container, 0, nullptr, 0});
        return true;
    }
    bool Close()
    {
        FLevels.pop_back();
        return true;
    }
    void Note(const json *ANumber, std::string_view ALiteral)
    {
        if (ANumber == nullptr)
            return;
        // Only a value given again can take the place of one noted already.
        if (ALiteral.empty() && !FTarget.FGivesANameTwice)
            return;
        const auto at = static_cast<std::uint32_t>(FTarget.FTexts.size());
        FTarget.FTexts += ALiteral;
        FTarget.FLiterals.push_back(
            {ANumber, at,
             ALiteral.empty() ? kNoLiteral : static_cast<std::uint32_t>(ALiteral.size())});
    }

    TLiteralJson &FTarget;
    std::vector<TLevel> FLevels;
    std::string FKey;
};

TLiteralJson::TLiteralJson(std::string_view AUtf8)
{
    // The literals are found in the text the value was read from: the mended one, when the
    // text needed it.
    std::optional<TJsonTextMend> mend;
    FValue = ReadBoundedJson(AUtf8, mend);
    TFinder finder(*this);
    if (mend)
        (void)mend->SaxParse(finder);
    else
        (void)json::sax_parse(AUtf8.data(), AUtf8.data() + AUtf8.size(), &finder);
    // By value, the last noted for each first; a value without a literal has none.
    std::stable_sort(FLiterals.begin(), FLiterals.end(),
                     [](const TLiteral &A, const TLiteral &B) { return A.Number < B.Number; });
    std::vector<TLiteral> kept;
    for (std::size_t i = 0; i < FLiterals.size(); ++i) {
        const bool isLast =
            i + 1 == FLiterals.size() || FLiterals[i + 1].Number != FLiterals[i].Number;
        if (isLast && FLiterals[i].Length != kNoLiteral)
            kept.push_back(FLiterals[i]);
    }
    FLiterals = std::move(kept);
}

std::string_view TLiteralJson::LiteralOf(const json &ANumber) const
{
    const auto found = std::lower_bound(
        FLiterals.begin(), FLiterals.end(), &ANumber,
        [](const TLiteral &AEntry, const json *ANumber) { return AEntry.Number < ANumber; });
    if (found == FLiterals.end() || found->Number != &ANumber)
        return {};
    return std::string_view(FTexts).substr(found->At, found->Length);
}

namespace {

thread_local const TJsonLiteralScope *tInnermostLiteralScope = nullptr;

} // namespace

TJsonLiteralScope::TJsonLiteralScope(const TLiteralJson &AValue)
    : FValue(&AValue), FOuter(tInnermostLiteralScope)
{
    tInnermostLiteralScope = this;
}

TJsonLiteralScope::~TJsonLiteralScope()
{
    tInnermostLiteralScope = FOuter;
}

std::string_view JsonLiteralOf(const json &ANumber)
{
    for (const TJsonLiteralScope *scope = tInnermostLiteralScope; scope != nullptr;
         scope = scope->FOuter)
        if (const std::string_view literal = scope->FValue->LiteralOf(ANumber); !literal.empty())
            return literal;
    return {};
}

std::string JsonNumberText(const json &ANumber)
{
    if (const std::string_view literal = JsonLiteralOf(ANumber); !literal.empty())
        return std::string(literal);
    return ANumber.dump();
}

std::optional<std::int64_t> JsonWrittenInteger(const json &AValue, bool AAllowsText)
{
    if (AValue.is_number())
        return IntegerOfNumberLiteral(JsonNumberText(AValue));
    if (AAllowsText && AValue.is_string())
        return IntegerOfNumberLiteral(AValue.get_ref<const std::string &>());
    return std::nullopt;
}

std::optional<double> JsonWrittenNumber(const json &AValue)
{
    if (!AValue.is_number() || !std::isfinite(AValue.get<double>()))
        return std::nullopt;
    return AValue.get<double>();
}

std::optional<double> JsonWrittenId(const json &AValue)
{
    if (AValue.is_number())
        return IdOfNumberLiteral(JsonNumberText(AValue));
    if (AValue.is_string())
        return IdOfNumberLiteral(AValue.get_ref<const std::string &>());
    return std::nullopt;
}

bool ReadRecordJson(TFendixModelBase &ARecord, const json &AValue, bool AMerge)
{
    TJsonRecordReader reader(&ARecord, AMerge, nullptr);
    if (!Replay(AValue, reader) || !reader.Done()) {
        ARecord.Clear(); // deeper than any outside input may nest
        return false;
    }
    return reader.Result();
}

bool ReadRecordJsonText(TFendixModelBase &ARecord, std::string_view AUtf8, bool AMerge)
{
    return ReadRecordJsonText(ARecord, AUtf8, AMerge, TJsonTextParser::Simdjson);
}

bool ReadRecordJsonText(TFendixModelBase &ARecord, std::string_view AUtf8, bool AMerge,
                        TJsonTextParser AParser)
{
    TJsonRecordReader reader(&ARecord, AMerge, nullptr);
    if (!ParseText(AUtf8, reader, AParser, false)) {
        ARecord.Clear();
        return false;
    }
    return reader.Result();
}

void ReadListJsonText(TJsonListTarget &ATarget, std::string_view AUtf8)
{
    ReadListJsonText(ATarget, AUtf8, TJsonTextParser::Simdjson);
}

namespace {

// A list read whose events AParse gives the reader (false: the text is no JSON array).
template <class TParse> void ReadList(TJsonListTarget &ATarget, TParse &&AParse)
{
    ResetJsonReadProblem();
    TJsonRecordReader reader(nullptr, false, &ATarget);
    if (!AParse(reader))
        throw EConvertError(QStringLiteral("JSON array expected"));
    if (!reader.Result()) {
        const QString problem = JsonReadProblem();
        throw EInvalidOperation(problem.isEmpty() ? ATarget.FailureText()
                                                  : ATarget.FailureText() + QStringLiteral(" (")
                                                        + problem + QLatin1Char(')'));
    }
    ATarget.Commit();
}

} // namespace

void ReadListJsonText(TJsonListTarget &ATarget, std::string_view AUtf8, TJsonTextParser AParser)
{
    ReadList(ATarget,
             [&](TJsonRecordReader &AReader) { return ParseText(AUtf8, AReader, AParser, true); });
}

void ReadListJsonValue(TJsonListTarget &ATarget, const TJsonValueText &AValue)
{
    const simdjson::dom::element *parsed = AValue.Parsed();
    if (parsed == nullptr) {
        ReadListJsonText(ATarget, AValue.Text(), TJsonTextParser::Simdjson);
        return;
    }
    ReadList(ATarget, [&](TJsonRecordReader &AReader) {
        return SendDocument(*parsed, AReader, AValue.Tokens(), AValue.FirstToken())
                   != kReaderStopped
               && AReader.Done();
    });
}
