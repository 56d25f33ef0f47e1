// The board's redraw after single reads' replies, without a main window: a lone reply redraws at
// once, replies delivered together redraw once after the last of them (the first order's card
// first, the others' filled again where they stand), and a reply about any order redraws every
// card.

#include "EventWaits.h"

#include "UHandOvers.h"
#include "ULifetimes.h"
#include "UMainReplyRescans.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TRescan
{
    double Target = 0;
    std::vector<double> Changed;
    bool operator==(const TRescan &) const = default;
};

void PrintTo(const TRescan &ARescan, std::ostream *AOut)
{
    *AOut << "{" << ARescan.Target << ":";
    for (const double id : ARescan.Changed)
        *AOut << " " << id;
    *AOut << "}";
}

class MainReplyRescans : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainReplyRescans::THost host;
        host.IsTerminating = [] { return false; };
        host.Rescan = [this](double ATargetOrderId, const std::vector<double> &AChangedOrderIds) {
            Rescans.push_back({ATargetOrderId, AChangedOrderIds});
        };
        host.RefreshCard = [this](double AOrderId) { Cards.push_back(AOrderId); };
        Replies = std::make_unique<TMainReplyRescans>(std::move(host));
    }
    // The replies about AOrderIds, delivered together as one batch of answers.
    void DeliverTogether(const std::vector<double> &AOrderIds)
    {
        int delivered = 0;
        for (const double id : AOrderIds)
            HandOverPool().Deliver(TLifetimeToken(), [this, id, &delivered] {
                Replies->Replied(id);
                ++delivered;
            });
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return delivered == static_cast<int>(AOrderIds.size()) && !Rescans.empty(); }));
    }

    std::unique_ptr<TMainReplyRescans> Replies;
    std::vector<TRescan> Rescans;
    std::vector<double> Cards;
};

} // namespace

TEST_F(MainReplyRescans, ALoneReplyRedrawsAtOnce)
{
    Replies->Replied(7);
    Replies->Replied(0);
    EXPECT_EQ(Rescans, (std::vector<TRescan>{{7, {7}}, {0, {}}}));
    EXPECT_TRUE(Cards.empty());
}

TEST_F(MainReplyRescans, RepliesDeliveredTogetherRedrawOnceAfterTheLast)
{
    DeliverTogether({7, 8, 7, 9});
    EXPECT_EQ(Rescans, (std::vector<TRescan>{{7, {7, 8, 9}}}));
    EXPECT_EQ(Cards, (std::vector<double>{8, 9}));
}

TEST_F(MainReplyRescans, AReplyAboutAnyOrderAmongThemRedrawsEveryCard)
{
    DeliverTogether({7, 0, 8});
    EXPECT_EQ(Rescans, (std::vector<TRescan>{{0, {}}}));
    EXPECT_TRUE(Cards.empty());
}
