/*
 * Implements a parent record with a child list, so that tests can exercise model code on nested
 * data. Static field tables describe the flat fields, which TFendixModelBase handles, and the
 * overrides of TTestRecord add the lines held in FLines. FromJson and FromModel run the base step
 * first and leave the lines alone when it returns false.
 */
#include "TestRecords.h"

const TModelClass &TTestLine::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UTestLines.TTestLine"),
        {
            {kLineId, "lineId", TFieldType::ftInteger, TFieldFlag::fdIdentity},
            {kName, "name", TFieldType::ftString},
            {kQuantity, "quantity", TFieldType::ftInteger},
        });
    return modelClass;
}

const TModelClass &TTestRecord::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UTestRecords.TTestRecord"),
        {
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdIdentity},
            {kOrderId, "orderId", TFieldType::ftDouble},
            {kName, "name", TFieldType::ftString},
            {kIsOpen, "isOpen", TFieldType::ftBoolean},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kLocation, "location", TFieldType::ftCoordinate},
            {kStatus, "status", TFieldType::ftString},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

TTestRecord::TTestRecord() : TFendixModelBase(ModelClass())
{
    FLines.SetOnListItemValueChanged(ChildListHandler());
}

bool TTestRecord::GetEdited() const
{
    return TFendixModelBase::GetEdited() || FLines.Edited();
}

bool TTestRecord::FromJson(const json &AJson)
{
    if (!TFendixModelBase::FromJson(AJson))
        return false;
    return ReadChildList(AJson, "lines", FLines);
}

// Only the lines are read here; this override does not touch the flat fields.
bool TTestRecord::MergeFromJson(const json &AJson)
{
    return ReadChildList(AJson, "lines", FLines);
}

bool TTestRecord::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    // A model of another type has no lines to offer, so the copy ends with the base fields and
    // still counts as success.
    if (const auto *source = dynamic_cast<const TTestRecord *>(&AModel))
        return FLines.FromModel(source->FLines, AAssignOp);
    return true;
}

TTestRecord::json TTestRecord::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // A null base result stays null. Indexing it with a key would turn it into an object that
    // holds nothing but the lines.
    if (result.is_object())
        result["lines"] = FLines.ToJson();
    return result;
}

void TTestRecord::Clear()
{
    FLines.ClearList();
    TFendixModelBase::Clear();
}

void TTestRecord::AcceptChanges()
{
    FLines.AcceptChanges();
    TFendixModelBase::AcceptChanges();
}

void TTestRecord::DiscardChanges()
{
    FLines.DiscardChanges();
    TFendixModelBase::DiscardChanges();
}
