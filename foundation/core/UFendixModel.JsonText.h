#pragma once

// The parser a record's text read takes its events from (UFendixModel.JsonStream.h). Both give
// the same records, or the same refusal, for any text: the reader's own rules (depth, kinds,
// children) decide, never the parser.
// - Simdjson, the default: parses the whole text first (several times faster), then hands its
//   document on as events. A text it refuses for one bad value (a lone half of a surrogate
//   pair, bytes that are no UTF-8, a number beyond 64 bits or beyond the doubles) is mended and
//   parsed again (UJsonTextMends.h); a text still refused goes to nlohmann's parser, which
//   decides: a byte order mark is JSON to both readers, anything else is refused.
//   A list's text larger than kReusedJsonParserBytes is parsed element by element with the
//   thread's reused parsers (a record's text gets a parser of its own).
// - Nlohmann: streams the text as it parses it, in little memory (mended before, where it
//   needs it: records read from a stream cannot read it again).
// - SimdjsonByElement: Simdjson, a list's text element by element whatever its size (so that
//   the tests and fuzz targets compare that road on small texts too).

#include "UFendixModel.JsonStream.h"

#include <string_view>

enum class TJsonTextParser { Simdjson, Nlohmann, SimdjsonByElement };

// ReadRecordJsonText and ReadListJsonText with the parser named.
bool ReadRecordJsonText(TFendixModelBase &ARecord, std::string_view AUtf8, bool AMerge,
                        TJsonTextParser AParser);
void ReadListJsonText(TJsonListTarget &ATarget, std::string_view AUtf8, TJsonTextParser AParser);
