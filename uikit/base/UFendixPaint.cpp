/*
 * Builds the outlines and text layout that kit controls paint with: rounded boxes, tick marks, and
 * aligned, wrapped or elided text. Box painting fills a path and lays the border over it. Text
 * drawing chooses between Qt's own layout and a manual line-by-line one, which is used when
 * wrapping and an ellipsis are both wanted. Text is measured and drawn with the same wrapping rule
 * except in that manual case, and drawing uses the font already set on the painter.
 */
#include "UFendixPaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>

#include <cmath>

QPainterPath MakeRoundRectPath(const QRectF &ARect, double ARadius, double AMaxRadius,
                               TRoundRectType AType)
{
    // r is the side of the square each corner arc is drawn in, so the visible corner radius is
    // half of it: ARadius 8 gives corners of radius 4.
    const double r = qMin(ARadius, AMaxRadius);
    const bool full = AType == TRoundRectType::rrtFull;
    const double x = ARect.x();
    const double y = ARect.y();
    const double w = ARect.width();
    const double h = ARect.height();
    QPainterPath path;
    if (r > 0 && full) {
        // Qt's angles run counter-clockwise on screen, so each clockwise sweep is negative.
        path.arcMoveTo(QRectF(x, y, r, r), 180);
        // arcTo first draws a straight line from the current point to the start of its arc. That
        // is what produces the sides here, so the corners must stay in clockwise order.
        path.arcTo(QRectF(x, y, r, r), 180, -90);
        path.arcTo(QRectF(x + w - r, y, r, r), 90, -90);
        path.arcTo(QRectF(x + w - r, y + h - r, r, r), 0, -90);
        path.arcTo(QRectF(x, y + h - r, r, r), -90, -90);
    } else if (r > 0) {
        // For the other types only the two right corners are rounded; the left ones stay square.
        path.moveTo(x, y);
        path.lineTo(x + w - r, y);
        path.arcTo(QRectF(x + w - r, y, r, r), 90, -90);
        path.arcTo(QRectF(x + w - r, y + h - r, r, r), 0, -90);
        path.lineTo(x, y + h);
    } else {
        path.moveTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w, y + h);
        path.lineTo(x, y + h);
        if (full)
            path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

void PaintRoundedBox(QPainter &APainter, const QRectF &ARect, double ARadius, const QColor &ABack,
                     const QColor &ABorder, double ABorderWidth, Qt::PenStyle ABorderStyle)
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    // Capping at the height lets a large ARadius end in half circles: at height 40, r is at most
    // 40 and the corner radius 20.
    const QPainterPath outline = MakeRoundRectPath(ARect, ARadius, ARect.height());
    APainter.fillPath(outline, ABack);
    // A non-solid pen is centred on the outline, so half its width falls outside ARect, whereas
    // the solid ring below stays inside. Qt::NoPen also comes here and draws no border.
    if (ABorderWidth > 0 && ABorderStyle != Qt::SolidLine) {
        QPen pen(ABorder, ABorderWidth);
        pen.setStyle(ABorderStyle);
        APainter.setPen(pen);
        // Without this, drawPath would also fill the shape with whatever brush the painter already
        // had.
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPath(outline);
    } else if (ABorderWidth > 0) {
        // A solid border is the ring between the outline and the outline inset by its width,
        // filled: exact at every width (Qt strokes thin lines without corner joins).
        const QRectF inner =
            ARect.adjusted(ABorderWidth, ABorderWidth, -ABorderWidth, -ABorderWidth);
        // If the border leaves no inner area, the ring stays the whole outline and ABorder covers
        // the box, as with a width of 5 at height 10. Otherwise the inner arc size shrinks by
        // twice the width because it is a diameter: ARadius 12 with width 2 gives 8, so radii 6
        // and 4 keep the ring even around the corners.
        QPainterPath ring = outline;
        if (inner.width() > 0 && inner.height() > 0)
            ring = outline.subtracted(
                MakeRoundRectPath(inner, qMax(0.0, ARadius - 2 * ABorderWidth), inner.height()));
        APainter.fillPath(ring, ABorder);
    }
    APainter.restore();
}

QPainterPath MakeTickPath(const QRectF &ABox)
{
    // Fractions of the box from its top-left corner.
    static constexpr double kPoints[6][2] = {{0.20, 0.52}, {0.37, 0.68}, {0.81, 0.25},
                                             {0.86, 0.29}, {0.37, 0.79}, {0.15, 0.57}};
    // The points run once around the tick's outline, so their order matters. In a 20 x 20 box at
    // the origin the first lands at (4, 10.4); a box that is not square stretches the tick.
    QPolygonF polygon;
    for (const auto &p : kPoints)
        polygon << QPointF(ABox.x() + p[0] * ABox.width(), ABox.y() + p[1] * ABox.height());
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

void SetTextRendering(QPainter &APainter, TTextRenderingType AType)
{
    APainter.setRenderHint(QPainter::TextAntialiasing,
                           AType == TTextRenderingType::trtAntialiasing);
}

Qt::Alignment HorizontalFlag(TAlignment AAlignment)
{
    // With no default label, compilers can warn when an enumerator is added without a case here.
    switch (AAlignment) {
    case TAlignment::taLeftJustify:
        break;
    case TAlignment::taRightJustify:
        return Qt::AlignRight;
    case TAlignment::taCenter:
        return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

Qt::Alignment VerticalFlag(TVerticalAlignment AAlignment)
{
    switch (AAlignment) {
    case TVerticalAlignment::tlTop:
        break;
    case TVerticalAlignment::tlCenter:
        return Qt::AlignVCenter;
    case TVerticalAlignment::tlBottom:
        return Qt::AlignBottom;
    }
    return Qt::AlignTop;
}

namespace {

// Wrapped lines break at spaces. Qt's word wrap lets a word longer than the line (Korean names
// are often written without spaces) run over the box, whose edge then cuts a syllable in two:
// such a text breaks between any two characters instead, never inside a syllable.
int WrapFlags(const QFontMetricsF &AMetrics, double AWidth, const QString &AText)
{
    // The height of 1e6 stands for no limit. At width 100 a single word 140 wide makes the
    // measured width 140, above 100.5, and the whole text then breaks anywhere; the 0.5 absorbs
    // rounding.
    const QRectF words = AMetrics.boundingRect(QRectF(0, 0, AWidth, 1e6), Qt::TextWordWrap, AText);
    return words.width() > AWidth + 0.5 ? Qt::TextWordWrap | Qt::TextWrapAnywhere
                                        : Qt::TextWordWrap;
}

} // namespace

QSizeF MeasureText(const QFont &AFont, const QString &AText, double AMaxWidth)
{
    const QFontMetricsF fm(AFont);
    // Without a width limit only the text's own line breaks count.
    if (AMaxWidth <= 0)
        return fm.size(0, AText);
    return fm.boundingRect(QRectF(0, 0, AMaxWidth, 1e6), WrapFlags(fm, AMaxWidth, AText), AText)
        .size();
}

namespace {

// Wrapped text cut to the box's height, the last line that fits ending in an ellipsis.
void DrawWrappedWithEllipsis(QPainter &APainter, const QRectF &ABox, const QString &AText,
                             const TTextBoxFormat &AFormat)
{
    const QFontMetricsF fm(APainter.font());
    const double lineSpacing = fm.lineSpacing();
    const QStringList paragraphs = AText.split(QLatin1Char('\n'));
    QStringList lines;
    bool cut = false;
    for (qsizetype p = 0; p < paragraphs.size() && !cut; ++p) {
        const QString &paragraph = paragraphs[p];
        QTextLayout layout(paragraph, APainter.font());
        QTextOption option;
        // This mode prefers word boundaries and splits a word only where it cannot fit on a line,
        // so WrapFlags is not needed here.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before textLength is read and before the next createLine,
            // since it decides where this line ends.
            line.setLineWidth(ABox.width());
            // The first line is kept even in a box too low for it. With a line spacing of 20 and a
            // height of 50, two lines need 40 and fit, while a third would need 60 and is cut.
            if (!lines.isEmpty() && (lines.size() + 1) * lineSpacing > ABox.height() + 0.5) {
                // No room for this line: the last one shown takes the rest, elided.
                QString rest = paragraph.mid(line.textStart());
                // Later paragraphs are joined with spaces because the last line is drawn as a
                // single one.
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
                    rest += QLatin1Char(' ') + paragraphs[q];
                // The last kept line is refilled with the remaining text and then shortened to the
                // width. If all of it happens to fit, as after a short paragraph, no ellipsis
                // appears.
                lines.last() = fm.elidedText(lines.last() + QLatin1Char(' ') + rest, Qt::ElideRight,
                                             ABox.width());
                // The break leaves only the inner loop; this flag ends the outer one.
                cut = true;
                break;
            }
            // Trimming drops the space at the wrap point, which would otherwise shift centred and
            // right-aligned lines.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    const double blockHeight = double(lines.size()) * lineSpacing;
    double y = ABox.top();
    // Vertical alignment moves the block as a whole: two lines of 20 centred in a height of 50
    // start 5 below the top.
    if (AFormat.Vertical & Qt::AlignVCenter)
        y = ABox.top() + (ABox.height() - blockHeight) / 2;
    else if (AFormat.Vertical & Qt::AlignBottom)
        y = ABox.bottom() - blockHeight;
    for (const QString &line : lines) {
        APainter.drawText(QRectF(ABox.left(), y, ABox.width(), lineSpacing),
                          int(AFormat.Horizontal | Qt::AlignTop) | Qt::TextSingleLine, line);
        y += lineSpacing;
    }
}

} // namespace

void DrawTextInBox(QPainter &APainter, const QRectF &ABox, const QString &AText,
                   const TTextBoxFormat &AFormat)
{
    if (AText.isEmpty() || ABox.width() <= 0 || ABox.height() <= 0)
        return;
    // elidedText shortens a single line only, so wrapped text needs its own path.
    if (AFormat.WordWrap && AFormat.Ellipsis) {
        DrawWrappedWithEllipsis(APainter, ABox, AText, AFormat);
        return;
    }
    const QFontMetricsF fm(APainter.font());
    const int flags = int(AFormat.Horizontal | AFormat.Vertical)
                      | (AFormat.WordWrap ? WrapFlags(fm, ABox.width(), AText) : 0);
    if (!AFormat.Ellipsis) {
        APainter.drawText(ABox, flags, AText);
        return;
    }
    APainter.drawText(ABox, flags, fm.elidedText(AText, Qt::ElideRight, ABox.width()));
}
