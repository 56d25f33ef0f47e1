/*
 * Binds the timeline record's field indexes to their wire names and types, and tells from a list
 * of such records whether the system closed the order on its own. Enum fields are held as the
 * server's text and become enum values only when a getter reads them. The list check rests on
 * those getters: it looks first at who made a change and then at the reason text.
 */
#include "UOrderTimelines.h"

#include "UOrderOperations.h"

#include <algorithm>
#include <array>

TOrderTimeline::TOrderTimeline() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderTimeline::ModelClass()
{
    // Built once, at the first call, and shared by every record; C++ makes other threads wait
    // while the first one builds it. A field added to the header's enum needs its row here too.
    static const TModelClass modelClass(
        QStringLiteral("UOrderTimelines.TOrderTimeline"),
        {
            {kOrderTimelineId, "orderTimelineId", TFieldType::ftDouble,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kModelName, "modelName", TFieldType::ftString},
            {kCrud, "crud", TFieldType::ftString},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kDeliveryId, "deliveryId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kEditorType, "editorType", TFieldType::ftString},
            {kEditorId, "editorId", TFieldType::ftInteger},
            {kChangeReason, "changeReason", TFieldType::ftString},
            {kChangedAt, "changedAt", TFieldType::ftDateTime},
            {kOrderClosedAt, "orderClosedAt", TFieldType::ftDateTime},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

TOrderTimelineModelName TOrderTimeline::GetModelName() const
{
    return ServerEnum<TOrderTimelineModelName>(FieldAt(kModelName), "TOrderTimeline.modelName");
}

TOrderTimelineCRUD TOrderTimeline::GetCrud() const
{
    return ServerEnum<TOrderTimelineCRUD>(FieldAt(kCrud), "TOrderTimeline.crud");
}

TOrderTimelineEditorType TOrderTimeline::GetEditorType() const
{
    return ServerEnum<TOrderTimelineEditorType>(FieldAt(kEditorType), "TOrderTimeline.editorType");
}

bool TOrderTimelines::IsAutoCompleted() const
{
    static const std::array<QString, 3> reasons = {
        QStringLiteral("automatic finish of unfinished order"),
        QStringLiteral("complete untouched accepted order by system"),
        QStringLiteral("complete untouched self-delivery by system")};
    // One match is enough, so the direction of the walk does not change the answer. An empty list
    // gives false.
    for (int i = Count() - 1; i >= 0; --i) {
        const TOrderTimeline *entry = GetItem(i);
        if (entry->GetEditorType() != TOrderTimelineEditorType::otetInternalSystem)
            continue;
        const QString reason = entry->GetChangeReason();
        if (std::find(reasons.begin(), reasons.end(), reason) != reasons.end())
            return true;
    }
    return false;
}
