/*
 * Runs two modal popups on a product group that the opener owns: one creates or renames it, the
 * other deletes it. Each Execute hands the popup a pointer to that group and turns the modal
 * result into a bool. The edit popup works in two server steps, a fresh read of the store's groups
 * and then the create or update, with FUpdating on across both to turn the buttons off and block
 * closing. Server replies check a lifetime token first, since the popup may be gone by then.
 * FProblemKey carries a refused name from the check to the edit's validation.
 */
#include "UFrmStoreProductGroups.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UStoreProductGroups.h"
#include "UStoreProductPages.h"
#include "UStores.h"
#include "UUsers.h"

#include <QCloseEvent>

namespace {

// Design sizes at 96 DPI.
constexpr int kGroupPopupWidth = 400;
constexpr int kGroupPopupSide = 24;
constexpr int kGroupPopupTitleTop = 24;
constexpr int kGroupPopupTitleHeight = 30;
constexpr int kGroupPopupDescTop = 58;
constexpr int kGroupPopupDescHeight = 22;
constexpr int kGroupPopupEditTop = 96;
constexpr int kGroupPopupEditHeight = 76; // title, box and hint
constexpr int kGroupPopupCheckTop = 96;
constexpr int kGroupPopupCheckHeight = 24;
constexpr int kGroupPopupButtonHeight = 48;
constexpr int kGroupPopupButtonGap = 8;
constexpr int kGroupPopupBottom = 24;
// The rows from the top down: 96 + 76 + 16 + 48 + 24 = 260. ButtonRow counts from the bottom, so
// its row starts at 260 - 24 - 48 = 188, which is 16 pixels below the end of the edit at 172.
constexpr int kEditGroupHeight =
    kGroupPopupEditTop + kGroupPopupEditHeight + 16 + kGroupPopupButtonHeight + kGroupPopupBottom;
// 96 + 24 + 24 + 48 + 24 = 216, which puts the button row at 216 - 24 - 48 = 144, 24 pixels under
// the check box.
constexpr int kDeleteGroupHeight =
    kGroupPopupCheckTop + kGroupPopupCheckHeight + 24 + kGroupPopupButtonHeight + kGroupPopupBottom;

int GroupStoreId()
{
    const TStore *store = CurrentUser()->CurrentStore();
    return store != nullptr ? store->GetStoreId() : 0;
}

void GroupWarning(const char *AKey)
{
    TFrmToastMessage::ShowToast(nullptr, LocaleText(QLatin1String(AKey)), TToastType::totWarning);
}

// The row spans the panel between its side margins, 400 - 2 * 24 = 352 pixels, and hangs from the
// bottom of a panel AHeight high, so it follows when a popup's height changes.
QRect ButtonRow(int AHeight)
{
    return QRect(kGroupPopupSide, AHeight - kGroupPopupBottom - kGroupPopupButtonHeight,
                 kGroupPopupWidth - 2 * kGroupPopupSide, kGroupPopupButtonHeight);
}

} // namespace

// ---- Add or rename ----------------------------------------------------------------------------

TFrmEditStoreProductGroup::TFrmEditStoreProductGroup(const TCreateArgs &AArgs,
                                                     TStoreProductGroup *AGroup)
    : TFendixPopupForm(AArgs), FGroup(AGroup), FGroups(std::make_unique<TStoreProductGroupList>())
{
    setObjectName(QStringLiteral("FrmEditStoreProductGroup"));
    setWindowTitle(QStringLiteral("그룹 편집 팝업"));
    // Execute passes the edit type as the first data value. Missing data, or a value other than 1,
    // leaves FEditType at edtCreate from the header, so the popup then adds a group.
    if (!Data().isEmpty() && Data().at(0).toInt() == 1)
        FEditType = TEditType::edtModify;
    const bool modify = FEditType == TEditType::edtModify;
    const int inner = kGroupPopupWidth - 2 * kGroupPopupSide;
    panelMain = AddPopupPanel(this, kGroupPopupWidth, kEditGroupHeight);
    lblTitle =
        AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
                      modify ? QStringLiteral("text.Stores.Groups.TitleModifyGroupName")
                             : QStringLiteral("text.Stores.Groups.TitleAddGroup"),
                      QRect(kGroupPopupSide, kGroupPopupTitleTop, inner, kGroupPopupTitleHeight),
                      TAlignment::taLeftJustify, false, this);
    lblDesc =
        AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-captions-regular-grey"),
                      modify ? QStringLiteral("text.Stores.Groups.DescModifyGroupName")
                             : QStringLiteral("text.Stores.Groups.DescAddGroup"),
                      QRect(kGroupPopupSide, kGroupPopupDescTop, inner, kGroupPopupDescHeight),
                      TAlignment::taLeftJustify, false, this);
    edtGroupName = FrameParts::Edit(panelMain, "edtGroupName");
    edtGroupName->SetTitleLabel(LocaleText(QStringLiteral("text.Stores.Groups.GroupName")));
    // The title stands above the box, the hint under it: the box keeps its height for the name.
    edtGroupName->SetTitleLabelPosition(TEditTitleLabelPosition::etlpOut);
    edtGroupName->SetShowTitleLabel(true);
    edtGroupName->SetShowHintLabel(true);
    edtGroupName->SetKeyboardType(TKeyboardType::ktKorean);
    // Of the 76 pixels kept for the edit, the title takes the first 24 and the box the next 40,
    // from 120 to 160; the remaining 12, down to 172, are for the hint.
    edtGroupName->setGeometry(kGroupPopupSide, kGroupPopupEditTop + 24, inner, 40);
    // Does not judge the text itself: the duplicate check needs the groups from the server, so
    // actUpdateExecute works out the problem and this only reports whether one is standing.
    edtGroupName->OnValidate = [this](QObject *, const QString &, bool &AValid) {
        AValid = FProblemKey.isEmpty();
    };
    // A refusal belongs to the text it was found for. The first change drops it and lifts the
    // invalid look; further changes find the key empty and do nothing.
    connect(edtGroupName, &TFendixEdit::Changed, this, [this] {
        if (!FProblemKey.isEmpty()) {
            FProblemKey.clear();
            edtGroupName->ForceValidState();
        }
    });
    // The key does not pass through btnConfirm, so the button being disabled would not stop a
    // second save; the guard in actUpdateExecute does.
    connect(edtGroupName, &TFendixControl::KeyPressed, this, [this](int AKey) {
        // Enter confirms.
        if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
            actUpdateExecute();
    });
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, ButtonRow(kEditGroupHeight), kGroupPopupButtonGap, "btnCancel",
        QStringLiteral("text.Commons.Cancel"), "btnConfirm",
        modify ? QStringLiteral("text.Stores.Groups.ConfirmModify")
               : QStringLiteral("text.Stores.StoreProducts.Commons.CommitCreate"));
    btnCancel = buttons.Second;
    btnConfirm = buttons.Main;
    connect(btnCancel, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] { actUpdateExecute(); });
    if (modify && FGroup != nullptr)
        edtGroupName->SetText(FGroup->GetName());
    // Runs after both buttons exist, as it sets their state from FGroup: without a group the
    // confirm button stays off.
    SetUpdating(false);
}

// Defined here because the header only declares TStoreProductGroupList, and the unique_ptr needs
// the whole type to delete it.
TFrmEditStoreProductGroup::~TFrmEditStoreProductGroup() = default;

bool TFrmEditStoreProductGroup::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                        TEditType AEditType, TStoreProductGroup &AGroup)
{
    TStoreProductGroup *group = &AGroup;
    return ExecuteMade(AParentForm, ACaller, {static_cast<int>(AEditType)},
                       [group](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmEditStoreProductGroup(AArgs, group);
                       })
           == ModalResults::mrOk;
}

void TFrmEditStoreProductGroup::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    edtGroupName->InnerEdit()->setFocus(Qt::OtherFocusReason);
}

void TFrmEditStoreProductGroup::closeEvent(QCloseEvent *AEvent)
{
    // The dimmed area or Esc ask to close: not while the save is awaited.
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// Sets the flag that closeEvent, the cancel handler and actUpdateExecute read, and the buttons
// with it. Every path that ends a save has to come back here with false, or the popup can no
// longer be closed.
void TFrmEditStoreProductGroup::SetUpdating(bool AValue)
{
    FUpdating = AValue;
    const bool enabled = !FUpdating && FGroup != nullptr;
    btnConfirm->setEnabled(enabled);
    btnCancel->setEnabled(enabled);
}

void TFrmEditStoreProductGroup::Failed(const char *AKey)
{
    SetUpdating(false);
    GroupWarning(AKey);
}

void TFrmEditStoreProductGroup::actUpdateExecute()
{
    // One save at a time: a second press while the first runs sends nothing.
    if (FGroup == nullptr || FUpdating)
        return;
    // The id is taken once and passed on to the create call, so a new group goes to the same store
    // whose groups the name was checked against, even if the current store changes meanwhile.
    const int storeId = GroupStoreId();
    if (storeId <= 0)
        return;
    SetUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FGroups->ReadStoreProductGroupsAsync(
        storeId,
        [this, alive, storeId](TObject *) {
            if (!alive.IsAlive())
                return;
            // Read when the groups arrive, not at the press: SetUpdating does not turn the edit
            // off, so the text may have changed since, and the text found now is both checked and
            // saved.
            const QString name = edtGroupName->Text();
            FProblemKey = StoreProductPages::GroupNameProblem(
                name, FEditType == TEditType::edtModify ? FGroup->GetStoreProductGroupId() : 0,
                *FGroups);
            // The hint is set before Validate, which asks OnValidate and finds FProblemKey set.
            // Nothing has been written to the group yet, so a refused name leaves it as it was.
            if (!FProblemKey.isEmpty()) {
                edtGroupName->SetHintLabelInvalid(LocaleText(FProblemKey));
                edtGroupName->Validate();
                SetUpdating(false);
                return;
            }
            FGroup->SetName(name);
            // Shared by create and update. FUpdating drops before the result is set because
            // closeEvent refuses to close while it is on.
            const auto saved = [this, alive](TObject *) {
                if (!alive.IsAlive())
                    return;
                SetUpdating(false);
                SetModalResult(ModalResults::mrOk);
            };
            if (FEditType == TEditType::edtModify) {
                FGroup->UpdateStoreProductGroupAsync(
                    saved, [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
                        if (alive.IsAlive())
                            Failed("errors.store-product-group.update-error");
                    });
            } else {
                FGroup->SetSort(FGroups->GetLastIndex());
                FGroup->CreateStoreProductGroupAsync(
                    storeId, saved,
                    [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
                        if (alive.IsAlive())
                            Failed("errors.store-product-group.create-error");
                    });
            }
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                Failed("errors.store-product-group.update-error");
        });
}

// ---- Delete -----------------------------------------------------------------------------------

TFrmDeleteStoreProductGroup::TFrmDeleteStoreProductGroup(const TCreateArgs &AArgs,
                                                         TStoreProductGroup *AGroup)
    : TFendixPopupForm(AArgs), FGroup(AGroup)
{
    setObjectName(QStringLiteral("FrmDeleteStoreProductGroup"));
    setWindowTitle(QStringLiteral("그룹 삭제 팝업"));
    const int inner = kGroupPopupWidth - 2 * kGroupPopupSide;
    panelMain = AddPopupPanel(this, kGroupPopupWidth, kDeleteGroupHeight);
    lblTitle =
        AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"), QString(),
                      QRect(kGroupPopupSide, kGroupPopupTitleTop, inner, kGroupPopupTitleHeight),
                      TAlignment::taLeftJustify, false, this);
    lblTitle->SetEllipsis(true);
    lblDesc =
        AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-captions-regular-red"),
                      QStringLiteral("text.Stores.Groups.DeleteProductAlsoAllGroup"),
                      QRect(kGroupPopupSide, kGroupPopupDescTop, inner, kGroupPopupDescHeight),
                      TAlignment::taLeftJustify, false, this);
    chkDeleteMenuAlso = FrameParts::CheckBox(panelMain, "chkDeleteMenuAlso",
                                             "text.Stores.Groups.AlsoDeleteAllProductsInGroup",
                                             "그룹 안의 메뉴도 모두 삭제");
    chkDeleteMenuAlso->move(kGroupPopupSide, kGroupPopupCheckTop);
    // Deleting the products too is the default. The red description warns of just that, so it is
    // shown from the start and follows the box from here on.
    chkDeleteMenuAlso->SetChecked(true);
    connect(chkDeleteMenuAlso, &TFendixCheckControl::Changed, this,
            [this] { lblDesc->setVisible(chkDeleteMenuAlso->Checked()); });
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, ButtonRow(kDeleteGroupHeight), kGroupPopupButtonGap, "btnCancel",
        QStringLiteral("text.Commons.Cancel"), "btnDelete", QStringLiteral("text.Commons.Delete"));
    btnCancel = buttons.Second;
    btnDelete = buttons.Main;
    connect(btnCancel, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating)
            SetModalResult(ModalResults::mrCancel);
    });
    connect(btnDelete, &TFendixControl::Clicked, this, [this] { actDeleteExecute(); });
    // The two-argument arg() fills both places in one pass, so a group name that itself contains
    // %2 is shown as typed. A group named Tea gives 'Tea' followed by the translated title.
    lblTitle->SetText(QStringLiteral("'%1' %2").arg(
        FGroup != nullptr ? FGroup->GetName() : QString(),
        LocaleText(QStringLiteral("text.Stores.Groups.TitleDeleteGroup"))));
    SetUpdating(false);
}

bool TFrmDeleteStoreProductGroup::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                          TStoreProductGroup &AGroup)
{
    TStoreProductGroup *group = &AGroup;
    return ExecuteMade(AParentForm, ACaller, {},
                       [group](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmDeleteStoreProductGroup(AArgs, group);
                       })
           == ModalResults::mrOk;
}

void TFrmDeleteStoreProductGroup::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmDeleteStoreProductGroup::SetUpdating(bool AValue)
{
    FUpdating = AValue;
    btnDelete->setEnabled(!FUpdating);
    btnCancel->setEnabled(!FUpdating);
}

void TFrmDeleteStoreProductGroup::actDeleteExecute()
{
    if (FGroup == nullptr || FUpdating)
        return;
    SetUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The box is read once, at the press, so unticking it while the delete runs changes only the
    // description.
    FGroup->DeleteStoreProductGroupAsync(
        chkDeleteMenuAlso->Checked(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            SetUpdating(false);
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // Unlike a failed save, which keeps its popup open for another try, a failed delete
            // closes this one, and Execute returns false to the opener.
            SetUpdating(false);
            GroupWarning("errors.store-product-group.delete-error");
            // A failed delete leaves the page as it was.
            SetModalResult(ModalResults::mrCancel);
        });
}
