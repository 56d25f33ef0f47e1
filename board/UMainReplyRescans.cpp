/*
 * Gathers the order ids of replies delivered together and hands them to the host in one rescan
 * once the pool's answers have ended, or rescans at once for a reply that comes alone.
 */
#include "UMainReplyRescans.h"

#include "UHandOvers.h"

#include <algorithm>
#include <utility>

TMainReplyRescans::TMainReplyRescans(THost AHost) : FHost(std::move(AHost)) {}

void TMainReplyRescans::Replied(double ATargetOrderId)
{
    if (!FPending && !HandOverPool().IsDeliveringAnswers()) {
        FHost.Rescan(ATargetOrderId, ATargetOrderId == 0 ? std::vector<double>()
                                                         : std::vector<double>{ATargetOrderId});
        return;
    }
    if (ATargetOrderId == 0)
        FAll = true;
    else if (std::find(FTargets.begin(), FTargets.end(), ATargetOrderId) == FTargets.end())
        FTargets.push_back(ATargetOrderId);
    if (FPending)
        return;
    FPending = true;
    HandOverPool().AtAnswersEnd(FLifetime.Token(), [this] {
        FPending = false;
        const std::vector<double> targets = std::exchange(FTargets, {});
        // Replies for 7, 9 and 7 leave the targets 7 and 9: Rescan gets 7 first with both ids,
        // then RefreshCard gets 9. One reply with 0 among them makes it a full rescan without ids.
        const bool all = std::exchange(FAll, false) || targets.empty();
        if (FHost.IsTerminating && FHost.IsTerminating())
            return;
        FHost.Rescan(all ? 0 : targets.front(), all ? std::vector<double>() : targets);
        // The cards of the batch's other orders are filled again where they stand: a refill of
        // every card would cost more than the batch saved.
        if (all)
            return;
        for (std::size_t i = 1; i < targets.size(); ++i)
            FHost.RefreshCard(targets[i]);
    });
}
