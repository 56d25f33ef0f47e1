#pragma once

// One line of the order products editor: the product's name (two lines with an ellipsis when it
// is long), quantity buttons, the line's total and a delete button; under it, when the line has
// options, the basic price and one option line each, with their own quantity and delete
// buttons. Both show records of the editor's working list, which they never own. A click on the
// line (or on an option line) asks the editor to select it. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TOrderProduct;
class TOrderProductOption;

class TFrameOrderProductOptionItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderProductOptionItem(QWidget *AParent);

    // Shows AOption (not owned).
    void RefreshOption(TOrderProductOption *AOption);
    [[nodiscard]] TOrderProductOption *Option() const { return FOption; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblName; }
    [[nodiscard]] TFendixLabel *QuantityLabel() const { return lblQuantity; }
    [[nodiscard]] TFendixLabel *PriceLabel() const { return lblPrice; }
    [[nodiscard]] TFendixButton *DecreaseButton() const { return btnDecrease; }
    [[nodiscard]] TFendixButton *IncreaseButton() const { return btnIncrease; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDelete; }

signals:
    // The quantity changed (the line recomputes its total).
    void QuantityChanged();
    void DeleteAsked(TOrderProductOption *AOption);
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    void ShowValues();
    void LayOut();

    TOrderProductOption *FOption = nullptr;
    TFendixLabel *lblName;
    TFendixButton *btnDecrease;
    TFendixLabel *lblQuantity;
    TFendixButton *btnIncrease;
    TFendixLabel *lblPrice;
    TFendixButton *btnDelete;
};

class TFrameOrderProductItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderProductItem(QWidget *AParent);

    // Shows AProduct (not owned), line AIndex of the editor; its options only with
    // AIsDiffOption. The frame takes its height (48 px, 68 for a two-line name, plus the
    // options' rows).
    void RefreshProduct(int AIndex, TOrderProduct *AProduct, bool AIsDiffOption);
    // The quantity and total of the line, then the editor's total (Recalculated).
    void Recalculate();
    void SetSelected(bool AValue);
    // Asks the editor to delete AOption from the line.
    void DeleteOption(TOrderProductOption *AOption);

    [[nodiscard]] int Index() const { return FIndex; }
    [[nodiscard]] TOrderProduct *Product() const { return FProduct; }
    [[nodiscard]] bool Selected() const { return FSelected; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblName; }
    [[nodiscard]] TFendixLabel *QuantityLabel() const { return lblQuantity; }
    [[nodiscard]] TFendixLabel *TotalLabel() const { return lblTotalPrice; }
    [[nodiscard]] TFendixButton *DecreaseButton() const { return btnDecrease; }
    [[nodiscard]] TFendixButton *IncreaseButton() const { return btnIncrease; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDelete; }
    // The option lines shown now.
    [[nodiscard]] QList<TFrameOrderProductOptionItem *> ShownOptions() const;

signals:
    void SelectOrderProduct(int AIndex);
    void DeleteOrderProduct(int AIndex);
    void DeleteOrderProductOption(int AIndex, TOrderProductOption *AOption);
    // The line's total changed.
    void Recalculated();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    void Select();
    void LayOut();

    TOrderProduct *FProduct = nullptr;
    int FIndex = -1;
    bool FSelected = false;
    bool FTwoLines = false;
    bool FShowOptions = false;
    QList<TFrameOrderProductOptionItem *> FFrameList;
    TFendixPanel *panelMain;
    TFendixPanel *panelTop;
    TFendixLabel *lblName;
    TFendixButton *btnDecrease;
    TFendixLabel *lblQuantity;
    TFendixButton *btnIncrease;
    TFendixLabel *lblTotalPrice;
    TFendixButton *btnDelete;
    TFendixPanel *panelOptions;
    TFendixLabel *lblBasicPrice;
    TFendixLabel *lblBasicPriceValue;
};
