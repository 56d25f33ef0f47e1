#include "UFendixMemoEdits.h"

#include "UFendixLabels.h"
#include "ULifetimes.h"
#include "UPressSettles.h"
#include "UStyleSetPalettes.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <initializer_list>
#include <memory>

// ---------------------------------------------------------------------------------------------
// TFendixBaseMemoEdit

TFendixBaseMemoEdit::TFendixBaseMemoEdit(TFendixMemoEdit *AOwner) : TFendixInnerInput(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    // The text wraps at the box's width and never scrolls sideways: a line's last glyph or a
    // trailing blank may reach a pixel or two past the edge, and the caret after it would shift
    // the whole text left, cutting off its first characters.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int AMaximum) {
        if (AMaximum != 0 && lineWrapMode() == QPlainTextEdit::WidgetWidth)
            horizontalScrollBar()->setRange(0, 0);
    });
}

void TFendixBaseMemoEdit::keyPressEvent(QKeyEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (FOwnerControl)
        FOwnerControl->InnerKeyDown(AEvent);
    if (!guard.IsAlive())
        return;
    const bool isReturn = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    if (isReturn && !(AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Without AllowReturn, Enter is the form's (it moves to the next edit).
        if (!FAllowReturn) {
            AEvent->ignore();
            return;
        }
        if (InsertAdmitted(QStringLiteral("\n"))) {
            AEvent->accept();
            return;
        }
    } else if (IsTypedText(AEvent) && InsertAdmitted(AEvent->text())) {
        AEvent->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(AEvent);
}

void TFendixBaseMemoEdit::contextMenuEvent(QContextMenuEvent *AEvent)
{
    QMenu *menu = createStandardContextMenu(AEvent->pos());
    SetStyleSetColours(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(AEvent->globalPos());
}

// Pastes and drops: only the plain text, as the rules admit it; the clipboard is only read.
void TFendixBaseMemoEdit::insertFromMimeData(const QMimeData *ASource)
{
    if (!ASource || isReadOnly())
        return;
    const QString admitted =
        Rules().Admit(ASource->text(), InputTextLength(*this), InputSelectionLength(*this));
    if (!admitted.isEmpty())
        insertPlainText(admitted);
}

// ---------------------------------------------------------------------------------------------
// TFendixMemoEdit

TFendixMemoEdit::TFendixMemoEdit(QWidget *AParent) : TFendixDropDownControl(AParent)
{
    AnimationSettings().Enabled = false;
    MakeInnerParts();
    // A press on the box, its title or its hint only brings the focus into the memo.
    for (QWidget *part :
         std::initializer_list<QWidget *>{this, TitleLabelControl(), HintLabelControl()})
        TPressSettle::PressFocuses(part, FEdit);
    ColorsObject().OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) {
        UpdateLabels();
    };
    FEdit->raise();
    UpdateLabels();
}

TFendixMemoEdit::~TFendixMemoEdit()
{
    ReleaseInnerInput();
    ColorsObject().OnColorChanged = nullptr;
}

QString TFendixMemoEdit::Text() const
{
    return FEdit->toPlainText();
}

void TFendixMemoEdit::SetText(const QString &V)
{
    const QString text = FEdit->Rules().FitWhole(V);
    if (text == FEdit->toPlainText())
        return;
    FEdit->setPlainText(text);
    // What is typed next goes after the text, as in a one-line box (the platform puts the
    // caret at the start of a new text).
    FEdit->moveCursor(QTextCursor::End);
}

void TFendixMemoEdit::SetPlaceholder(const QString &V)
{
    FEdit->SetPlaceholder(V);
}

void TFendixMemoEdit::SetSelectedIndex(int V)
{
    if (V == FMemoSelectedIndex)
        return;
    FMemoSelectedIndex = V;
    if (DropDownPanel()->isVisible())
        DropDownPanel()->ItemsContainer()->update();
}

void TFendixMemoEdit::SetImageCollection(TFendixImageCollection *V)
{
    TFendixDropDownControl::SetImageCollection(V);
    FInnerButton->SetImageCollection(V);
}

TColorStatusType TFendixMemoEdit::ColorStatus() const
{
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    if (FEdit->hasFocus())
        return IsValid() ? TColorStatusType::cstFocused : TColorStatusType::cstInvalid;
    if (DropDownPanel()->isVisible())
        return TColorStatusType::cstFocused;
    return IsValid() ? TColorStatusType::cstNormal : TColorStatusType::cstInvalid;
}

TColorSet *TFendixMemoEdit::StyleColorSet(TStylePart APart)
{
    // The labels take the object colours, as the edit box's do.
    if (APart == TStylePart::spLabel)
        return &ColorsObject();
    return TFendixDropDownControl::StyleColorSet(APart);
}

void TFendixMemoEdit::DrawControl(QPainter &APainter)
{
    const TColorStatusType state = ColorStatus();
    FEdit->SyncColors(ColorsBack().Color(state), ColorsText().Color(state),
                      ColorsPlaceholder().Color(state));
    PaintFace(APainter, state);
}

void TFendixMemoEdit::UpdateLabels()
{
    TFendixDropDownControl::UpdateLabels();
    if (!FEdit || !FTitleLabel)
        return;
    const double s = ScaleFactor();
    const double x = LabelFont().pixelSize() / 5.0 + LabelSpacing() / 3.0;
    int top = KitRound(x);
    if (TitleLabelPosition() == TEditTitleLabelPosition::etlpIn && ShowTitleLabel()) {
        FTitleLabel->move(KitRound(LabelSpacing() * s), KitRound(x * s));
        top = FTitleLabel->y() + FTitleLabel->height();
    }
    const int bottom = KitRound(s);
    const int spacing = KitRound(LabelSpacing() * s);
    // A hidden button keeps its width for when it is shown.
    const int buttonWidth = FShowButton ? FInnerButton->width() + BorderWidth() : 0;
    // Docked right inside the border, as the client area of a bordered box ends there.
    if (FShowButton)
        FInnerButton->setGeometry(width() - buttonWidth, BorderWidth(), FInnerButton->width(),
                                  qMax(0, height() - 2 * BorderWidth()));
    FEdit->setGeometry(spacing, top, qMax(0, width() - buttonWidth - 2 * spacing),
                       qMax(0, height() - top - bottom));
}

void TFendixMemoEdit::ForceValidState()
{
    FTitleLabel->ColorsText().SetNormal(FEdit->hasFocus() ? ColorsObject().Focused()
                                                          : ColorsObject().Normal());
    FHintLabel->ColorsText().SetNormal(ColorsObject().Normal());
    FHintLabel->SetText(HintLabel());
    TFendixDropDownControl::ForceValidState();
}

void TFendixMemoEdit::EditChange()
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    ForceValidState();
    if (FDropDownSelected)
        DropDownPanel()->hide();
    else if (FButtonBehavior == TEditButtonBehavior::ebbDropDown && FAutoFilter)
        SetOpened(true);
    if (guard.IsAlive())
        emit Changed();
}

void TFendixMemoEdit::SelectDropDownItem(int AIndex)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FDropDownSelected = true;
    QString text;
    if (OnDropDownItemSelected)
        OnDropDownItemSelected(this, AIndex, text);
    if (!guard.IsAlive())
        return;
    if (text.isEmpty())
        if (const TDropDownCollectionItem *item = DropDownPanel()->FindFilteredItem(AIndex))
            text = item->Text();
    SetText(text);
    SetOpened(false);
    if (guard.IsAlive())
        FDropDownSelected = false;
}

void TFendixMemoEdit::Click()
{
    // The memo edit fires no click of its own: a click only puts the caret into the memo.
    if (isEnabled())
        FEdit->setFocus(Qt::MouseFocusReason);
}

void TFendixMemoEdit::InnerButtonClick()
{
    if (FButtonBehavior == TEditButtonBehavior::ebbCustom)
        emit EditChildButtonClick();
    else
        SetOpened(!Opened());
    update();
    FInnerButton->update();
}

void TFendixMemoEdit::InnerKeyDown(QKeyEvent *AEvent)
{
    FChanging = true;
    if (FButtonBehavior != TEditButtonBehavior::ebbDropDown || !DropDownPanel()->isVisible()) {
        emit KeyPressed(AEvent->key());
        return;
    }
    // The list moves and picks; the memo still handles the key itself.
    TFendixDropDownItemsPanel *panel = DropDownPanel();
    const int last = static_cast<int>(panel->FilteredItems().size()) - 1;
    switch (AEvent->key()) {
    case Qt::Key_Up:
        if (panel->HoveredIndex() > 0)
            panel->HoverRow(panel->HoveredIndex() - 1);
        break;
    case Qt::Key_Down:
        if (panel->HoveredIndex() < last)
            panel->HoverRow(panel->HoveredIndex() + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        panel->SelectFilteredItem(panel->HoveredIndex());
        break;
    default:
        break;
    }
}

void TFendixMemoEdit::InnerKeyUp(QKeyEvent *AEvent)
{
    FChanging = false;
    emit KeyReleased(AEvent->key());
}

void TFendixMemoEdit::keyPressEvent(QKeyEvent *AEvent)
{
    // Keys the inner memo left (Enter without AllowReturn) travel on to the form.
    AEvent->ignore();
}

void TFendixMemoEdit::CloseDropDowns(QWidget *APressed)
{
    if (APressed == this || APressed == FInnerButton || IsOwnListPart(APressed))
        return;
    if (DropDownPanel()->isVisible())
        SetOpened(false);
}

void TFendixMemoEdit::FocusMovedAway()
{
    // The list collapses to no height; it counts as open until closed.
    if (FButtonBehavior == TEditButtonBehavior::ebbDropDown && DropDownPanel()->isVisible())
        DropDownPanel()->resize(DropDownPanel()->width(), 0);
    UpdateLabels();
    update();
}

void TFendixMemoEdit::ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                                      const QColor &AColor)
{
    TFendixDropDownControl::ColorSetChanged(ASender, AStatusType, AColor);
    if (ASender == &ColorsBack())
        FollowBoxColors(*FInnerButton, *this);
}

void TFendixMemoEdit::ApplyStyleValues(const TStyleValues &AValues)
{
    TFendixDropDownControl::ApplyStyleValues(AValues);
    UpdateLabels();
}
