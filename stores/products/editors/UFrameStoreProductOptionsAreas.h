#pragma once

// The options area of the product editor: the invitation to register options when the product
// has none (TFrameAddStoreProductOptions), else the product's options in pages of pooled rows
// (TFrameModifyStoreProductOptions). Both frames' button reads the store's options and opens the
// selection popup over them; with no option at all it switches the page to the options view so
// that options can be made first. A confirmed selection is announced (OptionsSelected) and the
// product editor redraws the area. GUI thread only.

#include "UFendixFormBases.h"
#include "UFrameProductOptionRow.h"

#include <QList>

#include <memory>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TStoreProduct;
class TStoreProductOption;
class TStoreProductOptionList;

// One row of a product's options: the option's name and price.
class TFrameStoreProductOptionItem final : public TFrameProductOptionRow
{
    Q_OBJECT
public:
    using TFrameProductOptionRow::TFrameProductOptionRow;

    void RefreshOption(const TStoreProductOption &AOption) { ShowNameAndPrice(AOption); }
};

// What both forms of the area share: the product they show and the button that opens the
// selection popup.
class TFrameStoreProductOptionsArea : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameStoreProductOptionsArea(QWidget *AParent = nullptr);
    ~TFrameStoreProductOptionsArea() override;

    // Busy while the store's options are read; a second press sends nothing.
    [[nodiscard]] bool Reading() const { return FReading; }

signals:
    // The selection popup was confirmed: the product's option mappings changed.
    void OptionsSelected();
    // The store's options are being read (true) or were answered (false, before any popup).
    void ReadingChanged(bool AReading);

protected:
    // Reads the store's options and opens the selection popup on FProduct, unless the area was
    // given another product meanwhile.
    void SelectOptions();
    // The product the area shows from now on.
    void ShowProduct(TStoreProduct *AProduct);

    TStoreProduct *FProduct = nullptr;
    // Counts the products the area was given; a read finds by it that its product was left.
    quint64 FProductSerial = 0;
    std::unique_ptr<TStoreProductOptionList> FOptions;
    bool FReading = false;
};

class TFrameAddStoreProductOptions final : public TFrameStoreProductOptionsArea
{
    Q_OBJECT
public:
    explicit TFrameAddStoreProductOptions(QWidget *AParent = nullptr);

    void RefreshProduct(TStoreProduct *AProduct);
    [[nodiscard]] TFendixButton *RegisterButton() const { return btnRegister; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *panelMain;
    TFendixLabel *lblDesc;
    TFendixButton *btnRegister;
};

class TFrameModifyStoreProductOptions final : public TFrameStoreProductOptionsArea
{
    Q_OBJECT
public:
    explicit TFrameModifyStoreProductOptions(QWidget *AParent = nullptr);

    // Shows page APageIndex (the last one when it is past the end) of AProduct's options.
    void RefreshOptions(TStoreProduct *AProduct, int APageIndex);

    [[nodiscard]] int OptionsPerPage() const { return FOptionsPerPage; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int CurrentPage() const { return FCurrentPage; }
    // The pooled rows made so far (shown and hidden).
    [[nodiscard]] const QList<TFrameStoreProductOptionItem *> &Rows() const { return FFrameList; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *PageLabel() const { return lblPage; }
    [[nodiscard]] TFendixButton *SelectButton() const { return btnSelect; }
    [[nodiscard]] TFendixButton *PrevButton() const { return btnPrev; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    QList<TFrameStoreProductOptionItem *> FFrameList;
    int FOptionsPerPage = 1;
    int FPageCount = 0;
    int FCurrentPage = 0;

    TFendixPanel *panelOptionTitle;
    TFendixLabel *lblTitle;
    TFendixButton *btnSelect;
    TFendixPanel *panelOptions;
    TFendixPanel *panelPageButtons;
    TFendixButton *btnPrev;
    TFendixLabel *lblPage;
    TFendixButton *btnNext;
};
