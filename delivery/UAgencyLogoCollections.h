#pragma once

// The agency catalogues keep their logos as resource paths (the model layer draws nothing);
// the windows (the board's cards, the delivery blocks) draw them from image collections. These
// collections mirror the catalogues' logo lists, one item per agency in the catalogue's order, so
// an agency's ImageIndex is its item here too. A collection is rebuilt when its catalogue's logos
// changed (a new Initialize); a logo file that cannot be read gives an item without sources, which
// draws nothing. GUI thread only.

#include "UTypes.Accounts.h"

class TAgencyLogoImages;
class TFendixImageCollection;

// The logos of the order agency (channel) catalogue, as the catalogue holds them now.
[[nodiscard]] TFendixImageCollection *OrderAgencyLogoCollection();
// The logos of the delivery agency catalogue, as the catalogue holds them now.
[[nodiscard]] TFendixImageCollection *DeliveryAgencyLogoCollection();

// Brings ACollection in line with ALogos: unchanged names keep their loaded images, anything
// else is reloaded from the logo's source paths (1x, 2x, 3x). Returns true when it changed.
bool SyncAgencyLogoCollection(TFendixImageCollection &ACollection, const TAgencyLogoImages &ALogos);
