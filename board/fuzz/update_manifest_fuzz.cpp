/*
 * Feeds each fuzzer input to the manifest parser and the Ed25519 check, ignoring what both return.
 */
#include "UUpdateHandlers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)ParseUpdateManifest(bytes);
    (void)VerifyEd25519(bytes, bytes, bytes.left(32));
    return 0;
}
