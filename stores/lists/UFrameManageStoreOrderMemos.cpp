/*
 * Shows a store's saved order memos as rows and lets staff add, reword, delete and reorder them on
 * the server. RefreshContents reads the list, SortMemos orders it, and ShowMemos fills the rows
 * and picks the buttons; a row's button calls back into the page with the memo that row shows.
 * Adding and rewording run in a popup that edits its own copy of the record, and the page reads
 * again once it reports a save. Moves in the reorder mode stay local until they are saved or
 * dropped. Answers arrive later, so the page's callbacks test a lifetime token before touching it,
 * and shared pointers keep the records of a running request alive.
 */
#include "UFrameManageStoreOrderMemos.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameParts.h"
#include "UFrmPopupMessage.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "UPredefinedOrderMemos.h"
#include "UStoreListRules.h"
#include "UUsers.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

using FrameParts::Make;

// Design sizes at 96 DPI.
constexpr int kMemosSide = 24;
constexpr int kMemosTop = 16;
constexpr int kMemosBarHeight = 40;
// 16 + 40 + 16 = 72: the list starts 16 under the bar of buttons.
constexpr int kMemosListTop = kMemosTop + kMemosBarHeight + 16;
constexpr int kMemosRowHeight = 52;
// Counted from the top of one row to the top of the next, so rows of 52 stand 8 apart. It must
// stay above kMemosRowHeight or the rows overlap.
constexpr int kMemosRowStep = 60;
constexpr int kMemosButtonWidth = 128;
constexpr int kMemosSmallButton = 64;

// The popup's room under the counter: the check box, and the explanation under it.
constexpr int kEditUntactGap = 12;
constexpr int kEditUntactHeight = 28;
constexpr int kEditToolTipGap = 6;
constexpr int kEditToolTipHeight = 34;

const QString kMemoKeys = QStringLiteral("text.Stores.StoreOrderMemos.");

// Gives the full text key for a short name: "Add" becomes "text.Stores.StoreOrderMemos.Add". Names
// are read as Latin-1, so keep them plain ASCII.
QString MemoKey(const char *AName)
{
    return kMemoKeys + QLatin1String(AName);
}

} // namespace

// ---- A row -----------------------------------------------------------------------------------

TFrameStoreOrderMemoItem::TFrameStoreOrderMemoItem(QWidget *AParent)
    : TStoreListRow(AParent, "lblContent", "text.Stores.StoreOrderMemos.Modify")
{
    setObjectName(QStringLiteral("FrameStoreOrderMemoItem"));
    panelUntact = Make<TFendixPanel>(panelItem, "panels-rounded-faded-green", "panelUntact");
    lblUntact = FrameParts::Label(panelUntact, "labels-captions-regular-darkgreen", "lblUntact",
                                  "text.Stores.StoreOrderMemos.ForUntact", "비대면");
    lblUntact->SetAlignment(TAlignment::taCenter);
    lblUntact->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnDelete = StoreListParts::Button(panelItem, "buttons-outlined-small-negative", "btnDelete",
                                       "text.Stores.StoreOrderMemos.Delete", "삭제");
    // The move buttons carry drawn arrows as their text: the kit has no arrow pictures.
    btnPrev =
        StoreListParts::Button(panelItem, "buttons-outlined-small-normal", "btnPrev", "", "▲");
    btnNext =
        StoreListParts::Button(panelItem, "buttons-outlined-small-normal", "btnNext", "", "▼");
}

// The row keeps a bare pointer into the page's list and owns nothing. Whoever replaces that list
// has to call this again for the rows, or their buttons would act on a record that is gone. With
// AMemo null the text is emptied and the badge hidden.
void TFrameStoreOrderMemoItem::RefreshContents(TPredefinedOrderMemo *AMemo, bool AChangingOrder,
                                               bool AIsFirstMemo, bool AIsLastMemo)
{
    FMemo = AMemo;
    FChangingOrder = AChangingOrder;
    lblContent->SetText(AMemo ? AMemo->GetContent() : QString());
    panelUntact->setVisible(AMemo && AMemo->GetIsUntact());
    // The two pairs of buttons take turns: moves in the reorder mode, modify and delete outside
    // it. So a memo can't be reworded or deleted from its row while unsaved moves are pending.
    btnPrev->setVisible(AChangingOrder);
    btnNext->setVisible(AChangingOrder);
    btnModify->setVisible(!AChangingOrder);
    btnDelete->setVisible(!AChangingOrder);
    // The first memo can't go further up nor the last further down; a single memo is both, so both
    // arrows are off.
    btnPrev->setEnabled(!AIsFirstMemo);
    btnNext->setEnabled(!AIsLastMemo);
    // The badge and the mode both change the room left for the text, so the row is laid out again
    // after they are set.
    LayOut();
}

// Places the buttons from the right edge inward and gives the text what remains. Both pairs of
// buttons are placed whatever the mode, since only one pair is visible; FChangingOrder decides
// which pair the text has to stop at.
void TFrameStoreOrderMemoItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int buttonTop = px(10);
    const int buttonHeight = std::max(0, height() - px(20));
    const int small = px(kMemosSmallButton);
    int right = width() - px(12);
    // Delete is outermost, modify to its left. In a row 600 wide at 96 DPI, delete starts at 600 -
    // 12 - 64 = 524 and modify at 524 - 8 - 64 = 452; right ends at 444 and the text at 436.
    for (TFendixButton *button : {btnDelete, btnModify}) {
        right -= small;
        button->setGeometry(right, buttonTop, small, buttonHeight);
        right -= px(8);
    }
    // Two arrows of 44 with 8 between, 12 from the edge: in a row 600 wide at 96 DPI they start at
    // 492 and 544, and the text ends at 476.
    const int arrows = width() - px(12) - 2 * px(44) - px(8);
    btnPrev->setGeometry(arrows, buttonTop, px(44), buttonHeight);
    btnNext->setGeometry(arrows + px(44) + px(8), buttonTop, px(44), buttonHeight);
    const int textRight = FChangingOrder ? arrows - px(16) : right - px(8);
    int left = px(16);
    // isHidden asks for the badge's own flag. isVisible would also be false while the page itself
    // is not on screen yet, and the text would then be laid over the badge's place.
    if (!panelUntact->isHidden()) {
        panelUntact->setGeometry(left, (height() - px(24)) / 2, px(52), px(24));
        lblUntact->setGeometry(0, 0, px(52), px(24));
        left += px(52) + px(8);
    }
    PlaceText(left, textRight);
}

// ---- The page --------------------------------------------------------------------------------

TFrameManageStoreOrderMemos::TFrameManageStoreOrderMemos(QWidget *AParent)
    : TFrameStoreListPage(AParent), FMemos(std::make_shared<TPredefinedOrderMemoList>())
{
    setObjectName(QStringLiteral("FrameManageStoreOrderMemos"));
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    lblDesc = FrameParts::Label(panelMain, "labels-body1-regular-grey", "lblDesc",
                                "text.Stores.StoreOrderMemos.DescStoreOrderMemos",
                                "자주 사용하는 고객 요청사항을 관리합니다.");
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblDesc->SetEllipsis(true);
    panelActions1 = Make<TFendixPanel>(panelMain, "panels-background", "panelActions1");
    btnChangeOrder =
        StoreListParts::Button(panelActions1, "buttons-outlined-small-normal", "btnChangeOrder",
                               "text.Stores.StoreOrderMemos.ChangeOrder", "순서 변경");
    btnAddStoreOrderMemo = StoreListParts::Button(
        panelActions1, "buttons-depressed-small-primary", "btnAddStoreOrderMemo",
        "text.Stores.StoreOrderMemos.AddStoreOrderMemo", "요청사항 추가");
    btnMaximumCountReached = StoreListParts::Button(
        panelActions1, "buttons-depressed-small-primary", "btnMaximumCountReached",
        "text.Stores.StoreOrderMemos.MaximumCountReached", "추가 가능 개수 초과");
    // Disabled once here; ShowMemos only switches its visibility. It stands in the add button's
    // place to tell staff why nothing can be added.
    btnMaximumCountReached->setEnabled(false);
    panelActions2 = Make<TFendixPanel>(panelMain, "panels-background", "panelActions2");
    btnCancelOrder = StoreListParts::Button(panelActions2, "buttons-outlined-small-normal",
                                            "btnCancelOrder", "text.Commons.Cancel", "취소");
    btnSaveChanges =
        StoreListParts::Button(panelActions2, "buttons-depressed-small-primary", "btnSaveChanges",
                               "text.Stores.StoreOrderMemos.SaveChanges", "변경 저장");
    boxMemos = new TFendixScrollBox(panelMain);
    boxMemos->setObjectName(QStringLiteral("boxMemos"));
    boxMemos->setFrameShape(QFrame::NoFrame);
    boxMemos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // LayOut sizes panelMemos itself, from the number of rows, so the scroll box must not resize
    // it to its own view.
    boxMemos->setWidgetResizable(false);
    // Made without a parent because setWidget hands the panel to the scroll box, which owns it
    // from then on.
    panelMemos = Make<TFendixPanel>(nullptr, "panels-background", "panelMemos");
    boxMemos->setWidget(panelMemos);
    lblNotFound = FrameParts::Label(panelMain, "labels-body1-regular-grey", "lblNotFound",
                                    "text.Stores.StoreOrderMemos.NotFoundStoreOrderMemos",
                                    "등록된 요청사항이 없습니다.");
    lblNotFound->SetAlignment(TAlignment::taCenter);
    lblNotFound->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblNotFound->hide();
    // Both bars stay hidden until a read has answered, when ShowMemos shows the one that fits the
    // mode.
    panelActions1->hide();
    panelActions2->hide();
    connect(btnChangeOrder, &TFendixButton::Clicked, this, [this] { ChangeOrderClicked(); });
    connect(btnAddStoreOrderMemo, &TFendixButton::Clicked, this, [this] { AddClicked(); });
    connect(btnCancelOrder, &TFendixButton::Clicked, this, [this] { CancelOrderClicked(); });
    connect(btnSaveChanges, &TFendixButton::Clicked, this, [this] { SaveChangesClicked(); });
}

TFrameManageStoreOrderMemos::~TFrameManageStoreOrderMemos() = default;

void TFrameManageStoreOrderMemos::RefreshStore(TStore *)
{
    // The store passed in is not used: the read takes the store id from CurrentUser(), so the
    // current store must already be switched when this is called.
    RefreshContents();
}

void TFrameManageStoreOrderMemos::RefreshContents()
{
    // With the bars hidden, no adding or reordering can be started from a list that is about to be
    // replaced. A failed read leaves them hidden, since only ShowMemos brings them back.
    panelActions1->hide();
    panelActions2->hide();
    // A list of its own for each read: a read still running fills the list it was given.
    auto list = std::make_shared<TPredefinedOrderMemoList>();
    // Numbers the reads so that only the latest counts. If read 1 is still running when read 2
    // begins, FReadSerial is 2; the answer to read 1 carries 1, differs and is dropped, whichever
    // comes first.
    const std::uint64_t read = ++FReadSerial;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    list->ReadPredefinedOrderMemosAsync(
        CurrentUser()->CurrentStoreId(), {}, {QStringLiteral("sort")}, {true},
        [this, alive, list, read](TObject *) {
            if (!alive.IsAlive())
                return;
            // Called before the serial is compared, so an outdated read is reported as ended too.
            ReadEnded();
            // A later read was begun meanwhile (another store, or the page shown again).
            if (read != FReadSerial)
                return;
            // The old list may be destroyed here while the rows still point into it. ShowMemos
            // below gives them the new records, and it has to run in this same callback, before a
            // click can reach a row.
            FMemos = list;
            FChangingOrder = false;
            SortMemos();
            ShowMemos();
        },
        [this, alive, read](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // As in the success case, the end is reported first; an outdated failure then stays
            // silent, because a newer read will decide what the page shows.
            ReadEnded();
            if (read != FReadSerial)
                return;
            emit ReadFailed();
        });
}

void TFrameManageStoreOrderMemos::SortMemos()
{
    // Orders by the same field and direction as the read asks for, so local moves and the server's
    // answer follow one rule.
    FMemos->Sort(QStringLiteral("sort"), true);
}

// Brings the whole page in line with FMemos, FChangingOrder and FSaving. It reads these and
// changes none of them, so callers set the state first and call this last.
void TFrameManageStoreOrderMemos::ShowMemos()
{
    const int count = FMemos->Count();
    const StoreLists::TMemoButtons buttons = StoreLists::MemoButtons(count);
    panelActions1->setVisible(!FChangingOrder);
    panelActions2->setVisible(FChangingOrder);
    btnChangeOrder->setVisible(buttons.ChangeOrder);
    btnAddStoreOrderMemo->setVisible(buttons.Add);
    btnMaximumCountReached->setVisible(buttons.MaximumReached);
    // Both buttons are off while an order is being sent. They come on again only through another
    // call here after FSaving is cleared.
    btnSaveChanges->setEnabled(!FSaving);
    btnCancelOrder->setEnabled(!FSaving);
    lblNotFound->setVisible(count == 0);
    boxMemos->setVisible(count > 0);
    // Makes one row and connects its buttons once. The handlers ask the row for its memo at the
    // time of the click instead of capturing one, so a row filled with another memo later acts on
    // that one, and an emptied row does nothing.
    const auto make = [this] {
        auto *row = new TFrameStoreOrderMemoItem(panelMemos);
        row->InitializeForm();
        const auto onMemo = [this, row](TFendixButton *AButton, auto AAct) {
            connect(AButton, &TFendixButton::Clicked, this, [row, AAct] {
                if (row->Memo() != nullptr)
                    AAct(row->Memo());
            });
        };
        onMemo(row->ModifyButton(), [this](TPredefinedOrderMemo *AMemo) { Modify(AMemo); });
        onMemo(row->DeleteButton(), [this](TPredefinedOrderMemo *AMemo) { Delete(AMemo); });
        onMemo(row->UpButton(), [this](TPredefinedOrderMemo *AMemo) { ChangeSort(AMemo, true); });
        onMemo(row->DownButton(),
               [this](TPredefinedOrderMemo *AMemo) { ChangeSort(AMemo, false); });
        return row;
    };
    // An index from 0 up fills the row with that memo. A negative index empties it, which drops
    // its pointer to a record of an earlier list.
    FFrameList.Show(count, make, [this, count](TFrameStoreOrderMemoItem *ARow, int AIndex) {
        if (AIndex >= 0)
            ARow->RefreshContents(FMemos->GetItem(AIndex), FChangingOrder, AIndex == 0,
                                  AIndex == count - 1);
        else
            ARow->RefreshContents(nullptr, false, true, true);
    });
    // Comes after the rows are set, because the height of the scrolled panel depends on how many
    // there are.
    LayOut();
}

void TFrameManageStoreOrderMemos::ChangeOrderClicked()
{
    // An order needs at least two memos. The mode test also keeps a second call from accepting
    // moves already made, which would leave cancel nothing to go back to.
    if (FChangingOrder || FMemos->Count() < 2)
        return;
    // The base "취소" goes back to.
    FMemos->AcceptChanges();
    FChangingOrder = true;
    ShowMemos();
}

// Works out the move on a plain copy of ids and sort values, then writes the result back. Nothing
// is sent: the new values live in FMemos until SaveChangesClicked or CancelOrderClicked. While a
// save is running moves are refused, so the page keeps showing the order that was sent.
void TFrameManageStoreOrderMemos::ChangeSort(TPredefinedOrderMemo *AMemo, bool AUp)
{
    if (!FChangingOrder || FSaving || AMemo == nullptr)
        return;
    std::vector<StoreLists::TMemoPlace> places;
    for (const TPredefinedOrderMemo *memo : *FMemos)
        places.push_back({memo->GetPredefinedOrderMemoId(), memo->GetSort()});
    // False means there is nothing to change, so the records and rows stay as they are.
    if (!StoreLists::MoveMemo(places, AMemo->GetPredefinedOrderMemoId(), AUp))
        return;
    // Matched by id, not by position, so it does not matter in which order MoveMemo leaves the
    // places.
    for (const StoreLists::TMemoPlace &place : places)
        for (TPredefinedOrderMemo *memo : *FMemos)
            if (memo->GetPredefinedOrderMemoId() == place.Id && memo->GetSort() != place.Sort)
                memo->SetSort(place.Sort);
    // The list itself has to be put in the new order: rows are filled by list index, and saving
    // sends the ids in list order. Without this the move would be neither seen nor saved.
    SortMemos();
    ShowMemos();
}

void TFrameManageStoreOrderMemos::CancelOrderClicked()
{
    if (!FChangingOrder || FSaving)
        return;
    // Values first, then the order: sorting before the discard would arrange the list by the moved
    // values.
    FMemos->DiscardChanges();
    SortMemos();
    FChangingOrder = false;
    ShowMemos();
}

void TFrameManageStoreOrderMemos::SaveChangesClicked()
{
    // One request for the whole order, however often the button is pressed meanwhile.
    if (!FChangingOrder || FSaving)
        return;
    // With fewer than two memos there is no order to send, so the mode is simply left as if
    // cancelled.
    if (FMemos->Count() < 2) {
        CancelOrderClicked();
        return;
    }
    // The request carries ids alone, and their place in the vector is the order. Rows showing
    // memos 8, 7, 9 from top to bottom send {8, 7, 9}.
    std::vector<int> ids;
    for (const TPredefinedOrderMemo *memo : *FMemos)
        ids.push_back(memo->GetPredefinedOrderMemoId());
    // Set before ShowMemos, which reads it to switch off save and cancel.
    FSaving = true;
    ShowMemos();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The callback holds the very list that was sent. A read answered meanwhile puts another list
    // into FMemos, and AcceptChanges must not land on that one.
    const std::shared_ptr<TPredefinedOrderMemoList> list = FMemos;
    list->UpdateSortOfPredefinedOrderMemosAsync(
        CurrentUser()->CurrentStoreId(), ids,
        [this, alive, list](TObject *) {
            if (!alive.IsAlive())
                return;
            FSaving = false;
            StoreListParts::ShowToast(MemoKey("successSortStoreOrderMemos"), TToastType::totInfo);
            list->AcceptChanges();
            // The reorder mode ends when this read answers, not here; until then both bars are
            // hidden.
            RefreshContents();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // Only the saving flag is cleared. The mode and the moved order remain, so staff can
            // press save again or cancel.
            FSaving = false;
            StoreListParts::ShowToast(MemoKey("failedToSortStoreOrderMemos"),
                                      TToastType::totWarning);
            ShowMemos();
        });
}

void TFrameManageStoreOrderMemos::AddClicked()
{
    // Checks the limit again here, since this is a public method that can be called without the
    // button being visible.
    if (FChangingOrder || FMemos->Count() >= StoreLists::kMemoMaxCount)
        return;
    if (TFrmEditStoreOrderMemo::Execute(nullptr))
        RefreshContents();
}

void TFrameManageStoreOrderMemos::Modify(TPredefinedOrderMemo *AMemo)
{
    // AMemo is only copied into the popup. The list's record keeps its old text until the new
    // read, so a cancelled or failed edit leaves nothing to undo.
    if (TFrmEditStoreOrderMemo::Execute(AMemo))
        RefreshContents();
}

void TFrameManageStoreOrderMemos::Delete(TPredefinedOrderMemo *AMemo)
{
    // The list stays this page's until the question ends: a read ending meanwhile replaces the
    // list, which AMemo then outlives.
    const std::shared_ptr<TPredefinedOrderMemoList> keep = FMemos;
    const QString title = LocaleText(MemoKey("TitleDeleteStoreOrderMemo"));
    const QString desc = QLatin1Char('`') + AMemo->GetContent() + QLatin1Char('`');
    // Only an explicit delete goes on; any other way the question ends leaves the memo alone.
    if (TFrmPopupMessage::ShowPopup(MainForm(), this, title, desc,
                                    {ModalResults::mrCancel, ModalResults::mrDelete},
                                    ModalResults::mrDelete, TPopupMsgType::pmtInfo)
        != ModalResults::mrDelete)
        return;
    // A record of the request's own: a read meanwhile replaces the list.
    auto memo = std::make_shared<TPredefinedOrderMemo>();
    // Copied while keep still holds the list AMemo belongs to. The request then runs on the copy,
    // which both callbacks keep alive.
    memo->FromModel(*AMemo, TAssignOp::aoCopy);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    memo->DeletePredefinedOrderMemoAsync(
        CurrentUser()->CurrentStoreId(),
        [this, alive, memo](TObject *) {
            if (!alive.IsAlive())
                return;
            StoreListParts::ShowToast(MemoKey("successDeleteStoreOrderMemo"), TToastType::totInfo);
            RefreshContents();
        },
        [alive, memo](TObject *, int, const TGqlErrors &, const QString &) {
            // Nothing is read again after a failure: the list was not touched, so the row is still
            // there to try again.
            if (alive.IsAlive())
                StoreListParts::ShowToast(MemoKey("FailedToDeleteStoreOrderMemo"),
                                          TToastType::totWarning);
        });
}

std::vector<TFrameStoreOrderMemoItem *> TFrameManageStoreOrderMemos::Rows() const
{
    return FFrameList.Shown();
}

void TFrameManageStoreOrderMemos::resizeEvent(QResizeEvent *AEvent)
{
    TFrameStoreListPage::resizeEvent(AEvent);
    LayOut();
}

void TFrameManageStoreOrderMemos::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    // The content is capped at kContentMaxWidth. If the cap does not apply, a page 800 wide at 96
    // DPI has inner = 800 - 48 = 752, the bars start at 24 + 752 - 264 = 512, and the description
    // is 472 wide, ending 16 before them.
    const int inner = std::min(width() - 2 * px(kMemosSide), px(kContentMaxWidth));
    const int left = px(kMemosSide);
    const int buttonWidth = px(kMemosButtonWidth);
    const int actionsWidth = 2 * buttonWidth + px(8);
    // Both bars take the same place, as ShowMemos shows one at a time.
    for (TFendixPanel *panel : {panelActions1, panelActions2})
        panel->setGeometry(left + inner - actionsWidth, px(kMemosTop), actionsWidth,
                           px(kMemosBarHeight));
    lblDesc->setGeometry(left, px(kMemosTop), std::max(0, inner - actionsWidth - px(16)),
                         px(kMemosBarHeight));
    // 36 high with 2 above leaves 2 below in the bar of 40.
    const int barHeight = px(kMemosBarHeight - 4);
    // Right-aligned: the add button (or its disabled stand-in) last.
    btnAddStoreOrderMemo->setGeometry(buttonWidth + px(8), px(2), buttonWidth, barHeight);
    btnMaximumCountReached->setGeometry(buttonWidth + px(8), px(2), buttonWidth, barHeight);
    btnChangeOrder->setGeometry(0, px(2), buttonWidth, barHeight);
    btnCancelOrder->setGeometry(0, px(2), buttonWidth, barHeight);
    btnSaveChanges->setGeometry(buttonWidth + px(8), px(2), buttonWidth, barHeight);

    const int listTop = px(kMemosListTop);
    const int listHeight = std::max(0, height() - listTop - px(16));
    boxMemos->setGeometry(left, listTop, inner, listHeight);
    const int rows = FFrameList.Count();
    // The last row adds its height, not a full step, so no gap trails it: three rows need 2 * 60 +
    // 52 = 172.
    const int rowsHeight = rows > 0 ? px(kMemosRowStep) * (rows - 1) + px(kMemosRowHeight) : 0;
    // Room for the scroll bar is taken off only when the rows are taller than the view; otherwise
    // the bar would cover the buttons at their right end.
    const int rowWidth =
        inner - (rowsHeight > listHeight ? boxMemos->verticalScrollBar()->sizeHint().width() : 0);
    panelMemos->resize(rowWidth, rowsHeight);
    FFrameList.Place(0, 0, rowWidth, px(kMemosRowHeight), px(kMemosRowStep));
    lblNotFound->setGeometry(left, listTop + px(80), inner, px(32));
}

// ---- The edit popup --------------------------------------------------------------------------

namespace {

// Describes the popup to its base class; adding and rewording differ only in their texts.
// ExtraHeight is 12 + 28 + 6 + 34 - 8 = 72, the room for the check box and the explanation, kept
// even while the explanation is hidden so that the popup does not change size.
TFrmStoreListTextPopup::TLook MemoLook(bool AAdding)
{
    TFrmStoreListTextPopup::TLook look;
    look.Width = 460;
    look.BoxHeight = 96;
    // The buttons stand 16 under the explanation, 8 closer than under a counter.
    look.ExtraHeight =
        kEditUntactGap + kEditUntactHeight + kEditToolTipGap + kEditToolTipHeight - 8;
    look.TitleKey = MemoKey(AAdding ? "TitleAddStoreOrderMemo" : "TitleModifyStoreOrderMemo");
    look.DescKey = MemoKey(AAdding ? "DescAddStoreOrderMemo" : "DescModifyStoreOrderMemo");
    look.ErrorKey = MemoKey("errorOver40");
    look.ConfirmKey = MemoKey(AAdding ? "Add" : "ConfirmModify");
    return look;
}

} // namespace

// A null AMemo means adding. Otherwise the record is copied, so typing here does not alter the
// page's list, and the popup does not depend on that list staying alive.
TFrmEditStoreOrderMemo::TFrmEditStoreOrderMemo(const TCreateArgs &AArgs,
                                               const TPredefinedOrderMemo *AMemo)
    : TFrmStoreListTextPopup(AArgs, MemoLook(AMemo == nullptr)),
      FMemo(std::make_shared<TPredefinedOrderMemo>()), FAdding(AMemo == nullptr)
{
    setObjectName(QStringLiteral("FrmEditStoreOrderMemo"));
    if (AMemo != nullptr)
        FMemo->FromModel(*AMemo, TAssignOp::aoCopy);
    const QRect box = BoxRect();
    const int inner = box.width();
    AddPopupLabel(panelMain, "lblEditTitle", QStringLiteral("labels-captions-medium-black"),
                  MemoKey(FAdding ? "StoreOrderMemoToAdd" : "StoreOrderMemo"),
                  QRect(box.left(), box.top() - 22, inner, 20), TAlignment::taLeftJustify);
    memoStoreOrderMemo = Make<TFendixMemoEdit>(panelMain, "edits-memo", "memoStoreOrderMemo");
    memoStoreOrderMemo->SetAllowReturn(false);
    memoStoreOrderMemo->setGeometry(box);
    const int untactTop = ExtraTop() + kEditUntactGap;
    chkForUntact =
        FrameParts::CheckBox(panelMain, "chkForUntact",
                             "text.Stores.StoreOrderMemos.ForUntactRequest", "비대면 배달 요청");
    chkForUntact->move(box.left(), untactTop);
    imgInfo = new TFendixImage(panelMain);
    imgInfo->setObjectName(QStringLiteral("imgInfo"));
    imgInfo->SetImage(StoreListParts::InfoIcon(18));
    // 5 down centres the icon of 18 in the check box's height of 28.
    imgInfo->setGeometry(box.left() + 150, untactTop + 5, 18, 18);
    // The explanation opens under the check box, in the room above the buttons.
    panelToolTip = Make<TFendixPanel>(panelMain, "panels-tooltip", "panelToolTip");
    auto *lblToolTip = FrameParts::Label(panelToolTip, "labels-captions-regular-white",
                                         "lblToolTip", "text.Stores.StoreOrderMemos.DescUntact",
                                         "선결제인 경우 자동으로 비대면 배달 요청으로 설정됩니다.");
    lblToolTip->SetAlignment(TAlignment::taCenter);
    lblToolTip->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // Starts 12 + 28 + 6 = 46 under ExtraTop() and ends at 80, which is 8 past the extra room of
    // 72.
    panelToolTip->setGeometry(box.left(), untactTop + kEditUntactHeight + kEditToolTipGap, inner,
                              kEditToolTipHeight);
    lblToolTip->setGeometry(0, 0, inner, kEditToolTipHeight);
    panelToolTip->hide();

    // The first text and tick are set before the signals are connected, so TextChanged and the
    // icon's visibility are brought up to date by hand. Otherwise the popup would open with a
    // counter that does not match the text.
    memoStoreOrderMemo->SetText(FAdding ? QString() : FMemo->GetContent());
    chkForUntact->SetChecked(!FAdding && FMemo->GetIsUntact());
    imgInfo->setVisible(chkForUntact->Checked());
    TextChanged();
    connect(memoStoreOrderMemo, &TFendixMemoEdit::Changed, this, [this] { TextChanged(); });
    // The icon belongs to a ticked box. Unticking also closes the explanation, which could not be
    // closed by the icon once that is hidden; ticking does not open it.
    connect(chkForUntact, &TFendixCheckBox::Changed, this, [this] {
        imgInfo->setVisible(chkForUntact->Checked());
        if (!chkForUntact->Checked())
            panelToolTip->hide();
    });
    connect(imgInfo, &TFendixImage::Clicked, this,
            [this] { panelToolTip->setVisible(panelToolTip->isHidden()); });
    // Installed last, because eventFilter uses panelToolTip, which has no value until it is made
    // above.
    panelMain->installEventFilter(this);
}

TFrmEditStoreOrderMemo::~TFrmEditStoreOrderMemo() = default;

bool TFrmEditStoreOrderMemo::Execute(const TPredefinedOrderMemo *AMemo)
{
    // AMemo is needed only while the form is being made, as the constructor copies it. Closing in
    // any way but mrOk gives false, and the page then skips its read.
    return ExecuteMade(MainForm(), nullptr, {},
                       [AMemo](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmEditStoreOrderMemo(AArgs, AMemo);
                       })
           == ModalResults::mrOk;
}

bool TFrmEditStoreOrderMemo::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A press anywhere else in the popup puts the explanation away.
    if (AEvent->type() == QEvent::MouseButtonPress && AWatched == panelMain)
        panelToolTip->hide();
    // The press is not swallowed: the base class still handles the event and decides the result.
    return TFrmStoreListTextPopup::eventFilter(AWatched, AEvent);
}

QWidget *TFrmEditStoreOrderMemo::TypingTarget() const
{
    return memoStoreOrderMemo->InnerMemo();
}

// Runs on each change of the text, and once from the constructor. It cuts what is too long, then
// passes the outcome to ShowCheck, with the limit reached as the sign for the warning.
void TFrmEditStoreOrderMemo::TextChanged()
{
    const StoreLists::TTextCheck check = StoreLists::CheckMemoText(memoStoreOrderMemo->Text());
    if (check.Cut) {
        // Typing or pasting past the limit keeps the first 40 characters, whole.
        const QSignalBlocker quiet(memoStoreOrderMemo);
        // The blocker above keeps this from firing Changed and entering TextChanged again.
        // Replacing the text loses the caret, so it is put at the end: after a paste of 43 plain
        // letters, 40 remain and the caret stands at 40.
        memoStoreOrderMemo->SetText(check.Text);
        memoStoreOrderMemo->SetSelStart(static_cast<int>(check.Text.size()));
    }
    ShowCheck(check, check.AtLimit);
}

void TFrmEditStoreOrderMemo::ConfirmClicked()
{
    // Checked afresh from the box, and check.Text is what gets saved, not the raw text. IsUpdating
    // stops a second press from sending the memo twice.
    const StoreLists::TTextCheck check = StoreLists::CheckMemoText(memoStoreOrderMemo->Text());
    if (IsUpdating() || !check.CanConfirm)
        return;
    FMemo->SetContent(check.Text);
    FMemo->SetIsUntact(chkForUntact->Checked());
    // Local copies let the sending function work without the popup: it captures the flag and the
    // shared record, not this.
    const bool adding = FAdding;
    const std::shared_ptr<TPredefinedOrderMemo> memo = FMemo;
    Save(
        [adding, memo](const TSaveEnded &AEnded) {
            // AEnded is only a reference here, and the answer comes after this function has
            // returned, so the callbacks take a copy of it. They hold memo too, which keeps the
            // record alive until then.
            const auto done = [AEnded, memo](TObject *) { AEnded(true); };
            const auto failed = [AEnded, memo](TObject *, int, const TGqlErrors &,
                                               const QString &) { AEnded(false); };
            // Creating needs the store id to say where the memo belongs; updating works from the
            // copied record alone.
            if (adding)
                memo->CreatePredefinedOrderMemoAsync(CurrentUser()->CurrentStoreId(), done, failed);
            else
                memo->UpdatePredefinedOrderMemoAsync(done, failed);
        },
        MemoKey(adding ? "FailedToAddStoreOrderMemo" : "FailedToModifyStoreOrderMemo"),
        MemoKey(adding ? "successAddStoreOrderMemo" : "successModifyStoreOrderMemo"));
}
