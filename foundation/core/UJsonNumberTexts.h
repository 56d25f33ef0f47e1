#pragma once

// Numbers as they were written in JSON text. A parsed value keeps a number's value only: 2^64
// turns into 1.8446744073709552e+19, 1.50 into 1.5, 5005.0000000000000001 into 5005. What a
// text field shows, and whether an id is whole, is read from the number's literal instead.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

// The literals of a JSON text's numbers, as they were written ("1.50", "1e2", "-0",
// "18446744073709551616"): the parsed document keeps only their values. A walk of the document
// meets the numbers in the order of the text, so the AIndex-th number it meets (from 0) is the
// AIndex-th number of the text. The text is scanned once, forward, and only as far as asked
// (strings skipped, escapes honoured); one whose text starts with the value's own (a value of a
// larger text) asks for that text only when its first literal is asked for. Any thread; one
// walk at a time.
class TJsonNumberLiterals final
{
public:
    TJsonNumberLiterals() = default;
    explicit TJsonNumberLiterals(std::string_view AText) : FText(AText), FHasText(true) {}
    explicit TJsonNumberLiterals(std::function<std::string_view()> AFindText)
        : FFindText(std::move(AFindText))
    {
    }

    // The literal of the AIndex-th number; empty when the text has no such number. An index
    // below the last one asked for scans from the start again.
    [[nodiscard]] std::string_view At(std::size_t AIndex);

private:
    std::string_view FText;
    bool FHasText = false;
    std::function<std::string_view()> FFindText;
    std::size_t FAt = 0;     // where the scan stands
    std::size_t FPassed = 0; // numbers before FAt
};

// Whether a JSON number literal (or a number written as text, spaces around it allowed) stands
// for a whole number, however it is written: "5005", "5005.000", "5.005e3" and "-0" do,
// "5005.0000000000000001" and "1e-400" do not, whatever double they round to. Nothing for a
// text that is no number literal ("x", "5005.", "1,5").
[[nodiscard]] std::optional<bool> IsWholeNumberLiteral(std::string_view ALiteral);
