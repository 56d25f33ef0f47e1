/*
 * Gives the kit's self-drawn widgets their shared behaviour: font fallback, scale adoption, click
 * detection, styling, reports to the form, and hover and click animation. Qt events enter through
 * event and the mouse, key and focus handlers, which change a few state fields, ask for a repaint
 * and tell the surrounding form by custom events. paintEvent then draws the content and lays the
 * head of the animation queue over it. GiveClickFocus, TabKeyPressed and the animated mouse
 * handlers hold a TLifetimeToken across calls whose handlers may destroy the widget.
 */
#include "UFendixControls.h"

#include "ULifetimes.h"

#include "UFendixImageCollections.h"
#include "UFendixKitHost.h"
#include "UFendixPaint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Korean text needs a Korean-capable font where a family is missing.
constexpr const char *kFallbackFontFamily = "Noto Sans CJK KR";

// Built on first use, so the hook can be installed during static initialisation of another
// translation unit. All controls share it; an empty function tests false and means that
// design-time styles are off.
TFendixControl::TDesignStyleHook &DesignStyleHook()
{
    static TFendixControl::TDesignStyleHook hook;
    return hook;
}

bool IsInstalledFamily(const QString &AFamily)
{
    // Read once, on the first call: a font registered after that counts as missing for the rest of
    // the run. The comparison is exact and case-sensitive.
    static const QStringList families = QFontDatabase::families();
    return families.contains(AFamily);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFendixWidget

TFendixWidget::TFendixWidget(QWidget *AParent) : QWidget(AParent), FGpFont(GetGpFont(font(), {}, 0))
{
}

void TFendixWidget::SetTextRenderingType(TTextRenderingType V)
{
    if (V == FTextRenderingType)
        return;
    FTextRenderingType = V;
    update();
}

bool TFendixWidget::event(QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::ParentChange:
        ParentChanged();
        break;
    case QEvent::Polish:
        // A widget made with its parent adopts the parent's scale once it is fully built.
        if (!FScaleAdopted)
            AdoptParentScale();
        break;
    case QEvent::FontChange:
        // No styles and size 0 keep those of the widget's own font, so only the family may differ.
        FGpFont = GetGpFont(font(), {}, 0);
        FontChanged();
        update();
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::event(AEvent);
}

bool TFendixWidget::IsClickHeard() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TFendixWidget::Clicked));
}

bool TFendixWidget::GiveClickFocus(QWidget *ATarget)
{
    // Focus handlers run inside setFocus and may delete this widget. The token is therefore taken
    // before the call, and afterwards only the local guard is read.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const bool canTake = qobject_cast<TFendixControl *>(ATarget)
                             ? CanControlFocus(ATarget)
                             : ATarget->isVisible() && ATarget->isEnabled();
    if (canTake)
        ATarget->setFocus(Qt::MouseFocusReason);
    return guard.IsAlive();
}

// ---------------------------------------------------------------------------------------------
// TFendixGraphicControl

TFendixGraphicControl::TFendixGraphicControl(QWidget *AParent) : TFendixWidget(AParent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Unlike a kit control, a graphic control looks only at its parent's own scale factor.
void TFendixGraphicControl::AdoptParentScale()
{
    // Set even without a parent, so the polish event does not ask again. A later parent change
    // still adopts, because ParentChanged does not look at this flag.
    FScaleAdopted = true;
    if (const QWidget *parent = parentWidget())
        AdoptScaleFactor(this, ScaleFactorOf(parent), 100000);
}

void TFendixGraphicControl::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    // The result is not needed here: right and middle presses are reported too, though only a left
    // one can become a click.
    FPress.Press(AEvent);
    ReportGraphicPress(this, AEvent->position().toPoint());
}

void TFendixGraphicControl::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (FPress.Release(*this, AEvent))
        Click();
}

// The parent takes the focus because this widget has none. When a focus handler destroys the
// widget, GiveClickFocus returns false and the signal is skipped, since emitting it would use a
// dead object.
void TFendixGraphicControl::Click()
{
    QWidget *parent = parentWidget();
    if (!parent || GiveClickFocus(parent))
        emit Clicked();
}

void ReportGraphicPress(QWidget *AWidget, const QPoint &ALocalPos)
{
    // Posted, not sent: the lists close once the current press has been handled and the event loop
    // runs again. postEvent takes ownership, hence the heap object.
    if (QWidget *form = TopLevelKitForm(AWidget))
        QCoreApplication::postEvent(form, new TCloseDropDownsEvent(AWidget));
    SendClickReport(AWidget, ALocalPos);
}

// ---------------------------------------------------------------------------------------------
// TFendixControl

TFendixControl::TFendixControl(QWidget *AParent) : TFendixWidget(AParent)
{
    // Of the four sets, the back set alone reports its changes, because children show its normal
    // colour behind them. The call goes through the virtual ColorSetChanged, so derived controls
    // can extend it.
    FColorsBack.OnColorChanged = [this](TColorSet *ASet, TColorStatusType AStatus,
                                        const QColor &AColor) {
        ColorSetChanged(ASet, AStatus, AColor);
    };
    // The parent's colour now; its scale once the derived control is built (on polish).
    if (auto *p = qobject_cast<TFendixControl *>(AParent))
        FColor = p->ColorsBack().Normal();
}

TFendixControl::~TFendixControl()
{
    // The set is a member and outlives this destructor body; without the reset, a late colour
    // change would call into a control already being taken apart.
    FColorsBack.OnColorChanged = nullptr;
}

void TFendixControl::SetBorderRoundRadius(quint32 V)
{
    if (V == FBorderRoundRadius)
        return;
    FBorderRoundRadius = V;
    update();
}

int TFendixControl::ScaledBorderRoundRadius() const
{
    // Zero stays square, while any other radius keeps at least one pixel. A radius of 8 at scale
    // 1.5 gives 12; a radius of 1 at scale 0.4 would round to 0 and is raised to 1.
    if (FBorderRoundRadius == 0)
        return 0;
    return std::max(1, KitRound(FBorderRoundRadius * ScaleFactor()));
}

void TFendixControl::SetBorderWidth(int V)
{
    if (V == FBorderWidth)
        return;
    FBorderWidth = V;
    update();
}

void TFendixControl::SetImageCollection(TFendixImageCollection *V)
{
    FImageCollection = V;
    if (V)
        update();
}

void TFendixControl::SetImageIndex(int V)
{
    if (V == FImageIndex)
        return;
    FImageIndex = V;
    update();
}

void TFendixControl::SetImageIndexDisabled(int V)
{
    if (V == FImageIndexDisabled)
        return;
    FImageIndexDisabled = V;
    update();
}

QSize TFendixControl::DesignImageSize(int AIndex) const
{
    // The collection is held by a QPointer, so one destroyed elsewhere arrives here as null
    // instead of a dangling pointer.
    return PictureDesignSize(FImageCollection, AIndex);
}

void TFendixControl::DrawImage(QPainter &APainter, int AIndex, const QRectF &ABox) const
{
    const QSize design = DesignImageSize(AIndex);
    // An index without a picture, such as the initial -1, has an invalid size and draws nothing.
    if (design.isValid())
        DrawCollectionImage(APainter, FImageCollection, AIndex, ABox, design.width(),
                            design.height(), ScaleFactor());
}

TFendixControl::TPictureCaptionMeasures
TFendixControl::PictureCaptionMeasures(const QMargins &AMargins, int AImageIndex) const
{
    return {static_cast<double>(width()),  static_cast<double>(height()), ScaleFactor(), AMargins,
            MeasureText(GpFont(), Text()), DesignImageSize(AImageIndex)};
}

void TFendixControl::SetStyleId(const QString &V)
{
    // Styles are applied by the forms at run time; only design-time styles react here.
    if (V == FStyleId)
        return;
    FStyleId = V;
    if (DesignStyleHook()) {
        AdjustStyle(V);
        update();
    }
}

void TFendixControl::SetText(const QString &V)
{
    if (V == FText)
        return;
    FText = V;
    update();
}

void TFendixControl::SetColor(const QColor &V)
{
    if (V == FColor)
        return;
    FColor = V;
    update();
}

// The order of the tests is the priority: a control both pressed and hovered reads as pressed. A
// held press lasts until the left button is released, so dragging the pointer off the control does
// not end the pressed look.
TColorStatusType TFendixControl::ColorStatus() const
{
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    if (FPress.IsHeld())
        return TColorStatusType::cstPressed;
    if (FIsHovered)
        return TColorStatusType::cstHovered;
    if (hasFocus())
        return TColorStatusType::cstFocused;
    return TColorStatusType::cstNormal;
}

// Hover and press have no say here: an unchecked control with the focus reads as focused even
// while the button is held on it.
TColorStatusType TFendixControl::CheckedColorStatus(bool AChecked) const
{
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    if (AChecked)
        return TColorStatusType::cstChecked;
    if (hasFocus())
        return TColorStatusType::cstFocused;
    return TColorStatusType::cstNormal;
}

QRectF TFendixControl::GetDrawRect() const
{
    return QRectF(0, 0, width(), height());
}

void TFendixControl::PaintFace(QPainter &APainter, TColorStatusType AState,
                               Qt::PenStyle ABorderStyle) const
{
    PaintRoundedBox(APainter, GetDrawRect(), ScaledBorderRoundRadius(), FColorsBack.Color(AState),
                    FColorsBorder.Color(AState), FBorderWidth, ABorderStyle);
}

QPainterPath TFendixControl::MakeRoundRectPath(const QRectF &ARect, double ARadius) const
{
    // The leading :: is needed: without it, name lookup stops at this two-argument member and the
    // call does not compile.
    return ::MakeRoundRectPath(ARect, ARadius, height());
}

QFont TFendixWidget::GetGpFont(const QFont &AFont, TFontStyles AStyles, int ASize)
{
    QFont result(AFont);
    const QString family = AFont.family();
    result.setFamily(IsInstalledFamily(family) ? family : QString::fromLatin1(kFallbackFontFamily));
    // A non-empty set replaces all four flags at once: passing fsBold alone also clears italic,
    // underline and strike-out. An empty set leaves them as copied from AFont.
    if (AStyles) {
        result.setBold(AStyles.testFlag(TFontStyle::fsBold));
        result.setItalic(AStyles.testFlag(TFontStyle::fsItalic));
        result.setUnderline(AStyles.testFlag(TFontStyle::fsUnderline));
        result.setStrikeOut(AStyles.testFlag(TFontStyle::fsStrikeOut));
    }
    // The sign is dropped, so -13 and 13 both give 13 pixels. With 0 the source's pixel size is
    // kept; a font sized in points reports -1 there and keeps its point size through the copy
    // above.
    if (ASize != 0)
        result.setPixelSize(std::abs(ASize));
    else if (AFont.pixelSize() > 0)
        result.setPixelSize(AFont.pixelSize());
    return result;
}

void TFendixControl::AdjustStyle(const QString &AStyleId)
{
    // Calling an empty std::function throws, so the hook is tested first.
    if (const TDesignStyleHook &hook = DesignStyleHook())
        hook(this, AStyleId);
}

void TFendixControl::SetDesignStyleHook(TDesignStyleHook AHook)
{
    DesignStyleHook() = std::move(AHook);
}

// Takes over look, font and texts; Margins, Padding, AlignWithMargins and ParentColor stay this
// control's own. The parent comes first because changing it may bring a new colour and scale.
void TFendixControl::Assign(const TFendixControl &ASource)
{
    if (&ASource == this)
        return;
    // setParent hides the widget even when the parent is the same, hence the test.
    if (ASource.parentWidget() != parentWidget())
        setParent(ASource.parentWidget());
    SetBorderWidth(ASource.FBorderWidth);
    SetBorderRoundRadius(ASource.FBorderRoundRadius);
    SetImageCollection(ASource.FImageCollection);
    SetImageIndex(ASource.FImageIndex);
    SetImageIndexDisabled(ASource.FImageIndexDisabled);
    FColorsBack.Assign(ASource.FColorsBack);
    FColorsBorder.Assign(ASource.FColorsBorder);
    FColorsText.Assign(ASource.FColorsText);
    FColorsObject.Assign(ASource.FColorsObject);
    setEnabled(ASource.isEnabled());
    setFont(ASource.font());
    SetText(ASource.FText);
    SetTextRenderingType(ASource.FTextRenderingType);
    // Written straight to the field: where a hook is installed, SetStyleId would run it here and
    // AdjustStyle below would run it a second time.
    FStyleId = ASource.FStyleId;
    FTextLocaleId = ASource.FTextLocaleId;
    FTagString = ASource.FTagString;
    // Runs after the colours are copied, so that the design-time style has the last word over
    // them.
    AdjustStyle(FStyleId);
    update();
}

// Climbs the parents one by one, because isHidden tells only of the widget's own state: a hidden
// panel two levels up is found by the recursion. The climb ends at a window, so the state of a
// dialog's owner does not count. Null gives false.
bool TFendixWidget::CanControlFocus(const QWidget *AControl)
{
    if (!AControl || AControl->isHidden() || !AControl->isEnabled())
        return false;
    const QWidget *parent = AControl->parentWidget();
    return !parent || AControl->isWindow() || CanControlFocus(parent);
}

// One object set serves several parts, and StyleClass decides which. A radio control takes both
// spCheck and spChecked into it, while an edit takes spLabel. A null result makes ApplyStyleValues
// pass over that part.
TColorSet *TFendixControl::StyleColorSet(TStylePart APart)
{
    switch (APart) {
    case TStylePart::spBack:
        return &FColorsBack;
    case TStylePart::spText:
        return &FColorsText;
    case TStylePart::spBorder:
        return &FColorsBorder;
    case TStylePart::spLabel:
        return StyleClass() == TStyleClass::scEdit ? &FColorsObject : nullptr;
    case TStylePart::spCheck:
        return StyleClass() == TStyleClass::scCheckBox || StyleClass() == TStyleClass::scRadio
                   ? &FColorsObject
                   : nullptr;
    case TStylePart::spToggle:
        return StyleClass() == TStyleClass::scToggleSwitch ? &FColorsObject : nullptr;
    case TStylePart::spChecked:
        return StyleClass() == TStyleClass::scRadio ? &FColorsObject : nullptr;
    default:
        return nullptr;
    }
}

void TFendixControl::ApplyStyleValues(const TStyleValues &AValues)
{
    if (AValues.Font.Family || AValues.Font.PixelSize || AValues.Font.Styles) {
        QFont f = font();
        ApplyFontValues(f, AValues.Font);
        // A font equal to the current one is still set when the widget merely inherits it;
        // otherwise a later font change of the parent would replace the styled font.
        if (f != font() || !testAttribute(Qt::WA_SetFont))
            setFont(f);
    }
    // Relies on the TStylePart values running without gaps from 0 to kStylePartCount - 1. Parts
    // that share a set are applied to it in ordinal order.
    for (int part = 0; part < kStylePartCount; ++part)
        if (TColorSet *set = StyleColorSet(TStylePart(part)))
            ApplyStateColors(*set, AValues.Colors[TStylePart(part)]);
    if (AValues.BorderWidth)
        SetBorderWidth(*AValues.BorderWidth);
    // Negative radii are cut to 0 before the cast; -3 would otherwise become 4294967293 as a
    // quint32.
    if (AValues.BorderRoundRadius)
        SetBorderRoundRadius(static_cast<quint32>(std::max(0, *AValues.BorderRoundRadius)));
    update();
}

void TFendixControl::ApplyLocaleTexts(const TLocaleLookup &AText)
{
    if (FTextLocaleId.isEmpty())
        return;
    const QString text = AText(FTextLocaleId);
    // An id without a translation keeps the text shown now instead of blanking the control.
    if (!text.isEmpty())
        SetText(text);
}

void TFendixControl::ScaleChanged(int AM, int AD)
{
    // Marks the scale as settled, so that the polish event does not adopt the parent's scale on
    // top of this change.
    FScaleAdopted = true;
    if (!FPadding.isNull()) {
        // Scales by the ratio AM / AD, so AD must not be 0. Halves round away from zero: 5 at 3/2
        // is 7.5 and becomes 8. The corner radius is left out because it stays in design pixels
        // and is scaled when drawn.
        const auto scaled = [AM, AD](int AValue) {
            return static_cast<int>(std::lround(double(AValue) * AM / AD));
        };
        FPadding = QMargins(scaled(FPadding.left()), scaled(FPadding.top()),
                            scaled(FPadding.right()), scaled(FPadding.bottom()));
        PaddingChanged();
    }
    update();
}

void TFendixControl::SetPadding(const QMargins &V)
{
    if (V == FPadding)
        return;
    FPadding = V;
    PaddingChanged();
}

void TFendixControl::ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                                     const QColor &AColor)
{
    // Changes of hover, pressed or other states stay inside this control; the normal back colour
    // alone is passed to the children.
    if (ASender != &FColorsBack || AStatusType != TColorStatusType::cstNormal)
        return;
    for (QObject *child : children()) {
        if (auto *control = qobject_cast<TFendixControl *>(child)) {
            // Changes the colour behind the child and not its own back set, so the spread ends at
            // the direct children.
            control->SetColor(AColor);
        } else if (auto *w = qobject_cast<QWidget *>(child)) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, AColor);
            w->setPalette(pal);
        }
    }
    update();
}

void TFendixControl::Click()
{
    emit Clicked();
}

void TFendixControl::ParentChanged()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // A parent that is no kit control has no back set to read, and the present colour stays.
    if (FParentColor)
        if (auto *p = qobject_cast<TFendixControl *>(parent))
            FColor = p->ColorsBack().Normal();
    AdoptParentScale();
}

void TFendixControl::AdoptParentScale()
{
    FScaleAdopted = true;
    QWidget *parent = parentWidget();
    // A window keeps its own scale even when it has a parent, such as a dialog with an owner.
    if (!parent || isWindow())
        return;
    AdoptScaleFactor(this, EffectiveScaleFactor(parent), 1000);
}

bool TFendixControl::event(QEvent *AEvent)
{
    // The cast lets the kit's own message numbers stand beside QEvent's enumerators in one switch.
    switch (static_cast<int>(AEvent->type())) {
    case UmCloseDropDowns: {
        auto *e = static_cast<TCloseDropDownsEvent *>(AEvent);
        PostCloseDropDownsToChildren(this, e->Pressed);
        CloseDropDowns(e->Pressed);
        return true;
    }
    case UmRelayAppMessage: {
        auto *e = static_cast<TRelayAppMessageEvent *>(AEvent);
        PostRelayAppMessageToChildren(this, e->Message, e->Params);
        return true;
    }
    // Each kit control hands the same event on to its message parent, so a click report climbs
    // level by level until there is none. It counts as handled here in either case.
    case UmChildControlClick:
        if (QWidget *parent = KitMessageParent(this))
            QCoreApplication::sendEvent(parent, AEvent);
        return true;
    case QEvent::KeyPress:
        if (TabKeyPressed(static_cast<QKeyEvent *>(AEvent)))
            return true;
        break;
    default:
        break;
    }
    return TFendixWidget::event(AEvent);
}

void TFendixControl::paintEvent(QPaintEvent *AEvent)
{
    Q_UNUSED(AEvent);
    QPainter painter(this);
    SetTextRendering(painter, FTextRenderingType);
    DrawControl(painter);
    // Comes last so that animations lie over the content. Both steps share one painter, so a pen,
    // clip or transform that DrawControl leaves set also applies here.
    DrawOverlay(painter);
}

// A press with any button asks the form to close its drop-down lists, but the held state, the
// repaint and the click report are for the left button.
void TFendixControl::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    Q_UNUSED(AIsDoubleClick);
    if (QWidget *form = TopLevelKitForm(this))
        QCoreApplication::postEvent(form, new TCloseDropDownsEvent(this));
    if (FPress.Press(AEvent)) {
        update();
        SendClickReport(this, AEvent->position().toPoint());
    }
}

void TFendixControl::MouseUp(QMouseEvent *AEvent)
{
    // Taken first because Release clears the held state, which the repaint below must no longer
    // see.
    const bool isClick = FPress.Release(*this, AEvent);
    if (AEvent->button() == Qt::LeftButton)
        update();
    // Sent before Click, so the form knows which control was entered by the time the click
    // handlers run.
    ReportFocus(UmControlEntered);
    if (isClick)
        Click();
}

bool TClickPress::Press(const QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return false;
    FHeld = true;
    return true;
}

// Other buttons leave the held state alone: a right release during a left press gives false, and
// the left release can still click. On a widget 100 pixels wide the last column is 99, so a
// release at x = 100 is outside and gives no click.
bool TClickPress::Release(const QWidget &AWidget, const QMouseEvent *AEvent)
{
    const bool wasHeld = FHeld;
    if (AEvent->button() != Qt::LeftButton)
        return false;
    FHeld = false;
    return wasHeld && AWidget.rect().contains(AEvent->position().toPoint());
}

// A kit control takes its presses: they do not travel on to the parent widgets.
void TFendixControl::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    MouseDown(AEvent, false);
}

// Qt delivers the second press of a double click as this event instead of a plain press. Treating
// it as a press lets the second release count too, so a quick double click makes two clicks.
void TFendixControl::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    MouseDown(AEvent, true);
}

void TFendixControl::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    MouseUp(AEvent);
}

void TFendixControl::ReportFocus(int AMessage)
{
    if (QWidget *form = NearestKitForm(this)) {
        // Lives on the stack, which suits sendEvent, as the form has handled it on return;
        // postEvent would need a heap object.
        TControlFocusEvent event(AMessage, this);
        QCoreApplication::sendEvent(form, &event);
    }
}

void TFendixControl::focusInEvent(QFocusEvent *AEvent)
{
    QWidget::focusInEvent(AEvent);
    update();
    // Focus gained by a click is reported by the following mouse release.
    if (AEvent->reason() != Qt::MouseFocusReason)
        ReportFocus(UmControlEntered);
}

void TFendixControl::focusOutEvent(QFocusEvent *AEvent)
{
    QWidget::focusOutEvent(AEvent);
    update();
    // Reported whatever the reason, so also when the whole window loses activation.
    ReportFocus(UmControlExited);
}

// Qt hands Tab and Shift+Tab to focus navigation before any key handler sees them. The kit's
// controls see every key first, so these go through keyPressEvent, and only a key left
// unhandled there moves the focus (through the form's navigation).
bool TFendixControl::TabKeyPressed(QKeyEvent *AEvent)
{
    // Ctrl+Tab and Alt+Tab are not focus steps here and go on to Qt's usual handling.
    if (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier; both mean
    // backwards.
    const bool backwards =
        AEvent->key() == Qt::Key_Backtab
        || (AEvent->key() == Qt::Key_Tab && AEvent->modifiers().testFlag(Qt::ShiftModifier));
    if (!backwards && AEvent->key() != Qt::Key_Tab)
        return false;
    // Key events arrive accepted. Clearing that first means that an accepted event after
    // keyPressEvent shows that a handler used the key.
    AEvent->ignore();
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    keyPressEvent(AEvent);
    if (!guard.IsAlive() || AEvent->isAccepted())
        return true;
    // Without this, Qt would pass the still ignored key on to the parent widget after the focus
    // had moved.
    AEvent->accept();
    focusNextPrevChild(!backwards);
    return true;
}

void TFendixControl::keyPressEvent(QKeyEvent *AEvent)
{
    emit KeyPressed(AEvent->key());
    // Enter and Tab are never processed by the control: moving the focus is the form's
    // business, so they travel on to it.
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // For Tab this is the mark TabKeyPressed waits for before it moves the focus; an ignored
        // Enter is passed by Qt to the parent widget.
        AEvent->ignore();
        return;
    default:
        QWidget::keyPressEvent(AEvent);
    }
}

void TFendixControl::enterEvent(QEnterEvent *AEvent)
{
    QWidget::enterEvent(AEvent);
    FIsHovered = true;
    update();
}

void TFendixControl::leaveEvent(QEvent *AEvent)
{
    QWidget::leaveEvent(AEvent);
    FIsHovered = false;
    update();
}

// Margins count for kit controls with AlignWithMargins set: a height of 30 with margins of 4 above
// and 6 below gives 40. Any other widget gives its plain height, and null gives 0.
int ControlOuterHeight(const QWidget *AControl)
{
    if (!AControl)
        return 0;
    int h = AControl->height();
    if (auto *c = qobject_cast<const TFendixControl *>(AControl); c && c->AlignWithMargins())
        h += c->Margins().top() + c->Margins().bottom();
    return h;
}

int ControlOuterWidth(const QWidget *AControl)
{
    if (!AControl)
        return 0;
    int w = AControl->width();
    if (auto *c = qobject_cast<const TFendixControl *>(AControl); c && c->AlignWithMargins())
        w += c->Margins().left() + c->Margins().right();
    return w;
}

// ---------------------------------------------------------------------------------------------
// TFendixAnimationControl

TFendixAnimationControl::TFendixAnimationControl(QWidget *AParent) : TFendixControl(AParent)
{
    // Ties the driver to the queue: an enqueued action joins this control to it, and removing the
    // last one lets it go, so an idle control gets no ticks.
    FAnimationQueue.OnEnqueued = [this](TAnimationQueue *, const IAnimationActionInfo &) {
        TAnimationDriver::Instance().Join(this);
    };
    FAnimationQueue.OnDequeued = [this](TAnimationQueue *AQueue, const IAnimationActionInfo &) {
        if (AQueue->Count() == 0)
            TAnimationDriver::Instance().Leave(this);
    };
}

TFendixAnimationControl::~TFendixAnimationControl()
{
    // The order matters: ticks stop first, then the callbacks are dropped, so that emptying the
    // queue cannot call back into a control being destroyed.
    TAnimationDriver::Instance().Leave(this);
    FAnimationQueue.OnEnqueued = nullptr;
    FAnimationQueue.OnDequeued = nullptr;
    FAnimationQueue.ClearQueue();
}

QPainterPath TFendixAnimationControl::GetClipPath() const
{
    // The same scaled radius the controls draw their face with.
    return MakeRoundRectPath(GetDrawRect(), ScaledBorderRoundRadius());
}

QRectF TFendixAnimationControl::GetAnimationBounds() const
{
    return GetDrawRect();
}

// A permanent action that has reached its end stays at the head as a still picture. With a
// duration of 200 it is running at tick 184 and held from tick 200 on.
bool TFendixAnimationControl::HeadIsHeld() const
{
    const IAnimationActionInfo head = FAnimationQueue.GetFirst();
    return head && head->Permanent() && head->Tick() >= head->Duration();
}

void TFendixAnimationControl::AnimationTick(quint32 AElapsedMs)
{
    // Animations may be switched off while one runs; the control then leaves the driver on its
    // next tick.
    if (!AnimationsActive()) {
        TAnimationDriver::Instance().Leave(this);
        return;
    }
    const IAnimationActionInfo action = FAnimationQueue.GetFirst();
    if (!action) {
        FAnimationQueue.Dequeue();
        return;
    }
    // Added in 64 bits and capped: 4294967290 + 16 would wrap to 10 in 32 bits and start the
    // action over.
    const quint64 next = quint64(action->Tick()) + AElapsedMs;
    action->SetTick(static_cast<quint32>(std::min<quint64>(next, 0xFFFFFFFFu)));
    const bool running = action->Tick() < action->Duration();
    if (!action->Permanent() || running)
        update();
    // The update above merely schedules a paint, so that paint finds this action gone and shows
    // the next one, or no overlay at all.
    if (!action->Permanent() && !running)
        FAnimationQueue.Dequeue();
    // A finished action held at the head does not move: nothing to tick until its Out action
    // is queued, which joins the driver again.
    if (HeadIsHeld())
        TAnimationDriver::Instance().Leave(this);
}

void TFendixAnimationControl::EnqueueAction(const TAnimationSetting &ASetting, bool AIn,
                                            const QPoint &APosition)
{
    IAnimationActionInfo action = MakeAnimationAction(ASetting, AIn, APosition, APosition);
    if (AIn) {
        // In actions alone need this, as they may have to give way to a waiting Out action. The
        // guard keeps an action that outlives the control from calling into it.
        action->OnAnimationFinished =
            [this, guard = TLifetimeToken::Of(this)](const IAnimationActionInfo &A) {
                if (guard.IsAlive())
                    ActionFinished(A);
            };
    }
    // Must come before Enqueue, or it would take the new action out again. It keeps repeated
    // hovering or clicking from piling up actions of one type.
    FAnimationQueue.RemoveType(action->AnimationActionType());
    FAnimationQueue.Enqueue(action);
}

// Lets a finished In action make way for its Out action. After a quick click the Out is already
// queued when the circle is full, so the In is removed and the fade starts. With no Out waiting,
// the In stays at the head.
void TFendixAnimationControl::ActionFinished(const IAnimationActionInfo &AAction)
{
    if (!AAction->Permanent())
        return;
    if (AAction->AnimationActionType() == TAnimationActionType::aatSpreadCircleIn
        && FAnimationQueue.HasType(TAnimationActionType::aatSpreadCircleOut))
        FAnimationQueue.Remove(AAction);
    else if (AAction->AnimationActionType() == TAnimationActionType::aatBrightenIn
             && FAnimationQueue.HasType(TAnimationActionType::aatBrightenOut))
        FAnimationQueue.Remove(AAction);
}

void TFendixAnimationControl::enterEvent(QEnterEvent *AEvent)
{
    TFendixControl::enterEvent(AEvent);
    const TAnimationSetting &hover = FAnimationSettings.OnHover();
    if (AnimationsActive() && hover.AnimationType != TAnimationType::atNone)
        EnqueueAction(hover, true, QPoint(width() / 2, height() / 2));
}

void TFendixAnimationControl::leaveEvent(QEvent *AEvent)
{
    TFendixControl::leaveEvent(AEvent);
    const TAnimationSetting &hover = FAnimationSettings.OnHover();
    // The In action may already be gone, dropped by a click or a loss of focus; then there is no
    // veil left to fade.
    if (AnimationsActive() && hover.AnimationType != TAnimationType::atNone
        && FAnimationQueue.HasType(TAnimationSettings::GetActionType(hover.AnimationType, true)))
        EnqueueAction(hover, false, QPoint(width() / 2, height() / 2));
}

void TFendixAnimationControl::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixControl::MouseDown(AEvent, AIsDoubleClick);
    if (!guard.IsAlive())
        return;
    const TAnimationSetting &click = FAnimationSettings.OnClick();
    // The second press of a double click starts no new circle.
    if (!AnimationsActive() || AIsDoubleClick || click.AnimationType == TAnimationType::atNone)
        return;
    // A permanent head, such as the hover veil, would block the click's circle, because only the
    // head of the queue advances.
    if (const IAnimationActionInfo head = FAnimationQueue.GetFirst(); head && head->Permanent())
        FAnimationQueue.Dequeue();
    EnqueueAction(click, true, AEvent->position().toPoint());
}

void TFendixAnimationControl::MouseUp(QMouseEvent *AEvent)
{
    // The base call emits Clicked, whose receiver may close the form and this control with it.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixControl::MouseUp(AEvent);
    if (!guard.IsAlive())
        return;
    const TAnimationSetting &click = FAnimationSettings.OnClick();
    // The point is unused for an Out action, which DrawOverlay paints as a fill of the whole
    // bounds.
    if (AnimationsActive()
        && FAnimationQueue.HasType(TAnimationSettings::GetActionType(click.AnimationType, true)))
        EnqueueAction(click, false, QPoint(0, 0));
}

void TFendixAnimationControl::focusOutEvent(QFocusEvent *AEvent)
{
    TFendixControl::focusOutEvent(AEvent);
    // A head that is still moving is left to run on; one held in place is dropped, since it would
    // otherwise stay drawn.
    if (AnimationsActive() && HeadIsHeld()) {
        FAnimationQueue.Dequeue();
        // The driver let this control go while its head was held; an action queued behind
        // it must move now.
        if (FAnimationQueue.Count() > 0 && !HeadIsHeld())
            TAnimationDriver::Instance().Join(this);
        update();
    }
}

void TFendixAnimationControl::DrawOverlay(QPainter &APainter)
{
    TFendixControl::DrawOverlay(APainter);
    const IAnimationActionInfo action = FAnimationQueue.GetFirst();
    if (!action)
        return;
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    // The circle grows past the control's edges; the clip cuts it, and the plain fills below, to
    // the rounded outline.
    APainter.setClipPath(GetClipPath());
    const QRectF bounds = GetAnimationBounds();
    switch (action->AnimationActionType()) {
    case TAnimationActionType::aatSpreadCircleIn: {
        // With Delta 0.5 on a width of 120, r is 60: a circle 120 across, centred on the start
        // point.
        const double r = action->Delta() * bounds.width();
        if (2 * r > 0) {
            APainter.setPen(Qt::NoPen);
            APainter.setBrush(ColorFromArgb(action->StartColor()));
            APainter.drawEllipse(QRectF(action->StartPosition().x() - r,
                                        action->StartPosition().y() - r, 2 * r, 2 * r));
        }
        break;
    }
    case TAnimationActionType::aatSpreadCircleOut:
    case TAnimationActionType::aatBrightenIn:
    case TAnimationActionType::aatBrightenOut:
        APainter.fillRect(bounds, ColorFromArgb(action->GetDeltaColor()));
        break;
    case TAnimationActionType::aatShake:
    case TAnimationActionType::aatNone:
        break;
    }
    APainter.restore();
}

// Can switch animations off but not on again: a control already disabled stays so when
// low-performance mode is off. A control that keeps its setting is passed over, yet its children
// are still visited.
void AdjustAnimations(QWidget *AControl)
{
    if (!AControl)
        return;
    if (auto *animated = dynamic_cast<TFendixAnimationControl *>(AControl);
        animated && !dynamic_cast<IFendixKeepsAnimationSetting *>(AControl))
        animated->AnimationSettings().Enabled =
            animated->AnimationSettings().Enabled && !KitHost().LowPerformanceMode();
    const QObjectList children = AControl->children();
    // Child windows are left out, so a dialog owned by AControl needs a call of its own.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (auto *w = qobject_cast<QWidget *>(*it); w && !w->isWindow())
            AdjustAnimations(w);
}
