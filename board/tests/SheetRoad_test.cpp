// The order-entry road end to end on the stand-in, with real input: a caller-ID box on a
// pseudo-terminal reports a call, the call list shows the caller's known address, "write now"
// fills a sheet on the create-orders page, the store types the amount and the payment and
// presses a create button; the stand-in receives the creation and (for a delivery) the rider's
// request, the store's other PCs are told, the receipt reaches a serial printer on a second
// pseudo-terminal and the order stands on the board. The same for the store's own rider, a packing
// order and a reorder; and the reorder sheet's limit.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "PseudoTerminals.h"
#include "WindowTests.h"

#include "UCidDevicesHandlers.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameShowCidCallOrderItem.h"
#include "UFrmMain.h"
#include "UFrmShowCidCallOrders.h"
#include "UFrmToastMessage.h"
#include "UHandOvers.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using json = nlohmann::ordered_json;

enum class TRoadKind { rkAgency, rkSelf, rkPacking, rkReorder };

struct TSheetRoad
{
    const char *Name;
    TRoadKind Kind;
    const char *Creation; // the creation's operation
    const char *Rider;    // the requested rider's type ("" for none)
    const char *Sync;     // the event the other PCs hear
};

// The caller the stand-in knows (fixtures/records/customerAddresses.json).
const QByteArray kKnownCaller = "01011112222";

class SheetRoadTest : public TMainWindowTest, public ::testing::WithParamInterface<TSheetRoad>
{
protected:
    static bool Heard(const char *AEvent)
    {
        for (const std::string &text : SyncData())
            if (text.find(AEvent) != std::string::npos)
                return true;
        return false;
    }
    // The stores with store 101 made a store of the packing kind.
    static void MakeTheStoreAPackingStore()
    {
        json stores = Server->Control("data")["stores"];
        for (json &store : stores)
            if (store.value("storeId", 0) == kBoardStoreId)
                store["storeType"] = "BRISDECK";
        Server->Control("seed", {{"stores", stores}});
    }

    // A call of the known caller through the box, and "write now" in the call list: the sheet it
    // fills, shown on the create-orders page.
    static TOrder *CallAndWriteNow(TFrmMain &AMain, TScopedPtyCallerIdBox &ABox)
    {
        EXPECT_TRUE(ABox.Call(kKnownCaller));
        TFrmShowCidCallOrders *calls = nullptr;
        EXPECT_TRUE(ProcessEventsUntil(
            [&] {
                calls = TFrmShowCidCallOrders::CidCallOrdersForm();
                return calls != nullptr && !calls->Loading()
                       && calls->WriteNowButton()->isEnabled();
            },
            15000));
        if (calls == nullptr)
            return nullptr;
        // The caller's known address, with its building and detail.
        const QList<TFrameShowCidCallOrderItem *> items = calls->ShownItems();
        EXPECT_EQ(items.size(), 1);
        if (!items.isEmpty()) {
            EXPECT_EQ(items[0]->PhoneNumber()->Text(), QStringLiteral("010-1111-2222"));
            EXPECT_EQ(items[0]->MainAddress()->Text(), QStringLiteral("논현로 508 역삼빌딩 301호"));
            EXPECT_TRUE(items[0]->FirstCall()->isHidden());
        }
        ClickOn(calls->WriteNowButton());
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return AMain.CreateOrdersPage() != nullptr && AMain.IsTopPage(AMain.CreateOrdersPage())
                   && AMain.CreateOrdersPage()->Editor()->Sheet() != nullptr;
        }));
        EXPECT_EQ(TFrmShowCidCallOrders::CidCallOrdersForm(), nullptr);
        return AMain.CreateOrdersPage() != nullptr ? AMain.CreateOrdersPage()->Editor()->Sheet()
                                                   : nullptr;
    }

    // A reorder sheet of a demo order that finished an hour ago.
    static TOrder *ReorderSheet(TFrmMain &AMain)
    {
        const double parentId = DemoOrderId(AMain, QStringLiteral("DEMO-2"));
        std::int64_t finishedAt = 0;
        TOrder *sheet = OpenReorderSheet(AMain, &finishedAt);
        if (sheet != nullptr) {
            EXPECT_EQ(sheet->ReorderRelation().GetParentOrderId(), parentId);
            EXPECT_EQ(TConvertUtil::DateTimeToUnix(sheet->ReorderRelation().LimitReorderTime()),
                      finishedAt + 3 * 3600 * 1000);
        }
        return sheet;
    }
};

TEST_P(SheetRoadTest, AWrittenSheetBecomesAnOrderOnTheBoard)
{
    const TSheetRoad &c = GetParam();
    if (c.Kind == TRoadKind::rkPacking)
        MakeTheStoreAPackingStore();
    TFrmMain main;
    ShowDemoWindow(main);
    TScopedPtyPrinter printer;
    ASSERT_TRUE(printer.Line.IsOpen());
    TScopedPtyCallerIdBox box;
    WindowMessages::Send(UmReinitializeCid());
    ASSERT_TRUE(CidDevicesHandler().Connected());
    Server->Control("socketio.syncData", {{"clear", true}});

    TOrder *sheet =
        c.Kind == TRoadKind::rkReorder ? ReorderSheet(main) : CallAndWriteNow(main, box);
    ASSERT_NE(sheet, nullptr) << DumpLogs();
    TFrameCreateOrder *editor = main.CreateOrdersPage()->Editor();
    if (c.Kind != TRoadKind::rkReorder) {
        EXPECT_EQ(editor->CustomerPhone()->Text(), QStringLiteral("010-1111-2222"));
        EXPECT_TRUE(sheet->IsCidOrder());
        EXPECT_EQ(sheet->GetDropRoadAddress(), QStringLiteral("서울특별시 강남구 논현로 508"));
    }
    if (c.Kind == TRoadKind::rkPacking)
        ClickOn(editor->Packing());
    if (c.Kind == TRoadKind::rkReorder)
        ClickOn(editor->Confirm());
    TypeInto(editor->ProductPrice(), QStringLiteral("18000"));
    LeaveBox(editor->ProductPrice());
    ClickOn(editor->Card());
    TFendixButton *create = c.Kind == TRoadKind::rkSelf ? editor->Secondary() : editor->Primary();
    ASSERT_TRUE(ProcessEventsUntil([&] { return create->isEnabled(); }, 10000)) << DumpLogs();
    ClickOn(create);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Heard(c.Sync); }, 15000)) << DumpLogs();

    // The stand-in made the order from the sheet, and asked for its rider.
    const auto created = Variables(c.Creation);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0]["data"]["actualPayPrice"], 18000);
    // A packing order is paid at the counter (prepaid); a delivery by card on delivery.
    EXPECT_EQ(
        created[0]["data"][c.Kind == TRoadKind::rkPacking ? "prepaidPrice" : "paymentCardPrice"],
        18000);
    double orderId = 0;
    for (const json &order : Server->Control("orders"))
        if (order.value("createdAt", 0.0) > 0 && order.value("orderId", 0.0) > orderId)
            orderId = order.value("orderId", 0.0);
    const json server = ServerOrder(orderId);
    ASSERT_FALSE(server.is_null());
    if (c.Kind != TRoadKind::rkReorder) {
        EXPECT_EQ(server["ordererPhone"], "01011112222");
    }
    const auto requests = Variables("requestDelivery");
    if (*c.Rider) {
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0]["conditions"]["orderId"].get<double>(), orderId);
        EXPECT_EQ(requests[0]["conditions"]["deliveryType"], c.Rider);
        ASSERT_EQ(server["deliveries"].size(), 1u);
        const std::vector<std::string> sync = SyncData();
        ASSERT_EQ(sync.size(), 1u);
        EXPECT_EQ(sync[0], R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":)"
                               + std::to_string(static_cast<long long>(orderId))
                               + R"(,"deliveryId":)"
                               + std::to_string(static_cast<long long>(
                                   server["deliveries"][0]["deliveryId"].get<double>()))
                               + "}");
    } else {
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(SyncData(), std::vector<std::string>{
                                  R"({"eventName":"PACKING_ORDER_CREATE_SUCCEED","orderId":)"
                                  + std::to_string(static_cast<long long>(orderId)) + "}"});
    }
    if (c.Kind == TRoadKind::rkReorder) {
        EXPECT_EQ(server["reorderRelation"]["reorderType"], "MISSOUT_PRODUCT");
    }

    // The receipt is printed (created orders always print).
    const QByteArray receipt = printer.Line.Read(8000, 300);
    EXPECT_TRUE(
        receipt.contains(TRawByteReceiptPrinterHelper::ToPrinterBytes(QStringLiteral("영수증]"))))
        << receipt.size();

    // The board is shown with the new order, read from the server, no longer worked on; the
    // sheet is gone.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            const TOrder *order = main.CurrentOrders().GetOrder(orderId);
            return order != nullptr && !order->IsProcessing() && !main.RefreshingOneOrder()
                   && HandOverPool().Pending() == 0;
        },
        10000))
        << DumpLogs();
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    EXPECT_TRUE(OnBoard(main, orderId));
    // A full read of the board keeps it (a delivery order has no wished drop time).
    const std::size_t reads = Variables("orders").size();
    WindowMessages::Send(UmRefreshOrders());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return Variables("orders").size() > reads && !main.FullReadRunning()
                   && HandOverPool().Pending() == 0;
        },
        10000));
    EXPECT_TRUE(OnBoard(main, orderId));
    for (const TOrder *left : main.NewOrders())
        EXPECT_TRUE(left->IsEmpty());
    // A caller's order is logged with its masked number only.
    const bool cidDelivery = c.Kind == TRoadKind::rkAgency || c.Kind == TRoadKind::rkSelf;
    EXPECT_EQ(LogCount(QStringLiteral("CID_ORDER_CREATE")), cidDelivery ? 1 : 0);
    const std::string logs = DumpLogs();
    EXPECT_EQ(logs.find("01011112222"), std::string::npos);
    EXPECT_EQ(logs.find("논현로"), std::string::npos);
    TFrmToastMessage::FreeToast();
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SheetRoadTest,
    ::testing::Values(TSheetRoad{"Agency", TRoadKind::rkAgency, "createDeliveryOrder", "AGENCY",
                                 "DELIVERY_REQUEST_SUCCEED"},
                      TSheetRoad{"Self", TRoadKind::rkSelf, "createDeliveryOrder", "SELF",
                                 "DELIVERY_REQUEST_SUCCEED"},
                      TSheetRoad{"Packing", TRoadKind::rkPacking, "createPackingOrder", "",
                                 "PACKING_ORDER_CREATE_SUCCEED"},
                      TSheetRoad{"Reorder", TRoadKind::rkReorder, "createDeliveryReorder", "AGENCY",
                                 "DELIVERY_REQUEST_SUCCEED"}),
    [](const ::testing::TestParamInfo<TSheetRoad> &AInfo) {
        return std::string(AInfo.param.Name);
    });

} // namespace
