/*
 * Checks how the text area turns its runs into laid-out lines, and how those lines are cut,
 * aligned, styled and painted. A test sets up runs, size and limits, then reads the result through
 * LaidOutText, Lines or LineOrigin; no test asks for a new layout, so reading after a change must
 * already reflect it. Expected sizes come from measuring the runs themselves, with widths counted
 * in syllable advances and heights in line heights rather than fixed pixels. The last tests go
 * further out: a click, a form's style pass, painted pixels and reference shots.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTextAreas.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

// Line building, ellipsis, alignment, styling and painting of the text area.

namespace {

// The line table counts widths in syllables of this family and also depends on how wide its
// ellipsis is. Another family could move the cuts and fail the table although the layout is right.
const QString kFamily = QStringLiteral("Noto Sans CJK KR");

class TextArea : public ::testing::Test
{
protected:
    TextArea()
    {
        Area = new TFendixTextArea(&Parent);
        Main = Area->Items().Add();
        Main->SetFamily(kFamily);
        Main->SetHeight(16);
    }

    // The advance of one Hangul syllable (all of them share it in this font).
    float Cell() const
    {
        // Measured in a collection of its own, so neither the text nor the height of Main is
        // disturbed. Family and height must match those the constructor gives Main, or the widths
        // in the table lose their unit.
        TTextAreaItemCollection probe;
        TTextAreaCollectionItem *item = probe.Add();
        item->SetFamily(kFamily);
        item->SetHeight(16);
        item->SetText(QStringLiteral("가"));
        return item->Measure().Widths.first();
    }
    float LineHeight() const { return Main->Measure().Height; }

    // Members are built in this order and destroyed in reverse, so the test host is in place
    // before the first widget exists and outlives the widgets. Area hangs under Parent, and Main
    // belongs to the items of Area, so the fixture deletes neither.
    TScopedTestHost Scope;
    QWidget Parent;
    TFendixTextArea *Area;
    TTextAreaCollectionItem *Main;
};

struct TLineCase
{
    const char *Name;
    const char16_t *Text;
    double WidthCells; // area width in syllable advances
    double HeightLines;
    // Zero means no limit by count; then only the height of the area decides how many lines there
    // are.
    int MaxLines;
    const char16_t *Expected; // lines joined with '\n'
    bool Ellipsis;
};

class TextAreaLines : public TextArea, public ::testing::WithParamInterface<TLineCase>
{
};

TEST_P(TextAreaLines, WrapsAndCutsAtGraphemes)
{
    const TLineCase &c = GetParam();
    Main->SetText(QString::fromUtf16(c.Text));
    Area->SetMaxLines(c.MaxLines);
    // Rounding up keeps the area from falling below the asked size through a lost fraction of a
    // pixel, which would push out a syllable or line that should just fit.
    Area->resize(qCeil(Cell() * c.WidthCells), qCeil(LineHeight() * c.HeightLines));
    EXPECT_EQ(Area->LaidOutText(), QString::fromUtf16(c.Expected));
    EXPECT_EQ(Area->IsEllipsis(), c.Ellipsis);
}

// At 3.5 cells a line holds three syllables, so seven of them wrap as 3 + 3 + 1. Where a second
// line is the last one allowed, 라마바 with an ellipsis is wider than 3.5 cells, so 바 goes and 라마…
// stays. A height of 2.6 lines gives two lines, not a third clipped one. The thumb with its skin
// tone is four UTF-16 units and the flag two code points, yet each moves or vanishes as one. At
// 0.5 cells nothing fits, and each syllable still gets its own line.
INSTANTIATE_TEST_SUITE_P(
    Table, TextAreaLines,
    ::testing::Values(
        TLineCase{"fits_one_line", u"가나다", 5.5, 3, 0, u"가나다", false},
        TLineCase{"wraps_any_character", u"가나다라마바사", 3.5, 3, 0, u"가나다\n라마바\n사",
                  false},
        TLineCase{"max_lines_ellipsis", u"가나다라마바사아", 3.5, 3, 2, u"가나다\n라마…", true},
        TLineCase{"height_ellipsis", u"가나다라마바사아", 3.5, 2, 0, u"가나다\n라마…", true},
        TLineCase{"partial_line_not_started", u"가나다라마바사아", 3.5, 2.6, 0, u"가나다\n라마…",
                  true},
        TLineCase{"no_limit_uses_height", u"가나다라마바사아자", 3.5, 3, 0,
                  u"가나다\n라마바\n사아자", false},
        TLineCase{"exact_fit_then_cut", u"가나다라마바", 3.5, 1, 0, u"가나…", true},
        TLineCase{"wrapping_space_dropped", u"가나다 라마", 3.02, 3, 0, u"가나다\n라마", false},
        TLineCase{"space_before_ellipsis_dropped", u"가나 다라", 3.02, 1, 0, u"가…", true},
        TLineCase{"emoji_whole_on_next_line", u"가나다👍🏽라", 3.5, 3, 0,
                  u"가나다\n👍🏽라", false},
        TLineCase{"emoji_cut_whole", u"가나다👍🏽라마", 3.5, 1, 0, u"가나…", true},
        TLineCase{"flag_whole", u"가나다🇰🇷라", 3.5, 3, 0, u"가나다\n🇰🇷라", false},
        TLineCase{"lone_wide_grapheme_keeps_line", u"가나", 0.5, 3, 0, u"가\n나", false}),
    NamedCase<TLineCase>);

// Whatever the size, no line splits a grapheme and no line runs past the area.
TEST_F(TextArea, EveryWidthKeepsGraphemesWholeAndInside)
{
    const QString text = QStringLiteral(
        "서울 강남구 👨‍👩‍👧 테헤란로 1🇰🇷2 é 101동 1502호");
    Main->SetText(text);
    QStringList graphemes;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at position 0, so the first boundary it returns is the end of the first
    // grapheme; -1 comes after the last one.
    while (finder.toNextBoundary() != -1) {
        graphemes.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }
    // Widths run from 4, narrower than a syllable, to 400 in steps of 3: 133 widths with four
    // heights each, 532 layouts.
    for (int width = 4; width <= 400; width += 3)
        for (int lines = 1; lines <= 4; ++lines) {
            Area->resize(width, qCeil(LineHeight() * lines));
            for (const TLine &line : Area->Lines()) {
                // A line with a single grapheme may be wider than the area, because it has nowhere
                // else to go. The 0.01 allows for float sums.
                if (line.Length() > 1) {
                    ASSERT_LE(line.Width(), width + 0.01) << width;
                }
                // A split grapheme would show up as a piece that is not in the list. The ellipsis
                // is let through because the layout adds it and the text does not contain it.
                for (const TCharacter &c : line.FCharacters)
                    ASSERT_TRUE(c.Text == QStringLiteral("…") || graphemes.contains(c.Text))
                        << width << ' ' << lines << ' ' << c.Text.toStdString();
            }
        }
}

TEST_F(TextArea, RunsFlowOnOneLineEachWithItsFont)
{
    Main->SetText(QStringLiteral("AB"));
    Main->SetColor(Qt::red);
    TTextAreaCollectionItem *second = Area->Items().Add();
    second->SetFamily(kFamily);
    second->SetHeight(24);
    second->SetText(QStringLiteral("CD"));
    Area->resize(400, 100);
    ASSERT_EQ(Area->Lines().size(), 1u);
    const TLine &line = Area->Lines().front();
    ASSERT_EQ(line.Length(), 4);
    // Indexes run through the whole line, not per run: A and B are 0 and 1, so 2 is the C of the
    // second run. Its X continues straight after the two widths before it.
    EXPECT_EQ(line.FCharacters[2].TextAreaItem, second);
    EXPECT_FLOAT_EQ(line.FCharacters[2].X, line.FCharacters[0].Width + line.FCharacters[1].Width);
    // The larger run sets the shared baseline and the line's height.
    EXPECT_FLOAT_EQ(line.FAscentDelta, second->Measure().Ascent);
    EXPECT_FLOAT_EQ(line.FHeight, second->Measure().Height);
}

TEST_F(TextArea, MissingFamilyFallsBackAndHeightIsAbsolute)
{
    // The fallback is visible in Family itself: it reports the family really used, not the missing
    // name that was set.
    Main->SetFamily(QStringLiteral("No Such Family 123"));
    EXPECT_EQ(Main->Family(),
              TFendixControl::GetGpFont(QFont(QStringLiteral("x")), {}, 0).family());
    EXPECT_EQ(Main->GpFont().family(), Main->Family());
    Main->SetFamily(kFamily);
    EXPECT_EQ(Main->Family(), kFamily);
    // A negative height counts by its size, so -18 becomes 18, while 0 selects the default of 12.
    Main->SetHeight(-18);
    EXPECT_EQ(Main->Height(), 18);
    EXPECT_EQ(Main->GpFont().pixelSize(), 18);
    Main->SetHeight(0);
    EXPECT_EQ(Main->Height(), 12);
}

TEST_F(TextArea, AlignmentPlacesLinesAtTheEdges)
{
    // Five syllables at 3.5 per line give lines of three and two. Their different widths show that
    // each line is aligned by itself and not as one block.
    Main->SetText(QStringLiteral("가나다라마"));
    Area->resize(qCeil(Cell() * 3.5), qCeil(LineHeight() * 4));
    ASSERT_EQ(Area->Lines().size(), 2u);
    Area->SetAlignment(TAlignment::taRightJustify);
    Area->SetVerticalAlignment(TVerticalAlignment::tlBottom);
    for (const TLine &line : Area->Lines())
        EXPECT_NEAR(Area->LineOrigin(line).x() + line.Width(), Area->width(), 0.01);
    const TLine &last = Area->Lines().back();
    EXPECT_NEAR(Area->LineOrigin(last).y() + last.FHeight, Area->height(), 0.01);
    Area->SetAlignment(TAlignment::taCenter);
    Area->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // Taken anew after the alignment changes, so the check does not rest on a reference into an
    // earlier layout.
    const TLine &first = Area->Lines().front();
    EXPECT_NEAR(Area->LineOrigin(first).x() * 2 + first.Width(), Area->width(), 0.01);
    EXPECT_NEAR(Area->LineOrigin(first).y() * 2 + Area->Layout().TotalHeight, Area->height(), 0.01);
}

TEST_F(TextArea, NewRunTextShowsAtTheNextLayout)
{
    Area->resize(300, 60);
    Main->SetText(QStringLiteral("하나"));
    EXPECT_EQ(Area->LaidOutText(), QStringLiteral("하나"));
    Main->SetText(QStringLiteral("둘"));
    EXPECT_EQ(Area->LaidOutText(), QStringLiteral("둘"));
    // Zero width gives no lines at all, unlike a width that is merely too small, where each
    // grapheme keeps a line.
    Area->resize(0, 60);
    EXPECT_TRUE(Area->Lines().empty());
}

TEST_F(TextArea, ScalingMultipliesRunHeights)
{
    Main->SetHeight(15);
    ChangeScale(Area, 3, 2);
    EXPECT_EQ(Main->Height(), 22); // 22.5 rounds half to even
    // Scaling starts from the rounded 22, not from 22.5, so the result is 44 and not 45; rounding
    // adds up over repeated changes.
    ChangeScale(Area, 2, 1);
    EXPECT_EQ(Main->Height(), 44);
}

TEST_F(TextArea, ItemsAreCopiedAndDeletedFromTheEnd)
{
    TTextAreaItemCollection source;
    TTextAreaCollectionItem *a = source.Add();
    a->SetText(QStringLiteral("A"));
    a->SetColor(Qt::blue);
    a->SetStyleId(QStringLiteral("labels-h2"));
    // The copy takes the place of the run the fixture added, which is why the count is 1 and not
    // 2. Main must not be used after this.
    Area->SetItems(source);
    ASSERT_EQ(Area->Items().Count(), 1);
    EXPECT_EQ(Area->Items().Items(0)->Text(), QStringLiteral("A"));
    EXPECT_EQ(Area->Items().Items(0)->Color(), QColor(Qt::blue));
    EXPECT_EQ(Area->Items().Items(0)->StyleId(), QStringLiteral("labels-h2"));
    TTextAreaCollectionItem *b = Area->Items().Add();
    Area->Items().Delete(Area->Items().Items(0));
    ASSERT_EQ(Area->Items().Count(), 1);
    EXPECT_EQ(Area->Items().Items(0), b);
    // The run a still belongs to source, so the call has to leave this collection as it is.
    Area->Items().Delete(a); // not in this collection
    EXPECT_EQ(Area->Items().Count(), 1);
}

TEST_F(TextArea, ClickGivesTheFocusToItsParent)
{
    Parent.setFocusPolicy(Qt::StrongFocus);
    Parent.resize(200, 100);
    Area->setGeometry(0, 0, 200, 100);
    Parent.show();
    QSignalSpy clicked(Area, &TFendixTextArea::Clicked);
    // Sent straight to the area, without the window system. The release carries NoButton as its
    // held buttons, since Qt reports the state after the event.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Area->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Area, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10),
                        Area->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(Area, &release);
    EXPECT_EQ(clicked.count(), 1);
    // focusWidget names the widget that last asked for focus in the window, even when the window
    // is not active, so the check does not need the desktop to activate it.
    EXPECT_EQ(Parent.focusWidget(), &Parent);
}

// The form's style pass fills each run from its own style id.
TEST(TextAreaStyle, RunsTakeTheirStyles)
{
    TScopedTestHost scope;
    AddShippedStyles(scope.Host);
    TDesignSizeScreens screens;
    TFendixFormBase form;
    form.resize(300, 100);
    auto *area = new TFendixTextArea(&form);
    area->setGeometry(0, 0, 300, 100);
    TTextAreaCollectionItem *main = area->Items().Add();
    main->SetStyleId(QStringLiteral("labels-h2"));
    main->SetText(QStringLiteral("서울 강남구"));
    TTextAreaCollectionItem *detail = area->Items().Add();
    detail->SetStyleId(QStringLiteral("labels-body2-medium-grey"));
    detail->SetText(QStringLiteral(" 101동"));
    // The runs need their style ids before this call, as it is the step that fills height and
    // colour from them.
    form.InitializeForm();
    EXPECT_NE(main->Height(), detail->Height());
    EXPECT_NE(main->Color(), detail->Color());
    EXPECT_EQ(main->GpFont().pixelSize(), main->Height());
    EXPECT_EQ(area->LaidOutText(), QStringLiteral("서울 강남구 101동"));
}

// Each run is painted in its own colour where it was laid out.
TEST_F(TextArea, PaintsRunsInTheirColours)
{
    Main->SetText(QStringLiteral("■■"));
    Main->SetColor(QColor(255, 0, 0));
    TTextAreaCollectionItem *second = Area->Items().Add();
    second->SetFamily(kFamily);
    second->SetHeight(16);
    second->SetText(QStringLiteral("■■"));
    second->SetColor(QColor(0, 0, 255));
    Area->resize(200, 40);
    QImage image(Area->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Area->PaintText(painter);
    }
    const TLine &line = Area->Lines().front();
    // Samples the middle of a character, 4 pixels above the baseline, to land inside the filled
    // square. The line's coordinates serve as image coordinates, which holds only while the line
    // starts at the top left corner.
    const auto colourAt = [&](int AIndex) {
        const TCharacter &c = line.FCharacters[size_t(AIndex)];
        return image.pixelColor(qRound(c.X + c.Width / 2), qRound(line.FAscentDelta - 4));
    };
    // Both channels are needed: the white background also has red above 200, and only the low blue
    // tells a painted square from it. Index 0 lies in the first run and 3 in the second.
    EXPECT_GT(colourAt(0).red(), 200);
    EXPECT_LT(colourAt(0).blue(), 80);
    EXPECT_GT(colourAt(3).blue(), 200);
    EXPECT_LT(colourAt(3).red(), 80);
}

// An order card's address in both shipped style sets: the main address and the detail in their
// own styles, two lines at most, the rest cut with an ellipsis.
TEST(TextAreaShots, AddressInBothStyleSets)
{
    TScopedTestHost scope;
    AddShippedStyles(scope.Host);
    TDesignSizeScreens screens;
    for (const QString &set : {QStringLiteral("default"), QStringLiteral("dark")}) {
        // Set before the form is built and initialised; each round makes a new form, so nothing
        // styled by the previous set carries over.
        scope.Host.FStyleName = set;
        TFendixFormBase::SetMainForm(nullptr);
        TFendixFormBase form;
        form.resize(360, 80);
        auto *back = new TFendixPanel(&form);
        back->SetStyleId(QStringLiteral("panels-background"));
        back->setGeometry(0, 0, 360, 80);
        auto *area = new TFendixTextArea(back);
        area->setGeometry(16, 12, 328, 56);
        area->SetMaxLines(2);
        TTextAreaCollectionItem *main = area->Items().Add();
        main->SetStyleId(QStringLiteral("labels-body1-medium-black"));
        main->SetText(QStringLiteral("서울 강남구 테헤란로 427 "));
        TTextAreaCollectionItem *detail = area->Items().Add();
        detail->SetStyleId(QStringLiteral("labels-body2-medium-grey"));
        detail->SetText(QStringLiteral("위워크타워 10층 1001호 (역삼동) 문 앞에 두고 벨 "
                                       "눌러주세요, 아이가 자고 있어요. 항상 잘 먹고 있습니다"));
        form.InitializeForm();
        form.show();
        // Makes sure the texts really overflow two lines, so that the shot shows the cut.
        EXPECT_TRUE(area->IsEllipsis());
        CheckControlShot(QStringLiteral("text_area"), set, form.grab().toImage());
    }
}

} // namespace
