#pragma once

#include <QString>

class QInputMethodEvent;

// What an edit box or a memo edit lets in: at most MaxLength UTF-16 units (0: no limit) and,
// with NumbersOnly, only the digits 0-9. Every path that adds text (a typed key, a paste, a
// drop, a committed input-method composition, a text set in code) goes through Admit, so a
// limit or a filter never cuts a surrogate pair, a combining sequence or an emoji in half: a
// grapheme that does not fit entirely is left out.
struct TEditInputRules
{
    int MaxLength = 0;
    bool NumbersOnly = false;

    // The part of AInsert that may replace ASelectedLength units of a text of ACurrentLength
    // units.
    [[nodiscard]] QString Admit(const QString &AInsert, int ACurrentLength,
                                int ASelectedLength) const;
    // AText as a whole text of the box (a text set in code: the digits filter is not applied,
    // as the platform edit takes any text from code).
    [[nodiscard]] QString FitWhole(const QString &AText) const;
    // The input-method event to deliver instead of AEvent, or nullptr when AEvent may pass as
    // it is. The composition (preedit) is always shown; only the committed text is admitted.
    [[nodiscard]] QInputMethodEvent *AdmitInputMethod(const QInputMethodEvent &AEvent,
                                                      int ACurrentLength,
                                                      int ASelectedLength) const;
};

// The longest start of AText made of whole graphemes and at most AMaxUnits UTF-16 units.
[[nodiscard]] QString GraphemePrefix(const QString &AText, int AMaxUnits);
