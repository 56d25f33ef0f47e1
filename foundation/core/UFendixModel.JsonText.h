#pragma once

// The parser a record's text read takes its events from (UFendixModel.JsonStream.h). Both give
// the same records, or the same refusal, for any text: the reader's own rules (depth, kinds,
// children) decide, never the parser.
// - Simdjson, the default: parses the whole text first (several times faster), then hands its
//   document on as events. A text it refuses goes to nlohmann's parser, which decides: integers
//   beyond 64 bits and a byte order mark are JSON to both readers, anything else is refused.
//   A text larger than kReusedJsonParserBytes gets a parser of its own for the read.
// - Nlohmann: streams the text as it parses it, in little memory.

#include "UFendixModel.JsonStream.h"

#include <string_view>

enum class TJsonTextParser { Simdjson, Nlohmann };

// ReadRecordJsonText and ReadListJsonText with the parser named.
bool ReadRecordJsonText(TFendixModelBase &ARecord, std::string_view AUtf8, bool AMerge,
                        TJsonTextParser AParser);
void ReadListJsonText(TJsonListTarget &ATarget, std::string_view AUtf8, TJsonTextParser AParser);
