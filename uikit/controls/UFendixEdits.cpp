/*
 * Implements a single-line input box made of an inner line edit, a title, a hint, a button and a
 * drop-down panel. Pasted text is cut to its first line and passed through the inner edit's rules
 * before it is inserted. EditChange takes the edit's text over into the box, clears the invalid
 * mark and may open the filtered list. UpdateLabels lays the parts out, and the hint setters,
 * Validate and the size and move events call it. FChanging, set from key down to key up, lets text
 * changes open the list; FDropDownSelected marks a text picked from it, which closes it.
 */
#include "UFendixEdits.h"

#include "UFendixDropDownBoxes.h"
#include "UFendixEditLabels.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "UGuiThreadCalls.h"
#include "ULifetimes.h"
#include "UPressSettles.h"
#include "UStyleSetPalettes.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>

#include <initializer_list>
#include <memory>

// A proxy over a fresh instance of the application's style, so that the mask character can differ
// for one edit without touching the style other widgets share.
class TFendixEdit::TPasswordCharStyle final : public QProxyStyle
{
public:
    // Owned by the box (freed after its inner edit, which was made first). Everything but the
    // mask is the application style's.
    explicit TPasswordCharStyle(QObject *AOwner) : QProxyStyle(QApplication::style()->name())
    {
        setParent(AOwner);
    }

    int styleHint(StyleHint AHint, const QStyleOption *AOption, const QWidget *AWidget,
                  QStyleHintReturn *AReturn) const override
    {
        // A null character falls through to the base style, which then supplies its own mask.
        if (AHint == SH_LineEdit_PasswordCharacter && !PasswordChar.isNull())
            return PasswordChar.unicode();
        return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
    }

    QChar PasswordChar;
};

namespace {

// A pasted text goes into a single-line box up to its first line break.
QString FirstLine(const QString &AText)
{
    // Either character ends the line, so "ab\r\ncd" gives "ab". A text that starts with a line
    // break gives an empty string, and PasteFrom then inserts nothing.
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (AText[i] == QLatin1Char('\r') || AText[i] == QLatin1Char('\n'))
            return AText.left(i);
    return AText;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFendixBaseEdit

TFendixBaseEdit::TFendixBaseEdit(TFendixEdit *AOwner) : TFendixInnerInput(AOwner)
{
    setFrame(false);
    setFocusPolicy(Qt::ClickFocus);
    // Drops would bypass the length limit and the filters.
    setAcceptDrops(false);
    // Text starts at the top of the inner edit; the box places the edit so that it is centred.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
}

// Shared by the paste key, the context menu and the middle button, so the read-only check, the
// OnBeforePaste hook and the rules apply to them alike.
void TFendixBaseEdit::PasteFrom(QClipboard::Mode AMode)
{
    if (isReadOnly())
        return;
    QString pasted = QGuiApplication::clipboard()->text(AMode);
    if (FOwnerControl && FOwnerControl->OnBeforePaste) {
        // The handler works on a copy: its changes count only when it also sets handled, otherwise
        // the clipboard text goes on as it was.
        QString text = pasted;
        bool handled = false;
        FOwnerControl->OnBeforePaste(FOwnerControl, text, handled);
        if (handled)
            pasted = text;
    }
    // The length of the selection is passed along with that of the text because insert() replaces
    // the selection, which makes room under a length limit.
    const QString admitted =
        Rules().Admit(FirstLine(pasted), InputTextLength(*this), InputSelectionLength(*this));
    if (!admitted.isEmpty())
        insert(admitted);
}

void TFendixBaseEdit::keyPressEvent(QKeyEvent *AEvent)
{
    // The key handling of the box can run user code that deletes this edit, so the token is
    // checked before a member is touched again.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (FOwnerControl && FOwnerControl->InnerKeyDown(AEvent)) {
        AEvent->accept();
        return;
    }
    if (!guard.IsAlive())
        return;
    // Must come before the base class call, whose own paste would insert the clipboard text
    // without PasteFrom's checks.
    if (AEvent->matches(QKeySequence::Paste)) {
        PasteFrom(QClipboard::Clipboard);
        AEvent->accept();
        return;
    }
    if (IsTypedText(AEvent) && InsertAdmitted(AEvent->text())) {
        AEvent->accept();
        return;
    }
    QLineEdit::keyPressEvent(AEvent);
}

void TFendixBaseEdit::contextMenuEvent(QContextMenuEvent *AEvent)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's paste goes through the box's paste handling too.
    if (auto *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        // The menu's action is wired to QLineEdit's own paste. Without the disconnect one click
        // would paste twice, once unfiltered.
        disconnect(paste, &QAction::triggered, this, nullptr);
        connect(paste, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
    SetStyleSetColours(menu);
    // popup() returns at once, so the menu cannot be deleted here and frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}

void TFendixBaseEdit::CaretToEnd()
{
    deselect();
    setCursorPosition(static_cast<int>(text().size()));
}

void TFendixBaseEdit::focusInEvent(QFocusEvent *AEvent)
{
    // After the window's own focus handling (its event filter rewrites the text first).
    TFendixInnerInput::focusInEvent(AEvent);
    if (!FOwnerControl || !FOwnerControl->CaretAtEndOnEntry())
        return;
    CaretToEnd();
    // The press of the click that brought the focus follows and would place the caret.
    FIsEnteringByClick = AEvent->reason() == Qt::MouseFocusReason;
}

void TFendixBaseEdit::focusOutEvent(QFocusEvent *AEvent)
{
    FIsEnteringByClick = false;
    TFendixInnerInput::focusOutEvent(AEvent);
}

void TFendixBaseEdit::mousePressEvent(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixInnerInput::mousePressEvent(AEvent);
    // The base class has just put the caret under the mouse, so it is moved to the end again. The
    // flag stays set until the left button is released, because a drag could still select text.
    if (guard.IsAlive() && FIsEnteringByClick)
        CaretToEnd();
}

void TFendixBaseEdit::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    QLineEdit::mouseDoubleClickEvent(AEvent);
    if (guard.IsAlive())
        ReportMouse(AEvent, QEvent::MouseButtonDblClick);
}

void TFendixBaseEdit::mouseReleaseEvent(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (AEvent->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The selection paste of the window system, filtered like any other paste.
        if (rect().contains(AEvent->position().toPoint()))
            PasteFrom(QClipboard::Selection);
        // The event is kept from QLineEdit, which would paste the selection a second time without
        // the rules. A release outside the edit pastes nothing.
        AEvent->accept();
    } else {
        QLineEdit::mouseReleaseEvent(AEvent);
    }
    if (!guard.IsAlive())
        return;
    if (FIsEnteringByClick && AEvent->button() == Qt::LeftButton) {
        // A drag of the entering click selects nothing either.
        FIsEnteringByClick = false;
        CaretToEnd();
    }
    ReportMouse(AEvent, QEvent::MouseButtonRelease);
}

// ---------------------------------------------------------------------------------------------
// TFendixEdit

TFendixEdit::TFendixEdit(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    AnimationSettings().Enabled = false;
    setFocusPolicy(Qt::StrongFocus);

    FTitleLabel = new TFendixLabel(this);
    FTitleLabel->setVisible(FShowTitleLabel);
    connect(FTitleLabel, &TFendixLabel::Clicked, this, [this] { Click(); });
    // Starts without a parent because it is shown below the box, outside its area.
    // ParentChangedHere moves it into the box's parent, and the destructor deletes it explicitly.
    FHintLabel = new TFendixLabel(nullptr);
    FHintLabel->hide();
    connect(FHintLabel, &TFendixLabel::Clicked, this, [this] { Click(); });

    MakeInnerParts();
    // A press on the box, its title or its hint only brings the focus into the input.
    for (QWidget *part :
         std::initializer_list<QWidget *>{this, FTitleLabel.data(), FHintLabel.data()})
        TPressSettle::PressFocuses(part, FEdit);

    FColorsPlaceholder.Assign(ColorsObject());
    ColorsObject().OnColorChanged = [this](TColorSet *ASet, TColorStatusType AStatus,
                                           const QColor &AColor) {
        ColorSetChanged(ASet, AStatus, AColor);
    };
    FColorsPlaceholder.OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) {
        update();
    };

    FDropDownPanel = new TDropDownPanel(this);
    FDropDownPanel->setObjectName(QStringLiteral("DropDownPanel"));
    FDropDownPanel->SetLeftPadding(FLabelSpacing);
    FDropDownPanel->OnDropDownSelected = [this](QObject *, int AIndex, QString &AText) {
        DropDownSelected(AIndex, AText);
    };
    FEdit->raise();

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *ANow) { FocusChangedInApp(ANow); });
    ParentChangedHere();
    UpdateLabels();
}

TFendixEdit::~TFendixEdit()
{
    // A focused box gives the focus up only in the widget base's destructor: its watch of the
    // application's focus must not see that.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The inner edit outlives this part of the box while the widget base deletes its children.
    ReleaseInnerInput();
    // Both callbacks capture this box and touch its parts, so they are cleared before the labels
    // are deleted.
    ColorsObject().OnColorChanged = nullptr;
    FColorsPlaceholder.OnColorChanged = nullptr;
    // A title inside the box is deleted with the box's other children. One placed outside belongs
    // to the parent widget and would be left behind there.
    if (FTitleLabel && FTitleLabel->parentWidget() != this)
        delete FTitleLabel.data();
    delete FHintLabel.data();
    delete FDropDownPanel.data();
}

// --- text and inner edit properties

QString TFendixEdit::Text() const
{
    return FEdit->text();
}

// Besides setting the text, this decides whether the list stays open: it does so only for a
// filtering drop-down box with a non-empty text, while a key is down, and when the text was not
// picked from the list. A text set by the program therefore closes the list.
void TFendixEdit::SetText(const QString &V)
{
    FEdit->setText(FEdit->Rules().FitWhole(V));
    if (FButtonBehavior != TEditButtonBehavior::ebbDropDown || !FAutoFilter || FDropDownSelected)
        FDropDownPanel->hide();
    else if (!Text().isEmpty() && FChanging) {
        if (!FDropDownPanel->IsOpened())
            ShowDropDown();
    } else {
        FDropDownPanel->hide();
    }
    // The mark is good for one text; left set, it would keep the list closed during later typing.
    FDropDownSelected = false;
}

QString TFendixEdit::Placeholder() const
{
    return FEdit->Placeholder();
}

void TFendixEdit::SetPlaceholder(const QString &V)
{
    FEdit->SetPlaceholder(V);
}

void TFendixEdit::SetPasswordChar(QChar V)
{
    FPasswordChar = V;
    // The platform's mask is a large bullet at the text's full height; the box masks with its
    // own character instead, drawn in the box's font like any other.
    if (!V.isNull() && !FPasswordStyle) {
        FPasswordStyle = new TPasswordCharStyle(this);
        // Set before setStyle(), so the edit finds the right mask when it takes the style over.
        // The comparison below is then false and no second style event is sent.
        FPasswordStyle->PasswordChar = V;
        FEdit->setStyle(FPasswordStyle);
    }
    if (FPasswordStyle && FPasswordStyle->PasswordChar != V && !V.isNull()) {
        FPasswordStyle->PasswordChar = V;
        // The edit reads its mask character from its style when the style changes.
        QEvent changed(QEvent::StyleChange);
        QApplication::sendEvent(FEdit, &changed);
    }
    // A null character shows the text plainly, but the style object is kept for the next mask.
    FEdit->setEchoMode(V.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    FEdit->update();
}

void TFendixEdit::SetTextAlignment(TAlignment V)
{
    FTextAlignment = V;
    // The vertical part must stay at the top, since UpdateLabels centres the line by moving the
    // whole inner edit.
    FEdit->setAlignment(HorizontalFlag(V) | Qt::AlignTop);
}

// --- labels

void TFendixEdit::SetTitleLabel(const QString &V)
{
    FOrgTitleText = V;
    FTitleLabel->SetText(V);
}

void TFendixEdit::SetHintLabel(const QString &V)
{
    FNormalHint = V;
    UpdateLabels();
    update();
}

void TFendixEdit::SetHintLabelInvalid(const QString &V)
{
    FInvalidHint = V;
    UpdateLabels();
    update();
}

void TFendixEdit::SetHintOnTitleLabel(bool V)
{
    if (V == FHintOnTitleLabel)
        return;
    FHintOnTitleLabel = V;
    UpdateLabels();
    update();
}

void TFendixEdit::SetTitleLabelPosition(TEditTitleLabelPosition V)
{
    FTitleLabelPosition = V;
    QWidget *parent = V == TEditTitleLabelPosition::etlpIn ? this : parentWidget();
    if (FTitleLabel->parentWidget() != parent) {
        FTitleLabel->setParent(parent);
        // setParent() hides a widget, so the title has to be shown again. Without a parent it must
        // stay hidden, or it would appear as a window of its own.
        FTitleLabel->setVisible(FShowTitleLabel && parent);
    }
    UpdateLabels();
}

void TFendixEdit::SetLabelSpacing(int V)
{
    FLabelSpacing = V;
    UpdateLabels();
    FDropDownPanel->SetLeftPadding(V);
}

void TFendixEdit::SetShowTitleLabel(bool V)
{
    FShowTitleLabel = V;
    UpdateLabels();
}

void TFendixEdit::SetShowHintLabel(bool V)
{
    FShowHintLabel = V;
    UpdateLabels();
    if (parentWidget())
        parentWidget()->update();
}

QFont TFendixEdit::LabelFont() const
{
    QFont f = font();
    // The lower bound keeps the size valid for very small scales, as Qt takes only pixel sizes
    // above zero. A scale of 1.5 gives 18 pixels.
    f.setPixelSize(qMax(1, KitRound(12 * ScaleFactor())));
    return f;
}

// Order matters here: fonts and texts come first because they determine the title's size, the
// title's bottom edge gives the top margin, and the margin places the inner edit. It can be called
// repeatedly, as it derives everything from the current state.
void TFendixEdit::UpdateLabels()
{
    // Guards calls that come while one of these parts does not exist.
    if (!FEdit || !FTitleLabel || !FHintLabel)
        return;
    const double s = ScaleFactor();
    const bool inFocus = FEdit->hasFocus();
    const QFont labelFont = LabelFont();
    if (FTitleLabel->font() != labelFont)
        FTitleLabel->setFont(labelFont);
    if (FHintLabel->font() != labelFont)
        FHintLabel->setFont(labelFont);
    const bool hintVisible = ApplyEditLabelState(
        *FTitleLabel, *FHintLabel,
        LabelTextsState(FIsValid, inFocus, FShowTitleLabel, FShowHintLabel), ColorsObject());

    const int spacing = KitRound(FLabelSpacing * s);
    const QFontMetricsF editMetrics(FEdit->font());
    int editLine = ComponentUtil().GetTextLineSpacing(GetGpFont(FEdit->font(), {}, 0));
    if (editLine < 0)
        editLine = KitRound(editMetrics.lineSpacing());
    const bool titleShown =
        FShowTitleLabel
        && (FTitleLabelPosition == TEditTitleLabelPosition::etlpIn || parentWidget());
    if (FTitleLabelPosition == TEditTitleLabelPosition::etlpOut) {
        if (titleShown)
            PlaceTitleAbove(*FTitleLabel, *this, FLabelSpacing, s);
        // With the title outside, the line is centred in the full height: a box 40 high with a
        // line of 16 gets a top margin of 12.
        FTopMargin = KitRound((height() - editLine) / 2.0);
    } else {
        if (titleShown) {
            FTitleLabel->SetAutoSize(true);
            FTitleLabel->AdjustBounds();
            // The offset from the top grows with the label spacing. A spacing of 6 at scale 2.5
            // gives (2.4 + 2) * 2.5 = 11 pixels, and the edit starts where the title ends.
            FTitleLabel->move(spacing, KitRound((12.0 / 5 + FLabelSpacing / 3.0) * s));
            FTopMargin = FTitleLabel->y() + FTitleLabel->height();
        } else {
            FTopMargin = KitRound((height() - editLine) / 2.0);
        }
    }
    FBottomMargin = KitRound(s);
    // isHidden() asks about the box itself. isVisible() would also be false while the window is
    // not yet shown, and an outside title must still vanish when its box is hidden.
    FTitleLabel->setVisible(titleShown && !isHidden());
    if (FTitleLabel->parentWidget() == this)
        FTitleLabel->raise();

    // The inner edit fills the box between the margins, left of the inner button.
    // A hidden button keeps its width for when it is shown.
    const int buttonWidth = FShowButton ? FInnerButton->width() + BorderWidth() : 0;
    // Docked right inside the border, as the client area of a bordered box ends there.
    if (FShowButton) {
        // In a box 200 wide with a button of 30 and a border of 1, buttonWidth is 31. The button
        // starts at 169 and ends at 199, leaving the border free.
        FInnerButton->setGeometry(width() - buttonWidth, BorderWidth(), FInnerButton->width(),
                                  qMax(0, height() - 2 * BorderWidth()));
        // A button without a style of its own takes the box's inner corners: its face must not
        // cover the rounded corners of the box's border.
        if (FInnerButton->StyleId().isEmpty() && s > 0)
            FInnerButton->SetBorderRoundRadius(static_cast<quint32>(
                qMax(0, KitRound((ScaledBorderRoundRadius() - 2 * BorderWidth()) / s))));
    }
    // The spacing is kept on both sides: width 200, button 31 and spacing 8 leave 153 for the
    // text. The lower bound of 0 covers boxes too small for their margins.
    FEdit->setGeometry(spacing, FTopMargin, qMax(0, width() - buttonWidth - 2 * spacing),
                       qMax(0, height() - FTopMargin - FBottomMargin));

    // The hint is placed with the box's own coordinates, which mean the same spot only inside the
    // same parent.
    if (FShowHintLabel && parentWidget() && FHintLabel->parentWidget() == parentWidget())
        PlaceHintBelow(*FHintLabel, *this, s);
    FHintLabel->setVisible(hintVisible && parentWidget() && !isHidden());
}

// --- validation

bool TFendixEdit::Validate()
{
    // The handler receives the flag by reference and starts from true, so it needs to act only on
    // bad input. Without a handler every text is valid.
    FIsValid = true;
    if (OnValidate)
        OnValidate(this, Text(), FIsValid);
    const TColorSet &L = ColorsObject();
    const QColor colour = FIsValid ? L.Normal() : L.Invalid();
    FTitleLabel->ColorsText().SetNormal(colour);
    FHintLabel->ColorsText().SetNormal(colour);
    // Set here as well because ApplyEditLabelState returns before it touches the hint's text when
    // the title is switched off. UpdateLabels runs afterwards and clears it again if the hint is
    // shown on the title.
    FHintLabel->SetText(FIsValid ? FNormalHint : FInvalidHint);
    UpdateLabels();
    update();
    return FIsValid;
}

// Drops the invalid mark without asking OnValidate. EditChange calls it, so a box marked invalid
// looks valid again from the first edit until the next Validate.
void TFendixEdit::ForceValidState()
{
    FIsValid = true;
    const TColorSet &L = ColorsObject();
    FTitleLabel->ColorsText().SetNormal(FEdit->hasFocus() ? L.Focused() : L.Normal());
    FHintLabel->ColorsText().SetNormal(L.Normal());
    FHintLabel->SetText(FNormalHint);
    UpdateLabels();
    update();
}

// --- drawing

TColorStatusType TFendixEdit::ColorStatus() const
{
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    if (FEdit->hasFocus())
        return FIsValid ? TColorStatusType::cstFocused : TColorStatusType::cstInvalid;
    if (FDropDownPanel && FDropDownPanel->IsOpened())
        return TColorStatusType::cstFocused;
    return FIsValid ? TColorStatusType::cstNormal : TColorStatusType::cstInvalid;
}

void TFendixEdit::DrawControl(QPainter &APainter)
{
    const TColorStatusType state = ColorStatus();
    // The inner edit fills its own background, so it must be given the colours of the same state
    // as the face around it.
    FEdit->SyncColors(ColorsBack().Color(state), ColorsText().Color(state),
                      FColorsPlaceholder.Color(state));
    PaintFace(APainter, state);
}

void TFendixEdit::ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                                  const QColor &AColor)
{
    if (ASender == &ColorsObject()) {
        // The box's own colour set holds the label colours. They go to the title and stop here,
        // without the base class seeing the change.
        FTitleLabel->SetColorsText(ColorsObject());
        update();
        return;
    }
    TFendixAnimationControl::ColorSetChanged(ASender, AStatusType, AColor);
    if (ASender == &ColorsBack())
        FollowBoxColors(*FInnerButton, *this);
}

TColorSet *TFendixEdit::StyleColorSet(TStylePart APart)
{
    if (APart == TStylePart::spPlaceholder)
        return &FColorsPlaceholder;
    return TFendixAnimationControl::StyleColorSet(APart);
}

QList<QWidget *> TFendixEdit::StyleCompanions() const
{
    // Lists the parts that can live outside the box. A title inside it is left out, being one of
    // its children.
    QList<QWidget *> companions;
    if (FTitleLabel && FTitleLabel->parentWidget() != this)
        companions.append(FTitleLabel);
    if (FHintLabel)
        companions.append(FHintLabel);
    if (FDropDownPanel)
        companions.append(FDropDownPanel);
    return companions;
}

void TFendixEdit::ApplyLocaleTexts(const TLocaleLookup &AText)
{
    TFendixAnimationControl::ApplyLocaleTexts(AText);
    TranslateLabelTexts(*this, AText);
}

void TFendixEdit::ApplyStyleValues(const TStyleValues &AValues)
{
    TFendixAnimationControl::ApplyStyleValues(AValues);
    UpdateLabels();
}

void TFendixEdit::SetImageCollection(TFendixImageCollection *V)
{
    TFendixAnimationControl::SetImageCollection(V);
    FInnerButton->SetImageCollection(V);
}

void TFendixEdit::ScaleChanged(int AM, int AD)
{
    TFendixAnimationControl::ScaleChanged(AM, AD);
    // The labels' fonts are scaled with the children afterwards; they are set once more when
    // the whole form has been scaled.
    UpdateLabels();
    CallLater(this, [this] { UpdateLabels(); });
}

// --- focus, keys and mouse

void TFendixEdit::Click()
{
    // A click handler may delete the box, so the token is checked before the focus moves to the
    // inner edit.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixAnimationControl::Click();
    if (guard.IsAlive() && FEdit->isEnabled())
        FEdit->setFocus(Qt::MouseFocusReason);
}

// Returns true when the open list has used the key, and the inner edit then does nothing more with
// it. Other keys return false and are handled as text input; KeyPressed is emitted for them only
// while no list is in use.
bool TFendixEdit::InnerKeyDown(QKeyEvent *AEvent)
{
    FChanging = true;
    if (FButtonBehavior != TEditButtonBehavior::ebbDropDown || !DropDownShown()) {
        emit KeyPressed(AEvent->key());
        return false;
    }
    TDropDownPanel *panel = FDropDownPanel;
    // The arrow keys stop at the ends instead of wrapping: with 3 items last is 2, so Down moves
    // from 1 to 2 and then stays. They count as used even when nothing moves, so the caret does
    // not jump.
    const int last = static_cast<int>(panel->FilteredItems().size()) - 1;
    switch (AEvent->key()) {
    case Qt::Key_Up:
        if (panel->HoveredIndex() > 0)
            panel->SetHoveredIndex(panel->HoveredIndex() - 1);
        return true;
    case Qt::Key_Down:
        if (panel->HoveredIndex() < last)
            panel->SetHoveredIndex(panel->HoveredIndex() + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        panel->SelectFilteredItem(panel->HoveredIndex());
        return true;
    default:
        return false;
    }
}

void TFendixEdit::InnerKeyUp(QKeyEvent *AEvent)
{
    FChanging = false;
    emit KeyReleased(AEvent->key());
}

void TFendixEdit::keyPressEvent(QKeyEvent *AEvent)
{
    // Keys the inner edit left (Enter, Escape) travel on to the form; OnKeyDown already saw
    // them in the inner edit.
    AEvent->ignore();
}

// --- drop-down list

bool TFendixEdit::DropDownShown() const
{
    return FDropDownPanel && (FDropDownPanel->isVisible() || FDropDownPanel->height() > 0);
}

void TFendixEdit::ShowDropDown()
{
    // A box without a parent has no form to put the list on, so nothing is opened.
    QWidget *form = parentWidget() ? window() : nullptr;
    if (!form || !FDropDownPanel)
        return;
    TDropDownPanel *panel = FDropDownPanel;
    // As a child of the window the panel can reach beyond the box without being clipped. Changing
    // the parent hides it, which the show() below makes good.
    if (panel->parentWidget() != form)
        panel->setParent(form);
    if (panel->StyleId().isEmpty())
        panel->setFont(font());
    // Has to run before the position is worked out, which depends on the panel's height.
    panel->UpdateItems(FAutoFilter ? Text() : QString());
    panel->resize(width(), panel->height());
    panel->show();
    panel->raise();
    const QPoint c = mapTo(form, QPoint(0, 0));
    // The list opens upwards when it would pass the form's lower edge. In a form 400 high, a box
    // at y 350 with height 30 and a panel of 120 needs 500, so the panel goes to 350 - 120 = 230.
    const bool above = form->height() < c.y() + height() + panel->height();
    panel->move(c.x(), above ? c.y() - panel->height() : c.y() + height());
    FInnerButton->update();
}

void TFendixEdit::EditChange()
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    ForceValidState();
    // Calls the base version on purpose: the box's own SetText would write the text back into the
    // inner edit that has just changed.
    TFendixAnimationControl::SetText(FEdit->text());
    if (FDropDownSelected)
        FDropDownPanel->hide();
    else if (FButtonBehavior == TEditButtonBehavior::ebbDropDown && FAutoFilter && FChanging)
        ShowDropDown();
    if (guard.IsAlive())
        emit Changed();
}

void TFendixEdit::DropDownSelected(int AIndex, QString &AText)
{
    // Must be set before SetText, which would otherwise treat the picked text like a typed one and
    // could open the list again.
    FDropDownSelected = true;
    if (OnDropDownItemSelected)
        OnDropDownItemSelected(this, AIndex, AText);
    // The handler may replace the text through the reference; an empty one is filled with the
    // panel's selected string.
    if (AText.isEmpty())
        AText = FDropDownPanel->SelectedString();
    SetText(AText);
    update();
}

void TFendixEdit::InnerButtonClick()
{
    if (FButtonBehavior == TEditButtonBehavior::ebbCustom) {
        emit EditChildButtonClick();
    } else if (FDropDownPanel->IsOpened()) {
        FDropDownPanel->hide();
    } else {
        ShowDropDown();
    }
    update();
    FInnerButton->update();
}

void TFendixEdit::CloseDropDowns(QWidget *APressed)
{
    // A press on the button is left to InnerButtonClick. If the list were closed here, the click
    // that follows would open it again.
    if (APressed == this || APressed == FInnerButton)
        return;
    if (DropDownShown()) {
        FDropDownPanel->hide();
        update();
        FInnerButton->update();
    }
}

void TFendixEdit::FocusChangedInApp(QWidget *ANow)
{
    // Focus moving among the box's own parts or into the panel keeps the list open. When the focus
    // leaves the application ANow is null, matches none of these, and the list is collapsed.
    if (ANow == this || ANow == FEdit || ANow == FInnerButton || !FDropDownPanel
        || ANow == FDropDownPanel || FDropDownPanel->isAncestorOf(ANow))
        return;
    if (FButtonBehavior == TEditButtonBehavior::ebbDropDown && DropDownShown())
        FDropDownPanel->resize(FDropDownPanel->width(), 0);
    update();
}

// --- geometry and parenting

void TFendixEdit::ParentChangedHere()
{
    QWidget *parent = parentWidget();
    if (FShowHintLabel && FHintLabel->parentWidget() != parent)
        FHintLabel->setParent(parent);
    if (FTitleLabelPosition == TEditTitleLabelPosition::etlpOut && FShowTitleLabel
        && FTitleLabel->parentWidget() != parent)
        FTitleLabel->setParent(parent);
    // Needed after the moves above, because setParent() hides the labels. Without a parent, labels
    // that belong outside stay hidden.
    UpdateLabels();
}

bool TFendixEdit::event(QEvent *AEvent)
{
    // The inner edit inherits the box's font and follows its enabled state as a child: a font of
    // its own would be scaled a second time when the form scales its children.
    LabelsFollow(this, AEvent);
    return TFendixAnimationControl::event(AEvent);
}

void TFendixEdit::resizeEvent(QResizeEvent *AEvent)
{
    TFendixAnimationControl::resizeEvent(AEvent);
    UpdateLabels();
    if (FDropDownPanel)
        FDropDownPanel->resize(width(), FDropDownPanel->height());
}

void TFendixEdit::moveEvent(QMoveEvent *AEvent)
{
    TFendixAnimationControl::moveEvent(AEvent);
    // Labels outside the box do not move with it, since they are its siblings, so they are placed
    // anew after each move.
    UpdateLabels();
}
