#pragma once

// Numbers as they were written in JSON text. A parsed value keeps a number's value only: 2^64
// turns into 1.8446744073709552e+19, 1.50 into 1.5, 5005.0000000000000001 into 5005. What a
// text field shows, and whether an id is whole, is read from the number's literal instead (a
// parsed document finds it at the number's token, TJsonTokens in UJsonDocuments.h).

#include <cstdint>
#include <optional>
#include <string_view>

// Whether a JSON number literal (or a number written as text, spaces around it allowed) stands
// for a whole number, however it is written: "5005", "5005.000", "5.005e3" and "-0" do,
// "5005.0000000000000001" and "1e-400" do not, whatever double they round to. Nothing for a
// text that is no number literal ("x", "5005.", "1,5").
[[nodiscard]] std::optional<bool> IsWholeNumberLiteral(std::string_view ALiteral);

// Whether the number a JSON number literal writes lies beyond the doubles: its nearest double
// would be infinite ("1e400", "-1e309", 400 digits). False for one too small for them
// ("1e-400", which is 0) and for a text that is no number literal.
[[nodiscard]] bool IsBeyondTheDoubles(std::string_view ALiteral);

// The value of a JSON number literal as a browser reads it: the nearest double, infinite (with
// the literal's sign) beyond the doubles, 0 (with its sign) below them. 0 for a text that is no
// number literal. Any locale.
[[nodiscard]] double JsonNumberValue(std::string_view ALiteral);

// The id a JSON number literal (or a number written as text, spaces around it allowed) writes: a
// whole number from 0 up whose double is that number and no other. Written in digits alone it
// counts up to 2^64 when its double converts back to it exactly (2^53 + 1 does not: its double
// is 2^53, another id); written otherwise ("5005.0", "5.005e3") only below 2^53, where its double
// cannot be the rounding of another whole number. Nothing for any other text
// ("5005.0000000000000001", "-1", "1e400", "x"), however near its double is to an id.
[[nodiscard]] std::optional<double> IdOfNumberLiteral(std::string_view ALiteral);

// The whole number a JSON number literal (or a number written as text, spaces around it allowed)
// writes in decimal digits alone ("12", "-3", "+7" as text), within 64 bits. Nothing for a number
// written with a point or an exponent ("12.0", "1e2"), beyond 64 bits, or for any other text.
[[nodiscard]] std::optional<std::int64_t> IntegerOfNumberLiteral(std::string_view ALiteral);
