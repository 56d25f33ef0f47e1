#pragma once

#include "UColorCollections.h"
#include "UComponentTypes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QWidget;

// The small interfaces through which the kit's style, text, message and navigation code talks
// to widgets without knowing their classes.

// How the style application treats a widget: which style keys it reads and where they go.
enum class TStyleClass {
    scControl, // any other kit control
    scButton,  // also takes the border pen style
    scEdit,    // edit box and memo edit
    scCheckBox,
    scToggleSwitch,
    scCalendar,
    scRadio,
    scDropDown,
    scDropDownItemsContainer,
    scLabel,
    scBevel,
    scTextArea
};
inline constexpr int kStyleClassCount = 12;

// The colour parts a style item can carry.
enum class TStylePart {
    spBack,
    spText,
    spBorder,
    spLabel,
    spPlaceholder,
    spCheck,
    spToggle,
    spCheckBoxBack,
    spCheckBoxBorder,
    spChecked // design-time styles of radio buttons only
};
inline constexpr int kStylePartCount = 10;

using TStateColors = TEnumArray<TColorStatusType, std::optional<QColor>, kColorStatusCount>;

struct TStyleFontValues
{
    std::optional<QString> Family;
    std::optional<int> PixelSize; // already scaled; at least 1 when the style gives a size
    std::optional<TFontStyles> Styles;
};

// The values of one style item for one widget, read once and typed. Only what the item defines
// is set; everything else leaves the widget as it is.
struct TStyleValues
{
    TStyleFontValues Font;
    TStyleFontValues SubFont;
    TEnumArray<TStylePart, TStateColors, kStylePartCount> Colors{};
    TEnumArray<TCalendarColorType, std::optional<QColor>, kCalendarColorCount> Calendar{};
    std::optional<int> BorderWidth;
    std::optional<int> BorderRoundRadius;
    std::optional<Qt::PenStyle> BorderStyle;
};

// Copies the values that are set.
void ApplyFontValues(QFont &AFont, const TStyleFontValues &AValues);
void ApplyStateColors(TColorSet &ASet, const TStateColors &AColors);

// One separately styled text entry of a text area.
struct TTextStyleEntry
{
    QString StyleId;
    QString Family;
    int Height = 0; // pixels
    TFontStyles Styles;
    QColor Color;
};

// A widget the style application can style.
class IFendixStyled
{
public:
    virtual ~IFendixStyled() = default;
    [[nodiscard]] virtual QString StyleId() const = 0;
    [[nodiscard]] virtual TStyleClass StyleClass() const = 0;
    // Takes the typed values of its style item, then clears what it built from the old ones
    // and repaints.
    virtual void ApplyStyleValues(const TStyleValues &AValues) = 0;
    // Parts styled with the same set right after this one, each by its own id (a drop-down's
    // list panel and items container).
    [[nodiscard]] virtual QList<QWidget *> StyleCompanions() const { return {}; }
    // Entries styled one by one (text areas).
    [[nodiscard]] virtual QList<TTextStyleEntry *> StyleTextEntries() { return {}; }
    // Called after the entries of StyleTextEntries were styled.
    virtual void StyleTextEntriesApplied() {}
};

using TLocaleLookup = std::function<QString(const QString &)>;

// A widget whose texts come from the locale tables.
class IFendixTranslatable
{
public:
    virtual ~IFendixTranslatable() = default;
    virtual void ApplyLocaleTexts(const TLocaleLookup &AText) = 0;
};

// Widgets that take part in the kit's messages (controls and forms).
class IFendixMessageTarget
{
public:
    virtual ~IFendixMessageTarget() = default;
};

// Forms of the kit (top-level windows and embedded pages).
class IFendixForm : public IFendixMessageTarget
{
};

// Edit boxes that Enter and Tab move between (kit edits, memo edits and their inner boxes).
class IFendixNavigationTarget
{
public:
    virtual ~IFendixNavigationTarget() = default;
};

// An inner part of an edit (its inner box or inner button): navigation starts from its owner.
class IFendixInnerPart
{
public:
    virtual ~IFendixInnerPart() = default;
    [[nodiscard]] virtual QWidget *OuterControl() const = 0;
};

// An edit that can summon the on-screen keyboard when it is entered.
class IFendixKeyboardTarget
{
public:
    virtual ~IFendixKeyboardTarget() = default;
    [[nodiscard]] virtual TKeyboardType KeyboardType() const = 0;
    [[nodiscard]] virtual bool AcceptsNumbersOnly() const = 0;
    // True when the edit's input mode is the alphanumeric one.
    [[nodiscard]] virtual bool IsAlphaInputMode() const = 0;
};

// Controls whose animations do not follow the low-performance setting.
class IFendixKeepsAnimationSetting
{
public:
    virtual ~IFendixKeepsAnimationSetting() = default;
};

// Message helpers.
// The nearest ancestor of AWidget that takes kit messages, or nullptr.
[[nodiscard]] QWidget *KitMessageParent(const QWidget *AWidget);
// The nearest kit form containing AWidget (not AWidget itself), or nullptr.
[[nodiscard]] QWidget *NearestKitForm(const QWidget *AWidget);
// The top-level window of AWidget when it is a kit form, or nullptr.
[[nodiscard]] QWidget *TopLevelKitForm(const QWidget *AWidget);
// The nearest kit message targets below AWidget (looking through plain widgets), last to
// first.
[[nodiscard]] QList<QWidget *> KitMessageChildren(const QWidget *AWidget);
// Sends the click report (1126) of a press at ALocalPos on AWidget to its nearest message
// target above it: name, class, screen point and the server-synchronised time. Nothing for a
// widget without a parent.
void SendClickReport(QWidget *AWidget, const QPoint &ALocalPos);
// Posts 1124 (1125) with the same parameters to each of KitMessageChildren(AWidget).
void PostCloseDropDownsToChildren(const QWidget *AWidget, QWidget *APressed);
void PostRelayAppMessageToChildren(const QWidget *AWidget, quint32 AMessage, quint32 AParams);
