// The Burumi caller-ID box's bytes.
#include "CidFrameFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzCidFrameParser<TBurumiFrameParser>(data, size);
}
