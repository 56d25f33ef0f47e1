#pragma once

// The delivery-agency box: the agency's logo and name, a delay badge, and, for a delivery under
// way, the minutes since it was accepted, counted on by a one-second timer. It shows a delivery
// (and optionally its order) it does not own: the caller keeps both alive while they are shown,
// or clears the box first. The minutes come from the server-synchronised clock. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"

#include <QTimer>

class TDelivery;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;

class TFrameDeliveryAgencyInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDeliveryAgencyInfo(QWidget *AParent);
    [[nodiscard]] static TFrameDeliveryAgencyInfo *Attach(QWidget *AParent);

    // Shows ADelivery (AOrder may be null: no progress time then).
    void RefreshInfo(const TDelivery *ADelivery, const TOrder *AOrder);
    // Timer off, references dropped, texts emptied.
    void ClearContents();
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // True stops the timer; false does not start it again (the next RefreshInfo does).
    void SetDataUpdating(bool AValue);

    // One tick of the timer: the minutes again, while the box still shows a delivery under way.
    // A failure stops the timer.
    void TickSecond();

    [[nodiscard]] bool TimerActive() const { return tmrSecond.isActive(); }
    [[nodiscard]] QString AgencyName() const;
    [[nodiscard]] int LogoIndex() const;
    [[nodiscard]] bool DelayVisible() const;
    [[nodiscard]] QString DelayText() const;
    [[nodiscard]] bool ProgressVisible() const;
    [[nodiscard]] QString ProgressMinutes() const;

    static constexpr int kDesignHeight = 48;
    static constexpr int kTickMs = 1000;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    const TOrder *FOrder = nullptr;
    const TDelivery *FDelivery = nullptr;
    bool FHasAcceptedAt = false; // FAcceptedAt: the last acceptance entry existed
    TDateTime FProgressSince = 0;
    bool FDataUpdating = false;
    QTimer tmrSecond;

    TFendixImage *imgAgencyLogo;
    TFendixLabel *lblAgencyName;
    TFendixPanel *panelDelayedMinute;
    TFendixPanel *panelProgressTime;
    TFendixLabel *lblProgressTime01;
    TFendixLabel *lblProgressTime02;
    TFendixLabel *lblProgressTime03;
};
