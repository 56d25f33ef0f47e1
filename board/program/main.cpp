/*
 * Prepares the address web view, when compiled in, before running the program.
 */
#include "UProgramMain.h"

#ifdef DALVENOR_ADDRESS_SERVICES_WEB_VIEW
#include "UAddressServicesWebViews.h"
#endif

int main(int argc, char **argv)
{
#ifdef DALVENOR_ADDRESS_SERVICES_WEB_VIEW
    PrepareAddressServicesWebView();
#endif
    return RunProgram(argc, argv);
}
