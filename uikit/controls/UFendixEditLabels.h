#pragma once

#include "UFendixKitInterfaces.h"

#include <QString>

class QEvent;
class QObject;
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

// The title, hint and placeholder texts of a kit input box (edit box, drop-down boxes, memo edit)
// and the locale ids they are translated by: one set of accessors and one translation for every
// box, and one way for the labels to follow the box's events (LabelsFollow). The box changes a
// text through its own setters, which lay its labels out.
class TEditLabelTexts
{
public:
    // Lays the title and hint out for the box's state now.
    virtual void UpdateLabels() = 0;

    [[nodiscard]] QString TitleLabel() const { return FOrgTitleText; }
    [[nodiscard]] QString HintLabel() const { return FNormalHint; }
    [[nodiscard]] QString HintLabelInvalid() const { return FInvalidHint; }
    [[nodiscard]] bool HintOnTitleLabel() const { return FHintOnTitleLabel; }
    [[nodiscard]] QString TitleLocaleId() const { return FTitleLocaleId; }
    void SetTitleLocaleId(const QString &V) { FTitleLocaleId = V; }
    [[nodiscard]] QString PlaceholderLocaleId() const { return FPlaceholderLocaleId; }
    void SetPlaceholderLocaleId(const QString &V) { FPlaceholderLocaleId = V; }
    [[nodiscard]] QString HintLocaleId() const { return FHintLocaleId; }
    void SetHintLocaleId(const QString &V) { FHintLocaleId = V; }

protected:
    ~TEditLabelTexts() = default;

    // The box has a new parent: the labels that live outside it go along.
    virtual void ParentChangedHere() = 0;
    // The labels follow AEvent of the box ABox: a new parent takes them along, a new font lays
    // them out at once, a show or hide once the box has its new state (a later call dropped with
    // ABox). The box's own event handling goes on afterwards.
    void LabelsFollow(QObject *ABox, const QEvent *AEvent);

    // The texts of the locale ids, through ABox's SetTitleLabel, SetHintLabel and SetPlaceholder;
    // an id without a text in the table leaves its text as it is.
    template <class TBox> void TranslateLabelTexts(TBox &ABox, const TLocaleLookup &AText) const
    {
        if (const QString t = AText(FTitleLocaleId); !t.isEmpty())
            ABox.SetTitleLabel(t);
        if (const QString t = AText(FHintLocaleId); !t.isEmpty())
            ABox.SetHintLabel(t);
        if (const QString t = AText(FPlaceholderLocaleId); !t.isEmpty())
            ABox.SetPlaceholder(t);
    }
    // The label state of these texts for a box in the given state.
    [[nodiscard]] TEditLabelState LabelTextsState(bool AValid, bool AFocused, bool AShowTitle,
                                                  bool AShowHint) const
    {
        TEditLabelState state;
        state.Valid = AValid;
        state.Focused = AFocused;
        state.ShowTitle = AShowTitle;
        state.ShowHint = AShowHint;
        state.HintOnTitle = FHintOnTitleLabel;
        state.NormalHint = FNormalHint;
        state.InvalidHint = FInvalidHint;
        state.Title = FOrgTitleText;
        return state;
    }

    QString FOrgTitleText; // the title as set (the label may show a hint instead)
    QString FNormalHint;
    QString FInvalidHint;
    bool FHintOnTitleLabel = false;
    QString FTitleLocaleId;
    QString FHintLocaleId;
    QString FPlaceholderLocaleId;
};
