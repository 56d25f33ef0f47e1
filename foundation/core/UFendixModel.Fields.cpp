/*
 * Builds the field tables that records look their fields up in, and keeps each record's own list
 * of field values. A table's constructor fills the descriptors, then builds the lookup indexes
 * over them, and last enters the table in a process-wide registry searched by qualified name.
 * Fields point at descriptors without owning them, so a descriptor must stay at one address: a
 * class's live in its table, run-time ones in a shared store that drops none. A record's field
 * list has no lock of its own.
 */
#include "UFendixModel.Fields.h"

#include "UConvertUtils.h"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace {

struct TRegistry
{
    std::mutex Lock;
    QHash<QString, const TModelClass *> Classes;
};

// Built on first use, so static tables can register in whatever order they start up. A static
// table registers inside its constructor, so the registry is finished before it and destroyed
// after it, and the table's destructor can still use it.
TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

// Descriptors of fields made at run time, one per distinct name, kind and flags, kept for the
// program's life: such fields are few and their descriptors tiny.
const TFendixFieldAttribute *SharedDescriptor(const QString &AFieldName, TFieldType AFieldType,
                                              bool AIsIdentity, bool ANotNull, bool AJsonIgnore)
{
    static std::mutex lock;
    // Appending to a deque leaves its elements where they are; a vector would move them and break
    // the pointers handed out.
    static std::deque<TFendixFieldAttribute> descriptors;
    std::lock_guard guard(lock);
    for (const TFendixFieldAttribute &descriptor : descriptors) {
        if (descriptor.FieldName() == AFieldName && descriptor.FieldType() == AFieldType
            && descriptor.IsIdentity() == AIsIdentity && descriptor.NotNull() == ANotNull
            && descriptor.JsonIgnore() == AJsonIgnore)
            return &descriptor;
    }
    return &descriptors.emplace_back(AFieldName, AFieldType, AIsIdentity, ANotNull, AJsonIgnore);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFendixFieldAttribute::TFendixFieldAttribute(const QString &AFieldName, TFieldType AFieldType,
                                             bool AIsIdentity, bool ANotNull, bool AJsonIgnore)
    : FFieldName(AFieldName), FJsonName(AFieldName.toStdString()), FFieldType(AFieldType),
      FIsIdentity(AIsIdentity), FNotNull(ANotNull), FJsonIgnore(AJsonIgnore)
{
}

void TFendixFieldAttribute::SetFieldName(const QString &AFieldName)
{
    FFieldName = AFieldName;
    FJsonName = AFieldName.toStdString();
}

// ---------------------------------------------------------------------------------------------

TModelClass::TModelClass(const QString &ANamespace, std::initializer_list<TFieldDecl> AFields)
    : FNamespace(ANamespace)
{
    Append(AFields);
    BuildIndex();
}

// The base's descriptors are copied, so ABase must be built already: after a base of 3 fields, the
// first new Index is 3. The indexes are built afresh, since the base's keys view the base's own
// strings.
TModelClass::TModelClass(const QString &ANamespace, const TModelClass &ABase,
                         std::initializer_list<TFieldDecl> AFields)
    : FNamespace(ANamespace), FFields(ABase.FFields)
{
    Append(AFields);
    BuildIndex();
}

// Builds no index: FKeySlots stays empty, which the key lookup tests for.
TModelClass::TModelClass(const QString &ANamespace, TUnregistered) : FNamespace(ANamespace) {}

const TModelClass &TModelClass::Empty(const QString &ANamespace)
{
    static std::mutex lock;
    static std::deque<TModelClass> tables;
    std::lock_guard guard(lock);
    for (const TModelClass &table : tables) {
        if (table.FNamespace == ANamespace)
            return table;
    }
    return tables.emplace_back(ANamespace, TUnregistered{});
}

TModelClass::~TModelClass()
{
    TRegistry &registry = Registry();
    std::lock_guard guard(registry.Lock);
    const auto it = registry.Classes.constFind(FNamespace);
    // A later table of the same name replaces the entry, so an older one going away must leave it
    // alone.
    if (it != registry.Classes.constEnd() && it.value() == this)
        registry.Classes.erase(it);
}

void TModelClass::Append(std::initializer_list<TFieldDecl> AFields)
{
    for (const TFieldDecl &decl : AFields) {
        // A mismatch means the class's index constants and its table disagree: every typed
        // property would read the wrong field, so refuse at once.
        if (decl.Index != static_cast<int>(FFields.size()))
            throw std::logic_error(std::string("field table of ") + FNamespace.toStdString()
                                   + ": index of \"" + decl.FieldName
                                   + "\" does not match its position");
        // The reference holds only until the next emplace_back, which may move the elements.
        TFendixFieldAttribute &field = FFields.emplace_back(
            QString::fromUtf8(decl.FieldName), decl.FieldType,
            HasFlag(decl.Flags, TFieldFlag::fdIdentity), HasFlag(decl.Flags, TFieldFlag::fdNotNull),
            HasFlag(decl.Flags, TFieldFlag::fdJsonIgnore));
        field.SetIsInt64(HasFlag(decl.Flags, TFieldFlag::fdInt64));
        field.SetIsId(HasFlag(decl.Flags, TFieldFlag::fdId));
    }
}

void TModelClass::BuildIndex()
{
    // At most half the slots get used, so a probe always meets an empty one and ends. Four fields
    // fit in 8 slots; five need 10 and get 16.
    std::size_t slotCount = 8;
    while (slotCount < 2 * FFields.size())
        slotCount *= 2;
    FKeySlots.assign(slotCount, 0);
    FKeys.clear();
    FKeys.reserve(FFields.size());
    // The keys view the names inside FFields, so this must follow the last Append: a growing
    // vector can move the characters of short names.
    for (const TFendixFieldAttribute &field : FFields)
        FKeys.emplace_back(field.JsonName());
    for (int i = 0; i < FieldCount(); ++i) {
        // The first field of a name keeps the slot.
        if (IndexOf(FKeys[static_cast<std::size_t>(i)]) < 0) {
            // Linear probing, on the same path as IndexOf: with 16 slots, a hash of 37 starts at
            // slot 5 and tries 6 when 5 is taken; after 15 comes 0.
            std::size_t slot = FKeys[static_cast<std::size_t>(i)].Hash() & (slotCount - 1);
            while (FKeySlots[slot] != 0)
                slot = (slot + 1) & (slotCount - 1);
            FKeySlots[slot] = i + 1;
        }
        if (!FNameIndex.contains(FFields[static_cast<std::size_t>(i)].FieldName()))
            FNameIndex.insert(FFields[static_cast<std::size_t>(i)].FieldName(), i);
        if (FFields[static_cast<std::size_t>(i)].IsIdentity()
            && FFields[static_cast<std::size_t>(i)].IsId())
            FOwnIds.push_back(i);
    }
    // Registering comes last, so that Find on another thread cannot return a table whose indexes
    // are still being filled.
    TRegistry &registry = Registry();
    std::lock_guard guard(registry.Lock);
    registry.Classes.insert(FNamespace, this);
}

int TModelClass::IndexOf(const TJsonKey &AKey) const
{
    // Without slots the mask would wrap round to the largest size_t and the loop would read
    // outside the vector.
    if (FKeySlots.empty())
        return -1;
    const std::size_t mask = FKeySlots.size() - 1;
    for (std::size_t slot = AKey.Hash() & mask;; slot = (slot + 1) & mask) {
        const int entry = FKeySlots[slot];
        if (entry == 0)
            return -1;
        if (FKeys[static_cast<std::size_t>(entry - 1)] == AKey)
            return entry - 1;
    }
}

int TModelClass::IndexOf(const QString &AFieldName) const
{
    return FNameIndex.value(AFieldName, -1);
}

// The lock covers the lookup only; the pointer returned is good for as long as that table exists.
const TModelClass *TModelClass::Find(const QString &ANamespace)
{
    TRegistry &registry = Registry();
    std::lock_guard guard(registry.Lock);
    return registry.Classes.value(ANamespace, nullptr);
}

// ---------------------------------------------------------------------------------------------

TField::TField()
    : FDescriptor(SharedDescriptor(QString(), TFieldType::ftInteger, false, false, false))
{
}

// Searches the shared descriptors under a lock. Such a field is neither IsInt64 nor IsId, so an
// integer read into it from JSON must fit 32 bits.
TField::TField(const QString &AFieldName, TFieldType AFieldType, bool AIsIdentity, bool ANotNull,
               bool AJsonIgnore)
    : FDescriptor(SharedDescriptor(AFieldName, AFieldType, AIsIdentity, ANotNull, AJsonIgnore))
{
}

QString TField::AsString() const
{
    switch (FieldType()) {
    case TFieldType::ftInteger:
        return QString::number(Value.ToInt64());
    case TFieldType::ftDouble:
        return FloatToStrGeneral(Value.ToDouble());
    case TFieldType::ftBoolean:
        return Value.ToBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftDateTime:
        return TConvertUtil::DateTimeToStr(Value.ToDouble(), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                           QLatin1Char('-'), QLatin1Char(':'));
    // The value is one text with a semicolon: "52.1;4.3" shows as "52.1, 4.3", and a text without
    // one shows as nothing.
    case TFieldType::ftCoordinate: {
        const QStringList parts = Value.ToString().split(QLatin1Char(';'));
        if (parts.size() < 2)
            return {};
        return parts.at(0) + QStringLiteral(", ") + parts.at(1);
    }
    case TFieldType::ftString:
        break;
    }
    return Value.ToString();
}

// ---------------------------------------------------------------------------------------------

TField *TFields::AddField(const QString &AFieldName, TFieldType AFieldType, bool AIsIdentity,
                          bool ANotNull, bool AJsonIgnore)
{
    FChanged = true;
    FItems.emplace_back(AFieldName, AFieldType, AIsIdentity, ANotNull, AJsonIgnore);
    return &FItems.back();
}

TField *TFields::AddField(const TField &AField)
{
    FChanged = true;
    // The copy shares the descriptor and takes both values, so an edited field stays edited.
    FItems.push_back(AField);
    return &FItems.back();
}

// A linear, case-sensitive search of the list as it stands, so it also holds once positions differ
// from the class table's.
int TFields::IndexOf(const QString &AFieldName) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].FieldName() == AFieldName)
            return static_cast<int>(i);
    }
    return -1;
}

TField *TFields::GetField(const QString &AFieldName)
{
    const int index = IndexOf(AFieldName);
    return index < 0 ? nullptr : &FItems[static_cast<std::size_t>(index)];
}

const TField *TFields::GetField(const QString &AFieldName) const
{
    const int index = IndexOf(AFieldName);
    return index < 0 ? nullptr : &FItems[static_cast<std::size_t>(index)];
}

TField *TFields::GetField(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return &FItems[static_cast<std::size_t>(AIndex)];
}

const TField *TFields::GetField(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return &FItems[static_cast<std::size_t>(AIndex)];
}

bool TFields::RemoveField(const QString &AFieldName)
{
    return RemoveField(IndexOf(AFieldName));
}

// Goes by address, not by name: a copy of the field, or another record's field, is not found.
bool TFields::RemoveField(const TField *AField)
{
    if (AField == nullptr)
        return false;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (&FItems[i] == AField)
            return RemoveField(static_cast<int>(i));
    }
    return false;
}

bool TFields::RemoveField(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return false;
    // Set only past the range check, so a failed removal leaves the list unmarked. Later fields
    // move down: with three fields, removing 1 turns 2 into 1.
    FChanged = true;
    FItems.erase(FItems.begin() + AIndex);
    return true;
}

void TFields::RemoveAllFields()
{
    FChanged = true;
    while (!FItems.empty())
        FItems.pop_back();
}

// The fields keep their descriptors and positions, so FChanged is left alone.
void TFields::ClearFields()
{
    for (TField &field : FItems)
        field.Clear();
}
