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
                        public IFendixNavigationTarget,
                        public TFendixKeyboardInput,
                        public IFendixInnerButtonOwner
{
    Q_OBJECT
public:
    explicit TFendixMemoEdit(QWidget *AParent = nullptr);
    ~TFendixMemoEdit() override;

    [[nodiscard]] TFendixBaseMemoEdit *InnerMemo() const { return FEdit; }
    [[nodiscard]] TFendixInnerButton *InnerButton() const { return FInnerButton; }

    [[nodiscard]] QString Text() const override;
    void SetText(const QString &V) override;
    [[nodiscard]] QString Placeholder() const override { return FEdit->Placeholder(); }
    void SetPlaceholder(const QString &V) override;
    [[nodiscard]] int MaxLength() const { return FEdit->Rules().MaxLength; }
    void SetMaxLength(int V) { FEdit->Rules().MaxLength = qMax(0, V); }
    [[nodiscard]] bool NumbersOnly() const { return FEdit->Rules().NumbersOnly; }
    void SetNumbersOnly(bool V);
    [[nodiscard]] bool AllowReturn() const { return FEdit->AllowReturn(); }
    void SetAllowReturn(bool V) { FEdit->SetAllowReturn(V); }
    [[nodiscard]] bool AllowTab() const { return !FEdit->tabChangesFocus(); }
    void SetAllowTab(bool V) { FEdit->setTabChangesFocus(!V); }
    [[nodiscard]] bool ReadOnly() const { return FEdit->isReadOnly(); }
    void SetReadOnly(bool V) { FEdit->setReadOnly(V); }
    [[nodiscard]] int SelStart() const;
    void SetSelStart(int V);
    [[nodiscard]] int SelLength() const;
    void SetSelLength(int V);
    void SelectAll();
    void Unselect();

    // The title and hint colours: the object colours, as in the edit box.
    [[nodiscard]] TColorSet &ColorsLabel() { return ColorsObject(); }
    void SetColorsLabel(const TColorSet &V) { ColorsObject().Assign(V); }
    [[nodiscard]] bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool V);
    [[nodiscard]] TEditButtonBehavior ButtonBehavior() const { return FButtonBehavior; }
    void SetButtonBehavior(TEditButtonBehavior V) { FButtonBehavior = V; }
    [[nodiscard]] bool AutoFilter() const { return FAutoFilter; }
    void SetAutoFilter(bool V) { FAutoFilter = V; }
    // The collection index of the item last picked with Enter.
    [[nodiscard]] int SelectedIndex() const { return FMemoSelectedIndex; }
    void SetSelectedIndex(int V);

    void ForceValidState() override;
    void UpdateLabels() override;
    void SelectDropDownItem(int AIndex) override;
    void FilteredItemPicked(int AIndex) override { SetSelectedIndex(AIndex); }
    void CloseDropDowns(QWidget *APressed) override;

    TOnDropDownSelected OnDropDownItemSelected;

    [[nodiscard]] bool AcceptsNumbersOnly() const override { return NumbersOnly(); }
    [[nodiscard]] bool InnerButtonListOpened() const override;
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
    void DrawControl(QPainter &APainter) override;
    void Click() override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    [[nodiscard]] bool LabelsFocused() const override { return FEdit->hasFocus(); }
    [[nodiscard]] const TColorSet &LabelColors() const override { return ColorsObject(); }
    void FocusMovedAway() override;
    void ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                         const QColor &AColor) override;

private:
    friend class TFendixBaseMemoEdit;
    template <class, class> friend class TFendixInnerInput;
    void InnerKeyDown(QKeyEvent *AEvent);
    void InnerKeyUp(QKeyEvent *AEvent);
    void EditChange();
    void InnerButtonClick();

    TEditButtonBehavior FButtonBehavior = TEditButtonBehavior::ebbCustom;
    bool FChanging = false;
    bool FDropDownSelected = false;
    TFendixBaseMemoEdit *FEdit;
    TFendixInnerButton *FInnerButton;
    bool FShowButton = false;
    int FMemoSelectedIndex = 0;
    bool FAutoFilter = false;
};
