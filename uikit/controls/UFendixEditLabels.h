#pragma once

#include <QString>

class QWidget;
class TColorSet;
class TFendixLabel;

// The title and hint labels of the kit's input boxes (edit box, memo edit, drop-down boxes):
// which text each shows and in which colour, by validity and focus, and where the labels that
// live outside the box go. One rule for every box.
struct TEditLabelState
{
    bool Valid = true;
    bool Focused = false;
    bool ShowTitle = true;
    bool ShowHint = true;
    bool HintOnTitle = false;
    QString NormalHint;
    QString InvalidHint;
    QString Title; // the title as set
};

// Sets the texts and normal text colours of ATitle and AHint from AColors (the box's label
// colours); returns whether the hint label is to be shown.
bool ApplyEditLabelState(TFendixLabel &ATitle, TFendixLabel &AHint, const TEditLabelState &AState,
                         const TColorSet &AColors);

// A title above the box: sized to its text, at the box's left, its line spacing plus 4 scaled
// pixels above the box, as wide as the box less twice the label spacing.
void PlaceTitleAbove(TFendixLabel &ATitle, const QWidget &ABox, int ALabelSpacing, double AScale);
// The hint under the box: sized to its text, at the box's left, 4 scaled pixels below it.
void PlaceHintBelow(TFendixLabel &AHint, const QWidget &ABox, double AScale);
