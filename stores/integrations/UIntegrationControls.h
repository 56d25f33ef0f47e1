#pragma once

// How the integrations tab makes its controls: a control with its style and design geometry,
// labels and buttons with the text of a locale key, digit boxes, and a style changed at run
// time. Design pixels: the form scales them when it is initialised. GUI thread only.

#include "UComponentUtils.h"

#include <QRect>
#include <QString>

class QWidget;
class TFendixButton;
class TFendixEdit;
class TFendixImage;
class TFendixLabel;

namespace Integrations {

template <class T> T *MakeControl(QWidget *AParent, const QString &AStyleId, const QRect &AGeometry)
{
    auto *control = new T(AParent);
    if (!AStyleId.isEmpty())
        control->SetStyleId(AStyleId);
    control->setGeometry(AGeometry);
    return control;
}

// A picture box (it has no style) named AName.
TFendixImage *MakeImage(QWidget *AParent, const char *AName, const QRect &AGeometry);
// An info or warning toast over the main window.
void ShowToast(const QString &AText, bool AWarning);

// A label showing the text of AKey (none: set later); ADesign when the locale has no text.
TFendixLabel *MakeLabel(QWidget *AParent, const char *AName, const QString &AStyleId,
                        const QString &AKey, const QRect &AGeometry,
                        TAlignment AAlignment = TAlignment::taLeftJustify,
                        const QString &ADesign = {});
TFendixButton *MakeButton(QWidget *AParent, const char *AName, const QString &AStyleId,
                          const QString &AKey, const QRect &AGeometry, const QString &ADesign = {});
// A box with its title above; with ADigits only digits are typed and pasted.
TFendixEdit *MakeBox(QWidget *AParent, const char *AName, const QString &ATitleKey,
                     const QRect &AGeometry, int AMaxLength, bool ADigits);

// The text of AKey, or ADesign when the locale has none.
[[nodiscard]] QString TextOf(const QString &AKey, const QString &ADesign = {});
// The locale format AKey filled with AArgs in order.
[[nodiscard]] QString FormatOf(const QString &AKey, const QStringList &AArgs);
// Gives AControl the style AStyleId now.
void Restyle(QWidget *AControl, const QString &AStyleId);

} // namespace Integrations
