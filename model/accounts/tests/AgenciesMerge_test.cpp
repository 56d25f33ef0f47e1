/*
 * Checks how agencies read from the server are merged with a local JSON table, and how display
 * names and logo images are chosen for the result. The fixture prepares a folder of empty logo
 * files, a stubbed locale lookup and a small table before each test. A test then fills a list from
 * server-shaped JSON, passes it to InitializeAgencies and examines ids, fields, image indexes and
 * captured log entries. The last tests leave the fixture aside and look at single records and at
 * the table and images built into the program.
 */
#include "CapturingLogger.h"
#include "OrderAgencyIds.h"
#include "UAgenciesDataHandlers.h"
#include "UDeliveryAgencies.h"
#include "UOrderAgencies.h"
#include "UResourceUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// A local table that knows B and C (orders) and X and "unknown" (deliveries).
const QString kTable = QStringLiteral(R"({
  "orderAgencies": [
    {"agencyId": "b", "agencyName": "Table B", "phone": "02-111", "autoRejectMinutes": 7, "reservedOrderDisplayTime": 25},
    {"agencyId": "c", "agencyName": "Table C", "phone": "02-222", "autoRejectMinutes": "0", "reservedOrderDisplayTime": "35"},
    {"agencyId": "d"}
  ],
  "deliveryAgencies": [
    {"agencyId": "x", "agencyName": "Table X", "phone": "1588-1"},
    {"agencyId": "unknown", "agencyName": "Other"}
  ]
})");

// Phone and reject time are taken as json, not as C++ types, so that a test can pass null, an
// empty string or a number and see how each one is read.
json ServerOrder(const char *AId, const char *AName, json APhone, json ARejectTime)
{
    // Every inner pair starts with a string, so nlohmann builds an object here and not an array of
    // arrays.
    return json{{"orderAgencyId", AId},
                {"orderAgencyName", AName},
                {"orderAgencyRejectTime", ARejectTime},
                {"reservedOrderDisplayTime", 30},
                {"orderAgencyPhone", APhone},
                {"isClientMappable", true},
                {"isManageStoreOnOff", true},
                {"createdAt", 1704034800000},
                {"updatedAt", nullptr}};
}

// Collects the ids in list order, so that one comparison covers membership, order and duplicates
// together.
QStringList DeliveryIds(const TDeliveryAgencyList &AList)
{
    QStringList ids;
    for (const TDeliveryAgency *agency : AList)
        ids << agency->GetDeliveryAgencyId();
    return ids;
}

// GoogleTest builds a new fixture object for each test, so a test may delete logos or reload the
// table without affecting the next one.
class AgenciesMergeTest : public ::testing::Test
{
protected:
    // A failed ASSERT here, or inside Touch, is a fatal failure, and GoogleTest then skips the
    // test body. The tests can therefore rely on the files and the table being there.
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // Order logos: all of "b", "b" without its 3x, none of "c"; the unknown triple.
        for (const char *name :
             {"logo_order_b", "logo_order_b_2x", "logo_order_unknown", "logo_order_unknown_2x",
              "logo_order_unknown_3x", "logo_delivery_x", "logo_delivery_x_2x",
              "logo_delivery_x_3x", "logo_delivery_unknown", "logo_delivery_unknown_2x",
              "logo_delivery_unknown_3x"})
            Touch(name);
        // The folder is given with its closing slash. The tests compare whole path strings with
        // LogoPath, which joins folder and file name with a single slash.
        Handler.SetLogoFolder(Folder.path() + QLatin1Char('/'));
        // The "L:" prefix shows that a name came from the locale and not from the server or the
        // table. A path ending in ".d" gets an empty answer, which plays an agency without a
        // translation.
        Handler.SetLocaleLookup([](const QString &APath) {
            return APath.endsWith(QStringLiteral(".d")) ? QString() : QStringLiteral("L:") + APath;
        });
        // Loads orders b, c, d and deliveries x, unknown. The order table has no "unknown" row,
        // which some tests depend on.
        Handler.InitializeHandlerFromText(kTable);
    }

    // An empty file is enough, because the tests compare paths and do not look at image content.
    // The QFile destructor closes it.
    void Touch(const char *AName)
    {
        QFile file(Folder.filePath(QString::fromLatin1(AName) + QStringLiteral(".png")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Must build the name exactly as Touch does, since it gives the expected value for files
    // created there.
    QString LogoPath(const char *AName) const
    {
        return Folder.filePath(QString::fromLatin1(AName) + QStringLiteral(".png"));
    }

    // Declared before the handler, so it is constructed first and destroyed last: logging is
    // captured for the handler's whole lifetime.
    TScopedCapturingLogger Logs;
    // Removes the folder and the logos in it when the fixture is destroyed.
    QTemporaryDir Folder;
    TAgenciesDataHandler Handler;
};

// The table may write minutes as numbers or as numeric strings, and may leave fields out; each
// form has to end up as an integer.
TEST_F(AgenciesMergeTest, ReadsTheLocalTableWithMinutesAsIntegers)
{
    ASSERT_TRUE(Handler.Initialized());
    ASSERT_EQ(Handler.LocalOrderAgencies().size(), 3U);
    // Row c writes its minutes as the strings "0" and "35". The 0 is kept as 0 here; it is
    // replaced by 5 when an agency record is made from the row.
    const TLocalAgency &c = Handler.LocalOrderAgencies()[1];
    EXPECT_EQ(c.AgencyName, QStringLiteral("Table C"));
    EXPECT_EQ(c.AgencyAutoRejectMinute, 0);
    EXPECT_EQ(c.AgencyReservedOrderDisplayTime, 35);
    // Row d has nothing but its id: missing texts read as empty and missing minutes as 0.
    const TLocalAgency &d = Handler.LocalOrderAgencies()[2];
    EXPECT_TRUE(d.AgencyName.isEmpty());
    EXPECT_TRUE(d.AgencyPhone.isEmpty());
    EXPECT_EQ(d.AgencyAutoRejectMinute, 0);
    ASSERT_EQ(Handler.LocalDeliveryAgencies().size(), 2U);
    EXPECT_EQ(Handler.LocalDeliveryAgencies()[0].AgencyPhone, QStringLiteral("1588-1"));
}

// The three texts are an empty one, valid JSON of the wrong kind and broken JSON. They go to the
// same handler one after another, so the table loaded in SetUp has to survive each of them.
TEST_F(AgenciesMergeTest, TextThatIsNotAnObjectKeepsTheTables)
{
    for (const QString &text : {QString(), QStringLiteral("[1,2]"), QStringLiteral("{broken")}) {
        Handler.InitializeHandlerFromText(text);
        EXPECT_TRUE(Handler.Initialized());
        EXPECT_EQ(Handler.LocalOrderAgencies().size(), 3U) << text.toStdString();
    }
}

// The server's agencies keep their places and the table adds what they lack. Server a, b, d with
// table b, c, d gives a, b, d, c: c goes to the end although it stands before d in the table.
TEST_F(AgenciesMergeTest, ServerOrderAgenciesAreCompletedByTheTableInOrder)
{
    TOrderAgencyList list;
    // Three situations in one list: a is not in the table, b is known but has an empty phone, and
    // d is known and brings its own phone.
    ASSERT_TRUE(list.FromJson(
        json::array({ServerOrder("a", "Server A", "", nullptr), ServerOrder("b", "Server B", "", 9),
                     ServerOrder("d", "Server D", "031-9", 0)})));
    Handler.InitializeAgencies(&list);

    EXPECT_EQ(OrderIds(list), (QStringList{"a", "b", "d", "c"}));
    // There is one logo per agency in list order, so image index and list position agree. Both the
    // index and the item's name are checked, as a swapped pair would keep the count right.
    ASSERT_EQ(list.LogoImages().Count(), 4);
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list[i]->ImageIndex(), i);
        EXPECT_EQ(list.LogoImages().Items(i)->Name, list[i]->GetOrderAgencyId());
    }
    const TOrderAgency *a = list.GetOrderAgency(QStringLiteral("a"));
    EXPECT_EQ(a->AgencyName(), QStringLiteral("Server A"));
    // The server sent null for a's reject time, and it reads as the default of 5.
    EXPECT_EQ(a->GetOrderAgencyRejectTime(), 5);
    // No file exists for a, so its image is the unknown logo.
    EXPECT_EQ(list.LogoImages().ImagePath(a->ImageIndex(), 1), LogoPath("logo_order_unknown"));

    // The display name and the server's name are separate values: the merge sets the first from
    // the locale and leaves the second as it was read.
    const TOrderAgency *b = list.GetOrderAgency(QStringLiteral("b"));
    EXPECT_EQ(b->AgencyName(), QStringLiteral("L:agencies.orderAgencies.b"));
    EXPECT_EQ(b->GetOrderAgencyName(), QStringLiteral("Server B"));
    EXPECT_EQ(b->GetOrderAgencyPhone(), QStringLiteral("02-111"))
        << "an empty phone takes the table's";
    // The table has 7 for b, but a reject time sent by the server wins.
    EXPECT_EQ(b->GetOrderAgencyRejectTime(), 9);
    EXPECT_TRUE(b->GetIsClientMappable());

    // The lookup has no text for d. Its display name then stays empty and does not fall back to
    // "Server D", unlike a, which the table does not know and which shows its server name.
    const TOrderAgency *d = list.GetOrderAgency(QStringLiteral("d"));
    EXPECT_EQ(d->GetOrderAgencyPhone(), QStringLiteral("031-9")) << "a server phone stays";
    EXPECT_TRUE(d->AgencyName().isEmpty()) << "a known agency's name comes from the locale alone";

    // c comes from the table alone. What the table cannot say takes neutral values: both flags
    // false and a creation date of 0.
    const TOrderAgency *c = list.GetOrderAgency(QStringLiteral("c"));
    EXPECT_EQ(c->GetOrderAgencyName(), QStringLiteral("Table C"));
    EXPECT_EQ(c->GetOrderAgencyPhone(), QStringLiteral("02-222"));
    EXPECT_EQ(c->GetOrderAgencyRejectTime(), 5) << "the table's 0 minutes read as 5";
    EXPECT_EQ(c->GetReservedOrderDisplayTime(), 35);
    EXPECT_FALSE(c->GetIsClientMappable());
    EXPECT_FALSE(c->GetIsManageStoreOnOff());
    EXPECT_EQ(c->GetCreatedAt(), 0.0);
    EXPECT_EQ(c->AgencyName(), QStringLiteral("L:agencies.orderAgencies.c"));
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("AGENCY_INFO_INITIALIZATION_FAILED")), 0);
}

// z is neither in the table nor named by the server. Where a in the test above could show its
// server name, z has none and gets the locale's text for "unknown".
TEST_F(AgenciesMergeTest, ServerAgencyWithoutNameShowsTheUnknownText)
{
    TOrderAgencyList list;
    ASSERT_TRUE(list.FromJson(json::array({ServerOrder("z", "", "", 3)})));
    Handler.InitializeAgencies(&list);
    EXPECT_EQ(list.GetOrderAgency(QStringLiteral("z"))->AgencyName(),
              QStringLiteral("L:agencies.orderAgencies.unknown"));
}

// The fallback is decided for each scale on its own. b has files for scales 1 and 2, so just its
// third image is the unknown one, while c has none and takes the unknown logo throughout.
TEST_F(AgenciesMergeTest, LogoFallsBackToUnknownScaleByScale)
{
    TAgencyLogoImages logos;
    Handler.AddAgencyLogo(&logos, TAgencyType::agtOrderAgency, QStringLiteral("b"));
    Handler.AddAgencyLogo(&logos, TAgencyType::agtOrderAgency, QStringLiteral("c"));
    ASSERT_EQ(logos.Count(), 2);
    const TAgencyLogo *b = logos.Items(0);
    EXPECT_EQ(b->Name, QStringLiteral("b"));
    EXPECT_EQ(b->SourceImage(1), LogoPath("logo_order_b"));
    EXPECT_EQ(b->SourceImage(2), LogoPath("logo_order_b_2x"));
    EXPECT_EQ(b->SourceImage(3), LogoPath("logo_order_unknown_3x"));
    EXPECT_EQ(b->SourceImage(7), b->SourceImage(3)) << "scales above 3 read as 3";
    // Scales below 1 are raised to 1, the counterpart of the limit at 3.
    EXPECT_EQ(b->SourceImage(0), b->SourceImage(1));
    EXPECT_EQ(logos.Items(1)->Name, QStringLiteral("c")) << "the item keeps the agency's name";
    EXPECT_EQ(logos.ImagePath(1, 2), LogoPath("logo_order_unknown_2x"));
    // With two logos the last valid index is 1; an index past the end gives an empty path and no
    // error.
    EXPECT_TRUE(logos.ImagePath(2, 1).isEmpty());
    EXPECT_EQ(logos.IndexOf(QStringLiteral("c")), 1);

    // A null list has to be accepted quietly. There is nothing to compare: getting past this call
    // is the check.
    Handler.AddAgencyLogo(nullptr, TAgencyType::agtOrderAgency, QStringLiteral("b"));
}

// a, b, c and d each need the unknown logo at scale 3, so without that file no agency can complete
// its images. The ids are still complete, which shows that the table's agencies join the list
// before the logos are looked for.
TEST_F(AgenciesMergeTest, MissingUnknownLogoStopsTheMergeAndIsLogged)
{
    ASSERT_TRUE(QFile::remove(LogoPath("logo_order_unknown_3x")));
    TOrderAgencyList list;
    ASSERT_TRUE(list.FromJson(json::array({ServerOrder("a", "Server A", "", 1)})));
    Handler.InitializeAgencies(&list);
    EXPECT_EQ(OrderIds(list), (QStringList{"a", "b", "c", "d"})) << "what was merged stays";
    // One entry for the whole merge, not one per agency that lacks the image.
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("AGENCY_INFO_INITIALIZATION_FAILED")), 1);
}

// Unlike order agencies, a delivery agency the server has sent gets no fields from the table: x
// keeps its empty phone although the table has "1588-1" for it.
TEST_F(AgenciesMergeTest, DeliveryTableFillsOnlyMissingAgencies)
{
    TDeliveryAgencyList list;
    ASSERT_TRUE(list.FromJson(json::array({json{{"deliveryAgencyId", "x"},
                                                {"deliveryAgencyName", "Server X"},
                                                {"deliveryAgencyBusinessNumber", "120"},
                                                {"deliveryAgencyPhone", nullptr},
                                                {"isReservationPossible", true},
                                                {"createdAt", 1704034800000}},
                                           json{{"deliveryAgencyId", "y"},
                                                {"deliveryAgencyName", "Server Y"},
                                                {"deliveryAgencyBusinessNumber", "121"},
                                                {"isReservationPossible", false},
                                                {"createdAt", 1704034800000}}})));
    Handler.InitializeAgencies(&list);
    // x is in both sources and appears once, at the server's position; "unknown" is the one agency
    // the table adds.
    EXPECT_EQ(DeliveryIds(list), (QStringList{"x", "y", "unknown"}));
    const TDeliveryAgency *x = list.GetDeliveryAgency(QStringLiteral("x"));
    EXPECT_TRUE(x->GetDeliveryAgencyPhone().isEmpty()) << "server delivery records are not changed";
    EXPECT_EQ(x->AgencyName(), QStringLiteral("L:agencies.deliveryAgencies.x"));
    EXPECT_EQ(list.LogoImages().ImagePath(x->ImageIndex(), 3), LogoPath("logo_delivery_x_3x"));
    // y is missing from the table, so it shows the server's name and the unknown logo.
    const TDeliveryAgency *y = list.GetDeliveryAgency(QStringLiteral("y"));
    EXPECT_EQ(y->AgencyName(), QStringLiteral("Server Y"));
    EXPECT_EQ(list.LogoImages().ImagePath(y->ImageIndex(), 1), LogoPath("logo_delivery_unknown"));
    EXPECT_EQ(list.GetDeliveryAgency(QStringLiteral("unknown"))->GetDeliveryAgencyName(),
              QStringLiteral("Other"));
}

// The list starts empty, so the first call fills it from the table. The second has to recognise
// those three agencies and rebuild the logos; appending them again would make 6 images and shift
// the indexes.
TEST_F(AgenciesMergeTest, MergingTwiceKeepsEachAgencyOnce)
{
    TOrderAgencyList list;
    Handler.InitializeAgencies(&list);
    Handler.InitializeAgencies(&list);
    EXPECT_EQ(OrderIds(list), (QStringList{"b", "c", "d"}));
    EXPECT_EQ(list.LogoImages().Count(), 3);
    EXPECT_EQ(list[2]->ImageIndex(), 2);
}

// The handler accepts any TObject and picks its work by the object's kind. An unrelated object and
// a null pointer are both ignored without a log entry.
TEST_F(AgenciesMergeTest, OtherObjectsAreLeftAlone)
{
    TObject other;
    Handler.InitializeAgencies(&other);
    Handler.InitializeAgencies(nullptr);
    EXPECT_EQ(Logs.Logger().Entries().size(), 0U);
}

TEST_F(AgenciesMergeTest, LookupFallsBackToUnknownThenNothing)
{
    TDeliveryAgencyList list;
    // The fallback needs an "unknown" record in the list. An empty list has none, so the answer is
    // null and callers have to check for it.
    EXPECT_EQ(list.GetDeliveryAgency(QStringLiteral("x")), nullptr);
    Handler.InitializeAgencies(&list);
    EXPECT_TRUE(list.Exists(QStringLiteral("x")));
    // Exists does not use the fallback, so it can tell a missing id from a known one;
    // GetDeliveryAgency answers the same "X" with the unknown record.
    EXPECT_FALSE(list.Exists(QStringLiteral("X"))) << "ids match exactly";
    EXPECT_EQ(list.FromDeliveryAgencyId(QStringLiteral("nope"))->GetDeliveryAgencyId(),
              QStringLiteral("unknown"));
    EXPECT_EQ(list.GetDeliveryAgency(QStringLiteral("X"))->GetDeliveryAgencyId(),
              QStringLiteral("unknown"));

    TOrderAgencyList orders; // the test table has no "unknown" order agency
    Handler.InitializeAgencies(&orders);
    EXPECT_EQ(orders.GetOrderAgency(QStringLiteral("nope")), nullptr);
}

// Display name and image index are set by the merge and not read from JSON. Clear must reset them
// too, or a reused record would show the previous agency's name and logo.
TEST(AgencyRecordsTest, ClearResetsDisplayNameAndImageIndex)
{
    TOrderAgency order;
    order.SetAgencyName(QStringLiteral("A"));
    order.SetImageIndex(3);
    order.SetOrderAgencyId(QStringLiteral("a"));
    order.Clear();
    EXPECT_TRUE(order.AgencyName().isEmpty());
    // The reset value is -1 because 0 is a valid index, that of the first logo.
    EXPECT_EQ(order.ImageIndex(), -1);
    EXPECT_TRUE(order.GetOrderAgencyId().isEmpty());

    TDeliveryAgency delivery;
    delivery.SetImageIndex(1);
    delivery.Clear();
    EXPECT_EQ(delivery.ImageIndex(), -1);
}

// The dates are accepted when reading but not written back, so a record does not survive a round
// trip through JSON unchanged.
TEST(AgencyRecordsTest, OrderAgencyLeavesItsDatesOutOfJson)
{
    TOrderAgency order;
    ASSERT_TRUE(order.FromJson(ServerOrder("a", "A", "02", 4)));
    const json out = order.ToJson();
    EXPECT_FALSE(out.contains("createdAt"));
    EXPECT_FALSE(out.contains("updatedAt"));
    // The default of 0 differs from the expected 4, so a missing key fails the check as well.
    EXPECT_EQ(out.value("orderAgencyRejectTime", 0), 4);
}

// The table and the logos that ship with the program.
TEST(ShippedAgenciesTest, ProgramAgenciesComeFirstAndEveryKnownAgencyHasItsLogos)
{
    // No logo folder is set here, so the images are looked up in the Qt resources under
    // ":/images/".
    TAgenciesDataHandler handler;
    handler.InitializeHandler();
    // Guards the three indexed reads that follow.
    ASSERT_GE(handler.LocalDeliveryAgencies().size(), 3U);
    EXPECT_EQ(handler.LocalDeliveryAgencies()[0].AgencyId, QStringLiteral("marvento"));
    EXPECT_EQ(handler.LocalDeliveryAgencies()[1].AgencyId, QStringLiteral("sennit"));
    EXPECT_EQ(handler.LocalDeliveryAgencies()[2].AgencyId, QStringLiteral("qorvan"));
    ASSERT_FALSE(handler.LocalOrderAgencies().empty());
    EXPECT_EQ(handler.LocalOrderAgencies()[0].AgencyId, QStringLiteral("marvento"));

    // Runs the same check over both tables. Each agency gets a new logo list, so its images are at
    // index 0.
    const auto check = [&](TAgencyType AType, const std::vector<TLocalAgency> &ATable) {
        bool hasUnknown = false;
        for (const TLocalAgency &agency : ATable) {
            hasUnknown = hasUnknown || agency.AgencyId == QStringLiteral("unknown");
            TAgencyLogoImages logos;
            handler.AddAgencyLogo(&logos, AType, agency.AgencyId);
            for (int scale = 1; scale <= 3; ++scale) {
                // The expected path is built from the agency's own id. If one of its images were
                // missing, AddAgencyLogo would answer with the unknown logo's path and the
                // comparison would fail for that scale.
                const QString own =
                    QStringLiteral(":/images/")
                    + TAgenciesDataHandler::LogoResourceName(AType, agency.AgencyId, scale)
                    + QStringLiteral(".png");
                EXPECT_EQ(logos.ImagePath(0, scale), own);
            }
        }
        // Look-ups of ids that are not in a list end at this row, so both tables must contain it.
        EXPECT_TRUE(hasUnknown);
    };
    check(TAgencyType::agtOrderAgency, handler.LocalOrderAgencies());
    check(TAgencyType::agtDeliveryAgency, handler.LocalDeliveryAgencies());
}

} // namespace
