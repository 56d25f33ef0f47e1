#pragma once

#include "UComponentTypes.h"
#include "UFendixFormBases.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class TFendixButton;
class TFendixImage;
class TFendixImageCollection;
class TFendixLabel;
class TFendixPanel;

// The parts the three on-screen key pads share: the pad's panel of keys, its shrink key, its
// generated icons, the pressed look and the hit test. A pad takes no mouse events and no focus
// itself: the keyboard window hands it each press and release with its screen point and the
// pad answers with what to do (TKeyboardHit). GUI thread only.

// What a press or release on a pad asks of the keyboard window.
namespace KeyboardHits {
inline constexpr int hrNone = 0;       // not on the pad
inline constexpr int hrHandled = -1;   // on the pad, nothing to type
inline constexpr int hrShrink = -2;    // reduce the keyboard to its handle
inline constexpr int hrToAddress = -3; // switch to the address pad
inline constexpr int hrToKorean = -4;  // switch to the Korean letter pad
} // namespace KeyboardHits

struct TKeyboardHit
{
    // A Qt key (> 0) to type, or one of KeyboardHits.
    int Code = KeyboardHits::hrNone;
    // What the key types (a letter, jamo, digit, symbol or space); empty for Backspace, Enter.
    QString Text;
    // The key goes out with Shift held.
    bool Shift = false;
};

enum class TKeyAction { kaPress, kaRelease };

// The icons of the pads, drawn by the program at 1x, 2x and 3x.
enum class TKeyboardIcon { kiBackspace, kiReturn, kiShift, kiShrink, kiShow, kiChange };

class TFrameKeyboardBase : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kPadWidth = 1024;
    static constexpr int kPadHeight = 224;

    explicit TFrameKeyboardBase(QWidget *AParent = nullptr);
    ~TFrameKeyboardBase() override;

    [[nodiscard]] TFendixPanel *PanelMain() const { return FPanelMain; }
    [[nodiscard]] TFendixImage *ImgShrink() const { return FImgShrink; }
    [[nodiscard]] TFendixImageCollection *ImgIcons() const { return FImgIcons; }
    // The pad's key of that object name (tests and the window), or nullptr.
    [[nodiscard]] TFendixButton *Key(const QString &AName) const;

    // Restores the keys' normal look (re-applies the pad's style pass).
    virtual void ResetKeyboardLayout();

protected:
    // A pad is built at design size and scaled with the keyboard window that holds it.
    [[nodiscard]] double FormInitialScale() const override { return 1.0; }
    // Styles the finished pad (the end of each pad's constructor); a style failure is logged
    // and the pad stays usable.
    void InitializePad();

    // A key of the pad at its design rectangle.
    TFendixButton *AddKey(const QString &AName, const QString &ACaption, const QString &AStyleId,
                          const QRect &ADesignRect, int AIconIndex = -1);
    [[nodiscard]] int IconIndex(TKeyboardIcon AIcon) const;
    // The link to the other pad (icon and caption) at the pad's lower left.
    void AddChangeLink(const QString &ACaption);
    void SetChangeLinkVisible(bool AVisible);
    [[nodiscard]] bool IsChangeLink(const QWidget *AChild) const;
    // The visible child of the panel that holds AGlobalPoint, first in child order; nullptr
    // when none does.
    [[nodiscard]] QWidget *ChildAt(const QPoint &AGlobalPoint) const;
    [[nodiscard]] bool PanelHolds(const QPoint &AGlobalPoint) const;
    // The press look of a key: its normal back and text colours become its pressed ones.
    void ShowPressedLook(TFendixButton *AKey);
    // The hit test shared by the pads: the pressed look on a press over a key, the shrink key,
    // the bare panel. AKeyRelease answers a release over a key (after the reset).
    using TKeyRelease = std::function<TKeyboardHit(TFendixButton *)>;
    using TOtherChild = std::function<std::optional<int>(QWidget *, TKeyAction)>;
    TKeyboardHit HitTest(TKeyAction AAction, const QPoint &AGlobalPoint,
                         const TKeyRelease &AKeyRelease, const TOtherChild &AOtherChild = {});

private:
    TFendixPanel *FPanelMain;
    TFendixImage *FImgShrink;
    TFendixImageCollection *FImgIcons;
    TFendixImage *FImgChangeKeyboard = nullptr;
    TFendixLabel *FLblChangeKeyboard = nullptr;
};

// The editor inside a target control: the control itself when it is a line edit, plain text
// edit or rich text edit, else its focus proxy or first such child; nullptr when it has none.
[[nodiscard]] QWidget *KeyboardEditorOf(QWidget *ATarget);
// Text and caret of such an editor (empty / 0 for anything else).
[[nodiscard]] QString EditorText(const QWidget *AEditor);
[[nodiscard]] int EditorCursorPosition(const QWidget *AEditor);
void SetEditorCursorPosition(QWidget *AEditor, int APosition);
// Replaces the editor's text and puts the caret at the end.
void SetEditorTextAtEnd(QWidget *AEditor, const QString &AText);
// Types AText at the end of AEditor's text as a committed input: a kit box admits it by its
// rules (its character limit) as it admits any typing; the caret ends after it.
void TypeAtEditorEnd(QWidget *AEditor, const QString &AText);
// AText without its last grapheme (an emoji goes whole).
[[nodiscard]] QString WithoutLastGrapheme(const QString &AText);
