#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UFendixButtons.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrmCreateReorder.h"
#include "UOrderProducts.h"
#include "UOrders.h"
#include "UTypes.Messages.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The reorder of both detail pages: the order handed to the main window is the one the store
// pressed on, whole, even when the page read its order again (a change pushed by the server)
// while the question was open.

using namespace action_test;

namespace {

constexpr double kParentOrderId = 6301;

json ParentProducts()
{
    return json::array(
        {{{"name", "양념치킨"}, {"unitPrice", 20000}, {"quantity", 1}, {"totalPrice", 20000}},
         {{"name", "치즈볼"}, {"unitPrice", 3500}, {"quantity", 1}, {"totalPrice", 3500}}});
}

// A delivery finished ten minutes ago: inside its reorder window.
json FinishedParent()
{
    return {{"orderId", kParentOrderId},
            {"orderAgencyId", "marvento"},
            {"orderType", "FOR_ORDER"},
            {"status", "FINISHED"},
            {"serveType", "DELIVERY"},
            {"createdAt", UnixMs(MinutesFromNow(-60))},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"dropAddressDetail", "12층 1201호"},
            {"totalPayPrice", 23500},
            {"orderProducts", ParentProducts()},
            {"orderStatuses", json::array({{{"orderStatusId", 1},
                                            {"status", "FINISHED"},
                                            {"changedAt", UnixMs(MinutesFromNow(-10))}}})}};
}

// The store's own delivery order without a delivery yet: its page offers the reorder.
json AcceptedParent()
{
    return {{"orderId", kParentOrderId},
            {"orderAgencyId", "self"},
            {"orderType", "STORE_ORDER"},
            {"status", "ACCEPTED"},
            {"serveType", "DELIVERY"},
            {"createdAt", UnixMs(MinutesFromNow(-10))},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
            {"dropAddressDetail", "12층 1201호"},
            {"totalPayPrice", 23500},
            {"orderProducts", ParentProducts()}};
}

// A page that shows an order and offers its reorder.
struct TReorderPage
{
    TOrderDetailPage *Page = nullptr;
    TFendixButton *ReorderButton = nullptr;
    std::function<void()> ReadAgain;
};

struct TReorderCase
{
    const char *Name;
    json (*Order)(); // made in the test: its times count from the pinned clock
    std::function<TReorderPage(QWidget *AParent)> Make;
};

std::ostream &operator<<(std::ostream &AStream, const TReorderCase &ACase)
{
    return AStream << ACase.Name;
}

TReorderPage CompletedReorderPage(QWidget *AParent)
{
    auto *page = TFrameCompletedOrderDetailMain::Attach(AParent, 0);
    return {page, page->ReorderButton(), [page] { page->RefreshOrder(kParentOrderId, false); }};
}

TReorderPage CurrentReorderPage(QWidget *AParent)
{
    auto *page = TFrameCurrentOrderDetailMain::Attach(AParent, 0);
    return {page, page->CreateAdditionDeliveryButton(),
            [page] { page->RefreshOrders(kParentOrderId, 0, false, false); }};
}

class ReorderParent : public OrderActionTest, public ::testing::WithParamInterface<TReorderCase>
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        // What the main window takes from the message, read while it is handled.
        Main.On<UmCreateReorder>([this](UmCreateReorder &AMsg) {
            const auto *parent = dynamic_cast<const TOrder *>(AMsg.ParentOrderInstance);
            ASSERT_NE(parent, nullptr);
            Parents.push_back({parent->GetOrderId(), parent->OrderProducts().Count(),
                               parent->GetDropAddressDetail()});
        });
    }
    void TearDown() override
    {
        delete Shown.Page;
        OrderActionTest::TearDown();
    }

    struct TParent
    {
        double OrderId;
        int Products;
        QString DropAddressDetail;
    };
    std::vector<TParent> Parents;
    TReorderPage Shown;
};

TEST_P(ReorderParent, IsTheOrderPressedOnEvenWhenThePageReadItAgainMeanwhile)
{
    const TReorderCase &c = GetParam();
    Session.SeedOrders(json::array({c.Order()}));
    Shown = c.Make(MainForm->Back);
    const auto readAndWait = [this] {
        const int shown = Shown.Page->RepliesShown();
        Shown.ReadAgain();
        return ProcessEventsUntil([&] { return Shown.Page->RepliesShown() > shown; }, 10000);
    };
    ASSERT_TRUE(readAndWait()) << LogText().toStdString();
    ASSERT_TRUE(Shown.ReorderButton->isVisible());

    bool asked = false;
    WhenReady<TFrmCreateReorder>(PopupSettled<TFrmCreateReorder>, [&](TFrmCreateReorder *APopup) {
        asked = true;
        bool closed = false;
        const auto guard = qScopeGuard([APopup, &closed] {
            if (!closed)
                APopup->SetModalResult(ModalResults::mrCancel);
        });
        ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortOverload));
        // The page shows the order afresh while the store still answers.
        ASSERT_TRUE(readAndWait());
        closed = true;
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Shown.ReorderButton);
    ASSERT_TRUE(asked);
    ASSERT_EQ(Parents.size(), 1u);
    EXPECT_EQ(Parents[0].OrderId, kParentOrderId);
    EXPECT_EQ(Parents[0].Products, 2);
    EXPECT_EQ(Parents[0].DropAddressDetail, QStringLiteral("12층 1201호"));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ReorderParent,
    ::testing::Values(TReorderCase{"CompletedOrder", FinishedParent, CompletedReorderPage},
                      TReorderCase{"CurrentOrder", AcceptedParent, CurrentReorderPage}),
    [](const ::testing::TestParamInfo<TReorderCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

} // namespace
