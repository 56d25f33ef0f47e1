#pragma once

// An option's row as the store's menu lists show it: the option's name (cut short with an
// ellipsis) and its price on the product row's panel. The option popups put their tick ahead
// of the name; the product editor's options area shows the row as it is. GUI thread only.

#include "UFendixFormBases.h"

class TFendixLabel;
class TFendixPanel;
class TStoreProductOption;

class TFrameProductOptionRow : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameProductOptionRow(QWidget *AParent = nullptr);

    [[nodiscard]] TFendixLabel *NameLabel() const { return lblName; }
    [[nodiscard]] TFendixLabel *PriceLabel() const { return lblPrice; }

protected:
    // Shows AOption's name and price.
    void ShowNameAndPrice(const TStoreProductOption &AOption);
    // ALead (on Panel()) stands ahead of the name, ADesignWidth wide and as high as the row.
    void SetLead(QWidget *ALead, int ADesignWidth);
    [[nodiscard]] TFendixPanel *Panel() const { return panelMain; }
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *panelMain;
    TFendixLabel *lblName;
    TFendixLabel *lblPrice;
    QWidget *FLead = nullptr;
    int FLeadWidth = 0;
};
