#pragma once

#include "UFendixKitInterfaces.h"

#include <QString>
#include <QStringList>

class QWidget;
class TStyleItem;

// Style application: reads a style item's keys for the kind of widget and hands the typed
// values to the widget. This is the only code that reads style key paths.

// The colour parts and states one kind of widget reads.
struct TStylePartRule
{
    TStylePart Part;
    QList<TColorStatusType> States;
};

struct TStyleClassRules
{
    bool Font = false;
    bool SubFont = false;
    bool Calendar = false;
    bool Borders = false;
    bool BorderStyle = false;
    QList<TStylePartRule> Parts;
};

// The keys read for AClass. Design time differs for radio buttons (colors.checked).
[[nodiscard]] const TStyleClassRules &StyleRulesFor(TStyleClass AClass, bool ADesignTime = false);
// The key paths read for AClass, and for every class (run time).
[[nodiscard]] QStringList StyleKeysRead(TStyleClass AClass);
[[nodiscard]] QStringList AllStyleKeysRead();

// Reads the values of AItem for AClass. Font heights are multiplied by AScale (and kept at
// least 1 px) unless ADesignTime.
[[nodiscard]] TStyleValues ReadStyleValues(const TStyleItem &AItem, TStyleClass AClass,
                                           double AScale, bool ADesignTime = false);

// Styles AControl and its subtree from set ASetName (empty: the host's style-set name), then
// applies the low-performance animation switch to the subtree. Throws std::runtime_error when
// the style sets cannot be loaded.
void ApplyStyle(QWidget *AControl, const QString &ASetName);
