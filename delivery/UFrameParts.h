#pragma once

// Small construction helpers shared by the order windows' frames (the delivery blocks and the
// order sheet): a kit control with its style id and form name in one call, and the width a
// label's text needs. GUI thread only.

#include "UFendixLabels.h"

#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace FrameParts {

// A new control of type T on AParent with the style id AStyle (none for a control without
// styles, such as an image), named AName (the control names of the windows' designs, which the
// tests find them by).
template <class T> T *Make(QWidget *AParent, const char *AStyle, const char *AName)
{
    auto *control = new T(AParent);
    if constexpr (requires { control->SetStyleId(QString()); })
        control->SetStyleId(QLatin1String(AStyle));
    control->setObjectName(QLatin1String(AName));
    return control;
}

// The width ALabel's text takes in the label's current font, in pixels.
[[nodiscard]] inline int TextWidth(const TFendixLabel *ALabel)
{
    return QFontMetrics(ALabel->font()).horizontalAdvance(ALabel->Text()) + 2;
}

// The same for a text in AWidget's font.
[[nodiscard]] inline int TextWidth(const QWidget *AWidget, const QString &AText)
{
    return QFontMetrics(AWidget->font()).horizontalAdvance(AText) + 2;
}

} // namespace FrameParts
