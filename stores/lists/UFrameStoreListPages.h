#pragma once

// The base of the store's list pages (ingredient origins, order memos, rider messages), which
// the store-management page shows as its last three tabs. A page shows the current store's
// data when its tab becomes active and says through ReadFailed when that read failed. Also what
// the pages and their popups share: the rows of a text list, the popup that words one text, and
// the small pieces. GUI thread only.

#include "UFendixFormBases.h"
#include "UFendixStyleApply.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TStore;
enum class TToastType;

namespace StoreLists {
struct TTextCheck;
}

class TFrameStoreListPage : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameStoreListPage(QWidget *AParent);

    // Shows AStore (nullptr: none) afresh, reading what the page needs.
    virtual void RefreshStore(TStore *AStore) = 0;

    // The reads of the page's list that have ended, well or not (tests wait on it).
    [[nodiscard]] int ReadsEnded() const { return FReadsEnded; }

    // The design width the lists' content takes at most on a wider page, so that the memo,
    // rider-message and origin tabs end their rows at one right edge.
    static constexpr int kContentMaxWidth = 880;

signals:
    // The page's data could not be read: the store-management page shows its retry frame.
    void ReadFailed();

protected:
    void ReadEnded() { ++FReadsEnded; }

private:
    int FReadsEnded = 0;
};

// A row of a text list (an order memo, a rider message): a rounded panel with the text, cut with
// an ellipsis, and "수정" at the right; a row places them, and its own buttons, in LayOut.
class TStoreListRow : public TFendixFormBase
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixLabel *TextLabel() const { return lblContent; }
    [[nodiscard]] TFendixButton *ModifyButton() const { return btnModify; }

protected:
    // ATextName and AModifyKey: the text label's object name and the locale key of "수정".
    TStoreListRow(QWidget *AParent, const char *ATextName, const char *AModifyKey);

    void resizeEvent(QResizeEvent *AEvent) override;
    virtual void LayOut() = 0;
    // The panel over the whole row and the text from ALeft to ARight, centred vertically.
    void PlaceText(int ALeft, int ARight);

    TFendixPanel *panelItem;
    TFendixLabel *lblContent;
    TFendixButton *btnModify;
};

// The rows of a list page: made as the list grows and kept for the next read; the first ACount
// show, the rest hide.
template <class TRow> class TStoreListRows
{
public:
    // AMake makes one row (its connections included). AFill fills the row of index I, and is
    // called with -1 for a hidden row, which lets go of its record.
    void Show(int ACount, const std::function<TRow *()> &AMake,
              const std::function<void(TRow *, int)> &AFill)
    {
        while (static_cast<int>(FRows.size()) < ACount)
            FRows.push_back(AMake());
        FCount = ACount;
        for (int i = 0; i < static_cast<int>(FRows.size()); ++i) {
            TRow *row = FRows[static_cast<std::size_t>(i)];
            AFill(row, i < ACount ? i : -1);
            row->setVisible(i < ACount);
        }
    }
    void HideAll()
    {
        for (TRow *row : FRows)
            row->hide();
        FCount = 0;
    }
    // The rows shown, top to bottom, ATop + i * AStep from the top of their parent.
    void Place(int ALeft, int ATop, int AWidth, int AHeight, int AStep) const
    {
        for (int i = 0; i < FCount; ++i)
            FRows[static_cast<std::size_t>(i)]->setGeometry(ALeft, ATop + i * AStep, AWidth,
                                                            AHeight);
    }
    [[nodiscard]] int Count() const { return FCount; }
    [[nodiscard]] std::vector<TRow *> Shown() const
    {
        return {FRows.begin(), FRows.begin() + FCount};
    }

private:
    std::vector<TRow *> FRows;
    int FCount = 0;
};

// The popup that words one text of a list: its title and description, the text box (the
// popup's own, at BoxRect), under the box the error with its picture and the counter, room of
// the popup's own (from ExtraTop, ALook.ExtraHeight high), then "취소" and the confirm button.
// A save runs the server call it is given while both buttons wait: a failure keeps the popup
// open with the warning toast, a success shows its toast and closes with mrOk. "취소", Esc and
// a press beside the popup close it with mrCancel unless a save is under way: one that ends
// after its popup closed could no longer say how it went, nor have the list read again.
class TFrmStoreListTextPopup : public TFendixPopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCount; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool IsUpdating() const { return FUpdating; }

    // Design sizes at 96 DPI and locale keys.
    struct TLook
    {
        int Width = 0;
        int BoxHeight = 0;
        int ExtraHeight = 0;
        QString TitleKey;
        QString DescKey;
        QString ErrorKey;
        const char *ConfirmName = "btnConfirm";
        QString ConfirmKey;
    };

protected:
    TFrmStoreListTextPopup(const TCreateArgs &AArgs, const TLook &ALook);

    // Where the text box goes, and where the popup's own room begins.
    [[nodiscard]] QRect BoxRect() const;
    [[nodiscard]] int ExtraTop() const;

    // The widget that takes the typing: it has the focus when the popup shows, so that staff
    // type at once.
    [[nodiscard]] virtual QWidget *TypingTarget() const = 0;
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    // The text box's text changed (and once a save has ended): ShowCheck with its check.
    virtual void TextChanged() = 0;
    virtual void ConfirmClicked() = 0;
    // The counter of ACheck, red with the error while AWarn; confirm while the check allows it
    // and nothing is being saved.
    void ShowCheck(const StoreLists::TTextCheck &ACheck, bool AWarn);
    // Runs AStart, which starts the server call and calls AEnded(saved) when it ends.
    using TSaveEnded = std::function<void(bool ASaved)>;
    void Save(const std::function<void(const TSaveEnded &AEnded)> &AStart,
              const QString &AFailedKey, const QString &ASavedKey);

    TFendixPanel *panelMain;
    TFendixLabel *lblCount;
    TFendixImage *imgError;
    TFendixLabel *lblError;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;

private:
    int FBoxHeight;
    int FWidth;
    bool FUpdating = false;
};

namespace StoreListParts {

// A toast of the locale text of AKey over the main window.
void ShowToast(const QString &AKey, TToastType AType);
// A button of AStyleId named AName with the locale text of AKey (ADesign until it is applied).
TFendixButton *Button(QWidget *AParent, const char *AStyleId, const char *AName, const char *AKey,
                      const char *ADesign);

// Gives AControl the style AStyleId (a counter turning red) and applies it when it changes.
template <class T> void Restyle(T *AControl, const QString &AStyleId)
{
    if (AControl->StyleId() == AStyleId)
        return;
    AControl->SetStyleId(AStyleId);
    ApplyStyle(AControl, {});
}

// The small round pictures beside an error and an explanation, drawn here: a red disc with a
// white "!", a grey ring with an "i". ASizePx wide and high.
[[nodiscard]] QImage ErrorIcon(int ASizePx);
[[nodiscard]] QImage InfoIcon(int ASizePx);

} // namespace StoreListParts
