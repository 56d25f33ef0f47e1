#pragma once

#include "UFendixControls.h"
#include "UFendixEditInputs.h"
#include "UFendixEditLabels.h"
#include "UFendixInnerButtons.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPointer>

#include <functional>

#include "UFendixDropDownBoxes.h"
class TFendixEdit;
#include "UFendixLabels.h"

// (sender, the text about to be pasted, handled: set it to paste AText instead)
using TOnBeforePaste = std::function<void(QObject *ASender, QString &AText, bool &AHandled)>;

// The inner edit of an edit box (TFendixInnerInput: placeholder, rules, input methods, colours,
// reports to the box). Drops are refused, as they would bypass the rules. A paste goes through
// the box's OnBeforePaste inside the edit: the clipboard is only read, never rewritten; the
// window system's selection paste (middle button) is filtered like any other. GUI thread only.
class TFendixBaseEdit final : public TFendixInnerInput<QLineEdit, TFendixEdit>
{
    Q_OBJECT
public:
    explicit TFendixBaseEdit(TFendixEdit *AOwner);

    // The paste of AMode's clipboard text through the owner's OnBeforePaste and the rules.
    void PasteFrom(QClipboard::Mode AMode);

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    // The standard menu, its paste through the box's rules, in the style set's colours.
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    friend class TFendixEdit;
    // The caret after the text (the owner's CaretAtEndOnEntry), unselected.
    void CaretToEnd();

    // The click that brought the focus in has not been released yet.
    bool FIsEnteringByClick = false;
};

// How far the windows' outlined edit boxes keep their title and text in from the border, in
// design pixels (the box's own default of 3 leaves both against the border): the one inset the
// windows' box makers give their boxes.
inline constexpr int kEditTextInset = 12;

// The single-line input box of every window (ids and passwords, phone and business numbers,
// prices, search words, address details): a drawn rounded box holding the inner edit, a title
// inside the box or above it, a hint under the box showing a help text or why the value is
// invalid, an optional inner button at its right end and an optional list of suggestions
// filtered by the typed text. The colours follow the state: normal, focused, invalid,
// disabled. Validity is decided by the window through OnValidate; the box only shows it and
// never validates by itself. The labels outside the box live in the box's parent and follow
// the box; the suggestion list lives in the box's form while open. GUI thread only.
class TFendixEdit : public TFendixAnimationControl,
                    public TEditLabelTexts,
                    public TFendixInputBox<TFendixEdit, TFendixBaseEdit>
{
    Q_OBJECT
public:
    explicit TFendixEdit(QWidget *AParent = nullptr);
    ~TFendixEdit() override;

    [[nodiscard]] TFendixBaseEdit *InnerEdit() const { return FEdit; }
    [[nodiscard]] TDropDownPanel *DropDownPanel() const { return FDropDownPanel; }
    [[nodiscard]] TFendixLabel *TitleLabelControl() const { return FTitleLabel; }
    [[nodiscard]] TFendixLabel *HintLabelControl() const { return FHintLabel; }

    // The inner edit's text; setting it never opens the suggestions (no key is down).
    [[nodiscard]] QString Text() const;
    void SetText(const QString &V) override;
    [[nodiscard]] QString Placeholder() const;
    void SetPlaceholder(const QString &V);
    [[nodiscard]] QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar V);
    [[nodiscard]] TAlignment TextAlignment() const { return FTextAlignment; }
    void SetTextAlignment(TAlignment V);
    // When the focus comes in, by a key or by a click wherever it lands, the caret stands after
    // the text, nothing selected: what staff type follows the value (amount boxes).
    [[nodiscard]] bool CaretAtEndOnEntry() const { return FCaretAtEndOnEntry; }
    void SetCaretAtEndOnEntry(bool V) { FCaretAtEndOnEntry = V; }

    void SetTitleLabel(const QString &V);
    void SetHintLabel(const QString &V);
    void SetHintLabelInvalid(const QString &V);
    void SetHintOnTitleLabel(bool V);
    [[nodiscard]] TEditTitleLabelPosition TitleLabelPosition() const { return FTitleLabelPosition; }
    void SetTitleLabelPosition(TEditTitleLabelPosition V);
    [[nodiscard]] int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int V);
    [[nodiscard]] bool ShowTitleLabel() const { return FShowTitleLabel; }
    void SetShowTitleLabel(bool V);
    [[nodiscard]] bool ShowHintLabel() const { return FShowHintLabel; }
    void SetShowHintLabel(bool V);

    // The title and hint colours (the control's object colours).
    [[nodiscard]] TColorSet &ColorsLabel() { return ColorsObject(); }
    void SetColorsLabel(const TColorSet &V) { ColorsObject().Assign(V); }
    [[nodiscard]] TColorSet &ColorsPlaceholder() { return FColorsPlaceholder; }
    void SetColorsPlaceholder(const TColorSet &V) { FColorsPlaceholder.Assign(V); }

    [[nodiscard]] bool IsValid() const { return FIsValid; }
    // Asks OnValidate about the current text and shows the result; returns it.
    bool Validate();
    // Valid again, with the normal hint.
    void ForceValidState();
    void UpdateLabels() override;
    // Opens the suggestions under (or above) the box in its form.
    void ShowDropDown();
    // Shown: visible, or collapsed to no height while the focus is elsewhere.
    [[nodiscard]] bool DropDownShown() const;
    // The state whose colours the box draws.
    [[nodiscard]] TColorStatusType ColorStatus() const override;

    TOnValidate OnValidate;
    TOnDropDownSelected OnDropDownItemSelected;
    TOnBeforePaste OnBeforePaste;

    // Interfaces.
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scEdit; }
    [[nodiscard]] TColorSet *StyleColorSet(TStylePart APart) override;
    [[nodiscard]] QList<QWidget *> StyleCompanions() const override;
    void ApplyLocaleTexts(const TLocaleLookup &AText) override;
    // A new border width or font moves the inner parts.
    void ApplyStyleValues(const TStyleValues &AValues) override;
    void SetImageCollection(TFendixImageCollection *V) override;
    void ScaleChanged(int AM, int AD) override;
    void CloseDropDowns(QWidget *APressed) override;

signals:
    void Changed();
    void EditChildButtonClick();
    void KeyReleased(int AKey);

protected:
    void DrawControl(QPainter &APainter) override;
    void ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                         const QColor &AColor) override;
    void Click() override;
    bool event(QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void moveEvent(QMoveEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    friend class TFendixBaseEdit;
    template <class, class> friend class TFendixInnerInput;
    friend class TFendixInputBox<TFendixEdit, TFendixBaseEdit>;
    // The inner edit's key-down: true when the open list took the key.
    bool InnerKeyDown(QKeyEvent *AEvent);
    void InnerKeyUp(QKeyEvent *AEvent);
    void EditChange();
    void DropDownSelected(int AIndex, QString &AText);
    void InnerButtonClick();
    void FocusChangedInApp(QWidget *ANow);
    void ParentChangedHere() override;
    [[nodiscard]] QFont LabelFont() const;

    QPointer<TFendixLabel> FTitleLabel;
    QPointer<TFendixLabel> FHintLabel;
    TColorSet FColorsPlaceholder;
    int FLabelSpacing = 3;
    bool FShowTitleLabel = true;
    bool FShowHintLabel = true;
    TEditTitleLabelPosition FTitleLabelPosition = TEditTitleLabelPosition::etlpIn;
    QPointer<TDropDownPanel> FDropDownPanel;
    bool FIsValid = true;
    QChar FPasswordChar;
    // Draws FPasswordChar as the inner edit's mask (made with the first mask character).
    class TPasswordCharStyle;
    TPasswordCharStyle *FPasswordStyle = nullptr;
    TAlignment FTextAlignment = TAlignment::taLeftJustify;
    bool FCaretAtEndOnEntry = false;
    int FTopMargin = 0;
    int FBottomMargin = 0;
};
