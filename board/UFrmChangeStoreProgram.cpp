/*
 * Shows a popup with a drawn picture, a title, a description and one confirm button. The constants
 * stack the parts from top to bottom on a 400 by 400 panel, and the form's constructor builds them
 * in that order. The picture widget takes its colours from the style in ApplyStyleValues;
 * paintEvent hands them to the static Paint, which draws two windows with PaintWindow and an arrow
 * between them. A click on the button ends the popup with mrOk.
 */
#include "UFrmChangeStoreProgram.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kStoreProgramWidth = 400;
constexpr int kStoreProgramHeight = 400;
constexpr int kStoreProgramSide = 16;
constexpr int kStoreProgramPictureTop = 32;
constexpr int kStoreProgramPictureHeight = 180;
// Each top follows from the part above it: the picture ends at 32 + 180 = 212, so the title starts
// at 232 and the description at 268. The description ends at 312, while the button is placed from
// the bottom edge and starts at 400 - 16 - 56 = 328, so the upper parts can grow by 16 at most
// before they meet it.
constexpr int kStoreProgramTitleTop = kStoreProgramPictureTop + kStoreProgramPictureHeight + 20;
constexpr int kStoreProgramTitleHeight = 28;
constexpr int kStoreProgramDescTop = kStoreProgramTitleTop + kStoreProgramTitleHeight + 8;
constexpr int kStoreProgramDescHeight = 44;
constexpr int kStoreProgramButtonHeight = 56;

// A window of the picture: a frame with a title strip, and rows standing for its contents.
void PaintWindow(QPainter &APainter, const QRectF &ARect, const QColor &AColour, bool ABoard)
{
    // The measures are shares of the rectangle, so the window keeps its look at any scale: a width
    // of 120 gives a line of 2 and corners of 4.
    const double line = ARect.width() / 60.0;
    APainter.setPen(QPen(AColour, line));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawRoundedRect(ARect, line * 2, line * 2);
    const double strip = ARect.height() * 0.16;
    APainter.drawLine(QPointF(ARect.left(), ARect.top() + strip),
                      QPointF(ARect.right(), ARect.top() + strip));
    // The rows are filled without an outline. Pen and brush stay changed on return, so the caller
    // must set its own before it draws on.
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(AColour);
    const double pad = ARect.width() * 0.08;
    const double top = ARect.top() + strip + pad;
    const double rowHeight = (ARect.bottom() - top - pad) / 4.0;
    for (int i = 0; i < 4; ++i) {
        // The board's cards are boxes; the old program's lines are plain bars.
        const QRectF row(ARect.left() + pad, top + i * rowHeight, ARect.width() - 2 * pad,
                         rowHeight * (ABoard ? 0.7 : 0.35));
        // Bars 1 and 3 end 30 % short, which makes the rows look like lines of text; for bars 0
        // and 2 the factor i % 2 is 0.
        if (ABoard)
            APainter.drawRoundedRect(row, line, line);
        else
            APainter.drawRect(row.adjusted(0, 0, -(i % 2) * row.width() * 0.3, 0));
    }
}

} // namespace

TStoreProgramPicture::TStoreProgramPicture(QWidget *AParent) : QWidget(AParent)
{
    // Start colours, so that a paint before the first ApplyStyleValues has something to draw with.
    FColorsLine.SetNormal(ColorFromTColor(0x00FB5E48));
    FColorsLine.SetDisabled(ColorFromTColor(0x00E3DEDC));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TStoreProgramPicture::ApplyStyleValues(const TStyleValues &AValues)
{
    ApplyStateColors(FColorsLine, AValues.Colors[TStylePart::spBorder]);
    update();
}

void TStoreProgramPicture::Paint(QPainter &APainter, const QRectF &ARect, const QColor &ANew,
                                 const QColor &AOld)
{
    // Measured from the centre, the old window spans -1.3 to -0.3 sides and the new one 0.3 to
    // 1.3: 2.6 sides in all, hence the divisor. In 368 by 180 the width decides, with a side of
    // about 141.
    const double side = std::min(ARect.width() / 2.6, ARect.height());
    const QRectF oldWindow(ARect.center().x() - side * 1.3, ARect.center().y() - side * 0.4, side,
                           side * 0.8);
    const QRectF newWindow(ARect.center().x() + side * 0.3, ARect.center().y() - side * 0.5,
                           side * 1.0, side);
    PaintWindow(APainter, oldWindow, AOld, false);
    PaintWindow(APainter, newWindow, ANew, true);
    // The arrow from the old to the new.
    const double y = ARect.center().y();
    // The gap between the windows is 0.6 sides; 0.08 stays free at each end of the arrow.
    const double from = oldWindow.right() + side * 0.08;
    const double to = newWindow.left() - side * 0.08;
    const double head = side * 0.1;
    APainter.setPen(QPen(ANew, side / 30.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    APainter.drawLine(QPointF(from, y), QPointF(to, y));
    QPainterPath arrow;
    arrow.moveTo(to - head, y - head);
    arrow.lineTo(to, y);
    arrow.lineTo(to - head, y + head);
    // PaintWindow left a solid brush behind, and drawPath would fill the open arrow head as a
    // triangle with it.
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(arrow);
}

void TStoreProgramPicture::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Paint(painter, QRectF(rect()), FColorsLine.Normal(), FColorsLine.Disabled());
}

TFrmChangeStoreProgram::TFrmChangeStoreProgram(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmChangeStoreProgram"));
    setWindowTitle(QStringLiteral("매장 프로그램 안내"));
    panelMain = AddPopupPanel(this, kStoreProgramWidth, kStoreProgramHeight);
    const int inner = kStoreProgramWidth - 2 * kStoreProgramSide;
    imgNotice = new TStoreProgramPicture(panelMain);
    imgNotice->setObjectName(QStringLiteral("imgNotice"));
    imgNotice->SetStyleId(QStringLiteral("bevels-activity"));
    imgNotice->setGeometry(kStoreProgramSide, kStoreProgramPictureTop, inner,
                           kStoreProgramPictureHeight);
    lblTitle = AddPopupLabel(
        panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
        QStringLiteral("text.Commons.TitleChangeStoreProgram"),
        QRect(kStoreProgramSide, kStoreProgramTitleTop, inner, kStoreProgramTitleHeight),
        TAlignment::taCenter, false, this);
    lblDesc = AddPopupLabel(
        panelMain, "lblDesc", QStringLiteral("labels-captions-regular-black"),
        QStringLiteral("text.Commons.DescChangeStoreProgram"),
        QRect(kStoreProgramSide, kStoreProgramDescTop, inner, kStoreProgramDescHeight),
        TAlignment::taCenter, true, this);
    btnConfirm =
        AddPopupButton(panelMain, "btnConfirm", QStringLiteral("buttons-depressed-large-primary"),
                       QStringLiteral("text.Commons.Confirm"),
                       QRect(kStoreProgramSide,
                             kStoreProgramHeight - kStoreProgramSide - kStoreProgramButtonHeight,
                             inner, kStoreProgramButtonHeight));
    connect(btnConfirm, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
}

bool TFrmChangeStoreProgram::Execute(QWidget *AParentForm)
{
    return TFendixPopupForm::Execute<TFrmChangeStoreProgram>(AParentForm, nullptr);
}
