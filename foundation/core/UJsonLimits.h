#pragma once

// Bounds for JSON that comes from outside the program (server replies, socket packets, files).
// The JSON library reads and writes nested values recursively in places (printing, copying,
// comparing), so text that nests deeper than kMaxJsonDepth is refused before it is parsed:
// no value built from outside input can take the stack down later. Any thread.

#include <nlohmann/json.hpp>

#include <string_view>

// The deepest nesting of arrays and objects accepted from outside input.
inline constexpr int kMaxJsonDepth = 256;

// True when the arrays and objects of AText nest deeper than AMaxDepth. The text is only scanned
// (strings skipped, escapes honoured), never parsed, so any bytes are safe; one pass, no
// allocation.
[[nodiscard]] bool JsonNestsDeeperThan(std::string_view AText,
                                       int AMaxDepth = kMaxJsonDepth) noexcept;

// Parses outside input. A discarded value (is_discarded()) when the text is not JSON, nests
// deeper than AMaxDepth, or memory runs out. Never throws.
[[nodiscard]] nlohmann::ordered_json ParseBoundedJson(std::string_view AText,
                                                      int AMaxDepth = kMaxJsonDepth) noexcept;

// Parses outside input for a reader that reports failures by exception: throws
// std::runtime_error when the text nests deeper than AMaxDepth, and the JSON library's parse
// error when it is not JSON.
[[nodiscard]] nlohmann::ordered_json ReadBoundedJson(std::string_view AText,
                                                     int AMaxDepth = kMaxJsonDepth);
