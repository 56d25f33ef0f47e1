/*
 * Describes one change entry of an order and the list of such entries. A record keeps its values
 * in the base class by field index, and each getter and setter pair is a typed view of one index,
 * so the class declares no data of its own. The enum, the field table in ModelClass() and the
 * accessors must therefore stay in step. The list adds one question to its base, answered from the
 * entries it holds.
 */
#pragma once

// The timeline of changes made to an order and its deliveries. GUI thread only (a fresh record
// may be filled on any thread).

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

class TOrderTimeline : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    // Numbered from 0 without gaps, so kFieldCount equals the number of fields, 12 here, only
    // while it stays last.
    enum : int {
        kOrderTimelineId,
        kModelName,
        kCrud,
        kOrderId,
        kDeliveryId,
        kEditorType,
        kEditorId,
        kChangeReason,
        kChangedAt,
        kOrderClosedAt,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TOrderTimeline();
    [[nodiscard]] static const TModelClass &ModelClass();

    // Ids are held as double, which is exact for whole numbers up to 2^53 (9007199254740992); a
    // larger one could be rounded to its neighbour.
    [[nodiscard]] double GetOrderTimelineId() const { return GetDouble(kOrderTimelineId); }
    void SetOrderTimelineId(double AValue) { SetDouble(kOrderTimelineId, AValue); }
    // Reads the stored text back through ServerEnum, while the setter stores through SetEnum; the
    // crud and editor type pairs work alike.
    [[nodiscard]] TOrderTimelineModelName GetModelName() const;
    void SetModelName(TOrderTimelineModelName AValue) { SetEnum(kModelName, AValue); }
    [[nodiscard]] TOrderTimelineCRUD GetCrud() const;
    void SetCrud(TOrderTimelineCRUD AValue) { SetEnum(kCrud, AValue); }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    void SetDeliveryId(double AValue) { SetDouble(kDeliveryId, AValue); }
    [[nodiscard]] TOrderTimelineEditorType GetEditorType() const;
    void SetEditorType(TOrderTimelineEditorType AValue) { SetEnum(kEditorType, AValue); }
    [[nodiscard]] int GetEditorId() const { return GetInt(kEditorId); }
    void SetEditorId(int AValue) { SetInt(kEditorId, AValue); }
    [[nodiscard]] QString GetChangeReason() const { return GetString(kChangeReason); }
    void SetChangeReason(const QString &AValue) { SetString(kChangeReason, AValue); }
    [[nodiscard]] TDateTime GetChangedAt() const { return GetDateTime(kChangedAt); }
    void SetChangedAt(TDateTime AValue) { SetDateTime(kChangedAt, AValue); }
    [[nodiscard]] TDateTime GetOrderClosedAt() const { return GetDateTime(kOrderClosedAt); }
    void SetOrderClosedAt(TDateTime AValue) { SetDateTime(kOrderClosedAt, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }
};

class TOrderTimelines : public TFendixModelList<TOrderTimeline>
{
public:
    // The system finished the order by itself: an INTERNAL_SYSTEM entry with one of the system's
    // completion reasons (compared exactly).
    [[nodiscard]] bool IsAutoCompleted() const;
};
