#pragma once

// How the sign-in windows make and wire their controls, in one place: a control with its
// style and design geometry, the boxes with their locale titles, the password boxes with the
// eye that shows or masks them, digits-only pasting, a box's rule with its hint, and the
// entering, leaving and Enter of a box. Design pixels: the form scales them with itself when it
// is initialised. GUI thread only.

#include "UComponentUtils.h"
#include "USignInRules.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;

// The login window's frames: their design size and the inset of their content.
inline constexpr int kLoginFrameWidth = 384;
inline constexpr int kLoginFrameHeight = 467;
inline constexpr int kLoginFrameInset = 32;
inline constexpr int kLoginFrameContentWidth = kLoginFrameWidth - 2 * kLoginFrameInset;

template <class T> T *MakeControl(QWidget *AParent, const QString &AStyleId, const QRect &AGeometry)
{
    auto *control = new T(AParent);
    control->SetStyleId(AStyleId);
    control->setGeometry(AGeometry);
    return control;
}

// A label with the text of a locale key (none: set at run time).
TFendixLabel *MakeTextLabel(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                            const QRect &AGeometry,
                            TAlignment AAlignment = TAlignment::taLeftJustify);
// A label of several lines (word-wrapped) with the text of a locale key.
TFendixLabel *MakeWrappedLabel(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                               const QRect &AGeometry,
                               TAlignment AAlignment = TAlignment::taLeftJustify);
TFendixButton *MakeTextButton(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                              const QRect &AGeometry);
TFendixLinkLabel *MakeTextLink(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                               const QRect &AGeometry);
// The title line at the top of a login window's frame.
TFendixLabel *MakeLoginFrameTitle(QWidget *AFrame, const QString &AKey);
// An input box with its title (a locale key) inside, its hint line under it; its title and text
// stand kEditTextInset in from its border, as in the windows' other boxes.
TFendixEdit *MakeInputBox(QWidget *AParent, const QString &ATitleKey, const QRect &AGeometry,
                          int AMaxLength = 0);
// A box for digits (typed, pasted: only the digits of a pasted text are kept).
TFendixEdit *MakeDigitsBox(QWidget *AParent, const QString &ATitleKey, const QRect &AGeometry,
                           int AMaxLength);

// Turns ABox into a password box: masked with "*", its inner button (the eye) shows or masks
// the text. With ASwallowBlanks a typed blank never reaches the box.
void MakePasswordBox(TFendixEdit *ABox, bool ASwallowBlanks);
void SetPasswordMasked(TFendixEdit *ABox, bool AMasked);
[[nodiscard]] bool IsPasswordMasked(const TFendixEdit *ABox);

// ABox checks its text with ARule when validated and shows the rule's hint when broken.
void SetBoxRule(TFendixEdit *ABox, std::function<TFieldCheck(const QString &)> ARule);
// AHandler(true) when the focus enters ABox, AHandler(false) when it leaves it.
void OnBoxFocus(TFendixEdit *ABox, std::function<void(bool AEntered)> AHandler);
// ABox checks itself on entering it, on every change and on leaving it; AAfter runs then.
void ValidateOnEveryTouch(TFendixEdit *ABox, std::function<void()> AAfter);
// AHandler when Enter is pressed in ABox; the key goes no further.
void OnBoxEnter(TFendixEdit *ABox, std::function<void()> AHandler);
// Focuses ABox when it can take the focus.
void FocusBox(TFendixEdit *ABox);

// A record handed to a popup among its objects (the popup base carries Qt objects only). The
// record stays its owner's; the holder lives on the opener's stack for the popup's run.
template <class T> class TRecordHolder final : public QObject
{
public:
    explicit TRecordHolder(T *ARecord) : FRecord(ARecord) {}
    [[nodiscard]] T *Record() const { return FRecord; }
    // The record held by AObject when it holds a T, else nullptr.
    [[nodiscard]] static T *Of(QObject *AObject)
    {
        auto *holder = dynamic_cast<TRecordHolder<T> *>(AObject);
        return holder ? holder->Record() : nullptr;
    }

private:
    T *FRecord;
};

// The locale lookup the rules take.
[[nodiscard]] TSignInText SignInText();
