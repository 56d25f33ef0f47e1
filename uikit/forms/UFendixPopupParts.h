#pragma once

#include "UComponentUtils.h"

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;
class TFendixButton;
class TFendixGlyphButton;
class TFendixLabel;
class TFendixPanel;
class TFendixPopupForm;

// The parts every small popup is made of, each placed by its design rectangle (96 DPI; the
// popup base scales them with the form). Texts come from locale keys, applied when the form is
// initialised; an empty key leaves the text empty. GUI thread only.

// Sizes the popup to AWidth x AHeight and fills it with its panel "panelMain" in the style
// "panels-background"; a press on the panel moves the popup.
TFendixPanel *AddPopupPanel(TFendixPopupForm *APopup, int AWidth, int AHeight);

// A label centred vertically in its box (or at its top, for text of several lines). A press on
// it moves APopup when one is given.
TFendixLabel *AddPopupLabel(QWidget *AParent, const char *AName, const QString &AStyleId,
                            const QString &ALocaleKey, const QRect &ARect,
                            TAlignment AAlignment = TAlignment::taCenter, bool AMultiLine = false,
                            TFendixPopupForm *ADragged = nullptr);

TFendixButton *AddPopupButton(QWidget *AParent, const char *AName, const QString &AStyleId,
                              const QString &ALocaleKey, const QRect &ARect);

// A document view (a text browser of a notice or of terms) in its page's colours rather than the
// platform's, which would be white in the dark set: AGround under the text, AText for it.
void SetDocumentColours(QWidget *AView, const QColor &AGround, const QColor &AText);

// The popup's close button (a cross) in the style "buttons-popup-close": the cross stands on the
// popup's own background, its rounded square shows only under the pointer and while pressed.
TFendixGlyphButton *AddPopupCloseButton(QWidget *AParent, const char *AName, const QRect &ARect);

// The two buttons of a popup's bottom row in ARow: the outlined one (ASecondName, its text
// ASecondKey) at the left, the filled main one (AMainName, AMainKey) at the right, of one width,
// at least AGapPx apart (a pixel the two cannot share widens the gap).
struct TPopupButtonPair
{
    TFendixButton *Second;
    TFendixButton *Main;
};
TPopupButtonPair AddPopupButtonPair(QWidget *AParent, const QRect &ARow, int AGapPx,
                                    const char *ASecondName, const QString &ASecondKey,
                                    const char *AMainName, const QString &AMainKey);
