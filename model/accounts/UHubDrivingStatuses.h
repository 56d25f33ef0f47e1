#pragma once

// The driving status of a delivery agency's hub, part of the agency's delivery condition.
// GUI thread only.

#include "UFendixModel.Bases.h"

class THubDrivingStatus : public TFendixModelBase
{
public:
    enum : int { kEnabled, kFieldCount };

    THubDrivingStatus();
    [[nodiscard]] static const TModelClass &ModelClass();

    // The field keeps the JSON value's text; true only for the text "true" in any letter case.
    [[nodiscard]] bool GetEnabled() const;
    void SetEnabled(bool AValue)
    {
        SetString(kEnabled, AValue ? QStringLiteral("true") : QStringLiteral("false"));
    }
    // Orders waiting at the hub and riders driving; read from the object's "data".
    [[nodiscard]] int watingCount() const { return FWaitingCount; }
    [[nodiscard]] int drivingCount() const { return FDrivingCount; }

    void Clear() override;
    // Clears, reads "enabled" and, when "data" is given, both counts. A "data" without a count,
    // or with a count that is not an integer, raises EConvertError.
    bool FromJson(const json &AJson) override;

private:
    int FWaitingCount = 0;
    int FDrivingCount = 0;
};
