/*
 * Builds the retry frame with its drawn picture and turns a click on its button into a message to
 * the main window. Attach makes the frame hidden; its owner calls RefreshStore before showing it,
 * since the title and the tab index that a click sends come from there. The frame reads no data
 * and does not hide itself, so what follows a click is up to the receiver of the message. Each
 * resize works out the whole layout again from design sizes scaled to pixels.
 */
#include "UFrameTryRefresh.h"

#include "UFendixButtons.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Design sizes.
constexpr int kTryRefreshTitleTop = 24;
constexpr int kTryRefreshTitleHeight = 32;
constexpr int kTryRefreshPictureSide = 120;
// A picture that would come out smaller than this is hidden, and the text and button move up into
// its place.
constexpr int kTryRefreshPictureMinSide = 40;
constexpr int kTryRefreshLineHeight = 28;
constexpr int kTryRefreshButtonWidth = 160;
constexpr int kTryRefreshButtonHeight = 48;
constexpr int kTryRefreshGap = 16;

// A page with a torn corner and a circling arrow: something went wrong, try again.
void DrawTryRefreshPicture(QPainter &APainter)
{
    const QColor grey(0xC9, 0xCE, 0xD6);
    const QColor primary(0x2F, 0x6B, 0xFF);
    // Coordinates are design units in a square of kTryRefreshPictureSide: the sheet spans 24 to 96
    // across and 12 to 108 down, so it is centred on 60, 60.
    QPainterPath sheet;
    sheet.moveTo(24, 12);
    sheet.lineTo(74, 12);
    sheet.lineTo(96, 34);
    sheet.lineTo(96, 108);
    sheet.lineTo(24, 108);
    sheet.closeSubpath();
    APainter.setPen(QPen(grey, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(sheet);
    APainter.drawLine(QPointF(74, 12), QPointF(74, 34));
    APainter.drawLine(QPointF(74, 34), QPointF(96, 34));
    APainter.setPen(QPen(primary, 6, Qt::SolidLine, Qt::RoundCap));
    APainter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at 60 degrees and sweeps 290 to end at 350, which leaves a 70 degree gap at the
    // upper right for the arrow head drawn next.
    APainter.drawArc(QRectF(38, 46, 44, 44), 60 * 16, 290 * 16);
    QPainterPath head;
    head.moveTo(78, 40);
    head.lineTo(86, 56);
    head.lineTo(70, 56);
    head.closeSubpath();
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(primary);
    APainter.drawPath(head);
}

TFendixImageCollection *TryRefreshPictures()
{
    // Made at the first call and shared by all the frames. It is never deleted, so the pointer
    // that an image control holds stays good until the program ends.
    static TFendixImageCollection *const pictures = [] {
        auto *collection = new TFendixImageCollection();
        collection->Add(QStringLiteral("try-refresh"),
                        DrawnPicture(kTryRefreshPictureSide, DrawTryRefreshPicture));
        return collection;
    }();
    return pictures;
}

TFendixLabel *CentredLabel(QWidget *AParent, const char *AName, const char *AStyleId,
                           const char *AKey, const char *ADesign)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->SetStyleId(QLatin1String(AStyleId));
    label->SetAlignment(TAlignment::taCenter);
    label->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // A null AKey leaves the label without a locale key, as for the title, whose text comes from
    // RefreshStore.
    if (AKey != nullptr)
        label->SetTextLocaleId(QLatin1String(AKey));
    label->SetText(QString::fromUtf8(ADesign));
    return label;
}

} // namespace

TFrameTryRefresh::TFrameTryRefresh(QWidget *AParent) : TFendixFormBase(AParent)
{
    setObjectName(QStringLiteral("FrameTryRefresh"));
    lblTitle = CentredLabel(this, "lblTitle", "labels-subtitle1", nullptr, "타이틀");
    lblTitle->SetAlignment(TAlignment::taLeftJustify);
    img = new TFendixImage(this);
    img->setObjectName(QStringLiteral("img"));
    img->SetImageCollection(TryRefreshPictures());
    img->SetImageIndex(0);
    img->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    lblDesc01 = CentredLabel(this, "lblDesc01", "labels-body1-medium-black",
                             "text.Stores.Commons.TryRefreshDesc01", "문제가 생겼어요");
    lblDesc02 =
        CentredLabel(this, "lblDesc02", "labels-captions-regular-grey",
                     "text.Stores.Commons.TryRefreshDesc02", "화면을 다시 새로고침 해주세요");
    btnRefresh = new TFendixButton(this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->SetStyleId(QStringLiteral("buttons-depressed-large-primary"));
    btnRefresh->SetTextLocaleId(QStringLiteral("text.Commons.Refresh"));
    btnRefresh->SetText(QStringLiteral("새로고침"));
    connect(btnRefresh, &TFendixControl::Clicked, this, &TFrameTryRefresh::RefreshClicked);
}

TFrameTryRefresh *TFrameTryRefresh::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameTryRefresh>(AParent);
    // The parent's size is taken once, here; without a parent the frame keeps the size it was made
    // with.
    if (AParent != nullptr)
        frame->setGeometry(0, 0, AParent->width(), AParent->height());
    frame->hide();
    return frame;
}

// Must run before the frame is shown for another tab: until then a click still asks for the former
// index, or for 0, the store tab, when it was never called.
void TFrameTryRefresh::RefreshStore(const QString &ATabName, int ATabIndex)
{
    lblTitle->SetText(ATabName);
    FTabIndex = ATabIndex;
}

void TFrameTryRefresh::RefreshClicked()
{
    UmShowManageStores manage;
    manage.MainContentIdentifier = FTabIndex;
    WindowMessages::Send(manage);
}

void TFrameTryRefresh::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kTryRefreshGap) * 2;
    lblTitle->setGeometry(side, px(kTryRefreshTitleTop), std::max(0, width() - 2 * side),
                          px(kTryRefreshTitleHeight));
    // The picture, the two lines and the button as one block, centred in the room under the
    // title; a short room shrinks the picture first, so the button always shows.
    const int titleBottom = px(kTryRefreshTitleTop + kTryRefreshTitleHeight);
    // At scale 1 the lines, gaps and button take 56 + 48 + 48 = 152. A height of 400 leaves a room
    // of 328, so the picture gets its full 120 and the block starts at 56 + (328 - 272) / 2 = 84.
    // A height of 300 leaves 228, so the picture shrinks to 76 and the block starts right under
    // the title, at 56.
    const int lines = 2 * px(kTryRefreshLineHeight);
    const int gaps = px(kTryRefreshGap) * 3;
    const int button = px(kTryRefreshButtonHeight);
    const int room = std::max(0, height() - titleBottom - px(kTryRefreshGap));
    const int picture = std::clamp(room - lines - gaps - button, 0, px(kTryRefreshPictureSide));
    int top = titleBottom + std::max(0, (room - (picture + lines + gaps + button)) / 2);
    const bool pictured = picture >= px(kTryRefreshPictureMinSide);
    img->setVisible(pictured);
    img->setGeometry((width() - picture) / 2, top, picture, picture);
    // A hidden picture takes up neither its height nor its gap: at a height of 250 it would be 26,
    // below the least 40, so the first line starts at 56 itself.
    if (pictured)
        top += picture + px(kTryRefreshGap);
    lblDesc01->setGeometry(0, top, width(), px(kTryRefreshLineHeight));
    top += px(kTryRefreshLineHeight);
    lblDesc02->setGeometry(0, top, width(), px(kTryRefreshLineHeight));
    // The last two of the three gaps counted above stand together over the button.
    top += px(kTryRefreshLineHeight) + px(kTryRefreshGap) * 2;
    const int buttonWidth = px(kTryRefreshButtonWidth);
    btnRefresh->setGeometry((width() - buttonWidth) / 2, top, buttonWidth, button);
}
