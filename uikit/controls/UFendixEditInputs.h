#pragma once

#include "UComponentTypes.h"
#include "UFendixInnerButtons.h"
#include "UFendixKitInterfaces.h"
#include "ULifetimes.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <memory>
#include <type_traits>

// What an edit box or a memo edit lets in: at most MaxLength UTF-16 units (0: no limit) and,
// with NumbersOnly, only the digits 0-9. Every path that adds text (a typed key, a paste, a
// drop, a committed input-method composition, a text set in code) goes through Admit, so a
// limit or a filter never cuts a surrogate pair, a combining sequence or an emoji in half: a
// grapheme that does not fit entirely is left out.
struct TEditInputRules
{
    int MaxLength = 0;
    bool NumbersOnly = false;

    // The part of AInsert that may replace ASelectedLength units of a text of ACurrentLength
    // units.
    [[nodiscard]] QString Admit(const QString &AInsert, int ACurrentLength,
                                int ASelectedLength) const;
    // AText as a whole text of the box (a text set in code: the digits filter is not applied,
    // as the platform edit takes any text from code).
    [[nodiscard]] QString FitWhole(const QString &AText) const;
    // The input-method event to deliver instead of AEvent, or nullptr when AEvent may pass as
    // it is. The composition (preedit) is always shown; only the committed text is admitted.
    [[nodiscard]] QInputMethodEvent *AdmitInputMethod(const QInputMethodEvent &AEvent,
                                                      int ACurrentLength,
                                                      int ASelectedLength) const;
};

// The longest start of AText made of whole graphemes and at most AMaxUnits UTF-16 units.
[[nodiscard]] QString GraphemePrefix(const QString &AText, int AMaxUnits);
// The characters of AText as a reader counts them: whole graphemes (an emoji with its joiners
// and modifiers, a syllable with its combining marks is one).
[[nodiscard]] int GraphemeCount(const QString &AText);
// The first AMaxGraphemes graphemes of AText (all of it when it has no more).
[[nodiscard]] QString GraphemeHead(const QString &AText, int AMaxGraphemes);

// A box's text against its limit of characters: the text kept (cut to the limit when longer,
// whole graphemes), its length in characters, whether it was cut or stands at the limit, and the
// counter "n/limit".
struct TGraphemeLimit
{
    QString Text;
    int Length = 0;
    bool Cut = false;
    bool AtLimit = false;
    QString Counter;
};
[[nodiscard]] TGraphemeLimit LimitGraphemes(const QString &AText, int AMaxGraphemes);

// A key that types text: a printable character without Ctrl, Alt or Meta.
[[nodiscard]] bool IsTypedText(const QKeyEvent *AEvent);

// The text length, the selection's length and the insertion of the two platform edits the
// inner inputs are made of.
[[nodiscard]] int InputTextLength(const QLineEdit &AEdit);
[[nodiscard]] int InputTextLength(const QPlainTextEdit &AEdit);
[[nodiscard]] int InputSelectionLength(const QLineEdit &AEdit);
[[nodiscard]] int InputSelectionLength(const QPlainTextEdit &AEdit);
void InsertInputText(QLineEdit &AEdit, const QString &AText);
void InsertInputText(QPlainTextEdit &AEdit, const QString &AText);

// An input box as the on-screen keyboard sees it: which keyboard it asks for and whether it
// starts in the alphanumeric mode. The box answers AcceptsNumbersOnly from its rules.
class TFendixKeyboardInput : public IFendixKeyboardTarget
{
public:
    [[nodiscard]] TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode V) { FImeMode = V; }
    void SetKeyboardType(TKeyboardType V) { FKeyboardType = V; }
    [[nodiscard]] TKeyboardType KeyboardType() const override { return FKeyboardType; }
    [[nodiscard]] bool IsAlphaInputMode() const override { return FImeMode == TImeMode::imAlpha; }

private:
    TImeMode FImeMode = TImeMode::imAlpha;
    TKeyboardType FKeyboardType = TKeyboardType::ktDefault;
};

template <class TBox, class TInner> class TFendixInputBox;

// The borderless platform edit inside a kit input box, where the typing happens: TWidget is
// QLineEdit in the edit box and QPlainTextEdit in the memo edit, TOwner the box. It draws the
// box's placeholder only while it is empty and not focused (the platform edit would draw it
// also while focused), admits text by the box's rules on every path without splitting a
// grapheme, shows input-method compositions (Korean) as typed and admits only what they commit,
// takes the box's colours of its state, and reports its keys, presses and focus to the box.
// The box declares it a friend. GUI thread only.
template <class TWidget, class TOwner>
class TFendixInnerInput : public TWidget, public IFendixInnerPart
{
public:
    explicit TFendixInnerInput(TOwner *AOwner) : TWidget(AOwner), FOwnerControl(AOwner) {}

    [[nodiscard]] QString Placeholder() const { return FPlaceholder; }
    void SetPlaceholder(const QString &V)
    {
        FPlaceholder = V;
        UpdatePlaceholder();
    }
    [[nodiscard]] QColor PlaceholderColor() const { return FPlaceholderColor; }
    void SetPlaceholderColor(const QColor &V)
    {
        if (V == FPlaceholderColor)
            return;
        FPlaceholderColor = V;
        QPalette pal = this->palette();
        pal.setColor(QPalette::PlaceholderText, V);
        this->setPalette(pal);
    }
    // Empty and not focused.
    [[nodiscard]] bool PlaceholderVisible() const
    {
        return InputTextLength(*this) == 0 && !this->hasFocus();
    }

    [[nodiscard]] const TEditInputRules &Rules() const { return FRules; }
    TEditInputRules &Rules() { return FRules; }

    // The box's colours of its state: back, text and placeholder.
    void SyncColors(const QColor &ABack, const QColor &AText, const QColor &APlaceholder)
    {
        QPalette pal = this->palette();
        if (pal.color(QPalette::Base) != ABack || pal.color(QPalette::Text) != AText) {
            pal.setColor(QPalette::Base, ABack);
            pal.setColor(QPalette::Window, ABack);
            pal.setColor(QPalette::Text, AText);
            this->setPalette(pal);
        }
        SetPlaceholderColor(APlaceholder);
    }

    [[nodiscard]] QWidget *OuterControl() const override { return FOwnerControl; }

protected:
    // Inserts typed or pasted text as the rules admit it; true when AText was taken care of
    // here (false: AText is admitted whole, the platform edit may take it as it is).
    bool InsertAdmitted(const QString &AText)
    {
        if (this->isReadOnly())
            return false;
        const QString admitted =
            FRules.Admit(AText, InputTextLength(*this), InputSelectionLength(*this));
        if (admitted == AText)
            return false;
        if (!admitted.isEmpty())
            InsertInputText(*this, admitted);
        return true;
    }

    // A committed composition is typed text: it may open the box's filtered list like a key.
    void inputMethodEvent(QInputMethodEvent *AEvent) override
    {
        const std::unique_ptr<QInputMethodEvent> admitted(
            FRules.AdmitInputMethod(*AEvent, InputTextLength(*this), InputSelectionLength(*this)));
        QInputMethodEvent *event = admitted ? admitted.get() : AEvent;
        const bool commits = !event->commitString().isEmpty();
        QPointer<TOwner> owner(FOwnerControl);
        const bool wasChanging = owner && owner->FChanging;
        if (owner && commits)
            owner->FChanging = true;
        TWidget::inputMethodEvent(event);
        if (owner && commits)
            owner->FChanging = wasChanging;
        AEvent->accept();
    }

    void keyReleaseEvent(QKeyEvent *AEvent) override
    {
        TWidget::keyReleaseEvent(AEvent);
        if (FOwnerControl)
            FOwnerControl->InnerKeyUp(AEvent);
    }

    void mousePressEvent(QMouseEvent *AEvent) override
    {
        const TLifetimeToken guard = TLifetimeToken::Of(this);
        TWidget::mousePressEvent(AEvent);
        if (guard.IsAlive())
            ReportMouse(AEvent, QEvent::MouseButtonPress);
    }
    void mouseReleaseEvent(QMouseEvent *AEvent) override
    {
        const TLifetimeToken guard = TLifetimeToken::Of(this);
        TWidget::mouseReleaseEvent(AEvent);
        if (guard.IsAlive())
            ReportMouse(AEvent, QEvent::MouseButtonRelease);
    }
    // A press or release on the inner edit is one on the box, at the same place.
    void ReportMouse(QMouseEvent *AEvent, QEvent::Type AType)
    {
        if (!FOwnerControl)
            return;
        const QPointF local = this->mapTo(FOwnerControl.data(), AEvent->position().toPoint());
        QMouseEvent event(AType, local, AEvent->globalPosition(), AEvent->button(),
                          AEvent->buttons(), AEvent->modifiers());
        if (AType == QEvent::MouseButtonRelease)
            FOwnerControl->MouseUp(&event);
        else
            FOwnerControl->MouseDown(&event, AType == QEvent::MouseButtonDblClick);
    }

    void focusInEvent(QFocusEvent *AEvent) override
    {
        TWidget::focusInEvent(AEvent);
        UpdatePlaceholder();
        if (!FOwnerControl)
            return;
        FocusChanged();
        if (AEvent->reason() != Qt::MouseFocusReason)
            FOwnerControl->ReportFocus(UmControlEntered);
    }
    void focusOutEvent(QFocusEvent *AEvent) override
    {
        TWidget::focusOutEvent(AEvent);
        UpdatePlaceholder();
        if (!FOwnerControl)
            return;
        FocusChanged();
        if (AEvent->reason() != Qt::PopupFocusReason)
            FOwnerControl->ReportFocus(UmControlExited);
    }

    QPointer<TOwner> FOwnerControl;

private:
    friend TOwner;
    template <class, class> friend class TFendixInputBox;

    void UpdatePlaceholder()
    {
        const QString shown = this->hasFocus() ? QString() : FPlaceholder;
        if (this->placeholderText() != shown)
            this->setPlaceholderText(shown);
    }
    // The box's labels and colours follow the focus.
    void FocusChanged()
    {
        FOwnerControl->UpdateLabels();
        FOwnerControl->update();
    }

    QString FPlaceholder;
    QColor FPlaceholderColor;
    TEditInputRules FRules;
};

// What an edit box and a memo edit hold alike around their inner input (TInner, a
// TFendixInnerInput): its rules, read-only state and selection, the inner button at the right
// end with its behaviour, and the suggestion filter. Enter in the box moves on through the form
// (a navigation target), and the on-screen keyboard asks it for numbers by its rules. TBox is
// the box: its UpdateLabels lays the inner parts out, its DropDownPanel is the list the inner
// button opens; it has InnerButtonClick and EditChange (this class is its friend). The box's
// signals (Changed, EditChildButtonClick, KeyReleased) are its own: a template declares none.
// GUI thread only.
template <class TBox, class TInner>
class TFendixInputBox : public IFendixNavigationTarget,
                        public TFendixKeyboardInput,
                        public IFendixInnerButtonOwner
{
public:
    [[nodiscard]] TFendixInnerButton *InnerButton() const { return FInnerButton; }
    [[nodiscard]] int MaxLength() const { return FEdit->Rules().MaxLength; }
    void SetMaxLength(int V) { FEdit->Rules().MaxLength = qMax(0, V); }
    [[nodiscard]] bool NumbersOnly() const { return FEdit->Rules().NumbersOnly; }
    void SetNumbersOnly(bool V)
    {
        FEdit->Rules().NumbersOnly = V;
        FEdit->setInputMethodHints(V ? Qt::ImhDigitsOnly : Qt::ImhNone);
    }
    [[nodiscard]] bool ReadOnly() const { return FEdit->isReadOnly(); }
    void SetReadOnly(bool V) { FEdit->setReadOnly(V); }

    // The selection's start (the caret without one) and length; setting the length selects from
    // the start.
    [[nodiscard]] int SelStart() const
    {
        if constexpr (IsLineEdit)
            return FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
        else
            return FEdit->textCursor().selectionStart();
    }
    void SetSelStart(int V)
    {
        if constexpr (IsLineEdit) {
            FEdit->setCursorPosition(V);
        } else {
            QTextCursor cursor = FEdit->textCursor();
            cursor.setPosition(qBound(0, V, InputTextLength(*FEdit)));
            FEdit->setTextCursor(cursor);
        }
    }
    [[nodiscard]] int SelLength() const { return InputSelectionLength(*FEdit); }
    void SetSelLength(int V)
    {
        if constexpr (IsLineEdit) {
            FEdit->setSelection(SelStart(), V);
        } else {
            QTextCursor cursor = FEdit->textCursor();
            const int start = cursor.selectionStart();
            cursor.setPosition(start);
            cursor.setPosition(qBound(0, start + V, InputTextLength(*FEdit)),
                               QTextCursor::KeepAnchor);
            FEdit->setTextCursor(cursor);
        }
    }
    void SelectAll()
    {
        if constexpr (IsLineEdit)
            FEdit->setSelection(0, InputTextLength(*FEdit));
        else
            FEdit->selectAll();
    }
    void Unselect()
    {
        if constexpr (IsLineEdit) {
            FEdit->deselect();
        } else {
            QTextCursor cursor = FEdit->textCursor();
            cursor.clearSelection();
            FEdit->setTextCursor(cursor);
        }
    }

    [[nodiscard]] bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool V)
    {
        FShowButton = V;
        FInnerButton->setVisible(V);
        TBox &box = static_cast<TBox &>(*this);
        box.UpdateLabels();
        box.update();
    }
    [[nodiscard]] TEditButtonBehavior ButtonBehavior() const { return FButtonBehavior; }
    void SetButtonBehavior(TEditButtonBehavior V) { FButtonBehavior = V; }
    [[nodiscard]] bool AutoFilter() const { return FAutoFilter; }
    void SetAutoFilter(bool V) { FAutoFilter = V; }

    [[nodiscard]] bool AcceptsNumbersOnly() const override { return NumbersOnly(); }
    // The inner button shows its "opened" picture while its list is open.
    [[nodiscard]] bool InnerButtonListOpened() const override
    {
        const auto *panel = static_cast<const TBox &>(*this).DropDownPanel();
        return FButtonBehavior == TEditButtonBehavior::ebbDropDown && panel && panel->IsOpened();
    }

protected:
    ~TFendixInputBox() = default;

    // Makes the inner button (hidden, its clicks to the box's InnerButtonClick) and then the
    // inner input (its changes to the box's EditChange), the box's focus proxy.
    void MakeInnerParts()
    {
        TBox &box = static_cast<TBox &>(*this);
        FInnerButton = new TFendixInnerButton(&box);
        FInnerButton->setObjectName(QStringLiteral("InnerButton"));
        FInnerButton->hide();
        FInnerButton->resize(40, 40);
        QObject::connect(FInnerButton, &TFendixControl::Clicked, &box,
                         [&box] { box.InnerButtonClick(); });
        FEdit = new TInner(&box);
        QObject::connect(FEdit, &TInner::textChanged, &box, [&box] { box.EditChange(); });
        box.setFocusProxy(FEdit);
    }
    // The box is going: the inner input reports nothing more to it.
    void ReleaseInnerInput()
    {
        FEdit->FOwnerControl.clear();
        FEdit->blockSignals(true);
    }

    TInner *FEdit = nullptr;
    TFendixInnerButton *FInnerButton = nullptr;
    TEditButtonBehavior FButtonBehavior = TEditButtonBehavior::ebbCustom;
    bool FShowButton = false;
    bool FAutoFilter = false;
    bool FChanging = false; // a key is down in the inner input
    bool FDropDownSelected = false;

private:
    static constexpr bool IsLineEdit = std::is_base_of_v<QLineEdit, TInner>;
};
