#pragma once

// The progress graphs of a delivery: a line with one mark for each step the delivery goes
// through, the step's caption under its mark and the time it was reached under the caption.
// The agency graph has four steps (accepted, allocated, picked up, delivered), the self-delivery
// graph three (accepted, departed, arrived). The steps' states come from
// UDeliveryInfoPresentations; the graph only shows them and lays itself out to its width on every
// resize. It keeps references to the order and delivery it shows, which the caller keeps alive. GUI
// thread only.

#include "UDeliveryInfoPresentations.h"
#include "UFendixFormBases.h"

#include <QList>

class TDelivery;
class TFendixBevel;
class TFendixImage;
class TFendixLabel;
class TOrder;

class TFrameDeliveryProgressGraph : public TFendixFormBase
{
    Q_OBJECT
public:
    // Shows the steps of ADelivery; every step is emptied first, and stays empty without an
    // order or a delivery.
    void RefreshOrders(const TOrder *AOrder, const TDelivery *ADelivery);

    [[nodiscard]] int StepCount() const { return static_cast<int>(FIcons.size()); }
    [[nodiscard]] TFendixImage *StepIcon(int AIndex) const { return FIcons.at(AIndex); }
    [[nodiscard]] TFendixLabel *StepCaption(int AIndex) const { return FCaptions.at(AIndex); }
    [[nodiscard]] TFendixLabel *StepTime(int AIndex) const { return FTimes.at(AIndex); }
    [[nodiscard]] TFendixBevel *ProgressLine() const { return lineDeliveryCurrentStatus; }
    [[nodiscard]] TFendixBevel *BackLine() const { return lineDeliveryStatusBack; }
    // The step the progress line ends under; -1: none.
    [[nodiscard]] int ProgressEnd() const { return FProgressEnd; }

    static constexpr int kDesignHeight = 56;

protected:
    struct TStepNames
    {
        const char *Icon;
        const char *Caption;
        const char *CaptionText;
        const char *Time;
    };
    TFrameDeliveryProgressGraph(QWidget *AParent, const QList<TStepNames> &ASteps, bool ASelf);

    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    bool FSelf;
    int FProgressEnd = -1;
    const TOrder *FOrder = nullptr;
    const TDelivery *FDelivery = nullptr;
    TFendixBevel *lineDeliveryStatusBack;
    TFendixBevel *lineDeliveryCurrentStatus;
    QList<TFendixImage *> FIcons;
    QList<TFendixLabel *> FCaptions;
    QList<TFendixLabel *> FTimes;
};

// The agency delivery's graph: accepted, allocated, picked up, delivered.
class TFrameDeliveryCurrentStatus final : public TFrameDeliveryProgressGraph
{
    Q_OBJECT
public:
    explicit TFrameDeliveryCurrentStatus(QWidget *AParent);
    [[nodiscard]] static TFrameDeliveryCurrentStatus *Attach(QWidget *AParent);
};

// The store's own delivery's graph: accepted, departed, arrived.
class TFrameSelfDeliveryCurrentStatus final : public TFrameDeliveryProgressGraph
{
    Q_OBJECT
public:
    explicit TFrameSelfDeliveryCurrentStatus(QWidget *AParent);
    [[nodiscard]] static TFrameSelfDeliveryCurrentStatus *Attach(QWidget *AParent);
};
