/*
 * Reads, copies and writes a reorder link whose time limit lives outside the indexed fields. The
 * base class handles only its fields, so clearing, copying and writing let the base do its part
 * first and then treat FLimitReorderTime by hand. In a JSON read, JsonChild has the limit's value
 * captured and FinishJsonRead converts it afterwards.
 */
#include "UReorderRelations.h"

#include "UConvertUtils.h"
#include "UOrderOperations.h"
#include "UReplyValues.h"

TReorderRelation::TReorderRelation() : TFendixModelBase(ModelClass()) {}

const TModelClass &TReorderRelation::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UReorderRelations.TReorderRelation"),
        {
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kParentOrderId, "parentOrderId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kReorderType, "reorderType", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kReorderReason, "reorderReason", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

TOrdersReorderType TReorderRelation::GetReorderType() const
{
    return ServerEnum<TOrdersReorderType>(FieldAt(kReorderType), "TReorderRelation.reorderType");
}

void TReorderRelation::Renew()
{
    Clear();
    FLimitReorderTime = 0;
}

void TReorderRelation::SwapContent(TReorderRelation &AOther)
{
    SwapFields(AOther);
    // SwapFields exchanges only the fields; without this line the limit would stay behind while
    // they move.
    std::swap(FLimitReorderTime, AOther.FLimitReorderTime);
}

TJsonChild TReorderRelation::JsonChild(std::string_view AKey)
{
    return AKey == "limitReorderTime" ? TJsonChild::Captured() : TJsonChild();
}

bool TReorderRelation::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    const bool result = AOutcome.HeaderRead;
    // Reset first, so a missing or null key ends as 0 and not as the limit of an earlier read.
    FLimitReorderTime = 0;
    if (const json *limit = ReplyValues::NonNullMember(AOutcome.Captured, "limitReorderTime")) {
        const QString text = ReplyValues::Text(*limit).trimmed();
        bool ok = false;
        // Blanks around the number are trimmed above, so " 1700000000000 " is taken, while "12.5"
        // and "" leave ok false and throw.
        const qlonglong ms = text.toLongLong(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'") + text
                                + QStringLiteral("' is not a valid integer value"));
        FLimitReorderTime = TConvertUtil::UnixToDateTime(ms);
    }
    return result;
}

bool TReorderRelation::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    // Another model type has no limit to give, so the value here stays.
    if (const auto *other = dynamic_cast<const TReorderRelation *>(&AModel))
        FLimitReorderTime = other->FLimitReorderTime;
    return result;
}

nlohmann::ordered_json TReorderRelation::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    if (result.is_object())
        result["limitReorderTime"] = TConvertUtil::DateTimeToUnix(FLimitReorderTime);
    return result;
}
