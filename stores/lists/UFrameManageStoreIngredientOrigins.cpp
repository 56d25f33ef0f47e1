/*
 * Shows and edits one store's country-of-origin text, test-prints it, and reminds staff when no
 * printer is set up for it. ShowStore picks the state from FStore, its text and the editing flag:
 * nothing, an add button, a locked memo, or an open memo. It then ends in TextChanged and
 * UpdateActions, which set the counter and buttons. Saving and deleting both change the store
 * object first and share Save, which accepts or discards that change when the answer comes.
 * FEditing, FUpdating and FPrinting are shared by the action methods, which check them again
 * before acting.
 */
#include "UFrameManageStoreIngredientOrigins.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmPopupMessage.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UReceiptPrinterHelpers.h"
#include "UStoreListRules.h"
#include "UStores.h"
#include "UWindowMessageQueue.h"

#include <algorithm>

namespace {

using FrameParts::Make;

// Design sizes at 96 DPI.
constexpr int kOriginsSide = 24;
constexpr int kOriginsTop = 16;
constexpr int kOriginsDescHeight = 24;
// Each block starts from the end of the one above: 16 + 24 + 12 puts the list at 52, and 52 + 92 +
// 20 puts the body at 164.
constexpr int kOriginsListTop = kOriginsTop + kOriginsDescHeight + 12;
constexpr int kOriginsListHeight = 92;
constexpr int kOriginsBodyTop = kOriginsListTop + kOriginsListHeight + 20;
constexpr int kOriginsMemoHeight = 160;
constexpr int kOriginsButtonWidth = 120;
constexpr int kOriginsButtonHeight = 40;

constexpr int kSetPrintWidth = 440;
constexpr int kSetPrintHeight = 252;
constexpr int kSetPrintSide = 24;

// The receipt-printer tab of the settings page.
constexpr int kReceiptSettingsTab = 3;

// The constructor writes its keys out in full, so a change of this prefix has to be made there
// too.
const QString kOriginKeys = QStringLiteral("text.Stores.StoreIngredientsOrigins.");

// Gives a locale key, not the text: "SetNow" becomes "text.Stores.StoreIngredientsOrigins.SetNow".
// The message popups take text, so their callers pass the key through LocaleText, while the toasts
// get the key itself.
QString OriginKey(const char *AName)
{
    return kOriginKeys + QLatin1String(AName);
}

} // namespace

// Builds the controls for all states at once; later changes of state only show, hide, restyle and
// enable them.
TFrameManageStoreIngredientOrigins::TFrameManageStoreIngredientOrigins(QWidget *AParent)
    : TFrameStoreListPage(AParent)
{
    setObjectName(QStringLiteral("FrameManageStoreIngredientOrigins"));
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblDesc = FrameParts::Label(
        panelMain, "labels-body1-regular-grey", "lblDesc",
        "text.Stores.StoreIngredientsOrigins.DescStoreIngredientsOrigins",
        "2020년 7월부터 배달음식에 원산지 표기가 의무화됩니다. 영수증에 출력할 원산지를 "
        "입력해주세요.");
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblDesc->SetEllipsis(true);
    panelIngredientList =
        Make<TFendixPanel>(panelMain, "panels-rounded-light-grey", "panelIngredientList");
    lblTitleIngredientList = FrameParts::Label(
        panelIngredientList, "labels-body2-medium-black", "lblTitleIngredientList",
        "text.Stores.StoreIngredientsOrigins.TitleIngredientList", "원산지 표기 대상 24개");
    lblDescIngredientList = FrameParts::Label(
        panelIngredientList, "labels-captions-regular-grey", "lblDescIngredientList",
        "text.Stores.StoreIngredientsOrigins.DescIngredientList");
    lblDescIngredientList->SetMultiLine(true);
    // Shares its place with panelEditOrigins, as LayOut puts both at the same top; ShowStore shows
    // one of them at most.
    panelAddOrigins = Make<TFendixPanel>(panelMain, "panels-background", "panelAddOrigins");
    btnAddOrigins = StoreListParts::Button(
        panelAddOrigins, "buttons-outlined-medium-primary", "btnAddOrigins",
        "text.Stores.StoreIngredientsOrigins.AddIngredientOrigins", "원산지 추가");
    panelEditOrigins = Make<TFendixPanel>(panelMain, "panels-background", "panelEditOrigins");
    lblMemoTitle =
        FrameParts::Label(panelEditOrigins, "labels-captions-medium-black", "lblMemoTitle");
    memoOrigins = Make<TFendixMemoEdit>(panelEditOrigins, "edits-origins", "memoOrigins");
    memoOrigins->SetPlaceholder(
        LocaleText(QStringLiteral("text.Stores.StoreIngredientsOrigins.ExampleOrigins")));
    lblCount = FrameParts::Label(panelEditOrigins, "labels-captions-regular-grey", "lblCount");
    lblCount->SetAlignment(TAlignment::taRightJustify);
    // The two button rows, panelEditing and panelNonEditing, lie on the same rectangle, so exactly
    // one of them may be visible while the memo is shown.
    panelEditing = Make<TFendixPanel>(panelEditOrigins, "panels-background", "panelEditing");
    btnCancel = StoreListParts::Button(panelEditing, "buttons-outlined-small-normal", "btnCancel",
                                       "text.Commons.Cancel", "취소");
    btnSave = StoreListParts::Button(panelEditing, "buttons-depressed-small-primary", "btnSave",
                                     "text.Commons.Save", "저장");
    panelNonEditing = Make<TFendixPanel>(panelEditOrigins, "panels-background", "panelNonEditing");
    btnTestPrint =
        StoreListParts::Button(panelNonEditing, "buttons-outlined-small-normal", "btnTestPrint",
                               "text.Settings.SettingsReceipts.TestPrint", "테스트 출력");
    btnModify = StoreListParts::Button(panelNonEditing, "buttons-outlined-small-normal",
                                       "btnModify", "text.Commons.Modify", "수정");
    btnDeleteOrigins = StoreListParts::Button(
        panelNonEditing, "buttons-outlined-small-negative", "btnDeleteOrigins",
        "text.Stores.StoreIngredientsOrigins.DeleteIngredientOrigins", "원산지 삭제");

    connect(btnAddOrigins, &TFendixButton::Clicked, this, [this] { actAddOriginsExecute(); });
    connect(btnModify, &TFendixButton::Clicked, this, [this] { actModifyExecute(); });
    connect(btnCancel, &TFendixButton::Clicked, this, [this] { actDiscardExecute(); });
    connect(btnSave, &TFendixButton::Clicked, this, [this] { actSaveExecute(); });
    connect(btnDeleteOrigins, &TFendixButton::Clicked, this, [this] { actDeleteOriginsExecute(); });
    connect(btnTestPrint, &TFendixButton::Clicked, this, [this] { actTestPrintExecute(); });
    connect(memoOrigins, &TFendixMemoEdit::Changed, this, [this] { TextChanged(); });
    // Has to stay last: it reaches LayOut and UpdateActions, which use nearly every control made
    // above.
    ShowStore(false);
}

// Leaves editing without asking, and the memo is refilled from the new store, so typed text is
// lost unless ConfirmDiscard was called before. Null is allowed and leaves the page with its
// panels hidden. The plain pointer is kept for later actions, so the store must stay alive while
// it is set here.
void TFrameManageStoreIngredientOrigins::RefreshStore(TStore *AStore)
{
    FStore = AStore;
    ShowStore(false);
}

// Hides all four panels first, then shows what the state needs. With an empty origin text, false
// gives the add button and true an empty open memo; with a text, false gives the locked memo and
// true the same text open for change.
void TFrameManageStoreIngredientOrigins::ShowStore(bool AEditing)
{
    panelAddOrigins->hide();
    panelEditOrigins->hide();
    panelEditing->hide();
    panelNonEditing->hide();
    FPrinting = false;
    FEditing = AEditing;
    if (FStore != nullptr) {
        const QString origins = FStore->GetCountryOfOrigin();
        if (!AEditing && origins.isEmpty()) {
            panelAddOrigins->show();
        } else {
            {
                // Keeps the memo's Changed signal from running TextChanged halfway through the
                // switch; it is called once below, when the panels are set.
                const QSignalBlocker quiet(memoOrigins);
                memoOrigins->SetText(origins);
            }
            // The locked memo is also disabled further down, so it gets a style of its own for
            // reading.
            StoreListParts::Restyle(memoOrigins,
                                    AEditing ? QStringLiteral("edits-origins")
                                             : QStringLiteral("edits-origins-non-disabled"));
            lblMemoTitle->SetText(LocaleText(
                OriginKey(AEditing ? "TitleEditingMemoEditOrigins" : "TitleMemoEditOrigins")));
            memoOrigins->SetReadOnly(!AEditing);
            memoOrigins->setEnabled(AEditing);
            panelEditing->setVisible(AEditing);
            panelNonEditing->setVisible(!AEditing);
            panelEditOrigins->show();
        }
    }
    // Runs without a store as well, so the counter and buttons never keep the state of the store
    // before. FEditing must be set by now, since the cutting and the counter depend on it.
    TextChanged();
    LayOut();
}

// Runs on each change of the memo and at the end of ShowStore. The limit is applied only while
// editing: a stored text that is too long is shown whole when it is merely read.
void TFrameManageStoreIngredientOrigins::TextChanged()
{
    const StoreLists::TTextCheck check = StoreLists::CheckOriginsText(memoOrigins->Text());
    if (check.Cut && FEditing) {
        // Typing or pasting past the limit keeps the first 200 characters, whole.
        const QSignalBlocker quiet(memoOrigins);
        // Without the blocker above, this would call TextChanged again from within itself.
        memoOrigins->SetText(check.Text);
        // Replacing the text would otherwise leave the caret to the memo; at the end, staff can go
        // on from the last kept character.
        memoOrigins->SetSelStart(static_cast<int>(check.Text.size()));
    }
    lblCount->SetText(check.Counter);
    lblCount->setVisible(FEditing);
    UpdateActions();
}

// Derives the buttons from the store and the three flags, so it must be called after each change
// of them. While a save runs, modify, cancel, save, delete and test print are all off; while a
// print runs, only test print is.
void TFrameManageStoreIngredientOrigins::UpdateActions()
{
    const bool store = FStore != nullptr;
    btnAddOrigins->setEnabled(store && !FEditing);
    btnModify->setEnabled(store && !FEditing && !FUpdating);
    btnCancel->setEnabled(store && FEditing && !FUpdating);
    // Depends on the text too, which is why TextChanged ends here.
    btnSave->setEnabled(store && FEditing && !FUpdating
                        && StoreLists::CheckOriginsText(memoOrigins->Text()).CanConfirm);
    btnDeleteOrigins->setEnabled(store && !FEditing && !FUpdating);
    btnTestPrint->setEnabled(store && !FEditing && !FUpdating && !FPrinting);
}

// Only opens the empty memo; the store is not touched until saving, so cancelling brings the add
// button back.
void TFrameManageStoreIngredientOrigins::actAddOriginsExecute()
{
    if (FStore == nullptr || FEditing)
        return;
    ShowStore(true);
}

void TFrameManageStoreIngredientOrigins::actModifyExecute()
{
    if (FStore == nullptr || FEditing || FUpdating)
        return;
    ShowStore(true);
}

// ShowStore fills the memo from the store again, which is what removes the typed text.
void TFrameManageStoreIngredientOrigins::actDiscardExecute()
{
    if (FStore == nullptr || !FEditing || FUpdating)
        return;
    if (ConfirmDiscard())
        ShowStore(false);
}

// Stores the checked text rather than the memo's raw one. Editing stays on until the answer, so a
// failed save leaves the typed text in the memo for another try.
void TFrameManageStoreIngredientOrigins::actSaveExecute()
{
    const StoreLists::TTextCheck check = StoreLists::CheckOriginsText(memoOrigins->Text());
    if (FStore == nullptr || !FEditing || FUpdating || !check.CanConfirm)
        return;
    FStore->SetCountryOfOrigin(check.Text);
    Save(false);
}

void TFrameManageStoreIngredientOrigins::actDeleteOriginsExecute()
{
    if (FStore == nullptr || FEditing || FUpdating)
        return;
    // Any answer other than mrDelete keeps the origins, including the popup being closed in
    // another way.
    if (TFrmPopupMessage::ShowPopup(MainForm(), this,
                                    LocaleText(OriginKey("QuestionDeleteIngredientOrigins")),
                                    QString(), {ModalResults::mrCancel, ModalResults::mrDelete},
                                    ModalResults::mrDelete, TPopupMsgType::pmtInfo)
        != ModalResults::mrDelete)
        return;
    // An empty text stands for no origins: once saved, ShowStore finds it empty and offers the add
    // button.
    FStore->SetCountryOfOrigin(QString());
    Save(true);
}

// Sends the change already made on FStore. The caller must have set the new text before, and both
// outcomes must clear FUpdating, or the buttons stay off.
void TFrameManageStoreIngredientOrigins::Save(bool ADeleting)
{
    FUpdating = true;
    UpdateActions();
    // RefreshStore may put another store in FStore before the answer comes; the copy makes sure
    // the one that was sent is accepted or discarded.
    TStore *store = FStore;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    store->UpdateStoreAsync(
        [this, alive, store, ADeleting](TObject *) {
            // Comes before the check of the page, since the store's change has to be settled even
            // when the page is gone.
            store->AcceptChanges();
            if (!alive.IsAlive())
                return;
            // Cleared before ShowStore, which sets the buttons from it.
            FUpdating = false;
            ShowStore(false);
            // Asked only after a save, as a deleted text leaves nothing to print. The result is
            // ignored; the call is made for its reminder.
            if (!ADeleting)
                CheckPrinter();
        },
        [this, alive, store, ADeleting](TObject *, int, const TGqlErrors &, const QString &) {
            // Puts the store back to its text before the save or deletion. The page is not
            // redrawn, so it remains in the state it was in.
            store->DiscardChanges();
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            UpdateActions();
            StoreListParts::ShowToast(OriginKey(ADeleting ? "ErrorDeleteIngredientOrigins"
                                                          : "ErrorSaveIngredientOrigins"),
                                      TToastType::totWarning);
        });
}

// Returns true when the page may go on without the typed text. No question is asked when nothing
// is being edited or the memo equals the stored text, for example when staff pressed modify and
// changed nothing.
bool TFrameManageStoreIngredientOrigins::ConfirmDiscard()
{
    if (FStore == nullptr || !FEditing || memoOrigins->Text() == FStore->GetCountryOfOrigin())
        return true;
    const int result = TFrmPopupMessage::ShowPopup(
        MainForm(), this, LocaleText(OriginKey("TitleConfirmDiscardIngredientOrigins")),
        LocaleText(OriginKey("DescConfirmDiscardIngredientOrigins")),
        {ModalResults::mrCancel, ModalResults::mrOk}, ModalResults::mrOk, TPopupMsgType::pmtInfo);
    // Only mrCancel keeps the editing; every other result discards.
    if (result == ModalResults::mrCancel)
        return false;
    FStore->DiscardChanges();
    // Ends editing so that a second call does not ask again. The controls still show the open memo
    // until the caller runs ShowStore.
    FEditing = false;
    return true;
}

// Tells whether an origin receipt can be printed, judged from the printer setting and the receipt
// types of the known printers. If not, it shows the reminder and may lead on to the settings.
bool TFrameManageStoreIngredientOrigins::CheckPrinter()
{
    // A helper set on the page takes the place of the shared one; actTestPrintExecute makes the
    // same choice, so the check and the print use the same helper.
    TReceiptPrinterHelper &helper = FPrinterHelper ? *FPrinterHelper : ReceiptPrinterHelper();
    std::vector<TReceiptTypes> kinds;
    for (const TPrinterDeviceSetting &printer : helper.PrinterSnapshot())
        kinds.push_back(printer.ReceiptTypes());
    if (StoreLists::CanPrintOriginReceipt(AppSettings().Default().UsePrinter(), kinds))
        return true;
    if (TFrmSetPrintIngredient::Execute()) {
        UmShowSettingsMenu settings;
        settings.Index = kReceiptSettingsTab;
        WindowMessages::Send(settings);
    }
    // False even when the settings were opened: the test print does not wait for them and has to
    // be started again.
    return false;
}

// CheckPrinter stands last in the condition because it can open a popup; it must not do so when
// another check already stops the print.
void TFrameManageStoreIngredientOrigins::actTestPrintExecute()
{
    if (FStore == nullptr || FEditing || FUpdating || FPrinting || !CheckPrinter())
        return;
    FPrinting = true;
    UpdateActions();
    TReceiptPrinterHelper &helper = FPrinterHelper ? *FPrinterHelper : ReceiptPrinterHelper();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Prints the stored text, which is also what the memo shows, as editing is ruled out above.
    helper.PrintOriginTestReceiptAsync(
        FStore->GetCountryOfOrigin(), [this, alive](TReceiptPrintResultType AResult) {
            // The page may have been destroyed while the printer worked, so none of its members
            // may be used before this check.
            if (!alive.IsAlive())
                return;
            FPrinting = false;
            UpdateActions();
            // Every result other than success is reported as a failed print, with no difference
            // between causes.
            const bool printed = AResult == TReceiptPrintResultType::rprtSuccess;
            StoreListParts::ShowToast(
                OriginKey(printed ? "TestReceiptPrinted" : "TestReceiptPrintFailed"),
                printed ? TToastType::totInfo : TToastType::totWarning);
        });
}

void TFrameManageStoreIngredientOrigins::resizeEvent(QResizeEvent *AEvent)
{
    TFrameStoreListPage::resizeEvent(AEvent);
    LayOut();
}

// Works out all positions from the current width and scale, so it can be repeated at will; hidden
// panels are placed too and are right when shown.
void TFrameManageStoreIngredientOrigins::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int left = px(kOriginsSide);
    // Follows the page's width less both margins, but stops growing at kContentMaxWidth.
    const int inner = std::min(width() - 2 * left, px(kContentMaxWidth));
    lblDesc->setGeometry(left, px(kOriginsTop), inner, px(kOriginsDescHeight));
    panelIngredientList->setGeometry(left, px(kOriginsListTop), inner, px(kOriginsListHeight));
    lblTitleIngredientList->setGeometry(px(16), px(12), inner - px(32), px(22));
    // At 96 DPI the height is 92 - 46 = 46, so the text runs from 38 to 84 and leaves 8 below it.
    lblDescIngredientList->setGeometry(px(16), px(38), inner - px(32), px(kOriginsListHeight - 46));
    const int bodyTop = px(kOriginsBodyTop);
    const int buttonWidth = px(kOriginsButtonWidth);
    const int buttonHeight = px(kOriginsButtonHeight);
    panelAddOrigins->setGeometry(left, bodyTop, inner, buttonHeight + px(8));
    btnAddOrigins->setGeometry(0, 0, px(160), buttonHeight);

    const int memoTop = px(24);
    const int memoHeight = px(kOriginsMemoHeight);
    // At 96 DPI this is 24 + 160 + 28 = 212; the 28 makes room for the counter, which takes 188 to
    // 208.
    const int buttonsTop = memoTop + memoHeight + px(28);
    panelEditOrigins->setGeometry(left, bodyTop, inner, buttonsTop + buttonHeight + px(8));
    lblMemoTitle->setGeometry(0, 0, inner - px(80), px(20));
    memoOrigins->setGeometry(0, memoTop, inner, memoHeight);
    lblCount->setGeometry(inner - px(80), memoTop + memoHeight + px(4), px(80), px(20));
    // Room for three buttons and two gaps, 3 * 120 + 2 * 8 = 376 at 96 DPI, set against the right
    // edge.
    const int rowWidth = 3 * buttonWidth + 2 * px(8);
    for (TFendixPanel *panel : {panelEditing, panelNonEditing})
        panel->setGeometry(inner - rowWidth, buttonsTop, rowWidth, buttonHeight);
    // Counted from the right, cancel lands at 376 - 240 - 8 = 128 and save at 256, the same places
    // as modify and delete in the other row.
    btnCancel->setGeometry(rowWidth - 2 * buttonWidth - px(8), 0, buttonWidth, buttonHeight);
    btnSave->setGeometry(rowWidth - buttonWidth, 0, buttonWidth, buttonHeight);
    btnTestPrint->setGeometry(0, 0, buttonWidth, buttonHeight);
    btnModify->setGeometry(buttonWidth + px(8), 0, buttonWidth, buttonHeight);
    btnDeleteOrigins->setGeometry(2 * (buttonWidth + px(8)), 0, buttonWidth, buttonHeight);
}

// ---- The printer reminder --------------------------------------------------------------------

TFrmSetPrintIngredient::TFrmSetPrintIngredient(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmSetPrintIngredient"));
    TFendixPanel *panel = AddPopupPanel(this, kSetPrintWidth, kSetPrintHeight);
    // 440 - 2 * 24 = 392, the width shared by the labels and the button row.
    constexpr int inner = kSetPrintWidth - 2 * kSetPrintSide;
    AddPopupLabel(panel, "lblTitle", QStringLiteral("labels-h1"),
                  OriginKey("TitleUsePrinterIngredient"), QRect(kSetPrintSide, 32, inner, 32),
                  TAlignment::taCenter, false, this);
    AddPopupLabel(panel, "lblDesc01", QStringLiteral("labels-body1-regular-black"),
                  OriginKey("DescUsePrinterIngredient01"), QRect(kSetPrintSide, 80, inner, 24),
                  TAlignment::taCenter, false, this);
    AddPopupLabel(panel, "lblDesc02", QStringLiteral("labels-body1-regular-black"),
                  OriginKey("DescUsePrinterIngredient02"), QRect(kSetPrintSide, 106, inner, 24),
                  TAlignment::taCenter, false, this);
    // The row starts at 252 - 24 - 56 = 172 and ends 24 above the popup's lower edge, clear of the
    // last label, which ends at 130.
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panel, QRect(kSetPrintSide, kSetPrintHeight - kSetPrintSide - 56, inner, 56), 8,
        "btnConfirm", QStringLiteral("text.Commons.Confirm"), "btnSetNow", OriginKey("SetNow"));
    btnConfirm = buttons.Second;
    btnSetNow = buttons.Main;
    // Confirming only closes the reminder, so it counts as mrCancel; mrOk is kept for the button
    // that leads to the settings.
    connect(btnConfirm, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    connect(btnSetNow, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrOk); });
}

bool TFrmSetPrintIngredient::Execute()
{
    // The base class has to be named, since this method hides the template of the same name.
    return TFendixPopupForm::Execute<TFrmSetPrintIngredient>(MainForm(), nullptr);
}
