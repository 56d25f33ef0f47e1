/*
 * Places two labels, the quoted keyword and a fixed text, as one centred group on a single line.
 * RefreshResult and resizeEvent both end in LayOut, so the placement follows the keyword as well
 * as the frame's width.
 */
#include "UFrameNoResult.h"

#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kNoResultLineHeight = 24;
constexpr int kNoResultGap = 4; // between the keyword and the text

} // namespace

TFrameNoResult::TFrameNoResult(QWidget *AParent) : TFendixFormBase(AParent)
{
    lblKeyword = FrameParts::Label(this, "labels-body1-medium-black", "lblKeyword");
    lblKeyword->SetEllipsis(true);
    lblText = FrameParts::Label(this, "labels-body1-regular-grey", "lblText",
                                "text.Commons.TitleNoSearchResult", "검색 결과가 없습니다");
}

TFrameNoResult *TFrameNoResult::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameNoResult>(AParent);
    frame->show();
    return frame;
}

void TFrameNoResult::RefreshResult(const QString &AKeyword)
{
    lblKeyword->SetText(AKeyword.isEmpty() ? QString()
                                           : QStringLiteral("'") + AKeyword + QStringLiteral("'"));
    LayOut();
}

void TFrameNoResult::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameNoResult::LayOut()
{
    const int line = ScaledPixels(this, kNoResultLineHeight);
    const int top = qMax(0, (height() - line) / 2);
    const int textWidth = qMin(width(), FrameParts::TextWidth(lblText));
    // Without a keyword the gap goes too, so the text alone is centred.
    const int gap = lblKeyword->Text().isEmpty() ? 0 : ScaledPixels(this, kNoResultGap);
    // A keyword too long for the line gives way to the text, with an ellipsis.
    const int keywordWidth =
        lblKeyword->Text().isEmpty()
            ? 0
            : qMin(FrameParts::TextWidth(lblKeyword), qMax(0, width() - textWidth - gap));
    // At 96 DPI, width 300 and text 140: a 60 px keyword gives (300 - 60 - 4 - 140) / 2 = 48 on
    // the left; a 200 px one is cut to 300 - 140 - 4 = 156 and left becomes 0.
    const int left = qMax(0, (width() - keywordWidth - gap - textWidth) / 2);
    lblKeyword->setGeometry(left, top, keywordWidth, line);
    lblKeyword->setVisible(keywordWidth > 0);
    lblText->setGeometry(left + keywordWidth + gap, top, textWidth, line);
}
