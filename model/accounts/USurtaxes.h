#pragma once

// The periods in which the store may download its VAT report. One process-wide list, reached
// through Surtaxes(). GUI thread only.

#include "UFendixModel.Bases.h"

#include <cstdint>

class TSurtax : public TFendixModelBase
{
public:
    enum : int {
        kVatReportDownloadPeriodId,
        kStartAt,
        kEndAt,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TSurtax();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetVatReportDownloadPeriodId() const
    {
        return GetInt(kVatReportDownloadPeriodId);
    }
    // First and last moment of the period (local time), both inclusive.
    [[nodiscard]] TDateTime GetStartAt() const { return GetDateTime(kStartAt); }
    [[nodiscard]] TDateTime GetEndAt() const { return GetDateTime(kEndAt); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
};

class TSurtaxList : public TFendixModelList<TSurtax>
{
public:
    // Replaces the periods with the store's.
    void ReadSurtaxAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                         TOnQueryErrorRef AOnError);
    // The server clock's now lies in one of the periods.
    [[nodiscard]] bool IsValidPeriod() const;

private:
    std::uint64_t FRequestSerial = 0;
};

[[nodiscard]] TSurtaxList *Surtaxes();
