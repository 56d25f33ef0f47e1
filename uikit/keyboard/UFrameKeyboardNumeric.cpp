/*
 * Lays out a digit pad as a grid of named keys and turns a touch into a key code and its text. The
 * constructor names the keys; HandleNumericKeyboard has the base class do the hit test and
 * GetVKeyValue reads the meaning back from the object name. A key renamed in one place must be
 * renamed in the other.
 */
#include "UFrameKeyboardNumeric.h"

#include "UFendixButtons.h"

namespace {

constexpr int kNumericColumns[] = {165, 402, 639};
constexpr int kNumericRows[] = {20, 68, 116, 164};

QRect NumericKeyRect(int AColumn, int ARow)
{
    // Columns are 237 apart and rows 48, so keys of 220 by 40 leave gaps of 17 and 8.
    return QRect(kNumericColumns[AColumn], kNumericRows[ARow], 220, 40);
}

} // namespace

TFrameKeyboardNumeric::TFrameKeyboardNumeric(QWidget *AParent) : TFrameKeyboardBase(AParent)
{
    const QString outlined = QStringLiteral("buttons-keyboard-outlined");
    // Digit 5 gives column 4 % 3 = 1 and row 4 / 3 = 1, hence position 402, 68.
    for (int digit = 1; digit <= 9; ++digit)
        AddKey(QStringLiteral("btn0%1").arg(digit), QString::number(digit), outlined,
               NumericKeyRect((digit - 1) % 3, (digit - 1) / 3));
    AddKey(QStringLiteral("btnBackspace"), QString(), QStringLiteral("buttons-keyboard-deep-grey"),
           NumericKeyRect(0, 3), IconIndex(TKeyboardIcon::kiBackspace));
    AddKey(QStringLiteral("btn00"), QStringLiteral("0"), outlined, NumericKeyRect(1, 3));
    AddKey(QStringLiteral("btnReturn"), QString(), QStringLiteral("buttons-keyboard-blue"),
           NumericKeyRect(2, 3), IconIndex(TKeyboardIcon::kiReturn));
    InitializePad();
}

TKeyboardHit TFrameKeyboardNumeric::GetVKeyValue(const QWidget *AControl) const
{
    if (!AControl)
        return {};
    const QString name = AControl->objectName();
    if (name == QStringLiteral("btnReturn"))
        return TKeyboardHit{Qt::Key_Return, {}, false};
    if (name == QStringLiteral("btnBackspace"))
        return TKeyboardHit{Qt::Key_Backspace, {}, false};
    // btn07 yields Qt::Key_0 + 7 with the text 7; the length test rejects longer names.
    if (name.size() == 5 && name.startsWith(QStringLiteral("btn0")) && name[4].isDigit()) {
        const int digit = name[4].digitValue();
        return TKeyboardHit{Qt::Key_0 + digit, QString::number(digit), false};
    }
    return {};
}

TKeyboardHit TFrameKeyboardNumeric::HandleNumericKeyboard(TKeyAction AAction,
                                                          const QPoint &AGlobalPoint)
{
    return HitTest(AAction, AGlobalPoint,
                   [this](TFendixButton *AKey) { return GetVKeyValue(AKey); });
}
