/*
 * Gives the test classes typed accessors over storage held in the base class: each getter and
 * setter pair passes the same enum index down, so both must use the same value kind for that
 * index. TTestLine hands its ModelClass() to the base on construction. The child lines of
 * TTestRecord sit outside the indexed fields as an ordinary member, beside overrides of the JSON,
 * copy, clear and change methods.
 */
#pragma once

// Small record classes for the framework tests: one of every field kind, and a parent that
// owns a child list the way the server records do.

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

class TTestLine : public TFendixModelBase
{
public:
    // kFieldCount stays last so that it equals the number of fields, here 3.
    enum : int { kLineId, kName, kQuantity, kFieldCount };
    TTestLine() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass();

    [[nodiscard]] int LineId() const { return GetInt(kLineId); }
    void SetLineId(int AValue) { SetInt(kLineId, AValue); }
    [[nodiscard]] QString Name() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] int Quantity() const { return GetInt(kQuantity); }
    void SetQuantity(int AValue) { SetInt(kQuantity, AValue); }
};

class TTestLineList : public TFendixModelList<TTestLine>
{
};

class TTestRecord : public TFendixModelBase
{
public:
    // Indexes belong to one class: kName is 2 here but 1 in TTestLine.
    enum : int {
        kStoreId,
        kOrderId,
        kName,
        kIsOpen,
        kCreatedAt,
        kLocation,
        kStatus,
        kUpdatedAt,
        kFieldCount
    };
    TTestRecord();
    static const TModelClass &ModelClass();

    [[nodiscard]] int StoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] double OrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] QString Name() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] bool IsOpen() const { return GetBool(kIsOpen); }
    void SetIsOpen(bool AValue) { SetBool(kIsOpen, AValue); }
    [[nodiscard]] TDateTime CreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TCoordinate Location() const { return GetCoordinate(kLocation); }
    void SetLocation(const TCoordinate &AValue) { SetCoordinate(kLocation, AValue); }
    [[nodiscard]] TOrdersStatus Status() const { return GetEnum<TOrdersStatus>(kStatus); }
    void SetStatus(TOrdersStatus AValue) { SetEnum(kStatus, AValue); }

    // Hands out the member itself, so edits through this reference change the record's own list;
    // it must not outlive the record.
    [[nodiscard]] TTestLineList &Lines() { return FLines; }
    [[nodiscard]] const TTestLineList &Lines() const { return FLines; }

    [[nodiscard]] bool GetEdited() const override;
    bool FromJson(const json &AJson) override;
    bool MergeFromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void AcceptChanges() override;
    void DiscardChanges() override;

private:
    // Held by value, so the list is destroyed with its record.
    TTestLineList FLines;
};
