/*
 * Holds the shared workings of the text-list pages: the placing of a row's panel and text, the
 * popup that words one text, and helpers for toasts, buttons and icons. The popup computes its
 * height from the look it is given and leaves the text box and its check to the derived class,
 * which it reaches through TextChanged, ConfirmClicked and TypingTarget. Save sets a flag that
 * holds off confirming, cancelling and closing until the server call reports back, so whatever
 * starts that call must report its end.
 */
#include "UFrameStoreListPages.h"

#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UStoreListRules.h"

#include <QCloseEvent>
#include <QPainter>

#include <algorithm>

TFrameStoreListPage::TFrameStoreListPage(QWidget *AParent) : TFendixContentFrame(AParent) {}

// ---- A row -----------------------------------------------------------------------------------

TStoreListRow::TStoreListRow(QWidget *AParent, const char *ATextName, const char *AModifyKey)
    : TFendixFormBase(AParent)
{
    // The text and the button are children of this panel. It covers the row from (0, 0), so the
    // row's coordinates hold for them unchanged.
    panelItem = FrameParts::Make<TFendixPanel>(this, "panels-rounded-light-grey", "panelItem");
    lblContent = FrameParts::Label(panelItem, "labels-body1-regular-black", ATextName);
    lblContent->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblContent->SetEllipsis(true);
    btnModify = StoreListParts::Button(panelItem, "buttons-outlined-small-normal", "btnModify",
                                       AModifyKey, "수정");
}

void TStoreListRow::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // The page sets only the geometry of the row itself; the children follow from here.
    LayOut();
}

void TStoreListRow::PlaceText(int ALeft, int ARight)
{
    panelItem->setGeometry(rect());
    // Cut off at 0 for narrow rows: with a left edge of 20 and a right edge of 4 the width would
    // be -16.
    lblContent->setGeometry(ALeft, 0, std::max(0, ARight - ALeft), height());
}

// ---- The popup that words one text -----------------------------------------------------------

namespace {

// Design sizes at 96 DPI.
constexpr int kTextSide = 24;
constexpr int kTextBoxTop = 112;
constexpr int kTextNoteHeight = 20;
constexpr int kTextButtonGap = 24;
constexpr int kTextButtonHeight = 56;

int NoteTop(int ABoxHeight)
{
    // A box 48 high gives 112 + 48 + 6 = 166.
    return kTextBoxTop + ABoxHeight + 6;
}

} // namespace

QRect TFrmStoreListTextPopup::BoxRect() const
{
    // For a width of 440 the box is 440 - 48 = 392 wide.
    return {kTextSide, kTextBoxTop, FWidth - 2 * kTextSide, FBoxHeight};
}

int TFrmStoreListTextPopup::ExtraTop() const
{
    return NoteTop(FBoxHeight) + kTextNoteHeight;
}

TFrmStoreListTextPopup::TFrmStoreListTextPopup(const TCreateArgs &AArgs, const TLook &ALook)
    : TFendixPopupForm(AArgs), FBoxHeight(ALook.BoxHeight), FWidth(ALook.Width)
{
    // BoxRect and ExtraTop read FWidth and FBoxHeight, which the initializer list has set by now.
    const int inner = BoxRect().width();
    const int noteTop = NoteTop(ALook.BoxHeight);
    // With a box of 48 and no extra room: 166 + 20 + 0 + 24 = 210, and the panel becomes 210 + 56
    // + 24 = 290 high.
    const int buttonTop = ExtraTop() + ALook.ExtraHeight + kTextButtonGap;
    panelMain = AddPopupPanel(this, ALook.Width, buttonTop + kTextButtonHeight + kTextSide);
    AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-h1"), ALook.TitleKey,
                  QRect(kTextSide, 28, inner, 32), TAlignment::taCenter, false, this);
    AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-body1-regular-grey"), ALook.DescKey,
                  QRect(kTextSide, 66, inner, 24), TAlignment::taCenter, false, this);
    imgError = new TFendixImage(panelMain);
    imgError->setObjectName(QStringLiteral("imgError"));
    imgError->SetImage(StoreListParts::ErrorIcon(16));
    imgError->setGeometry(kTextSide, noteTop + 2, 16, 16);
    // Error and counter share the line without overlapping: for an inner width of 392 the error
    // runs from 46 to 346, where the counter's 70 begin.
    lblError = AddPopupLabel(
        panelMain, "lblError", QStringLiteral("labels-captions-regular-red"), ALook.ErrorKey,
        QRect(kTextSide + 22, noteTop, inner - 92, kTextNoteHeight), TAlignment::taLeftJustify);
    lblCount = AddPopupLabel(panelMain, "lblCount", QStringLiteral("labels-captions-regular-grey"),
                             QString(), QRect(kTextSide + inner - 70, noteTop, 70, kTextNoteHeight),
                             TAlignment::taRightJustify);
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, QRect(kTextSide, buttonTop, inner, kTextButtonHeight), 8, "btnCancel",
        QStringLiteral("text.Commons.Cancel"), ALook.ConfirmName, ALook.ConfirmKey);
    btnCancel = buttons.Second;
    btnConfirm = buttons.Main;
    imgError->hide();
    lblError->hide();
    connect(btnCancel, &TFendixButton::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    // The lambda makes the virtual call at the click, when the derived class is complete;
    // ConfirmClicked is pure in this class.
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] { ConfirmClicked(); });
}

void TFrmStoreListTextPopup::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // A derived popup may return null, and the focus is then left alone.
    if (QWidget *target = TypingTarget())
        target->setFocus(Qt::OtherFocusReason);
}

void TFrmStoreListTextPopup::closeEvent(QCloseEvent *AEvent)
{
    // Refused before the base class sees the event, so a running save still finds its popup open.
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmStoreListTextPopup::ShowCheck(const StoreLists::TTextCheck &ACheck, bool AWarn)
{
    lblCount->SetText(ACheck.Counter);
    // Restyle returns at once when the style is unchanged, so typing applies a style only when the
    // warning starts or ends.
    StoreListParts::Restyle(lblCount, AWarn ? QStringLiteral("labels-captions-regular-red")
                                            : QStringLiteral("labels-captions-regular-grey"));
    lblError->setVisible(AWarn);
    imgError->setVisible(AWarn);
    // Typing during a save comes through here too; without the flag it would enable the button and
    // allow a second save.
    btnConfirm->setEnabled(ACheck.CanConfirm && !FUpdating);
}

void TFrmStoreListTextPopup::Save(const std::function<void(const TSaveEnded &AEnded)> &AStart,
                                  const QString &AFailedKey, const QString &ASavedKey)
{
    // Set before AStart runs: a call that ended at once would otherwise have its reset
    // overwritten, and the popup could not be closed.
    FUpdating = true;
    btnConfirm->setEnabled(false);
    btnCancel->setEnabled(false);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // AStart must call this however the request ends, as nothing else clears FUpdating. The token
    // is tested first because the popup may be gone by then.
    AStart([this, alive, AFailedKey, ASavedKey](bool ASaved) {
        if (!alive.IsAlive())
            return;
        // Cleared before the lines below: TextChanged needs it to enable the confirm button again,
        // and closeEvent refuses to close while it is set.
        FUpdating = false;
        btnCancel->setEnabled(true);
        // Checks the text as it is now, since it may have been changed during the save, instead of
        // simply enabling the button.
        TextChanged();
        if (!ASaved) {
            StoreListParts::ShowToast(AFailedKey, TToastType::totWarning);
            return;
        }
        StoreListParts::ShowToast(ASavedKey, TToastType::totInfo);
        SetModalResult(ModalResults::mrOk);
    });
}

namespace StoreListParts {

void ShowToast(const QString &AKey, TToastType AType)
{
    TFrmToastMessage::ShowToast(TFendixFormBase::MainForm(), LocaleText(AKey), AType);
}

TFendixButton *Button(QWidget *AParent, const char *AStyleId, const char *AName, const char *AKey,
                      const char *ADesign)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QLatin1String(AStyleId));
    button->SetTextLocaleId(QLatin1String(AKey));
    // The design text may be Korean and is read as UTF-8; the names and keys above are plain
    // ASCII.
    button->SetText(QString::fromUtf8(ADesign));
    return button;
}

namespace {

QImage RoundIcon(int ASizePx, bool AError)
{
    // Drawn at double density: a size of 16 gives 32 x 32 pixels, while the ratio of 2 keeps the
    // drawing coordinates at 0 to 16.
    QImage image(ASizePx * 2, ASizePx * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage has undefined pixels, so the area around the disc or ring must be cleared
    // first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, ASizePx - 2, ASizePx - 2);
    const QColor mark = AError ? QColor(255, 255, 255) : QColor(140, 140, 140);
    if (AError) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(235, 64, 52));
        painter.drawEllipse(box);
    } else {
        painter.setPen(QPen(mark, 1.4));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline; moving it in by 0.5 keeps the outer half of the 1.4
        // stroke inside the image.
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The stroke and the dot: "!" from the top, "i" from the bottom.
    const double cx = ASizePx / 2.0;
    // The mark is laid out on a grid of 16: at size 16 a unit is 1, at size 32 it is 2. The margin
    // and the ring's pen do not scale.
    const double unit = ASizePx / 16.0;
    // The round cap also makes the single point below a round dot, as wide as the stroke.
    painter.setPen(QPen(mark, 1.8 * unit, Qt::SolidLine, Qt::RoundCap));
    // At size 16 the "!" has its stroke from 4 to 9 and its dot at 12; the "i" has its dot at 4.5
    // and its stroke from 7.5 to 12.
    const double strokeTop = AError ? 4 * unit : 7.5 * unit;
    const double strokeBottom = AError ? 9 * unit : 12 * unit;
    painter.drawLine(QPointF(cx, strokeTop), QPointF(cx, strokeBottom));
    const double dot = AError ? 12 * unit : 4.5 * unit;
    painter.drawPoint(QPointF(cx, dot));
    return image;
}

} // namespace

QImage ErrorIcon(int ASizePx)
{
    return RoundIcon(ASizePx, true);
}

QImage InfoIcon(int ASizePx)
{
    return RoundIcon(ASizePx, false);
}

} // namespace StoreListParts
