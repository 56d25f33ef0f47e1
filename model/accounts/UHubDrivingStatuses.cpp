/*
 * Holds a hub's enabled flag as a text field of the model base and its two order and rider counts
 * as plain members. The base does not know the counts, so Clear and FromJson deal with them here.
 */
#include "UHubDrivingStatuses.h"

#include "UReplyValues.h"

THubDrivingStatus::THubDrivingStatus() : TFendixModelBase(ModelClass()) {}

const TModelClass &THubDrivingStatus::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UHubDrivingStatuses.THubDrivingStatus"),
        {
            {kEnabled, "enabled", TFieldType::ftString, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

bool THubDrivingStatus::GetEnabled() const
{
    // A field with no text compares unequal and so reads as disabled.
    return GetString(kEnabled).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

void THubDrivingStatus::Clear()
{
    TFendixModelBase::Clear();
    FWaitingCount = 0;
    FDrivingCount = 0;
}

bool THubDrivingStatus::FromJson(const json &AJson)
{
    // Clearing first means a row with no "data", or a null one, ends with both counts at 0 instead
    // of the previous row's.
    Clear();
    const bool result = TFendixModelBase::FromJson(AJson);
    if (const json *data = ReplyValues::NonNullMember(AJson, "data")) {
        FWaitingCount = ReplyValues::TextToInt(ReplyValues::RequiredText(*data, "waitingCount"));
        FDrivingCount = ReplyValues::TextToInt(ReplyValues::RequiredText(*data, "drivingCount"));
    }
    return result;
}
