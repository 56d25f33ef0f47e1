#pragma once

#include "UAnimatedValues.h"
#include "UColorCollections.h"
#include "UFendixKitInterfaces.h"

#include <QWidget>

class QPainter;

// The "something is going on" picture: a ring of dots in which the lit dot turns, one dot every
// SpeedMs milliseconds, while the control is shown and animating. The lit dot takes
// ColorsDot's normal colour, the others its disabled colour. In low-performance mode it stands
// still. Driven by the kit's animation driver. GUI thread only.
class TFendixActivityIndicator : public QWidget, public IFendixStyled
{
    Q_OBJECT
public:
    static constexpr int kDotCount = 8;

    explicit TFendixActivityIndicator(QWidget *AParent = nullptr);

    // Milliseconds from one dot to the next (150 by default); at least 1.
    [[nodiscard]] int SpeedMs() const { return FSpeedMs; }
    void SetSpeedMs(int V);
    // Turning while shown; a stopped indicator keeps its lit dot.
    [[nodiscard]] bool IsAnimating() const { return FAnimating; }
    void SetAnimating(bool V);
    // The lit dot, 0 .. kDotCount - 1 (0 at the top, then clockwise).
    [[nodiscard]] int LitDot() const;

    [[nodiscard]] TColorSet &ColorsDot() { return FColorsDot; }

    [[nodiscard]] QString StyleId() const override { return FStyleId; }
    void SetStyleId(const QString &V) { FStyleId = V; }
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scBevel; }
    void ApplyStyleValues(const TStyleValues &AValues) override;

    // The ring in ARect with ALitDot lit (also for pictures of it).
    static void PaintRing(QPainter &APainter, const QRectF &ARect, int ALitDot, const QColor &ALit,
                          const QColor &AUnlit);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void StartTurn();

    TColorSet FColorsDot;
    QString FStyleId;
    TAnimatedValue FTurn; // 0 -> kDotCount over one turn
    int FSpeedMs = 150;
    int FBaseDot = 0;
    // The lit dot of the last paint: the driver's steps repaint only when another dot is lit.
    int FPaintedDot = -1;
    bool FAnimating = true;
    bool FStartingTurn = false;
};
