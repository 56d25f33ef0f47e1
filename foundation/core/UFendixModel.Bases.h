#pragma once

// The record framework: TFendixModelBase (one server record with change tracking) and
// TFendixModelList<T> (an owning list of records that keeps deleted records until the changes
// are accepted). GUI thread only: records, lists and their hooks take no lock.
//
// Declaring a record class:
//
//   class TMemo : public TFendixModelBase
//   {
//   public:
//       enum : int { kMemoId, kContent, kStatus, kCreatedAt, kFieldCount };
//       TMemo() : TFendixModelBase(ModelClass()) {}
//       static const TModelClass &ModelClass();
//
//       [[nodiscard]] int MemoId() const { return GetInt(kMemoId); }
//       void SetMemoId(int AValue) { SetInt(kMemoId, AValue); }
//       [[nodiscard]] QString Content() const { return GetString(kContent); }
//       void SetContent(const QString &AValue) { SetString(kContent, AValue); }
//       [[nodiscard]] TOrdersStatus Status() const { return GetEnum<TOrdersStatus>(kStatus); }
//       void SetStatus(TOrdersStatus AValue) { SetEnum(kStatus, AValue); }
//   };
//
//   const TModelClass &TMemo::ModelClass()
//   {
//       static const TModelClass modelClass(QStringLiteral("UMemos.TMemo"), {
//           {kMemoId, "memoId", ftInteger, fdIdentity | fdNotNull},
//           {kContent, "content", ftString},
//           {kStatus, "status", ftString},
//           {kCreatedAt, "createdAt", ftDateTime, fdJsonIgnore},
//       });
//       return modelClass;
//   }
//
//   class TMemoList : public TFendixModelList<TMemo> { ... the record kind's operations ... };
//
// A record that owns child records or lists holds them as members and extends Clear,
// FromJson, MergeFromJson, ToJson, FromModel, AcceptChanges, DiscardChanges and GetEdited to
// them (ReadChildList / ReadChildRecord help); it binds a child list's OnListItemValueChanged to
// ChildListHandler() so that the child's changes mark it edited.

#include "UChecks.h"
#include "UFendixModel.Fields.h"
#include "UJsonLimits.h"
#include "UVariantUtils.h"

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

class TFendixModelListBase;
class TJsonListTarget;
template <typename T> class TListReadAway;
template <typename T> class TJsonListBuffer;
struct TJsonChild;
struct TJsonReadOutcome;

// UFendixModel.JsonStream.h: why a read failed on this thread, and the records lists of replies
// left out.
[[nodiscard]] QString JsonReadProblem();
void ResetJsonReadProblem();
void NoteJsonReadRefusal(const QString &AProblem, int AIndex);

class TFendixModelBase : public TObject
{
public:
    using json = nlohmann::ordered_json;

    // True in a record class whose whole reading is its JsonChild and FinishJsonRead (FromJson
    // not overridden otherwise): its lists then read text as a stream (FromJsonText). A class
    // that overrides FromJson with steps of its own keeps false.
    static constexpr bool kReadsJsonStream = false;
    // True in a record class whose Renew makes a retired record exactly a new one of its class:
    // a list of it keeps the records a read replaces (ended, their memory kept) and fills its
    // next read with them, so that a board read does not tear down and rebuild every record.
    static constexpr bool kRecyclable = false;

    // The fields of the class's table, all unassigned; Added set.
    explicit TFendixModelBase(const TModelClass &AModelClass);
    // Looks the table up by the qualified class name; a name that is not registered gives a
    // record without fields.
    explicit TFendixModelBase(const QString &ANamespace);
    // Tells the holding list (which forgets the record), then OnBeforeModelDestroy. Both only
    // receive the record's address: the derived part is already gone.
    ~TFendixModelBase() override;

    [[nodiscard]] const QString &Namespace() const { return FModelClass->Namespace(); }
    [[nodiscard]] const TModelClass *ModelClassOf() const { return FModelClass; }
    [[nodiscard]] bool Added() const { return FAdded; }
    [[nodiscard]] bool Edited() const { return GetEdited(); }
    [[nodiscard]] bool Deleted() const { return FDeleted; }
    [[nodiscard]] bool IsFieldEdited(const QString &AFieldName) const
    {
        return GetFieldEdited(AFieldName);
    }
    [[nodiscard]] TField *ModelFields(const QString &AFieldName) { return GetField(AFieldName); }
    [[nodiscard]] TFields &Fields() { return FFields; }
    [[nodiscard]] const TFields &Fields() const { return FFields; }
    // True when the fields are exactly the class table's (nothing added or removed at run time).
    [[nodiscard]] bool FieldsMatchClass() const { return !FFields.Changed(); }

    // Events. A before-change handler refuses a change by setting Canceled to false.
    [[nodiscard]] const TOnModelValueBeforeChange &OnValueBeforeChange() const;
    void SetOnValueBeforeChange(TOnModelValueBeforeChange AHandler);
    [[nodiscard]] const TOnModelValueChanged &OnValueChanged() const;
    void SetOnValueChanged(TOnModelValueChanged AHandler);
    [[nodiscard]] const TOnListItemValueChanged &OnChildListItemValueChanged() const;
    void SetOnChildListItemValueChanged(TOnListItemValueChanged AHandler);
    [[nodiscard]] const TNotifyEvent &OnBeforeModelDestroy() const;
    void SetOnBeforeModelDestroy(TNotifyEvent AHandler);

    // Virtual operations.
    [[nodiscard]] virtual bool GetEdited() const { return FEdited; }
    virtual void MarkDeleted() { FDeleted = true; }
    virtual void ChildListItemValueChanged(TObject *AModel, TModelState AState,
                                           const QString &AFieldName, const QVariant &ANewValue);
    // Partial update; the base changes nothing and returns true.
    virtual bool MergeFromJson(const json &AJson);
    virtual bool FromJsonString(const QString &AJsonStr);
    virtual bool FromJson(const json &AJson);
    virtual bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp);
    [[nodiscard]] virtual QString ToJsonString() const;
    // A JSON object; null when a field could not be written.
    [[nodiscard]] virtual json ToJson() const;
    virtual void Clear();
    virtual void AcceptChanges();
    virtual void DiscardChanges();
    // Makes this new record, of ARecord's class, the copy a whole read of ARecord is read into
    // (ReadRecordWhole): what the read may keep of ARecord, which TakeContent takes back. The
    // base: FromModel with aoCopy. A class whose reads replace a child whole wherever they touch
    // it, and whose TakeContent takes only the children a read replaced, may leave the children
    // out; ARecord may lend the copy the memory it keeps for reads (a list's spares), which
    // TakeContent gives back. ARecord's content stays as it is.
    virtual void BeginWholeRead(TFendixModelBase &ARecord);
    // A whole read of this record, accepted, was made in ARead (a record of this record's class
    // that began as its copy, BeginWholeRead): this record takes what ARead holds (values,
    // baselines, flags, children, local values) and ARead is left with anything. No event is
    // raised; the hooks and events stay this record's. The base: FromModel with aoCopy.
    virtual void TakeContent(TFendixModelBase &ARead);

    // The end of the record's life while its memory is kept for reuse (the holding list has
    // let it go): the before-destroy event runs, every lifetime token expires, the events are
    // dropped, the fields are back to the class table (their values go when the record is made
    // new or freed), and EndChildren ends the children the same way.
    void Retire();
    // Makes a retired record a new record of its class, as its constructor leaves one. The
    // base: Clear. A recyclable class resets here what Clear keeps.
    virtual void Renew() { Clear(); }
    // Renew for a streamed read into the record that follows at once (a list's read, a child
    // record's): everything but the field values is made new now; each field keeps its value of
    // the record's earlier life until the read stores a value there (one the same as the kept
    // one costs no write) or, when the record's object ends without its key, unassigns it. A
    // board read into the spare that held the same order last time then writes only what
    // changed. Records with more than 64 fields, or fields of their own, are cleared whole.
    void RenewForRead();
    // Asks the processor for the fields' memory ahead of a read into the record (a spare's
    // fields were last touched a whole read ago).
    void PrefetchFields() const
    {
        const auto *bytes = reinterpret_cast<const char *>(FFields.FItems.data());
        const std::size_t size = FFields.FItems.size() * sizeof(TField);
        for (std::size_t offset = 0; offset < size; offset += 64)
            __builtin_prefetch(bytes + offset, 1);
    }
    // Exchanges the fields and flags with AOther, a record of the same class (false, nothing
    // exchanged, when either has fields of its own beyond the class table): a record that
    // stays takes what a read of it brought. Classes with children exchange those too
    // (SwapContent).
    bool SwapFields(TFendixModelBase &AOther);

    // Reads UTF-8 JSON text (the virtual FromJson does the work). Text that is not a JSON object,
    // or nests deeper than kMaxJsonDepth, clears the record and gives false.
    bool FromJsonText(std::string_view AUtf8);

    // Field access by JSON name; a name the record lacks gives nullptr, false or unassigned,
    // and a store to it is ignored.
    [[nodiscard]] TField *GetField(const QString &AFieldName);
    [[nodiscard]] const TField *GetField(const QString &AFieldName) const;
    [[nodiscard]] bool GetFieldEdited(const QString &AFieldName) const;
    [[nodiscard]] QVariant GetFieldValue(const QString &AFieldName) const;
    void SetFieldValue(const QString &AFieldName, const QVariant &AValue);
    // The change step: before-change veto, store, and when the value differs from the
    // baseline: Edited, the holding list's hook, OnValueChanged. True when stored.
    bool ApplyFieldValue(TField *AField, TFieldValue AValue);

    // A handler for a child list's OnListItemValueChanged that calls ChildListItemValueChanged
    // of this record (the list must be owned by this record).
    [[nodiscard]] TOnListItemValueChanged ChildListHandler();

    // Reads a child list from AJson[AKey] when the key is present and not null (the list is
    // replaced); false when the child could not be read. Absent or null: true, list untouched.
    template <typename TList>
    static bool ReadChildList(const json &AJson, const char *AKey, TList &AList);
    // The same for a child record.
    static bool ReadChildRecord(const json &AJson, const char *AKey, TFendixModelBase &AChild);

protected:
    friend class TJsonRecordReader;

    // The streamed reading of a record's object (UFendixModel.JsonStream.h). What a key that
    // names no field leads to; the base: nothing (the value is skipped).
    [[nodiscard]] virtual TJsonChild JsonChild(std::string_view AKey);
    // Runs when the record's object has been read (its fields already hold the values that came);
    // the record's result. The base: whether every field fitted.
    virtual bool FinishJsonRead(TJsonReadOutcome &AOutcome);
    // Retire's step for the children: child lists retire their records (TFendixModelList::
    // RetireAll) and child records Retire. The base has none.
    virtual void EndChildren() {}

    // A field's value that a Clear or Renew gives (a default such as "now" for createdAt):
    // assigned, and no longer a value kept for a read (RenewForRead).
    void AssignDefault(int AIndex, TFieldValue AValue);
    // Within Renew: whether the read that follows fills the record (RenewForRead).
    [[nodiscard]] bool IsRenewingForRead() const { return FIsRenewingForRead; }

    // Typed access through the class table's index constants (the fast path of the typed
    // properties). An index the record lacks reads as unassigned and ignores stores.
    [[nodiscard]] TField *FieldAt(int AIndex)
    {
        return const_cast<TField *>(std::as_const(*this).FieldAt(AIndex));
    }
    [[nodiscard]] const TField *FieldAt(int AIndex) const
    {
        // Fields made from the class table and never changed are the table's, by position.
        if (FieldsMatchClass()
            && static_cast<unsigned>(AIndex) < static_cast<unsigned>(FFields.Count()))
            return &FFields[AIndex];
        return FieldAtChanged(AIndex);
    }
    [[nodiscard]] QVariant GetValue(int AIndex) const;
    void SetValue(int AIndex, TFieldValue AValue);

    [[nodiscard]] int GetInt(int AIndex) const;
    [[nodiscard]] std::int64_t GetInt64(int AIndex) const;
    [[nodiscard]] double GetDouble(int AIndex) const;
    [[nodiscard]] QString GetString(int AIndex) const;
    [[nodiscard]] bool GetBool(int AIndex) const;
    [[nodiscard]] TDateTime GetDateTime(int AIndex) const;
    [[nodiscard]] TCoordinate GetCoordinate(int AIndex) const;
    template <WireEnum E> [[nodiscard]] E GetEnum(int AIndex) const
    {
        const TField *field = FieldAt(AIndex);
        if (field == nullptr || !field->Value.isValid())
            return WireToEnum<E>(QStringView());
        if (field->Value.IsString()) {
            const std::string_view ascii = field->Value.ShortAscii();
            if (!ascii.empty())
                return WireToEnum<E>(ascii);
            char16_t scratch[TFieldValue::kShortLength];
            return WireToEnum<E>(field->Value.TextView(scratch));
        }
        return WireToEnum<E>(field->Value.ToString());
    }

    void SetInt(int AIndex, int AValue) { SetValue(AIndex, TFieldValue(AValue)); }
    void SetInt64(int AIndex, std::int64_t AValue)
    {
        SetValue(AIndex, TFieldValue::FromInteger(AValue));
    }
    void SetDouble(int AIndex, double AValue) { SetValue(AIndex, TFieldValue(AValue)); }
    void SetString(int AIndex, const QString &AValue) { SetValue(AIndex, TFieldValue(AValue)); }
    void SetBool(int AIndex, bool AValue) { SetValue(AIndex, TFieldValue(AValue)); }
    // Date-times are held as their day number.
    void SetDateTime(int AIndex, TDateTime AValue) { SetValue(AIndex, TFieldValue(AValue)); }
    void SetCoordinate(int AIndex, const TCoordinate &AValue)
    {
        SetValue(AIndex, TFieldValue(AValue.ToString()));
    }
    template <WireEnum E> void SetEnum(int AIndex, E AValue)
    {
        SetValue(AIndex, TFieldValue::FromUtf8(EnumToWireView(AValue)));
    }

private:
    friend class TFendixModelListBase;

    void InitFields();
    void ResetValuesAndFlags();
    // The fields whose values RenewForRead kept and the read did not replace are unassigned.
    void SettleKeptValues();
    [[nodiscard]] const TField *FieldAtChanged(int AIndex) const;
    // The field of a JSON key; AHint the position tried first (replies list the keys in the
    // order of the table), then the one after the field found.
    [[nodiscard, gnu::always_inline]] TField *FindByJsonName(const TJsonKey &AKey,
                                                             bool AMatchesClass, int &AHint)
    {
        if (!AMatchesClass)
            return FindChangedField(AKey.Text);
        const int index = AHint < FFields.Count() && FModelClass->IsNamed(AHint, AKey)
                              ? AHint
                              : FModelClass->IndexOf(AKey);
        if (index < 0)
            return nullptr;
        AHint = index + 1;
        return &FFields[index];
    }
    [[nodiscard]] TField *FindChangedField(std::string_view AJsonName);

    // The four events, made when the first one is set: most records never have one.
    struct TEvents
    {
        TOnModelValueBeforeChange OnValueBeforeChange;
        TOnModelValueChanged OnValueChanged;
        TOnListItemValueChanged OnChildListItemValueChanged;
        TNotifyEvent OnBeforeModelDestroy;
    };
    TEvents &Events();

    TFendixModelListBase *FHolder = nullptr;  // the list holding the record (its two hooks)
    const TModelClass *FModelClass = nullptr; // never null: an unknown name has an empty table
    TFields FFields;
    std::unique_ptr<TEvents> FEvents;
    // Bit i: field i still holds a value of the record's earlier life (RenewForRead).
    std::uint64_t FKeptValues = 0;
    bool FAdded = false;
    bool FEdited = false;
    bool FDeleted = false;
    bool FIsRenewingForRead = false; // Clear keeps the values (RenewForRead)
};

// Whether ARecord holds the ids a record read from a server's reply must hold: every field that
// is its identity and an id (fdIdentity and fdId) a whole number from 1 up. A record without one
// would stand under the id 0, beside every other such record. False notes the field as the
// problem of the read (JsonReadProblem). UFendixModel.JsonStream.h.
[[nodiscard]] bool HoldsItsIds(const TFendixModelBase &ARecord);
// UFendixModel.JsonStream.h: a record's own rules refused a value of the read.
void NoteJsonRulesRefusal(const TFendixModelBase &ARecord, const std::exception &AError);

// Reads AJson into ARecord as a whole: into a copy of ARecord first (BeginWholeRead; its FromJson,
// or MergeFromJson when AMerge), which ARecord takes (TakeContent) only when the read succeeded and
// AAccept, when given, accepts the copy. Otherwise false, and ARecord stays exactly as it was;
// what the read throws passes on, ARecord untouched as well. TRecord is ARecord's own class. A
// record with fields of its own beyond its class table (which a copy would not have) is read in
// place, as its FromJson reads it.
template <typename TRecord>
bool ReadRecordWhole(TRecord &ARecord, const nlohmann::ordered_json &AJson, bool AMerge = false,
                     const std::function<bool(const TRecord &)> &AAccept = {});

// ---------------------------------------------------------------------------------------------

// What every record list shares, whatever its record class: the item-changed event and the two
// hooks through which held records report to their list.
class TFendixModelListBase : public TObject
{
public:
    using json = nlohmann::ordered_json;

    [[nodiscard]] const TOnListItemValueChanged &OnListItemValueChanged() const
    {
        return FOnListItemValueChanged;
    }
    void SetOnListItemValueChanged(TOnListItemValueChanged AHandler)
    {
        FOnListItemValueChanged = std::move(AHandler);
    }

protected:
    friend class TFendixModelBase;

    // A held record's field changed against its baseline: raises msEdited.
    virtual void ItemValueChanged(TFendixModelBase *ASender, const QString &AFieldName,
                                  const QVariant &ANewValue);
    // A held record is about to be destroyed: the list forgets it.
    virtual void ItemBeforeDestroy(TFendixModelBase *ASender) = 0;

    void RaiseItemEvent(TFendixModelBase *AItem, TModelState AState, const QString &AFieldName,
                        const QVariant &ANewValue) const;
    void SetHooks(TFendixModelBase *AItem) { AItem->FHolder = this; }
    static void ClearHooks(TFendixModelBase *AItem) { AItem->FHolder = nullptr; }
    [[nodiscard]] bool HoldsHooksOf(const TFendixModelBase *AItem) const
    {
        return AItem->FHolder == this;
    }
    static void SetDeletedFlag(TFendixModelBase *AItem, bool AValue) { AItem->FDeleted = AValue; }
    // "Model List에 모델 <TName>을 등록하지 못했습니다."
    [[nodiscard]] static QString RegistrationErrorText(const QString &ANamespace);

private:
    TOnListItemValueChanged FOnListItemValueChanged;
};

// An owning list of records of class T: the visible records (Count, Items), in display order,
// and the raw list of every record the list owns, deleted ones included, until the changes are
// accepted or discarded. The list frees its raw records when it is cleared or destroyed, when a
// deletion is accepted, and at once when a record that was still Added is deleted.
//
// Add() appends to the visible list only, without taking ownership: views over records that
// another list owns are built that way.
template <typename T> class TFendixModelList : public TFendixModelListBase
{
    static_assert(std::is_base_of_v<TFendixModelBase, T>, "T must be a record class");

public:
    using TComparer = std::function<int(T *ALeft, T *ARight)>;

    TFendixModelList() = default;
    // Frees every owned record. A subclass that extends ClearList calls its own from its
    // destructor: a destructor does not reach overrides.
    ~TFendixModelList() override { TFendixModelList<T>::ClearList(); }

    // Visible records; a position outside raises EArgumentOutOfRangeException.
    [[nodiscard]] T *GetItem(int AIndex) const { return FItems[CheckIndex(AIndex, FItems)]; }
    [[nodiscard]] T *Items(int AIndex) const { return GetItem(AIndex); }
    [[nodiscard]] T *operator[](int AIndex) const { return GetItem(AIndex); }
    [[nodiscard]] T *GetRawItem(int AIndex) const { return FRawList[CheckIndex(AIndex, FRawList)]; }
    [[nodiscard]] T *RawItems(int AIndex) const { return GetRawItem(AIndex); }
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] int GetCount() const { return Count(); }
    [[nodiscard]] int RawCount() const { return static_cast<int>(FRawList.size()); }
    [[nodiscard]] int GetRawCount() const { return RawCount(); }
    [[nodiscard]] bool IsEmpty() const { return FItems.empty(); }
    [[nodiscard]] bool Edited() const { return GetEdited(); }
    [[nodiscard]] auto begin() const { return FItems.begin(); }
    [[nodiscard]] auto end() const { return FItems.end(); }
    [[nodiscard]] T *First() const { return GetItem(0); }
    [[nodiscard]] T *Last() const { return GetItem(Count() - 1); }
    [[nodiscard]] int IndexOf(const T *AItem) const { return Find(FItems, AItem); }
    [[nodiscard]] bool Contains(const T *AItem) const { return IndexOf(AItem) >= 0; }

    // Appends to the visible list only: not owned, no hooks, no event.
    void Add(T *AItem) { FItems.push_back(AItem); }

    // Takes ownership. False (and nothing changes) when AItem is already visible.
    bool AddItem(T *AItem);
    // Inserts at AIndex of both lists; a position beyond either end raises.
    bool InsertItem(T *AItem, int AIndex);
    // Marks a held record deleted and hides it; frees it at once when it was still Added.
    bool DeleteItem(T *AItem);
    // Takes AItem out of both lists unflagged and unfreed; the caller owns it.
    bool RemoveItem(T *AItem);
    void MoveItem(T *AItem, int AIndex);
    void Swap(T *ASrc, T *ADest);
    void Swap(int ASrcIndex, int ADestIndex);
    [[nodiscard]] virtual bool Exists(T *AItem) const { return IndexOf(AItem) >= 0; }

    // Replaces the content with copies of AList's raw records. All or nothing: when a record
    // cannot take its source over, EInvalidOperation is raised and the list keeps what it had.
    virtual bool FromModel(const TFendixModelList<T> &AList, TAssignOp AAssignOp);
    // Replaces the content with the records of a JSON array. All or nothing: when an element
    // cannot be read, EInvalidOperation is raised and the list keeps what it had.
    virtual bool FromJson(const json &AList);
    // The same for a list a server's reply holds, as a streamed read leaves it: an element whose
    // record holds a value a field cannot take (JsonReadProblem), one its record's own rules
    // refuse (its FromJson throws: NoteJsonRulesRefusal), or one that lacks its id (HoldsItsIds),
    // is left out (NoteJsonReadRefusal names it), and the others are read; any other element that
    // cannot be read fails the whole read as in FromJson. The records read are taken as a
    // streamed read's (CommitRead).
    bool FromReplyJson(const json &AList);
    bool FromJsonString(const QString &AStr);
    // UTF-8 JSON text, read as a stream straight into new records (no parsed copy of the text);
    // all or nothing like FromJson. Text that is not a JSON array, or nests deeper than
    // kMaxJsonDepth, raises EConvertError.
    bool FromJsonText(std::string_view AUtf8);
    // The streamed reading of a JSON array into this list (UFendixModel.JsonStream.h).
    [[nodiscard]] std::unique_ptr<TJsonListTarget> JsonTarget();
    // The same, kept by the list for the reads of its owner's object (a child list is read at
    // every read of its record): ready for a new read, with the memory of the last one. What a
    // read that failed left in it is freed now.
    [[nodiscard]] TJsonListTarget &ChildJsonTarget();
    // A streamed read of UTF-8 JSON text that runs on another thread, into records of its own:
    // the list's spares go with it (UFendixModel.JsonStream.h). GUI thread.
    [[nodiscard]] std::unique_ptr<TListReadAway<T>>
    ReadAway(std::function<void(T &)> APrepare = {});
    // The spares, handed over (the list keeps none), and handed back (retired records).
    [[nodiscard]] std::vector<std::unique_ptr<T>> TakeSpares()
    {
        return std::exchange(FSpares, {});
    }
    void ReturnSpares(std::vector<std::unique_ptr<T>> ASpares);
    // Replaces the content with records read elsewhere (the list owns them now). The records
    // replaced end: freed, or retired and kept as spares when T is recyclable. ARecords is left
    // empty, its memory kept for the next read.
    void TakeRecords(std::vector<std::unique_ptr<T>> &ARecords);
    // What a streamed read (JsonTarget) does with its records once every element was read: takes
    // every one of ARecords (left empty, its memory kept). The base: TakeRecords; a list whose
    // records have an identity may keep those that stay.
    virtual void CommitRead(std::vector<std::unique_ptr<T>> &ARecords) { TakeRecords(ARecords); }
    // A record for the next element of a read into this list: a spare made new (Renew), else a
    // new record.
    [[nodiscard]] std::unique_ptr<T> NewReadRecord();
    // Ends every record the list holds (raw ones too): recyclable ones are retired and kept as
    // spares, the others freed. The list is then empty.
    void RetireAll();
    // Exchanges the records with AOther (a child list of another record of the same class);
    // the spares stay.
    void SwapRecords(TFendixModelList<T> &AOther);
    // The text of the exception a read that fails raises.
    [[nodiscard]] static QString ReadFailureText() { return ShortNameText(); }
    // The visible records, in visible order.
    [[nodiscard]] virtual json ToJson() const;
    [[nodiscard]] QString ToJsonString() const;
    // Appends a copy of every visible record of AList (no matching by identifier).
    void Merge(const TFendixModelList<T> &AList);

    // Quicksort of the visible records by a field's value (not stable; the raw list keeps its
    // order). Kinds that do not compare raise EVariantError and leave the order unchanged.
    void Sort(const QString &ASortFieldName, bool AAscend);
    // Sorts the visible records with a comparer (<0, 0, >0); equal records keep their order.
    void Sort(const TComparer &AComparer);

    virtual void ClearList();
    virtual void AcceptChanges();
    virtual void DiscardChanges();
    [[nodiscard]] virtual bool GetEdited() const;

protected:
    void ItemBeforeDestroy(TFendixModelBase *ASender) override;
    // Appends a record read or copied into the list: raw list, visible unless Deleted, hooks.
    void AttachItem(T *AItem);
    // Replaces the content with ARecords in their order, each either held by the list already
    // (it stays, untouched) or new (the list owns it now); every other held record ends as in
    // TakeRecords.
    void ReplaceContent(const std::vector<T *> &ARecords);
    // Ends a record the list does not hold (a read's record left over): kept as a spare when T
    // is recyclable, else freed.
    void EndRecord(std::unique_ptr<T> ARecord);

private:
    // FromJson, or FromReplyJson when ALeavesOutUnreadRecords.
    bool ReadElements(const json &AList, bool ALeavesOutUnreadRecords);
    template <typename TVec> static std::size_t CheckIndex(int AIndex, const TVec &AList)
    {
        if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= AList.size())
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        return static_cast<std::size_t>(AIndex);
    }
    static int Find(const std::vector<T *> &AList, const TFendixModelBase *AItem)
    {
        for (std::size_t i = 0; i < AList.size(); ++i) {
            if (static_cast<const TFendixModelBase *>(AList[i]) == AItem)
                return static_cast<int>(i);
        }
        return -1;
    }
    static void EraseAt(std::vector<T *> &AList, int AIndex)
    {
        AList.erase(AList.begin() + AIndex);
    }
    static QString ShortNameText();
    void FreeOwned(T *AItem)
    {
        ClearHooks(AItem);
        delete AItem;
    }
    void TrimSpares();

    std::vector<T *> FItems;   // visible, display order
    std::vector<T *> FRawList; // owned, deleted ones included
    // Retired records (recyclable T only) for the next read, the one it takes first last: a
    // record that held the list's first record comes out first (NewReadRecord), so that a read
    // of the same records meets its own values again (RenewForRead). At most what the list
    // last held and a few more, so that a list that shrinks lets their memory go.
    std::vector<std::unique_ptr<T>> FSpares;
    std::unique_ptr<TJsonListBuffer<T>> FChildTarget; // ChildJsonTarget, made at its first use
};

// ---------------------------------------------------------------------------------------------
// Template implementation

template <typename TRecord>
bool ReadRecordWhole(TRecord &ARecord, const nlohmann::ordered_json &AJson, bool AMerge,
                     const std::function<bool(const TRecord &)> &AAccept)
{
    static_assert(std::is_base_of_v<TFendixModelBase, TRecord>, "TRecord must be a record class");
    const auto readInPlace = [&] {
        const bool read = AMerge ? ARecord.MergeFromJson(AJson) : ARecord.FromJson(AJson);
        return read && (!AAccept || AAccept(ARecord));
    };
    // A copy of another class than the record's would lose what the record's own class adds.
    DALVENOR_CHECK(typeid(ARecord) == typeid(TRecord), return readInPlace());
    if (!ARecord.FieldsMatchClass())
        return readInPlace();
    auto copy = std::make_unique<TRecord>();
    copy->BeginWholeRead(ARecord);
    if (!(AMerge ? copy->MergeFromJson(AJson) : copy->FromJson(AJson)))
        return false;
    if (AAccept && !AAccept(*copy))
        return false;
    ARecord.TakeContent(*copy);
    return true;
}

template <typename TList>
bool TFendixModelBase::ReadChildList(const json &AJson, const char *AKey, TList &AList)
{
    if (!AJson.is_object())
        return false;
    const auto it = AJson.find(AKey);
    if (it == AJson.end() || it->is_null())
        return true;
    try {
        return AList.FromJson(*it);
    } catch (const std::exception &) {
        return false;
    }
}

template <typename T> QString TFendixModelList<T>::ShortNameText()
{
    if constexpr (std::is_default_constructible_v<T>) {
        const T probe;
        return RegistrationErrorText(probe.Namespace());
    } else {
        return RegistrationErrorText(QString());
    }
}

template <typename T> bool TFendixModelList<T>::AddItem(T *AItem)
{
    if (AItem == nullptr || Find(FItems, AItem) >= 0)
        return false;
    if (Find(FRawList, AItem) < 0)
        FRawList.push_back(AItem);
    FItems.push_back(AItem);
    SetHooks(AItem);
    RaiseItemEvent(AItem, TModelState::msAdded, QString(), QVariant());
    return true;
}

template <typename T> bool TFendixModelList<T>::InsertItem(T *AItem, int AIndex)
{
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) > FRawList.size()
        || static_cast<std::size_t>(AIndex) > FItems.size())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    FRawList.insert(FRawList.begin() + AIndex, AItem);
    FItems.insert(FItems.begin() + AIndex, AItem);
    SetHooks(AItem);
    RaiseItemEvent(AItem, TModelState::msAdded, QString(), QVariant());
    return true;
}

template <typename T> bool TFendixModelList<T>::DeleteItem(T *AItem)
{
    const int rawIndex = Find(FRawList, AItem);
    if (rawIndex >= 0)
        AItem->MarkDeleted();
    if (const int index = Find(FItems, AItem); index >= 0)
        EraseAt(FItems, index);
    RaiseItemEvent(AItem, TModelState::msDeleted, QString(), QVariant());
    // The handler may have taken the record out (its own now) or freed it with the list's
    // content: only a record the list still holds is looked at and freed here.
    if (const int heldAt = rawIndex >= 0 ? Find(FRawList, AItem) : -1;
        heldAt >= 0 && AItem->Added()) {
        EraseAt(FRawList, heldAt);
        FreeOwned(AItem);
    }
    return true;
}

template <typename T> bool TFendixModelList<T>::RemoveItem(T *AItem)
{
    bool removed = false;
    if (const int index = Find(FRawList, AItem); index >= 0) {
        EraseAt(FRawList, index);
        removed = true;
    }
    if (const int index = Find(FItems, AItem); index >= 0) {
        EraseAt(FItems, index);
        removed = true;
    }
    if (removed && HoldsHooksOf(AItem))
        ClearHooks(AItem); // the caller owns it now; it must not reach this list any more
    return removed;
}

template <typename T> void TFendixModelList<T>::MoveItem(T *AItem, int AIndex)
{
    const int from = Find(FItems, AItem);
    CheckIndex(from, FItems);
    CheckIndex(AIndex, FItems);
    EraseAt(FItems, from);
    FItems.insert(FItems.begin() + AIndex, AItem);
}

template <typename T> void TFendixModelList<T>::Swap(T *ASrc, T *ADest)
{
    Swap(Find(FItems, ASrc), Find(FItems, ADest));
}

template <typename T> void TFendixModelList<T>::Swap(int ASrcIndex, int ADestIndex)
{
    CheckIndex(ASrcIndex, FItems);
    CheckIndex(ADestIndex, FItems);
    if (ASrcIndex != ADestIndex)
        std::swap(FItems[static_cast<std::size_t>(ASrcIndex)],
                  FItems[static_cast<std::size_t>(ADestIndex)]);
}

template <typename T> void TFendixModelList<T>::AttachItem(T *AItem)
{
    FRawList.push_back(AItem);
    if (!AItem->Deleted())
        FItems.push_back(AItem);
    SetHooks(AItem);
}

template <typename T>
bool TFendixModelList<T>::FromModel(const TFendixModelList<T> &AList, TAssignOp AAssignOp)
{
    if constexpr (!std::is_default_constructible_v<T>) {
        return false;
    } else {
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(AList.FRawList.size());
        for (T *source : AList.FRawList) {
            auto copy = std::make_unique<T>();
            if (!copy->FromModel(*source, AAssignOp))
                throw EInvalidOperation(RegistrationErrorText(copy->Namespace()));
            copies.push_back(std::move(copy));
        }
        ClearList();
        for (auto &copy : copies)
            AttachItem(copy.release());
        return true;
    }
}

template <typename T> bool TFendixModelList<T>::FromJson(const json &AList)
{
    return ReadElements(AList, false);
}

template <typename T> bool TFendixModelList<T>::FromReplyJson(const json &AList)
{
    return ReadElements(AList, true);
}

template <typename T>
bool TFendixModelList<T>::ReadElements(const json &AList, bool ALeavesOutUnreadRecords)
{
    if constexpr (!std::is_default_constructible_v<T>) {
        return false;
    } else {
        if (!AList.is_array())
            throw EInvalidOperation(ShortNameText());
        // Read into new records first: a reply that fails half-way must not cost the list the
        // content it had.
        std::vector<std::unique_ptr<T>> records;
        records.reserve(AList.size());
        int index = 0;
        for (const json &element : AList) {
            std::unique_ptr<T> record = NewReadRecord();
            // What a field of this element cannot hold is the element's own (a list read for a
            // record's child leaves the record's problem alone).
            bool isRead = false;
            if (!ALeavesOutUnreadRecords) {
                isRead = record->FromJson(element);
            } else {
                ResetJsonReadProblem();
                try {
                    isRead = record->FromJson(element);
                } catch (const std::exception &E) {
                    NoteJsonRulesRefusal(*record, E);
                }
            }
            if (!isRead) {
                if (!ALeavesOutUnreadRecords || JsonReadProblem().isEmpty())
                    throw EInvalidOperation(RegistrationErrorText(record->Namespace()));
                NoteJsonReadRefusal(JsonReadProblem(), index);
            } else if (ALeavesOutUnreadRecords && !HoldsItsIds(*record)) {
                NoteJsonReadRefusal(JsonReadProblem(), index);
            } else {
                records.push_back(std::move(record));
            }
            ++index;
        }
        // A reply's records go where a streamed read's go (a list whose records have an identity
        // keeps one record for each).
        if (ALeavesOutUnreadRecords)
            CommitRead(records);
        else
            TakeRecords(records);
        return true;
    }
}

template <typename T>
void TFendixModelList<T>::TakeRecords(std::vector<std::unique_ptr<T>> &ARecords)
{
    RetireAll();
    FRawList.reserve(ARecords.size());
    FItems.reserve(ARecords.size());
    for (auto &record : ARecords)
        AttachItem(record.release());
    ARecords.clear();
    TrimSpares();
}

template <typename T>
void TFendixModelList<T>::ReturnSpares(std::vector<std::unique_ptr<T>> ASpares)
{
    // Below the spares the list ended since: those held its records last.
    FSpares.insert(FSpares.begin(), std::make_move_iterator(ASpares.begin()),
                   std::make_move_iterator(ASpares.end()));
    TrimSpares();
}

template <typename T> void TFendixModelList<T>::TrimSpares()
{
    // The spares taken last go.
    constexpr std::size_t kExtraSpares = 16;
    if (FSpares.size() > FRawList.size() + kExtraSpares)
        FSpares.erase(FSpares.begin(), FSpares.begin()
                                           + static_cast<std::ptrdiff_t>(
                                               FSpares.size() - FRawList.size() - kExtraSpares));
}

template <typename T> void TFendixModelList<T>::ReplaceContent(const std::vector<T *> &ARecords)
{
    std::vector<T *> staying(ARecords);
    std::sort(staying.begin(), staying.end());
    std::vector<T *> ending;
    for (T *item : FRawList) {
        if (!std::binary_search(staying.begin(), staying.end(), item))
            ending.push_back(item);
    }
    FRawList.clear();
    FItems.clear();
    for (T *item : ending) {
        ClearHooks(item);
        EndRecord(std::unique_ptr<T>(item));
    }
    FRawList.reserve(ARecords.size());
    FItems.reserve(ARecords.size());
    for (T *record : ARecords)
        AttachItem(record);
    TrimSpares();
}

template <typename T> void TFendixModelList<T>::EndRecord(std::unique_ptr<T> ARecord)
{
    if constexpr (T::kRecyclable) {
        ARecord->Retire();
        FSpares.push_back(std::move(ARecord));
    }
}

template <typename T> std::unique_ptr<T> TFendixModelList<T>::NewReadRecord()
{
    if constexpr (T::kRecyclable) {
        if (!FSpares.empty()) {
            std::unique_ptr<T> record = std::move(FSpares.back());
            FSpares.pop_back();
            if (!FSpares.empty())
                FSpares.back()->PrefetchFields();
            record->RenewForRead();
            return record;
        }
    }
    return std::make_unique<T>();
}

template <typename T> void TFendixModelList<T>::RetireAll()
{
    if constexpr (!T::kRecyclable) {
        ClearList();
    } else {
        FItems.clear();
        FSpares.reserve(FSpares.size() + FRawList.size());
        while (!FRawList.empty()) {
            T *item = FRawList.back();
            FRawList.pop_back();
            ClearHooks(item);
            item->Retire();
            FSpares.emplace_back(item);
        }
    }
}

template <typename T> void TFendixModelList<T>::SwapRecords(TFendixModelList<T> &AOther)
{
    FItems.swap(AOther.FItems);
    FRawList.swap(AOther.FRawList);
    for (T *item : FRawList)
        SetHooks(item);
    for (T *item : AOther.FRawList)
        AOther.SetHooks(item);
}

template <typename T> bool TFendixModelList<T>::FromJsonString(const QString &AStr)
{
    const QByteArray utf8 = AStr.toUtf8();
    return FromJsonText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

template <typename T> nlohmann::ordered_json TFendixModelList<T>::ToJson() const
{
    json result = json::array();
    for (T *item : FItems) {
        json element = item->ToJson();
        if (!element.is_null())
            result.push_back(std::move(element));
    }
    return result;
}

template <typename T> QString TFendixModelList<T>::ToJsonString() const
{
    return QString::fromStdString(ToJson().dump());
}

template <typename T> void TFendixModelList<T>::Merge(const TFendixModelList<T> &AList)
{
    if constexpr (std::is_default_constructible_v<T>) {
        std::vector<std::unique_ptr<T>> copies;
        copies.reserve(AList.FItems.size());
        for (T *source : AList.FItems) {
            auto copy = std::make_unique<T>();
            if (!copy->FromModel(*source, TAssignOp::aoCopy))
                throw EInvalidOperation(RegistrationErrorText(copy->Namespace()));
            copies.push_back(std::move(copy));
        }
        for (auto &copy : copies)
            AttachItem(copy.release());
    }
}

template <typename T> void TFendixModelList<T>::Sort(const QString &ASortFieldName, bool AAscend)
{
    // Nothing to order (no value is compared, so none can fail to compare): a record's child
    // list of one, as most are, is sorted at each read of the record.
    if (FItems.size() < 2)
        return;
    // Each record's value is read once; the partition steps are those of the classic in-place
    // quicksort with the middle element as pivot (equal values move, as callers expect). The
    // name is looked up once for each run of records with their class table's fields.
    std::vector<std::pair<TFieldValue, T *>> entries;
    entries.reserve(FItems.size());
    const TModelClass *lookedUpClass = nullptr;
    int lookedUpIndex = -1;
    for (T *item : FItems) {
        const TField *field = nullptr;
        if (item->FieldsMatchClass()) {
            if (item->ModelClassOf() != lookedUpClass) {
                lookedUpClass = item->ModelClassOf();
                lookedUpIndex = lookedUpClass->IndexOf(ASortFieldName);
            }
            field = lookedUpIndex < 0 ? nullptr : &item->Fields()[lookedUpIndex];
        } else {
            field = item->GetField(ASortFieldName);
        }
        entries.emplace_back(field != nullptr ? field->Value : TFieldValue(), item);
    }

    const auto partition = [&](int ALo, int AHi, int APivotIndex) {
        const TFieldValue pivot = entries[static_cast<std::size_t>(APivotIndex)].first;
        std::swap(entries[static_cast<std::size_t>(APivotIndex)],
                  entries[static_cast<std::size_t>(AHi)]);
        int store = ALo;
        for (int i = ALo; i < AHi; ++i) {
            const int order = entries[static_cast<std::size_t>(i)].first.Compare(pivot);
            if (AAscend ? order <= 0 : order >= 0) {
                std::swap(entries[static_cast<std::size_t>(store)],
                          entries[static_cast<std::size_t>(i)]);
                ++store;
            }
        }
        std::swap(entries[static_cast<std::size_t>(store)], entries[static_cast<std::size_t>(AHi)]);
        return store;
    };
    const std::function<void(int, int)> quickSort = [&](int ALo, int AHi) {
        while (ALo < AHi) {
            const int p = partition(ALo, AHi, ALo + (AHi - ALo) / 2);
            // Recurse into the smaller side, loop over the larger: bounded stack depth.
            if (p - ALo < AHi - p) {
                quickSort(ALo, p - 1);
                ALo = p + 1;
            } else {
                quickSort(p + 1, AHi);
                AHi = p - 1;
            }
        }
    };
    quickSort(0, static_cast<int>(entries.size()) - 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
        FItems[i] = entries[i].second;
}

template <typename T> void TFendixModelList<T>::Sort(const TComparer &AComparer)
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&AComparer](T *ALeft, T *ARight) { return AComparer(ALeft, ARight) < 0; });
}

template <typename T> void TFendixModelList<T>::ClearList()
{
    while (!FRawList.empty()) {
        T *item = FRawList.back();
        FRawList.pop_back();
        FreeOwned(item);
    }
    FItems.clear();
}

template <typename T> void TFendixModelList<T>::AcceptChanges()
{
    for (int i = RawCount() - 1; i >= 0; --i) {
        T *item = FRawList[static_cast<std::size_t>(i)];
        if (item->Deleted()) {
            EraseAt(FRawList, i);
            if (const int index = Find(FItems, item); index >= 0)
                EraseAt(FItems, index);
            FreeOwned(item);
        } else {
            item->AcceptChanges();
        }
    }
}

template <typename T> void TFendixModelList<T>::DiscardChanges()
{
    for (int i = RawCount() - 1; i >= 0; --i) {
        if (i >= RawCount())
            continue;
        T *item = FRawList[static_cast<std::size_t>(i)];
        if (item->Added())
            DeleteItem(item);
    }
    for (int i = RawCount() - 1; i >= 0; --i) {
        T *item = FRawList[static_cast<std::size_t>(i)];
        if (item->Deleted()) {
            SetDeletedFlag(item, false);
            AddItem(item);
        }
    }
    for (int i = RawCount() - 1; i >= 0; --i) {
        T *item = FRawList[static_cast<std::size_t>(i)];
        if (item->GetEdited())
            item->DiscardChanges();
    }
}

template <typename T> bool TFendixModelList<T>::GetEdited() const
{
    for (T *item : FRawList) {
        if (item->GetEdited() || item->Added() || item->Deleted())
            return true;
    }
    return false;
}

template <typename T> void TFendixModelList<T>::ItemBeforeDestroy(TFendixModelBase *ASender)
{
    if (const int index = Find(FRawList, ASender); index >= 0)
        EraseAt(FRawList, index);
    if (const int index = Find(FItems, ASender); index >= 0)
        EraseAt(FItems, index);
}

// The streamed reader completes the list templates (FromJsonText, JsonTarget).
#include "UFendixModel.JsonStream.h"
