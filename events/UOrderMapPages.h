#pragma once

// The map from the store to an order's drop address: the static-content host's map page, opened
// in the desktop's browser. Shared by the order detail pages and the order sheet. GUI thread
// only.

#include <QString>

class TOrder;
struct TCoordinate;

// The map page's address: the static-content host and the map page's path of the environment
// table with the two coordinates as plain decimal numbers ('.' as the point); empty unless the
// host is an https address.
[[nodiscard]] QString MapPageAddress(const QString &AHost, const QString &APath,
                                     const TCoordinate &AFrom, const TCoordinate &ATo);
// Opens the map from the current store to AOrder's drop location in the browser; false when no
// address could be made or the browser did not open.
bool OpenOrderMap(const TOrder &AOrder);
