#pragma once

#include "UFendixDropDownControls.h"
#include "UFendixEditInputs.h"
#include "UFendixInnerButtons.h"

#include <QPlainTextEdit>
#include <QPointer>

class TFendixMemoEdit;

// The inner memo of a memo edit (TFendixInnerInput: placeholder, drawn wrapped over several
// lines, rules, input methods, colours, reports to the box). Line breaks, pastes and drops are
// admitted by the rules too; without AllowReturn, Enter is left to the form. GUI thread only.
class TFendixBaseMemoEdit final : public TFendixInnerInput<QPlainTextEdit, TFendixMemoEdit>
{
    Q_OBJECT
public:
    explicit TFendixBaseMemoEdit(TFendixMemoEdit *AOwner);

    [[nodiscard]] bool AllowReturn() const { return FAllowReturn; }
    void SetAllowReturn(bool V) { FAllowReturn = V; }

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    void insertFromMimeData(const QMimeData *ASource) override;
    // The standard menu, in the style set's colours.
    void contextMenuEvent(QContextMenuEvent *AEvent) override;

private:
    friend class TFendixMemoEdit;

    bool FAllowReturn = true;
};

// The multi-line input box of the kit (the store's memo on an order, a rider message, a reorder
// reason): the drop-down base turned into a text box. It keeps the base's labels, validation and
// item list (predefined texts to pick), and adds the inner memo, an inner button at its right
// end and the edit box's state colours. Its title and hint take the object colours.
// GUI thread only.
class TFendixMemoEdit : public TFendixDropDownControl,
                        public TFendixInputBox<TFendixMemoEdit, TFendixBaseMemoEdit>
{
    Q_OBJECT
public:
    explicit TFendixMemoEdit(QWidget *AParent = nullptr);
    ~TFendixMemoEdit() override;

    [[nodiscard]] TFendixBaseMemoEdit *InnerMemo() const { return FEdit; }

    [[nodiscard]] QString Text() const override;
    void SetText(const QString &V) override;
    [[nodiscard]] QString Placeholder() const override { return FEdit->Placeholder(); }
    void SetPlaceholder(const QString &V) override;
    [[nodiscard]] bool AllowReturn() const { return FEdit->AllowReturn(); }
    void SetAllowReturn(bool V) { FEdit->SetAllowReturn(V); }
    [[nodiscard]] bool AllowTab() const { return !FEdit->tabChangesFocus(); }
    void SetAllowTab(bool V) { FEdit->setTabChangesFocus(!V); }

    // The title and hint colours: the object colours, as in the edit box.
    [[nodiscard]] TColorSet &ColorsLabel() { return ColorsObject(); }
    void SetColorsLabel(const TColorSet &V) { ColorsObject().Assign(V); }
    // The collection index of the item last picked with Enter.
    [[nodiscard]] int SelectedIndex() const { return FMemoSelectedIndex; }
    void SetSelectedIndex(int V);

    void ForceValidState() override;
    void UpdateLabels() override;
    void SelectDropDownItem(int AIndex) override;
    void FilteredItemPicked(int AIndex) override { SetSelectedIndex(AIndex); }
    void CloseDropDowns(QWidget *APressed) override;

    TOnDropDownSelected OnDropDownItemSelected;

    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scEdit; }
    [[nodiscard]] TColorSet *StyleColorSet(TStylePart APart) override;
    void SetImageCollection(TFendixImageCollection *V) override;
    // A new border width or font moves the inner parts.
    void ApplyStyleValues(const TStyleValues &AValues) override;

signals:
    void Changed();
    void EditChildButtonClick();
    void KeyReleased(int AKey);

protected:
    // The drop-down base's, then the control's.
    void Click() override;
    [[nodiscard]] bool LabelsFocused() const override { return FEdit->hasFocus(); }
    [[nodiscard]] const TColorSet &LabelColors() const override { return ColorsObject(); }
    void FocusMovedAway() override;
    void DrawControl(QPainter &APainter) override;
    void ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                         const QColor &AColor) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    friend class TFendixBaseMemoEdit;
    template <class, class> friend class TFendixInnerInput;
    friend class TFendixInputBox<TFendixMemoEdit, TFendixBaseMemoEdit>;
    void InnerKeyDown(QKeyEvent *AEvent);
    void InnerKeyUp(QKeyEvent *AEvent);
    void EditChange();
    void InnerButtonClick();

    int FMemoSelectedIndex = 0;
};
