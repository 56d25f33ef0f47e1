/*
 * Decides what the title and hint of an input box say and in which colour, places the labels that
 * sit outside it, and turns the box's events into label updates. ApplyEditLabelState writes texts
 * and colours but leaves visibility to its caller, through the returned flag. The Place functions
 * work in the coordinates of the box's parent, so the label must have that same parent.
 */
#include "UFendixEditLabels.h"

#include "UColorCollections.h"
#include "UComponentTypes.h"
#include "UComponentUtils.h"
#include "UFendixLabels.h"
#include "UGuiThreadCalls.h"

#include <QEvent>

bool ApplyEditLabelState(TFendixLabel &ATitle, TFendixLabel &AHint, const TEditLabelState &AState,
                         const TColorSet &AColors)
{
    const QString hint = AState.Valid ? AState.NormalHint : AState.InvalidHint;
    const bool hintVisible =
        AState.ShowHint && !AState.HintOnTitle && (AState.Focused || !AState.Valid);
    if (hintVisible)
        AHint.ColorsText().SetNormal(!AState.Valid    ? AColors.Invalid()
                                     : AState.Focused ? AColors.Focused()
                                                      : AColors.Normal());
    if (!AState.ShowTitle)
        return hintVisible;
    // A valid box without focus has no visible hint in either place, so the hint's old text can
    // stay.
    if (AState.Valid && !AState.Focused) {
        ATitle.SetText(AState.Title);
        ATitle.ColorsText().SetNormal(AColors.Normal());
        return hintVisible;
    }
    if (AState.HintOnTitle) {
        AHint.SetText(QString());
        if (!hint.isEmpty())
            ATitle.SetText(hint);
        else if (AState.Valid)
            ATitle.SetText(AState.Title);
    } else {
        AHint.SetText(hint);
        ATitle.SetText(AState.Title);
    }
    ATitle.ColorsText().SetNormal(AState.Valid ? AColors.Focused() : AColors.Invalid());
    return hintVisible;
}

void PlaceTitleAbove(TFendixLabel &ATitle, const QWidget &ABox, int ALabelSpacing, double AScale)
{
    ATitle.SetAutoSize(true);
    ATitle.AdjustBounds();
    int line = ComponentUtil().GetTextLineSpacing(ATitle.font());
    // A negative spacing means none is known for this font. With the box at y 100, a line of 15
    // and scale 1.5, the title lands at 100 - 15 - 6 = 79.
    if (line < 0)
        line = ATitle.height();
    ATitle.setGeometry(ABox.x(), ABox.y() - line - KitRound(4 * AScale),
                       ABox.width() - KitRound(2 * ALabelSpacing * AScale), ATitle.height());
}

void PlaceHintBelow(TFendixLabel &AHint, const QWidget &ABox, double AScale)
{
    AHint.SetAutoSize(true);
    AHint.AdjustBounds();
    AHint.move(ABox.x(), ABox.y() + ABox.height() + KitRound(4 * AScale));
}

void TEditLabelTexts::LabelsFollow(QObject *ABox, const QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ParentChange:
        ParentChangedHere();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        CallLater(ABox, [this] { UpdateLabels(); });
        break;
    case QEvent::FontChange:
        UpdateLabels();
        break;
    default:
        break;
    }
}
