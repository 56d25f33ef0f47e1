#pragma once

#include "UAnimationDriver.h"
#include "UAnimations.h"
#include "UColorCollections.h"
#include "UComponentTypes.h"
#include "UFendixKitInterfaces.h"
#include "UFendixScaling.h"

#include <QMargins>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "UFendixImageCollections.h"
class QMouseEvent;
class QPainter;

// Control events, one rule for every control of the kit:
// - Something happened (a click, a key, a changed value, page, tab, date or row): a Qt signal,
//   named for the event without "On" (Clicked, Changed, TabChanged), carrying no sender (the
//   receiver connected to the control it names). Windows connect with themselves as context.
// - The control asks the window for something back (a verdict, a veto, a replaced text, a cell
//   value, a custom drawing): a std::function member named On... (OnValidate, OnBeforeTabChange,
//   OnBeforePaste, OnCustomDrawCell), with its out parameters; one handler each.
// A control never offers the same event both ways.

// Whether a left press is held on a widget, and whether its release makes a click: the left
// button pressed on the widget and released inside it. The kit's controls, labels and text
// areas count their clicks with it.
class TClickPress
{
public:
    // Notes a press; true for the left button.
    bool Press(const QMouseEvent *AEvent);
    // Notes a release; true when it ends a click on AWidget.
    [[nodiscard]] bool Release(const QWidget &AWidget, const QMouseEvent *AEvent);
    [[nodiscard]] bool IsHeld() const { return FHeld; }

private:
    bool FHeld = false;
};

// Base of every drawn widget of the kit: its controls (TFendixControl) and the widgets that are
// no controls and take no focus (labels, text areas: TFendixGraphicControl). What they all do
// with their place, font and clicks is done here, one way:
// - a new parent, and the first polish when no scale came before, adopt the parent's scale
//   (AdoptParentScale says whose); a scale change marks the scale adopted;
// - a new font renews the drawing font (GpFont), then FontChanged, then a repaint; an enabled
//   change repaints;
// - a left press released inside the widget is a click (FPress);
// - a click gives the focus through GiveClickFocus.
// GUI thread only.
class TFendixWidget : public QWidget, public IFendixScaleAware
{
    Q_OBJECT
public:
    explicit TFendixWidget(QWidget *AParent = nullptr);

    [[nodiscard]] TTextRenderingType TextRenderingType() const { return FTextRenderingType; }
    void SetTextRenderingType(TTextRenderingType V);
    [[nodiscard]] QFont GpFont() const { return FGpFont; }
    [[nodiscard]] bool IsPressed() const { return FPress.IsHeld(); }

    // AFont's family when installed, else the kit's Korean-capable fallback; AStyles when not
    // empty, else AFont's; ASize (pixels) when not 0, else AFont's pixel size.
    [[nodiscard]] static QFont GetGpFont(const QFont &AFont, TFontStyles AStyles, int ASize);
    // A kit control can take the focus while it and its ancestors up to its window are shown
    // and enabled.
    [[nodiscard]] static bool CanControlFocus(const QWidget *AControl);

    // Adopts the scale of the parent now (done on parenting and before the first show).
    virtual void AdoptParentScale() = 0;
    // Someone listens to its clicks (Clicked is connected): a click on it does something.
    [[nodiscard]] bool IsClickHeard() const;

signals:
    void Clicked();

protected:
    bool event(QEvent *AEvent) override;
    // After the parent changed; the base adopts the new parent's scale.
    virtual void ParentChanged() { AdoptParentScale(); }
    // After the font changed and GpFont followed, before the repaint.
    virtual void FontChanged() {}
    // Gives ATarget the focus as a click gives it, when it can take it (a kit control when
    // CanControlFocus, any other widget when visible and enabled). False when this widget is
    // gone afterwards (a focus handler may close its form): touch nothing of it then.
    bool GiveClickFocus(QWidget *ATarget);

    TTextRenderingType FTextRenderingType = TTextRenderingType::trtAntialiasing;
    QFont FGpFont;
    TClickPress FPress;
    bool FScaleAdopted = false;
};

// A drawn widget that is no control (labels, text areas): it takes no focus and adopts its
// parent's own scale factor. A press with any mouse button closes the form's drop-down lists
// and goes up the tree as a click report (ReportGraphicPress); a click gives the focus to the
// parent and is reported as Clicked. GUI thread only.
class TFendixGraphicControl : public TFendixWidget
{
    Q_OBJECT
public:
    explicit TFendixGraphicControl(QWidget *AParent = nullptr);

    void AdoptParentScale() override;

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    virtual void Click();
};

// Reports a press on a widget that is no kit control (labels, pictures): closes the form's
// drop-down lists (1124 naming the pressed widget, so that a pop-out its own picture or label
// toggles can tell that press from one elsewhere) and, when it has a parent, sends the click
// report (1126) up the tree. Any mouse button.
void ReportGraphicPress(QWidget *AWidget, const QPoint &ALocalPos);

// Base of every kit control: four colour sets holding a colour per state, the style and locale
// ids by which forms style and translate it, an optional image collection, the rounded outline,
// and the reports of presses, clicks and focus changes to its form (the kit's messages). Each
// control draws itself in DrawControl; DrawOverlay draws on top (animations).
//
// GUI thread only. Child widgets belong to their parent; the image collection is not owned.
class TFendixControl : public TFendixWidget,
                       public IFendixStyled,
                       public IFendixTranslatable,
                       public IFendixMessageTarget
{
    Q_OBJECT
public:
    explicit TFendixControl(QWidget *AParent = nullptr);
    ~TFendixControl() override;

    // Colour sets. The set objects are never replaced; writing one assigns into it.
    [[nodiscard]] TColorSet &ColorsBack() { return FColorsBack; }
    [[nodiscard]] TColorSet &ColorsBorder() { return FColorsBorder; }
    [[nodiscard]] TColorSet &ColorsText() { return FColorsText; }
    [[nodiscard]] TColorSet &ColorsObject() { return FColorsObject; }
    [[nodiscard]] const TColorSet &ColorsBack() const { return FColorsBack; }
    [[nodiscard]] const TColorSet &ColorsBorder() const { return FColorsBorder; }
    [[nodiscard]] const TColorSet &ColorsText() const { return FColorsText; }
    [[nodiscard]] const TColorSet &ColorsObject() const { return FColorsObject; }
    void SetColorsBack(const TColorSet &V) { FColorsBack.Assign(V); }
    void SetColorsBorder(const TColorSet &V) { FColorsBorder.Assign(V); }
    void SetColorsText(const TColorSet &V) { FColorsText.Assign(V); }
    void SetColorsObject(const TColorSet &V) { FColorsObject.Assign(V); }

    // Design pixels; ScaledBorderRoundRadius is the radius at the control's scale.
    [[nodiscard]] quint32 BorderRoundRadius() const { return FBorderRoundRadius; }
    virtual void SetBorderRoundRadius(quint32 V);
    [[nodiscard]] int ScaledBorderRoundRadius() const;
    [[nodiscard]] int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int V);

    [[nodiscard]] TFendixImageCollection *ImageCollection() const { return FImageCollection; }
    virtual void SetImageCollection(TFendixImageCollection *V);
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    virtual void SetImageIndex(int V);
    [[nodiscard]] int ImageIndexDisabled() const { return FImageIndexDisabled; }
    virtual void SetImageIndexDisabled(int V);
    // The design size of picture AIndex of the image collection (its smallest source); invalid
    // without such a picture.
    [[nodiscard]] QSize DesignImageSize(int AIndex) const;
    // Draws picture AIndex of the image collection into ABox, from the source that suits the
    // control's scale.
    void DrawImage(QPainter &APainter, int AIndex, const QRectF &ABox) const;
    // What the layout of a picture beside a caption starts from (buttons, inner buttons): the
    // control's size and scale, the picture margins (design pixels), the caption's measure in
    // the drawing font and the design size of picture AImageIndex (invalid without one).
    struct TPictureCaptionMeasures
    {
        double W = 0;
        double H = 0;
        double S = 1;
        QMargins M;
        QSizeF Caption;
        QSize Picture;
    };
    [[nodiscard]] TPictureCaptionMeasures PictureCaptionMeasures(const QMargins &AMargins,
                                                                 int AImageIndex) const;

    [[nodiscard]] QString StyleId() const override { return FStyleId; }
    virtual void SetStyleId(const QString &V);
    [[nodiscard]] QString TextLocaleId() const { return FTextLocaleId; }
    void SetTextLocaleId(const QString &V) { FTextLocaleId = V; }
    [[nodiscard]] QString TagString() const { return FTagString; }
    void SetTagString(const QString &V) { FTagString = V; }
    [[nodiscard]] QString Text() const { return FText; }
    virtual void SetText(const QString &V);

    // The colour behind the control (its parent's back colour while ParentColor is set).
    [[nodiscard]] QColor Color() const { return FColor; }
    void SetColor(const QColor &V);
    [[nodiscard]] bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool V) { FParentColor = V; }

    [[nodiscard]] bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool V) { FAlignWithMargins = V; }
    [[nodiscard]] QMargins Margins() const { return FMargins; }
    void SetMargins(const QMargins &V) { FMargins = V; }
    // Space inside the control around its content (link labels, text balloons); scaled with
    // the control.
    [[nodiscard]] QMargins Padding() const { return FPadding; }
    void SetPadding(const QMargins &V);

    [[nodiscard]] double ScaleFactor() const { return ScaleFactorOf(this); }
    [[nodiscard]] bool IsHovered() const { return FIsHovered; }
    // The state whose colours the control paints now. The base rule: disabled, then pressed,
    // hovered, focused, normal. Controls that draw other states (checked, invalid) override it.
    [[nodiscard]] virtual TColorStatusType ColorStatus() const;
    // The rule of controls that show a checked state (buttons): disabled, then checked, then
    // focused, else normal.
    [[nodiscard]] TColorStatusType CheckedColorStatus(bool AChecked) const;

    // The drawing rectangle: the whole client area, edge to edge on Qt's pixel grid. The face,
    // the animations' clip and their bounds all use it.
    [[nodiscard]] virtual QRectF GetDrawRect() const;
    // The rounded outline of ARect; the radius is capped at the control's height.
    [[nodiscard]] virtual QPainterPath MakeRoundRectPath(const QRectF &ARect, double ARadius) const;

    // Applies the design-time style item AStyleId (only where design-time styles are enabled;
    // a no-op in the program).
    virtual void AdjustStyle(const QString &AStyleId);
    // Copies the look of ASource (colours, borders, images, font, texts and ids).
    virtual void Assign(const TFendixControl &ASource);

    // Takes the focus as a click gives it, when this control can take it. False when the
    // control is gone afterwards (a focus handler may close its form): touch nothing of it then.
    bool TakeClickFocus() { return GiveClickFocus(this); }

    // Style and translation.
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scControl; }
    void ApplyStyleValues(const TStyleValues &AValues) override;
    void ApplyLocaleTexts(const TLocaleLookup &AText) override;
    // The colour set that takes a style part, or nullptr when this control does not read it.
    [[nodiscard]] virtual TColorSet *StyleColorSet(TStylePart APart);

    void ScaleChanged(int AM, int AD) override;

    // The effective scale of the parent, unless this control is a window.
    void AdoptParentScale() override;

    // Called for 1124 with the pressed control; drop-down controls close their list unless it
    // is their own.
    virtual void CloseDropDowns(QWidget *APressed) { Q_UNUSED(APressed); }

    // Design-time style hook, installed by the styles library where design-time styles apply.
    using TDesignStyleHook = std::function<void(TFendixControl *, const QString &)>;
    static void SetDesignStyleHook(TDesignStyleHook AHook);

signals:
    // Every key press reaches this first, Enter, Tab and Shift+Tab included; the control then
    // leaves those keys to its form, which moves the focus.
    void KeyPressed(int AKey);

protected:
    virtual void DrawControl(QPainter &APainter) { Q_UNUSED(APainter); }
    // The face most controls draw first: GetDrawRect filled with the back colour of AState,
    // rounded with the scaled corner radius, and the border of that state when BorderWidth > 0.
    void PaintFace(QPainter &APainter, TColorStatusType AState,
                   Qt::PenStyle ABorderStyle = Qt::SolidLine) const;
    virtual void DrawOverlay(QPainter &APainter) { Q_UNUSED(APainter); }
    virtual void ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                                 const QColor &AColor);
    // After Padding changed (also by scaling); the base repaints.
    virtual void PaddingChanged() { update(); }
    virtual void Click();

    bool event(QEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;

    // Press handling shared by single and double presses.
    virtual void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick);
    virtual void MouseUp(QMouseEvent *AEvent);

    // Reports this control entered (1127) or left (1128) to its nearest form. Controls whose
    // focus lives in an inner widget report for it.
    void ReportFocus(int AMessage);

    // The parent's colour (while ParentColor is set) and scale.
    void ParentChanged() override;

private:
    bool TabKeyPressed(QKeyEvent *AEvent);

    TColorSet FColorsBack;
    TColorSet FColorsBorder;
    TColorSet FColorsText;
    TColorSet FColorsObject;
    QPointer<TFendixImageCollection> FImageCollection;
    int FImageIndex = -1;
    int FImageIndexDisabled = -1;
    quint32 FBorderRoundRadius = 0;
    int FBorderWidth = 0;
    QString FStyleId;
    QString FTextLocaleId;
    QString FTagString;
    QString FText;
    QColor FColor;
    bool FParentColor = true;
    bool FAlignWithMargins = false;
    QMargins FMargins;
    QMargins FPadding;
    bool FIsHovered = false;
};

// Height (width) plus the margins when the control aligns with margins.
[[nodiscard]] int ControlOuterHeight(const QWidget *AControl);
[[nodiscard]] int ControlOuterWidth(const QWidget *AControl);

// A kit control with click and hover feedback: a circle that spreads from the click point and
// fades on release, and a veil that brightens the control while the pointer is over it. Only
// the head of the queue advances; the one animation driver ticks it while it moves.
class TFendixAnimationControl : public TFendixControl, public IAnimationClient
{
    Q_OBJECT
public:
    explicit TFendixAnimationControl(QWidget *AParent = nullptr);
    ~TFendixAnimationControl() override;

    [[nodiscard]] TAnimationSettings &AnimationSettings() { return FAnimationSettings; }
    [[nodiscard]] const TAnimationSettings &AnimationSettings() const { return FAnimationSettings; }
    [[nodiscard]] TAnimationQueue &AnimationQueue() { return FAnimationQueue; }
    [[nodiscard]] bool AnimationsActive() const { return FAnimationSettings.Enabled; }

    [[nodiscard]] virtual QPainterPath GetClipPath() const;
    [[nodiscard]] virtual QRectF GetAnimationBounds() const;

    void AnimationTick(quint32 AElapsedMs) override;

protected:
    void DrawOverlay(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    void MouseUp(QMouseEvent *AEvent) override;
    void enterEvent(QEnterEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;

private:
    void EnqueueAction(const TAnimationSetting &ASetting, bool AIn, const QPoint &APosition);
    void ActionFinished(const IAnimationActionInfo &AAction);
    [[nodiscard]] bool HeadIsHeld() const;

    TAnimationSettings FAnimationSettings;
    TAnimationQueue FAnimationQueue;
};

// Switches animations off in AControl and its subtree when the low-performance setting is on
// (controls that keep their setting excepted).
void AdjustAnimations(QWidget *AControl);
