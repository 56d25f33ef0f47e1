// The modification of a current order on the stand-in, without a main window: each opening
// shows its own order (the read of an earlier opening that answers late shows nothing), the
// order the picker hands back is shown as it was edited and not read again, a failed read
// leaves the page only while the page is still on top, and an order neither on the board nor
// handed back opens nothing.

#include "EventWaits.h"
#include "MainWindowTests.h"

#include "UFrameModifyOrder.h"
#include "UMainOrderModifications.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UUsers.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

class MainOrderModification : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        Content.resize(1200, 800);
        TMainOrderModification::THost host;
        host.IsTerminating = [this] { return Terminating; };
        host.CurrentStoreId = [] { return CurrentUser()->CurrentStoreId(); };
        host.Orders = &Orders;
        host.Page = [this] {
            if (Page == nullptr) {
                Page = TFrameModifyOrder::Attach(&Content);
                Page->hide();
            }
            return Page;
        };
        host.PushPage = [this] {
            ++Pushes;
            OnTop = true;
            Page->show();
        };
        host.PageOnTop = [this] { return OnTop; };
        host.ReadFailed = [this] {
            ++Failures;
            OnTop = false;
        };
        Modification = std::make_unique<TMainOrderModification>(std::move(host));
    }
    // A new order of the board, read as the stand-in holds it.
    double BoardOrder()
    {
        const double id = PushOrder();
        auto order = std::make_unique<TOrder>();
        bool done = false;
        order->ReadOrderAsync(
            kBoardStoreId, id, false, [&](TObject *) { done = true; },
            [&](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
        EXPECT_TRUE(ProcessEventsUntil([&] { return done; })) << DumpLogs();
        Orders.AddItem(order.release());
        return id;
    }
    // The read asked by the last opening has answered.
    static bool ReadAnswered()
    {
        return ProcessEventsUntil([] { return QApplication::overrideCursor() == nullptr; });
    }
    [[nodiscard]] static int ReadsOf(double AOrderId)
    {
        return static_cast<int>(std::ranges::count(RequestedIds("order"), AOrderId));
    }
    [[nodiscard]] double ShownId() const
    {
        return Page != nullptr && Page->Order() != nullptr ? Page->Order()->GetOrderId() : 0;
    }

    QWidget Content;
    TOrderList Orders;
    TFrameModifyOrder *Page = nullptr;
    std::unique_ptr<TMainOrderModification> Modification;
    bool Terminating = false;
    bool OnTop = false;
    int Pushes = 0;
    int Failures = 0;
};

} // namespace

TEST_F(MainOrderModification, TheReadOfAnEarlierOpeningThatAnswersLateShowsNothing)
{
    const double first = BoardOrder();
    const double second = BoardOrder();
    const int reads = ReadsOf(first);
    Modification->Open(first, true, TOrderModifyType::omtNormal);
    // Opened again for another order before the first read answered.
    Modification->Open(second, false, TOrderModifyType::omtNormal);
    EXPECT_EQ(ShownId(), second);
    ASSERT_TRUE(ReadAnswered()) << DumpLogs();
    EXPECT_EQ(ReadsOf(first), reads + 1);
    EXPECT_EQ(ShownId(), second);
    EXPECT_EQ(Modification->Order(), Page->Order());
    EXPECT_EQ(Failures, 0);
}

TEST_F(MainOrderModification, TheOrderThePickerHandsBackIsShownAsEditedWithoutAnotherRead)
{
    const double id = BoardOrder();
    Modification->Open(id, true, TOrderModifyType::omtNormal);
    ASSERT_TRUE(ReadAnswered()) << DumpLogs();
    ASSERT_EQ(ShownId(), id);
    const TOrder *edited = Modification->Order();
    Page->Order()->SetStoreOrderMemo(QStringLiteral("문 앞에 두세요"));
    const int reads = ReadsOf(id);
    OnTop = false; // the picker stands over the page
    Modification->Open(id, false, TOrderModifyType::omtNormal);
    EXPECT_TRUE(OnTop);
    EXPECT_EQ(Modification->Order(), edited);
    EXPECT_EQ(Page->Order()->GetStoreOrderMemo(), QStringLiteral("문 앞에 두세요"));
    EXPECT_EQ(ReadsOf(id), reads);
    // Opened afresh from the detail, the order is read again and the edits are gone.
    Modification->Open(id, true, TOrderModifyType::omtNormal);
    ASSERT_TRUE(ReadAnswered()) << DumpLogs();
    EXPECT_EQ(ReadsOf(id), reads + 1);
    ASSERT_EQ(ShownId(), id);
    EXPECT_NE(Page->Order()->GetStoreOrderMemo(), QStringLiteral("문 앞에 두세요"));
}

TEST_F(MainOrderModification, AFailedReadLeavesThePageOnlyWhileItIsOnTop)
{
    const struct
    {
        const char *Name;
        bool LeftMeanwhile;
        int Failures;
    } cases[] = {{"still on top", false, 1}, {"left meanwhile", true, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Failures = 0;
        // On the board, but unknown to the server.
        auto *unknown = new TOrder();
        unknown->SetOrderId(990000 + Orders.Count());
        Orders.AddItem(unknown);
        Modification->Open(unknown->GetOrderId(), true, TOrderModifyType::omtNormal);
        if (c.LeftMeanwhile)
            OnTop = false;
        ASSERT_TRUE(ReadAnswered()) << DumpLogs();
        EXPECT_EQ(Failures, c.Failures);
        EXPECT_EQ(Modification->Order(), nullptr);
    }
}

TEST_F(MainOrderModification, NothingOpensForAnOrderNotOnTheBoardOrWhileTheProgramEnds)
{
    Modification->Open(4242, false, TOrderModifyType::omtNormal);
    EXPECT_EQ(Page, nullptr);
    const double id = BoardOrder();
    Terminating = true;
    Modification->Open(id, false, TOrderModifyType::omtNormal);
    EXPECT_EQ(Page, nullptr);
    EXPECT_EQ(Pushes, 0);
}

TEST_F(MainOrderModification, ARefreshWhileTheReadRunsShowsNoOrderOfAnEarlierOpening)
{
    const double first = BoardOrder();
    const double second = BoardOrder();
    Modification->Open(first, false, TOrderModifyType::omtNormal);
    ASSERT_EQ(ShownId(), first);
    Modification->Open(second, true, TOrderModifyType::omtNormal);
    // An agency opened or closed while the read runs.
    Modification->Refresh();
    EXPECT_NE(ShownId(), first);
    ASSERT_TRUE(ReadAnswered()) << DumpLogs();
    EXPECT_EQ(ShownId(), second);
}
