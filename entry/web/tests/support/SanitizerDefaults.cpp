// QtWebEngine (Chromium, not built for AddressSanitizer) frees some of its objects through a
// base class with a size of its own, which AddressSanitizer takes for a mismatched delete when a
// page ends. That one report is left out in this test program only; every other check stays.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
