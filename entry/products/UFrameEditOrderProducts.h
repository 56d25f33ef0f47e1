#pragma once

// The right side of the order products picker: the lines chosen for one order, each with its
// quantity and options, the count and the running total, and "선택 완료", which hands the lines
// back. It edits a working copy of the order's lines: leaving without finishing keeps the order
// as it was, after a question when the lines changed. A click on a line reads its store product
// and opens the option chooser on it. The order is the caller's (not owned; it must outlive
// the picker's use of it). GUI thread only.

#include "UComplexPaymentRules.h"
#include "UFendixFormBases.h"
#include "ULifetimes.h"

#include <QList>

#include <memory>
#include <optional>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFrameOrderProductItem;
class TOrder;
class TOrderProductList;
class TOrderProductOption;
class TStoreProduct;
enum class TEditType : int;
enum class TOrderModifyType : int;

class TFrameEditOrderProducts final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameEditOrderProducts(QWidget *AParent, TFendixFormAnalytic *AOwnerForm);
    ~TFrameEditOrderProducts() override;

    // Starts afresh on AOrder: the working lines become a copy of its lines. APaid: how an
    // order being modified was paid as it was read (none: as AOrder holds it).
    void SetOrder(TOrder *AOrder, TEditType AEditType, TOrderModifyType AModifyType,
                  const std::optional<TComplexSplit> &APaid = std::nullopt);
    // One more unit of AProduct (a new line unless an option-less line of it exists).
    void AddProduct(const TStoreProduct &AProduct);
    void Recalculate();
    void ClearContents();
    // True when the working lines equal the order's, else the answer of the question whether
    // the changes may be dropped.
    [[nodiscard]] bool CanRemoveFrame();
    // "선택 완료".
    void Finish();

    // What a line's click, its delete and an option's delete do.
    void SelectOrderProduct(int AIndex);
    void DeleteOrderProduct(int AIndex);
    void DeleteOrderProductOption(int AIndex, TOrderProductOption *AOption);

    [[nodiscard]] const TOrderProductList &WorkingLines() const { return *FOrderProducts; }
    // The order handed over, while it lives; null otherwise.
    [[nodiscard]] TOrder *Order() const;
    [[nodiscard]] int SelectedIndex() const { return FSelectedIndex; }
    [[nodiscard]] bool Loading() const { return FLoading; }
    // The line frames shown now, top to bottom.
    [[nodiscard]] QList<TFrameOrderProductItem *> ShownLines() const;
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblTotalCount; }
    [[nodiscard]] TFendixLabel *TotalLabel() const { return lblTotalPrice; }
    [[nodiscard]] TFendixButton *FinishButton() const { return btnFinish; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] int ScrollPosition() const { return FScrollPosition; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    bool event(QEvent *AEvent) override;

private:
    void Redraw();
    void ScrollTo(int APosition);
    void PlaceLines();
    void LayOut();

    TFendixFormAnalytic *FOwnerForm;
    TOrder *FOrder = nullptr;
    TLifetimeToken FOrderAlive = TLifetimeToken::Of(nullptr);
    TEditType FEditType;
    TOrderModifyType FModifyType;
    std::optional<TComplexSplit> FPaid;
    std::unique_ptr<TOrderProductList> FOrderProducts;
    std::unique_ptr<TStoreProduct> FReadProduct;
    QList<TFrameOrderProductItem *> FFrameOrderProductItemList;
    QList<int> FLineTops;
    int FSelectedIndex = -1;
    bool FLoading = false;
    int FScrollPosition = 0;
    int FContentHeight = 0;
    int FDragStartY = -1;
    int FDragStartPosition = 0;
    TFendixPanel *panelHeader;
    TFendixLabel *lblTitle;
    TFendixLabel *lblTotalCount;
    TFendixLabel *lblTotalPrice;
    TFendixPanel *sbProducts;
    TFendixScrollBar *sbVert;
    TFendixPanel *panelCover;
    TFendixPanel *panelBottom;
    TFendixButton *btnFinish;
};
