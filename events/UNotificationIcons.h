#pragma once

// The pictures the notification windows draw themselves, as plain paint functions (a test paints
// them into an image): the progress arrow of a status popup and the two alarm icons. Original
// drawings, crisp at any scale. And how a status popup or an alarm fades. GUI thread only.

#include "UTypes.Windows.h"

class QColor;
class QGraphicsOpacityEffect;
class QPainter;
class QRectF;
class QWidget;

// A right-pointing chevron centred in ABox.
void PaintProgressArrow(QPainter &APainter, const QRectF &ABox, const QColor &AColor);
// The alarm icon in ABox: information (a round badge with an "i") or warning (a triangle with
// an exclamation mark).
void PaintAlarmIcon(QPainter &APainter, const QRectF &ABox, TAlarmType AType);

// Shows AWindow at AOpacity (0 to 1) through the effect AEffect, made on first need and dropped
// once the window is fully opaque again (no effect left to paint through).
void SetNoticeOpacity(QWidget *AWindow, QGraphicsOpacityEffect *&AEffect, double AOpacity);
