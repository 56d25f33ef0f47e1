/*
 * Collects summary items behind raw pointers it owns, finds them by apply type or charge type, and
 * reduces their change types to a single one. Lookups return the owned item, which stays valid
 * until ClearList or the destructor frees it.
 */
#include "UExtraChargeSummary.h"

TExtraChargeSummary::~TExtraChargeSummary()
{
    ClearList();
}

// Returns the same pointer so that the caller can go on filling the item; the caller must not
// delete it.
TExtraChargeSummaryItem *TExtraChargeSummary::Add(TExtraChargeSummaryItem *AItem)
{
    FItems.push_back(AItem);
    return AItem;
}

void TExtraChargeSummary::ClearList()
{
    while (!FItems.empty()) {
        delete FItems.back();
        FItems.pop_back();
    }
}

TExtraChargeSummaryItem *
TExtraChargeSummary::GetExtraChargeSummaryItemByApplyType(TExtraChargeApplyType AApplyType) const
{
    for (TExtraChargeSummaryItem *item : FItems) {
        if (item->ApplyType == AApplyType)
            return item;
    }
    return nullptr;
}

// Items of another apply type are passed over even when their charge type matches.
TExtraChargeSummaryItem *
TExtraChargeSummary::GetExtraChargeSummaryItemByChargeType(TExtraChargeType AChargeType) const
{
    for (TExtraChargeSummaryItem *item : FItems) {
        if (item->ApplyType == TExtraChargeApplyType::ecatAddition
            && item->ChargeType == AChargeType)
            return item;
    }
    return nullptr;
}

TExtraChargeType TExtraChargeSummary::GetTypeFromString(const QString &ATypeStr)
{
    return WireToEnum<TExtraChargeType>(ATypeStr);
}

// One ecctChange settles the answer at once, while ecctApply is just remembered because a later
// item may still be a change. Apply, None, Change gives Change; Apply, None gives Apply. An empty
// summary, or one with nothing but None, gives Clear.
TExtraChargeChangeType TExtraChargeSummary::ChangeType() const
{
    bool applies = false;
    for (const TExtraChargeSummaryItem *item : FItems) {
        if (item->ChangeType == TExtraChargeChangeType::ecctChange)
            return TExtraChargeChangeType::ecctChange;
        applies = applies || item->ChangeType == TExtraChargeChangeType::ecctApply;
    }
    return applies ? TExtraChargeChangeType::ecctApply : TExtraChargeChangeType::ecctClear;
}
