#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"

// A rounded text bubble (rider messages). With AutoSize it is as large as its text plus the
// padding, wrapping at MaxWidth and stopping at MaxHeight (design pixels, 0: no limit). No
// tail is drawn. GUI thread only.
class TFendixTextBalloon : public TFendixAnimationControl
{
    Q_OBJECT
public:
    explicit TFendixTextBalloon(QWidget *AParent = nullptr);

    [[nodiscard]] bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool V);
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    [[nodiscard]] quint32 MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(quint32 V);
    [[nodiscard]] quint32 MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(quint32 V);
    [[nodiscard]] Qt::PenStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(Qt::PenStyle V);

    void SetText(const QString &V) override;
    void AdjustBounds();

    // Disabled, focused or normal.
    [[nodiscard]] TColorStatusType ColorStatus() const override;

protected:
    void DrawControl(QPainter &APainter) override;
    void PaddingChanged() override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool event(QEvent *AEvent) override;

private:
    void LimitsChanged();

    bool FAutoSize = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlTop;
    quint32 FMaxWidth = 0;
    quint32 FMaxHeight = 0;
    Qt::PenStyle FBorderStyle = Qt::SolidLine;
    bool FAdjusting = false;
};
