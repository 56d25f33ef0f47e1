#pragma once

// The question whether an order's unsaved changes may be dropped: a title, a line of
// description, cancel (keep the changes) and confirm (drop them). Made, run and freed by each
// Execute. GUI thread only.

#include "UFendixFormBases.h"

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

class TFrmDiscardOrderChanges final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmDiscardOrderChanges(const TCreateArgs &AArgs);

    // Opens it over the main window; true when the changes may be dropped.
    static bool Execute(TFendixFormAnalytic *ACaller);

    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
