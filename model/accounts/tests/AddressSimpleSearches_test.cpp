#include "RecordsTestSupport.h"
#include "TestCaseNames.h"
#include "UAddressSimpleSearches.h"
#include "UDataAccess.RestApiModules.h"
#include "UEnvironments.h"

#include <QNetworkInterface>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// "TOWER" is read as btNone in the tests below, so this record also covers a building type that
// the reader does not know.
const char *kAddress =
    R"({"siDo": "서울특별시", "siGunGu": "강남구", "eupMyeonDong": "역삼동", "ri": "",
    "areaCode": "1168010100", "originSeq": 2, "mainLandNumber": 700, "subLandNumber": 0,
    "buildingName": "래미안아파트", "jibunAddress": "서울특별시 강남구 역삼동 700",
    "roadAddress": "서울특별시 강남구 언주로 300", "roadName": "언주로", "mainBuildingNumber": 300,
    "subBuildingNumber": 0, "location": {"latitude": "37.4985", "longitude": "127.0441"},
    "addressType": "ADDRESS", "buildingTypes": ["APARTMENT", "TOWER"]})";

// Gives one text for each item in list order, so a single comparison covers both the contents and
// the sorting.
QStringList AreasOf(const TAddressSimpleSearchList &AList)
{
    QStringList areas;
    for (const auto *item : AList)
        areas.append(item->GetSiDo() + QLatin1Char('/') + item->GetSiGunGu() + QLatin1Char('/')
                     + item->GetEupMyeonDong());
    return areas;
}

// The bodies are built while the test parameters are generated, before any test body runs; the
// test itself only compares the text.
struct TBodyCase
{
    const char *Name;
    json Body;
    const char *Expected;
};

class AddressBodyTest : public ::testing::TestWithParam<TBodyCase>
{
};

const QString kSido = QStringLiteral("서울특별시");
const QString kGu = QStringLiteral("강남구");
const QString kDong = QStringLiteral("역삼동");
const json kFilters = json::parse(R"([{"siDo": "a", "siGunGu": "b", "eupMyeonDong": "c"}])");

TEST_P(AddressBodyTest, HoldsOnlyTheGivenPairsInOrder)
{
    // dump() without an indent writes no spaces and shows the keys in their stored order, so a
    // pair in the wrong place fails as surely as a missing one.
    EXPECT_EQ(GetParam().Body.dump(), GetParam().Expected);
}

// An empty argument leaves its key out. One consonant still makes an array, but in FiltersV1 the
// second is given without the first and no choseong is written. The V1 bodies end with _limit 100
// and _offset 0; the V2 bodies have neither and end with the two fixed option lists. The order
// differs too: V1 writes buildingType before searchWord, V2 after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressBodyTest,
    ::testing::Values(
        TBodyCase{"V1Plain",
                  TAddressSimpleSearchList::DetailBodyV1(QStringLiteral("a"), QStringLiteral("b"),
                                                         QStringLiteral("c"), {}, {}, {}, {}, {}),
                  R"({"siDo":"a","siGunGu":"b","eupMyeonDong":"c","_limit":100,"_offset":0})"},
        TBodyCase{"V1Full",
                  TAddressSimpleSearchList::DetailBodyV1(QStringLiteral("a"), QStringLiteral("b"),
                                                         QStringLiteral("c"), QStringLiteral("r"),
                                                         QStringLiteral("x"), QStringLiteral("y"),
                                                         QStringLiteral("w"),
                                                         QStringLiteral("APARTMENT")),
                  R"({"siDo":"a","siGunGu":"b","eupMyeonDong":"c","ri":"r","choseong":["x","y"],)"
                  R"("buildingType":"APARTMENT","searchWord":"w","_limit":100,"_offset":0})"},
        TBodyCase{
            "V1SingleChoseong",
            TAddressSimpleSearchList::DetailBodyV1(QStringLiteral("a"), QStringLiteral("b"),
                                                   QStringLiteral("c"), {}, QStringLiteral("x"), {},
                                                   {}, {}),
            R"({"siDo":"a","siGunGu":"b","eupMyeonDong":"c","choseong":["x"],"_limit":100,"_offset":0})"},
        TBodyCase{
            "FiltersV1",
            TAddressSimpleSearchList::FiltersBodyV1(kFilters, {}, QStringLiteral("y"),
                                                    QStringLiteral("w"), {}),
            R"({"filters":[{"siDo":"a","siGunGu":"b","eupMyeonDong":"c"}],"searchWord":"w","_limit":100,"_offset":0})"},
        TBodyCase{
            "V2",
            TAddressSimpleSearchList::DetailBodyV2(QStringLiteral("a"), QStringLiteral("b"),
                                                   QStringLiteral("c"), {}, QStringLiteral("x"), {},
                                                   QStringLiteral("w"), QStringLiteral("VILLA")),
            R"({"siDo":"a","siGunGu":"b","eupMyeonDong":"c","choseong":["x"],"searchWord":"w",)"
            R"("buildingType":"VILLA","includeAdditionalSearch":["CUSTOM_ADDRESS"],)"
            R"("responseOptions":["ENTRANCE_LOCATION"]})"},
        TBodyCase{
            "FiltersV2", TAddressSimpleSearchList::FiltersBodyV2(kFilters, {}, {}, {}, {}),
            R"({"filters":[{"siDo":"a","siGunGu":"b","eupMyeonDong":"c"}],)"
            R"("includeAdditionalSearch":["CUSTOM_ADDRESS"],"responseOptions":["ENTRANCE_LOCATION"]})"}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

TEST(AddressSimpleSearch, ReadsBuildingTypesAndKeepsThemThroughCopiesAndJson)
{
    TAddressSimpleSearch address;
    ASSERT_TRUE(address.FromJson(json::parse(kAddress)));
    // The unknown type keeps its place in the list as btNone and is not dropped.
    EXPECT_EQ(address.GetBuildingTypes(),
              (TBuildingTypes{TBuildingType::btApartment, TBuildingType::btNone}));
    EXPECT_EQ(address.GetAddressType(), TPellowAddressType::patAddress);
    EXPECT_EQ(address.GetLocation(), TCoordinate::Create(37.4985, 127.0441));
    const json written = address.ToJson();
    // btNone is written as an empty text. The array keeps its length, but the name "TOWER" does
    // not come back.
    EXPECT_EQ(written["buildingTypes"], json::parse(R"(["APARTMENT", ""])"));
    TAddressSimpleSearch copy;
    copy.FromModel(address, TAssignOp::aoCopy);
    EXPECT_EQ(copy.GetBuildingTypes(), address.GetBuildingTypes());
    address.Clear();
    EXPECT_TRUE(address.GetBuildingTypes().isEmpty());
    // An empty list of types writes no key at all, not an empty array.
    EXPECT_FALSE(address.ToJson().contains("buildingTypes"));
}

TEST(AddressSimpleSearchList, LookUpsCompareExactly)
{
    TAddressSimpleSearchList list;
    ASSERT_TRUE(list.FromJson(json::array({json::parse(kAddress)})));
    // The three calls differ from one another in one part at a time: the type, then the sequence
    // number. Each part must match for the address to count as a bookmark.
    EXPECT_TRUE(list.IsBookmark(QStringLiteral("1168010100"), 2, TPellowAddressType::patAddress));
    EXPECT_FALSE(
        list.IsBookmark(QStringLiteral("1168010100"), 2, TPellowAddressType::patDetailAddress));
    EXPECT_FALSE(list.IsBookmark(QStringLiteral("1168010100"), 3, TPellowAddressType::patAddress));
    // Both sides are pointers, so this shows that the list hands out its own item and not a copy.
    EXPECT_EQ(list.FindAddress(QStringLiteral("1168010100"), 2, TPellowAddressType::patAddress),
              list.First());
    // The sample record has no choseong.
    EXPECT_FALSE(list.IsContainConsonant(QStringLiteral("ㄹ")));

    TAddressSimpleSearch same;
    same.FromJson(json::parse(kAddress));
    // The object compared is a separate one read from the same JSON, so Exist goes by the field
    // values and not by the pointer.
    EXPECT_TRUE(list.Exist(&same));
    same.SetBuildingTypes({TBuildingType::btApartment});
    EXPECT_FALSE(list.Exist(&same));
    // The types are put back first, so that the building number is the only difference left for
    // the next check.
    same.SetBuildingTypes({TBuildingType::btApartment, TBuildingType::btNone});
    same.SetSubBuildingNumber(1);
    EXPECT_FALSE(list.Exist(&same));
    EXPECT_FALSE(list.Exist(nullptr));
}

TEST(AddressSimpleSearchList, SortsBySeveralFieldsEachWithItsDirection)
{
    TAddressSimpleSearchList list;
    ASSERT_TRUE(list.FromJson(json::parse(R"([
        {"originSeq": 1, "mainBuildingNumber": 10, "roadName": "나로"},
        {"originSeq": 2, "mainBuildingNumber": 30, "roadName": "가로"},
        {"originSeq": 3, "mainBuildingNumber": 10, "roadName": "가로"},
        {"originSeq": 4, "mainBuildingNumber": 20, "roadName": "다로"}])")));
    // A false flag sorts downwards, a true one upwards. Building numbers 30 and 20 put items 2 and
    // 4 first; items 3 and 1 tie at 10, and the road name decides, 가로 before 나로. The result is 2,
    // 4, 3, 1.
    list.Sort({QStringLiteral("mainBuildingNumber"), QStringLiteral("roadName")}, {false, true});
    std::vector<int> order;
    for (const auto *item : list)
        order.push_back(item->GetOriginSeq());
    EXPECT_EQ(order, (std::vector<int>{2, 4, 3, 1}));
    const TAddressComparer comparer({QStringLiteral("roadName")}, {true});
    // After the sort, positions 0 and 2 hold items 2 and 3, both on 가로. They compare as equal
    // although their building numbers are 30 and 10, because the comparer looks only at the fields
    // it was given. Position 3 holds 나로, which comes later.
    EXPECT_EQ(comparer.Compare(list[0], list[2]), 0);
    EXPECT_LT(comparer.Compare(list[0], list[3]), 0);
}

class AddressSearchTest : public RecordsServerTest
{
};

TEST_F(AddressSearchTest, AreasArriveSortedAndMarkTheListLoaded)
{
    TAddressSimpleSearchList areas;
    int loadings = 0;
    areas.SetOnAfterDongLoading([&](TObject *ASender) {
        EXPECT_EQ(ASender, &areas);
        ++loadings;
    });
    TProbe probe;
    areas.ReadAvailableDongAsync(kStoreId, QStringLiteral("marvento"), probe.OnCompleted(),
                                 probe.OnError());
    // The call only starts the read, so the list is not yet marked as loaded when it returns.
    EXPECT_FALSE(areas.Loaded());
    ASSERT_TRUE(probe.Wait());
    ASSERT_TRUE(probe.Completed);
    EXPECT_TRUE(areas.Loaded());
    EXPECT_EQ(loadings, 1);
    EXPECT_EQ(
        AreasOf(areas),
        (QStringList{
            QStringLiteral("경기도/성남시 분당구/정자동"),
            QStringLiteral("경기도/성남시 분당구/판교동"),
            QStringLiteral("서울특별시/강남구/개포동"), QStringLiteral("서울특별시/강남구/논현동"),
            QStringLiteral("서울특별시/강남구/대치동"), QStringLiteral("서울특별시/강남구/도곡동"),
            QStringLiteral("서울특별시/강남구/삼성동"), QStringLiteral("서울특별시/강남구/신사동"),
            QStringLiteral("서울특별시/강남구/압구정동"),
            QStringLiteral("서울특별시/강남구/역삼동"), QStringLiteral("서울특별시/서초구/반포동"),
            QStringLiteral("서울특별시/서초구/방배동"),
            QStringLiteral("서울특별시/서초구/서초동")}));
    // Each area carries the initial consonant its district button filters by.
    EXPECT_TRUE(areas.IsContainConsonant(QStringLiteral("ㄷ")));
    // The first area is 정자동, whose first syllable begins with ㅈ. Its administrative name 정자1동 is a
    // separate field and differs from the name used in the sorted list.
    EXPECT_EQ(areas.First()->GetChoseong(), QStringLiteral("ㅈ"));
    EXPECT_EQ(areas.First()->GetAdmDongName(), QStringLiteral("정자1동"));

    // A refused read leaves the areas and clears Loaded; so does an unreachable server.
    TProbe refused;
    // The list is marked as loaded at this point, so the check below shows that the refused read
    // cleared the mark while the 13 areas stayed.
    areas.ReadAvailableDongAsync(999, QStringLiteral("marvento"), refused.OnCompleted(),
                                 refused.OnError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));
    EXPECT_FALSE(areas.Loaded());
    EXPECT_EQ(areas.Count(), 13);

    // From here on no server answers. The error code then comes from the client's side of the
    // request and not from a reply.
    PointAt(DeadBaseUrl());
    TProbe failed;
    areas.ReadAvailableDongAsync(kStoreId, QStringLiteral("marvento"), failed.OnCompleted(),
                                 failed.OnError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.FirstCode(), QStringLiteral("REQUEST_FAIL"));
    EXPECT_EQ(areas.Count(), 13);
    areas.ClearList();
    EXPECT_TRUE(areas.IsEmpty());
}

// The store's areas are asked, and before they answer the program asks another agency's areas
// (a switch of store) or clears the list (a store without that agency). The first reply, arriving
// last, must not bring the areas of the earlier request back; each request gets one answer.
struct TStaleAreasCase
{
    const char *Name;
    bool AskAgain; // else the list is cleared
    QStringList Expected;
    bool Loaded;
    // How often the handler for a finished load must run. The outdated reply must not add a call:
    // one for the newer read, none after a clear.
    int Loadings;
};

// WithParamInterface adds the parameter to a fixture that already derives from the gtest base
// class.
class StaleAreasTest : public AddressSearchTest,
                       public ::testing::WithParamInterface<TStaleAreasCase>
{
};

TEST_P(StaleAreasTest, AnEarlierReadAnsweringLastLeavesTheNewerAreas)
{
    const TStaleAreasCase &c = GetParam();
    TAddressSimpleSearchList areas;
    int loadings = 0;
    areas.SetOnAfterDongLoading([&](TObject *) { ++loadings; });
    // The hold is set before the first read so that it catches that one. The second read must be
    // answered while the first is still waiting, so the hold must not catch it as well.
    Server->Control("delay", {{"operationName", "deliveryPossibleArea"}, {"hold", true}});
    TProbe first;
    areas.ReadAvailableDongAsync(kStoreId, QStringLiteral("marvento"), first.OnCompleted(),
                                 first.OnError());
    // Without this wait the second read could reach the server first and be held in its place.
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Server->Control("held", json::object())["held"] == 1; }));

    TProbe second;
    if (c.AskAgain) {
        areas.ReadAvailableDongAsync(kStoreId, QStringLiteral("sennit"), second.OnCompleted(),
                                     second.OnError());
        ASSERT_TRUE(second.Wait());
        ASSERT_TRUE(second.Completed) << second.FirstCode().toStdString();
    } else {
        areas.ClearList();
    }
    Server->Control("release", json::object());
    // The outdated read still has to report back, or its caller would wait for ever. Which of its
    // two callbacks runs is left open here; only the number of calls is checked.
    ASSERT_TRUE(first.Wait());
    EXPECT_EQ(first.Calls, 1);
    // In the case that clears the list the second probe is never passed to a read, hence 0.
    EXPECT_EQ(second.Calls, c.AskAgain ? 1 : 0);
    // The areas are joined into plain text so that a failure prints readable names.
    EXPECT_EQ(AreasOf(areas).join(QLatin1Char(',')).toStdString(),
              c.Expected.join(QLatin1Char(',')).toStdString());
    EXPECT_EQ(areas.Loaded(), c.Loaded);
    EXPECT_EQ(loadings, c.Loadings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleAreasTest,
    ::testing::Values(TStaleAreasCase{"AnotherAgencyAskedMeanwhile", true,
                                      QStringList{QStringLiteral("서울특별시/송파구/잠실동")}, true,
                                      1},
                      TStaleAreasCase{"ListClearedMeanwhile", false, QStringList{}, false, 0}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

TEST_F(AddressSearchTest, DetailSearchesSendTheServiceHeadersTheStandInChecks)
{
    TAddressSimpleSearchList results;
    TProbe probe;
    // Two consonants are given and nothing else beyond the area.
    results.ReadDetailAddressV1Async(kSido, kGu, kDong, {}, QStringLiteral("ㄹ"),
                                     QStringLiteral("ㄸ"), {}, {}, probe.OnRestCompleted(),
                                     probe.OnRestError());
    ASSERT_TRUE(probe.Wait());
    ASSERT_TRUE(probe.Completed) << probe.Status << " " << probe.Content.toStdString();
    ASSERT_EQ(results.Count(), 2);
    EXPECT_TRUE(results.IsContainConsonant(QStringLiteral("ㄸ")));
    // The completion callback receives the reply text itself, and its array is as long as the list
    // that was filled from it.
    EXPECT_EQ(json::parse(probe.Content.toStdString()).size(), 2u);

    const auto searches = Server->Control("addressSearches");
    ASSERT_EQ(searches.size(), 1u);
    // This refers into searches, which therefore has to stay in scope for as long as the headers
    // are read.
    const auto &headers = searches[0]["headers"];
    EXPECT_EQ(headers["x-api-key"],
              Environment().GetValue(QStringLiteral("pellow-apikey")).toStdString());
    // A hashed id of the machine, never its hardware address.
    const QString identifier =
        QString::fromStdString(headers["user-identifier"].get<std::string>());
    EXPECT_EQ(identifier, TAddressSimpleSearchList::UserIdentifier());
    // 64 lower-case hex digits are 32 bytes, the length of a SHA-256 digest.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(identifier).hasMatch())
        << identifier.toStdString();
    for (const QNetworkInterface &entry : QNetworkInterface::allInterfaces()) {
        const QString mac = entry.hardwareAddress();
        // An interface without an address has to be skipped: every text contains the empty text,
        // so the check below would fail for it.
        if (mac.isEmpty())
            continue;
        EXPECT_FALSE(identifier.contains(mac, Qt::CaseInsensitive));
        // A loopback address does not tell one machine from another, so the identifier must not be
        // the hash of one.
        if (entry.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            EXPECT_NE(identifier, TAddressSimpleSearchList::HashedUserIdentifier(mac));
        }
    }
    // Either spelling of one address gives one id; another address another.
    EXPECT_EQ(TAddressSimpleSearchList::HashedUserIdentifier(QStringLiteral("00:1a:2b:3c:4d:5e")),
              TAddressSimpleSearchList::HashedUserIdentifier(QStringLiteral("00-1A-2B-3C-4D-5E")));
    EXPECT_NE(TAddressSimpleSearchList::HashedUserIdentifier(QStringLiteral("00:1a:2b:3c:4d:5e")),
              TAddressSimpleSearchList::HashedUserIdentifier(QStringLiteral("00:1a:2b:3c:4d:5f")));
    EXPECT_EQ(headers["content-type"], "application/json");

    // The list still holds the two results of the V1 search. A count of 1 shows that a new search
    // replaces them and does not append.
    TProbe v2;
    results.ReadDetailAddressFiltersV2Async(
        json::parse(R"([{"siDo": "서울특별시", "siGunGu": "서초구", "eupMyeonDong": "서초동"}])"),
        {}, {}, {}, {}, v2.OnRestCompleted(), v2.OnRestError());
    ASSERT_TRUE(v2.Wait());
    ASSERT_TRUE(v2.Completed);
    ASSERT_EQ(results.Count(), 1);
    EXPECT_EQ(results.First()->GetBuildingName(), QStringLiteral("서초타워"));
    // back() is the request recorded last, which is the filter search just made.
    EXPECT_EQ(Server->Control("addressSearches").back()["path"], "/api/v2/address/search");

    // The service itself refuses a request without its key.
    int status = 0;
    QString reply;
    TRestApiModule::Execute(
        THttpMethod::hmPost, QStringLiteral("*/*"), QStringLiteral("application/json"),
        (Server->BaseUrl() + QStringLiteral("/api/address/search")).toUtf8(),
        {{QStringLiteral("user-identifier"), TAddressSimpleSearchList::UserIdentifier()},
         {QStringLiteral("x-api-key"), QStringLiteral("wrong")}},
        QStringLiteral("{}"), status, reply);
    EXPECT_EQ(status, 401);
    // ... and one that sends a raw hardware address.
    TRestApiModule::Execute(
        THttpMethod::hmPost, QStringLiteral("*/*"), QStringLiteral("application/json"),
        (Server->BaseUrl() + QStringLiteral("/api/address/search")).toUtf8(),
        {{QStringLiteral("user-identifier"), QStringLiteral("00-11-22-33-44-55")},
         {QStringLiteral("x-api-key"), Environment().GetValue(QStringLiteral("pellow-apikey"))}},
        QStringLiteral("{}"), status, reply);
    // The key is the right one this time, so the refusal comes from the identifier.
    EXPECT_EQ(status, 401);
    // Reads the log from its very first entry, so the refused calls are covered as well.
    EXPECT_FALSE(LogTextSince(0).contains(Environment().GetValue(QStringLiteral("pellow-apikey"))));
}

TEST_F(AddressSearchTest, RefusedUnreadableAndUnreachableSearchesGoToTheErrorCallback)
{
    TAddressSimpleSearchList results;
    TProbe first;
    results.ReadDetailAddressV1Async(kSido, kGu, kDong, {}, {}, {}, {}, {}, first.OnRestCompleted(),
                                     first.OnRestError());
    ASSERT_TRUE(first.Wait());
    // These three results are the baseline that each of the failures below must leave in place.
    ASSERT_EQ(results.Count(), 3);

    Server->Control("fail", {{"path", "/api/address/search"}, {"status", 503}, {"body", "busy"}});
    TProbe refused;
    results.ReadDetailAddressV1Async(kSido, kGu, kDong, {}, {}, {}, {}, {},
                                     refused.OnRestCompleted(), refused.OnRestError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_FALSE(refused.Completed);
    // A refusal passes the HTTP status and the body on to the error callback as they came.
    EXPECT_EQ(refused.Status, 503);
    EXPECT_EQ(refused.Content, QStringLiteral("busy"));

    // Marks the end of the log so that only the entries of the next search are examined.
    const std::size_t logsBefore = LogCount();
    // The reply is valid JSON with status 200, but an object where the search expects an array.
    Server->Control("fail",
                    {{"path", "/api/address/search"},
                     {"status", 200},
                     {"contentType", "application/json"},
                     {"body", R"({"rows": [{"roadAddress": "서울특별시 강남구 언주로 300"}]})"}});
    TProbe noData;
    results.ReadDetailAddressV1Async(kSido, kGu, kDong, {}, {}, {}, {}, {},
                                     noData.OnRestCompleted(), noData.OnRestError());
    ASSERT_TRUE(noData.Wait());
    EXPECT_FALSE(noData.Completed);
    // Status 200 can therefore reach the error callback too; a caller must not take it as a sign
    // of success.
    EXPECT_EQ(noData.Status, 200);
    const QString logs = LogTextSince(logsBefore);
    EXPECT_TRUE(logs.contains(QStringLiteral("cannot parse pellow open api address data. ")))
        << logs.toStdString();
    // The entry reports the failure without quoting the address from the reply.
    EXPECT_FALSE(logs.contains(QStringLiteral("언주로 300")));

    PointAt(DeadBaseUrl());
    TProbe failed;
    results.ReadDetailAddressV1Async(kSido, kGu, kDong, {}, {}, {}, {}, {},
                                     failed.OnRestCompleted(), failed.OnRestError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_FALSE(failed.Completed);
    // When no reply arrives at all there is no HTTP status, and the callback gets 0.
    EXPECT_EQ(failed.Status, 0);
    EXPECT_EQ(results.Count(), 3);
}

} // namespace
