#pragma once

// An order the order platform's app handed over could not be created (the app was told so):
// a title, two lines, and two answers. "Open a sheet" (and a press on the dimmed area) ends it
// with mrCancel: the caller opens a sheet filled with what came over. Confirm ends it with mrOk
// and nothing more. Made, run and freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"

class TFrameFailCreateHalvoOrder final : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    explicit TFrameFailCreateHalvoOrder(const TCreateArgs &AArgs);

    // Opens it over the main window; true only for mrOk.
    static bool Execute();

protected:
    void Confirm() override;
    [[nodiscard]] bool HasOrder() const override { return true; }
};
