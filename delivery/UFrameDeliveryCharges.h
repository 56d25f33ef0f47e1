#pragma once

// The foldable breakdown of a delivery's charge: a summary line (title, total, fold button) and,
// when open, one line for the basic charge and one for each extra charge. The line frames are
// pooled: made when more lines are needed than exist, never freed before the breakdown. The
// breakdown shows the delivery it is given and keeps no copy; the caller keeps the delivery
// alive while it is shown. GUI thread only.

#include "UFendixFormBases.h"

#include <vector>

class TDelivery;
class TFendixBevel;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// One line of the breakdown (also a line of the delivery-conditions frame): a type text on the
// left and an amount on the right.
class TFrameDeliveryCharges final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDeliveryCharges(QWidget *AParent);
    [[nodiscard]] static TFrameDeliveryCharges *Attach(QWidget *AParent);

    void RefreshContents(const QString &ATypeText, const QString &AChargeText);

    [[nodiscard]] QString TypeText() const;
    [[nodiscard]] QString ChargeText() const;

    static constexpr int kDesignHeight = 24;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixLabel *lblType;
    TFendixLabel *lblCharge;
};

class TFrameDeliveryChargeMain final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDeliveryChargeMain(QWidget *AParent);
    [[nodiscard]] static TFrameDeliveryChargeMain *Attach(QWidget *AParent);

    // Shows ADelivery, folded or open; nothing for a null delivery.
    void RefreshContents(const TDelivery *ADelivery, bool AOpened);
    [[nodiscard]] bool Opened() const { return FOpened; }
    // Folds or opens (the fold button toggles), then reports it through FrameFoldChanged.
    void SetOpened(bool AValue);

    [[nodiscard]] int LineCount() const { return FFrameCount; }
    [[nodiscard]] TFrameDeliveryCharges *Line(int AIndex) const { return FFrameList.at(AIndex); }
    [[nodiscard]] int PooledLineCount() const { return static_cast<int>(FFrameList.size()); }
    [[nodiscard]] QString TitleText() const;
    [[nodiscard]] QString TotalText() const;
    [[nodiscard]] TFendixButton *FoldButton() const { return btnFold; }
    // The frame's height at 96 DPI: the summary, plus the lines when open.
    [[nodiscard]] int DesignHeight() const;

signals:
    // After every SetOpened, with the new state; the frame has its new height already.
    void FrameFoldChanged(TFrameDeliveryChargeMain *ASender, bool AOpened);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    const TDelivery *FDelivery = nullptr;
    bool FOpened = false;
    int FFrameCount = 0;
    std::vector<TFrameDeliveryCharges *> FFrameList; // children of panelContents

    TFendixPanel *panelSummary;
    TFendixLabel *lblTitleDeliveryPrice;
    TFendixLabel *lblTotalDeliveryPriceWithoutVat;
    TFendixButton *btnFold;
    TFendixPanel *panelContents;
    TFendixBevel *bevelTop;
};
