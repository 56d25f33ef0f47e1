#pragma once

// Field descriptors and field values of the record framework.
//
// A record class describes its server fields once, in a static TModelClass: the JSON name,
// the kind and the flags of each field, in the order in which they are written to JSON. Each
// record then holds one TField per descriptor with its current Value and its baseline
// OrgValue (the value last read, accepted or cleared), each an unboxed TFieldValue.

#include "UFendixModel.Values.h"
#include "UShortTexts.h"
#include "UTypes.Model.h"
#include "UVariantUtils.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The descriptor of one server field: JSON name, kind and flags. Only FieldName, FieldType,
// JsonIgnore and IsInt64 change the framework's behaviour; IsIdentity and NotNull are carried
// along. An integer field holds 32 bits unless it is IsInt64 (amounts of money): a value read
// from JSON that the field cannot hold fails the read. An id field (IsId: a double holding the id
// of an order, a delivery...) takes only a whole number from 0 up that a double holds exactly,
// so that two ids never read as one; anything else fails the read.
class TFendixFieldAttribute
{
public:
    TFendixFieldAttribute() = default;
    TFendixFieldAttribute(const QString &AFieldName, TFieldType AFieldType,
                          bool AIsIdentity = false, bool ANotNull = false,
                          bool AJsonIgnore = false);

    [[nodiscard]] const QString &FieldName() const { return FFieldName; }
    // The JSON name as UTF-8, compared with the keys of a JSON object.
    [[nodiscard]] const std::string &JsonName() const { return FJsonName; }
    [[nodiscard]] TFieldType FieldType() const { return FFieldType; }
    [[nodiscard]] bool IsIdentity() const { return FIsIdentity; }
    [[nodiscard]] bool NotNull() const { return FNotNull; }
    [[nodiscard]] bool JsonIgnore() const { return FJsonIgnore; }
    [[nodiscard]] bool IsInt64() const { return FIsInt64; }
    [[nodiscard]] bool IsId() const { return FIsId; }

    void SetFieldName(const QString &AFieldName);
    void SetFieldType(TFieldType AFieldType) { FFieldType = AFieldType; }
    void SetIsIdentity(bool AValue) { FIsIdentity = AValue; }
    void SetNotNull(bool AValue) { FNotNull = AValue; }
    void SetJsonIgnore(bool AValue) { FJsonIgnore = AValue; }
    void SetIsInt64(bool AValue) { FIsInt64 = AValue; }
    void SetIsId(bool AValue) { FIsId = AValue; }

private:
    QString FFieldName;
    std::string FJsonName;
    TFieldType FFieldType = TFieldType::ftInteger;
    bool FIsIdentity = false;
    bool FNotNull = false;
    bool FJsonIgnore = false;
    bool FIsInt64 = false;
    bool FIsId = false;
};

// Flags of a field declaration. fdInt64: an ftInteger field of 64 bits (every amount of money).
enum class TFieldFlag : unsigned {
    fdNone = 0,
    fdIdentity = 1,
    fdNotNull = 2,
    fdJsonIgnore = 4,
    fdInt64 = 8,
    fdId = 16, // an ftDouble field holding an id (TFendixFieldAttribute::IsId)
};

[[nodiscard]] constexpr TFieldFlag operator|(TFieldFlag ALeft, TFieldFlag ARight)
{
    return static_cast<TFieldFlag>(static_cast<unsigned>(ALeft) | static_cast<unsigned>(ARight));
}

[[nodiscard]] constexpr bool HasFlag(TFieldFlag AFlags, TFieldFlag AFlag)
{
    return (static_cast<unsigned>(AFlags) & static_cast<unsigned>(AFlag)) != 0;
}

// One line of a record class's field table. Index is the field's position (the record class's
// own index constant), checked against the line's place in the table.
struct TFieldDecl
{
    int Index;
    const char *FieldName;
    TFieldType FieldType;
    TFieldFlag Flags = TFieldFlag::fdNone;
};

// The field table of one record class, built once and registered under the class's qualified
// name ("UOrders.TOrder"). A derived record class may start from its base class's table: the
// base's fields come first and the derived class's indexes continue after them.
class TModelClass final
{
public:
    TModelClass(const QString &ANamespace, std::initializer_list<TFieldDecl> AFields);
    TModelClass(const QString &ANamespace, const TModelClass &ABase,
                std::initializer_list<TFieldDecl> AFields);
    ~TModelClass();
    TModelClass(const TModelClass &) = delete;
    TModelClass &operator=(const TModelClass &) = delete;

    [[nodiscard]] const QString &Namespace() const { return FNamespace; }
    [[nodiscard]] int FieldCount() const { return static_cast<int>(FFields.size()); }
    [[nodiscard]] const TFendixFieldAttribute &Field(int AIndex) const { return FFields[AIndex]; }
    // Position of the first field with that name; -1 when there is none.
    [[nodiscard]] int IndexOf(std::string_view AJsonName) const
    {
        return IndexOf(TJsonKey(AJsonName));
    }
    [[nodiscard]] int IndexOf(const TJsonKey &AKey) const;
    // Whether the field at AIndex is named AKey.
    [[nodiscard, gnu::always_inline]] bool IsNamed(int AIndex, const TJsonKey &AKey) const
    {
        return FKeys[static_cast<std::size_t>(AIndex)] == AKey;
    }
    [[nodiscard]] int IndexOf(const QString &AFieldName) const;
    // The positions of the fields that are the record's own id: its identity and an id
    // (fdIdentity and fdId), which a record read from a server's reply must hold.
    [[nodiscard]] const std::vector<int> &OwnIds() const { return FOwnIds; }

    // The registered table of that qualified name; nullptr when none is registered.
    [[nodiscard]] static const TModelClass *Find(const QString &ANamespace);
    // An unregistered table without fields, of that name (one per name, kept for the program's
    // life): records of a class that is not registered have no fields.
    [[nodiscard]] static const TModelClass &Empty(const QString &ANamespace);

private:
    struct TUnregistered
    {
    };

public:
    // Only through Empty (the tag type is private).
    TModelClass(const QString &ANamespace, TUnregistered);

private:
    void Append(std::initializer_list<TFieldDecl> AFields);
    void BuildIndex();

    QString FNamespace;
    std::vector<TFendixFieldAttribute> FFields;
    std::vector<TJsonKey> FKeys; // the fields' JSON names (the views point into FFields)
    // Open addressing by TJsonKey::Hash: a field's position + 1 per slot, 0 for none; at least
    // twice the fields, a power of two.
    std::vector<int> FKeySlots;
    QHash<QString, int> FNameIndex;
    std::vector<int> FOwnIds;
};

// One field of one record: its descriptor (the record class's, or for a field made at run time
// one shared by every field of the same name, kind and flags) and its two values.
class TField
{
public:
    // Empty name, ftInteger, all flags false, both values unassigned.
    TField();
    TField(const QString &AFieldName, TFieldType AFieldType, bool AIsIdentity, bool ANotNull,
           bool AJsonIgnore);
    // A field of a record class's table (the table outlives every record).
    explicit TField(const TFendixFieldAttribute *ADescriptor) : FDescriptor(ADescriptor) {}

    [[nodiscard]] const QString &FieldName() const { return FDescriptor->FieldName(); }
    [[nodiscard]] const std::string &JsonName() const { return FDescriptor->JsonName(); }
    [[nodiscard]] TFieldType FieldType() const { return FDescriptor->FieldType(); }
    [[nodiscard]] bool IsIdentity() const { return FDescriptor->IsIdentity(); }
    [[nodiscard]] bool NotNull() const { return FDescriptor->NotNull(); }
    [[nodiscard]] bool JsonIgnore() const { return FDescriptor->JsonIgnore(); }
    [[nodiscard]] bool IsInt64() const { return FDescriptor->IsInt64(); }
    [[nodiscard]] bool IsId() const { return FDescriptor->IsId(); }
    [[nodiscard]] const TFendixFieldAttribute *Descriptor() const { return FDescriptor; }

    TFieldValue Value;    // current value
    TFieldValue OrgValue; // baseline: the value last read, accepted or cleared

    // Both values unassigned.
    void Clear()
    {
        Value.Reset();
        OrgValue.Reset();
    }
    // Value and baseline both take AValue (a value read from the server is not an edit).
    void AssignValue(TFieldValue AValue)
    {
        OrgValue = AValue;
        Value = std::move(AValue);
    }
    // Value goes back to the baseline.
    void DiscardChanges() { Value = OrgValue; }
    // Value is unassigned (a null value is not).
    [[nodiscard]] bool IsNull() const { return Value.IsUnassigned(); }
    // Value and baseline are not the same.
    [[nodiscard]] bool Edited() const { return !Value.Same(OrgValue); }
    // Display text by kind (integers in decimal, doubles in the general format, booleans
    // "True"/"False", date-times "yyyy-MM-dd HH:mm:ss", coordinates "lat, lon").
    [[nodiscard]] QString AsString() const;

private:
    const TFendixFieldAttribute *FDescriptor;
};

// The ordered fields of one record. Adding or removing fields moves the others: a TField
// pointer obtained earlier is valid only until the next AddField or RemoveField.
class TFields
{
public:
    TField *AddField(const QString &AFieldName, TFieldType AFieldType, bool AIsIdentity = false,
                     bool ANotNull = false, bool AJsonIgnore = false);
    TField *AddField(const TField &AField);
    // First field with exactly that name; nullptr when there is none.
    [[nodiscard]] TField *GetField(const QString &AFieldName);
    [[nodiscard]] const TField *GetField(const QString &AFieldName) const;
    // Raises EArgumentOutOfRangeException outside 0..Count-1.
    [[nodiscard]] TField *GetField(int AIndex);
    [[nodiscard]] const TField *GetField(int AIndex) const;
    [[nodiscard]] int IndexOf(const QString &AFieldName) const;
    bool RemoveField(const QString &AFieldName);
    bool RemoveField(const TField *AField);
    bool RemoveField(int AIndex);
    void RemoveAllFields();
    // Clear on every field.
    void ClearFields();

    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // Fields were added or removed since the record made them from its class table.
    [[nodiscard]] bool Changed() const { return FChanged; }
    [[nodiscard]] TField &operator[](int AIndex)
    {
        return FItems[static_cast<std::size_t>(AIndex)];
    }
    [[nodiscard]] const TField &operator[](int AIndex) const
    {
        return FItems[static_cast<std::size_t>(AIndex)];
    }
    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    friend class TFendixModelBase;
    std::vector<TField> FItems;
    bool FChanged = false;
};
