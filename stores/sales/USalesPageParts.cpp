/*
 * Builds and lays out widgets for the sales pages and keeps the state of their period choice.
 * TPeriodButtons holds two things: the current button and a custom range whose end is the day
 * after its last day. AskRange and ChooseRange write that range, Choose sets the current button,
 * and Period hands both to PeriodOf. The other functions keep no state: they return or fill
 * widgets that the page then places itself.
 */
#include "USalesPageParts.h"

#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixKitHost.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTableViews.h"
#include "UFrameParts.h"
#include "UFrmSelectDate.h"
#include "ULocales.h"

#include <cmath>

namespace SalesPageParts {

using CompletedOrders::TPeriod;
using CompletedOrders::TPeriodButton;
using CompletedOrders::TStandardTime;

// Asks the host at each call, so a colour fetched anew follows a change of style set, while a
// stored one would not.
bool IsDarkSet()
{
    return KitHost().StyleName() == QLatin1String("dark");
}

QColor TextBlack()
{
    return IsDarkSet() ? QColor(238, 238, 238) : QColor(17, 17, 17);
}

QColor TextGrey()
{
    return IsDarkSet() ? QColor(170, 170, 170) : QColor(102, 102, 102);
}

// The names and ACaptions must be in the order of TPeriodButton's values, because Button and
// CheckOnly use the enum value as the array index.
TPeriodButtons::TPeriodButtons(QWidget *AParent, int ARadioGroup,
                               const std::array<TCaption, 4> &ACaptions)
{
    static constexpr const char *kNames[] = {"btnToday", "btnOneWeek", "btnOneMonth",
                                             "btnSelectDate"};
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        auto *button = FrameParts::Make<TFendixButton>(AParent, "buttons-tab-dropdown", kNames[i]);
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(ARadioGroup);
        if (ACaptions[i].Key != nullptr)
            button->SetTextLocaleId(QLatin1String(ACaptions[i].Key));
        button->SetText(QString::fromUtf8(ACaptions[i].Design));
        FButtons[i] = button;
    }
    CheckOnly(TPeriodButton::pbToday);
}

TFendixButton *TPeriodButtons::Button(TPeriodButton AButton) const
{
    return FButtons[static_cast<std::size_t>(AButton)];
}

// Leaves FCurrent alone, which is what lets AskRange bring back the former check mark after a
// press on the date button.
void TPeriodButtons::CheckOnly(TPeriodButton AButton)
{
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetChecked(i == static_cast<std::size_t>(AButton));
}

void TPeriodButtons::Choose(TPeriodButton AButton)
{
    CheckOnly(AButton);
    FCurrent = AButton;
}

// The dates are taken by value, so the popup writes its result into these copies and the caller's
// dates stay as they are. Success stores the range but does not make the date button current; that
// takes a call to Choose.
bool TPeriodButtons::AskRange(TFendixFormAnalytic *ACaller, TDateTime AFrom, TDateTime ATo,
                              int ALimitDays)
{
    // ATo goes before AFrom, as Execute declares them.
    if (!TFrmSelectDate::Execute(TFendixFormBase::MainForm(), ACaller, 100, 153, QColor(0, 0, 0),
                                 ALimitDays, ATo, AFrom)) {
        // Nothing changes: the radio press is undone.
        CheckOnly(FCurrent);
        return false;
    }
    // The popup's last day is inclusive and the stored end is not: the 3rd to the 5th is kept as
    // the 3rd to the 6th, so the whole 5th counts.
    FCustom = {AFrom, ATo + 1};
    return true;
}

// The floor drops times of day before the day is added: 100.75 to 102.25 becomes 100 to 103.
// Without it the range would start and end in the middle of a day.
void TPeriodButtons::ChooseRange(TDateTime AFrom, TDateTime ATo)
{
    FCustom = {std::floor(AFrom), std::floor(ATo) + 1};
    Choose(TPeriodButton::pbSelectDate);
}

// Worked out at each call from ANow, so the period is not frozen at the moment the button was
// pressed.
TPeriod TPeriodButtons::Period(TStandardTime ABasis, TDateTime ANow) const
{
    return PeriodOf(FCurrent, ABasis, ANow, FCustom);
}

// The returned x includes the gap after the last button: from 0 with width 100 and gap 8 the
// buttons start at 0, 108, 216 and 324, and the result is 432, not the right edge 424.
int TPeriodButtons::LayOut(int AX, int ATop, int AWidth, int AHeight, int AGap)
{
    int x = AX;
    for (TFendixButton *button : FButtons) {
        button->setGeometry(x, ATop, AWidth, AHeight);
        x += AWidth + AGap;
    }
    return x;
}

TFendixDropDownItemBox *ChoiceBox(QWidget *AParent, const char *AName,
                                  std::initializer_list<const char *> AItems)
{
    auto *box = FrameParts::Make<TFendixDropDownItemBox>(AParent, "dropdownboxes", AName);
    box->SetShowHintLabel(false);
    box->SetShowTitleLabel(false);
    for (const char *text : AItems)
        box->Items().Add()->SetText(QString::fromUtf8(text));
    // An empty list leaves nothing selected. The first item is chosen before the caller has the
    // box, so handlers it connects later do not see this change.
    if (AItems.size() > 0)
        box->SetSelectedIndex(0);
    return box;
}

TFendixTableView *ListTable(QWidget *AParent, const char *AName, int ARowHeight,
                            std::initializer_list<TListColumn> AColumns)
{
    auto *table = FrameParts::Make<TFendixTableView>(AParent, "tables", AName);
    // The bar of a table lower than its rows takes the style set's colours.
    table->VerticalBar()->SetStyleId(QStringLiteral("scrollbars"));
    table->SetShowHeader(true);
    table->SetRowHeight(ARowHeight);
    table->SetAutoHeight(true);
    table->SetAutoFitWidth(true);
    for (const TListColumn &entry : AColumns) {
        TTableColumn *column = table->Columns().Add();
        column->SetFieldName(QLatin1String(entry.Field));
        // A blank, not an empty title: an empty one shows the field's name.
        QString title = QString::fromUtf8(entry.Title);
        // With a key, the locale text replaces the design title.
        if (entry.Key != nullptr) {
            column->SetTextLocaleId(QLatin1String(entry.Key));
            title = LocaleText(QLatin1String(entry.Key));
        }
        // Tested after the lookup, so an empty translation gets the blank as well as a spacer's
        // "".
        column->SetText(title.isEmpty() ? QStringLiteral(" ") : title);
        column->SetWidth(entry.Width);
        column->SetMinWidth(1);
        column->SetAlignment(entry.Alignment);
    }
    return table;
}

// Each call adds ARows more bars, numbered from 0 again, so a second call would stack bars on the
// same rows.
void AddSkeletonRows(TFendixPanel *APanel, int ARows)
{
    for (int i = 0; i < ARows; ++i) {
        auto *bar =
            FrameParts::Make<TFendixPanel>(APanel, "panels-skeleton-item", "panelSkeletonItem");
        // The number stays with the bar, so the layout does not depend on the order of the panel's
        // children.
        bar->setProperty("row", i);
    }
}

// Can be called again at each resize, as it only moves existing bars. The panel should hold
// nothing but bars: another widget has no "row" and would be laid out as row 0. With row height
// 40, inset 8 and width 400, row 1 sits at y 48, 24 high and 300 wide.
void LayOutSkeletonRows(TFendixPanel *APanel, int AWidth, int ARowHeight, int AInset)
{
    for (QObject *child : APanel->children()) {
        auto *bar = qobject_cast<QWidget *>(child);
        if (bar == nullptr)
            continue;
        const int row = bar->property("row").toInt();
        bar->setGeometry(0, row * ARowHeight + AInset, row % 2 == 0 ? AWidth : AWidth * 3 / 4,
                         ARowHeight - 2 * AInset);
    }
}

TScrollingContent ScrollingContent(QWidget *APage, const char *AContentName)
{
    TScrollingContent parts{};
    parts.Box = new TFendixScrollBox(APage);
    parts.Box->setObjectName(QStringLiteral("sbContent"));
    // Made without a parent, because SetScrollContent puts it into the box; the box and the bar
    // are both children of the page.
    parts.Content = FrameParts::Make<TFendixPanel>(nullptr, "panels-background", AContentName);
    SetScrollContent(parts.Box, parts.Content);
    parts.Bar = MakeScrollBar(APage);
    PairScrollBar(parts.Box, parts.Bar);
    return parts;
}

} // namespace SalesPageParts
