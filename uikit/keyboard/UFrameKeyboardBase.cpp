/*
 * Provides the frame of a key pad and the helpers that read and edit a target's text. The
 * constructor draws the icons and creates the panel and shrink key; a derived constructor then
 * adds its keys and ends with InitializePad. At run time a screen point goes through HitTest,
 * which finds the panel's child there, handles the pressed look and shrink key itself, and asks
 * the derived pad's callbacks about the rest. The pressed look is written into a key's normal
 * colours, so ResetKeyboardLayout has to run to take it away again. The free functions at the end
 * hide the differences between the three Qt editor classes.
 */
#include "UFrameKeyboardBase.h"

#include "UFendixButtons.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixStyleApply.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextEdit>

#include <cmath>

namespace {

// In pad units: the key spans 907 to 979 across and 136 to 208 down, inside the 1024 by 224 pad.
constexpr int kShrinkLeft = 907;
constexpr int kShrinkTop = 136;
constexpr int kShrinkSize = 72;

// Icon glyphs in a mid grey that reads on the light and the dark keys alike; the blue Enter key
// takes white.
const QColor kIconGrey(0x8A, 0x8F, 0x99);

// The brush is off, so closed shapes stay outlines. AWidth is in the painter's scaled units and
// grows with the icon.
void StrokePath(QPainter &APainter, const QPainterPath &APath, const QColor &AColor, double AWidth)
{
    QPen pen(AColor, AWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    APainter.setPen(pen);
    APainter.setBrush(Qt::NoBrush);
    APainter.drawPath(APath);
}

// A keyboard outline with an arrow below (down) or above (up) it, in a 72 unit square.
QPainterPath KeyboardWithArrow(bool ADown)
{
    QPainterPath p;
    p.addRoundedRect(QRectF(16, 22, 40, 22), 3, 3);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col) {
            // Each key is a line only 0.5 long, which the round caps of StrokePath turn into a
            // dot. The dots lie at x 22 to 50 and y 29 and 36, inside the outline.
            const QPointF c(22 + col * 7, 29 + row * 7);
            p.moveTo(c);
            p.lineTo(c + QPointF(0.5, 0));
        }
    // The tip is the middle point: y 57 below the ends at 51 points down, y 9 above the ends at 15
    // points up.
    if (ADown) {
        p.moveTo(30, 51);
        p.lineTo(36, 57);
        p.lineTo(42, 51);
    } else {
        p.moveTo(30, 15);
        p.lineTo(36, 9);
        p.lineTo(42, 15);
    }
    return p;
}

QImage DrawIcon(TKeyboardIcon AIcon, int ASizePx)
{
    QImage image(ASizePx, ASizePx, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool large = AIcon == TKeyboardIcon::kiShrink || AIcon == TKeyboardIcon::kiShow;
    // Paths are written in a 72 unit square for the two large icons and a 24 unit square for the
    // others. A 48 pixel Backspace therefore has a scale of 2, and its 1.8 wide stroke comes out
    // 3.6 pixels wide.
    const double unit = ASizePx / (large ? 72.0 : 24.0);
    p.scale(unit, unit);
    QPainterPath path;
    QColor color = kIconGrey;
    double width = 1.8;
    switch (AIcon) {
    case TKeyboardIcon::kiBackspace:
        path.moveTo(8, 5);
        path.lineTo(21, 5);
        path.lineTo(21, 19);
        path.lineTo(8, 19);
        path.lineTo(2, 12);
        path.closeSubpath();
        path.moveTo(11, 9);
        path.lineTo(17, 15);
        path.moveTo(17, 9);
        path.lineTo(11, 15);
        break;
    case TKeyboardIcon::kiReturn:
        color = Qt::white;
        path.moveTo(20, 5);
        path.lineTo(20, 14);
        path.lineTo(4, 14);
        path.moveTo(9, 9);
        path.lineTo(4, 14);
        path.lineTo(9, 19);
        break;
    case TKeyboardIcon::kiShift:
        path.moveTo(12, 3);
        path.lineTo(21, 12);
        path.lineTo(16, 12);
        path.lineTo(16, 20);
        path.lineTo(8, 20);
        path.lineTo(8, 12);
        path.lineTo(3, 12);
        path.closeSubpath();
        break;
    case TKeyboardIcon::kiShrink:
    case TKeyboardIcon::kiShow:
        path = KeyboardWithArrow(AIcon == TKeyboardIcon::kiShrink);
        width = 2.5;
        break;
    case TKeyboardIcon::kiChange:
        path.moveTo(4, 8);
        path.lineTo(19, 8);
        path.moveTo(15, 4);
        path.lineTo(19, 8);
        path.lineTo(15, 12);
        path.moveTo(20, 16);
        path.lineTo(5, 16);
        path.moveTo(9, 12);
        path.lineTo(5, 16);
        path.lineTo(9, 20);
        break;
    }
    StrokePath(p, path, color, width);
    return image;
}

// The constructor draws just the icons listed here, so a new TKeyboardIcon value needs an entry as
// well as a case in DrawIcon.
constexpr TKeyboardIcon kIcons[] = {TKeyboardIcon::kiBackspace, TKeyboardIcon::kiReturn,
                                    TKeyboardIcon::kiShift,     TKeyboardIcon::kiShrink,
                                    TKeyboardIcon::kiShow,      TKeyboardIcon::kiChange};

} // namespace

// Creates the icons before the panel's images, since IconIndex looks them up in FImgIcons. Derived
// constructors rely on both FImgIcons and FPanelMain being ready when they add keys.
TFrameKeyboardBase::TFrameKeyboardBase(QWidget *AParent) : TFendixFormBase(AParent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(kPadWidth, kPadHeight);
    FImgIcons = new TFendixImageCollection(this);
    for (TKeyboardIcon icon : kIcons) {
        const bool large = icon == TKeyboardIcon::kiShrink || icon == TKeyboardIcon::kiShow;
        const int size = large ? kShrinkSize : 24;
        // The enum's number serves as the image name, and IconIndex searches for the same string.
        // Small icons are drawn at 24, 48 and 72 pixels, large ones at 72, 144 and 216.
        FImgIcons->Add(QString::number(int(icon)),
                       {DrawIcon(icon, size), DrawIcon(icon, 2 * size), DrawIcon(icon, 3 * size)});
    }
    FPanelMain = new TFendixPanel(this);
    FPanelMain->setObjectName(QStringLiteral("panelMain"));
    FPanelMain->SetStyleId(QStringLiteral("panels-empty-grey-normal"));
    FPanelMain->setGeometry(0, 0, kPadWidth, kPadHeight);
    FPanelMain->setFocusPolicy(Qt::NoFocus);
    FImgShrink = new TFendixImage(FPanelMain);
    FImgShrink->setObjectName(QStringLiteral("imgShrink"));
    FImgShrink->SetImageCollection(FImgIcons);
    FImgShrink->SetImageIndex(IconIndex(TKeyboardIcon::kiShrink));
    FImgShrink->setGeometry(kShrinkLeft, kShrinkTop, kShrinkSize, kShrinkSize);
}

TFrameKeyboardBase::~TFrameKeyboardBase() = default;

int TFrameKeyboardBase::IconIndex(TKeyboardIcon AIcon) const
{
    return FImgIcons->IndexOf(QString::number(int(AIcon)));
}

void TFrameKeyboardBase::AddChangeLink(const QString &ACaption)
{
    // Icon and caption are separate children of the panel; IsChangeLink accepts either, so both
    // act as one link.
    FImgChangeKeyboard = new TFendixImage(FPanelMain);
    FImgChangeKeyboard->setObjectName(QStringLiteral("imgChangeKeyboard"));
    FImgChangeKeyboard->SetImageCollection(FImgIcons);
    FImgChangeKeyboard->SetImageIndex(IconIndex(TKeyboardIcon::kiChange));
    FImgChangeKeyboard->setGeometry(30, 169, 24, 24);
    FLblChangeKeyboard = new TFendixLabel(FPanelMain);
    FLblChangeKeyboard->setObjectName(QStringLiteral("lblChangeKeyboard"));
    FLblChangeKeyboard->SetStyleId(QStringLiteral("labels-captions-medium-grey-16"));
    FLblChangeKeyboard->SetMultiLine(true);
    FLblChangeKeyboard->SetText(ACaption);
    FLblChangeKeyboard->setGeometry(58, 158, 90, 46);
}

void TFrameKeyboardBase::SetChangeLinkVisible(bool AVisible)
{
    // Both pointers stay null on a pad that has not called AddChangeLink, and the call then does
    // nothing.
    if (FImgChangeKeyboard)
        FImgChangeKeyboard->setVisible(AVisible);
    if (FLblChangeKeyboard)
        FLblChangeKeyboard->setVisible(AVisible);
}

bool TFrameKeyboardBase::IsChangeLink(const QWidget *AChild) const
{
    // The null test on AChild matters: without it a null child would equal the unset pointers of a
    // pad that has no link.
    return AChild && (AChild == FImgChangeKeyboard || AChild == FLblChangeKeyboard);
}

TFendixButton *TFrameKeyboardBase::AddKey(const QString &AName, const QString &ACaption,
                                          const QString &AStyleId, const QRect &ADesignRect,
                                          int AIconIndex)
{
    // The key must be a direct child of the panel, because Key and ChildAt search only that level.
    // The panel owns it.
    auto *key = new TFendixButton(FPanelMain);
    key->setObjectName(AName);
    key->SetStyleId(AStyleId);
    key->SetText(ACaption);
    key->setGeometry(ADesignRect);
    // The keyboard window never takes the focus from the edit being typed into.
    key->setFocusPolicy(Qt::NoFocus);
    // The default of -1 means a key without an icon.
    if (AIconIndex >= 0) {
        key->SetImageCollection(FImgIcons);
        key->SetImageIndex(AIconIndex);
        key->SetImageAlignment(TImageAlignment::iaCenter);
    }
    return key;
}

TFendixButton *TFrameKeyboardBase::Key(const QString &AName) const
{
    return FPanelMain->findChild<TFendixButton *>(AName, Qt::FindDirectChildrenOnly);
}

void TFrameKeyboardBase::ResetKeyboardLayout()
{
    // HitTest calls this in the middle of handling a key, so a std::exception from the style pass
    // is logged here and the key still gets its answer.
    try {
        ApplyStyle(FPanelMain, FormStyleSetName());
    } catch (const std::exception &e) {
        KitLogSwallowed(QStringLiteral("UIKIT_KEYBOARD_ERROR"),
                        QStringLiteral("ResetKeyboardLayout"), &e);
    }
}

void TFrameKeyboardBase::InitializePad()
{
    try {
        InitializeForm();
    } catch (const std::exception &e) {
        KitLogSwallowed(QStringLiteral("UIKIT_KEYBOARD_ERROR"), QStringLiteral("InitializePad"),
                        &e);
    }
    // Runs even when InitializeForm has thrown. The call is virtual: from a derived constructor it
    // reaches that class's override, so every member the override uses must be set before
    // InitializePad.
    ResetKeyboardLayout();
}

void TFrameKeyboardBase::ShowPressedLook(TFendixButton *AKey)
{
    // Overwrites the normal colours themselves, so the look lasts until the next style pass and
    // not just until the release.
    AKey->ColorsBack().SetNormal(AKey->ColorsBack().Pressed());
    AKey->ColorsText().SetNormal(AKey->ColorsText().Pressed());
    AKey->update();
}

bool TFrameKeyboardBase::PanelHolds(const QPoint &AGlobalPoint) const
{
    return FPanelMain->rect().contains(FPanelMain->mapFromGlobal(AGlobalPoint));
}

QWidget *TFrameKeyboardBase::ChildAt(const QPoint &AGlobalPoint) const
{
    // Child geometry is in the panel's coordinates, so the screen point is converted once before
    // the loop.
    const QPoint local = FPanelMain->mapFromGlobal(AGlobalPoint);
    for (QObject *object : FPanelMain->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // isHidden tells whether the child itself is hidden, so a link switched off by
        // SetChangeLinkVisible cannot be hit.
        if (child && !child->isHidden() && child->geometry().contains(local))
            return child;
    }
    return nullptr;
}

// No pressed key is remembered: each action is judged by the child under its own point. A press on
// one key followed by a release on another types the second. Keys are tested first, then the
// shrink key, then the pad's other children, then the bare panel.
TKeyboardHit TFrameKeyboardBase::HitTest(TKeyAction AAction, const QPoint &AGlobalPoint,
                                         const TKeyRelease &AKeyRelease,
                                         const TOtherChild &AOtherChild)
{
    const bool release = AAction == TKeyAction::kaRelease;
    QWidget *child = ChildAt(AGlobalPoint);
    if (auto *key = qobject_cast<TFendixButton *>(child)) {
        // Clears the look left on an earlier key before the new one is shown or the release is
        // answered, so a finger sliding across keys leaves no trail.
        ResetKeyboardLayout();
        if (!release) {
            ShowPressedLook(key);
            return TKeyboardHit{KeyboardHits::hrHandled, {}, false};
        }
        // The callback may edit a control and so run other code; the weak pointer keeps update
        // from touching a key that was deleted meanwhile.
        const QPointer<TFendixButton> guard(key);
        const TKeyboardHit hit = AKeyRelease(key);
        if (guard)
            guard->update();
        return hit;
    }
    // Only the release shrinks the keyboard; the press answers hrNone.
    if (child && child == FImgShrink)
        return TKeyboardHit{release ? KeyboardHits::hrShrink : KeyboardHits::hrNone, {}, false};
    // Reached only for children that are neither a key nor the shrink key. An empty optional means
    // the pad has no answer, and the child then counts as bare panel.
    if (child && AOtherChild)
        if (const std::optional<int> code = AOtherChild(child, AAction))
            return TKeyboardHit{*code, {}, false};
    // A point off the pad gives the default hit, whose code is hrNone.
    if (!child && !PanelHolds(AGlobalPoint))
        return TKeyboardHit{};
    // The gaps between the keys belong to the pad: nothing happens and nothing passes on.
    if (release)
        ResetKeyboardLayout();
    // A press on a key that is released in a gap ends here: the look was reset just above and
    // nothing is typed.
    return TKeyboardHit{KeyboardHits::hrHandled, {}, false};
}

// ---------------------------------------------------------------------------------------------
// Editors of target controls

QWidget *KeyboardEditorOf(QWidget *ATarget)
{
    const auto isEditor = [](QWidget *W) {
        // The three classes need separate casts, since neither QTextEdit nor QPlainTextEdit
        // derives from the other.
        return qobject_cast<QLineEdit *>(W) || qobject_cast<QPlainTextEdit *>(W)
               || qobject_cast<QTextEdit *>(W);
    };
    if (!ATarget)
        return nullptr;
    if (isEditor(ATarget))
        return ATarget;
    if (QWidget *proxy = ATarget->focusProxy(); proxy && isEditor(proxy))
        return proxy;
    // findChildren searches all levels, so an editor nested inside a composite control is found
    // too.
    for (QWidget *child : ATarget->findChildren<QWidget *>())
        if (isEditor(child))
            return child;
    return nullptr;
}

QString EditorText(const QWidget *AEditor)
{
    if (auto *line = qobject_cast<const QLineEdit *>(AEditor))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(AEditor))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(AEditor))
        return rich->toPlainText();
    return {};
}

int EditorCursorPosition(const QWidget *AEditor)
{
    if (auto *line = qobject_cast<const QLineEdit *>(AEditor))
        return line->cursorPosition();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(AEditor))
        return plain->textCursor().position();
    if (auto *rich = qobject_cast<const QTextEdit *>(AEditor))
        return rich->textCursor().position();
    return 0;
}

void SetEditorCursorPosition(QWidget *AEditor, int APosition)
{
    // Keeps callers from having to check the range: with a text of 5, position 6 becomes 5 and -1
    // becomes 0. Positions count UTF-16 units, as QString does.
    const int position = std::clamp(APosition, 0, int(EditorText(AEditor).size()));
    if (auto *line = qobject_cast<QLineEdit *>(AEditor)) {
        line->setCursorPosition(position);
        return;
    }
    const auto move = [position](auto *AEdit) {
        // textCursor returns a copy, so the moved cursor has to be set back to take effect.
        // setPosition moves the anchor along with it, which drops any selection.
        QTextCursor cursor = AEdit->textCursor();
        cursor.setPosition(position);
        AEdit->setTextCursor(cursor);
    };
    if (auto *plain = qobject_cast<QPlainTextEdit *>(AEditor))
        move(plain);
    else if (auto *rich = qobject_cast<QTextEdit *>(AEditor))
        move(rich);
}

void SetEditorTextAtEnd(QWidget *AEditor, const QString &AText)
{
    if (auto *line = qobject_cast<QLineEdit *>(AEditor))
        line->setText(AText);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(AEditor))
        plain->setPlainText(AText);
    else if (auto *rich = qobject_cast<QTextEdit *>(AEditor))
        rich->setPlainText(AText);
    else
        return;
    // The length is read back from the editor and not taken from AText, because a line edit with a
    // maximum length may have kept less.
    SetEditorCursorPosition(AEditor, int(EditorText(AEditor).size()));
}

void TypeAtEditorEnd(QWidget *AEditor, const QString &AText)
{
    const int end = int(EditorText(AEditor).size());
    // A commit string goes in at the caret and replaces a selection. Moving the caret to the end
    // first makes it an append and clears the selection.
    SetEditorCursorPosition(AEditor, end);
    QInputMethodEvent typed;
    typed.setCommitString(AText);
    // sendEvent delivers at once and leaves ownership with the caller, so the event can live on
    // the stack and the next line already sees the new text.
    QCoreApplication::sendEvent(AEditor, &typed);
    SetEditorCursorPosition(AEditor, int(EditorText(AEditor).size()));
}

// Removes a whole user-visible character and not one UTF-16 unit. An emoji stored as a surrogate
// pair after "1" gives a length of 3; the previous boundary is 1, so "1" remains. Empty text comes
// back unchanged.
QString WithoutLastGrapheme(const QString &AText)
{
    if (AText.isEmpty())
        return AText;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, AText);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    // toPreviousBoundary returns -1 when it finds no boundary; the lower limit of 0 matters
    // because left(-1) would return the whole text.
    return AText.left(std::max<qsizetype>(0, start));
}
