#pragma once

// The base of the store's list pages (ingredient origins, order memos, rider messages), which
// the store-management page shows as its last three tabs. A page shows the current store's
// data when its tab becomes active and says through ReadFailed when that read failed. Also the
// small pieces the pages and their popups share. GUI thread only.

#include "UFendixFormBases.h"
#include "UFendixStyleApply.h"

#include <QImage>
#include <QString>

class TFendixButton;
class TStore;
enum class TToastType;

class TFrameStoreListPage : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameStoreListPage(QWidget *AParent);

    // Shows AStore (nullptr: none) afresh, reading what the page needs.
    virtual void RefreshStore(TStore *AStore) = 0;

signals:
    // The page's data could not be read: the store-management page shows its retry frame.
    void ReadFailed();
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
