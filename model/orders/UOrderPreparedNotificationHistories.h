#pragma once

// The "prepared" notifications sent for an order; once one was sent, no other may be. GUI thread
// only (a fresh record may be filled on any thread).

#include "UFendixModel.Bases.h"

class TOrderPreparedNotificationHistory : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    enum : int { kOrderPreparedNotificationHistoryId, kOrderId, kCreatedAt, kFieldCount };

    TOrderPreparedNotificationHistory();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetOrderPreparedNotificationHistoryId() const
    {
        return GetInt(kOrderPreparedNotificationHistoryId);
    }
    void SetOrderPreparedNotificationHistoryId(int AValue)
    {
        SetInt(kOrderPreparedNotificationHistoryId, AValue);
    }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
};

class TOrderPreparedNotificationHistories
    : public TFendixModelList<TOrderPreparedNotificationHistory>
{
};
