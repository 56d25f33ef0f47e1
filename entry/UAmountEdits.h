#pragma once

// The amount boxes and payment buttons that order entry's price windows share (the sheet, the
// complex payment popup, the price popup of a changed order): a box of at most seven digits,
// right-aligned, with the numeric keyboard; the digits it holds as won; a payment button that
// its window checks itself (one kind alone, or every part of a split at once, which a radio
// group would not allow). GUI thread only.

#include "UComplexPaymentRules.h"
#include "UComponentUtils.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QEvent;
class TFendixButton;
class TFendixEdit;
class TFendixLinkLabel;

// An amount box named AName; with AKey its title (design text ADesignTitle) sits inside it.
[[nodiscard]] TFendixEdit *MakeAmountEdit(QWidget *AParent, const char *AName, const char *AKey,
                                          const char *ADesignTitle);
// The won the box's digits give (0 when it holds none).
[[nodiscard]] std::int64_t AmountIn(const TFendixEdit *AEdit);
// The box's digits alone (nothing for 0), the caret after them: the box as it is typed in.
void ShowAmountForTyping(TFendixEdit *AEdit);
// Shows AValue in the box: its digits (nothing for 0) while the box has the focus, else as
// currency. The box's length rule is for typing only: the currency text of an amount of seven
// digits is longer, and is shown whole.
void ShowAmountIn(TFendixEdit *AEdit, std::int64_t AValue);
[[nodiscard]] TFendixButton *MakePaymentButton(QWidget *AParent, const char *AName,
                                               const char *AKey, const char *ADesignText);
// The link beside the payment buttons that opens the split payment ("linkSplitPayment").
[[nodiscard]] TFendixLinkLabel *MakeSplitPaymentLink(QWidget *AParent, TAlignment AAlignment);

// A price popup's amount box and the three boxes of its split.
struct TSplitEdits
{
    TFendixEdit *Amount = nullptr;
    TFendixEdit *Prepaid = nullptr;
    TFendixEdit *Card = nullptr;
    TFendixEdit *Cash = nullptr;
};
// Wires AEdits: AAmountChanged when the amount changes, ASplitChanged with the part when a split
// box does; pasted text keeps its digits; AWatcher filters the boxes' inner edits (for their
// focus, see AmountFocusOf).
void ConnectSplitEdits(QObject *AWatcher, const TSplitEdits &AEdits,
                       std::function<void()> AAmountChanged,
                       std::function<void(TComplexEditor)> ASplitChanged);
// Follows the focus of AEdits' inner edits (AWatched, AEvent as the watcher's event filter gets
// them): a box that takes the focus is shown for typing (ARewriting set meanwhile, so that its
// change handler lets the rewrite pass); a box that loses it is returned, for its window to
// write the amount out again. nullptr for anything else.
[[nodiscard]] TFendixEdit *FollowAmountFocus(const TSplitEdits &AEdits, const QObject *AWatched,
                                             const QEvent *AEvent, bool &ARewriting);
