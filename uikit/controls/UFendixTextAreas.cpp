/*
 * Turns runs of text, each with its own font and colour, into wrapped lines and paints them. A run
 * shapes its text once and caches the grapheme advances; BuildTextAreaLines places those graphemes
 * in a box, and the area keeps the result until a run, a setting or its size changes. Changes
 * travel upward: a run tells its collection, which drops the owner's layout, and the next Layout
 * call rebuilds it. The placed characters hold plain pointers to their runs, so a layout must be
 * dropped whenever a run is destroyed. Alignment stays out of the layout and is added per line
 * while painting.
 */
#include "UFendixTextAreas.h"

#include "UFendixControls.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultHeightPx = 12;
const QString kEllipsis = QString(QChar(0x2026));

// The installed family named exactly AFamily, else the kit's fallback family.
QString InstalledFamilyOr(const QString &AFamily)
{
    return TFendixControl::GetGpFont(QFont(AFamily), {}, 0).family();
}

// Line breaks and tabs of a memo take the room of a space: the area flows its text itself.
QString DisplayText(const QString &AText)
{
    // The replacement is one for one, so the length never changes; "\r\n" becomes two spaces.
    QString result = AText;
    for (QChar &c : result)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTextAreaCollectionItem

TTextAreaCollectionItem::TTextAreaCollectionItem(TTextAreaItemCollection *ACollection)
    : FCollection(ACollection)
{
    FEntry.Family = InstalledFamilyOr(QStringLiteral("Tahoma"));
    FEntry.Height = kDefaultHeightPx;
    FEntry.Color = QColor(0, 0, 0);
    // This already reports a change to the collection, before Add has stored the run. That is
    // harmless because the report only drops the owner's layout and does not walk the runs.
    RebuildFont();
}

void TTextAreaCollectionItem::SetText(const QString &V)
{
    if (V == FText)
        return;
    FText = V;
    // The cached graphemes belong to the old text, so they go before the collection hears of the
    // change.
    FMeasure.reset();
    Changed();
}

void TTextAreaCollectionItem::SetFamily(const QString &V)
{
    // The resolved family is compared, not the requested name: two missing families that end in
    // the same fallback count as no change.
    const QString family = InstalledFamilyOr(V);
    if (family == FEntry.Family)
        return;
    FEntry.Family = family;
    RebuildFont();
}

void TTextAreaCollectionItem::SetHeight(int V)
{
    // The sign is dropped and 0 selects the default, so -16 gives 16 and 0 gives 12.
    const int height = V == 0 ? kDefaultHeightPx : std::abs(V);
    if (height == FEntry.Height)
        return;
    FEntry.Height = height;
    RebuildFont();
}

void TTextAreaCollectionItem::SetStyles(TFontStyles V)
{
    if (V == FEntry.Styles)
        return;
    FEntry.Styles = V;
    RebuildFont();
}

void TTextAreaCollectionItem::SetColor(const QColor &V)
{
    if (V == FEntry.Color)
        return;
    FEntry.Color = V;
    // Colour does not affect advances, so the measure is kept and only the owner's layout is
    // dropped.
    Changed();
}

void TTextAreaCollectionItem::SetStyleId(const QString &V)
{
    FEntry.StyleId = V;
}

void TTextAreaCollectionItem::Assign(const TTextAreaCollectionItem &ASource)
{
    // The run keeps its own collection; only the content is copied. The font is rebuilt from the
    // copied entry, which also drops the measure of the previous text.
    if (&ASource == this)
        return;
    FText = ASource.FText;
    FEntry = ASource.FEntry;
    RebuildFont();
}

void TTextAreaCollectionItem::StyleApplied()
{
    // The style pass writes through the StyleEntry pointer and so bypasses the setters. Their
    // normalising is repeated here, and the font is rebuilt without comparing, since the old
    // values are already overwritten.
    FEntry.Family = InstalledFamilyOr(FEntry.Family);
    FEntry.Height = FEntry.Height == 0 ? kDefaultHeightPx : std::abs(FEntry.Height);
    RebuildFont();
}

void TTextAreaCollectionItem::RebuildFont()
{
    // Derives the drawing font from the style entry. Every change to family, height or styles has
    // to end here, because GpFont and the measure do not read the entry themselves.
    QFont font(FEntry.Family);
    font.setPixelSize(FEntry.Height);
    // Every style bit is written, so a run without styles is plain even over a bold default.
    font.setBold(FEntry.Styles.testFlag(TFontStyle::fsBold));
    font.setItalic(FEntry.Styles.testFlag(TFontStyle::fsItalic));
    font.setUnderline(FEntry.Styles.testFlag(TFontStyle::fsUnderline));
    font.setStrikeOut(FEntry.Styles.testFlag(TFontStyle::fsStrikeOut));
    FGpFont = TFendixControl::GetGpFont(font, {}, FEntry.Height);
    FMeasure.reset();
    Changed();
}

void TTextAreaCollectionItem::Changed()
{
    if (FCollection)
        FCollection->ItemChanged();
}

const TTextAreaCollectionItem::TMeasure &TTextAreaCollectionItem::Measure() const
{
    // Built on first use and kept until SetText or RebuildFont resets it; a reference returned
    // earlier dangles after that.
    if (FMeasure)
        return *FMeasure;
    FMeasure = std::make_unique<TMeasure>();
    TMeasure &m = *FMeasure;
    const QFontMetricsF fm(FGpFont);
    m.Height = float(fm.lineSpacing());
    m.Ascent = float(fm.ascent());
    m.EllipsisWidth = float(fm.horizontalAdvance(kEllipsis));
    const QString text = DisplayText(FText);
    // An empty run still reports its line height, ascent and ellipsis width, with both lists
    // empty.
    if (text.isEmpty())
        return m;
    // One shaped layout of the whole run: each grapheme's advance is the distance between the
    // cursor positions at its boundaries (kerning and shaping included).
    QTextLayout layout(text, FGpFont);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width no short text reaches keeps the whole run on one line, so the cursor positions form
    // a single scale.
    line.setLineWidth(1e7);
    layout.endLayout();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    double startX = line.cursorToX(0);
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        const double endX = line.cursorToX(int(end));
        m.Graphemes.append(text.mid(start, end - start));
        // Graphemes and Widths grow together and share their indexes. A cursor that moves left
        // between two boundaries, as in right-to-left text, gives an advance of 0 instead of a
        // negative one.
        m.Widths.append(float(std::max(0.0, endX - startX)));
        start = end;
        startX = endX;
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// TTextAreaItemCollection

TTextAreaCollectionItem *TTextAreaItemCollection::Add()
{
    // Each run lives in its own allocation, so the returned pointer survives later growth of the
    // vector and ends with Delete, Clear or Assign.
    FItems.push_back(std::make_unique<TTextAreaCollectionItem>(this));
    ItemChanged();
    return FItems.back().get();
}

void TTextAreaItemCollection::Clear()
{
    FItems.clear();
    // The owner's layout still points at the runs just destroyed, so it must be dropped before
    // anything reads it.
    ItemChanged();
}

void TTextAreaItemCollection::Delete(TTextAreaCollectionItem *AItem)
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (it->get() == AItem) {
            // A reverse iterator's base() lies one element after the one it refers to; stepping on
            // first makes base() the matching forward position.
            FItems.erase(std::next(it).base());
            ItemChanged();
            return;
        }
}

TTextAreaCollectionItem *TTextAreaItemCollection::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[size_t(AIndex)].get();
}

void TTextAreaItemCollection::Assign(const TTextAreaItemCollection &ASource)
{
    // Without this test, assigning a collection to itself would clear the source before copying
    // it.
    if (&ASource == this)
        return;
    FItems.clear();
    for (const auto &item : ASource.FItems)
        Add()->Assign(*item);
    // Needed when ASource is empty: no Add runs then, and the owner would keep a layout pointing
    // at the cleared runs.
    ItemChanged();
}

void TTextAreaItemCollection::UpdateControl()
{
    if (FOwner) {
        FOwner->InvalidateLines();
        FOwner->update();
    }
}

void TTextAreaItemCollection::ItemChanged()
{
    // Marks the lines stale without scheduling a paint, so several runs can be changed before one
    // UpdateControl.
    if (FOwner)
        FOwner->InvalidateLines();
}

// ---------------------------------------------------------------------------------------------
// TLine

TCharacter &TLine::CreateCharacter(const TTextAreaCollectionItem *ATextAreaItem)
{
    // The returned reference holds only until the next character is added, as the vector may move
    // its elements.
    FCharacters.emplace_back();
    FCharacters.back().TextAreaItem = ATextAreaItem;
    return FCharacters.back();
}

float TLine::Width() const
{
    float w = 0;
    for (const TCharacter &c : FCharacters)
        w += c.Width;
    return w;
}

QString TLine::Text() const
{
    QString text;
    for (const TCharacter &c : FCharacters)
        text += c.Text;
    return text;
}

// ---------------------------------------------------------------------------------------------
// Line building

namespace {

// The last graphemes of ALine give way to "…" in the font of the run it follows, so that the
// ellipsis ends inside the area; trailing spaces go too.
void PlaceEllipsis(TLine &ALine, double AWidth)
{
    // The last grapheme is always given up, and its X becomes the candidate place for the
    // ellipsis. With a width of 100, an ellipsis of 10 and graphemes of 4, the last sits at 92; 92
    // + 10 is too wide, so the one at 88 goes too and "…" ends at 98.
    if (ALine.FCharacters.empty())
        return;
    TCharacter last = ALine.FCharacters.back();
    ALine.FCharacters.pop_back();
    const auto ellipsisWidth = [](const TCharacter &C) {
        return C.TextAreaItem->Measure().EllipsisWidth;
    };
    // Stops when one position is left, so even an area narrower than the ellipsis shows it at the
    // line's start.
    while (!ALine.FCharacters.empty()
           && (last.X + ellipsisWidth(last) > AWidth
               || ALine.FCharacters.back().Text == QStringLiteral(" "))) {
        last = ALine.FCharacters.back();
        ALine.FCharacters.pop_back();
    }
    TCharacter &e = ALine.CreateCharacter(last.TextAreaItem);
    e.Text = kEllipsis;
    e.X = last.X;
    e.Y = last.Y;
    e.Width = ellipsisWidth(last);
}

} // namespace

TTextAreaLayout BuildTextAreaLines(const TTextAreaItemCollection &AItems, double AWidth,
                                   double AHeight, int AMaxLines)
{
    // Greedy flow: x is the pen position on the current line and carries over from run to run. In
    // a box of 100 x 30 with graphemes 30 wide and 14 high, three fit per line (the fourth would
    // end at 120). The second line ends at 28 and fits; a third would end at 42, so the seventh
    // grapheme turns the end of line two into "…".
    TTextAreaLayout result;
    if (AWidth <= 0 || AHeight <= 0)
        return result;
    float x = 0;
    result.Lines.emplace_back(1);
    for (int i = 0; i < AItems.Count(); ++i) {
        const TTextAreaCollectionItem *item = AItems.Items(i);
        // Empty runs are skipped before they can raise the line's ascent with their font.
        if (item->Text().isEmpty())
            continue;
        const TTextAreaCollectionItem::TMeasure &m = item->Measure();
        // Runs of several sizes on one line share the lowest baseline, so no glyph rises above
        // the line's top.
        TLine *line = &result.Lines.back();
        line->FAscentDelta = std::max(line->FAscentDelta, m.Ascent);
        for (qsizetype g = 0; g < m.Graphemes.size(); ++g) {
            const float w = m.Widths[g];
            const float h = m.Height;
            // A grapheme wider than the whole area still takes a line of its own.
            if (x + w >= AWidth && line->Length() > 0) {
                const float nextTop = line->FTop + line->FHeight;
                if (nextTop + h > AHeight || (AMaxLines > 0 && line->FLineNumber >= AMaxLines)) {
                    PlaceEllipsis(*line, AWidth);
                    result.IsEllipsis = true;
                    for (const TLine &l : result.Lines)
                        result.TotalHeight += l.FHeight;
                    return result;
                }
                result.Lines.emplace_back(int(result.Lines.size()) + 1);
                // Adding a line may move the vector's storage, so the pointer is taken again.
                line = &result.Lines.back();
                line->FTop = nextTop;
                line->FAscentDelta = m.Ascent;
                x = 0;
                // The space is dropped with the line still empty and x at 0, so the next grapheme
                // begins at the left edge.
                if (m.Graphemes[g] == QStringLiteral(" "))
                    continue;
            }
            line->FHeight = std::max(line->FHeight, h);
            TCharacter &c = line->CreateCharacter(item);
            c.Text = m.Graphemes[g];
            c.X = x;
            c.Y = line->FTop;
            c.Width = w;
            x += w;
        }
    }
    // Without any placed grapheme the result has no lines, rather than one empty line.
    if (result.Lines.size() == 1 && result.Lines.front().Length() == 0)
        result.Lines.clear();
    for (const TLine &l : result.Lines)
        result.TotalHeight += l.FHeight;
    return result;
}

// ---------------------------------------------------------------------------------------------
// TFendixTextArea

TFendixTextArea::TFendixTextArea(QWidget *AParent) : TFendixGraphicControl(AParent), FItems(this) {}

TFendixTextArea::~TFendixTextArea() = default;

void TFendixTextArea::SetItems(const TTextAreaItemCollection &V)
{
    FItems.Assign(V);
    // Assign only marks the lines stale; the repaint has to be asked for here.
    update();
}

void TFendixTextArea::SetAlignment(TAlignment V)
{
    if (V == FAlignment)
        return;
    FAlignment = V;
    InvalidateLines();
    update();
}

void TFendixTextArea::SetVerticalAlignment(TVerticalAlignment V)
{
    if (V == FVerticalAlignment)
        return;
    FVerticalAlignment = V;
    InvalidateLines();
    update();
}

void TFendixTextArea::SetMaxLines(int V)
{
    if (V == FMaxLines)
        return;
    // Negative limits become 0, which means no limit.
    FMaxLines = std::max(0, V);
    InvalidateLines();
    update();
}

void TFendixTextArea::InvalidateLines()
{
    FLayout.reset();
}

const TTextAreaLayout &TFendixTextArea::Layout() const
{
    // A new size rebuilds the lines (also before the first show, when no resize event comes).
    if (!FLayout || FLayoutSize != size()) {
        // The size is stored along with the lines it was used for, which is what the test above
        // compares. References into the old layout dangle after a rebuild.
        FLayoutSize = size();
        FLayout = std::make_unique<TTextAreaLayout>(
            BuildTextAreaLines(FItems, width(), height(), FMaxLines));
    }
    return *FLayout;
}

QPointF TFendixTextArea::LineOrigin(const TLine &ALine) const
{
    const double w = width();
    const double h = height();
    // ALine must come from the current layout: were it stale, this call would rebuild the lines
    // and destroy ALine. With a width of 100 and a line of 70, x is 30 for right and 15 for
    // centre; with a height of 40 and lines totalling 28, y moves by 12 for bottom and 6 for
    // centre.
    const double t = Layout().TotalHeight;
    const double wl = ALine.Width();
    double x = 0;
    if (FAlignment == TAlignment::taRightJustify)
        x = w - wl;
    else if (FAlignment == TAlignment::taCenter)
        x = (w - wl) / 2;
    double y = ALine.FTop;
    if (FVerticalAlignment == TVerticalAlignment::tlCenter)
        y += (h - t) / 2;
    else if (FVerticalAlignment == TVerticalAlignment::tlBottom)
        y += h - t;
    return QPointF(x, y);
}

QString TFendixTextArea::LaidOutText() const
{
    QStringList lines;
    // This is the text as shown: it contains the "…" and lacks the spaces dropped at line breaks.
    for (const TLine &line : Lines())
        lines.append(line.Text());
    return lines.join(QLatin1Char('\n'));
}

QList<TTextStyleEntry *> TFendixTextArea::StyleTextEntries()
{
    // The pointers lead into the runs themselves, so they are valid only while those runs exist.
    // Values written through them take effect in StyleTextEntriesApplied.
    QList<TTextStyleEntry *> entries;
    for (int i = 0; i < FItems.Count(); ++i)
        entries.append(FItems.Items(i)->StyleEntry());
    return entries;
}

void TFendixTextArea::StyleTextEntriesApplied()
{
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Items(i)->StyleApplied();
    update();
}

void TFendixTextArea::ScaleChanged(int AM, int AD)
{
    FScaleAdopted = true;
    if (AM != AD && AD > 0)
        for (int i = 0; i < FItems.Count(); ++i) {
            TTextAreaCollectionItem *item = FItems.Items(i);
            // Going from 96 to 120, a height of 12 becomes 15. The lower bound of 1 matters
            // because SetHeight reads 0 as the default height and would enlarge a tiny run.
            item->SetHeight(std::max(1, KitRound(double(AM) * item->Height() / AD)));
        }
    InvalidateLines();
    update();
}

void TFendixTextArea::PaintText(QPainter &APainter) const
{
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    SetTextRendering(APainter, FTextRenderingType);
    // Lines() brings the layout up to date first, so LineOrigin finds it current and does not
    // replace the lines being walked.
    for (const TLine &line : Lines()) {
        const QPointF origin = LineOrigin(line);
        const double baseline = origin.y() + line.FAscentDelta;
        // Consecutive graphemes of one run go out as one piece of text: the advances were
        // measured on the run's shaped text, so the piece lands where its graphemes were placed.
        size_t first = 0;
        // Characters of runs A, A, B give two drawText calls, "AA" and "B". An ellipsis carries
        // the run of the grapheme it replaced and is drawn in that font and colour.
        while (first < line.FCharacters.size()) {
            const TTextAreaCollectionItem *item = line.FCharacters[first].TextAreaItem;
            size_t end = first;
            QString piece;
            while (end < line.FCharacters.size() && line.FCharacters[end].TextAreaItem == item)
                piece += line.FCharacters[end++].Text;
            APainter.setFont(item->GpFont());
            APainter.setPen(item->Color());
            APainter.drawText(QPointF(origin.x() + line.FCharacters[first].X, baseline), piece);
            first = end;
        }
    }
    APainter.restore();
}

void TFendixTextArea::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    PaintText(painter);
}

void TFendixTextArea::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    // Taken before the report, so the signal is not emitted on an area destroyed while the press
    // was handled. Every button is reported, but only the left one emits DoubleClicked.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    ReportGraphicPress(this, AEvent->position().toPoint());
    if (guard.IsAlive() && AEvent->button() == Qt::LeftButton)
        emit DoubleClicked();
}
