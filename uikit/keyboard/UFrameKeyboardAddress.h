#pragma once

#include "UFrameKeyboardBase.h"

// The detail-address pad: digits and the words of a Korean detail address (번지, 동, 호, 층,
// 지하, 지층, 옥탑), "-" and "/", caret moves, erase-all and Backspace. It edits the target's
// text itself (appending at the end), so no composition is involved. GUI thread only.
class TFrameKeyboardAddress final : public TFrameKeyboardBase
{
    Q_OBJECT
public:
    explicit TFrameKeyboardAddress(QWidget *AParent = nullptr);

    // Always hrHandled on a key; the key has edited ATargetControl's editor when it has one.
    TKeyboardHit HandleKeyboardEvent(TKeyAction AAction, const QPoint &AGlobalPoint,
                                     QWidget *ATargetControl);

private:
    void EditTarget(const TFendixButton *AKey, QWidget *ATargetControl);
};
