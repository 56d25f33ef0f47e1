// The board's tests drive the main window on the stand-in, whose demo user has not agreed to
// advertising and has never confirmed the store-program notice: the popups of the board's
// opening would wait for a click in every test. Only the tests of those popups turn them on.

#include "UFrmMain.h"

namespace {

const bool kAdvertisementPopupsOff = [] {
    TFrmMain::AdvertisementPopupsAllowed = false;
    return true;
}();

} // namespace
