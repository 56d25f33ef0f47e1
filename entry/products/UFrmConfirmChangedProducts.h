#pragma once

// The question before the changed lines of the order products picker are dropped: cancel stays
// in the picker with the changes, confirm leaves it and drops them. Made, run and freed by each
// Execute. GUI thread only.

#include "UOrderPopupForms.h"

class TFrmConfirmChangedProducts final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    explicit TFrmConfirmChangedProducts(const TCreateArgs &AArgs);

    // Opens it over the main window; true when the changes may be dropped.
    static bool Execute(TFendixFormAnalytic *ACaller);

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }
};
