/*
 * Drives labels and link labels through their setters and checks the outcome by size, by state or
 * by painted pixels. Two fixtures put one control on a parent; a test changes it, then either
 * searches a rendering over white for exact text colours and inked rows, or compares it with an
 * image painted separately through QPainter. Expected sizes are mostly computed from MeasureText
 * with the label's own font rather than written as numbers. What an image cannot show is recorded
 * by two subclasses: the paints a label receives, and the clicks and drop-down closes that reach
 * its form. Tests that depend on paint events or focus show the parent first.
 */
#include "support/KitTestSupport.h"

#include "UFendixFormBases.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPaint.h"
#include "UFendixScaling.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

const QColor kTextNormal(0x11, 0x22, 0xEE);
const QColor kTextDisabled(0xEE, 0x22, 0x11);

// A label whose paints are counted.
class TCountingLabel final : public TFendixLabel
{
public:
    using TFendixLabel::TFendixLabel;
    // Only ever grows, so a test compares two readings instead of expecting a fixed count.
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent *AEvent) override
    {
        ++Paints;
        TFendixLabel::paintEvent(AEvent);
    }
};

// Stands in for a real form: it records the notifications a label sends to its form and still lets
// the base class handle the events.
class TClickForm final : public TFendixFormBase
{
public:
    QList<TChildControlClickInfo> Clicks;
    QList<QWidget *> ClosesFor; // the pressed widget each close of the drop-downs names

protected:
    void ChildControlClicked(const TChildControlClickInfo &AInfo) override { Clicks.append(AInfo); }
    bool event(QEvent *AEvent) override
    {
        // The type is checked before the cast, because only an event of this type is a
        // TCloseDropDownsEvent. The event then goes on to the base form, so recording it does not
        // change what the form does.
        if (static_cast<int>(AEvent->type()) == UmCloseDropDowns)
            ClosesFor.append(static_cast<TCloseDropDownsEvent *>(AEvent)->Pressed);
        return TFendixFormBase::event(AEvent);
    }
};

class Labels : public ::testing::Test
{
protected:
    Labels()
    {
        Form.resize(300, 200);
        // Owned by Form through Qt's parent link, so the fixture never deletes it.
        Label = new TCountingLabel(&Form);
        Label->setObjectName(QStringLiteral("lblTitle"));
        Label->setGeometry(10, 10, 200, 40);
        QFont font(QStringLiteral("Noto Sans CJK KR"));
        // A size in pixels rather than points keeps the text's size independent of the screen's
        // DPI.
        font.setPixelSize(16);
        Label->setFont(font);
        Label->ColorsText().SetNormal(kTextNormal);
        Label->ColorsText().SetDisabled(kTextDisabled);
        // Green is a trap: a label that painted with its hovered or focused colour would put green
        // in the set that InkOf returns, and the exact comparison of colours would fail.
        Label->ColorsText().SetHovered(Qt::green);
        Label->ColorsText().SetFocused(Qt::green);
    }
    // The label over a white page.
    QImage Render() const
    {
        QImage image(Label->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // DrawChildren without DrawWindowBackground leaves the widget's background out, so
        // whatever is not white in the image was painted by the label itself.
        Label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // Members are destroyed in reverse order: Form goes first and takes its label along, while
    // Screens and Scope still exist.
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TClickForm Form;
    TCountingLabel *Label;
};

// The rows a text inked in a rendering, and the colours of its fully inked pixels.
struct TInk
{
    // Stays -1 when no pixel differs from white, which lets a test tell "nothing drawn" from ink
    // in row 0.
    int Top = -1;
    int Bottom = -1;
    QSet<QRgb> Colours;
};

// Scans from the top row down, so the first pixel that is not white fixes Top and the last one
// seen leaves its row in Bottom. Blended edge pixels count for the rows but not for the colours.
TInk InkOf(const QImage &AImage)
{
    TInk ink;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QColor c = AImage.pixelColor(x, y);
            if (c == QColor(Qt::white))
                continue;
            if (ink.Top < 0)
                ink.Top = y;
            ink.Bottom = y;
            // Anti-aliased edges mix with the page; a colour seen at full coverage is exact.
            for (const QColor &full : {kTextNormal, kTextDisabled, QColor(Qt::green)})
                if (c == full)
                    ink.Colours.insert(c.rgb());
        }
    return ink;
}

TEST_F(Labels, DrawsNormalOrDisabledColourOnlyAndNoBackground)
{
    Label->SetText(QStringLiteral("주문 Orders"));
    TInk ink = InkOf(Render());
    // Guards the checks below: an empty rendering would otherwise pass the background check.
    ASSERT_GE(ink.Top, 0);
    // The whole set is compared, so one pixel of the disabled colour or of green is enough to
    // fail.
    EXPECT_EQ(ink.Colours, QSet<QRgb>{kTextNormal.rgb()});
    // The top right corner of the 200 by 40 label, which the short text at the left does not
    // reach.
    EXPECT_EQ(Render().pixelColor(199, 0), QColor(Qt::white)); // no background of its own
    Label->setEnabled(false);
    ink = InkOf(Render());
    EXPECT_EQ(ink.Colours, QSet<QRgb>{kTextDisabled.rgb()});
}

TEST_F(Labels, SingleLineIsCentredWhateverTheVerticalAlignment)
{
    Label->SetText(QStringLiteral("가운데"));
    Label->SetVerticalAlignment(TVerticalAlignment::tlTop);
    const TInk top = InkOf(Render());
    Label->SetVerticalAlignment(TVerticalAlignment::tlBottom);
    const TInk bottom = InkOf(Render());
    EXPECT_EQ(top.Top, bottom.Top);
    // Centred: about as much room above the ink as below it.
    EXPECT_NEAR(top.Top, 40 - 1 - top.Bottom, 6);
    // With MultiLine the alignment shows.
    Label->SetMultiLine(true);
    Label->SetVerticalAlignment(TVerticalAlignment::tlTop);
    const TInk multiTop = InkOf(Render());
    // The same text now starts higher than when it was centred, which shows that the alignment was
    // ignored before and not merely without effect.
    EXPECT_LT(multiTop.Top, top.Top);
}

TEST_F(Labels, AutoSizeRoundsTheMeasuredTextUp)
{
    Label->SetText(QStringLiteral("접수 대기 3건"));
    Label->SetAutoSize(true);
    // Measured with the font GetGpFont derives from the label's font, since a measurement with
    // another font could differ by a pixel.
    const QSizeF measured =
        MeasureText(TFendixControl::GetGpFont(Label->font(), {}, 0), Label->Text());
    // Rounding up matters: a text 83.2 wide needs 84 pixels, and 83 would cut its last column.
    EXPECT_EQ(Label->width(), static_cast<int>(std::ceil(measured.width())));
    EXPECT_EQ(Label->height(), static_cast<int>(std::ceil(measured.height())));
}

TEST_F(Labels, MultiLineOrEllipsisTurnAutoSizeOffAndTheSizeStays)
{
    // Both settings are tried on the same label, one in each pass.
    for (const bool ellipsis : {false, true}) {
        Label->SetAutoSize(true);
        Label->SetText(QStringLiteral("짧은 글"));
        // Taken while the label still fits the short text, so it is the size that has to survive
        // the longer one.
        const QSize size = Label->size();
        if (ellipsis)
            Label->SetEllipsis(true);
        else
            Label->SetMultiLine(true);
        EXPECT_FALSE(Label->AutoSize());
        Label->SetText(QStringLiteral("훨씬 더 긴 글이 들어와도 크기는 그대로입니다"));
        EXPECT_EQ(Label->size(), size);
        // Both are switched off again so that the next pass can turn AutoSize on from a plain
        // single-line label.
        Label->SetEllipsis(false);
        Label->SetMultiLine(false);
    }
}

TEST_F(Labels, SameTextAgainNeitherMeasuresNorRepaints)
{
    // A hidden widget gets no paint events, and the count would then stay the same whatever
    // SetText did.
    Form.show();
    Label->SetText(QStringLiteral("같은 글"));
    Label->SetAutoSize(true);
    QApplication::processEvents();
    // A size the text cannot have: if the second SetText measured again, AutoSize would replace it
    // and the check on the size would fail.
    Label->resize(5, 5);
    // Lets the repaint caused by the resize happen before the count is read; otherwise it would be
    // blamed on the second SetText.
    QApplication::processEvents();
    const int paints = Label->Paints;
    Label->SetText(QStringLiteral("같은 글"));
    QApplication::processEvents();
    EXPECT_EQ(Label->size(), QSize(5, 5));
    EXPECT_EQ(Label->Paints, paints);
}

// The kept width follows every change of the text or of the font, the form's font reaching the
// label included: a stale one would lay a card's lines over each other.
TEST_F(Labels, TheTextAdvanceFollowsTheTextAndTheFont)
{
    Form.show();
    // Worked out afresh from the label's current font and text at each call, so it cannot go stale
    // together with the width the label keeps.
    const auto expected = [this] {
        return QFontMetrics(Label->font()).horizontalAdvance(Label->Text());
    };
    struct TStep
    {
        const char *Name;
        std::function<void()> Change;
    };
    // The steps build on one another: the label keeps its text and font from one step to the next,
    // and the order matters. "asked again" changes nothing and checks that a repeated question
    // gets the same answer.
    const std::vector<TStep> steps = {
        {"first text", [this] { Label->SetText(QStringLiteral("배달 완료")); }},
        {"asked again", [] {}},
        {"longer text", [this] { Label->SetText(QStringLiteral("픽업 완료 12분 전")); }},
        {"larger font",
         [this] {
             // Changing a copy of the current font alters one property only, so a failure points
             // at that property.
             QFont font = Label->font();
             font.setPixelSize(24);
             Label->setFont(font);
         }},
        {"bold font",
         [this] {
             QFont font = Label->font();
             font.setBold(true);
             Label->setFont(font);
         }},
        {"the form's font, the label's own let go",
         [this] {
             // An empty QFont drops the properties set on the label itself. Without this the
             // label's own size and family would win, and the form's new font would not reach it.
             Label->setFont(QFont());
             QFont font(QStringLiteral("Noto Sans CJK KR"));
             font.setPixelSize(11);
             Form.setFont(font);
         }},
        {"empty text", [this] { Label->SetText(QString()); }},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change();
        EXPECT_EQ(Label->TextAdvance(), expected());
    }
}

// A form scaled to its monitor after its labels were made (a popup over a large main form): the
// font a label paints with follows its own font's new size, keeps its family, weight and width,
// and draws exactly as a fresh font of that size does.
TEST_F(Labels, PaintFontFollowsAScaleChangeAfterTheLabelWasMade)
{
    const struct
    {
        const char *Name;
        int PixelSize;
        bool Bold;
        int M;
        int D;
        // PixelSize * M / D rounded to the nearest pixel: 18 * 1055 / 1000 = 18.99 gives 19, 13 *
        // 1055 / 1000 = 13.7 gives 14, and 13 * 4 / 5 = 10.4 gives 10.
        int Scaled;
    } cases[] = {
        {"title, slightly larger monitor", 18, true, 1055, 1000, 19},
        {"caption, slightly larger monitor", 13, false, 1055, 1000, 14},
        {"title, large monitor", 18, true, 3, 2, 27},
        {"caption, smaller monitor", 13, false, 4, 5, 10},
    };
    Label->SetText(QStringLiteral("매장 프로그램이 바뀌었습니다"));
    Form.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QFont styled(QStringLiteral("Noto Sans CJK KR"));
        styled.setPixelSize(c.PixelSize);
        styled.setBold(c.Bold);
        // Set at the design size before the scale changes, so the new size has to come from
        // ChangeScale.
        Label->setFont(styled);
        ChangeScale(&Form, c.M, c.D);
        const QFont paint = Label->GpFont();
        EXPECT_EQ(Label->font().pixelSize(), c.Scaled);
        EXPECT_EQ(paint.pixelSize(), c.Scaled);
        EXPECT_EQ(paint.family(), QStringLiteral("Noto Sans CJK KR"));
        // Weight, stretch and hinting are compared with the font as it was before scaling, because
        // only the size may change.
        EXPECT_EQ(paint.weight(), styled.weight());
        EXPECT_EQ(paint.stretch(), styled.stretch());
        EXPECT_EQ(paint.hintingPreference(), styled.hintingPreference());
        // QFontInfo tells the size of the font actually found, while QFont only repeats the size
        // asked for.
        EXPECT_EQ(QFontInfo(paint).pixelSize(), c.Scaled);

        // Never went through a scale change, so any property lost or added on the label's way to
        // GpFont shows up as a different pixel.
        QFont fresh(QStringLiteral("Noto Sans CJK KR"));
        fresh.setPixelSize(c.Scaled);
        fresh.setBold(c.Bold);
        // Created after ChangeScale, because the label's size has changed with the form and the
        // two images must match in size.
        QImage expected(Label->size(), QImage::Format_ARGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setFont(fresh);
            painter.setPen(kTextNormal);
            const double height = MeasureText(fresh, Label->Text()).height();
            DrawTextInBox(painter,
                          QRectF(0, (Label->height() - height) / 2, Label->width(), height),
                          Label->Text(), TTextBoxFormat{});
        }
        EXPECT_EQ(Render(), expected);
        ChangeScale(&Form, c.D, c.M); // back to the design size for the next case
    }
}

TEST_F(Labels, EllipsisEndsALongSingleLineInsideTheLabel)
{
    const QString text = QStringLiteral("아주 긴 가게 이름이 들어갑니다");
    Label->resize(80, 40);
    Label->SetEllipsis(true);
    Label->SetText(text);
    // Label and expected image must use the same font, or the text could be cut at a different
    // syllable.
    const QFont font = TFendixControl::GetGpFont(Label->font(), {}, 0);
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, 80);
    // Makes sure the text really is too long for 80 pixels; if it fitted, the test would compare
    // two uncut texts and prove nothing.
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    QImage expected(Label->size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font);
        painter.setPen(kTextNormal);
        // The height comes from the full text, and 40 is the label's height, so the cut line is
        // centred like an uncut one.
        const double h = MeasureText(font, text).height();
        painter.drawText(QRectF(0, (40 - h) / 2, 80, h), Qt::AlignLeft | Qt::AlignTop, elided);
    }
    EXPECT_EQ(Render(), expected);
}

// A name without spaces longer than its box (a product's name in two lines): its lines break
// between syllables and stay inside the box, with an ellipsis or without; none runs over the
// box's edge, which cuts a syllable in two ("후라이드치ㅋ").
TEST_F(Labels, AWrappedWordLongerThanItsBoxBreaksBetweenSyllablesInsideTheBox)
{
    const QString text = QStringLiteral("후라이드치킨반반세트특대사이즈");
    const QFont font = TFendixControl::GetGpFont(Label->font(), {}, 0);
    constexpr int boxWidth = 80;
    // Measuring must break the word as well: a single unbroken line would report a width beyond
    // 80.
    EXPECT_LE(MeasureText(font, text, boxWidth).width(), boxWidth);
    for (const bool ellipsis : {true, false}) {
        QImage page(240, 120, QImage::Format_ARGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setFont(font);
            painter.setPen(kTextNormal);
            TTextBoxFormat format;
            format.WordWrap = true;
            format.Ellipsis = ellipsis;
            DrawTextInBox(painter, QRectF(0, 0, boxWidth, 120), text, format);
        }
        // Three lines of it (the box cuts what runs over its edge: one line would show five
        // syllables and half of the sixth).
        const QRect ink = InkIn(page, QRect(0, 0, boxWidth, 120));
        // The 15 syllables at five to a line need three lines. Ink taller than two line spacings
        // therefore means that the third line was drawn too.
        EXPECT_GT(ink.height(), 2 * QFontMetricsF(font).lineSpacing()) << ellipsis;
    }
}

TEST_F(Labels, AnyButtonPressReportsAClickAndLeftClickFocusesAFocusableParent)
{
    Form.show();
    // Keyboard focus is only given inside the active window, and the last check here asks for it.
    QApplication::setActiveWindow(&Form);
    QTest::mouseClick(Label, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(Form.Clicks.size(), 1);
    EXPECT_EQ(Form.Clicks[0].Name, QStringLiteral("lblTitle"));
    // The reported class is the library's, although the object is a TCountingLabel, which declares
    // no Q_OBJECT of its own.
    EXPECT_EQ(Form.Clicks[0].ClassName, QStringLiteral("TFendixLabel"));
    EXPECT_EQ(QPoint(Form.Clicks[0].X, Form.Clicks[0].Y), Label->mapToGlobal(QPoint(5, 5)));
    // The form's drop-downs close, told what was pressed: a pop-out the label opens stays.
    QCoreApplication::sendPostedEvents(&Form);
    EXPECT_EQ(Form.ClosesFor, QList<QWidget *>{Label});

    auto *panel = new TFendixControl(&Form);
    panel->setGeometry(0, 100, 200, 60);
    panel->setFocusPolicy(Qt::StrongFocus);
    // Needed because a child added to a parent that is already visible stays hidden until it is
    // shown itself.
    panel->show();
    auto *caption = new TFendixLabel(panel);
    caption->setGeometry(5, 5, 100, 20);
    caption->show();
    bool clicked = false;
    QObject::connect(caption, &TFendixLabel::Clicked, caption, [&] { clicked = true; });
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(clicked);
    // The click landed on the caption, but the focus went to the panel that holds it.
    EXPECT_TRUE(panel->hasFocus());
}

TEST_F(Labels, TakesItsParentsScaleWhenMovedIntoIt)
{
    QWidget scaled;
    SetScaleFactorOf(&scaled, 2.0);
    // Set at scale 1; entering a parent of scale 2 doubles position and size alike, so (1, 2, 30,
    // 10) becomes (2, 4, 60, 20).
    Label->setGeometry(1, 2, 30, 10);
    Label->setParent(&scaled);
    EXPECT_DOUBLE_EQ(ScaleFactorOf(Label), 2.0);
    EXPECT_EQ(Label->geometry(), QRect(2, 4, 60, 20));
    // The local parent would delete the label at the end of the test; moved back, it belongs to
    // Form again.
    Label->setParent(&Form);
}

TEST_F(Labels, StyleAndLocaleTextApplyWithTheForm)
{
    Scope.Host.FResources.insert(
        QStringLiteral("style_default"),
        QStringLiteral(R"({"labels": {"labels-test": {"font": {"height": 20},
            "colors": {"text": {"normal": "#102030", "disabled": "#405060",
                                "hovered": "#FFFFFF"}}}}})"));
    Scope.Host.FLocale.insert(QStringLiteral("test.caption"), QStringLiteral("번역된 글"));
    Label->SetStyleId(QStringLiteral("labels-test"));
    Label->SetTextLocaleId(QStringLiteral("test.caption"));
    // The style, the locale text and both ids have to be in place by now, since the values checked
    // below are expected once this call returns.
    Form.InitializeForm();
    EXPECT_EQ(Label->Text(), QStringLiteral("번역된 글"));
    EXPECT_EQ(Label->ColorsText().Normal(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(Label->ColorsText().Disabled(), QColor(0x40, 0x50, 0x60));
    // Still the fixture's green, although the style names white.
    EXPECT_EQ(Label->ColorsText().Hovered(), QColor(Qt::green)); // labels do not read it
    EXPECT_EQ(Label->font().pixelSize(), 20);
}

// Uses a plain QWidget as parent, so these tests do not rely on anything a TFendixFormBase
// provides.
class LinkLabels : public ::testing::Test
{
protected:
    LinkLabels()
    {
        Parent.resize(300, 100);
        Link = new TFendixLinkLabel(&Parent);
        QFont font(QStringLiteral("Noto Sans CJK KR"));
        font.setPixelSize(14);
        Link->setFont(font);
        Link->SetText(QStringLiteral("이용약관 보기"));
    }
    // Declared before Parent and so destroyed after it and the link it owns.
    TScopedTestHost Scope;
    QWidget Parent;
    TFendixLinkLabel *Link;
};

TEST_F(LinkLabels, StartsAsAPrimaryColouredRippleWithoutHover)
{
    EXPECT_TRUE(Link->AnimationSettings().Enabled);
    EXPECT_EQ(Link->AnimationSettings().OnClick().AnimationType, TAnimationType::atSpreadCircle);
    EXPECT_EQ(Link->AnimationSettings().OnHover().AnimationType, TAnimationType::atNone);
    EXPECT_EQ(Link->ColorsText().Normal(), QColor(0x48, 0x5E, 0xFB));
    EXPECT_EQ(Link->ColorsText().Focused(), QColor(0x48, 0x5E, 0xFB));
    EXPECT_EQ(Link->ColorsText().Disabled(), QColor(0x80, 0x80, 0x80));
}

TEST_F(LinkLabels, AutoSizeAddsThePaddingAndTwoPixelsAndFollowsPaddingChanges)
{
    const QSizeF text = MeasureText(Link->GpFont(), Link->Text());
    Link->SetPadding(QMargins(0, 0, 0, 6));
    Link->SetAutoSize(true);
    // The sum is rounded up once, at the end: a text 20.3 high gives 20.3 + 6 + 2 = 28.3 and so
    // 29.
    EXPECT_EQ(Link->height(), static_cast<int>(std::ceil(text.height() + 6 + 2)));
    EXPECT_EQ(Link->width(), static_cast<int>(std::ceil(text.width() + 2)));
    // No second SetAutoSize follows: the new padding alone must resize the link. Left and right
    // add 4 + 4 = 8 to the width, the bottom 10 to the height.
    Link->SetPadding(QMargins(4, 0, 4, 10));
    EXPECT_EQ(Link->height(), static_cast<int>(std::ceil(text.height() + 10 + 2)));
    EXPECT_EQ(Link->width(), static_cast<int>(std::ceil(text.width() + 8 + 2)));
}

TEST_F(LinkLabels, ClickTakesTheFocusAndShowsTheHandWhileHovered)
{
    Parent.show();
    QApplication::setActiveWindow(&Parent);
    Link->setGeometry(10, 10, 120, 30);
    int clicks = 0;
    QObject::connect(Link, &TFendixControl::Clicked, Link, [&] { ++clicks; });
    QTest::mouseClick(Link, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Link->hasFocus());
    // Enter and leave are sent by hand, so the result does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(Link, &enter);
    EXPECT_EQ(Link->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Link, &leave);
    EXPECT_EQ(Link->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
