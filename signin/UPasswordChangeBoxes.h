#pragma once

// The three boxes of a password change (the current password, the new one and its
// confirmation) with their rules, shared by the change-invalid-password popup and the
// change-expired-password frame. Each box checks itself on entering it, on every change and on
// leaving it; its eye shows or masks it. GUI thread only.

#include <QString>

#include <functional>

class QWidget;
class TFendixEdit;

class TPasswordChangeBoxes final
{
public:
    // Makes the boxes in AParent, AWidth wide, the first at ATop and each next one AStep lower
    // (design pixels).
    void Make(QWidget *AParent, int ALeft, int ATop, int AWidth, int AStep);

    // Checks the current, new and confirmation boxes in this order, stopping at the first
    // invalid one; true when all three are valid.
    bool ValidateAll();
    [[nodiscard]] bool AllValid() const;
    [[nodiscard]] bool AllFilled() const;
    // Empties and masks the boxes and shows them valid.
    void Clear();
    [[nodiscard]] QString NewPassword() const;
    // The new password's digest as it is sent and stored.
    [[nodiscard]] QString NewPasswordHash() const;

    // Runs after each change of a box (the window updates its buttons).
    std::function<void()> OnChanged;

    TFendixEdit *edtCurrentPassword = nullptr;
    TFendixEdit *edtNewPassword = nullptr;
    TFendixEdit *edtConfirmNewPassword = nullptr;
};
