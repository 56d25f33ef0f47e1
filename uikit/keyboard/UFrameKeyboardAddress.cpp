/*
 * Builds the detail-address pad from a table of keys and turns a released key into an edit of the
 * target's text. The constructor lays out the table's keys, the editing keys and the link to the
 * letter pad, then styles them. HandleKeyboardEvent passes the action to the shared HitTest with
 * two callbacks: one edits the target through EditTarget, the other answers for the link. The
 * key's object name ties table, constructor and EditTarget together, so a renamed key has to
 * change in each.
 */
#include "UFrameKeyboardAddress.h"

#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"

namespace {

// Columns step by 118 and keys are 104 wide, leaving gaps of 14; rows step by 48 with a height of
// 40, leaving gaps of 8. The last column ends at 755 + 104 = 859.
constexpr int kAddressColumns[] = {165, 283, 401, 519, 637, 755};
constexpr int kAddressRows[] = {20, 68, 116, 164};

struct TAddressKey
{
    const char *Name;
    const char *Caption;
    int Column;
    int Row;
};

// Keys whose caption is appended to the text.
const TAddressKey kAppendKeys[] = {
    {"btn1", "1", 0, 0},          {"btn2", "2", 1, 0},           {"btn3", "3", 2, 0},
    {"btnBunji", "번지", 3, 0},   {"btnDong", "동", 4, 0},       {"btnHo", "호", 5, 0},
    {"btn4", "4", 0, 1},          {"btn5", "5", 1, 1},           {"btn6", "6", 2, 1},
    {"btnFloor", "층", 3, 1},     {"btnBasement", "지하", 4, 1}, {"btnGround", "지층", 5, 1},
    {"btn7", "7", 0, 2},          {"btn8", "8", 1, 2},           {"btn9", "9", 2, 2},
    {"btnRooftop", "옥탑", 3, 2}, {"btnMinus", "-", 4, 2},       {"btnSlash", "/", 5, 2},
    {"btn0", "0", 1, 3},
};

// The indexes are not checked: AColumn must be 0 to 5 and ARow 0 to 3.
QRect AddressKeyRect(int AColumn, int ARow)
{
    return QRect(kAddressColumns[AColumn], kAddressRows[ARow], 104, 40);
}

} // namespace

TFrameKeyboardAddress::TFrameKeyboardAddress(QWidget *AParent) : TFrameKeyboardBase(AParent)
{
    setWindowTitle(QStringLiteral("주소입력 키보드"));
    const QString small = QStringLiteral("buttons-keyboard-deep-grey-small");
    for (const TAddressKey &k : kAppendKeys) {
        const QString caption = QString::fromUtf8(k.Caption);
        // Only a one-character digit gets the general style: "7" passes, "동" fails on isDigit and
        // "번지" already on its length.
        const bool digit = caption.size() == 1 && caption[0].isDigit();
        AddKey(QString::fromLatin1(k.Name), caption,
               digit ? QStringLiteral("buttons-keyboard-general") : small,
               AddressKeyRect(k.Column, k.Row));
    }
    AddKey(QStringLiteral("btnEraseAll"), QStringLiteral("지움"),
           QStringLiteral("buttons-keyboard-general-small"), AddressKeyRect(0, 3));
    // The caption is empty because the key shows an icon; EditTarget recognises it by name and
    // never types its text.
    AddKey(QStringLiteral("btnBackspace"), QString(), small, AddressKeyRect(2, 3),
           IconIndex(TKeyboardIcon::kiBackspace));
    AddKey(QStringLiteral("btnPrev"), QStringLiteral("<"), small, AddressKeyRect(3, 3));
    AddKey(QStringLiteral("btnNext"), QStringLiteral(">"), small, AddressKeyRect(4, 3));
    AddKey(QStringLiteral("btnSpace"), QStringLiteral("space"), small, AddressKeyRect(5, 3));

    AddChangeLink(QStringLiteral("문자입력   키보드 전환"));
    // Comes last so that the style pass finds every key and the link already on the panel.
    InitializePad();
}

TKeyboardHit TFrameKeyboardAddress::HandleKeyboardEvent(TKeyAction AAction,
                                                        const QPoint &AGlobalPoint,
                                                        QWidget *ATargetControl)
{
    // HitTest restyles the pad before it calls back, so the target is held weakly; if it has gone
    // by then, EditTarget receives null and does nothing.
    const QPointer<QWidget> target(ATargetControl);
    return HitTest(
        AAction, AGlobalPoint,
        [this, target](TFendixButton *AKey) {
            EditTarget(AKey, target);
            return TKeyboardHit{KeyboardHits::hrHandled, {}, false};
        },
        [this](QWidget *AChild, TKeyAction AKeyAction) -> std::optional<int> {
            // No answer lets HitTest go on and treat the spot as bare panel.
            if (!IsChangeLink(AChild))
                return std::nullopt;
            // The switch waits for the release; the press alone reports hrNone.
            if (AKeyAction == TKeyAction::kaPress)
                return KeyboardHits::hrNone;
            ResetKeyboardLayout();
            return KeyboardHits::hrToKorean;
        });
}

void TFrameKeyboardAddress::EditTarget(const TFendixButton *AKey, QWidget *ATargetControl)
{
    QWidget *editor = KeyboardEditorOf(ATargetControl);
    if (!editor)
        return;
    const QString name = AKey->objectName();
    const QString text = EditorText(editor);
    // The five editing keys are matched by name; any other key types its own caption, so a new
    // entry in kAppendKeys needs no branch here.
    if (name == QStringLiteral("btnEraseAll"))
        SetEditorTextAtEnd(editor, QString());
    else if (name == QStringLiteral("btnBackspace"))
        SetEditorTextAtEnd(editor, WithoutLastGrapheme(text));
    else if (name == QStringLiteral("btnPrev"))
        SetEditorCursorPosition(editor, std::max(0, EditorCursorPosition(editor) - 1));
    else if (name == QStringLiteral("btnNext"))
        SetEditorCursorPosition(editor, EditorCursorPosition(editor) + 1);
    else if (name == QStringLiteral("btnSpace"))
        TypeAtEditorEnd(editor, QStringLiteral(" "));
    else
        TypeAtEditorEnd(editor, AKey->Text());
}
