/*
 * Runs a fixed list of rules through one small helper that stops adding at two hints, so the order
 * of the calls is the priority and a later rule counts only while there is room.
 */
#include "UNoOrderHints.h"

#include <algorithm>

QList<TNoOrderHint> BuildNoOrderHints(const TNoOrderHintFacts &AFacts)
{
    using T = TNoOrderHintTarget;
    QList<TNoOrderHint> hints;
    const auto add = [&hints](bool AApplies, const char *AKey, T ATarget, QString AArgument = {}) {
        if (AApplies && hints.size() < 2)
            hints.append({QLatin1String(AKey), ATarget, std::move(AArgument)});
    };
    const int lowDeposit =
        AFacts.AlarmAmountSetting == 0 ? kDefaultLowDepositWon : AFacts.AlarmAmountSetting;
    // With the setting at 0 a deposit of 9,999 is low and one of 10,000 is not.
    const bool ownDepositLow = AFacts.HasOwnAgencyContract && AFacts.OwnAgencyDeposit < lowDeposit;
    add(AFacts.HasOwnAgencyContract && AFacts.SurtaxPeriodOpen,
        "text.Orders.CurrentOrders.questionDownloadSurtax", T::nhtSurtaxDownload);
    add(ownDepositLow, "text.Orders.CurrentOrders.QuestionEnoughCash", T::nhtDeliveryAgency,
        kOwnDeliveryAgencyId);
    add(AFacts.FinishedOrdersLastDay > 4, "text.Orders.CurrentOrders.QuestionWanderingTodayIncome",
        T::nhtCompletedOrders);
    add(AFacts.ProductCount.has_value() && *AFacts.ProductCount == 0,
        "text.Orders.CurrentOrders.QuestionAddStoreProduct", T::nhtStoreProducts);
    add(!AFacts.HasCountryOfOrigin, "text.Orders.Commons.NoOrderTextForCountryOfOrigin",
        T::nhtCountryOfOrigin, QStringLiteral("3"));
    // Looks at the hints really added, so that the deposit question is not asked twice for two
    // agencies.
    const bool depositShown = std::any_of(hints.cbegin(), hints.cend(), [](const TNoOrderHint &H) {
        return H.Target == T::nhtDeliveryAgency;
    });
    add(!depositShown && !AFacts.FirstAgencyId.isEmpty(),
        "text.Orders.CurrentOrders.QuestionEnoughCash", T::nhtDeliveryAgency, AFacts.FirstAgencyId);
    // Applies without a condition, so the list is never empty.
    add(true, "text.Orders.CurrentOrders.QuestionAnyUpdatedStoreProduct", T::nhtStoreProducts);
    return hints;
}
