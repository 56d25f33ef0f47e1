#pragma once

// The change history of an order: who changed it, what kind of change it was, and the order's
// values before and after (snapshots the server sends as JSON text inside a string). GUI thread
// only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

// The values of an order at one moment of its history; fields the snapshot lacks stay
// unassigned.
class TOrderHistoryItem : public TFendixModelBase
{
public:
    enum : int {
        kPickupWishAt,
        kPickupExpectedAt,
        kStoreDropExpectedAt,
        kCancelType,
        kDropJibunAddress,
        kDropRoadAddress,
        kDropAddressDetail,
        kDropWishAt,
        kIsReservation,
        kTotalDeliveryPrice,
        kDeliveryPrice,
        kTotalExtraCharge,
        kVATPrice,
        kMaintenanceFee,
        kCommission,
        kTotalPayPrice,
        kActualPayPrice,
        kPrepaidPrice,
        kPaymentCashPrice,
        kPaymentCardPrice,
        kTaxFreePayPrice,
        kStoreOrderMemo,
        kOrdererOrderMemo,
        kOrdererPhone,
        kReceiverPhone,
        kBuildingName,
        kFieldCount
    };

    TOrderHistoryItem();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] TDateTime GetPickupWishAt() const { return GetDateTime(kPickupWishAt); }
    [[nodiscard]] TDateTime GetPickupExpectedAt() const { return GetDateTime(kPickupExpectedAt); }
    [[nodiscard]] TDateTime GetStoreDropExpectedAt() const
    {
        return GetDateTime(kStoreDropExpectedAt);
    }
    [[nodiscard]] QString GetCancelType() const { return GetString(kCancelType); }
    [[nodiscard]] QString GetDropJibunAddress() const { return GetString(kDropJibunAddress); }
    [[nodiscard]] QString GetDropRoadAddress() const { return GetString(kDropRoadAddress); }
    [[nodiscard]] QString GetDropAddressDetail() const { return GetString(kDropAddressDetail); }
    [[nodiscard]] TDateTime GetDropWishAt() const { return GetDateTime(kDropWishAt); }
    [[nodiscard]] bool GetIsReservation() const { return GetBool(kIsReservation); }
    [[nodiscard]] std::int64_t GetTotalDeliveryPrice() const
    {
        return GetInt64(kTotalDeliveryPrice);
    }
    [[nodiscard]] std::int64_t GetDeliveryPrice() const { return GetInt64(kDeliveryPrice); }
    [[nodiscard]] std::int64_t GetTotalExtraCharge() const { return GetInt64(kTotalExtraCharge); }
    [[nodiscard]] std::int64_t GetVATPrice() const { return GetInt64(kVATPrice); }
    // The field holds text; a text that is not a number reads as 0.
    [[nodiscard]] int GetMaintenanceFee() const;
    [[nodiscard]] std::int64_t GetCommission() const { return GetInt64(kCommission); }
    [[nodiscard]] std::int64_t GetTotalPayPrice() const { return GetInt64(kTotalPayPrice); }
    [[nodiscard]] std::int64_t GetActualPayPrice() const { return GetInt64(kActualPayPrice); }
    [[nodiscard]] std::int64_t GetPrepaidPrice() const { return GetInt64(kPrepaidPrice); }
    [[nodiscard]] std::int64_t GetPaymentCashPrice() const { return GetInt64(kPaymentCashPrice); }
    [[nodiscard]] std::int64_t GetPaymentCardPrice() const { return GetInt64(kPaymentCardPrice); }
    [[nodiscard]] std::int64_t GetTaxFreePayPrice() const { return GetInt64(kTaxFreePayPrice); }
    [[nodiscard]] QString GetStoreOrderMemo() const { return GetString(kStoreOrderMemo); }
    [[nodiscard]] QString GetOrdererOrderMemo() const { return GetString(kOrdererOrderMemo); }
    [[nodiscard]] QString GetOrdererPhone() const { return GetString(kOrdererPhone); }
    [[nodiscard]] QString GetReceiverPhone() const { return GetString(kReceiverPhone); }
    [[nodiscard]] QString GetBuildingName() const { return GetString(kBuildingName); }
    [[nodiscard]] const TExtraCharges &ExtraCharges() const { return FExtraCharges; }

    // AJson is the snapshot as the server sends it: a JSON string whose content is the JSON text
    // of the snapshot object. That content, as the reader unescaped it, is parsed (bounded), so
    // quotes, backslashes, line breaks and \u escapes inside texts survive. False when the
    // value is not such a string or the text does not parse into an object the record reads.
    bool FromJson(const json &AJson) override;
    void Clear() override;

private:
    TExtraCharges FExtraCharges;
};

// One change of the order.
class TOrderHistory : public TFendixModelBase
{
public:
    enum : int {
        kEventName,
        kEditorType,
        kEditorName,
        kOrderAgencyId,
        kDeliveryAgencyId,
        kOrderId,
        kDeliveryId,
        kCreatedAt,
        kFieldCount
    };

    TOrderHistory();
    [[nodiscard]] static const TModelClass &ModelClass();

    // Texts outside the wire strings (case counts) read as ochenNone / ohetNone.
    [[nodiscard]] TOrderChangeHistoryEventName GetEventName() const;
    [[nodiscard]] TOrderHistoryEditorType GetEditorType() const;
    [[nodiscard]] QString GetEditorName() const { return GetString(kEditorName); }
    [[nodiscard]] QString GetOrderAgencyId() const { return GetString(kOrderAgencyId); }
    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }

    [[nodiscard]] const TOrderHistoryItem &Before() const { return FBefore; }
    [[nodiscard]] const TOrderHistoryItem &After() const { return FAfter; }

    // The entry's fields, then "before" and "after" when present and not null (only while the
    // reading still succeeds). True only when every reading that ran succeeded.
    bool FromJson(const json &AJson) override;

private:
    TOrderHistoryItem FBefore;
    TOrderHistoryItem FAfter;
};

class TOrderHistoryList : public TFendixModelList<TOrderHistory>
{
public:
    // Replaces the list with the order's change history, newest first. A reply that cannot be
    // read empties the list and reports "CLIENT_EXCEPTION".
    void ReadOrderHistoriesAsync(int AStoreId, double AOrderId, TOnQueryCompletedRef AOnCompleted,
                                 TOnQueryErrorRef AOnError);

private:
    TReplySequence FReplies;
};
