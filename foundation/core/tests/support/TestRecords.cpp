#include "TestRecords.h"

const TModelClass &TTestLine::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UTestLines.TTestLine"),
                                        {
                                            {kLineId, "lineId", ftInteger, fdIdentity},
                                            {kName, "name", ftString},
                                            {kQuantity, "quantity", ftInteger},
                                        });
    return modelClass;
}

const TModelClass &TTestRecord::ModelClass()
{
    static const TModelClass modelClass(QStringLiteral("UTestRecords.TTestRecord"),
                                        {
                                            {kStoreId, "storeId", ftInteger, fdIdentity},
                                            {kOrderId, "orderId", ftDouble},
                                            {kName, "name", ftString},
                                            {kIsOpen, "isOpen", ftBoolean},
                                            {kCreatedAt, "createdAt", ftDateTime},
                                            {kLocation, "location", ftCoordinate},
                                            {kStatus, "status", ftString},
                                            {kUpdatedAt, "updatedAt", ftDateTime, fdJsonIgnore},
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

bool TTestRecord::MergeFromJson(const json &AJson)
{
    return ReadChildList(AJson, "lines", FLines);
}

bool TTestRecord::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    if (const auto *source = dynamic_cast<const TTestRecord *>(&AModel))
        return FLines.FromModel(source->FLines, AAssignOp);
    return true;
}

TTestRecord::json TTestRecord::ToJson() const
{
    json result = TFendixModelBase::ToJson();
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
