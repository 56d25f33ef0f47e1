#pragma once

// The parts the completed-orders, sales and balance-history pages share: the row of period
// buttons, the single-choice filter boxes, the paged table with its columns, the skeleton rows
// shown while a page loads, and the content a page too low for it scrolls. GUI thread only.

#include "UCompletedOrderRules.h"
#include "UComponentUtils.h"

#include <array>
#include <initializer_list>

class QWidget;
class TFendixButton;
class TFendixDropDownItemBox;
class TFendixFormAnalytic;
class TFendixPanel;
class TFendixScrollBar;
class TFendixScrollBox;
class TFendixTableView;

namespace SalesPageParts {

// The four period buttons (today, a week, a month, a chosen range): one radio group, exactly one
// checked, and the period they choose: the current button's, or the range the store chose.
class TPeriodButtons final
{
public:
    // The buttons' design captions and locale keys (a null key: the design text only).
    struct TCaption
    {
        const char *Key;
        const char *Design;
    };
    TPeriodButtons(QWidget *AParent, int ARadioGroup, const std::array<TCaption, 4> &ACaptions);

    [[nodiscard]] TFendixButton *Button(CompletedOrders::TPeriodButton AButton) const;
    [[nodiscard]] const std::array<TFendixButton *, 4> &Buttons() const { return FButtons; }
    // Checks AButton alone.
    void CheckOnly(CompletedOrders::TPeriodButton AButton);
    // The button chosen last (today at first).
    [[nodiscard]] CompletedOrders::TPeriodButton Current() const { return FCurrent; }
    // Checks AButton alone and makes it the current one.
    void Choose(CompletedOrders::TPeriodButton AButton);
    // Asks for a range in the date popup over the main window (ACaller's), opened on the days
    // AFrom to ATo and allowing at most ALimitDays; the range chosen is the date button's period.
    // False when the popup was closed: the current button shows checked again.
    bool AskRange(TFendixFormAnalytic *ACaller, TDateTime AFrom, TDateTime ATo, int ALimitDays);
    // The days AFrom to ATo (whole days) as the date button's period, that button chosen.
    void ChooseRange(TDateTime AFrom, TDateTime ATo);
    // The current button's period on ABasis at ANow.
    [[nodiscard]] CompletedOrders::TPeriod Period(CompletedOrders::TStandardTime ABasis,
                                                  TDateTime ANow) const;
    // Lays the buttons out from AX in one row; returns the x after them.
    int LayOut(int AX, int ATop, int AWidth, int AHeight, int AGap);

private:
    std::array<TFendixButton *, 4> FButtons{};
    CompletedOrders::TPeriodButton FCurrent = CompletedOrders::TPeriodButton::pbToday;
    CompletedOrders::TPeriod FCustom;
};

// Whether the dark style set is in use; the drawn cells' near-black and grey texts, light on the
// dark set, whose rows are dark.
[[nodiscard]] bool IsDarkSet();
[[nodiscard]] QColor TextBlack();
[[nodiscard]] QColor TextGrey();

// A single-choice box of the filter row with its items, the first chosen.
[[nodiscard]] TFendixDropDownItemBox *ChoiceBox(QWidget *AParent, const char *AName,
                                                std::initializer_list<const char *> AItems);

struct TListColumn
{
    const char *Field;
    const char *Key;   // the header's locale key, or null
    const char *Title; // the design title ("" for a spacer)
    int Width;
    TAlignment Alignment;
};
// A paged table with a header, AutoHeight rows of ARowHeight design pixels and these columns.
[[nodiscard]] TFendixTableView *ListTable(QWidget *AParent, const char *AName, int ARowHeight,
                                          std::initializer_list<TListColumn> AColumns);

// The skeleton's ARows placeholder bars, made once.
void AddSkeletonRows(TFendixPanel *APanel, int ARows);
// Lays them out as ARowHeight rows AWidth wide (every other one shorter).
void LayOutSkeletonRows(TFendixPanel *APanel, int AWidth, int ARowHeight, int AInset);

// What a page scrolls where it is too low for it: a box on APage holding the content panel
// (named AContentName) and the kit's bar paired with the box. The page places all three (the
// bar with the kit's PlaceScrollBar).
struct TScrollingContent
{
    TFendixScrollBox *Box;
    TFendixPanel *Content;
    TFendixScrollBar *Bar;
};
[[nodiscard]] TScrollingContent ScrollingContent(QWidget *APage, const char *AContentName);

} // namespace SalesPageParts
