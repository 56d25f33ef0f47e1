#pragma once

#include "UFrameKeyboardBase.h"

// The telephone-style digit pad: 1 to 9 in three rows, then Backspace, 0 and Return.
// GUI thread only.
class TFrameKeyboardNumeric final : public TFrameKeyboardBase
{
    Q_OBJECT
public:
    explicit TFrameKeyboardNumeric(QWidget *AParent = nullptr);

    TKeyboardHit HandleNumericKeyboard(TKeyAction AAction, const QPoint &AGlobalPoint);
    // The key and text a key of this pad types (Code 0 for anything else).
    [[nodiscard]] TKeyboardHit GetVKeyValue(const QWidget *AControl) const;
};
