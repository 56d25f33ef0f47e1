// The no-result line: the keyword in quotes beside the text, the pair centred.

#include "UFendixLabels.h"
#include "UFrameNoResult.h"
#include "WindowTests.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each case sends one keyword through RefreshResult on a 600 px wide frame, then checks the
// labels' texts and their positions; the long-keyword test below checks bounds only.
struct TNoResultCase
{
    // Ends up in the test's name, so gtest needs it unique and free of blanks and punctuation.
    const char *Name;
    const char *Keyword;
    const char *Shown; // the keyword label's text
};

class NoResultTest : public ::testing::TestWithParam<TNoResultCase>
{
};

TEST_P(NoResultTest, KeywordInQuotesBesideTheTextAndThePairCentred)
{
    TWindowKit kit;
    std::unique_ptr<TFrameNoResult> frame(TFrameNoResult::Attach(nullptr));
    frame->resize(600, 120);
    frame->RefreshResult(QString::fromUtf8(GetParam().Keyword));

    const TFendixLabel *keyword = frame->KeywordLabel();
    const TFendixLabel *text = frame->TextLabel();
    EXPECT_EQ(keyword->Text(), QString::fromUtf8(GetParam().Shown));
    EXPECT_EQ(text->Text(), kit.Text("text.Commons.TitleNoSearchResult"));
    // Two empty strings would pass the comparison above.
    EXPECT_FALSE(text->Text().isEmpty());
    // The pair's left edge and the text's right edge lie as far from the frame's sides.
    const int left = keyword->isVisibleTo(frame.get()) ? keyword->x() : text->x();
    const int right = frame->width() - (text->x() + text->width());
    // An odd remainder cannot be halved: a pair 201 px wide in 600 leaves 199 and 200.
    EXPECT_LE(std::abs(left - right), 1) << left << " / " << right;
    // The frame is never shown, so isVisible() would be false even for a label not hidden itself.
    if (keyword->isVisibleTo(frame.get())) {
        // In whole pixels this lets the labels touch but not overlap.
        EXPECT_LT(keyword->x() + keyword->width(), text->x() + 1);
        EXPECT_EQ(keyword->y(), text->y());
    }
}

INSTANTIATE_TEST_SUITE_P(Keywords, NoResultTest,
                         ::testing::Values(TNoResultCase{"Korean", "치킨", "'치킨'"},
                                           TNoResultCase{"Latin", "cola", "'cola'"},
                                           TNoResultCase{"None", "", ""}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(NoResultLongKeyword, GivesWayToTheTextInsideTheFrame)
{
    TWindowKit kit;
    std::unique_ptr<TFrameNoResult> frame(TFrameNoResult::Attach(nullptr));
    frame->resize(300, 60);
    // 80 syllables in 300 px leave under 4 px each.
    frame->RefreshResult(QString(80, QChar(u'가')));
    const TFendixLabel *text = frame->TextLabel();
    EXPECT_GE(frame->KeywordLabel()->x(), 0);
    EXPECT_LE(text->x() + text->width(), frame->width());
    // A text squeezed to nothing would still meet the bound above.
    EXPECT_GT(text->width(), 0);
}

} // namespace
