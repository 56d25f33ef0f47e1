#include "UAddressServicesWebViews.h"

// As the program's start does, before the test program's application object: the web engine,
// loaded later from its module, needs what is set here from the application's start on.
namespace {
const bool kPrepared = [] {
    PrepareAddressServicesWebView();
    return true;
}();
} // namespace
