#pragma once

// The question whether an order's unsaved changes may be dropped: a title, a line of
// description, cancel (keep the changes) and confirm (drop them). Made, run and freed by each
// Execute. GUI thread only.

#include "UOrderPopupForms.h"

class TFrmDiscardOrderChanges final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    explicit TFrmDiscardOrderChanges(const TCreateArgs &AArgs);

    // Opens it over the main window; true when the changes may be dropped.
    static bool Execute(TFendixFormAnalytic *ACaller);

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }
};
