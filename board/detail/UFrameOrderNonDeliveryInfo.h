#pragma once

// The pickup section of the current-order detail for hall and packing orders: the pickup text,
// live against the clock while the order is open, and the three-step progress (received,
// prepared, handed over) with the time of each step. The order is not owned (the page keeps it
// alive while it is shown); the decisions are UOrderInfoPresentations'. GUI thread only.

#include "UFendixFormBases.h"

#include <QTimer>

#include <array>

class TFendixBevel;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;

// The three-step progress line.
class TFrameOrderCurrentStatus final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameOrderCurrentStatus(QWidget *AParent, QWidget *AOwnerForm);
    [[nodiscard]] static TFrameOrderCurrentStatus *Attach(QWidget *AParent, QWidget *AOwnerForm);

    void RefreshOrder(const TOrder *AOrder);

    // Step AIndex (0..2): its icon index (-1 none) and its time ("" when hidden).
    [[nodiscard]] int StepIcon(int AIndex) const;
    [[nodiscard]] QString StepTime(int AIndex) const;
    [[nodiscard]] int ProgressWidth() const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    QWidget *FOwnerForm;
    const TOrder *FOrder = nullptr;
    int FLastDone = 0;

    TFendixPanel *panelTimeline;
    TFendixBevel *lineDeliveryStatusBack;
    TFendixBevel *lineDeliveryCurrentStatus;
    std::array<TFendixImage *, 3> FIcons{};    // imgRequestDelivery, imgPrepared, imgFinished
    std::array<TFendixLabel *, 3> FCaptions{}; // lblRequestDelivery, lblPrepared, lblFinished
    std::array<TFendixLabel *, 3> FTimes{};    // lblRequestDeliveryTime, ...
};

class TFrameOrderNonDeliveryInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameOrderNonDeliveryInfo(QWidget *AParent, QWidget *AOwnerForm);
    [[nodiscard]] static TFrameOrderNonDeliveryInfo *Attach(QWidget *AParent, QWidget *AOwnerForm);

    // Resets, then shows AOrder (nothing for none). AReadOnly changes nothing here.
    void RefreshContents(const TOrder *AOrder, bool AReadOnly);
    void HideContents();

    [[nodiscard]] QString PickupText() const;
    [[nodiscard]] bool IsPickupTimerActive() const { return tmrPickupWishAt.isActive(); }
    [[nodiscard]] TFrameOrderCurrentStatus *CurrentStatus() const { return FFrameStatus; }
    // The section's height at 96 DPI: the title and the progress with their margins.
    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }
    // One tick of the pickup timer, at the clock's now.
    void TickPickupWishAt();

signals:
    void HeightChanged();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void Reset();
    void LayOut();

    QWidget *FOwnerForm;
    const TOrder *FOrder = nullptr;
    int FDesignHeight = 0;
    QTimer tmrPickupWishAt;

    TFrameOrderCurrentStatus *FFrameStatus;
    TFendixPanel *panelMain;
    TFendixPanel *panelDelivery;
    TFendixPanel *panelTitle;
    TFendixLabel *lblDeliveryTitle;
    TFendixLabel *lblDeliveryStatusDesc;
};
