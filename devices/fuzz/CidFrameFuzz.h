#pragma once

// Caller-ID bytes as a box might send them, in pieces of any size: a parser must stay within
// its buffer, answer only bounded calls and keep reading after any odd frame.

#include "UCidFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class TParser> int FuzzCidFrameParser(const uint8_t *data, size_t size)
{
    TParser parser;
    size_t pos = 0;
    while (pos < size) {
        // The first byte of each piece says how long the piece is.
        const size_t piece = 1 + data[pos] % 32;
        const size_t take = piece < size - pos ? piece : size - pos;
        const QByteArray bytes(reinterpret_cast<const char *>(data + pos),
                               static_cast<qsizetype>(take));
        for (const TCidCall &call : parser.Feed(bytes)) {
            if (call.Phone.isEmpty() || call.Phone.size() > TCidFrameParser::kMaxPhoneChars)
                std::abort();
        }
        if (parser.Buffer().size() > TCidFrameParser::kMaxBufferBytes)
            std::abort();
        pos += take;
    }
    return 0;
}
