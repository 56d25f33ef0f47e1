#pragma once

// Parts the menu editors share: their column (the boxes above, the buttons under them), their
// edit boxes (title inside, hint on the title), the price box that shows bare digits while typed
// in and the won amount otherwise, the hint text of an invalid box, the current store, the
// toasts, and what a click on a row of the products or options table does. GUI thread only.

#include "UFrmToastMessage.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>

class QEvent;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBox;
class TFendixTableView;
class QWidget;

namespace StoreProductEditorParts {

// The column of an editor over the whole of its frame: the fields (a title, boxes one under
// another, then an area that takes the room left) in a scroll box, and under them the delete and
// confirm buttons side by side (confirm alone while delete is hidden). A frame shorter than the
// fields need scrolls them: the buttons stay in view and never cover a box.
class TEditorColumn
{
public:
    // The background panel over AFrame, with the scroll box of the fields on it.
    explicit TEditorColumn(QWidget *AFrame);
    // The parent of the buttons.
    [[nodiscard]] TFendixPanel *Main() const { return FMain; }
    // The parent of the title, the boxes and the area.
    [[nodiscard]] TFendixPanel *Fields() const { return FFields; }
    [[nodiscard]] TFendixScrollBox *Box() const { return FBox; }
    // Lays the column out on the frame; a hidden box takes no room. AArea (none: null) gets at
    // least AAreaMinimum design pixels.
    void LayOut(TFendixLabel *ATitle, std::initializer_list<QWidget *> ABoxes, QWidget *AArea,
                int AAreaMinimum, TFendixButton *ADelete, TFendixButton *AConfirm);
    // The title and the buttons of a new record (titled by the locale key ANewTitleKey, no
    // delete button, "create") or of the record named AName ("modify").
    static void ShowEditType(bool ACreating, const QString &ANewTitleKey, const QString &AName,
                             TFendixLabel *ATitle, TFendixButton *ADelete, TFendixButton *AConfirm);

private:
    QWidget *FFrame;
    TFendixPanel *FMain;
    TFendixScrollBox *FBox;
    TFendixPanel *FFields;
};

// An edit box of the editors named AName, titled by the locale key ATitleKey (ADesignTitle
// while the key has no text).
[[nodiscard]] TFendixEdit *EditBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                                   const char *ADesignTitle);
// The same for a price: digits only while typed in, right-aligned.
[[nodiscard]] TFendixEdit *PriceBox(QWidget *AParent, const char *AName, const char *ATitleKey,
                                    const char *ADesignTitle);
// What a price box does when its inner edit takes or leaves the focus (AEvent of the box's
// inner edit); true when AEvent was such a change.
bool PriceFocusChanged(TFendixEdit *ABox, const QEvent *AEvent);
// The text of an invalid box: the title, " - " and the hint.
[[nodiscard]] QString TitledHint(const QString &ATitleKey, const QString &AHint);
// The current store's id, 0 without one.
[[nodiscard]] int CurrentStoreId();
// A toast with the locale text of AKey on the main window.
void Toast(const QString &AKey, TToastType AType);

// A click on a row of a menu table (products or options), one rule for both: the page is asked
// for the editor on AId (AOpen answers false when the editor kept the record it holds, its input
// not let go); the table then marks the row of the record the editor holds: AId's, or after a
// refusal AHeldId's (none when that record is not on the page). ARowIds are the ids of the page's
// rows, top to bottom. Returns the id of the record the editor holds.
int EditFromTable(TFendixTableView *ATable, const QList<int> &ARowIds, int AId, int AHeldId,
                  const std::function<bool(int AId)> &AOpen);

} // namespace StoreProductEditorParts
