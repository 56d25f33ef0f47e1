#pragma once

#include "KitTestSupport.h"
#include "UFendixFormBases.h"

#include <QColor>
#include <QImage>
#include <QInputMethodEvent>

class TColorSet;

// Helpers of the edit box, memo edit and drop-down box tests.

// Label colours that tell the states apart.
inline const QColor kLabelNormal(0x50, 0x50, 0x50);
inline const QColor kLabelFocused(0x10, 0x30, 0xF0);
inline const QColor kLabelInvalid(0xF0, 0x20, 0x20);
void SetLabelColors(TColorSet &ASet);

// Delivers posted events (the kit's messages hop from the form to its controls) until none are
// left.
void FlushPosted();

// Sends an input-method event: a composition (preedit) or a committed text.
void SendPreedit(QWidget *ATarget, const QString &APreedit);
void SendCommit(QWidget *ATarget, const QString &ACommit, const QString &ANextPreedit = {});

// The number of pixels that differ.
[[nodiscard]] int DifferentPixels(const QImage &A, const QImage &B);

// A form of the kit at 400 x 400, at design scale.
class TEditTestForm final : public TFendixFormBase
{
public:
    TEditTestForm();

private:
    TDesignSizeScreens FScreens;
};
