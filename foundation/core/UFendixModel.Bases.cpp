/*
 * Implements the part of a record that does not depend on its class: fields made from a class
 * table, change tracking against baselines, events, copying, and conversion to and from JSON.
 * Setters lead to ApplyFieldValue, which asks the before-change handler, stores the value and,
 * when it differs from its baseline, marks the record edited and tells the holding list and then
 * the record's own handler. Reads by index or name use table positions while the fields match the
 * class table, and search the fields once they were changed at run time. A record can also be
 * retired and renewed, keeping its old values until the next read has replaced or cleared them.
 */
#include "UFendixModel.Bases.h"

#include "UConvertUtils.h"

#include <bit>

using json = nlohmann::ordered_json;

namespace {

// Chooses the JSON form by the field's declared type, not by the kind of value it holds. AWrite
// tells ToJson whether the key appears at all, which differs from a key written with null.
json WriteJsonValue(const TField &AField, bool &AWrite)
{
    AWrite = true;
    const TFieldValue &value = AField.Value;
    if (!value.isValid())
        return json(nullptr);
    switch (AField.FieldType()) {
    case TFieldType::ftInteger:
        if (AField.IsInt64())
            return json(value.ToInt64());
        return json(value.ToInt());
    case TFieldType::ftDouble:
        return JsonFloat(value.ToDouble());
    case TFieldType::ftString:
        // A value that is not held as text in a string field goes through its text form, so the
        // reply still carries a JSON string.
        return json(value.IsString() ? value.ToUtf8() : value.ToString().toStdString());
    case TFieldType::ftBoolean:
        return json(value.ToBool());
    case TFieldType::ftDateTime: {
        const TDateTime dateTime = value.ToDouble();
        // A day number of 0 counts as "no date" and is written as null, not as a time stamp.
        if (dateTime == 0)
            return json(nullptr);
        return json(TConvertUtil::DateTimeToUnix(dateTime));
    }
    case TFieldType::ftCoordinate: {
        // "37.5;127.0" becomes latitude "37.5" and longitude "127.0", both as JSON strings. An
        // empty text splits into one part, so the key is left out; parts after the second are
        // ignored.
        const QStringList parts = value.ToString().split(QLatin1Char(';'));
        if (parts.size() < 2) {
            AWrite = false;
            return json();
        }
        json coordinate = json::object();
        coordinate["latitude"] = parts.at(0).toStdString();
        coordinate["longitude"] = parts.at(1).toStdString();
        return coordinate;
    }
    }
    return json(nullptr);
}

// Every record of a class name that is not registered shares one empty table of that name.
const TModelClass *ClassOrEmpty(const QString &ANamespace)
{
    if (const TModelClass *modelClass = TModelClass::Find(ANamespace))
        return modelClass;
    return &TModelClass::Empty(ANamespace);
}

// The event getters return references, so they need objects that outlive the call when a record
// has no events. These shared empty handlers serve every such record without allocating anything.
const TOnModelValueBeforeChange kNoBeforeChange;
const TOnModelValueChanged kNoValueChanged;
const TOnListItemValueChanged kNoListItemValueChanged;
const TNotifyEvent kNoNotify;

} // namespace

// ---------------------------------------------------------------------------------------------

TFendixModelBase::TFendixModelBase(const TModelClass &AModelClass) : FModelClass(&AModelClass)
{
    InitFields();
}

TFendixModelBase::TFendixModelBase(const QString &ANamespace)
    : FModelClass(ClassOrEmpty(ANamespace))
{
    InitFields();
}

TFendixModelBase::~TFendixModelBase()
{
    // Reached with a holder only when a record is deleted while its list still holds it: the list
    // clears the hook before it frees a record itself. The pointer is reset before the call, so
    // the record is already unlinked when the list drops its entries.
    if (FHolder != nullptr) {
        TFendixModelListBase *holder = FHolder;
        FHolder = nullptr;
        holder->ItemBeforeDestroy(this);
    }
    if (FEvents && FEvents->OnBeforeModelDestroy)
        FEvents->OnBeforeModelDestroy(this);
}

TFendixModelBase::TEvents &TFendixModelBase::Events()
{
    // Only the setters come here, so reading an event never allocates. Setting an empty handler
    // does create the block.
    if (!FEvents)
        FEvents = std::make_unique<TEvents>();
    return *FEvents;
}

const TOnModelValueBeforeChange &TFendixModelBase::OnValueBeforeChange() const
{
    return FEvents ? FEvents->OnValueBeforeChange : kNoBeforeChange;
}

void TFendixModelBase::SetOnValueBeforeChange(TOnModelValueBeforeChange AHandler)
{
    Events().OnValueBeforeChange = std::move(AHandler);
}

const TOnModelValueChanged &TFendixModelBase::OnValueChanged() const
{
    return FEvents ? FEvents->OnValueChanged : kNoValueChanged;
}

void TFendixModelBase::SetOnValueChanged(TOnModelValueChanged AHandler)
{
    Events().OnValueChanged = std::move(AHandler);
}

const TOnListItemValueChanged &TFendixModelBase::OnChildListItemValueChanged() const
{
    return FEvents ? FEvents->OnChildListItemValueChanged : kNoListItemValueChanged;
}

void TFendixModelBase::SetOnChildListItemValueChanged(TOnListItemValueChanged AHandler)
{
    Events().OnChildListItemValueChanged = std::move(AHandler);
}

const TNotifyEvent &TFendixModelBase::OnBeforeModelDestroy() const
{
    return FEvents ? FEvents->OnBeforeModelDestroy : kNoNotify;
}

void TFendixModelBase::SetOnBeforeModelDestroy(TNotifyEvent AHandler)
{
    Events().OnBeforeModelDestroy = std::move(AHandler);
}

void TFendixModelBase::InitFields()
{
    // FieldsMatchClass rests on this flag, and FieldAt then trusts that position i holds the
    // table's field i. The loop below must therefore append in table order to an empty list.
    FFields.FChanged = false;
    FFields.FItems.reserve(static_cast<std::size_t>(FModelClass->FieldCount()));
    for (int i = 0; i < FModelClass->FieldCount(); ++i)
        FFields.FItems.emplace_back(&FModelClass->Field(i));
    // New fields are unassigned already, and a derived class's members start cleared by their
    // own initialisers: the flags are all that is left of Clear.
    FAdded = true;
    FEdited = false;
    FDeleted = false;
}

void TFendixModelBase::Retire()
{
    // The handler has to run before the events are dropped below, and while the record still has
    // its values and children.
    if (FEvents && FEvents->OnBeforeModelDestroy)
        FEvents->OnBeforeModelDestroy(this);
    FEvents.reset();
    EndLifetime();
    // The values are released when the record is made new (Renew), read again (RenewForRead)
    // or freed.
    if (!FieldsMatchClass()) {
        // InitFields appends, so the old fields must go first. A record whose fields still match
        // its table skips this and keeps its values, which lets RenewForRead reuse them.
        FFields.FItems.clear();
        InitFields();
    }
    EndChildren();
}

void TFendixModelBase::RenewForRead()
{
    // Renew is virtual and reaches Clear, which reads this flag to decide whether the values stay.
    // It must be lowered on the exception path too, or a later ordinary Clear would keep old
    // values.
    FIsRenewingForRead = true;
    try {
        Renew();
    } catch (...) {
        FIsRenewingForRead = false;
        throw;
    }
    FIsRenewingForRead = false;
}

void TFendixModelBase::AssignDefault(int AIndex, TFieldValue AValue)
{
    TField *field = FieldAt(AIndex);
    if (field == nullptr)
        return;
    field->AssignValue(std::move(AValue));
    // Without this, SettleKeptValues would wipe the default at the end of the read. For index 3
    // the mask removes bit 3 (value 8). Fields from index 64 on have no bit, and shifting that far
    // would be undefined.
    if (AIndex < 64)
        FKeptValues &= ~(std::uint64_t{1} << AIndex);
}

void TFendixModelBase::SettleKeptValues()
{
    // Visits the set bits from the lowest up. With 0b1010, field 1 is cleared, kept & (kept - 1)
    // leaves 0b1000, field 3 is cleared, and the loop ends at 0.
    for (std::uint64_t kept = FKeptValues; kept != 0; kept &= kept - 1)
        FFields[std::countr_zero(kept)].Clear();
    FKeptValues = 0;
}

bool TFendixModelBase::SwapFields(TFendixModelBase &AOther)
{
    // Both sides must match the same table because the changed flag is not exchanged: a swapped-in
    // set with other fields would make positions point at the wrong field.
    if (FModelClass != AOther.FModelClass || !FieldsMatchClass() || !AOther.FieldsMatchClass())
        return false;
    FFields.FItems.swap(AOther.FFields.FItems);
    // The kept bits describe the values just exchanged, so they have to travel with them. The
    // holder and the events stay with each record.
    std::swap(FKeptValues, AOther.FKeptValues);
    std::swap(FAdded, AOther.FAdded);
    std::swap(FEdited, AOther.FEdited);
    std::swap(FDeleted, AOther.FDeleted);
    return true;
}

void TFendixModelBase::ResetValuesAndFlags()
{
    FKeptValues = 0;
    FFields.ClearFields();
    FAdded = true;
    FEdited = false;
    FDeleted = false;
}

const TField *TFendixModelBase::FieldAtChanged(int AIndex) const
{
    // AIndex is a position in the class table, so it is checked against the table and not against
    // the current field count.
    if (AIndex < 0 || AIndex >= FModelClass->FieldCount())
        return nullptr;
    const TFendixFieldAttribute *descriptor = &FModelClass->Field(AIndex);
    // The position is tried first and confirmed by the descriptor's address. If field 0 was
    // removed, table index 2 now sits at position 1, position 2 no longer matches, and the search
    // by name finds it.
    if (AIndex < FFields.Count() && FFields[AIndex].Descriptor() == descriptor)
        return &FFields[AIndex];
    return FFields.GetField(descriptor->FieldName());
}

TField *TFendixModelBase::GetField(const QString &AFieldName)
{
    return const_cast<TField *>(std::as_const(*this).GetField(AFieldName));
}

const TField *TFendixModelBase::GetField(const QString &AFieldName) const
{
    // Only an unchanged field set may turn a table index into a position; otherwise the set itself
    // is searched, as it may hold names the table lacks.
    if (FieldsMatchClass()) {
        const int index = FModelClass->IndexOf(AFieldName);
        return index < 0 ? nullptr : &FFields[index];
    }
    return FFields.GetField(AFieldName);
}

TField *TFendixModelBase::FindChangedField(std::string_view AJsonName)
{
    for (TField &field : FFields) {
        if (field.JsonName() == AJsonName)
            return &field;
    }
    return nullptr;
}

bool TFendixModelBase::GetFieldEdited(const QString &AFieldName) const
{
    const TField *field = GetField(AFieldName);
    return field != nullptr && field->Edited();
}

QVariant TFendixModelBase::GetFieldValue(const QString &AFieldName) const
{
    const TField *field = GetField(AFieldName);
    return field != nullptr ? field->Value.ToVariant() : QVariant();
}

void TFendixModelBase::SetFieldValue(const QString &AFieldName, const QVariant &AValue)
{
    if (TField *field = GetField(AFieldName))
        ApplyFieldValue(field, AValue);
}

bool TFendixModelBase::ApplyFieldValue(TField *AField, TFieldValue AValue)
{
    if (AField == nullptr)
        return false;
    // Spares the copies of name and value below when nobody listens, as with records being filled
    // outside a list.
    const bool announce = FHolder != nullptr || (FEvents && FEvents->OnValueChanged);
    if (FEvents && FEvents->OnValueBeforeChange) {
        bool canceled = true; // a handler refuses the change by setting it to false
        FEvents->OnValueBeforeChange(this, AField->FieldName(), AValue.ToVariant(), canceled);
        // A refusal returns before the store, so the value, the flags and the listeners see
        // nothing of it.
        if (!canceled)
            return false;
    }
    AField->Value = std::move(AValue);
    // The comparison is with the baseline, not with the previous value. With baseline 5, storing 7
    // twice announces twice; storing 5 again raises nothing and leaves FEdited as it was.
    if (!AField->Value.Equals(AField->OrgValue)) {
        FEdited = true;
        if (!announce)
            return true;
        // Copy the name: a handler may add or remove fields.
        const QString fieldName = AField->FieldName();
        const QVariant newValue = AField->Value.ToVariant();
        // Each receiver is tested on its own, since announce is already true when only one of them
        // exists.
        if (FHolder != nullptr)
            FHolder->ItemValueChanged(this, fieldName, newValue);
        if (FEvents && FEvents->OnValueChanged)
            FEvents->OnValueChanged(this, fieldName, newValue);
    }
    return true;
}

QVariant TFendixModelBase::GetValue(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    return field != nullptr ? field->Value.ToVariant() : QVariant();
}

void TFendixModelBase::SetValue(int AIndex, TFieldValue AValue)
{
    ApplyFieldValue(FieldAt(AIndex), std::move(AValue));
}

int TFendixModelBase::GetInt(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    return field != nullptr ? field->Value.ToInt() : 0;
}

std::int64_t TFendixModelBase::GetInt64(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    return field != nullptr ? field->Value.ToInt64() : 0;
}

double TFendixModelBase::GetDouble(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    return field != nullptr ? field->Value.ToDouble() : 0.0;
}

QString TFendixModelBase::GetString(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    return field != nullptr ? field->Value.ToString() : QString();
}

bool TFendixModelBase::GetBool(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    return field != nullptr && field->Value.ToBool();
}

TDateTime TFendixModelBase::GetDateTime(int AIndex) const
{
    const TField *field = FieldAt(AIndex);
    // A missing field reads as 0.0, the same value that WriteJsonValue treats as no date.
    return field != nullptr ? field->Value.ToDouble() : 0.0;
}

TCoordinate TFendixModelBase::GetCoordinate(int AIndex) const
{
    TCoordinate coordinate;
    coordinate.FromString(GetString(AIndex));
    return coordinate;
}

void TFendixModelBase::ChildListItemValueChanged(TObject *AModel, TModelState AState,
                                                 const QString &AFieldName,
                                                 const QVariant &ANewValue)
{
    // Only this record's flag is set. Its own holding list and its OnValueChanged are not told; a
    // listener learns of the child's change through OnChildListItemValueChanged.
    if (AState == TModelState::msAdded || AState == TModelState::msEdited
        || AState == TModelState::msDeleted)
        FEdited = true;
    if (FEvents && FEvents->OnChildListItemValueChanged)
        FEvents->OnChildListItemValueChanged(AModel, AState, AFieldName, ANewValue);
}

TOnListItemValueChanged TFendixModelBase::ChildListHandler()
{
    // The lambda keeps a plain pointer to this record, so it must not outlive it. Calling the
    // virtual method lets a derived class's override run.
    return [this](TObject *AModel, TModelState AState, const QString &AFieldName,
                  const QVariant &ANewValue) {
        ChildListItemValueChanged(AModel, AState, AFieldName, ANewValue);
    };
}

bool TFendixModelBase::MergeFromJson(const json &)
{
    return true;
}

bool TFendixModelBase::FromJsonString(const QString &AJsonStr)
{
    // The byte array is a named local because the view passed on points into it until the read is
    // done.
    const QByteArray utf8 = AJsonStr.toUtf8();
    return FromJsonText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

bool TFendixModelBase::FromJsonText(std::string_view AUtf8)
{
    const json parsed = ParseBoundedJson(AUtf8);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Clear is virtual, so a class that extends it to its children empties those as well when
        // the text is unusable.
        Clear();
        return false;
    }
    return FromJson(parsed);
}

bool TFendixModelBase::FromJson(const json &AJson)
{
    return ReadRecordJson(*this, AJson, false);
}

TJsonChild TFendixModelBase::JsonChild(std::string_view)
{
    return {};
}

bool TFendixModelBase::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    return AOutcome.HeaderRead;
}

bool TFendixModelBase::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    // With both records on the same unchanged table, position i means the same field in each,
    // which saves a name lookup per field.
    const bool sameTable =
        FModelClass == AModel.FModelClass && FieldsMatchClass() && AModel.FieldsMatchClass();
    for (int i = 0; i < AModel.FFields.Count(); ++i) {
        const TField &source = AModel.FFields[i];
        TField *target = sameTable ? &FFields[i] : GetField(source.FieldName());
        if (target == nullptr)
            return true; // stops at the first field this record lacks; flags untouched
        target->Value = source.Value;
        // Under other operations the target keeps its own baseline, so only a copy takes over
        // which fields count as edited.
        if (AAssignOp == TAssignOp::aoCopy)
            target->OrgValue = source.OrgValue;
    }
    if (AAssignOp == TAssignOp::aoCopy) {
        FAdded = AModel.FAdded;
        // GetEdited is virtual, so a source that is edited only through a child gives a copy whose
        // own flag is set.
        FEdited = AModel.GetEdited();
    } else {
        FAdded = true;
        FEdited = false;
    }
    FDeleted = AModel.FDeleted;
    return true;
}

json TFendixModelBase::ToJson() const
{
    try {
        json result = json::object();
        // Appending to the object's underlying vector avoids the key search that each insertion by
        // name would make. Keys come out in field order, and nothing here checks for duplicates.
        auto &pairs = result.get_ref<json::object_t &>();
        pairs.reserve(static_cast<std::size_t>(FFields.Count()));
        for (const TField &field : FFields) {
            if (field.JsonIgnore())
                continue;
            bool write = true;
            json value = WriteJsonValue(field, write);
            if (write)
                pairs.emplace_back(field.JsonName(), std::move(value));
        }
        return result;
    } catch (const std::exception &) {
        // One field that throws gives up the whole object; a list's ToJson leaves such a null
        // element out.
        return json(nullptr);
    }
}

QString TFendixModelBase::ToJsonString() const
{
    const json value = ToJson();
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

void TFendixModelBase::Clear()
{
    constexpr int kKeptFieldsAtMost = 64; // FKeptValues' bits
    // Values may stay only when each has a bit in FKeptValues and a position that matches the
    // table. The mask below marks every field: 3 fields give (1 << 3) - 1 = 0b111, while 64 fields
    // need all ones written directly, because a shift by 64 is undefined.
    if (!FIsRenewingForRead || !FieldsMatchClass() || FFields.Count() > kKeptFieldsAtMost) {
        ResetValuesAndFlags();
        return;
    }
    // The read that follows replaces or unassigns every value (SettleKeptValues).
    FKeptValues = FFields.Count() == kKeptFieldsAtMost ? ~std::uint64_t{0}
                                                       : (std::uint64_t{1} << FFields.Count()) - 1;
    // The flags are those of a new record at once; only the values wait for the read.
    FAdded = true;
    FEdited = false;
    FDeleted = false;
}

void TFendixModelBase::BeginWholeRead(TFendixModelBase &ARecord)
{
    FromModel(ARecord, TAssignOp::aoCopy);
}

void TFendixModelBase::TakeContent(TFendixModelBase &ARead)
{
    FromModel(ARead, TAssignOp::aoCopy);
}

void TFendixModelBase::AcceptChanges()
{
    // Moving the baselines up to the current values is what ends the edited state: later changes
    // are compared with these.
    for (TField &field : FFields)
        field.OrgValue = field.Value;
    FEdited = false;
    FAdded = false;
    FDeleted = false;
}

void TFendixModelBase::DiscardChanges()
{
    for (TField &field : FFields)
        field.DiscardChanges();
    // FAdded is left alone, because a record that was never accepted is still new after its edits
    // are undone. The list's DiscardChanges deletes such records before it gets here.
    FDeleted = false;
    FEdited = false;
}

bool TFendixModelBase::ReadChildRecord(const json &AJson, const char *AKey,
                                       TFendixModelBase &AChild)
{
    if (!AJson.is_object())
        return false;
    const auto it = AJson.find(AKey);
    if (it == AJson.end() || it->is_null())
        return true;
    return AChild.FromJson(*it);
}

// ---------------------------------------------------------------------------------------------

void TFendixModelListBase::ItemValueChanged(TFendixModelBase *ASender, const QString &AFieldName,
                                            const QVariant &ANewValue)
{
    // Every change of a held record is reported as msEdited, also for one that is still Added.
    RaiseItemEvent(ASender, TModelState::msEdited, AFieldName, ANewValue);
}

void TFendixModelListBase::RaiseItemEvent(TFendixModelBase *AItem, TModelState AState,
                                          const QString &AFieldName,
                                          const QVariant &ANewValue) const
{
    if (FOnListItemValueChanged)
        FOnListItemValueChanged(AItem, AState, AFieldName, ANewValue);
}

QString TFendixModelListBase::RegistrationErrorText(const QString &ANamespace)
{
    // "UMemos.TMemo" has its last dot at 6, so the text from 7 on, "TMemo", is shown. A name
    // without a dot is used whole.
    const qsizetype dot = ANamespace.lastIndexOf(QLatin1Char('.'));
    const QString shortName = dot >= 0 ? ANamespace.mid(dot + 1) : ANamespace;
    return QStringLiteral("Model List에 모델 ") + shortName
           + QStringLiteral("을 등록하지 못했습니다.");
}
