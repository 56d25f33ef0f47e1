#pragma once

// The acceptance and display times of the order channels as the order rules need them, copied
// out of the channel catalogue (OrderAgencies) so that an order read on a worker thread never
// touches the catalogue while the GUI thread changes it.

#include <QHash>
#include <QString>

#include <memory>

// Minutes, as the order rules read them. A channel missing from the catalogue (and no "unknown"
// entry either) gets these defaults.
struct TOrderChannelTimes
{
    int RejectTimeMinutes = 5;      // the acceptance window after the proceed time
    int ReservedDisplayMinutes = 0; // how long before its wished time a reservation is due
};

// An immutable copy of every channel's times; safe to share and read on any thread.
class TOrderChannelTimesSnapshot final
{
public:
    // GUI thread: copies the catalogue as it is now.
    [[nodiscard]] static std::shared_ptr<const TOrderChannelTimesSnapshot> Capture();

    // The channel's times, else those of "unknown", else the defaults.
    [[nodiscard]] TOrderChannelTimes Find(const QString &AOrderAgencyId) const;

private:
    QHash<QString, TOrderChannelTimes> FTimes;
};

// The times of a channel read live from the catalogue (GUI thread only), with the same
// fallbacks.
[[nodiscard]] TOrderChannelTimes LiveOrderChannelTimes(const QString &AOrderAgencyId);
