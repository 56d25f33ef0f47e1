#pragma once

// The fixed reasons a store gives when it rejects an order. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UTypes.Model.h"

class TRejectReason : public TFendixModelBase
{
public:
    enum : int { kReason, kReasonText, kFieldCount };

    TRejectReason();
    [[nodiscard]] static const TModelClass &ModelClass();

    // The code sent to the server ("SOLD_OUT").
    [[nodiscard]] QString GetReason() const { return GetString(kReason); }
    void SetReason(const QString &AValue) { SetString(kReason, AValue); }
    // The text shown to the store.
    [[nodiscard]] QString GetReasonText() const { return GetString(kReasonText); }
    void SetReasonText(const QString &AValue) { SetString(kReasonText, AValue); }
};

class TRejectReasonList : public TFendixModelList<TRejectReason>
{
public:
    // Fills the list with the five reasons (replacing what it held) and calls AOnCompleted
    // before returning; no server is asked and AOnError is never called.
    void ReadAsync(const TOnQueryCompletedRef &AOnCompleted, const TOnQueryErrorRef &AOnError);
};
