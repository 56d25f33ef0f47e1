// The store's list pages against the stand-in: the order memos (the ten-memo limit, the
// 40-character popup, the reorder sent once as the whole order, a cancel that sends nothing),
// the rider messages (the one-time move of the local file's messages, the 15-character popup
// that sends the trimmed text, the error state and its refresh) and the ingredient origins (the
// 200-character edit saved on the server, the printer reminder, the origin test receipt's bytes
// against their golden file); pictures in both style sets, small and large.

#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "TestPaths.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrameManageStoreIngredientOrigins.h"
#include "UFrameManageStoreOrderMemos.h"
#include "UFrameManageStorePredefinedRiderMessages.h"
#include "UFrmPopupMessage.h"
#include "UFrmToastMessage.h"
#include "UPredefinedOrderMemos.h"
#include "UPrinterDeviceSettings.h"
#include "UReceiptPrinterHelpers.h"
#include "UStoreMessages.h"
#include "UStorePredefinedRiderMessages.h"
#include "UStores.h"
#include "UUsers.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace action_test;

namespace {

// An ACount of zero or less gives an empty text.
QString Repeat(const QString &AText, int ACount)
{
    QString text;
    for (int i = 0; i < ACount; ++i)
        text += AText;
    return text;
}

// Takes several code units but counts as one character: the tests below expect 39 letters and one
// of these to read 40/40. A limit that counted code units would cut it in the middle.
const QString kFamily =
    QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");

// A list page made, styled and shown on the host filling it, as the store-management page holds
// its tabs.
template <class T> T *ShowListPage(TFrameHost &AHost)
{
    // The host's Back is handed over as the parent, yet the tests delete the page themselves,
    // before the fixture's own teardown.
    auto *page = new T(AHost.Back);
    page->InitializeForm();
    page->setGeometry(AHost.Back->rect());
    page->show();
    return page;
}

// ---- Order memos -----------------------------------------------------------------------------

class MemoPage : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        Page = ShowListPage<TFrameManageStoreOrderMemos>(*MainForm);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the page is gone before the base fixture takes
        // down the form it stands on.
        delete Page;
        OrderActionTest::TearDown();
    }
    void Refresh()
    {
        // The count is taken before the read starts and the wait is for it to grow, since a read
        // that brings the same list again changes nothing else to wait for. A failed ASSERT in
        // this helper leaves the helper only; the test itself goes on.
        const int ended = Page->ReadsEnded();
        Page->RefreshContents();
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    }
    // Copies the shown texts in the page's row order, so the result can still be compared after
    // the page has replaced its rows.
    [[nodiscard]] std::vector<QString> Rows() const
    {
        std::vector<QString> rows;
        for (const TFrameStoreOrderMemoItem *row : Page->Rows())
            rows.push_back(row->TextLabel()->Text());
        return rows;
    }
    void AddOnServer(const QString &AContent)
    {
        TPredefinedOrderMemo memo;
        memo.SetContent(AContent);
        bool done = false;
        // Goes past the page, which therefore does not show the memo until its next Refresh. Both
        // callbacks set done, so a refused creation ends the wait at once with its own failure
        // message. The callbacks write to a local here, which is why the function waits for them
        // before it returns.
        memo.CreatePredefinedOrderMemoAsync(
            TStandInSession::kStoreId, [&done](TObject *) { done = true; },
            [&done](TObject *, int, const TGqlErrors &, const QString &) {
                ADD_FAILURE() << "memo not created";
                done = true;
            });
        ASSERT_TRUE(ProcessEventsUntil([&done] { return done; }));
    }

    TFrameManageStoreOrderMemos *Page = nullptr;
};

const QString kMemo1 = QStringLiteral("문 앞에 놓아 주세요");
const QString kMemo2 = QStringLiteral("벨 누르지 마세요");
const QString kMemo3 = QStringLiteral("수저 빼 주세요");

// The count goes from three memos to four through the popup and then to ten by six creations on
// the server: 3 + 1 + 6 = 10. Ten is where the add button gives way to the disabled one.
TEST_F(MemoPage, TheAddPopupKeepsFortyCharactersAndTheTenthMemoEndsAdding)
{
    Refresh();
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo1, kMemo2, kMemo3}));
    EXPECT_TRUE(Page->Rows()[0]->UntactBadge()->isVisible());
    EXPECT_FALSE(Page->Rows()[1]->UntactBadge()->isVisible());
    EXPECT_TRUE(Page->ChangeOrderButton()->isVisible());
    EXPECT_TRUE(Page->AddButton()->isVisible());
    EXPECT_FALSE(Page->MaximumReachedButton()->isVisible());

    // 39 letters and two emoji typed: the 41st character never arrives, the emoji stays whole.
    const QString typed = Repeat(QStringLiteral("가"), 39) + kFamily + kFamily;
    const QString kept = Repeat(QStringLiteral("가"), 39) + kFamily;
    bool checked = false;
    // The handler is registered before the click that opens the popup, because that click returns
    // only once the popup has closed. Registered afterwards, it would find no popup to act on.
    WhenShown<TFrmEditStoreOrderMemo>([&](TFrmEditStoreOrderMemo *APopup) {
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled()) << "nothing typed yet";
        // Staff type at once, without a click into the box first.
        EXPECT_EQ(APopup->focusWidget(), APopup->Edit()->InnerMemo());
        TypeInto(APopup->Edit(), typed);
        EXPECT_EQ(APopup->Edit()->Text(), kept);
        EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("40/40"));
        // At exactly 40 the label is a warning and not a refusal, which is why the confirm button
        // stays enabled beside it.
        EXPECT_TRUE(APopup->ErrorLabel()->isVisible());
        EXPECT_TRUE(APopup->ConfirmButton()->isEnabled());
        EXPECT_FALSE(APopup->InfoImage()->isVisible());
        ClickOn(APopup->UntactBox());
        EXPECT_TRUE(APopup->InfoImage()->isVisible());
        ClickOn(APopup->InfoImage());
        EXPECT_TRUE(APopup->ToolTip()->isVisible());
        // Set before the confirm click, as the last step that proves the handler ran through its
        // checks.
        checked = true;
        ClickOn(APopup->ConfirmButton());
    });
    const int ended = Page->ReadsEnded();
    ClickOn(Page->AddButton());
    // Without this check a popup that did not open would skip the expectations in the handler
    // unnoticed.
    ASSERT_TRUE(checked);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    const auto created = Session.Variables("createPredefinedOrderMemo");
    ASSERT_EQ(created.size(), 1U);
    EXPECT_EQ(created[0]["data"]["content"], kept.toStdString());
    EXPECT_EQ(created[0]["data"]["isUntact"], true);
    ASSERT_EQ(Rows().size(), 4U);
    EXPECT_EQ(Rows()[3], kept);

    // The list has four rows here, so the numbers 5 to 10 name the fifth to the tenth memo.
    for (int i = 5; i <= 10; ++i)
        AddOnServer(QStringLiteral("요청 %1").arg(i));
    Refresh();
    EXPECT_EQ(Rows().size(), 10U);
    EXPECT_FALSE(Page->AddButton()->isVisible());
    EXPECT_TRUE(Page->MaximumReachedButton()->isVisible());
    EXPECT_FALSE(Page->MaximumReachedButton()->isEnabled());
    // The hidden button cannot be clicked, so its handler is called directly: it has to refuse by
    // itself when ten memos exist.
    Page->AddClicked();
    EXPECT_EQ(VisibleTopLevel<TFrmEditStoreOrderMemo>(), nullptr);
}

TEST_F(MemoPage, TheNewOrderIsSentOnceAndCancelSendsNothing)
{
    Refresh();
    ClickOn(Page->ChangeOrderButton());
    ASSERT_TRUE(Page->IsChangingOrder());
    EXPECT_TRUE(Page->CancelOrderButton()->isVisible());
    EXPECT_FALSE(Page->Rows()[0]->UpButton()->isEnabled());
    EXPECT_FALSE(Page->Rows()[2]->DownButton()->isEnabled());
    EXPECT_FALSE(Page->Rows()[0]->ModifyButton()->isVisible());
    // Moves in order mode change the page's rows alone; the cancel below brings back the order
    // read from the server.
    ClickOn(Page->Rows()[1]->UpButton());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo2, kMemo1, kMemo3}));
    ClickOn(Page->CancelOrderButton());
    EXPECT_FALSE(Page->IsChangingOrder());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo1, kMemo2, kMemo3}));

    ClickOn(Page->ChangeOrderButton());
    ClickOn(Page->Rows()[2]->UpButton());
    // The first click turned 1, 2, 3 into 1, 3, 2, so the third memo now stands in row 1 and this
    // click makes it 3, 1, 2. Rows are looked up again after the first move because the memo's row
    // has changed.
    ClickOn(Page->Rows()[1]->UpButton());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo3, kMemo1, kMemo2}));
    const int ended = Page->ReadsEnded();
    // A second and a third press while the first is under way send nothing more.
    ClickOn(Page->SaveChangesButton());
    // Called directly, so that it is the handler's own check for a running save that is tested and
    // not a disabled button swallowing the click.
    Page->SaveChangesClicked();
    Page->SaveChangesClicked();
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    const auto sorts = Session.Variables("updateSortOfPredefinedOrderMemos");
    // Two moves and three presses still make one request, carrying the ids of the whole list in
    // their new order.
    ASSERT_EQ(sorts.size(), 1U);
    EXPECT_EQ(sorts[0]["data"]["predefinedOrderMemoIds"], json::array({3, 1, 2}));
    EXPECT_FALSE(Page->IsChangingOrder());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo3, kMemo1, kMemo2}));
}

TEST_F(MemoPage, AFailedSaveKeepsTheMovedOrderUntilCancel)
{
    Refresh();
    Session.Server().Control(
        "fail", {{"operationName", "updateSortOfPredefinedOrderMemos"}, {"status", 500}});
    ClickOn(Page->ChangeOrderButton());
    ClickOn(Page->Rows()[0]->DownButton());
    ClickOn(Page->SaveChangesButton());
    // Waits for the end of the save and not for a read, because after a failure the moved rows are
    // meant to stay as they are.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->IsSaving(); }));
    EXPECT_TRUE(Page->IsChangingOrder());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo2, kMemo1, kMemo3}));
    EXPECT_EQ(Toast(), T("text.Stores.StoreOrderMemos.failedToSortStoreOrderMemos"));
    ClickOn(Page->CancelOrderButton());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo1, kMemo2, kMemo3}));
}

// A read still under way when the page was read again is not taken when it ends: it would put
// back a list older than the one shown, dropping the moves of order mode (after a store switch,
// the other store's memos).
TEST_F(MemoPage, AnEarlierReadEndingLateIsNotTaken)
{
    // The hold catches a single request: the Refresh below sends the same operation and is
    // answered while this first one is still kept back.
    Session.Server().Control("delay", {{"operationName", "predefinedOrderMemos"}, {"hold", true}});
    Page->RefreshContents();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Session.Server().Control("held", json::object())["held"] == 1; }));
    Refresh();
    ClickOn(Page->ChangeOrderButton());
    ClickOn(Page->Rows()[1]->UpButton());
    ASSERT_EQ(Rows(), (std::vector<QString>{kMemo2, kMemo1, kMemo3}));

    // Taken after the second read has ended, so the next rise of the count can come only from the
    // released one. The page counts a read whose result it drops, which is what makes the wait
    // below possible.
    const int ended = Page->ReadsEnded();
    Session.Server().Control("release", json::object());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    EXPECT_TRUE(Page->IsChangingOrder());
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo2, kMemo1, kMemo3}));
}

// A read that ends while staff are asked whether to delete a memo replaces the page's list: the
// memo asked about is still read whole when the answer comes, and it is the one deleted.
TEST_F(MemoPage, AMemoDeletedWhileTheListIsReadAgainIsTheOneDeleted)
{
    Refresh();
    Session.Server().Control("delay", {{"operationName", "predefinedOrderMemos"}, {"hold", true}});
    Page->RefreshContents();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Session.Server().Control("held", json::object())["held"] == 1; }));
    const int ended = Page->ReadsEnded();
    bool readMeanwhile = false;
    // Runs while the question is open: the held read is released and its list arrives before the
    // answer is given. The modal result is then set directly to the delete answer.
    WhenShown<TFrmPopupMessage>([&](TFrmPopupMessage *AQuestion) {
        Session.Server().Control("release", json::object());
        readMeanwhile = ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; });
        AQuestion->SetModalResult(ModalResults::mrDelete);
    });
    ClickOn(Page->Rows()[1]->DeleteButton());
    // Proves that the list was replaced before the answer; without that the rest of the test would
    // show nothing.
    ASSERT_TRUE(readMeanwhile);
    // Two reads have to end after the count was taken. With ended at 1, the released read makes it
    // 2 and the read after the deletion makes it 3, so waiting for more than 1 would stop too
    // early.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended + 1; }));
    const auto deleted = Session.Variables("deletePredefinedOrderMemo");
    ASSERT_EQ(deleted.size(), 1U);
    // The id belongs to the second memo, whose row was clicked before the list was replaced.
    EXPECT_EQ(deleted[0]["conditions"]["predefinedOrderMemoId"], 2) << deleted[0].dump();
    EXPECT_EQ(Rows(), (std::vector<QString>{kMemo1, kMemo3}));
}

// Esc while the popup's save is under way leaves the popup to the save's end: the save then
// says how it went and the list is read again, so staff do not add the memo a second time.
TEST_F(MemoPage, EscDuringASaveLeavesThePopupToTheSavesEnd)
{
    Refresh();
    Session.Server().Control("delay",
                             {{"operationName", "createPredefinedOrderMemo"}, {"hold", true}});
    bool stayed = false;
    WhenShown<TFrmEditStoreOrderMemo>([&](TFrmEditStoreOrderMemo *APopup) {
        TypeInto(APopup->Edit(), QStringLiteral("포크 주세요"));
        ClickOn(APopup->ConfirmButton());
        ProcessEventsUntil(
            [&] { return Session.Server().Control("held", json::object())["held"] == 1; });
        // The popup may have no focused widget during the save, in which case the key goes to the
        // popup itself.
        PressKey(APopup->focusWidget() ? APopup->focusWidget() : APopup, Qt::Key_Escape);
        // Read before the release, since the end of the save closes the popup and would make the
        // answer false for another reason.
        stayed = APopup->isVisible();
        // Has to happen inside the handler: the popup stays until its save ends, so the click that
        // opened it would otherwise not return.
        Session.Server().Control("release", json::object());
    });
    const int ended = Page->ReadsEnded();
    ClickOn(Page->AddButton());
    ASSERT_TRUE(stayed);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    // The save's own message is still shown although Esc was pressed meanwhile.
    EXPECT_EQ(Toast(), T("text.Stores.StoreOrderMemos.successAddStoreOrderMemo"));
    EXPECT_EQ(Rows().size(), 4U);
}

// ---- Rider messages --------------------------------------------------------------------------

// The local file of ready-made messages as an older version left it.
bool WriteLocalMessages()
{
    const QString path = TStoreMessageList::FilePath();
    // Makes the missing folders on the path, as opening a file for writing does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The texts and their order must match kLocalMessages below, which the tests compare the
    // page's rows with.
    const json messages =
        json::array({{{"storeMessageId", 1}, {"storeMessage", "도착하면 전화 주세요"}},
                     {{"storeMessageId", 2}, {"storeMessage", "벨 누르지 말아 주세요"}},
                     {{"storeMessageId", 3}, {"storeMessage", "문 앞에 두세요"}}});
    // A failed write returns -1 and so gives false. The file is closed when the function ends,
    // which puts the bytes on disk before a page reads them.
    return file.write(QByteArray::fromStdString(messages.dump())) > 0;
}

class RiderMessagePage : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        // The file and the list in memory outlive a single test, so both are emptied before and
        // after each one. A file left behind would be moved to the next test's server and add rows
        // it does not expect.
        QFile::remove(TStoreMessageList::FilePath());
        StoreMessages().ClearList();
        Page = ShowListPage<TFrameManageStorePredefinedRiderMessages>(*MainForm);
    }
    void TearDown() override
    {
        delete Page;
        QFile::remove(TStoreMessageList::FilePath());
        StoreMessages().ClearList();
        OrderActionTest::TearDown();
    }
    // Runs AStart, or a plain refresh when none is given, and waits for a read to end. The count
    // is taken before AStart because an action that opens a popup may save and read again before
    // it returns.
    void Refresh(const std::function<void()> &AStart = {})
    {
        const int ended = Page->ReadsEnded();
        if (AStart)
            AStart();
        else
            Page->RefreshContents();
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    }
    [[nodiscard]] std::vector<QString> Rows() const
    {
        std::vector<QString> rows;
        for (const auto *row : Page->Rows())
            rows.push_back(row->TextLabel()->Text());
        return rows;
    }
    TFrameManageStorePredefinedRiderMessages *Page = nullptr;
};

const std::vector<QString> kLocalMessages{QStringLiteral("도착하면 전화 주세요"),
                                          QStringLiteral("벨 누르지 말아 주세요"),
                                          QStringLiteral("문 앞에 두세요")};

TEST_F(RiderMessagePage, TheLocalMessagesMoveToTheServerOnce)
{
    ASSERT_TRUE(WriteLocalMessages());
    Refresh();
    EXPECT_EQ(Rows(), kLocalMessages);
    EXPECT_FALSE(Page->ErrorPanel()->isVisible());
    // With the file gone the move cannot be repeated, which the single create request at the end
    // confirms.
    EXPECT_FALSE(QFile::exists(TStoreMessageList::FilePath()));
    Refresh();
    EXPECT_EQ(Rows(), kLocalMessages);
    EXPECT_EQ(Session.Variables("createStoreDefaultPredefinedRiderMessages").size(), 1U);
}

TEST_F(RiderMessagePage, TheModifyPopupSendsTheTrimmedTextOfAtMostFifteen)
{
    ASSERT_TRUE(WriteLocalMessages());
    Refresh();
    ASSERT_EQ(Page->Rows().size(), 3U);
    bool checked = false;
    WhenShown<TFrmModifyStorePredefinedRiderMessage>(
        [&](TFrmModifyStorePredefinedRiderMessage *APopup) {
            EXPECT_EQ(APopup->Edit()->Text(), kLocalMessages[1]);
            EXPECT_EQ(APopup->focusWidget(), APopup->Edit()->InnerEdit());
            // Inner blanks count: one letter, three, two and three make 9, and the three blanks
            // between them make 12.
            EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("12/15"));
            // TypeInto replaces what the box held, so the count is 16 and not 12 + 16. The
            // sixteenth letter is kept, unlike in the memo box, and the confirm button is what
            // holds the text back.
            TypeInto(APopup->Edit(), Repeat(QStringLiteral("가"), 16));
            EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("16/15"));
            EXPECT_TRUE(APopup->ErrorLabel()->isVisible());
            EXPECT_FALSE(APopup->ConfirmButton()->isEnabled());
            TypeInto(APopup->Edit(), QStringLiteral("   "));
            EXPECT_FALSE(APopup->ConfirmButton()->isEnabled()) << "blanks only";
            // The box holds 2 + 15 + 2 = 19 characters, of which the 15 between the blanks are
            // counted.
            TypeInto(APopup->Edit(), QStringLiteral("  ") + Repeat(QStringLiteral("나"), 15)
                                         + QStringLiteral("  "));
            EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("15/15"));
            EXPECT_FALSE(APopup->ErrorLabel()->isVisible());
            EXPECT_TRUE(APopup->ConfirmButton()->isEnabled());
            checked = true;
            ClickOn(APopup->ConfirmButton());
        });
    // The whole popup, from opening to confirming, runs inside this click, so the read that
    // follows the save is counted from before it.
    Refresh([this] { ClickOn(Page->Rows()[1]->ModifyButton()); });
    ASSERT_TRUE(checked);
    const auto updates = Session.Variables("updateStorePredefinedRiderMessage");
    ASSERT_EQ(updates.size(), 1U);
    // The blanks typed at both ends are gone from the request, and the row shows the same trimmed
    // text after the read.
    EXPECT_EQ(updates[0]["data"]["content"], Repeat(QStringLiteral("나"), 15).toStdString());
    EXPECT_EQ(Rows()[1], Repeat(QStringLiteral("나"), 15));
}

// On one page width, narrow (the right edge set by the page) or wide (by the widest list), the
// ready-made rider messages end where the order memos do.
TEST_F(RiderMessagePage, TheRowsEndWhereTheMemoRowsEnd)
{
    // The memo page is owned by the test and goes at its end, before TearDown deletes the rider
    // page. Both stand on the same Back, which makes their positions comparable.
    const std::unique_ptr<TFrameManageStoreOrderMemos> memos(
        ShowListPage<TFrameManageStoreOrderMemos>(*MainForm));
    const int ended = memos->ReadsEnded();
    memos->RefreshContents();
    ASSERT_TRUE(ProcessEventsUntil([&] { return memos->ReadsEnded() > ended; }));
    ASSERT_TRUE(WriteLocalMessages());
    Refresh();
    // Maps the point just past the row's right edge into Back's coordinates, as the two rows have
    // different parents and their own x values would not compare.
    const auto rightOf = [this](const QWidget *ARow) {
        return ARow->mapTo(MainForm->Back, QPoint(ARow->width(), 0)).x();
    };
    for (const int width : {853, 1280}) {
        SCOPED_TRACE(width);
        Page->resize(width, Page->height());
        memos->resize(width, memos->height());
        // front() on an empty list is undefined, so an empty page has to end the test here.
        ASSERT_FALSE(Page->Rows().empty());
        ASSERT_FALSE(memos->Rows().empty());
        EXPECT_EQ(rightOf(Page->Rows().front()), rightOf(memos->Rows().front()));
        SaveShot(QStringLiteral("stores"), QStringLiteral("rider_messages_%1").arg(width),
                 QStringLiteral("default"), Page->grab().toImage());
    }
}

TEST_F(RiderMessagePage, AFailedReadShowsTheErrorStateUntilARefreshWorks)
{
    // The failure is used up by the first read; the refresh further down succeeds without it being
    // taken back.
    Session.Server().Control("fail",
                             {{"operationName", "storePredefinedRiderMessages"}, {"status", 500}});
    Refresh();
    EXPECT_TRUE(Page->ErrorPanel()->isVisible());
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Toast(), T("text.Stores.storePredefinedRiderMessages."
                         "errorCannotReadPredefinedRiderMessages"));
    // Written only now, so that the read which works has messages to move and the page has rows to
    // show.
    ASSERT_TRUE(WriteLocalMessages());
    // The error state's own button starts this read, so the way staff leave that state is covered
    // as well.
    Refresh([this] { ClickOn(Page->RefreshButton()); });
    EXPECT_FALSE(Page->ErrorPanel()->isVisible());
    EXPECT_EQ(Rows(), kLocalMessages);
}

// A read still under way when the page was read again and failing after the later one was
// shown: the list shown stays, without the error state or its toast.
TEST_F(RiderMessagePage, AnEarlierReadFailingLateLeavesTheListShown)
{
    ASSERT_TRUE(WriteLocalMessages());
    Session.Server().Control("delay",
                             {{"operationName", "storePredefinedRiderMessages"}, {"hold", true}});
    // Delay and failure both fall on the first request: it is held, and answers with the error
    // once released. The Refresh below is neither held nor refused.
    Session.Server().Control("fail",
                             {{"operationName", "storePredefinedRiderMessages"}, {"status", 500}});
    Page->RefreshContents();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Session.Server().Control("held", json::object())["held"] == 1; }));
    Refresh();
    ASSERT_EQ(Rows(), kLocalMessages);

    // The later list is already shown, so the next read to end is the failing one.
    const int ended = Page->ReadsEnded();
    Session.Server().Control("release", json::object());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    EXPECT_FALSE(Page->ErrorPanel()->isVisible());
    EXPECT_EQ(Rows(), kLocalMessages);
}

// Esc while the modify popup's save is under way leaves it open until the save ends, which then
// reads the list again.
TEST_F(RiderMessagePage, EscDuringASaveLeavesThePopupToTheSavesEnd)
{
    ASSERT_TRUE(WriteLocalMessages());
    Refresh();
    // Holds the update and not the read, so that the popup is still saving when Esc arrives.
    Session.Server().Control(
        "delay", {{"operationName", "updateStorePredefinedRiderMessage"}, {"hold", true}});
    bool stayed = false;
    WhenShown<TFrmModifyStorePredefinedRiderMessage>(
        [&](TFrmModifyStorePredefinedRiderMessage *APopup) {
            TypeInto(APopup->Edit(), QStringLiteral("천천히 오세요"));
            ClickOn(APopup->ConfirmButton());
            ProcessEventsUntil(
                [&] { return Session.Server().Control("held", json::object())["held"] == 1; });
            PressKey(APopup->focusWidget() ? APopup->focusWidget() : APopup, Qt::Key_Escape);
            stayed = APopup->isVisible();
            // Released inside the handler for the same reason as in the memo test: the click on
            // the modify button returns after the popup has closed.
            Session.Server().Control("release", json::object());
        });
    const int ended = Page->ReadsEnded();
    ClickOn(Page->Rows()[0]->ModifyButton());
    ASSERT_TRUE(stayed);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadsEnded() > ended; }));
    EXPECT_EQ(Toast(), T("text.Stores.storePredefinedRiderMessages."
                         "successUpdatePredefinedRiderMessages"));
    // The text comes from the list read again after the save, so the update did reach the server
    // despite Esc.
    EXPECT_EQ(Rows()[0], QStringLiteral("천천히 오세요"));
}

// ---- Ingredient origins ----------------------------------------------------------------------

// A FIFO standing in for a parallel port's device node; the bytes written are read back.
class TFifoPort final
{
public:
    // The folder has to be the one given to the printer helper as its device folder; the print
    // test asks for LPT1 and its bytes arrive at this node.
    explicit TFifoPort(const QString &AFolder) : FPath(AFolder + QStringLiteral("/lp0"))
    {
        ::mkfifo(QFile::encodeName(FPath).constData(), 0600);
        // Opening a FIFO for reading normally blocks until a writer comes, and here the writer
        // comes later in the same test, hence O_NONBLOCK. Once this end is open, the printing side
        // can open the node without having to wait for a reader.
        FReader = ::open(QFile::encodeName(FPath).constData(), O_RDONLY | O_NONBLOCK);
    }
    ~TFifoPort()
    {
        if (FReader >= 0)
            ::close(FReader);
    }
    [[nodiscard]] bool IsOpen() const { return FReader >= 0; }
    // Takes what is in the pipe at this moment and does not wait for more, so it is to be called
    // after the print has ended. Nothing reads during the print, so the receipt has to fit the
    // pipe's buffer.
    QByteArray ReadAll()
    {
        QByteArray bytes;
        char buffer[4096];
        // Ends on 0, when no writer is left and the pipe is empty, and on -1, when a writer is
        // still open but has sent nothing more.
        for (ssize_t n; (n = ::read(FReader, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, n);
        return bytes;
    }

private:
    QString FPath;
    // Stays -1 when the node could not be opened; the destructor then closes nothing.
    int FReader = -1;
};

QByteArray GoldenReceipt(const QByteArray &AActual)
{
    const QString path =
        TestSourceDir() + QStringLiteral("/stores/lists/tests/golden/origin_test_receipt.bin");
    // With the variable set to 1 the golden file is replaced by the present bytes, and the
    // comparison then passes by itself. An empty print does not overwrite it, so a failed run
    // cannot wipe the file.
    if (qEnvironmentVariableIntValue("DALVENOR_UPDATE_GOLDEN") == 1 && !AActual.isEmpty()) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(AActual);
    }
    QFile in(path);
    // A file that cannot be opened gives empty bytes, which the caller reports as a missing golden
    // file.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Gives the origins page a printer helper of its own whose parallel ports live in a temporary
// folder. A print thus ends in a FIFO the test can read, and requests for the settings menu are
// collected instead of opening it.
class OriginsPage : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        // Leaves SetUp at once when there is no folder; Page is then still null, and deleting null
        // in TearDown does nothing.
        ASSERT_TRUE(Folder.isValid());
        TReceiptPrinterTargets targets;
        targets.ParallelDeviceFolder = Folder.path();
        TPrinterTimings timings;
        // Takes out the pause after a print, which would only make the test wait longer.
        timings.PauseAfterPrinterMs = 0;
        Helper = std::make_unique<TReceiptPrinterHelper>(AppSettings().Default(), timings, targets);
        Main.On<UmShowSettingsMenu>(
            [this](UmShowSettingsMenu &AMsg) { Settings.push_back(AMsg.Index); });
        Page = ShowListPage<TFrameManageStoreIngredientOrigins>(*MainForm);
        // The page gets a plain pointer while the fixture keeps the ownership, so the helper has
        // to outlive the page.
        Page->SetPrinterHelper(Helper.get());
        Page->RefreshStore(CurrentUser()->CurrentStore());
    }
    void TearDown() override
    {
        // Deleted here, while Helper is still alive: the fixture's members are destroyed after
        // TearDown.
        delete Page;
        // The settings object is shared by the tests of this program, so a printer set up in one
        // would change whether the next one prints or shows the reminder.
        AppSettings().Default().ClearPrinterSettings();
        AppSettings().Default().SetUsePrinter(false);
        OrderActionTest::TearDown();
    }
    // Returns at once when no save is running, so it has to follow the click that starts one.
    void WaitSaved()
    {
        ASSERT_TRUE(ProcessEventsUntil([this] { return !Page->IsUpdating(); }));
    }

    // Declared before Helper and therefore destroyed after it; the folder and the FIFO in it are
    // removed with it.
    QTemporaryDir Folder;
    std::unique_ptr<TReceiptPrinterHelper> Helper;
    TFrameManageStoreIngredientOrigins *Page = nullptr;
    // The menu indexes asked for, in the order the messages came.
    std::vector<int> Settings;
};

TEST_F(OriginsPage, AnEditIsKeptToTwoHundredCharactersAndSavedOnTheServer)
{
    EXPECT_TRUE(Page->EditPanel()->isVisible());
    EXPECT_EQ(Page->OriginsEdit()->Text(), QStringLiteral("닭고기: 국내산"));
    EXPECT_TRUE(Page->OriginsEdit()->ReadOnly());
    ClickOn(Page->ModifyButton());
    ASSERT_TRUE(Page->IsEditing());
    EXPECT_FALSE(Page->OriginsEdit()->ReadOnly());
    TypeInto(Page->OriginsEdit(), QStringLiteral("  "));
    EXPECT_FALSE(Page->SaveButton()->isEnabled()) << "blanks only";
    // 199 letters and two emoji are 201 characters, so the last emoji is dropped whole and 200
    // remain.
    TypeInto(Page->OriginsEdit(), Repeat(QStringLiteral("쌀"), 199) + kFamily + kFamily);
    EXPECT_EQ(Page->OriginsEdit()->Text(), Repeat(QStringLiteral("쌀"), 199) + kFamily);
    EXPECT_EQ(Page->CountLabel()->Text(), QStringLiteral("200/200"));
    TypeInto(Page->OriginsEdit(), QStringLiteral("쌀: 국내산"));
    // Printing is off: after the save the reminder leads to the printer settings.
    bool reminded = false;
    // Registered before the save, because the reminder opens by itself once the save has gone
    // through.
    WhenShown<TFrmSetPrintIngredient>([&](TFrmSetPrintIngredient *APopup) {
        reminded = true;
        ClickOn(APopup->SetNowButton());
    });
    ClickOn(Page->SaveButton());
    WaitSaved();
    // The end of the save does not yet mean that the reminder has been shown, so it is waited for
    // separately.
    ASSERT_TRUE(ProcessEventsUntil([&] { return reminded; }));
    // One message, sent by the reminder's button and naming menu index 3.
    EXPECT_EQ(Settings, (std::vector<int>{3}));
    const auto updates = Session.Variables("updateStore");
    ASSERT_EQ(updates.size(), 1U);
    EXPECT_EQ(updates[0]["data"]["countryOfOrigin"], "쌀: 국내산");
    EXPECT_FALSE(Page->IsEditing());
    // The store object in memory has to carry the new text too, not just the server.
    EXPECT_EQ(CurrentUser()->CurrentStore()->GetCountryOfOrigin(), QStringLiteral("쌀: 국내산"));

    // A deletion sends null and shows the add button.
    WhenShown<TFrmPopupMessage>([](TFrmPopupMessage *APopup) { ClickOn(APopup->Button2()); });
    // The question's second button, pressed by the handler above, is the one that agrees to the
    // deletion.
    ClickOn(Page->DeleteButton());
    WaitSaved();
    // The variables of both saves are kept, so the deletion is the second entry, at index 1.
    ASSERT_EQ(Session.Variables("updateStore").size(), 2U);
    EXPECT_TRUE(Session.Variables("updateStore")[1]["data"]["countryOfOrigin"].is_null());
    EXPECT_TRUE(Page->AddPanel()->isVisible());
    EXPECT_FALSE(Page->EditPanel()->isVisible());
}

TEST_F(OriginsPage, TheTestReceiptPrintsTheOriginTextOnACustomerReceiptPrinter)
{
    // Printing off: the reminder instead of a print.
    bool reminded = false;
    // This time the reminder is closed with its confirm button, which must not lead to the
    // settings: the list of asked menus stays empty.
    WhenShown<TFrmSetPrintIngredient>([&](TFrmSetPrintIngredient *APopup) {
        reminded = true;
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Page->TestPrintButton());
    EXPECT_TRUE(reminded);
    EXPECT_FALSE(Page->IsPrinting());
    EXPECT_TRUE(Settings.empty());

    // Made before the print starts, so the port's node exists and has a reader when the helper
    // opens it.
    TFifoPort port(Folder.path());
    ASSERT_TRUE(port.IsOpen());
    AppSettings().Default().SetUsePrinter(true);
    // Together with printing switched on this meets both halves of CanPrintOriginReceipt: a
    // printer is set up and its receipt types contain rctDelivery. Without either the click would
    // bring the reminder again.
    AppSettings().Default().GetPrinterDeviceSetting(0).SetSettings(
        TReceiptPrinterType::rptParallel, QString(), QStringLiteral("LPT1"), 9600, 8, 1,
        TParityBitType::pbtNone, TReceiptTypes{TReceiptType::rctDelivery});
    ClickOn(Page->TestPrintButton());
    // The print goes on after the click has returned, and the button is disabled meanwhile so that
    // a second click cannot start another.
    ASSERT_TRUE(Page->IsPrinting());
    EXPECT_FALSE(Page->TestPrintButton()->isEnabled());
    ASSERT_TRUE(ProcessEventsUntil([this] { return !Page->IsPrinting(); }));
    EXPECT_EQ(Toast(), T("text.Stores.StoreIngredientsOrigins.TestReceiptPrinted"));
    // Read after IsPrinting has turned false, when the whole receipt is in the pipe.
    const QByteArray printed = port.ReadAll();
    const QByteArray golden = GoldenReceipt(printed);
    ASSERT_FALSE(golden.isEmpty()) << "golden file missing";
    // Compared as spaced hex because a receipt holds control bytes, which would make a mismatch
    // unreadable in the test's output.
    EXPECT_EQ(printed.toHex(' ').toStdString(), golden.toHex(' ').toStdString());
}

// ---- Pictures -----------------------------------------------------------------------------------

class ListPictures : public OrderActionTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that the style is already known when the form is built.
        StyleName = QString::fromLatin1(GetParam());
        OrderActionTest::SetUp();
        QFile::remove(TStoreMessageList::FilePath());
        StoreMessages().ClearList();
    }
    void TearDown() override
    {
        QFile::remove(TStoreMessageList::FilePath());
        StoreMessages().ClearList();
        OrderActionTest::TearDown();
    }
    // APage small (the design size) and large, saved as <AName>_small and <AName>_large.
    void ShootSmallAndLarge(QWidget *APage, const QString &AName)
    {
        const QString set = QString::fromLatin1(GetParam());
        MainForm->resize(1024, 728);
        // The page is not in a layout and does not follow the form, so it is given the new size by
        // hand after each resize.
        APage->setGeometry(MainForm->Back->rect());
        // Lets the pending resize and layout events run, so the picture shows the page at its new
        // size.
        QCoreApplication::processEvents();
        ShootWindow(QStringLiteral("stores_lists"), AName + QStringLiteral("_small"), set,
                    MainForm.get());
        MainForm->resize(1600, 1000);
        APage->setGeometry(MainForm->Back->rect());
        QCoreApplication::processEvents();
        ShootWindow(QStringLiteral("stores_lists"), AName + QStringLiteral("_large"), set,
                    MainForm.get());
    }
};

// The three blocks are independent: each makes its own page and removes it before the next one is
// shown on the same Back.
TEST_P(ListPictures, PagesAndPopups)
{
    const QString set = QString::fromLatin1(GetParam());
    {
        auto *page = ShowListPage<TFrameManageStoreOrderMemos>(*MainForm);
        // Deletes the page at the end of the block, also when an ASSERT leaves the test early.
        const auto done = qScopeGuard([page] { delete page; });
        const int ended = page->ReadsEnded();
        page->RefreshContents();
        ASSERT_TRUE(ProcessEventsUntil([&] { return page->ReadsEnded() > ended; }));
        ShootSmallAndLarge(page, QStringLiteral("memos"));
        page->ChangeOrderClicked();
        ShootSmallAndLarge(page, QStringLiteral("memos_order"));
        // Order mode hides the rows' modify buttons, so it is left before one of them is clicked
        // below.
        page->CancelOrderClicked();
        WhenShown<TFrmEditStoreOrderMemo>([&](TFrmEditStoreOrderMemo *APopup) {
            // The piece has 8 characters with its blanks, so six of them make 48 and the box is
            // pictured full, cut at 40.
            TypeInto(APopup->Edit(), Repeat(QStringLiteral("문 앞에 두고 "), 6));
            ClickOn(APopup->UntactBox());
            ClickOn(APopup->InfoImage());
            ShootWindow(QStringLiteral("stores_lists"), QStringLiteral("memo_edit"), set, APopup);
            ClickOn(APopup->CancelButton());
        });
        ClickOn(page->Rows()[0]->ModifyButton());
    }
    {
        // Without the local file the page would have no rows, and the modify popup could not be
        // opened from one.
        ASSERT_TRUE(WriteLocalMessages());
        auto *page = ShowListPage<TFrameManageStorePredefinedRiderMessages>(*MainForm);
        const auto done = qScopeGuard([page] { delete page; });
        const int ended = page->ReadsEnded();
        page->RefreshContents();
        ASSERT_TRUE(ProcessEventsUntil([&] { return page->ReadsEnded() > ended; }));
        ShootSmallAndLarge(page, QStringLiteral("rider_messages"));
        ASSERT_FALSE(page->Rows().empty());
        WhenShown<TFrmModifyStorePredefinedRiderMessage>(
            [&](TFrmModifyStorePredefinedRiderMessage *APopup) {
                // 13 letters and three blanks make 16, one more than allowed, so the popup is
                // pictured with its error showing.
                TypeInto(APopup->Edit(), QStringLiteral("조심히 천천히 오셔도 괜찮아요"));
                ShootWindow(QStringLiteral("stores_lists"), QStringLiteral("rider_message_over"),
                            set, APopup);
                // The box keeps its text at least 12 design pixels in from its border.
                EXPECT_EQ(EditTextsNearTheBorder(APopup, 12), std::vector<std::string>{});
                ClickOn(APopup->CancelButton());
            });
        ClickOn(page->Rows()[0]->ModifyButton());
    }
    {
        auto *page = ShowListPage<TFrameManageStoreIngredientOrigins>(*MainForm);
        const auto done = qScopeGuard([page] { delete page; });
        page->RefreshStore(CurrentUser()->CurrentStore());
        ShootSmallAndLarge(page, QStringLiteral("origins"));
        page->actModifyExecute();
        ShootSmallAndLarge(page, QStringLiteral("origins_editing"));
        WhenShown<TFrmSetPrintIngredient>([&](TFrmSetPrintIngredient *APopup) {
            ShootWindow(QStringLiteral("stores_lists"), QStringLiteral("set_print"), set, APopup);
            ClickOn(APopup->ConfirmButton());
        });
        // The popup is opened by itself here, without a save or a print. Closing it with the
        // confirm button gives false, as no settings were asked for.
        EXPECT_TRUE(TFrmSetPrintIngredient::Execute() == false);
    }
}

// The characters of AMemo's text that do not show in its box (their positions): starting left
// of it (the text scrolled sideways), at or past its right edge, or below its last line.
std::vector<int> CharactersOutside(TFendixMemoEdit *AMemo)
{
    QPlainTextEdit *inner = AMemo->InnerMemo();
    // The visible part in the viewport's own coordinates, the same ones cursorRect answers in, so
    // the two compare without mapping.
    const QRect shown = inner->viewport()->rect();
    const QString text = inner->toPlainText();
    std::vector<int> outside;
    QTextCursor cursor(inner->document());
    // Counts UTF-16 units, which is also how the text cursor counts its positions, so i serves for
    // both.
    for (int i = 0; i < text.size(); ++i) {
        // A blank at the end of a wrapped line hangs past the edge unseen.
        if (text[i].isSpace())
            continue;
        cursor.setPosition(i);
        const QRect at = inner->cursorRect(cursor);
        // QRect's right() is the last pixel inside, so a character starting on that pixel already
        // counts as outside. The first condition catches text scrolled sideways, the last a line
        // that is cut off at the bottom.
        if (at.left() < shown.left() || at.left() >= shown.right() || at.bottom() > shown.bottom())
            outside.push_back(i);
    }
    return outside;
}

// A memo of the most characters the popup takes shows whole while it is edited: its lines wrap
// inside the box, however the text breaks.
TEST_P(ListPictures, AMemoOfFortyCharactersShowsWholeWhileEdited)
{
    const QString set = QString::fromLatin1(GetParam());
    // The texts break differently: words with blanks between them, one long word without a blank,
    // and wide letters. Their lengths are 6 x 8 = 48, 4 x 10 = 40 and 2 x 20 = 40, so the first is
    // cut by the box.
    const std::vector<std::pair<const char *, QString>> memos = {
        {"words", Repeat(QStringLiteral("문 앞에 두고 "), 6)},
        {"one_word", Repeat(QStringLiteral("가나다라마바사아자차"), 4)},
        {"wide", Repeat(QStringLiteral("ＷＭ"), 20)},
    };
    for (const auto &memo : memos) {
        const char *name = memo.first;
        const QString &text = memo.second;
        bool checked = false;
        WhenShown<TFrmEditStoreOrderMemo>([&](TFrmEditStoreOrderMemo *APopup) {
            TypeInto(APopup->Edit(), text);
            QCoreApplication::processEvents();
            // size() counts UTF-16 units, which equals the characters here because these letters
            // take one unit each.
            EXPECT_EQ(APopup->Edit()->Text().size(), 40) << name;
            EXPECT_EQ(CharactersOutside(APopup->Edit()), std::vector<int>()) << name;
            ShootWindow(QStringLiteral("stores_lists"),
                        QStringLiteral("memo_edit_full_") + QLatin1String(name), set, APopup);
            checked = true;
            ClickOn(APopup->CancelButton());
        });
        // A null memo opens the popup for a new one. The call returns after the handler has
        // cancelled it, so checked can be tested right away.
        TFrmEditStoreOrderMemo::Execute(nullptr);
        EXPECT_TRUE(checked) << name;

        // The same memo reworded: the popup opens with it.
        TPredefinedOrderMemo saved;
        // Cut to what the box would keep, so the 48 characters of the first text start out as a
        // memo the popup could have saved.
        saved.SetContent(text.left(40));
        checked = false;
        WhenShown<TFrmEditStoreOrderMemo>([&](TFrmEditStoreOrderMemo *APopup) {
            // Nothing is typed this time; the events are run so that the text the popup opened
            // with is wrapped before it is measured.
            QCoreApplication::processEvents();
            EXPECT_EQ(CharactersOutside(APopup->Edit()), std::vector<int>()) << name;
            ShootWindow(QStringLiteral("stores_lists"),
                        QStringLiteral("memo_modify_full_") + QLatin1String(name), set, APopup);
            checked = true;
            ClickOn(APopup->CancelButton());
        });
        // The popup works on a local memo, which stays alive because the call returns only after
        // the popup has closed.
        TFrmEditStoreOrderMemo::Execute(&saved);
        EXPECT_TRUE(checked) << name;
    }
}

// Runs both picture tests once for each style set, with the set's name as the parameter read in
// SetUp.
INSTANTIATE_TEST_SUITE_P(Sets, ListPictures, StyleSets(), StyleSetName);

} // namespace
