#pragma once

// The link of a reorder (an order made again for an earlier one) to the order it repeats. GUI
// thread only (a fresh record may be filled on any thread).

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

class TReorderRelation : public TFendixModelBase
{
public:
    static constexpr bool kReadsJsonStream = true;

    enum : int {
        kOrderId,
        kParentOrderId,
        kReorderType,
        kReorderReason,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TReorderRelation();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    // 0 for an order that is not a reorder.
    [[nodiscard]] double GetParentOrderId() const { return GetDouble(kParentOrderId); }
    void SetParentOrderId(double AValue) { SetDouble(kParentOrderId, AValue); }
    [[nodiscard]] TOrdersReorderType GetReorderType() const;
    void SetReorderType(TOrdersReorderType AValue) { SetEnum(kReorderType, AValue); }
    [[nodiscard]] QString GetReorderReason() const { return GetString(kReorderReason); }
    void SetReorderReason(const QString &AValue) { SetString(kReorderReason, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    // Until when a reorder may be made (not a field; "limitReorderTime" in JSON, Unix ms).
    [[nodiscard]] TDateTime LimitReorderTime() const { return FLimitReorderTime; }
    void SetLimitReorderTime(TDateTime AValue) { FLimitReorderTime = AValue; }

    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Renew() override;
    // Exchanges the link's values with AOther's (the same order read anew).
    void SwapContent(TReorderRelation &AOther);

protected:
    [[nodiscard]] TJsonChild JsonChild(std::string_view AKey) override;
    // Throws EConvertError when "limitReorderTime" is not an integer.
    bool FinishJsonRead(TJsonReadOutcome &AOutcome) override;

private:
    TDateTime FLimitReorderTime = 0;
};
