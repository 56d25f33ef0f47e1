#pragma once

// The popup that tells the store that an order can no longer be reordered (its time for a
// reorder has passed): a title, a line of description and the confirm button, which closes it.
// Made, run and freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"

class TFrmCannotReorder final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    explicit TFrmCannotReorder(const TCreateArgs &AArgs);

    // Opens it over the main window without a caller and waits until it is closed.
    static void Execute();

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }
};
