#pragma once

// Parts shared by the two order editors (the new-order sheet and the modify-order page): the
// customer's phone, detail address and memo boxes, the address box (the main and sub address
// lines with their type badges and the map button) and the quote area (the cannot-deliver note,
// the charge breakdown and the pickup note), the packing box and the reorder badge beside it, the
// delivery column's heading, the scroll box that holds the two columns above the editor's
// buttons and the page's design grid. Each part
// makes its controls with the design's names, lays them out and shows an order's values; the
// editor owns the controls through its own widgets. GUI thread only.

#include <QString>

#include <functional>

class QWidget;
class TDelivery;
class TFendixButton;
class TFendixCheckBox;
class TFendixEdit;
class TFendixLabel;
class TFendixMemoEdit;
class TFendixPanel;
class TFendixScrollBar;
class TFendixScrollBox;
class TFrameDeliveryAgencyInfo;
class TFrameDeliveryChargeMain;
class TOrder;
class TPredefinedOrderMemo;
class TPredefinedOrderMemoList;

// The customer's phone box "edtCustomerPhone": digits only, at most 14, the numeric keyboard
// and a clear button; pasted text keeps its digits, the check writes its note into the title.
[[nodiscard]] TFendixEdit *MakePhoneEdit(QWidget *AParent);
// The phone's clear button, shown while it holds text and is enabled.
void ShowPhoneClearButton(TFendixEdit *APhone);
// The phone after a change: the clear button while it holds text and is enabled, and its plain
// title again (a failed check's note goes).
void PhoneEdited(TFendixEdit *APhone);
// Shows the phone's number with its separators; AFilling is set meanwhile so that the editor's
// change handler lets the rewrite pass.
void SeparatePhoneNumber(TFendixEdit *APhone, bool &AFilling);
// Checks the phone (a failed check shows its note) and then separates its number as above.
[[nodiscard]] bool ValidatePhone(TFendixEdit *APhone, bool &AFilling);
// An empty phone with its plain title and no failed check showing.
void ClearPhone(TFendixEdit *APhone);
// The detail address box "edtDetailAddress".
[[nodiscard]] TFendixEdit *MakeDetailAddressEdit(QWidget *AParent);
// The store's memo box "memoStoreOrderMemo" with its drop-down of saved memos; with
// ATitleLocaleId its title follows the locale.
[[nodiscard]] TFendixMemoEdit *MakeStoreMemoEdit(QWidget *AParent, const char *ATitleLocaleId);
// The saved memo that the memo box's drop-down item AIndex stands for (the item's data is the
// memo's index in AMemos); nullptr when there is none.
[[nodiscard]] const TPredefinedOrderMemo *ChosenStoreMemo(TFendixMemoEdit *AMemo, int AIndex,
                                                          const TPredefinedOrderMemoList &AMemos);

// The packing box "chkIsPacking".
[[nodiscard]] TFendixCheckBox *MakePackingCheckBox(QWidget *AParent);

// The design sizes of the two editor pages at 96 DPI: the margins, the columns and the rows
// both have.
namespace OrderEditorDesign {
constexpr int kPageWidth = 824;
constexpr int kPageHeight = 640;
constexpr int kMargin = 24;
constexpr int kColumnGap = 24;
constexpr int kTop = 16;
constexpr int kGap = 8;
constexpr int kEditHeight = 56;
constexpr int kMemoHeight = 100;
constexpr int kCheckHeight = 24;
constexpr int kTitleHeight = 24;
constexpr int kAgencyHeight = 48;
constexpr int kButtonHeight = 56;
constexpr int kButtonWidth = 200;
} // namespace OrderEditorDesign

// The two columns of an editor page as its present width and scale place them, in pixels.
struct TOrderEditorGrid
{
    int Margin = 0;
    int Gap = 0;
    int ColumnWidth = 0;
    // The left edges of the left and the right column.
    int Left = 0;
    int Right = 0;

    [[nodiscard]] static TOrderEditorGrid Of(const QWidget *APage);
};

// The reorder badge "panelReorder" with its text "lblReorderType", at the right end of the line
// that holds the packing box; shown only while it has a text.
struct TReorderBadge
{
    TFendixPanel *panelReorder = nullptr;
    TFendixLabel *lblReorderType = nullptr;

    void Build(QWidget *AParent);
    void Show(const QString &AText) const;
    void Clear() const;
    // Places the badge on the line at ATop, AHeight high, ending at ARight.
    void LayOut(int ARight, int ATop, int AHeight) const;
};

// The editor's two buttons along the page's foot: "btnPrimary" at the right end and
// "btnSecondary" left of it.
struct TEditorButtons
{
    TFendixButton *btnPrimary = nullptr;
    TFendixButton *btnSecondary = nullptr;

    void Build(QWidget *AParent);
    // Calls APress with true for the primary button and false for the other (AContext ends it).
    void Connect(QObject *AContext, const std::function<void(bool APrimary)> &APress) const;
    // Places both at ATop at the right end of the page APage as AGrid divides it; returns the
    // left edge of the secondary button.
    int LayOut(const QWidget *APage, const TOrderEditorGrid &AGrid, int ATop) const;
};

// The delivery column's heading: its title "lblDeliveryTitle" and under it the agency box, shown
// only while the order has an agency.
struct TDeliveryHeading
{
    TFendixLabel *lblDeliveryTitle = nullptr;
    TFrameDeliveryAgencyInfo *FrameAgencyInfo = nullptr;

    void Build(QWidget *AParent);
    // Places the visible parts from ATop down (AGap under each) and returns the y under them.
    int LayOut(int ALeft, int ATop, int AWidth, int AGap) const;
};

struct TOrderAddressBox
{
    TFendixPanel *panelAddress = nullptr;
    TFendixLabel *lblFindAddressTitle = nullptr;
    TFendixLabel *lblMainAddress = nullptr;
    TFendixPanel *panelMainAddressType = nullptr;
    TFendixLabel *lblSubAddress = nullptr;
    TFendixPanel *panelSubAddressType = nullptr;
    TFendixButton *btnShowMap = nullptr;

    // Makes the controls in AParent.
    void Build(QWidget *AParent);
    // Calls AOpenSearch when the box, its lines or its badges are clicked and AShowMap when the
    // map button is (AContext ends both).
    void Connect(QObject *AContext, const std::function<void()> &AOpenSearch,
                 const std::function<void()> &AShowMap) const;
    // Places the box at ALeft, ATop, AWidth wide and its design height high.
    void LayOut(int ALeft, int ATop, int AWidth) const;
    // Shows AOrder's drop address as the settings' main address type reads it.
    void Show(const TOrder &AOrder) const;
    void Clear() const;
    // The box's design height, the address-type badges' height and the air under the lower one.
    static constexpr int kDesignHeight = 88;
    static constexpr int kBadgeHeight = 20;
    static constexpr int kBadgeFoot = 4;
};

struct TQuoteArea
{
    TFendixPanel *panelCharge = nullptr;
    TFrameDeliveryChargeMain *FrameDeliveryCharge = nullptr;
    TFendixPanel *panelPickupMinimumAtMain = nullptr;
    TFendixLabel *lblDescPickupMinimumAt = nullptr;
    TFendixLabel *lblPickupMinimumAt = nullptr;
    TFendixLabel *lblDescPrepareProduct = nullptr;
    TFendixPanel *panelCannotDelivery = nullptr;
    TFendixLabel *lblCannotDelivery = nullptr;

    void Build(QWidget *AParent);
    // Hides the quote's parts and empties their texts.
    void Reset() const;
    // The quoted delivery ADelivery: the breakdown and when the rider picks up.
    void ShowQuote(const TDelivery &ADelivery, bool AIsReservation) const;
    // A refused quote: the note ARefusal instead of the breakdown.
    void ShowRefusal(const QString &ARefusal) const;
    // Places the area's visible parts from ATop down (AGap between them) and returns the
    // bottom of the area.
    int LayOut(int ALeft, int ATop, int AWidth, int AGap) const;
};

// The editor's two columns in a scroll box over the part of the page above its buttons, with the
// kit's thin bar in the right margin, shown only while the columns are higher than their room
// (a short window, alarms standing above the page). The wheel turns the box's own hidden bar;
// the thin bar follows it, and the other way round.
struct TScrollingColumns
{
    TFendixScrollBox *sbColumns = nullptr;
    // The parent of the columns' controls.
    QWidget *panelColumns = nullptr;
    TFendixScrollBar *sbVert = nullptr;

    // Makes the controls in AParent, a panel of the editor APage (whose scale sizes the bar and
    // whose end ends the link of the two bars).
    void Build(QWidget *AParent, QWidget *APage);
    // The box over the top ARoom pixels of a page AWidth wide, with columns AContent high; the
    // bar stands in the middle of the right margin AMargin.
    void LayOut(int AWidth, int ARoom, int AContent, int AMargin) const;

private:
    QWidget *FPage = nullptr;
};
