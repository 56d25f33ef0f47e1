#pragma once

// The amount boxes and payment buttons that order entry's price windows share (the sheet, the
// complex payment popup, the price popup of a changed order): a box of at most seven digits,
// right-aligned, with the numeric keyboard; the digits it holds as won; a payment button that
// its window checks itself (one kind alone, or every part of a split at once, which a radio
// group would not allow). GUI thread only.

#include <QWidget>

#include <cstdint>

class TFendixButton;
class TFendixEdit;

// An amount box named AName; with AKey its title (design text ADesignTitle) sits inside it.
[[nodiscard]] TFendixEdit *MakeAmountEdit(QWidget *AParent, const char *AName, const char *AKey,
                                          const char *ADesignTitle);
// The won the box's digits give (0 when it holds none).
[[nodiscard]] std::int64_t AmountIn(const TFendixEdit *AEdit);
// The box's digits alone (nothing for 0), the caret after them: the box as it is typed in.
void ShowAmountForTyping(TFendixEdit *AEdit);
[[nodiscard]] TFendixButton *MakePaymentButton(QWidget *AParent, const char *AName,
                                               const char *AKey, const char *ADesignText);
