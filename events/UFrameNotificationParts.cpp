/*
 * Builds and lays out the two frames a list shows in place of its rows: grey bars while it loads,
 * and a centred picture with text and an optional retry button. Each frame creates its children in
 * the constructor and places them in resizeEvent, so a resize only moves what already exists.
 * ShowMessage fills the second frame and brings it to the front, and ShowReadFailed goes through
 * it with a fixed picture. The retry callable stays in FOnRetry until the next ShowMessage
 * replaces it.
 */
#include "UFrameNotificationParts.h"

#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULocales.h"
#include "UNoticePictures.h"

#include <QResizeEvent>

#include <utility>

namespace {

// Design pixels.
constexpr int kPartsSkeletonRows = 8;
constexpr int kPartsSkeletonSidePx = 24;
constexpr int kPartsSkeletonBarHeightPx = 16;
constexpr int kPartsMessageHeightPx = 24;
constexpr int kPartsRetryWidthPx = 120;
constexpr int kPartsRetryHeightPx = 36;
constexpr int kPartsGapPx = 16;

} // namespace

TFrameSkeletonRows::TFrameSkeletonRows(QWidget *AParent, int ARowHeightPx)
    : TFendixFormBase(AParent), FRowHeightPx(ARowHeightPx)
{
    FBack = new TFendixPanel(this);
    FBack->SetStyleId(QStringLiteral("panels-background"));
    // FBars holds two bars a row, the short one at row * 2 and the long one at row * 2 + 1;
    // resizeEvent relies on this count and order.
    for (int i = 0; i < kPartsSkeletonRows * 2; ++i) {
        auto *bar = new TFendixPanel(FBack);
        bar->SetStyleId(QStringLiteral("panels-skeleton-item"));
        FBars.push_back(bar);
    }
}

void TFrameSkeletonRows::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    FBack->setGeometry(rect());
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int inner = std::max(0, width() - 2 * px(kPartsSkeletonSidePx));
    for (int row = 0; row < kPartsSkeletonRows; ++row) {
        const int top = px(kPartsGapPx) + row * px(FRowHeightPx);
        const int bar = px(kPartsSkeletonBarHeightPx);
        // A short bar (the time or the type) and a long one (the title) a row.
        FBars[static_cast<std::size_t>(row * 2)]->setGeometry(
            px(kPartsSkeletonSidePx), top + (px(FRowHeightPx) - bar) / 2, inner / 6, bar);
        // The long bars get shorter by a tenth of the inner width and start over after three rows:
        // for an inner width of 600 they are 400, 340 and 280 wide.
        FBars[static_cast<std::size_t>(row * 2 + 1)]->setGeometry(
            px(kPartsSkeletonSidePx) + inner / 6 + px(kPartsGapPx),
            top + (px(FRowHeightPx) - bar) / 2, inner * 2 / 3 - (row % 3) * inner / 10, bar);
    }
}

TFrameShowError::TFrameShowError(QWidget *AParent) : TFendixFormBase(AParent)
{
    panelBack = new TFendixPanel(this);
    panelBack->SetStyleId(QStringLiteral("panels-background"));
    imgPicture = new TFendixImage(panelBack);
    imgPicture->setObjectName(QStringLiteral("imgPicture"));
    imgPicture->SetImageCollection(NoticePictures::Collection());
    lblMessage = new TFendixLabel(panelBack);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->SetStyleId(QStringLiteral("labels-body1-regular-black"));
    lblMessage->SetAlignment(TAlignment::taCenter);
    btnRetry = new TFendixButton(panelBack);
    btnRetry->setObjectName(QStringLiteral("btnTryAgain"));
    btnRetry->SetStyleId(QStringLiteral("buttons-outlined-small-primary"));
    btnRetry->SetText(LocaleText(QStringLiteral("text.Commons.TryAgain")));
    btnRetry->hide();
    // Runs a local copy, because ShowMessage assigns FOnRetry and would otherwise destroy the
    // callable while it is still running.
    connect(btnRetry, &TFendixButton::Clicked, this, [this] {
        // The retry may hide this frame and show it again with another retry.
        if (const std::function<void()> retry = FOnRetry)
            retry();
    });
}

void TFrameShowError::ShowMessage(int APicture, const QString &ATextKey,
                                  std::function<void()> AOnRetry)
{
    imgPicture->SetImageIndex(APicture);
    lblMessage->SetText(LocaleText(ATextKey));
    FOnRetry = std::move(AOnRetry);
    // Tests the member, as AOnRetry has been moved from by now. An empty callable hides the button
    // and drops the retry of an earlier message.
    btnRetry->setVisible(static_cast<bool>(FOnRetry));
    show();
    raise();
}

void TFrameShowError::ShowReadFailed(const QString &ATextKey, std::function<void()> AOnRetry)
{
    ShowMessage(NoticePictures::kReadFailed, ATextKey, std::move(AOnRetry));
}

void TFrameShowError::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelBack->setGeometry(rect());
    const auto px = [this](int AValue) { return ScaledPixels(this, AValue); };
    const int pictureWidth = px(NoticePictures::kLargeWidthPx);
    const int pictureHeight = px(NoticePictures::kLargeHeightPx);
    // The button's room counts even when the button is hidden, so the picture and the text keep
    // their place with or without a retry. At scale 1 the block is the picture's height plus 40
    // plus 52.
    const int block = pictureHeight + px(kPartsGapPx + kPartsMessageHeightPx)
                      + px(kPartsGapPx + kPartsRetryHeightPx);
    int top = std::max(0, (height() - block) / 2);
    imgPicture->setGeometry((width() - pictureWidth) / 2, top, pictureWidth, pictureHeight);
    top += pictureHeight + px(kPartsGapPx);
    lblMessage->setGeometry(0, top, width(), px(kPartsMessageHeightPx));
    top += px(kPartsMessageHeightPx + kPartsGapPx);
    btnRetry->setGeometry((width() - px(kPartsRetryWidthPx)) / 2, top, px(kPartsRetryWidthPx),
                          px(kPartsRetryHeightPx));
}
