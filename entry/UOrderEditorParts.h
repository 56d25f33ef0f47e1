#pragma once

// Parts shared by the two order editors (the new-order sheet and the modify-order page): the
// customer's phone, detail address and memo boxes, the address box (the main and sub address
// lines with their type badges and the map button) and the quote area (the cannot-deliver note,
// the charge breakdown and the pickup note), and the scroll box that holds the two columns above
// the editor's buttons. Each part
// makes its controls with the design's names, lays them out and shows an order's values; the
// editor owns the controls through its own widgets. GUI thread only.

#include <QString>

#include <functional>

class QWidget;
class TDelivery;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixMemoEdit;
class TFendixPanel;
class TFendixScrollBar;
class TFendixScrollBox;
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
