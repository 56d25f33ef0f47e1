#pragma once

// Parts the menu editors share: their edit boxes (title inside, hint on the title), the price
// box that shows bare digits while typed in and the won amount otherwise, the hint text of an
// invalid box, the current store and the toasts. GUI thread only.

#include "UFrmToastMessage.h"

#include <QObject>
#include <QString>

class QEvent;
class TFendixEdit;
class QWidget;

namespace StoreProductEditorParts {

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

} // namespace StoreProductEditorParts
