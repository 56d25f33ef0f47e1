/*
 * Makes the labels, buttons, links and input boxes of the sign-in windows and gives the boxes
 * their behaviour. Focus, Enter and blank handling go through one event filter per box, found or
 * made by WatcherOf, while validation hangs on the box's own OnValidate. The setters can be
 * combined on one box, but each holds a single handler, so a later call replaces the earlier one.
 */
#include "USignInControls.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixInnerButtons.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "ULocales.h"
#include "USignInPictures.h"
#include "UStringUtils.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Watches a box's inner edit: its focus, Enter, and (for password boxes) blanks.
class TBoxWatcher final : public QObject
{
public:
    explicit TBoxWatcher(QObject *AParent) : QObject(AParent) {}

    std::function<void(bool)> OnFocus;
    std::function<void()> OnEnter;
    bool SwallowBlanks = false;

protected:
    // Returning true keeps the event from the inner edit. Focus changes are only observed and
    // still reach it.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (OnFocus)
                OnFocus(AEvent->type() == QEvent::FocusIn);
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(AEvent);
            if (SwallowBlanks && key->key() == Qt::Key_Space)
                return true;
            if (OnEnter && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                // The handler may close the window: the key is taken before it runs.
                const std::function<void()> handler = OnEnter;
                // Runs from a copy, because the handler may destroy the box and this watcher with
                // it; no member is touched afterwards.
                handler();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

// Gives the box's one watcher, made on first use, so that the focus, Enter and blank settings meet
// in the same object. The inner edit owns it, and it goes with the box.
TBoxWatcher &WatcherOf(TFendixEdit *ABox)
{
    QLineEdit *inner = ABox->InnerEdit();
    TBoxWatcher *watcher = nullptr;
    // The watcher class has no Q_OBJECT, so it is found by dynamic_cast and not by qobject_cast.
    for (QObject *child : inner->children())
        if (auto *found = dynamic_cast<TBoxWatcher *>(child))
            watcher = found;
    if (!watcher) {
        watcher = new TBoxWatcher(inner);
        inner->installEventFilter(watcher);
    }
    return *watcher;
}

} // namespace

TFendixLabel *MakeTextLabel(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                            const QRect &AGeometry, TAlignment AAlignment)
{
    auto *label = MakeControl<TFendixLabel>(AParent, AStyleId, AGeometry);
    label->SetTextLocaleId(AKey);
    label->SetAlignment(AAlignment);
    return label;
}

TFendixLabel *MakeWrappedLabel(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                               const QRect &AGeometry, TAlignment AAlignment)
{
    TFendixLabel *label = MakeTextLabel(AParent, AStyleId, AKey, AGeometry, AAlignment);
    label->SetMultiLine(true);
    return label;
}

TFendixButton *MakeTextButton(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                              const QRect &AGeometry)
{
    auto *button = MakeControl<TFendixButton>(AParent, AStyleId, AGeometry);
    button->SetTextLocaleId(AKey);
    return button;
}

TFendixLinkLabel *MakeTextLink(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                               const QRect &AGeometry)
{
    auto *link = MakeControl<TFendixLinkLabel>(AParent, AStyleId, AGeometry);
    link->SetTextLocaleId(AKey);
    link->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    return link;
}

TFendixLabel *MakeLoginFrameTitle(QWidget *AFrame, const QString &AKey)
{
    return MakeTextLabel(AFrame, QStringLiteral("labels-h2"), AKey,
                         QRect(kLoginFrameInset, 30, kLoginFrameContentWidth, 32));
}

TFendixEdit *MakeInputBox(QWidget *AParent, const QString &ATitleKey, const QRect &AGeometry,
                          int AMaxLength)
{
    auto *box = MakeControl<TFendixEdit>(AParent, QStringLiteral("edits-focused"), AGeometry);
    box->SetLabelSpacing(kEditTextInset);
    box->SetTitleLocaleId(ATitleKey);
    // Zero or a negative AMaxLength sets no limit here.
    if (AMaxLength > 0)
        box->SetMaxLength(AMaxLength);
    box->SetImeMode(TImeMode::imAlpha);
    box->SetKeyboardType(TKeyboardType::ktAlphabetic);
    return box;
}

TFendixEdit *MakeDigitsBox(QWidget *AParent, const QString &ATitleKey, const QRect &AGeometry,
                           int AMaxLength)
{
    TFendixEdit *box = MakeInputBox(AParent, ATitleKey, AGeometry, AMaxLength);
    box->SetNumbersOnly(true);
    box->SetKeyboardType(TKeyboardType::ktNumeric);
    // Pasted text is reduced to its digits first: "12-34 5" becomes "12345".
    box->OnBeforePaste = [](QObject *, QString &AText, bool &AHandled) {
        AText = StringUtil().RemoveNonNumeric(AText);
        AHandled = true;
    };
    return box;
}

// Call it once for a box: a second call would connect the eye twice, and each click would then
// mask and unmask at once.
void MakePasswordBox(TFendixEdit *ABox, bool ASwallowBlanks)
{
    ABox->SetShowButton(true);
    ABox->SetImageCollection(&SignInImages());
    SetPasswordMasked(ABox, true);
    QObject::connect(ABox, &TFendixEdit::EditChildButtonClick, ABox,
                     [ABox] { SetPasswordMasked(ABox, !IsPasswordMasked(ABox)); });
    WatcherOf(ABox).SwallowBlanks = ASwallowBlanks;
}

// The password character is the only record of the state; the eye's picture is changed along with
// it so that the two agree.
void SetPasswordMasked(TFendixEdit *ABox, bool AMasked)
{
    ABox->SetPasswordChar(AMasked ? QChar(u'*') : QChar());
    ABox->InnerButton()->SetImageIndex(AMasked ? SignInPictures::piEyeOff : SignInPictures::piEye);
}

bool IsPasswordMasked(const TFendixEdit *ABox)
{
    // A null character means the text is shown plainly.
    return !ABox->PasswordChar().isNull();
}

// Turns a rule into the box's validation: each check sets both the validity and the hint shown
// when invalid. It replaces an earlier OnValidate.
void SetBoxRule(TFendixEdit *ABox, std::function<TFieldCheck(const QString &)> ARule)
{
    ABox->OnValidate = [ABox, rule = std::move(ARule)](QObject *, const QString &AText,
                                                       bool &AValid) {
        const TFieldCheck check = rule(AText);
        AValid = check.Valid;
        ABox->SetHintLabelInvalid(check.Hint);
    };
}

void OnBoxFocus(TFendixEdit *ABox, std::function<void(bool AEntered)> AHandler)
{
    WatcherOf(ABox).OnFocus = std::move(AHandler);
}

// Uses the box's focus slot, so a later OnBoxFocus on the same box would end the checks on
// entering and leaving, while those on change would stay.
void ValidateOnEveryTouch(TFendixEdit *ABox, std::function<void()> AAfter)
{
    // AAfter runs after the check, so it sees the box's new validity.
    const auto check = [ABox, AAfter] {
        ABox->Validate();
        if (AAfter)
            AAfter();
    };
    OnBoxFocus(ABox, [check](bool) { check(); });
    QObject::connect(ABox, &TFendixEdit::Changed, ABox, check);
}

// With a handler set, both Enter keys are consumed and do not reach the inner edit.
void OnBoxEnter(TFendixEdit *ABox, std::function<void()> AHandler)
{
    WatcherOf(ABox).OnEnter = std::move(AHandler);
}

void FocusBox(TFendixEdit *ABox)
{
    // A hidden or disabled box is left alone, and the focus stays where it is.
    if (ABox->isVisible() && ABox->isEnabled())
        ABox->setFocus();
}

TSignInText SignInText()
{
    // Looks the key up at each call, so a text function that is kept gives the locale text valid
    // at that moment.
    return [](const QString &AKey) { return LocaleText(AKey); };
}
