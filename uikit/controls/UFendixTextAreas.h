#pragma once

#include "UComponentTypes.h"
#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixKitInterfaces.h"
#include "UFendixScaling.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TFendixTextArea;
class TTextAreaItemCollection;

// A short text made of runs, each in its own font and colour, flowed into lines that wrap at
// any character and end in "…" when the area (or its line limit) is full: an order card's
// address with the main part in one style and the detail in another.
//
// The unit of layout is the grapheme cluster (QTextBoundaryFinder): a line break or the
// ellipsis never falls inside an emoji, a flag or a character with its combining marks.
// GUI thread only.

// One run of the text. Its font and colour setters store and rebuild the font; none of them
// repaints: the owner shows the change at its next paint (or at once after UpdateControl).
class TTextAreaCollectionItem final
{
public:
    explicit TTextAreaCollectionItem(TTextAreaItemCollection *ACollection);

    [[nodiscard]] QString Text() const { return FText; }
    void SetText(const QString &V);
    // The installed family of that exact name, else the kit's Korean-capable fallback family.
    [[nodiscard]] QString Family() const { return FEntry.Family; }
    void SetFamily(const QString &V);
    // Pixels, kept as an absolute value; 0 means 12.
    [[nodiscard]] int Height() const { return FEntry.Height; }
    void SetHeight(int V);
    [[nodiscard]] TFontStyles Styles() const { return FEntry.Styles; }
    void SetStyles(TFontStyles V);
    [[nodiscard]] QColor Color() const { return FEntry.Color; }
    void SetColor(const QColor &V);
    [[nodiscard]] QString StyleId() const { return FEntry.StyleId; }
    void SetStyleId(const QString &V);

    // Copies text, family, height, styles, colour and style id.
    void Assign(const TTextAreaCollectionItem &ASource);

    [[nodiscard]] const QFont &GpFont() const { return FGpFont; }
    [[nodiscard]] TTextAreaItemCollection *Collection() const { return FCollection; }
    // The entry the form's style pass writes into.
    [[nodiscard]] TTextStyleEntry *StyleEntry() { return &FEntry; }

    // The run's graphemes with their advances and the font's box (kept until the text or font
    // changes).
    struct TMeasure
    {
        QStringList Graphemes;
        QList<float> Widths;
        float Height = 0; // line spacing
        float Ascent = 0; // top of the line to the baseline
        float EllipsisWidth = 0;
    };
    [[nodiscard]] const TMeasure &Measure() const;

    // Re-reads the style entry after the style pass: the family checked, the height made
    // absolute, the font rebuilt.
    void StyleApplied();

private:
    void RebuildFont();
    void Changed();

    TTextAreaItemCollection *FCollection;
    QString FText;
    TTextStyleEntry FEntry;
    QFont FGpFont;
    mutable std::unique_ptr<TMeasure> FMeasure;
};

// The runs of a text area, owned by it.
class TTextAreaItemCollection final
{
public:
    explicit TTextAreaItemCollection(TFendixTextArea *AOwner = nullptr) : FOwner(AOwner) {}
    TTextAreaItemCollection(const TTextAreaItemCollection &) = delete;
    TTextAreaItemCollection &operator=(const TTextAreaItemCollection &) = delete;

    TTextAreaCollectionItem *Add();
    void Clear();
    // Removes that run (the last occurrence); nothing when it is not here.
    void Delete(TTextAreaCollectionItem *AItem);
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] TTextAreaCollectionItem *Items(int AIndex) const;
    // Copies the runs of ASource.
    void Assign(const TTextAreaItemCollection &ASource);
    // Rebuilds the owner's lines and repaints it.
    void UpdateControl();

    [[nodiscard]] TFendixTextArea *Owner() const { return FOwner; }
    // A run changed: the owner's lines are stale.
    void ItemChanged();

private:
    TFendixTextArea *FOwner;
    std::vector<std::unique_ptr<TTextAreaCollectionItem>> FItems;
};

// One placed grapheme: position and advance relative to the area before alignment.
struct TCharacter
{
    QString Text;
    float X = 0;
    float Y = 0;
    float Width = 0;
    const TTextAreaCollectionItem *TextAreaItem = nullptr; // not owned
};

// One laid-out line.
class TLine final
{
public:
    explicit TLine(int ALineNumber) : FLineNumber(ALineNumber) {}

    TCharacter &CreateCharacter(const TTextAreaCollectionItem *ATextAreaItem);
    void Clear() { FCharacters.clear(); }
    [[nodiscard]] int Length() const { return static_cast<int>(FCharacters.size()); }
    [[nodiscard]] float Width() const;
    [[nodiscard]] QString Text() const;

    std::vector<TCharacter> FCharacters;
    float FTop = 0;         // relative to the area before alignment
    float FAscentDelta = 0; // top of the line to its baseline (the largest of its runs)
    float FHeight = 0;      // the tallest character box on the line
    int FLineNumber = 1;
};

// The result of line building.
struct TTextAreaLayout
{
    std::vector<TLine> Lines;
    bool IsEllipsis = false;
    float TotalHeight = 0;
};

// Flows the runs into lines in a box of AWidth x AHeight with at most AMaxLines lines (0: as
// many as fit). A grapheme that does not fit on its line starts the next one (a space that
// caused the wrap is dropped); when no further line fits, the last graphemes of the line make
// room for "…". Pure arithmetic on the runs' measures.
[[nodiscard]] TTextAreaLayout BuildTextAreaLines(const TTextAreaItemCollection &AItems,
                                                 double AWidth, double AHeight, int AMaxLines);

class TFendixTextArea final : public TFendixGraphicControl, public IFendixStyled
{
    Q_OBJECT
public:
    explicit TFendixTextArea(QWidget *AParent = nullptr);
    ~TFendixTextArea() override;

    [[nodiscard]] TTextAreaItemCollection &Items() { return FItems; }
    [[nodiscard]] const TTextAreaItemCollection &Items() const { return FItems; }
    // Copies the runs of V and repaints.
    void SetItems(const TTextAreaItemCollection &V);

    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    // 0: no limit.
    [[nodiscard]] int MaxLines() const { return FMaxLines; }
    void SetMaxLines(int V);

    // The lines at the current size (built when stale).
    [[nodiscard]] const TTextAreaLayout &Layout() const;
    [[nodiscard]] const std::vector<TLine> &Lines() const { return Layout().Lines; }
    [[nodiscard]] bool IsEllipsis() const { return Layout().IsEllipsis; }
    // The drawing origin of ALine (alignment applied); its characters sit at origin + (X, 0)
    // with the baseline at origin.y() + ALine.FAscentDelta.
    [[nodiscard]] QPointF LineOrigin(const TLine &ALine) const;
    // Marks the lines stale; the next paint (or Layout) rebuilds them.
    void InvalidateLines();

    // The text of all lines, one "\n" between lines (tests and accessibility).
    [[nodiscard]] QString LaidOutText() const;

    [[nodiscard]] QString StyleId() const override { return {}; }
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scTextArea; }
    void ApplyStyleValues(const TStyleValues &AValues) override { Q_UNUSED(AValues); }
    [[nodiscard]] QList<TTextStyleEntry *> StyleTextEntries() override;
    void StyleTextEntriesApplied() override;
    void ScaleChanged(int AM, int AD) override;

    // Paints the text into APainter at the area's origin (paintEvent and off-screen drawing).
    void PaintText(QPainter &APainter) const;

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
    TTextAreaItemCollection FItems;
    int FMaxLines = 0;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlTop;
    mutable std::unique_ptr<TTextAreaLayout> FLayout;
    mutable QSize FLayoutSize; // the size FLayout was built for
};
