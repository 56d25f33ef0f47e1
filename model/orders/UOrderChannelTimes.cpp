/*
 * Looks up a channel's times in two ways: in a snapshot hash copied from the catalogue, or
 * directly in the live catalogue. Both convert a catalogue record through TimesOf.
 */
#include "UOrderChannelTimes.h"

#include "UOrderAgencies.h"

namespace {

const QString kUnknownChannel = QStringLiteral("unknown");

TOrderChannelTimes TimesOf(const TOrderAgency &AAgency)
{
    // Filled by position, reject time first: both members are int, so a swapped order would still
    // compile.
    return {AAgency.GetOrderAgencyRejectTime(), AAgency.GetReservedOrderDisplayTime()};
}

} // namespace

std::shared_ptr<const TOrderChannelTimesSnapshot> TOrderChannelTimesSnapshot::Capture()
{
    auto snapshot = std::make_shared<TOrderChannelTimesSnapshot>();
    for (const TOrderAgency *agency : OrderAgencies()) {
        // The first record of an id wins, as in the catalogue's own look-up.
        if (!snapshot->FTimes.contains(agency->GetOrderAgencyId()))
            snapshot->FTimes.insert(agency->GetOrderAgencyId(), TimesOf(*agency));
    }
    return snapshot;
}

TOrderChannelTimes TOrderChannelTimesSnapshot::Find(const QString &AOrderAgencyId) const
{
    if (const auto it = FTimes.constFind(AOrderAgencyId); it != FTimes.cend())
        return *it;
    if (const auto it = FTimes.constFind(kUnknownChannel); it != FTimes.cend())
        return *it;
    return {};
}

TOrderChannelTimes LiveOrderChannelTimes(const QString &AOrderAgencyId)
{
    // Only a null result gives the defaults here; a fallback to "unknown" has to come from
    // GetOrderAgency.
    const TOrderAgency *agency = OrderAgencies().GetOrderAgency(AOrderAgencyId);
    return agency != nullptr ? TimesOf(*agency) : TOrderChannelTimes{};
}
