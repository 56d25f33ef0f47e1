#pragma once

// A summary of extra charges by charge type: what an agency's extra-charge change does to the
// delivery condition, and the grouping of a condition's charges for display. Plain objects;
// a summary is built for one comparison and freed with its items.

#include "UTypes.Accounts.h"

#include <QString>

#include <vector>

enum class TExtraChargeApplyType : int { ecatNpne, ecatSetting, ecatAddition };
enum class TExtraChargeChangeType : int { ecctNone, ecctApply, ecctChange, ecctClear };

class TExtraChargeSummaryItem
{
public:
    TExtraChargeApplyType ApplyType = TExtraChargeApplyType::ecatNpne;
    TExtraChargeType ChargeType = TExtraChargeType::ectNone;
    TExtraChargeDataType DataType = TExtraChargeDataType::ecdtNone;
    bool Status = false; // switched on in the event
    int Charge = 0;      // amount
    int Rate = 0;        // percent
    TExtraChargeChangeType ChangeType = TExtraChargeChangeType::ecctNone;
};

// Owns its items.
class TExtraChargeSummary
{
public:
    TExtraChargeSummary() = default;
    ~TExtraChargeSummary();
    TExtraChargeSummary(const TExtraChargeSummary &) = delete;
    TExtraChargeSummary &operator=(const TExtraChargeSummary &) = delete;

    // Takes ownership.
    TExtraChargeSummaryItem *Add(TExtraChargeSummaryItem *AItem);
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] TExtraChargeSummaryItem *Items(int AIndex) const
    {
        return FItems.at(static_cast<std::size_t>(AIndex));
    }
    [[nodiscard]] auto begin() const { return FItems.begin(); }
    [[nodiscard]] auto end() const { return FItems.end(); }
    // Frees every item, last first.
    void ClearList();

    [[nodiscard]] TExtraChargeSummaryItem *
    GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType AApplyType) const;
    // The first agency-added item of that charge type.
    [[nodiscard]] TExtraChargeSummaryItem *
    GetExtraChargeSummaryItemByChargeType(TExtraChargeType AChargeType) const;
    // Exact, case-sensitive match of a wire string; no match gives ectNone.
    [[nodiscard]] static TExtraChargeType GetTypeFromString(const QString &ATypeStr);
    // Change if any item changes, else Apply if any applies, else Clear.
    [[nodiscard]] TExtraChargeChangeType ChangeType() const;

private:
    std::vector<TExtraChargeSummaryItem *> FItems;
};
