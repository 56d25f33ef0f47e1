#pragma once

// The popup that tells the store that an order can no longer be reordered (its time for a
// reorder has passed): a title, a line of description and the confirm button, which closes it.
// Made, run and freed by each Execute. GUI thread only.

#include "UFendixFormBases.h"

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

class TFrmCannotReorder final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmCannotReorder(const TCreateArgs &AArgs);

    // Opens it over the main window without a caller and waits until it is closed.
    static void Execute();

    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnConfirm;
};
