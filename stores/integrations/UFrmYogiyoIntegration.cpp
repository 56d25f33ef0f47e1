/*
 * Lets staff tie a store to its Yogiyo counterpart through two popups, with an area-code grid and
 * a terms window as helpers. TFrmInputYogiyoStoreInfo checks the phone, owner and business number,
 * has the caller's TYogiyoStoreList search with them and ends with mrOk. TFrmMapYogiyoStores pages
 * through such a list and reads the search values back from it, so the list must have been
 * searched before. Its rows send the mapping requests themselves but share the form's busy flag,
 * so one runs at a time. Answers come in callbacks that check a lifetime token before touching a
 * form, and both popups refuse to close while waiting.
 */
#include "UFrmYogiyoIntegration.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrmIntegrationForms.h"
#include "UFrmToastMessage.h"
#include "UIntegrationControls.h"
#include "UIntegrationRules.h"
#include "ULifetimes.h"
#include "UResourceUtils.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UYogiyoStores.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

using namespace Integrations;

namespace {

// Design sizes.
constexpr int kInputWidth = 440;
constexpr int kInputHeight = 560;
constexpr int kYogiyoSide = 24;
constexpr int kYogiyoBoxHeight = 44;
constexpr int kYogiyoButtonHeight = 48;
// Shared by the three phone boxes, their dashes and the picker button, and the picker's own top is
// derived from it, so moving the phone row moves the picker along.
constexpr int kPhoneTop = 130;
// The picker opens just under the phone's boxes as wide as the fields, its codes in six columns.
constexpr int kPickerTop = kPhoneTop + kYogiyoBoxHeight + 4;
constexpr int kPickerWidth = kInputWidth - 2 * kYogiyoSide;
constexpr int kPickerColumns = 6;
// What is left of the width after two 16 margins and five gaps of 8, split over six columns: (392
// - 32 - 40) / 6 = 53. The division drops the remainder, so the right margin comes out 2 wider
// than the left.
constexpr int kPickerButton = (kPickerWidth - 2 * 16 - (kPickerColumns - 1) * 8) / kPickerColumns;
constexpr int kPickerButtonHeight = 36;
constexpr int kEulaWidth = 316;
constexpr int kEulaHeight = 460;
constexpr int kEulaTextWidth = 268;
constexpr int kEulaBarWidth = 8;
constexpr int kMapWidth = 440;
constexpr int kMapHeight = 520;
constexpr int kMapItemHeight = 60;
constexpr int kMapPagingHeight = 36;

} // namespace

// ---- The area-code picker --------------------------------------------------------------------

TFrameSelectAreaNumber::TFrameSelectAreaNumber(QWidget *AParent) : TFendixContentFrame(AParent)
{
    setObjectName(QStringLiteral("FrameSelectAreaNumber"));
    const int width = kPickerWidth;
    // Rounds up, so that a last row that is not full still gets its height: 13 codes would give
    // (13 + 5) / 6 = 3 rows and a frame of 48 + 3 * 44 + 8 = 188.
    const int rows = (static_cast<int>(AreaCodes().size()) + kPickerColumns - 1) / kPickerColumns;
    resize(width, 48 + rows * (kPickerButtonHeight + 8) + 8);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-grey"),
                                            QRect(0, 0, this->width(), height()));
    panel->setObjectName(QStringLiteral("panelAreaNumber"));
    lblTitle = MakeLabel(panel, "lblTitle", QStringLiteral("labels-body2-medium-black"),
                         QStringLiteral("text.Stores.StoreAgencies.Yogiyo.titleSelectAreaNumber"),
                         QRect(16, 12, width - 32, 24), TAlignment::taLeftJustify,
                         QStringLiteral("상점 전화의 지역번호를 선택합니다."));
    for (int i = 0; i < AreaCodes().size(); ++i) {
        const QString code = AreaCodes()[i];
        TFendixButton *button =
            MakeButton(panel, "btnAreaCode", QStringLiteral("buttons-outlined-small-normal"), {},
                       QRect(16 + (i % kPickerColumns) * (kPickerButton + 8),
                             48 + (i / kPickerColumns) * (kPickerButtonHeight + 8), kPickerButton,
                             kPickerButtonHeight),
                       code);
        // Replaces the name all the buttons were made with, so that each can be found by its code,
        // as in "btnArea02".
        button->setObjectName(QStringLiteral("btnArea") + code);
        // The code is captured by value, because the loop's variable is gone by the time the
        // button is clicked. The frame merely reports the choice; filling the box and closing the
        // picker is left to the form that owns it.
        connect(button, &TFendixControl::Clicked, this, [this, code] { emit CodeSelected(code); });
        FButtons.append(button);
    }
}

// Restyles every button and not just the matching one, so that the mark of an earlier choice goes
// away. A text that is no listed code, such as an empty box or a half-typed one, leaves all of
// them unmarked.
void TFrameSelectAreaNumber::RefreshCodes(const QString &ACurrent)
{
    for (TFendixButton *button : FButtons)
        Restyle(button, button->Text() == ACurrent
                            ? QStringLiteral("buttons-depressed-small-primary")
                            : QStringLiteral("buttons-outlined-small-normal"));
}

// Finds a button by the text it shows, which is the code itself. Returns nullptr for an unlisted
// code, so callers have to check the result.
TFendixButton *TFrameSelectAreaNumber::CodeButton(const QString &ACode) const
{
    for (TFendixButton *button : FButtons)
        if (button->Text() == ACode)
            return button;
    return nullptr;
}

// ---- The input popup -------------------------------------------------------------------------

TFrmInputYogiyoStoreInfo::TFrmInputYogiyoStoreInfo(const TCreateArgs &AArgs, TStore *AStore,
                                                   TYogiyoStoreList *AList)
    : TFendixPopupForm(AArgs), FStore(AStore), FYogiyoStores(AList)
{
    setObjectName(QStringLiteral("FrmInputYogiyoStoreInfo"));
    resize(kInputWidth, kInputHeight);
    panelMain = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                          QRect(0, 0, kInputWidth, kInputHeight));
    EnableDragBy(panelMain);
    const int width = kInputWidth - 2 * kYogiyoSide;
    lblTitle = MakeLabel(panelMain, "lblTitle", QStringLiteral("labels-h2"),
                         QStringLiteral("text.Stores.StoreAgencies.Yogiyo.titleInputYogiyoInfo"),
                         QRect(kYogiyoSide, 24, width, 30), TAlignment::taLeftJustify,
                         QStringLiteral("요기요 정보 입력"));
    lblDesc01 = MakeLabel(panelMain, "lblDesc01", QStringLiteral("labels-body2-medium-grey"),
                          QStringLiteral("text.Stores.StoreAgencies.Yogiyo.descInputYogiyoInfo01"),
                          QRect(kYogiyoSide, 58, width, 20));
    lblDesc02 = MakeLabel(panelMain, "lblDesc02", QStringLiteral("labels-body2-medium-grey"),
                          QStringLiteral("text.Stores.StoreAgencies.Yogiyo.descInputYogiyoInfo02"),
                          QRect(kYogiyoSide, 78, width, 20));
    lblPhoneTitle =
        MakeLabel(panelMain, "lblPhoneTitle", QStringLiteral("labels-body2-medium-black"), {},
                  QRect(kYogiyoSide, 108, 200, 20), TAlignment::taLeftJustify,
                  QStringLiteral("상점 유선연락처"));
    btnTooltip = MakeButton(panelMain, "btnTooltip",
                            QStringLiteral("buttons-outlined-primary-small-noborder"), {},
                            QRect(kYogiyoSide + 120, 106, 24, 24), QStringLiteral("?"));
    // Three equal parts with two 16 wide dashes between them: (392 - 32) / 3 = 120. The first part
    // holds both the area box (92 wide), a gap of 2 and the picker button (26 wide), so that the
    // middle box starts at 24 + 120 + 16 = 160 and the last ends at 416, level with the fields
    // below.
    const int part = (width - 2 * 16) / 3;
    edtAreaNumber = MakeBox(panelMain, "edtAreaNumber", {},
                            QRect(kYogiyoSide, kPhoneTop, part - 28, kYogiyoBoxHeight), 3, true);
    // The area code's picker button belongs to its box: outlined as the boxes are.
    btnArea =
        MakeButton(panelMain, "btnArea", QStringLiteral("buttons-depressed-small-normal"), {},
                   QRect(kYogiyoSide + part - 26, kPhoneTop + (kYogiyoBoxHeight - 28) / 2, 26, 28),
                   QStringLiteral("▾"));
    MakeLabel(panelMain, "lblDash01", QStringLiteral("labels-body2-medium-black"), {},
              QRect(kYogiyoSide + part, kPhoneTop, 16, kYogiyoBoxHeight), TAlignment::taCenter,
              QStringLiteral("-"));
    edtMidTelNumber =
        MakeBox(panelMain, "edtMidTelNumber", {},
                QRect(kYogiyoSide + part + 16, kPhoneTop, part, kYogiyoBoxHeight), 4, true);
    MakeLabel(panelMain, "lblDash02", QStringLiteral("labels-body2-medium-black"), {},
              QRect(kYogiyoSide + 2 * part + 16, kPhoneTop, 16, kYogiyoBoxHeight),
              TAlignment::taCenter, QStringLiteral("-"));
    edtTailTelNumber =
        MakeBox(panelMain, "edtTailTelNumber", {},
                QRect(kYogiyoSide + 2 * part + 32, kPhoneTop, part, kYogiyoBoxHeight), 4, true);
    lblTooltip = MakeLabel(
        panelMain, "lblTooltip", QStringLiteral("labels-captions-regular-black"),
        QStringLiteral("text.Stores.StoreAgencies.Yogiyo.tooltipCanIntegrateByTelephoneNumber"),
        QRect(kYogiyoSide + 150, 104, 240, 28), TAlignment::taLeftJustify,
        QStringLiteral("유선 전화번호로만 연동할 수 있습니다."));
    lblTooltip->hide();
    MakeLabel(panelMain, "lblOwnerTitle", QStringLiteral("labels-body2-medium-black"),
              QStringLiteral("text.Stores.StoreAgencies.Yogiyo.inputStoreOwnerName"),
              QRect(kYogiyoSide, 186, width, 20));
    edtOwnerName = MakeBox(panelMain, "edtOwnerName", {},
                           QRect(kYogiyoSide, 208, width, kYogiyoBoxHeight), 0, false);
    MakeLabel(panelMain, "lblBizTitle", QStringLiteral("labels-body2-medium-black"),
              QStringLiteral("text.Stores.StoreAgencies.Yogiyo.inputStoreBizNumber"),
              QRect(kYogiyoSide, 264, width, 20));
    edtBusinessNumber = MakeBox(panelMain, "edtBusinessNumber", {},
                                QRect(kYogiyoSide, 286, width, kYogiyoBoxHeight), 12, true);
    chkAgreeEula = MakeControl<TFendixCheckBox>(panelMain, QStringLiteral("checkboxes"),
                                                QRect(kYogiyoSide, 348, 200, 24));
    chkAgreeEula->setObjectName(QStringLiteral("chkAgreeEula"));
    chkAgreeEula->SetText(
        TextOf(QStringLiteral("text.Users.Accounts.checkAgreeMandatory"), QStringLiteral("[필수]"))
        + u' ' + TextOf(QStringLiteral("text.Users.Accounts.agree"), QStringLiteral("동의")));
    linkEula = MakeControl<TFendixLinkLabel>(
        panelMain, QStringLiteral("labels-captions-medium-primary-underline"),
        QRect(kInputWidth - kYogiyoSide - 140, 348, 140, 24));
    linkEula->setObjectName(QStringLiteral("linkEula"));
    linkEula->SetText(
        TextOf(QStringLiteral("text.Users.Accounts.checkAgreeEula"), QStringLiteral("이용 약관")));
    lblError = MakeLabel(panelMain, "lblError", QStringLiteral("labels-captions-regular-red"), {},
                         QRect(kYogiyoSide, 384, width, 20));
    lblError->hide();
    // Two buttons with a gap of 8 fill the field width: (392 - 8) / 2 = 192 each.
    const int half = (width - 8) / 2;
    const int top = kInputHeight - kYogiyoSide - kYogiyoButtonHeight;
    btnCancel =
        MakeButton(panelMain, "btnCancel", QStringLiteral("buttons-outlined-large-primary"),
                   QStringLiteral("text.Commons.Cancel"),
                   QRect(kYogiyoSide, top, half, kYogiyoButtonHeight), QStringLiteral("취소"));
    btnNext = MakeButton(panelMain, "btnNext", QStringLiteral("buttons-depressed-large-primary"),
                         QStringLiteral("text.Commons.Next"),
                         QRect(kYogiyoSide + half + 8, top, half, kYogiyoButtonHeight),
                         QStringLiteral("다음"));
    // Made after the boxes and placed over the ones below the phone row, so it has to start
    // hidden.
    FFrameAreaNumber = new TFrameSelectAreaNumber(panelMain);
    FFrameAreaNumber->InitializeForm();
    FFrameAreaNumber->move(kYogiyoSide, kPickerTop);
    FFrameAreaNumber->hide();

    for (TFendixEdit *box :
         {edtAreaNumber, edtMidTelNumber, edtTailTelNumber, edtOwnerName, edtBusinessNumber}) {
        // An error shown under the fields speaks of the former input, so any edit takes it away
        // and then works out again whether Next may be pressed.
        connect(box, &TFendixEdit::Changed, this, [this] {
            lblError->hide();
            UpdateActions();
        });
        // The focus and key events go to the edit inside the box, not to the box, so eventFilter
        // is installed there and compares against InnerEdit().
        box->InnerEdit()->installEventFilter(this);
    }
    connect(chkAgreeEula, &TFendixCheckControl::Changed, this, [this] { UpdateActions(); });
    connect(btnArea, &TFendixControl::Clicked, this, [this] { TogglePicker(); });
    // Asks isHidden() and not isVisible(): the latter is also false for a label whose window is
    // not on screen, which would make the toggle depend on more than the label's own state.
    connect(btnTooltip, &TFendixControl::Clicked, this,
            [this] { lblTooltip->setVisible(lblTooltip->isHidden()); });
    connect(FFrameAreaNumber, &TFrameSelectAreaNumber::CodeSelected, this,
            [this](const QString &ACode) {
                edtAreaNumber->SetText(ACode);
                ClosePicker();
            });
    connect(linkEula, &TFendixControl::Clicked, this,
            [this] { TFrmShowYogiyoEula::Execute(this); });
    // UpdateActions leaves Cancel enabled during a search, so the handler itself has to refuse the
    // click until the answer is in.
    connect(btnCancel, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    // The enabled state stands for all the conditions in UpdateActions, so testing it here keeps a
    // stray Clicked from starting a search with empty boxes, without the consent or on top of a
    // running search.
    connect(btnNext, &TFendixControl::Clicked, this, [this] {
        if (btnNext->isEnabled())
            Next();
    });

    // The store's own data, but never a mobile number.
    if (FStore) {
        // The three parts are read by index, so SplitStorePhone has to give at least three
        // strings, empty ones included, for whatever phone the store has.
        const QStringList parts = SplitStorePhone(FStore->GetPhone());
        edtAreaNumber->SetText(parts[0]);
        edtMidTelNumber->SetText(parts[1]);
        edtTailTelNumber->SetText(parts[2]);
        edtOwnerName->SetText(FStore->GetOwnerName());
        edtBusinessNumber->SetText(StringUtil().AsSeparatedBizNumber(FStore->GetBusinessNumber()));
    }
    // Sets the first state of Next. It is needed here even when there is no store and so no box
    // was filled.
    UpdateActions();
}

// Returns true when a search succeeded, as mrOk is set nowhere but in its success callback; AList
// then holds the answer. The form keeps both pointers without owning them, so the store and the
// list have to outlive it.
bool TFrmInputYogiyoStoreInfo::Execute(TFendixFormAnalytic *ACaller, TStore *AStore,
                                       TYogiyoStoreList *AList)
{
    return ExecuteMade(MainForm(), ACaller, {},
                       [=](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmInputYogiyoStoreInfo(AArgs, AStore, AList);
                       })
           == ModalResults::mrOk;
}

// The one place where the business number is read from its box. It gives the same digits whether
// the box shows them plain or separated, and cuts off what goes beyond ten: "123-45-678901"
// becomes "1234567890". Text without a digit gives an empty string.
QString TFrmInputYogiyoStoreInfo::NumberDigits() const
{
    return StringUtil().RemoveNonNumeric(edtBusinessNumber->Text()).left(10);
}

// Watches the five inner edits to run the picker and to switch the business number between its two
// forms. Apart from the Esc that shuts the picker, every event is passed on, so the edits still do
// their own focus and key handling.
bool TFrmInputYogiyoStoreInfo::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The type is tested first because the cast to QKeyEvent is valid for key events alone. With
    // the picker shut, Esc goes on to its usual handling.
    if (AEvent->type() == QEvent::KeyPress && !FFrameAreaNumber->isHidden()
        && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
        // Esc shuts the open picker, not the form with what was typed in it.
        ClosePicker();
        return true;
    }
    if (AEvent->type() == QEvent::FocusIn) {
        // Only staff moving into the area code open the picker (a click or Tab): the focus
        // passed on while a search disables the form, or given back when the window is
        // activated, leaves it shut, as it would lie over the name and number boxes.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(AEvent)->reason();
        // The reason decides about opening only. Closing, in the branch for the other boxes,
        // happens on any focus they receive, so the picker does not stay over a box that is being
        // typed in.
        const bool byStaff = !FUpdating
                             && (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                                 || reason == Qt::BacktabFocusReason);
        if (AWatched == edtAreaNumber->InnerEdit()) {
            if (FFrameAreaNumber->isHidden() && byStaff)
                TogglePicker();
        } else {
            // Entering another box closes the picker and the tooltip.
            ClosePicker();
            lblTooltip->hide();
        }
        // The number is edited as bare digits and gets its separators back on leaving the box.
        // Both ways start from NumberDigits, so going in and out repeatedly never piles up
        // separators.
        if (AWatched == edtBusinessNumber->InnerEdit())
            edtBusinessNumber->SetText(NumberDigits());
    } else if (AEvent->type() == QEvent::FocusOut && AWatched == edtBusinessNumber->InnerEdit()) {
        edtBusinessNumber->SetText(StringUtil().AsSeparatedBizNumber(NumberDigits()));
    }
    return TFendixPopupForm::eventFilter(AWatched, AEvent);
}

// Opens or shuts the picker, for the button as well as for focus entering the area box. The box
// wears the focused style while the picker is open, even if the button opened it, to show which
// box the codes are for; ClosePicker takes the style back.
void TFrmInputYogiyoStoreInfo::TogglePicker()
{
    if (!FFrameAreaNumber->isHidden()) {
        ClosePicker();
        return;
    }
    Restyle(edtAreaNumber, QStringLiteral("edits-focused"));
    // Done at each opening, since the code may have been typed or changed by hand since the last
    // one.
    FFrameAreaNumber->RefreshCodes(edtAreaNumber->Text());
    FFrameAreaNumber->show();
    // The picker overlaps sibling controls in the same panel, so it has to be brought to the top
    // of their stacking order to be seen and clicked.
    FFrameAreaNumber->raise();
}

// Can be called at any time. When the picker is already shut it returns early, so the area box's
// style is left as it is.
void TFrmInputYogiyoStoreInfo::ClosePicker()
{
    if (FFrameAreaNumber->isHidden())
        return;
    FFrameAreaNumber->hide();
    Restyle(edtAreaNumber, QStringLiteral("edits"));
}

// Derives the state of Next and of the inputs from the texts, the consent and FUpdating. Nothing
// watches FUpdating, so this has to be called after every change to it. It looks for text of any
// kind; whether the text is valid is decided later, in Next.
void TFrmInputYogiyoStoreInfo::UpdateActions()
{
    const bool filled = !edtAreaNumber->Text().isEmpty() && !edtMidTelNumber->Text().isEmpty()
                        && !edtTailTelNumber->Text().isEmpty() && !edtOwnerName->Text().isEmpty()
                        && !edtBusinessNumber->Text().isEmpty();
    btnNext->setEnabled(filled && chkAgreeEula->Checked() && !FUpdating);
    for (QWidget *box :
         {static_cast<QWidget *>(edtAreaNumber), static_cast<QWidget *>(edtMidTelNumber),
          static_cast<QWidget *>(edtTailTelNumber), static_cast<QWidget *>(edtOwnerName),
          static_cast<QWidget *>(edtBusinessNumber), static_cast<QWidget *>(chkAgreeEula)})
        box->setEnabled(!FUpdating);
}

void TFrmInputYogiyoStoreInfo::ShowError(const QString &AKey)
{
    lblError->SetText(TextOf(AKey));
    lblError->show();
}

// Checks the input, asks for confirmation where it is needed and then searches. Each refusal
// returns with the form still open and the typed values in place.
void TFrmInputYogiyoStoreInfo::Next()
{
    lblError->hide();
    ClosePicker();
    const QString shownNumber = StringUtil().AsSeparatedBizNumber(NumberDigits());
    // A box holding just separators, such as "--", counts as filled in UpdateActions but has no
    // digits. It is passed on as an empty string, so the check sees a missing number and not the
    // formatted form of nothing.
    const QString error =
        YogiyoInputError(edtAreaNumber->Text(), edtMidTelNumber->Text(), edtTailTelNumber->Text(),
                         edtOwnerName->Text(), NumberDigits().isEmpty() ? QString() : shownNumber);
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    const QString phone =
        edtAreaNumber->Text() + edtMidTelNumber->Text() + edtTailTelNumber->Text();
    // The order of the conditions matters: the dialog stands last, so it appears only when the
    // typed phone or number, compared with the store's own, calls for it. Turning it down returns
    // to the form without searching.
    if (FStore
        && YogiyoNeedsConfirmation(phone, FStore->GetPhone(), shownNumber,
                                   FStore->GetBusinessNumber())
        && !TFrmConfirmIntegration::Execute(this,
                                            "text.Stores.StoreAgencies.TitleConfirmIntegration",
                                            "text.Stores.StoreAgencies.DescConfirmIntegration"))
        return;
    Search();
}

// Sends the typed values and locks the form until one of the two callbacks runs. Without a store
// or a list there is nothing to ask for or to fill, so it returns before locking anything.
void TFrmInputYogiyoStoreInfo::Search()
{
    if (!FStore || !FYogiyoStores)
        return;
    // Set before the request goes out, so that the inputs, Next, Cancel and closing are all
    // blocked by the time an answer can come.
    FUpdating = true;
    UpdateActions();
    // Drops the stores of an earlier search first, so that they cannot be taken for the answer to
    // the new input.
    FYogiyoStores->ClearList();
    // closeEvent refuses a close but cannot prevent the form from being destroyed, for instance
    // along with its parent. The callbacks hold the token by value and ask it before using any
    // member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FYogiyoStores->RequestYogiyoDeliveryStoresAsync(
        FStore->GetStoreId(), StringUtil().AsSeparatedBizNumber(NumberDigits()),
        edtOwnerName->Text(),
        edtAreaNumber->Text() + edtMidTelNumber->Text() + edtTailTelNumber->Text(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // Cleared before the modal result is set, because closeEvent turns down every close
            // while the flag is up.
            FUpdating = false;
            UpdateActions();
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            UpdateActions();
            // Matched against the server's own wording, so the text has to stay exactly as it is,
            // grammar included. The two errors that staff can cure by changing the input are shown
            // under the fields; anything else becomes a toast. In both cases the form stays open
            // for another try.
            if (AErrors.HasMessageContains(QStringLiteral("Restaurant does not exists.")))
                ShowError(QStringLiteral("text.Stores.Commons.emptyStoreSearchResult"));
            else if (AErrors.HasCode(QStringLiteral("INVALID_INPUT")))
                ShowError(QStringLiteral("errors.yogiyo-mapping.invalid_input"));
            else
                ShowToast(TextOf(QStringLiteral("errors.yogiyo-mapping.load-stores-failed")), true);
        });
}

// Covers the ways of closing that do not pass through Cancel, such as the window system's close,
// which would otherwise remove the form in the middle of a search.
void TFrmInputYogiyoStoreInfo::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// ---- The terms -------------------------------------------------------------------------------

TFrmShowYogiyoEula::TFrmShowYogiyoEula(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmShowYogiyoEula"));
    resize(kEulaWidth, kEulaHeight);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kEulaWidth, kEulaHeight));
    EnableDragBy(panel);
    lblTitle = MakeLabel(panel, "lblTitle", QStringLiteral("labels-subtitle1"),
                         QStringLiteral("text.Users.Accounts.checkAgreeEula"),
                         QRect(kYogiyoSide, 20, kEulaWidth - 2 * kYogiyoSide, 28),
                         TAlignment::taLeftJustify, QStringLiteral("이용 약관"));
    // The text scrolls in its box; the kit's bar (in the style set's colours) stands at the
    // right.
    const QRect box(kYogiyoSide, 56, kEulaTextWidth, kEulaHeight - 56 - 88);
    sbEula = new TFendixScrollBox(panel);
    sbEula->setObjectName(QStringLiteral("sbEula"));
    sbEula->setGeometry(box);
    sbVert = MakeScrollBar(panel);
    // Centres the bar in the margin right of the text, which runs from 292 to 316: 316 - (24 + 8)
    // / 2 = 300, leaving 8 free on either side.
    sbVert->setGeometry(kEulaWidth - (kYogiyoSide + kEulaBarWidth) / 2, box.top(), kEulaBarWidth,
                        box.height());
    PairScrollBar(sbEula, sbVert);
    auto *content = new QWidget();
    content->setAutoFillBackground(false);
    // The height of 100 is provisional; the real one is set once the form is shown.
    lblEula = MakeLabel(content, "lblEula", QStringLiteral("labels-captions-regular-black"), {},
                        QRect(0, 0, kEulaTextWidth, 100));
    lblEula->SetMultiLine(true);
    lblEula->SetVerticalAlignment(TVerticalAlignment::tlTop);
    lblEula->SetText(ResourceUtil().LoadStringResource(QStringLiteral("eula_yogiyo"), true));
    SetScrollContent(sbEula, content);
    btnClose = MakeButton(panel, "btnClose", QStringLiteral("buttons-depressed-large-primary"),
                          QStringLiteral("text.Commons.Close"),
                          QRect(kYogiyoSide, kEulaHeight - kYogiyoSide - kYogiyoButtonHeight,
                                kEulaWidth - 2 * kYogiyoSide, kYogiyoButtonHeight),
                          QStringLiteral("닫기"));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
    // Waits for Shown, because the wrapped height depends on the scaled width and on the font the
    // label really has, and a height worked out for other values would cut the text off or leave a
    // gap.
    connect(this, &TFendixFormBase::Shown, this, [this, content] {
        // The text measured with the label's font in its scaled width.
        const int width = ScaledPixels(this, kEulaTextWidth);
        const QFontMetrics metrics(lblEula->font());
        // The rectangle is made far taller than any expected text, so the width alone determines
        // the wrapping and the result gives the height needed.
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, lblEula->Text());
        // One more line than measured, as room in case the label wraps slightly differently from
        // the metrics.
        lblEula->setGeometry(0, 0, width, bounds.height() + metrics.lineSpacing());
        content->resize(width, lblEula->height());
        // The bar's range is the whole content and its page the visible part, both in scaled
        // pixels. When the text fits the box there is nothing to scroll and the bar is hidden.
        sbVert->SetMax(content->height());
        sbVert->SetPageSize(sbEula->height());
        sbVert->setVisible(content->height() > sbEula->height());
    });
}

void TFrmShowYogiyoEula::Execute(TFendixFormAnalytic *ACaller)
{
    TFendixPopupForm::ExecuteWith<TFrmShowYogiyoEula>(MainForm(), ACaller);
}

// ---- The mapping popup -----------------------------------------------------------------------

TFrameYogiyoStoreItem::TFrameYogiyoStoreItem(QWidget *AParent, TFrmMapYogiyoStores *AOwnerForm)
    : TFendixContentFrame(AParent), FOwnerForm(AOwnerForm)
{
    setObjectName(QStringLiteral("FrameYogiyoStoreItem"));
    const int width = kMapWidth - 2 * kYogiyoSide;
    resize(width, kMapItemHeight);
    // Stops 4 short of the row's height, which makes the gap between one row's outline and the
    // next.
    panelItem = MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-grey"),
                                          QRect(0, 0, width, kMapItemHeight - 4));
    lblStoreName = MakeLabel(this, "lblStoreName", QStringLiteral("labels-body2-medium-black"), {},
                             QRect(12, 6, width - 130, 24));
    lblStoreName->SetEllipsis(true);
    lblCode = MakeLabel(this, "lblCode", QStringLiteral("labels-captions-regular-grey"), {},
                        QRect(12, 30, width - 130, 20));
    // Shares the right end of the row with the button: the label spans 276 to 380 and the button
    // 292 to 380. Showing both would draw one over the other, so RefreshItem sets the visibility
    // of each.
    lblStatus = MakeLabel(this, "lblStatus", QStringLiteral("labels-captions-regular-grey"), {},
                          QRect(width - 116, 16, 104, 24), TAlignment::taRightJustify);
    btnMapping = MakeButton(this, "btnMapping", QStringLiteral("buttons-depressed-small-primary"),
                            QStringLiteral("text.Stores.StoreAgencies.DoIntegraion"),
                            QRect(width - 100, 12, 88, 32), QStringLiteral("연결하기"));
    connect(btnMapping, &TFendixControl::Clicked, this, [this] { Map(); });
}

// Binds the row to another store, as rows are reused from page to page. The store is kept as a
// bare pointer into the list and has to be bound again after the list is reloaded. With a null
// store the texts stay as they were and Map does nothing.
void TFrameYogiyoStoreItem::RefreshItem(TYogiyoStore *AStore, int AStoreId,
                                        const QString &AOwnerName, const QString &APhone,
                                        const QString &ABusinessNumber)
{
    FYogiyoStore = AStore;
    FStoreId = AStoreId;
    FOwnerName = AOwnerName;
    FPhone = APhone;
    FBusinessNumber = ABusinessNumber;
    if (!AStore)
        return;
    lblStoreName->SetText(AStore->GetOrderAgencyStoreName());
    lblCode->SetText(TextOf(QStringLiteral("text.Stores.StoreAgencies.Yogiyo.IntegrationCode"),
                            QStringLiteral("연결코드:"))
                     + u' ' + AStore->GetOrderAgencyStoreId());
    // The view is worked out from the same three values that Map hands to YogiyoActionOf, so a
    // change to one rule has to be matched in the other, or the button would offer something that
    // Map does not do.
    const TYogiyoItemView view = YogiyoItemView(AStore->GetOrderAgencyMappedStoreId(),
                                                AStore->GetOrderAgencyMappingStatus(), AStoreId);
    btnMapping->setVisible(view.ShowButton);
    lblStatus->setVisible(!view.StatusKey.isEmpty());
    if (!view.StatusKey.isEmpty()) {
        lblStatus->SetText(TextOf(view.StatusKey));
        Restyle(lblStatus, view.StatusStyle);
    }
    // Comes last and also clears a busy state left on the reused row; the button's enabled state
    // depends on FYogiyoStore, set above.
    SetBusy(false);
}

void TFrameYogiyoStoreItem::SetBusy(bool ABusy)
{
    FUpdating = ABusy;
    btnMapping->setEnabled(FYogiyoStore && !FUpdating);
}

// Sends the request that the store's mapping state calls for, then has the form reload the list so
// that the row shows the new state.
void TFrameYogiyoStoreItem::Map()
{
    // SetBusy disables this row's button alone, so the form's flag is what stops a click on
    // another row while a request or a reload is under way.
    if (!FYogiyoStore || FUpdating || FOwnerForm->DataUpdating())
        return;
    const TYogiyoAction action =
        YogiyoActionOf(FYogiyoStore->GetOrderAgencyMappedStoreId(),
                       FYogiyoStore->GetOrderAgencyMappingStatus(), FStoreId);
    if (action == TYogiyoAction::yaNone)
        return;
    SetBusy(true);
    // Also blocks paging and closing, so the row cannot be bound to a different store before the
    // answer arrives.
    FOwnerForm->SetDataUpdating(true);
    // The token follows the form and thereby the row too: rows are children of the form's panel
    // and are hidden and reused, not deleted, so they live as long as it does.
    const TLifetimeToken alive = TLifetimeToken::Of(FOwnerForm);
    TFrmMapYogiyoStores *owner = FOwnerForm;
    const auto done = [this, owner, alive](TObject *) {
        if (!alive.IsAlive())
            return;
        SetBusy(false);
        // Lowered here and raised again straight away by RefreshList, which lowers it itself when
        // the reload ends.
        owner->SetDataUpdating(false);
        owner->RefreshList();
    };
    const auto failed = [this, owner, alive](TObject *, int, const TGqlErrors &, const QString &) {
        if (!alive.IsAlive())
            return;
        SetBusy(false);
        owner->SetDataUpdating(false);
        ShowToast(TextOf(QStringLiteral(
                      "text.Stores.StoreAgencies.Yogiyo.errorIntegrationRequestFailed")),
                  true);
    };
    // A store with no request yet is sent the full set of store data; for the other action the
    // mapping exists already and just has its status moved to amsDone.
    if (action == TYogiyoAction::yaRequest)
        FYogiyoStore->RequestOrderAgencyYogiyoDeliveryMappingAsync(
            FStoreId, FBusinessNumber, FOwnerName, FPhone, done, failed);
    else
        FYogiyoStore->UpdateOrderAgencyYogiyoDeliveryMappingStatusAsync(
            FStoreId, FYogiyoStore->GetOrderAgencyStoreId(), TAgencyMappingStatus::amsDone, done,
            failed);
}

// Takes the store id, number, phone and owner from the list, so the caller does not pass them
// again. RefreshList repeats the search with them and the rows send them in a mapping request. A
// null list gives an empty form.
TFrmMapYogiyoStores::TFrmMapYogiyoStores(const TCreateArgs &AArgs, TYogiyoStoreList *AList)
    : TFendixPopupForm(AArgs), FYogiyoStores(AList), FStoreId(AList ? AList->StoreId() : 0),
      FBusinessNumber(AList ? AList->BusinessNumber() : QString()),
      FPhone(AList ? AList->Phone() : QString()), FOwnerName(AList ? AList->OwnerName() : QString())
{
    setObjectName(QStringLiteral("FrmMapYogiyoStores"));
    resize(kMapWidth, kMapHeight);
    panelMain = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                          QRect(0, 0, kMapWidth, kMapHeight));
    EnableDragBy(panelMain);
    const int width = kMapWidth - 2 * kYogiyoSide;
    lblTitle = MakeLabel(panelMain, "lblTitle", QStringLiteral("labels-h2"),
                         QStringLiteral("text.Stores.StoreAgencies.Yogiyo.titleSelectYogiyoStore"),
                         QRect(kYogiyoSide, 24, width, 30), TAlignment::taLeftJustify,
                         QStringLiteral("연결할 상점 선택"));
    lblDesc = MakeLabel(panelMain, "lblDesc", QStringLiteral("labels-body2-medium-grey"),
                        QStringLiteral("text.Stores.StoreAgencies.Yogiyo.descSelectYogiyoStore"),
                        QRect(kYogiyoSide, 58, width, 20), TAlignment::taLeftJustify,
                        QStringLiteral("연결하기 버튼을 누르면 연결이 완료됩니다."));
    const int listTop = 92;
    const int listHeight = kMapHeight - listTop - kYogiyoSide - kYogiyoButtonHeight - 12;
    panelListMain = MakeControl<TFendixPanel>(panelMain, QStringLiteral("panels-background"),
                                              QRect(kYogiyoSide, listTop, width, listHeight));
    panelListMain->setObjectName(QStringLiteral("panelListMain"));
    panelPaging =
        MakeControl<TFendixPanel>(panelListMain, QStringLiteral("panels-background"),
                                  QRect(0, listHeight - kMapPagingHeight, width, kMapPagingHeight));
    panelPaging->setObjectName(QStringLiteral("panelPaging"));
    btnPrev = MakeButton(panelPaging, "btnPrev", QStringLiteral("buttons-outlined-small-normal"),
                         {}, QRect(width / 2 - 96, 2, 32, 32), QStringLiteral("<"));
    lblPaging = MakeLabel(panelPaging, "lblPaging", QStringLiteral("labels-body2-medium-black"), {},
                          QRect(width / 2 - 56, 2, 112, 32), TAlignment::taCenter);
    btnNext = MakeButton(panelPaging, "btnNext", QStringLiteral("buttons-outlined-small-normal"),
                         {}, QRect(width / 2 + 64, 2, 32, 32), QStringLiteral(">"));
    btnClose = MakeButton(panelMain, "btnClose", QStringLiteral("buttons-depressed-large-primary"),
                          QStringLiteral("text.Commons.Close"),
                          QRect(kYogiyoSide, kMapHeight - kYogiyoSide - kYogiyoButtonHeight, width,
                                kYogiyoButtonHeight),
                          QStringLiteral("닫기"));
    // How many whole rows fit above the paging bar: the list is 520 - 92 - 24 - 48 - 12 = 344
    // high, and (344 - 36) / 60 = 5. The lower limit of 1 keeps a smaller layout from ending up
    // with pages that hold nothing.
    FPagePerCount = std::max(1, (listHeight - kMapPagingHeight) / kMapItemHeight);
    // The paging and close handlers test the flag themselves, so a click during a request neither
    // rebinds the rows nor closes the form.
    connect(btnPrev, &TFendixControl::Clicked, this, [this] {
        if (!FDataUpdating)
            RefreshPage(FCurrentPage - 1);
    });
    connect(btnNext, &TFendixControl::Clicked, this, [this] {
        if (!FDataUpdating)
            RefreshPage(FCurrentPage + 1);
    });
    connect(btnClose, &TFendixControl::Clicked, this, [this] {
        if (!FDataUpdating)
            SetModalResult(ModalResults::mrOk);
    });
    RefreshPage(0);
}

// True means that the form was closed with its Close button, whether or not a store was mapped;
// callers that need to know have to look at the stores.
bool TFrmMapYogiyoStores::Execute(TFendixFormAnalytic *ACaller, TYogiyoStoreList *AList)
{
    return ExecuteMade(MainForm(), ACaller, {},
                       [=](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmMapYogiyoStores(AArgs, AList);
                       })
           == ModalResults::mrOk;
}

// Goes by each row's own hidden flag, which RefreshPage sets, so the answer is also right while
// the form itself is not on screen.
QList<TFrameYogiyoStoreItem *> TFrmMapYogiyoStores::VisibleItems() const
{
    QList<TFrameYogiyoStoreItem *> items;
    for (TFrameYogiyoStoreItem *item : FFrameList)
        if (!item->isHidden())
            items.append(item);
    return items;
}

// Shows one page, counted from 0. The asked page is a wish: PageOf returns the page to use, and
// the rows are taken from that. With 12 stores and 5 rows a page, page 2 starts at store 10 and
// shows two rows, the other frames staying hidden.
void TFrmMapYogiyoStores::RefreshPage(int APage)
{
    const int count = FYogiyoStores ? FYogiyoStores->Count() : 0;
    const TPaging paging = PageOf(count, FPagePerCount, APage);
    FPageCount = paging.PageCount;
    FCurrentPage = paging.Page;
    for (TFrameYogiyoStoreItem *item : FFrameList)
        item->hide();
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int first = FCurrentPage * FPagePerCount;
    for (int row = 0; row < FPagePerCount && first + row < count; ++row) {
        // Frames are made when a page first needs them and kept for later pages. Rows are filled
        // in order, so the appended frame always lands at index row.
        if (row >= FFrameList.size()) {
            auto *item = new TFrameYogiyoStoreItem(panelListMain, this);
            item->InitializeForm();
            FFrameList.append(item);
        }
        TFrameYogiyoStoreItem *item = FFrameList[row];
        // The offset is scaled as a whole instead of multiplying a scaled height by the row, so
        // rounding does not add up down the list.
        item->setGeometry(0, px(row * kMapItemHeight), panelListMain->width(), px(kMapItemHeight));
        item->RefreshItem(FYogiyoStores->Items(first + row), FStoreId, FOwnerName, FPhone,
                          FBusinessNumber);
        // Needed for new frames as well: Qt does not show a child that is added to a parent
        // already on screen.
        item->show();
    }
    UpdatePaging();
}

// Pages are counted from 0 inside and from 1 on the label, so the first of three reads "1 - 3". A
// single page, or none, hides the whole bar.
void TFrmMapYogiyoStores::UpdatePaging()
{
    panelPaging->setVisible(FPageCount > 1);
    lblPaging->SetText(QStringLiteral("%1 - %2").arg(FCurrentPage + 1).arg(FPageCount));
    btnPrev->setEnabled(FCurrentPage > 0 && !FDataUpdating);
    btnNext->setEnabled(FCurrentPage + 1 < FPageCount && !FDataUpdating);
}

// The flag and the paging buttons have to change together, so code in this form and in the rows
// sets it through here.
void TFrmMapYogiyoStores::SetDataUpdating(bool AValue)
{
    FDataUpdating = AValue;
    UpdatePaging();
}

// Repeats the original search to pick up new mapping states, with paging, mapping and closing
// blocked until it ends.
void TFrmMapYogiyoStores::RefreshList()
{
    if (!FYogiyoStores)
        return;
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FYogiyoStores->RequestYogiyoDeliveryStoresAsync(
        FStoreId, FBusinessNumber, FOwnerName, FPhone,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            // Stays on the page staff were on, and binds the rows afresh to the stores of the
            // reloaded list. After a failed reload the rows are left showing what they had.
            RefreshPage(FCurrentPage);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            ShowToast(TextOf(QStringLiteral("errors.yogiyo-mapping.load-stores-failed")), true);
        });
}

// Keeps the form, and with it the rows that the callbacks work on, open until the running request
// or reload has answered.
void TFrmMapYogiyoStores::closeEvent(QCloseEvent *AEvent)
{
    if (FDataUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
