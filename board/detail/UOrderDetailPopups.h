#pragma once

// The small popups of the order info section: the order's memos in full and all its lines (the
// map from the store to the drop address is UOrderMapPages.h). The popups show the opener's
// order without owning it. GUI thread only.

#include "UFendixFormBases.h"
#include "UOrderMapPages.h"

#include <QList>
#include <QString>

#include <memory>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFrameOrderOrderProductItem;
class TOrder;
class TPopupListScroll;

// The orderer's and the store's memos, each whole under its title.
class TFrmShowMemo final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmShowMemo(const TCreateArgs &AArgs, const TOrder *AOrder);
    ~TFrmShowMemo() override;
    // Nothing to show (no order): mrCancel at once.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder *AOrder);

    [[nodiscard]] TFendixPanel *FirstPanel() const { return panelDefaultMemo; }
    [[nodiscard]] TFendixPanel *SecondPanel() const { return panelStoreOrderMemo; }
    [[nodiscard]] TFendixLabel *FirstTitle() const { return lblTitleDefaultMemo; }
    [[nodiscard]] TFendixLabel *FirstMemo() const { return lblDefaultMemo; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void Fill();
    void LayOut();

    // A copy: the page may read its order anew (freeing the one given) while the popup is open.
    std::unique_ptr<TOrder> FOrder;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *panelDefaultMemo;
    TFendixLabel *lblTitleDefaultMemo;
    TFendixLabel *lblDefaultMemo;
    TFendixPanel *panelStoreOrderMemo;
    TFendixLabel *lblTitleStoreOrderMemo;
    TFendixLabel *lblStoreOrderMemo;
    TFendixButton *btnClose;
};

// Every line of the order but the delivery tip, in a list that scrolls.
class TFrmShowOrderProducts final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmShowOrderProducts(const TCreateArgs &AArgs, const TOrder &AOrder);
    ~TFrmShowOrderProducts() override;
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder);

    [[nodiscard]] QList<TFrameOrderOrderProductItem *> ShownRows() const;
    [[nodiscard]] TPopupListScroll &Scroll() const { return *FScroll; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void Fill();
    void LayOut();

    // A copy: the page may read its order anew (freeing the one given) while the popup is open.
    std::unique_ptr<TOrder> FOrder;
    QList<TFrameOrderOrderProductItem *> FRows;
    int FContentHeight = 0;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *sbOrderProducts;
    TFendixScrollBar *sbVert;
    TFendixButton *btnClose;
    TPopupListScroll *FScroll;
};
