/*
 * Checks address lookup from its plain rules up to whole popups, which run against a scripted page
 * or a local test server. The rule tests hand JSON or a table of element values straight to free
 * functions. The popup tests register their steps first and then call a blocking Execute, whose
 * event loop runs those steps; the result is compared once it returns. The fixtures change state
 * shared by the whole process (main form, server endpoints, view factory, list of areas), so
 * set-up and tear-down matter to the next test. The searches a popup sends are read back from the
 * server's log, and reading empties it, so a test reads it once just before the steps it measures.
 */
#include "support/EntryTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "TestCaseNames.h"
#include "UAddressBookmarks.h"
#include "UAddressServicesPages.h"
#include "UAddressSimpleSearchRules.h"
#include "UAppSettings.h"
#include "UDataAccess.Endpoints.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrmAddressSimpleSearch.h"
#include "UFrmFindAddressServices.h"
#include "UFrmToastMessage.h"
#include "UOrderAddressChoices.h"
#include "UOrders.h"

#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <map>

// The two address searches: the simple search's filters, paging and row texts as plain rules;
// the popup against the stand-in's address service (districts by consonant, the searches it
// sends, paging, bookmarks kept in their file, the choice); the address-services page's address,
// the navigations its view may follow and the checks of what the page reports, hostile pages
// among them; its popup on a scripted page; and the sheet on the program's own windows.

using namespace entry_test;

namespace {

// A parse failure is reported with EXPECT because the ASSERT macros return without a value and so
// can't be used in a function that returns one.
std::unique_ptr<TAddressSimpleSearchList> AreasOf(const json &AAreas)
{
    auto areas = std::make_unique<TAddressSimpleSearchList>();
    EXPECT_TRUE(areas->FromJson(AAreas));
    return areas;
}

// A page's document from a table of element values (absent ids have no element).
class TScriptedDocument final : public IAddressServicesDocument
{
public:
    std::map<QString, QString> Values;
    // An absent id gives no value while an element without text gives an empty string. The reader
    // depends on the difference: without the address elements the page counts as not loaded, with
    // empty ones as waiting for a choice.
    std::optional<QString> ElementValue(const QString &AId) const override
    {
        const auto it = Values.find(AId);
        if (it == Values.end())
            return std::nullopt;
        return it->second;
    }
};

// The starting point for the page tests, which copy it and change single elements. It has to pass
// the reader's checks as it stands, or a refusal could come from something other than the changed
// element. The zeros mean no sub-number and no prefix.
TScriptedDocument ChosenPage()
{
    TScriptedDocument page;
    page.Values = {
        {QStringLiteral("roadAddress"), QStringLiteral("서울특별시 강남구 테헤란로 521")},
        {QStringLiteral("jibunAddress"), QStringLiteral("서울특별시 강남구 삼성동 159")},
        {QStringLiteral("coordinate"), QStringLiteral("37.5088,127.0602")},
        {QStringLiteral("sido"), QStringLiteral("서울특별시")},
        {QStringLiteral("sgg"), QStringLiteral("강남구")},
        {QStringLiteral("emd"), QStringLiteral("삼성동")},
        {QStringLiteral("lee"), QString()},
        {QStringLiteral("jmno"), QStringLiteral("159")},
        {QStringLiteral("jsno"), QStringLiteral("0")},
        {QStringLiteral("dmno"), QStringLiteral("521")},
        {QStringLiteral("dsno"), QStringLiteral("0")},
        {QStringLiteral("dname"), QStringLiteral("테헤란로")},
        {QStringLiteral("buildname"), QStringLiteral("아이파크삼성")},
        {QStringLiteral("san"), QStringLiteral("0")},
        {QStringLiteral("jiha"), QStringLiteral("0")}};
    return page;
}

// ---- The simple search's rules

TEST(SimpleSearchRules, AConsonantListsItsDistrictsWithItsDoubledForm)
{
    const auto areas = AreasOf(json::parse(R"([
        {"eupMyeonDong": "개포동", "choseong": "ㄱ"}, {"eupMyeonDong": "꽃마을", "choseong": "ㄲ"},
        {"eupMyeonDong": "논현동", "choseong": "ㄴ"}, {"eupMyeonDong": "삼성동", "choseong": "ㅅ"},
        {"eupMyeonDong": "쌍문동", "choseong": "ㅆ"}, {"eupMyeonDong": "역삼동", "choseong": "ㅇ"}])"));
    struct TCase
    {
        const char *Consonant;
        // Set for the one case that lists every district, where no consonant is given.
        bool All;
        QStringList Dongs;
    };
    const TCase cases[] = {
        {"ㄱ", false, {QStringLiteral("개포동"), QStringLiteral("꽃마을")}},
        {"ㄴ", false, {QStringLiteral("논현동")}},
        {"ㅅ", false, {QStringLiteral("삼성동"), QStringLiteral("쌍문동")}},
        {"ㅎ", false, {}},
        {"",
         true,
         {QStringLiteral("개포동"), QStringLiteral("꽃마을"), QStringLiteral("논현동"),
          QStringLiteral("삼성동"), QStringLiteral("쌍문동"), QStringLiteral("역삼동")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Consonant);
        const auto listed =
            SimpleSearch::FilterDongs(*areas, QString::fromUtf8(c.Consonant), c.All);
        // Guards the front() below, which is undefined on an empty list. Even ㅎ, which matches no
        // district, has to give a list of one: the null entry.
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.front(), nullptr); // "all listed districts" comes first
        QStringList dongs;
        // Starts at 1 because entry 0 is the null one and can't be dereferenced.
        for (std::size_t i = 1; i < listed.size(); ++i)
            dongs.append(listed[i]->GetEupMyeonDong());
        EXPECT_EQ(dongs, c.Dongs);
    }
    // Consonants without a doubled form give an empty text, and so does ㄲ, which is already
    // doubled. Of the five that have one, ㄱ and ㅅ are covered by the filter cases above and the
    // other three are checked directly below.
    for (const char *single : {"ㄴ", "ㄹ", "ㅁ", "ㅇ", "ㅊ", "ㅋ", "ㅌ", "ㅍ", "ㅎ", "ㄲ"})
        EXPECT_TRUE(SimpleSearch::DoubleConsonant(QString::fromUtf8(single)).isEmpty()) << single;
    EXPECT_EQ(SimpleSearch::DoubleConsonant(QStringLiteral("ㅈ")), QStringLiteral("ㅉ"));
    EXPECT_EQ(SimpleSearch::DoubleConsonant(QStringLiteral("ㄷ")), QStringLiteral("ㄸ"));
    EXPECT_EQ(SimpleSearch::DoubleConsonant(QStringLiteral("ㅂ")), QStringLiteral("ㅃ"));
}

TEST(SimpleSearchRules, PagesHoldEightRows)
{
    // 16 areas and "all": three pages, the third with one row.
    EXPECT_EQ(SimpleSearch::PageCount(17), 3);
    // Pages count from 1 and rows from 0, so page 3 starts at (3 - 1) x 8 = 16, the seventeenth
    // row.
    EXPECT_EQ(SimpleSearch::PageStart(3), 16);
    EXPECT_EQ(SimpleSearch::PageCount(8), 1);
    // An empty list still has one page, so page 1 is valid whatever the count.
    EXPECT_EQ(SimpleSearch::PageCount(0), 1);
    // There is a next page when the rows up to the end of this one are fewer than the total: 1 x 8
    // < 9 holds, while 8 < 8 and 16 < 16 don't, so a list that exactly fills its pages offers no
    // empty one.
    EXPECT_TRUE(SimpleSearch::HasNextPage(1, 9));
    EXPECT_FALSE(SimpleSearch::HasNextPage(1, 8));
    EXPECT_FALSE(SimpleSearch::HasNextPage(2, 16));
}

TEST(SimpleSearchRules, ARowShowsEachPartOnceAndADashForNone)
{
    struct TCase
    {
        const char *Name;
        const char *Address;
        const char *District, *Jibun, *Building, *Types, *Road, *Number;
    };
    // The second and third cases each give half of the road data, a road name without a road
    // address and the reverse, and both read as a dash: the road text needs the two together. In
    // the second the ri is already part of the district and isn't added again, and the equal
    // administrative name isn't repeated in brackets. A building type that yields no caption, like
    // TOWER, leaves a dash too.
    const TCase cases[] = {
        {"Full",
         R"({"eupMyeonDong": "삼성동", "admDongName": "삼성2동", "mainLandNumber": 159,
             "subLandNumber": 8, "buildingName": "파크", "buildingNameDetail": "101동",
             "roadAddress": "서울특별시 강남구 테헤란로 606", "roadName": "테헤란로",
             "mainBuildingNumber": 606, "subBuildingNumber": 2,
             "buildingTypes": ["HOTEL", "BUILDING"]})",
         "삼성동\n(삼성2동)", "159-8", "파크 101동", "호텔,빌딩", "테헤란로", "606-2"},
        {"RiAlreadyInTheDong",
         R"({"eupMyeonDong": "초월읍 쌍동리", "ri": "쌍동리", "admDongName": "초월읍 쌍동리",
             "mainLandNumber": 12, "buildingNameDetail": "창고", "roadName": "경충대로"})",
         "초월읍 쌍동리", "12", "창고", "-", "-", "-"},
        {"RiAdded",
         R"({"eupMyeonDong": "초월읍", "ri": "쌍동리", "admDongName": "초월읍",
             "roadAddress": "경기도 광주시 초월읍 경충대로 1", "buildingTypes": ["TOWER"]})",
         "초월읍 쌍동리", "-", "-", "-", "-", "-"},
    };
    // The rule takes its captions through a function, so it needs no knowledge of the text keys.
    // The bytes made by toUtf8() live until the end of the full expression, which covers the call
    // to T.
    const auto locale = [](const QString &AWire) {
        return T(("text.Commons.SimpleAddressSearch.BuildingType." + AWire).toUtf8().constData());
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAddressSimpleSearch address;
        ASSERT_TRUE(address.FromJson(json::parse(c.Address)));
        EXPECT_EQ(SimpleSearch::DistrictText(address), QString::fromUtf8(c.District));
        EXPECT_EQ(SimpleSearch::JibunNumberText(address), QString::fromUtf8(c.Jibun));
        EXPECT_EQ(SimpleSearch::BuildingText(address), QString::fromUtf8(c.Building));
        EXPECT_EQ(SimpleSearch::BuildingTypesText(address.GetBuildingTypes(), locale),
                  QString::fromUtf8(c.Types));
        EXPECT_EQ(SimpleSearch::RoadText(address), QString::fromUtf8(c.Road));
        EXPECT_EQ(SimpleSearch::BuildingNumberText(address), QString::fromUtf8(c.Number));
    }
    // The suffix carries its own leading space, since it is put straight after the caption. It
    // replaces the number from 100 on; 99 is still written out, and 0 leaves the caption bare.
    const QString over = QStringLiteral(" (99+)");
    EXPECT_EQ(SimpleSearch::BookmarkCaption(QStringLiteral("즐겨찾기"), 0, over),
              QStringLiteral("즐겨찾기"));
    EXPECT_EQ(SimpleSearch::BookmarkCaption(QStringLiteral("즐겨찾기"), 99, over),
              QStringLiteral("즐겨찾기 (99)"));
    EXPECT_EQ(SimpleSearch::BookmarkCaption(QStringLiteral("즐겨찾기"), 100, over),
              QStringLiteral("즐겨찾기 (99+)"));
}

// ---- The address-services page

TEST(AddressServicesPage, OpensOverHttpsOnTheConfiguredHostOnly)
{
    // More decimals than the address carries: 37.5036123456 is written as 37.5036123 and 127.0367
    // is filled up to 127.0367000, seven places each. The radius and the store's id follow.
    const TCoordinate store = TCoordinate::Create(37.5036123456, 127.0367);
    EXPECT_EQ(AddressServicesPageUrl(QStringLiteral("https://127.0.0.1:8443"), store, 20000, 101)
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("https://127.0.0.1:8443/programs/map/addressServices/"
                             "index_installed.html?c=37.5036123,127.0367000,20000&i=101"));
    // A slash at the end of the configured host is accepted and does not become part of the host
    // name.
    EXPECT_EQ(
        AddressServicesPageUrl(QStringLiteral("https://address-services.example/"), store, 500, 7)
            .host(),
        QStringLiteral("address-services.example"));
    // Anything but a bare https host gives an empty address: another scheme, no host at all, a
    // user part, or a path and query of its own. Callers can tell a refusal by that emptiness.
    for (const char *host :
         {"http://127.0.0.1:8443", "file:///etc", "https://", "", "https://user@host.example",
          "https://host.example/other?x=1", "javascript:alert(1)"})
        EXPECT_TRUE(AddressServicesPageUrl(QString::fromUtf8(host), store, 20000, 101).isEmpty())
            << host;
}

TEST(AddressServicesPage, TheViewFollowsNoNavigationAwayFromThePagesHost)
{
    const QUrl page(QStringLiteral(
        "https://127.0.0.1:8443/programs/map/addressServices/index_installed.html?c=1,2,3&i=4"));
    struct TCase
    {
        const char *Name;
        const char *Target;
        bool Allowed;
    };
    // Scheme, host and port must all equal the page's, while path and query are free. A user part
    // is refused even when those three match, and addresses without a host, such as scripts and
    // data, fail as well.
    const TCase cases[] = {
        {"ThePage", "https://127.0.0.1:8443/programs/map/addressServices/index_installed.html",
         true},
        {"AnotherPathOfTheHost", "https://127.0.0.1:8443/programs/map/detail?x=1", true},
        {"AnotherHost", "https://evil.example/programs/map/addressServices/index_installed.html",
         false},
        {"TheHostOverHttp",
         "http://127.0.0.1:8443/programs/map/addressServices/index_installed.html", false},
        {"AnotherPort", "https://127.0.0.1:9443/", false},
        {"ALocalFile", "file:///etc/passwd", false},
        {"AScript", "javascript:alert(1)", false},
        {"AUserPart", "https://me@127.0.0.1:8443/", false},
        {"Data", "data:text/html,<p>hi</p>", false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(IsAddressServicesNavigationAllowed(QUrl(QString::fromUtf8(c.Target)), page),
                  c.Allowed)
            << c.Name;
}

// One page is changed step by step and each block keeps the changes of those before it, so the
// blocks can't be reordered freely: the lot is still a mountain lot when the coordinate is tried
// at the end.
TEST(AddressServicesPage, AChoiceIsReadWithItsPrefixesAndItsMainAddress)
{
    using TKind = TAddressServicesReading::TKind;
    TScriptedDocument page = ChosenPage();
    // The wanted type decides which address becomes the main one; the other goes to the sub
    // address. The jibun reading further down swaps the two.
    TAddressServicesReading reading = ReadAddressServicesDocument(page, TAddressType::atRoad);
    ASSERT_EQ(reading.Kind, TKind::ardChosen);
    EXPECT_EQ(reading.Location.MainAddress, QStringLiteral("서울특별시 강남구 테헤란로 521"));
    EXPECT_EQ(reading.Location.SubAddress, QStringLiteral("서울특별시 강남구 삼성동 159"));
    EXPECT_EQ(reading.Location.Coordinate, TCoordinate::Create(37.5088, 127.0602));
    EXPECT_EQ(reading.Location.BuildingName, QStringLiteral("아이파크삼성"));
    // The keyboard wish has three states: wanted, not wanted, and not stated. This page has no
    // such element, so the value is absent and not false.
    EXPECT_FALSE(reading.KeyboardWanted.has_value());
    // The page's 0 is no sub-number: the order's address reads "테헤란로 521", not "521-0".
    EXPECT_EQ(reading.Location.MainBuildingNumber, QStringLiteral("521"));
    EXPECT_TRUE(reading.Location.SubBuildingNumber.isEmpty());
    EXPECT_TRUE(reading.Location.SubLandNumber.isEmpty());
    // Carries the reading on into an order, to show that the parts fit together there: road name,
    // number and building name, with no trace of the page's zeros.
    TOrder order;
    TakeMapLocation(order, reading.Location);
    EXPECT_EQ(order.GetShortDropAddressMain(TAddressType::atRoad),
              QStringLiteral("테헤란로 521 아이파크삼성"));

    // A mountain lot and an elevated building.
    page.Values[QStringLiteral("san")] = QStringLiteral("1");
    // The prefix goes straight before the main number: san 1 turns 12 into 산12. For buildings jiha
    // 2 gives 공중 and jiha 1 gives 지하, so 5 becomes 공중5 here and 지하5 below.
    page.Values[QStringLiteral("jmno")] = QStringLiteral("12");
    page.Values[QStringLiteral("jiha")] = QStringLiteral("2");
    page.Values[QStringLiteral("dmno")] = QStringLiteral("5");
    // The text is read without regard to case, so this is a stated false.
    page.Values[QStringLiteral("isKeyboardOpened")] = QStringLiteral("FALSE");
    reading = ReadAddressServicesDocument(page, TAddressType::atJibun);
    ASSERT_EQ(reading.Kind, TKind::ardChosen);
    EXPECT_EQ(reading.Location.MainLandNumber, QStringLiteral("산12"));
    EXPECT_EQ(reading.Location.MainBuildingNumber, QStringLiteral("공중5"));
    EXPECT_EQ(reading.Location.MainAddress, QStringLiteral("서울특별시 강남구 삼성동 159"));
    EXPECT_EQ(reading.Location.SubAddress, QStringLiteral("서울특별시 강남구 테헤란로 521"));
    // Compared with a filled optional, because an empty one would mean that the page said nothing.
    EXPECT_EQ(reading.KeyboardWanted, std::optional<bool>(false));
    page.Values[QStringLiteral("jiha")] = QStringLiteral("1");
    EXPECT_EQ(ReadAddressServicesDocument(page, TAddressType::atRoad).Location.MainBuildingNumber,
              QStringLiteral("지하5"));

    // A road address only, the jibun address wanted first: the road address, no sub address.
    page.Values[QStringLiteral("jibunAddress")] = QString();
    // When the wanted kind is empty the other moves up to main address, and the sub address stays
    // empty so the same text isn't shown twice.
    reading = ReadAddressServicesDocument(page, TAddressType::atJibun);
    EXPECT_EQ(reading.Location.MainAddress, QStringLiteral("서울특별시 강남구 테헤란로 521"));
    EXPECT_TRUE(reading.Location.SubAddress.isEmpty());

    // A coordinate of one word stays 0,0; "37.5,127.0" reads with '.' as the point.
    page.Values[QStringLiteral("coordinate")] = QStringLiteral("somewhere");
    // Text that can't be read as a pair isn't refused: the reading keeps the default coordinate.
    // Pairs outside the valid range are refused, as the next test shows.
    EXPECT_EQ(ReadAddressServicesDocument(page, TAddressType::atRoad).Location.Coordinate,
              TCoordinate{});
    page.Values[QStringLiteral("coordinate")] = QStringLiteral("37.5,127.0");
    EXPECT_EQ(ReadAddressServicesDocument(page, TAddressType::atRoad).Location.Coordinate,
              TCoordinate::Create(37.5, 127.0));

    // Not loaded yet, and loaded without a choice.
    EXPECT_EQ(ReadAddressServicesDocument(TScriptedDocument(), TAddressType::atRoad).Kind,
              TKind::ardNotLoaded);
    TScriptedDocument empty;
    // Both address elements exist but are empty, which is the state of a page on which nothing has
    // been chosen.
    empty.Values = {{QStringLiteral("roadAddress"), QString()},
                    {QStringLiteral("jibunAddress"), QString()}};
    EXPECT_EQ(ReadAddressServicesDocument(empty, TAddressType::atRoad).Kind, TKind::ardWaiting);
}

TEST(AddressServicesPage, WhatAHostilePageReportsNeverBecomesAnAddress)
{
    struct TCase
    {
        const char *Name;
        const char *Id;
        QString Value;
    };
    // Each case spoils one element of a page that otherwise passes. The 65 ones have no comma and
    // would by themselves only read as 0,0, so it is their length that refuses them. The last
    // number uses Arabic-Indic digits, which a Unicode digit test would let through; only 0 to 9
    // count.
    const TCase cases[] = {
        {"LatitudeOutOfRange", "coordinate", QStringLiteral("91.0,127.0")},
        {"LongitudeOutOfRange", "coordinate", QStringLiteral("37.5,-180.5")},
        {"SouthOfThePole", "coordinate", QStringLiteral("-90.5,127.0")},
        {"OverlongCoordinate", "coordinate", QString(65, QLatin1Char('1'))},
        {"OverlongRoadAddress", "roadAddress", QString(201, QLatin1Char('A'))},
        {"OverlongJibunAddress", "jibunAddress", QString(5000, QChar(0xAC00))},
        {"OverlongBuildingName", "buildname", QString(61, QLatin1Char('B'))},
        {"OverlongRoadName", "dname", QString(100000, QLatin1Char('r'))},
        {"NumberWithLetters", "jmno", QStringLiteral("12; DROP")},
        {"OverlongNumber", "dmno", QStringLiteral("1234567")},
        {"NumberInOtherDigits", "dsno", QStringLiteral("١٢")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedDocument page = ChosenPage();
        page.Values[QString::fromLatin1(c.Id)] = c.Value;
        const TAddressServicesReading reading =
            ReadAddressServicesDocument(page, TAddressType::atRoad);
        EXPECT_EQ(reading.Kind, TAddressServicesReading::TKind::ardRefused);
        // The refusal covers the whole reading: the road address stays empty even where the
        // spoiled element is a different one and the road address itself is in order.
        EXPECT_TRUE(reading.Location.RoadAddress.isEmpty());
        EXPECT_TRUE(reading.Refusal.contains(QLatin1String(c.Id))) << reading.Refusal.toStdString();
        // The refusal names the element, never its value.
        if (c.Value.size() > 8) {
            // Left out are the three number cases, whose values are 8, 7 and 2 characters long;
            // the coordinates and the overlong texts are checked.
            EXPECT_FALSE(reading.Refusal.contains(c.Value));
        }
    }
}

// A view whose page is a table the test fills; the popup reads it when told of a change.
class TScriptedView final : public IAddressServicesView
{
public:
    // The widget is a child of AParent, and Qt deletes children with their parent, so the view
    // keeps a plain pointer and doesn't delete it.
    explicit TScriptedView(QWidget *AParent) : FWidget(new QWidget(AParent)) {}
    QWidget *Widget() override { return FWidget; }
    void Open(const QUrl &APage) override { Opened.append(APage); }
    // Answers at once, before returning. The popup has therefore read and judged the page by the
    // time Change returns, and a test can check the outcome on its next line without waiting.
    void ReadDocument(std::function<void(const IAddressServicesDocument &)> AOnRead) override
    {
        AOnRead(Page);
    }
    // The page is stored before the popup is told, since the popup reads it from within that call.
    // The handler belongs to the interface and is called only if one has been set.
    void Change(const TScriptedDocument &APage)
    {
        Page = APage;
        if (OnChanged)
            OnChanged();
    }
    // Static because the popup makes its view through the factory and the tests look at the opened
    // pages after Execute has returned, when that view may be gone. It outlives a test for the
    // same reason, so set-up clears it.
    inline static QList<QUrl> Opened;
    TScriptedDocument Page;

private:
    QWidget *FWidget;
};

class AddressServicesPopup : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        UseStore({{"location", {{"latitude", "37.5036"}, {"longitude", "127.0367"}}}});
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Host->show();
        TScriptedView::Opened.clear();
        // Installing a factory returns the one that was there, which is kept so that tear-down can
        // put it back. It has to be in place before a popup is run, or the popup would not get the
        // scripted view.
        FPrevious = InstallAddressServicesView(
            [](QWidget *AParent) { return std::make_unique<TScriptedView>(AParent); });
        OverrideServerEndpoint(QStringLiteral("address-service-host"),
                               QStringLiteral("https://127.0.0.1:8443"));
    }
    // Undoes the process-wide changes first, so later tests don't meet the scripted view, then
    // drops the main form before its window is destroyed.
    void TearDown() override
    {
        OverrideServerEndpoint(QStringLiteral("address-service-host"), QString());
        InstallAddressServicesView(FPrevious);
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        OrderWindowTest::TearDown();
    }
    std::unique_ptr<TFrameHost> Host;

private:
    TAddressServicesViewFactory FPrevious;
};

TEST_F(AddressServicesPopup, TakesTheChosenAddressAndIgnoresWhatFailsItsChecks)
{
    // Counts callbacks that ran to their end. A failing ASSERT inside the lambda leaves only the
    // lambda, so without this count the lines after Execute would still be reached with no sign of
    // how far it got.
    int steps = 0;
    // Registered before Execute, because Execute doesn't return until the popup closes.
    WhenShown<TFrmFindAddressServices>([&](TFrmFindAddressServices *APopup) {
        auto *view = dynamic_cast<TScriptedView *>(APopup->View());
        ASSERT_NE(view, nullptr);
        // Refused values leave the popup open; said once in the log, without the values.
        TScriptedDocument hostile = ChosenPage();
        // 137.5 lies beyond the 90 degrees a latitude can have. The same page is reported twice,
        // to show that repeating a refusal adds no second log line.
        hostile.Values[QStringLiteral("coordinate")] = QStringLiteral("137.5,127.0");
        view->Change(hostile);
        view->Change(hostile);
        EXPECT_TRUE(APopup->isVisible());
        EXPECT_EQ(APopup->ModalResult(), 0);
        EXPECT_EQ(LogCount(QStringLiteral("ADDRESS_SERVICES_VALUE_REFUSED")), 1);
        EXPECT_FALSE(LogText().contains(QStringLiteral("137.5")));
        // A page that passes the checks closes the popup by itself: no button is pressed, and
        // Execute returns this location.
        view->Change(ChosenPage());
        ++steps;
    });
    const TMapLocation location = TFrmFindAddressServices::Execute(
        Host.get(), nullptr, TCoordinate::Create(37.5036, 127.0367), 20000, true);
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(TScriptedView::Opened.size(), 1);
    // The coordinate passed to Execute arrives in the page's address with seven decimals, followed
    // by the radius; the store id comes from the store in use.
    EXPECT_EQ(QUrlQuery(TScriptedView::Opened.first()).queryItemValue(QStringLiteral("c")),
              QStringLiteral("37.5036000,127.0367000,20000"));
    EXPECT_EQ(QUrlQuery(TScriptedView::Opened.first()).queryItemValue(QStringLiteral("i")),
              QStringLiteral("101"));
    EXPECT_EQ(location.RoadAddress, QStringLiteral("서울특별시 강남구 테헤란로 521"));
    EXPECT_EQ(location.Coordinate, TCoordinate::Create(37.5088, 127.0602));
    EXPECT_EQ(location.EupMyeonDong, QStringLiteral("삼성동"));
    EXPECT_FALSE(location.ChangeSearchType);
}

TEST_F(AddressServicesPopup, TheLinkAsksForTheSimpleSearchAndCloseGivesNoAddress)
{
    // The last argument of Execute decides whether the link is offered: true here, false in the
    // second run below. Pressing it closes the popup and sets the flag on an otherwise empty
    // location, which is how a caller tells it from a plain close.
    WhenShown<TFrmFindAddressServices>([](TFrmFindAddressServices *APopup) {
        EXPECT_TRUE(APopup->ChangeSearchTypeLink()->isVisible());
        ClickOn(APopup->ChangeSearchTypeLink());
    });
    TMapLocation location = TFrmFindAddressServices::Execute(Host.get(), nullptr, {}, 20000, true);
    EXPECT_TRUE(location.ChangeSearchType);
    EXPECT_TRUE(location.RoadAddress.isEmpty());

    WhenShown<TFrmFindAddressServices>([](TFrmFindAddressServices *APopup) {
        EXPECT_FALSE(APopup->ChangeSearchTypeLink()->isVisible());
        ClickOn(APopup->CloseButton());
    });
    location = TFrmFindAddressServices::Execute(Host.get(), nullptr, {}, 20000, false);
    EXPECT_FALSE(location.ChangeSearchType);
    EXPECT_TRUE(location.RoadAddress.isEmpty() && location.JibunAddress.isEmpty());

    // A host that is not https: the page is never opened.
    OverrideServerEndpoint(QStringLiteral("address-service-host"),
                           QStringLiteral("http://127.0.0.1:8443"));
    // The two runs above each opened a page, so the list is emptied before the claim that this run
    // opens none.
    TScriptedView::Opened.clear();
    // No step is registered for this run, so the popup has to return by itself; one that stayed
    // open would block the test here.
    location = TFrmFindAddressServices::Execute(Host.get(), nullptr, {}, 20000, false);
    EXPECT_TRUE(TScriptedView::Opened.isEmpty());
    EXPECT_EQ(LogCount(QStringLiteral("ADDRESS_SERVICES_HOST_REFUSED")), 1);
    // The popup's size follows the main window's height.
    EXPECT_EQ(TFrmFindAddressServices::PageAreaSize(1000, 0), QSize(768, 532));
    EXPECT_EQ(TFrmFindAddressServices::PageAreaSize(1040, 0), QSize(1152, 798));
    EXPECT_EQ(TFrmFindAddressServices::PageAreaSize(0, 1200), QSize(1152, 798));
}

TEST_F(AddressServicesPopup, OnAScaledMainWindowThePageKeepsItsScreenSizeAndStaysWithinTheWindow)
{
    // A main window scaled up with a tall screen, as on a 1200-pixel monitor: tall enough for the
    // large page, which must then be its own size on the screen, not that size scaled again.
    ChangeScale(Host.get(), 3, 2);
    // A precondition of the test: 728 x 3/2 is 1092, which passes the 1040 that is known to give
    // the large page. Below that the widths checked further down would not have to hold.
    ASSERT_GE(Host->height(), 1040);
    QSize shown;
    WhenShown<TFrmFindAddressServices>([&](TFrmFindAddressServices *APopup) {
        // Taken inside the callback, since the popup can't be asked once Execute has returned.
        shown = APopup->size();
        ClickOn(APopup->CloseButton());
    });
    TFrmFindAddressServices::Execute(Host.get(), nullptr, {}, 20000, true);
    // Scaled a second time the width would be 1728. The height may exceed the page's 798, as the
    // popup has parts around the page, but not the window's height.
    EXPECT_EQ(shown.width(), 1152);
    EXPECT_LE(shown.height(), Host->height());
    EXPECT_GT(shown.height(), 798);
}

// ---- The simple search on the stand-in

class SimpleSearchPopup : public OrderWindowTest
{
protected:
    // The order matters: the temporary home comes before the bookmark file is touched, and the
    // server runs before its address is handed out and the areas are read. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        UseTemporaryHome();
        Clock.reset(); // the stand-in's clock
        ASSERT_TRUE(Session.Start());
        OverrideServerEndpoint(QStringLiteral("pellow-host"), Session.Server().BaseUrl());
        QFile::remove(TAddressBookmarkFile().Path());
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Host->show();
        ReadAreas();
        // Empties the server's log, so that the first read in a test holds just what its popup
        // sent.
        Session.Server().Control("addressSearches", {{"clear", true}});
    }
    // The toast goes while its main window still exists, and the main form is dropped before Host.
    // The areas are in a list shared by the process and would otherwise still count as loaded in
    // the next test. Waiting for idle lets running requests end before the base is torn down.
    void TearDown() override
    {
        TFrmToastMessage::FreeToast();
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        AddressSimpleSearches().ClearList();
        OverrideServerEndpoint(QStringLiteral("pellow-host"), QString());
        TStandInSession::WaitForIdle();
        OrderWindowTest::TearDown();
    }
    // Reads the areas and pumps events until an answer arrives. Success and failure both end the
    // wait, so an error shows up at once in the Loaded check instead of running into the time
    // limit.
    void ReadAreas()
    {
        bool done = false;
        AddressSimpleSearches().ReadAvailableDongAsync(
            TStandInSession::kStoreId, QStringLiteral("marvento"), [&](TObject *) { done = true; },
            [&](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
        ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
        ASSERT_TRUE(AddressSimpleSearches().Loaded());
    }
    // The bodies of the searches the stand-in received since the last call.
    std::vector<json> Searches()
    {
        std::vector<json> bodies;
        // Reading and clearing are one request, so nothing is counted twice. The server keeps each
        // body as text, which is why it is parsed a second time.
        for (const json &entry : Session.Server().Control("addressSearches", {{"clear", true}}))
            bodies.push_back(json::parse(entry["body"].get<std::string>()));
        return bodies;
    }
    // Both are needed: the data can have arrived while the popup's transition is still moving its
    // parts. Steps wait for this after a click that starts a search and before the next click.
    static bool Settled(TFrmAddressSimpleSearch *APopup)
    {
        return !APopup->DataUpdating() && !APopup->IsTransitionRunning();
    }
    // Rows without an entry stay in the list but are hidden, so they are skipped. With 14 results
    // and eight rows to a page, the second page gives six texts.
    static QStringList RowTexts(TFrmAddressSimpleSearch *APopup, int ACell)
    {
        QStringList texts;
        for (TFrameAddressSimpleSearchItem *row : APopup->Rows())
            if (row->isVisible())
                texts.append(row->Cells()[ACell]->Text());
        return texts;
    }

    TStandInSession Session;
    std::unique_ptr<TFrameHost> Host;
};

TEST_F(SimpleSearchPopup, FindsBookmarksAndChoosesAnAddress)
{
    // Each step has a name, a condition to wait for and an action. The steps run inside the event
    // loop of Execute, one after the other, so nothing happens before Execute is called further
    // down.
    TUiScript script(60000);
    script
        .Then(
            "all districts searched",
            [] {
                // No popup is visible at first, so the pointer is tested before anything else is
                // asked of it. The first row must show as well, or a popup that has not searched
                // yet would pass for a settled one.
                auto *popup = VisibleTopLevel<TFrmAddressSimpleSearch>();
                return popup != nullptr && Settled(popup) && popup->Rows().first()->isVisible();
            },
            [&] {
                auto *popup = VisibleTopLevel<TFrmAddressSimpleSearch>();
                // The consonants of the store's 13 areas, and two pages of districts.
                QStringList shown;
                // Consonants without a district in this store have hidden buttons that still keep
                // their place in the list, which is why the captions are collected from the
                // visible ones and why later indexes count the hidden ones too.
                for (TFendixButton *button : popup->DongConsonantButtons())
                    if (button->isVisible())
                        shown.append(button->Text());
                EXPECT_EQ(shown, (QStringList{QStringLiteral("전체"), QStringLiteral("ㄱ"),
                                              QStringLiteral("ㄴ"), QStringLiteral("ㄷ"),
                                              QStringLiteral("ㅂ"), QStringLiteral("ㅅ"),
                                              QStringLiteral("ㅇ"), QStringLiteral("ㅈ"),
                                              QStringLiteral("ㅍ")}));
                // The 13 areas and the entry for all of them make 14, and at eight to a page that
                // is two pages.
                EXPECT_EQ(popup->FilteredDongCount(), 14);
                EXPECT_EQ(popup->DongPageCount(), 2);
                EXPECT_TRUE(popup->DongNext()->isEnabled());
                EXPECT_FALSE(popup->DongPrev()->isEnabled());
                // One search over every listed district, never the "all" entry itself.
                const std::vector<json> bodies = Searches();
                // Opening the popup sends exactly one search; a second one would mean that set-up
                // triggers it twice.
                ASSERT_EQ(bodies.size(), 1u);
                EXPECT_EQ(bodies[0]["filters"].size(), 13u);
                EXPECT_EQ(bodies[0]["_limit"], 100);
                EXPECT_FALSE(bodies[0].contains("choseong"));
                // 14 results: a second page.
                EXPECT_EQ(popup->Results().Count(), 14);
                EXPECT_TRUE(popup->ListNext()->isEnabled());
                ClickOn(popup->ListNext());
                EXPECT_EQ(RowTexts(popup, 0).size(), 6);
                EXPECT_FALSE(popup->ListNext()->isEnabled());
                // ㅅ lists 삼성동, 서초동 and 신사동 (ㅆ too, had the store one).
                ClickOn(popup->DongConsonantButtons()[7]);
                // The entry for all districts and the three that match. Button 7 is ㅅ because the
                // hidden ㄹ and ㅁ are counted before it. Row 0 is the entry for all, so the first
                // real district is row 1.
                EXPECT_EQ(popup->FilteredDongCount(), 4);
                EXPECT_EQ(popup->DongRows()[1]->SecondLine()->Text(), QStringLiteral("삼성동"));
            })
        .Then(
            "삼성동's apartments whose names begin with ㅅ",
            [] {
                auto *popup = VisibleTopLevel<TFrmAddressSimpleSearch>();
                return popup != nullptr && Settled(popup);
            },
            [&] {
                auto *popup = VisibleTopLevel<TFrmAddressSimpleSearch>();
                // Called for its side effect: the log is emptied, so the three bodies counted
                // below belong to the three clicks that follow.
                Searches();
                ClickOn(popup->DongRows()[1]);
                // Waits after each click, so that each one sends its own search. Clicks made while
                // a search runs are joined into one, which the next test covers.
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(popup); }));
                EXPECT_EQ(popup->SelectedDongIndex(), 1);
                ClickOn(popup->BuildingTypeButtons()[1]); // 아파트
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(popup); }));
                ClickOn(popup->NameConsonantButtons()[7]); // ㅅ
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(popup); }));
                const std::vector<json> bodies = Searches();
                ASSERT_EQ(bodies.size(), 3u);
                // The last search carries all three choices together, and the consonant with its
                // doubled form. A chosen district is sent as plain fields, not in the list of
                // filters. The whole body is compared, so an extra or lost field fails too.
                EXPECT_EQ(bodies[2], json::parse(R"({"siDo": "서울특별시", "siGunGu": "강남구",
                    "eupMyeonDong": "삼성동", "choseong": ["ㅅ", "ㅆ"], "buildingType": "APARTMENT",
                    "_limit": 100, "_offset": 0})"));
                EXPECT_EQ(RowTexts(popup, 2), (QStringList{QStringLiteral("삼성래미안 102동")}));
                // A search word that finds nothing: the guide.
                ClickOn(popup->NameConsonantButtons()[0]);
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(popup); }));
                TypeInto(popup->SearchEdit(), QStringLiteral("없는건물"));
                PressKey(popup->SearchEdit()->InnerEdit(), Qt::Key_Return);
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(popup); }));
                EXPECT_TRUE(popup->NoResult()->isVisible());
                // Two searches have gone out since the last read, one for dropping the name
                // consonant and one for the word, so the last one is looked at.
                EXPECT_EQ(Searches().back()["searchWord"], "없는건물");
                // All buildings again, and a star: the address becomes a bookmark.
                popup->SearchEdit()->SetText({});
                ClickOn(popup->BuildingTypeButtons()[0]);
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(popup); }));
                // Stops here if the row is hidden, since the star pressed next belongs to it.
                ASSERT_TRUE(popup->Rows()[0]->isVisible());
                EXPECT_FALSE(popup->Rows()[0]->Starred());
                ClickOn(popup->Rows()[0]->Star());
                EXPECT_TRUE(popup->Rows()[0]->Starred());
                // The star acts at once, without a search: the list, the tab's count and the toast
                // are checked right after the click.
                EXPECT_EQ(popup->Bookmarks().Count(), 1);
                EXPECT_EQ(popup->BookmarkTab()->Text(),
                          T("text.Commons.SimpleAddressSearch.bookmarkAddress")
                              + QStringLiteral(" (1)"));
                EXPECT_EQ(TFrmToastMessage::Instance()->Message(),
                          T("text.Commons.SimpleAddressSearch.bookmarked"));
                ClickOn(popup->BookmarkTab());
                // The tab shows the bookmarks the popup already holds, so there is nothing to wait
                // for. The search box is off meanwhile.
                EXPECT_EQ(RowTexts(popup, 2).size(), 1);
                EXPECT_FALSE(popup->SearchEdit()->isEnabled());
                // Pressing a cell of the row, not its star, chooses the address and closes the
                // popup.
                ClickOn(popup->Rows()[0]->Cells()[2]);
            });
    script.Start();
    TAddressSimpleSearch chosen;
    EXPECT_EQ(TFrmAddressSimpleSearch::ExecuteWith(Host.get(), nullptr, chosen, true),
              TFrmAddressSimpleSearch::kChosen);
    EXPECT_EQ(chosen.GetEupMyeonDong(), QStringLiteral("삼성동"));
    EXPECT_FALSE(chosen.GetRoadAddress().isEmpty());
    EXPECT_NE(chosen.GetLocation(), TCoordinate{});
    // The steps run in callbacks, so one that was never reached would go unnoticed without this
    // check; the message names the step that got stuck.
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();

    // The bookmark is in the file, and a star pressed again takes it out.
    TAddressSimpleSearchList kept;
    // Read through a fresh file object into a new list, so this checks what was written and not
    // what the popup held in memory.
    ASSERT_TRUE(TAddressBookmarkFile().Load(kept));
    ASSERT_EQ(kept.Count(), 1);
    EXPECT_EQ(kept[0]->GetOriginSeq(), chosen.GetOriginSeq());
    EXPECT_GT(kept[0]->GetBookmarkedAt(), 0);
    // A second popup has to find the bookmark in the file: its tab already shows the count of one
    // before anything is pressed.
    WhenReady<TFrmAddressSimpleSearch>(
        [](TFrmAddressSimpleSearch *APopup) {
            return Settled(APopup) && APopup->Rows()[0]->isVisible();
        },
        [](TFrmAddressSimpleSearch *APopup) {
            EXPECT_EQ(APopup->BookmarkTab()->Text(),
                      T("text.Commons.SimpleAddressSearch.bookmarkAddress")
                          + QStringLiteral(" (1)"));
            ClickOn(APopup->BookmarkTab());
            // On the bookmark tab row 0 is the single bookmark. Taking its star away removes it
            // straight away, so the guide for an empty list appears and the tab loses its number.
            ClickOn(APopup->Rows()[0]->Star());
            EXPECT_TRUE(APopup->NoBookmark()->isVisible());
            EXPECT_EQ(APopup->BookmarkTab()->Text(),
                      T("text.Commons.SimpleAddressSearch.bookmarkAddress"));
            ClickOn(APopup->ChangeSearchTypeLink());
        });
    TAddressSimpleSearch none;
    EXPECT_EQ(TFrmAddressSimpleSearch::ExecuteWith(Host.get(), nullptr, none, true),
              TFrmAddressSimpleSearch::kChangeSearchType);
    // The list still holds the entry read above, so a count of 0 also shows that Load replaces
    // what is in it and doesn't append.
    ASSERT_TRUE(TAddressBookmarkFile().Load(kept));
    EXPECT_EQ(kept.Count(), 0);
}

// A building type and a name consonant pressed while a search runs: the list that shows at the
// end is searched with both, never the answer of the search they interrupted.
TEST_F(SimpleSearchPopup, ChoicesMadeWhileASearchRunsAreSearchedOnceItAnswers)
{
    QStringList shown;
    std::vector<json> bodies;
    WhenReady<TFrmAddressSimpleSearch>(
        [](TFrmAddressSimpleSearch *APopup) {
            return Settled(APopup) && APopup->Rows()[0]->isVisible();
        },
        [&](TFrmAddressSimpleSearch *APopup) {
            ClickOn(APopup->DongConsonantButtons()[7]); // ㅅ: 삼성동 is the first district
            ClickOn(APopup->DongRows()[1]);
            ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(APopup); }));
            // Drops the searches of the opening and of the district click, so the two counted at
            // the end are the held one and the one that follows it.
            Searches();
            // The server now keeps requests to the search path unanswered until the release, which
            // makes "while a search runs" a fixed state and not a matter of timing.
            Session.Server().Control("delay", {{"path", "/api/address/search"}, {"hold", true}});
            ClickOn(APopup->BuildingTypeButtons()[1]); // 아파트
            // The second choice must come after the first search has reached the server; pressed
            // earlier, both could end up in a single search and the test would show nothing.
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return Session.Server().Control("held")["held"] == 1; }, 10000));
            ClickOn(APopup->NameConsonantButtons()[7]); // ㅅ
            Session.Server().Control("release");
            // Settling covers both searches: the held answer alone doesn't settle the popup,
            // because the waiting choice starts the next one.
            ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(APopup); }));
            bodies = Searches();
            shown = RowTexts(APopup, 2);
            ClickOn(APopup->CloseButton());
        });
    TAddressSimpleSearch none;
    EXPECT_EQ(TFrmAddressSimpleSearch::ExecuteWith(Host.get(), nullptr, none, true),
              TFrmAddressSimpleSearch::kClosed);
    // The interrupted search and one more. The second has to carry the type and the consonant,
    // since the list shown at the end comes from it.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[1]["buildingType"], "APARTMENT");
    EXPECT_EQ(bodies[1]["choseong"], json::array({"ㅅ", "ㅆ"}));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("삼성래미안 102동")}));
}
// The store's areas read again while a search runs start the popup afresh: the list that shows
// at the end is the one of every district, never the late answer of the district search the
// fresh start interrupted.
TEST_F(SimpleSearchPopup, AreasReadAgainWhileASearchRunsShowTheFreshSearchLast)
{
    QStringList everywhere;
    QStringList shown;
    std::vector<json> bodies;
    // Starts at a value other than the expected 0, so a callback that stopped early can't pass the
    // check on the selected district.
    int dong = -2;
    WhenReady<TFrmAddressSimpleSearch>(
        [](TFrmAddressSimpleSearch *APopup) {
            return Settled(APopup) && APopup->Rows()[0]->isVisible();
        },
        [&](TFrmAddressSimpleSearch *APopup) {
            // The rows of the opening search over every district are kept for comparison; the
            // fresh start has to end on the same ones.
            everywhere = RowTexts(APopup, 2);
            ClickOn(APopup->DongConsonantButtons()[7]); // ㅅ: 삼성동 is the first district
            ClickOn(APopup->DongRows()[1]);
            ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(APopup); }));
            Searches();
            Session.Server().Control("delay", {{"path", "/api/address/search"}, {"hold", true}});
            ClickOn(APopup->BuildingTypeButtons()[1]); // 아파트 in 삼성동
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return Session.Server().Control("held")["held"] == 1; }, 10000));
            // Runs inside the popup's own callback while a search is held. It pumps events until
            // the new areas are in, and the popup learns of them meanwhile.
            ReadAreas();
            // The fresh start's search waits for the one running; a second one sent beside it
            // could answer first and be covered by the late answer. (The stand-in lists a held
            // search once it goes on.)
            ASSERT_TRUE(
                ProcessEventsUntil([&] { return APopup->SearchWaiting() || Settled(APopup); }));
            // The held search isn't listed yet, so an entry here could only be a second search
            // sent beside it.
            EXPECT_TRUE(Searches().empty());
            Session.Server().Control("release");
            // Waits for the popup and for the server: with no request left on hold, no late answer
            // can change the rows after they are read.
            ASSERT_TRUE(ProcessEventsUntil(
                [&] { return Settled(APopup) && Session.Server().Control("held")["held"] == 0; }));
            bodies = Searches();
            shown = RowTexts(APopup, 2);
            dong = APopup->SelectedDongIndex();
            ClickOn(APopup->CloseButton());
        });
    TAddressSimpleSearch none;
    EXPECT_EQ(TFrmAddressSimpleSearch::ExecuteWith(Host.get(), nullptr, none, true),
              TFrmAddressSimpleSearch::kClosed);
    // The held district search, then the fresh one over every district.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["eupMyeonDong"], "삼성동");
    EXPECT_EQ(bodies[1]["filters"].size(), 13u);
    // Row 0 is the entry for all districts, so the fresh start has dropped the chosen district
    // along with its search.
    EXPECT_EQ(dong, 0);
    EXPECT_EQ(shown, everywhere);
}

// ---- Pictures

class SimpleSearchShots : public SimpleSearchPopup,
                          public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // Set before the base set-up, which already creates and shows the main window.
        StyleName = QString::fromLatin1(GetParam());
        SimpleSearchPopup::SetUp();
    }
    void Shoot(const QString &AName, QWidget *AWidget)
    {
        ShootWindow(QStringLiteral("entry"), AName, QString::fromLatin1(GetParam()), AWidget);
    }
};

TEST_P(SimpleSearchShots, TheSimpleSearchWithResultsAGuideAndBookmarks)
{
    // Both sizes run on one fixture and so share one bookmark file. The star set at the start of a
    // pass is taken away at its end, so the second pass also begins without bookmarks.
    for (const QSize size : {QSize(1024, 728), QSize(1600, 1000)}) {
        Host->resize(size);
        const QString suffix = QStringLiteral("_%1").arg(size.width());
        WhenReady<TFrmAddressSimpleSearch>(
            [](TFrmAddressSimpleSearch *APopup) {
                return Settled(APopup) && APopup->Rows()[0]->isVisible();
            },
            [&](TFrmAddressSimpleSearch *APopup) {
                ClickOn(APopup->Rows()[1]->Star());
                Shoot(QStringLiteral("simple_search") + suffix, APopup);
                ClickOn(APopup->DongConsonantButtons()[7]);
                ClickOn(APopup->DongRows()[1]);
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(APopup); }));
                ClickOn(APopup->BuildingTypeButtons()[2]);
                // Pressed without waiting for the building type's search: a choice made meanwhile
                // is searched once that one answers, so the single wait below covers both. By the
                // order in which 7 is ㅅ, button 14 is ㅎ, picked to find nothing.
                ClickOn(APopup->NameConsonantButtons()[14]);
                ASSERT_TRUE(ProcessEventsUntil([&] { return Settled(APopup); }));
                Shoot(QStringLiteral("simple_search_no_result") + suffix, APopup);
                ClickOn(APopup->BookmarkTab());
                Shoot(QStringLiteral("simple_search_bookmarks") + suffix, APopup);
                // On the bookmark tab row 0 is the address starred as row 1 of the results, so
                // this empties the list for the last picture.
                ClickOn(APopup->Rows()[0]->Star());
                Shoot(QStringLiteral("simple_search_no_bookmark") + suffix, APopup);
                ClickOn(APopup->CloseButton());
            });
        TAddressSimpleSearch none;
        EXPECT_EQ(TFrmAddressSimpleSearch::ExecuteWith(Host.get(), nullptr, none, true),
                  TFrmAddressSimpleSearch::kClosed);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SimpleSearchShots, StyleSets(), StyleSetName);

} // namespace
