#pragma once

// Asked after a sign-in whose password no longer meets the password rule: the user changes it
// now (with the session's own access token) or later. It ends only through its two buttons:
// OK once the new password is stored (the current user then holds its digest and counts as
// signed out, so the login signs in again with it), Cancel for "later". Closing, Esc and the
// dimmed area leave it open. Objects: [the window over which toasts are shown]; data: [the
// login ID] (optional: the current user's otherwise). GUI thread only.

#include "UFendixFormBases.h"
#include "UPasswordChangeBoxes.h"

class TFendixButton;
class TFendixLabel;

class TFrmChangeInvalidPassword final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmChangeInvalidPassword(const TCreateArgs &AArgs);

    // True when the password was changed.
    static bool Execute(QWidget *AOwner);

    [[nodiscard]] bool Updating() const { return FUpdating; }
    void ChangePassword();
    void ChangeLater();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblDesc01 = nullptr;
    TFendixLabel *lblDesc02 = nullptr;
    TFendixLabel *lblDesc03 = nullptr;
    TPasswordChangeBoxes Boxes;
    TFendixButton *btnChangeLater = nullptr;
    TFendixButton *btnChangePassword = nullptr;

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void UpdateActions();

    QWidget *FOwnerForm = nullptr;
    QString FLoginId;
    bool FUpdating = false;
    bool FChanged = false;
};
