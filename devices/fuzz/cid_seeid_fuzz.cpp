// The SeeID 24 caller-ID box's bytes.
#include "CidFrameFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzCidFrameParser<TSeeId24FrameParser>(data, size);
}
