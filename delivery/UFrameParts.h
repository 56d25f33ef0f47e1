#pragma once

// Small construction helpers shared by the windows' frames and popups (the delivery blocks, the
// order sheet, the order action popups, the store administration): a kit control with its style
// id and form name in one call, edit boxes with their text inset, labels and check boxes with
// their texts, and the width a label's text needs.
// GUI thread only.

#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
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

// An outlined edit box (style AStyle, "edits" unless told) whose title and text stand
// kEditTextInset in from the border, as in the windows' other boxes.
inline TFendixEdit *Edit(QWidget *AParent, const char *AName, const char *AStyle = "edits")
{
    auto *edit = Make<TFendixEdit>(AParent, AStyle, AName);
    edit->SetLabelSpacing(kEditTextInset);
    return edit;
}

// A label with its style, name, locale key (none: AKey null) and design text (none: null).
inline TFendixLabel *Label(QWidget *AParent, const char *AStyle, const char *AName,
                           const char *AKey = nullptr, const char *ADesignText = nullptr)
{
    auto *label = Make<TFendixLabel>(AParent, AStyle, AName);
    if (AKey != nullptr)
        label->SetTextLocaleId(QLatin1String(AKey));
    if (ADesignText != nullptr)
        label->SetText(QString::fromUtf8(ADesignText));
    return label;
}

// A check box of the order windows, as wide as its caption.
inline TFendixCheckBox *CheckBox(QWidget *AParent, const char *AName, const char *AKey,
                                 const char *ADesignText)
{
    auto *box = Make<TFendixCheckBox>(AParent, "checkboxes-medium", AName);
    box->SetAutoSize(true);
    if (AKey != nullptr)
        box->SetTextLocaleId(QLatin1String(AKey));
    box->SetText(QString::fromUtf8(ADesignText));
    return box;
}

// The width ALabel's text takes in the label's current font, in pixels.
[[nodiscard]] inline int TextWidth(const TFendixLabel *ALabel)
{
    return ALabel->TextAdvance() + 2;
}

// The same for a text in AWidget's font.
[[nodiscard]] inline int TextWidth(const QWidget *AWidget, const QString &AText)
{
    return QFontMetrics(AWidget->font()).horizontalAdvance(AText) + 2;
}

} // namespace FrameParts
