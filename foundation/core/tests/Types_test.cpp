/*
 * Checks the shared value types against fixed expectations: enum members and their wire texts,
 * enum sets, GraphQL error lists, coordinates, number text and a few records. A typed suite puts
 * each enum of one type list through the same table checks. Plain tests then pin single strings,
 * fallbacks and exceptions that a round trip alone cannot prove, because a table with two swapped
 * entries still round trips. Two of them rebuild the expected text from member names in declared
 * order. Each test builds its own data, so none depends on another having run first.
 */
#include "UTypes.Accounts.h"
#include "UTypes.Devices.h"
#include "UTypes.Orders.h"
#include "UTypes.Windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

using json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------
// Every wire table: one entry per member, distinct entries, round trip, fallback.

template <typename E> class WireEnumTest : public ::testing::Test
{
};

using WireEnums = ::testing::Types<
    TAdType, TAddressSearchType, TAddressType, TAgencyMappingStatus, TAlarmType,
    THalvoConnectionResult, THalvoDeliveryStatus, TBuildingType, TCategoryCode, TCidConnectType,
    TCidDeviceType, TDeliveriesAdditionType, TDeliveriesCancelRequestType, TDeliveriesCancelType,
    TDeliveriesCreateType, TDeliveriesDeliveryType, TDeliveriesStatus, TDeliveryMessageSender,
    TDeliveryAgencyDepositType, TDepositCategory, TExtraChargeDataType, TExtraChargeType,
    TIdentityVerificationStauts, TNoticePublisherType, TNoticesType, TOrderAgencyStoreProductStatus,
    TOrderChangeHistoryEventName, TOrderHistoryEditorType, TOrderProductsType, TOrdersOrderType,
    TOrdersPrepaidMethod, TOrdersReorderType, TOrdersServeType, TOrdersStatus, TOrderTimelineCRUD,
    TOrderTimelineEditorType, TOrderTimelineModelName, TParityBitType, TPaymentsPaymentMethod,
    TPaymentType, TReceiptPrinterType, TReceiptType, TSortType, TStoreProductType,
    TStorePurchaseType, TStoreSaleType, TStoreType, TStoresStatus, TStoreUsersStatus,
    TTermsAndPolicyResponseMethod, TTermsAndPolicyType, TPellowAddressType, TWidgetType>;
// An enum joins both typed tests by being added to WireEnums. It needs a TEnumWire specialization
// with Last and Fallback, and members numbered from 0 without gaps, because the tests reach them
// by casting ordinals.
TYPED_TEST_SUITE(WireEnumTest, WireEnums);

TYPED_TEST(WireEnumTest, TableHasOneDistinctEntryPerMemberAndRoundTrips)
{
    using E = TypeParam;
    const int count = EnumCount<E>();
    // Ordinals start at 0, so a Last with ordinal 4 means five entries. A table that is one entry
    // short or long stops matching its enum here.
    EXPECT_EQ(count, static_cast<int>(TEnumWire<E>::Last) + 1);
    // The set stores views, not copies, so the text behind EnumToWireView has to outlive the loop.
    std::set<std::string_view> seen;
    for (int i = 0; i < count; ++i) {
        const auto member = static_cast<E>(i);
        // insert().second is false when the text is already in the set. Two members with one text
        // could not both be read back. The empty text counts as well, so at most one member of an
        // enum may have it.
        EXPECT_TRUE(seen.insert(EnumToWireView(member)).second)
            << "duplicate wire string at ordinal " << i;
        // The reader is called with a QString and with a string view, and both forms have to find
        // the same member.
        EXPECT_EQ(WireToEnum<E>(EnumToWire(member)), member) << "ordinal " << i;
        EXPECT_EQ(WireToEnum<E>(EnumToWireView(member)), member) << "ordinal " << i;
    }
    // The ordinal just past the table has no entry and must give empty text instead of reading
    // beyond the end.
    EXPECT_TRUE(EnumToWire(static_cast<E>(count)).isEmpty());
}

// The padded text is made from the last member because the first may have empty wire text, as
// osNone does; padding that would leave a lone blank, which says little about trimming.
TYPED_TEST(WireEnumTest, UnknownTextReadsAsTheFallback)
{
    using E = TypeParam;
    EXPECT_EQ(WireToEnum<E>(QStringLiteral("no such wire string")), TEnumWire<E>::Fallback);
    // Matching is exact: surrounding blanks do not match.
    const QString padded = QLatin1Char(' ') + EnumToWire(static_cast<E>(EnumCount<E>() - 1));
    EXPECT_EQ(WireToEnum<E>(padded), TEnumWire<E>::Fallback);
}

// Code that needs the fallback has to take it from TEnumWire and not assume ordinal 0: the
// category SUSHI reads as ccEtc, not as the first category.
TEST(WireEnum, FallbackIsTheFirstMemberExceptForTheTwoThatFallBackToTheirLast)
{
    EXPECT_EQ(WireToEnum<TCategoryCode>(QStringLiteral("SUSHI")), TCategoryCode::ccEtc);
    // Empty text is unknown text for this enum, so no other category can have an empty wire
    // string.
    EXPECT_EQ(WireToEnum<TCategoryCode>(QString()), TCategoryCode::ccEtc);
    EXPECT_EQ(WireToEnum<TOrderAgencyStoreProductStatus>(QStringLiteral("NEW")),
              TOrderAgencyStoreProductStatus::oaspsSame);
    EXPECT_EQ(WireToEnum<TOrderAgencyStoreProductStatus>(QString()),
              TOrderAgencyStoreProductStatus::oaspsSame);
    EXPECT_EQ(WireToEnum<TOrdersStatus>(QStringLiteral("DONE")), TOrdersStatus::osNone);
    EXPECT_EQ(WireToEnum<TReceiptPrinterType>(QStringLiteral("usb")), TReceiptPrinterType::rptNone);
    EXPECT_EQ(WireToEnum<TStoreType>(QStringLiteral("OTHER")), TStoreType::stNone);
}

// Letter case belongs to each table: one has END, the other Road. Folding input to upper case
// before the lookup would therefore lose atRoad.
TEST(WireEnum, ReadersCompareCaseSensitively)
{
    EXPECT_EQ(WireToEnum<TStoresStatus>(QStringLiteral("end")), TStoresStatus::ssNone);
    EXPECT_EQ(WireToEnum<TStoresStatus>(QStringLiteral("END")), TStoresStatus::ssEnd);
    EXPECT_EQ(WireToEnum<TAddressType>(QStringLiteral("ROAD")), TAddressType::atNone);
    EXPECT_EQ(WireToEnum<TAddressType>(QStringLiteral("Road")), TAddressType::atRoad);
}

TEST(WireEnum, ReadersMatchWholeTextsOnly)
{
    // Texts that share a length, a start or an end with an entry, or differ from it only in
    // bytes a shorter text would not have.
    using namespace std::string_view_literals;
    struct TCase
    {
        // A view made with the sv suffix carries its length, so "CREATED\0" arrives as 8 bytes. A
        // plain C string would end at the zero byte and hand over the valid text CREATED.
        std::string_view Text;
        TDeliveriesStatus Expected;
    };
    // The altered letters sit where a comparison by eight-byte words could miss them. In the
    // 18-byte ALLOCATIXN_CHANGED the X is at index 8, outside both the first eight bytes (0 to 7)
    // and the last eight (10 to 17). A 15-byte text is covered by two overlapping words, bytes 0
    // to 7 and 7 to 14.
    const TCase cases[] = {
        {"ALLOCATION_CHANGED"sv, TDeliveriesStatus::dsAllocationChanged},   // 18 bytes
        {"ALLOCATIXN_CHANGED"sv, TDeliveriesStatus::dsNone},                // its middle differs
        {"ALLOCATION_CHANGEX"sv, TDeliveriesStatus::dsNone},                // its end differs
        {"XLLOCATION_CHANGED"sv, TDeliveriesStatus::dsNone},                // its start differs
        {"ALLOCATION_CHANGE"sv, TDeliveriesStatus::dsNone},                 // one byte short
        {"ALLOCATION_CANCELED"sv, TDeliveriesStatus::dsAllocationCanceled}, // 19 bytes
        {"ALLOCATION_CANXELED"sv, TDeliveriesStatus::dsNone},
        {"PICKUP_FINISHED"sv, TDeliveriesStatus::dsPickupFinished}, // 15 bytes: two words
        {"PICKUP_FINISHEX"sv, TDeliveriesStatus::dsNone},
        {"ALLOCATED"sv, TDeliveriesStatus::dsAllocated},
        {"ALLOCATE"sv, TDeliveriesStatus::dsNone},
        {"CREATED"sv, TDeliveriesStatus::dsCreated},
        {"CREATED\0"sv, TDeliveriesStatus::dsNone}, // a zero byte is a byte of the text
        {"CREATE\0"sv, TDeliveriesStatus::dsNone},
        {"\0"sv, TDeliveriesStatus::dsNone},
        {""sv, TDeliveriesStatus::dsNone},
    };
    for (const TCase &item : cases) {
        // A failure prints the text as hex because zero bytes would not show otherwise: "CREATE\0"
        // appears as 43524541544500.
        EXPECT_EQ(WireToEnum<TDeliveriesStatus>(item.Text), item.Expected)
            << QByteArray(item.Text.data(), static_cast<qsizetype>(item.Text.size()))
                   .toHex()
                   .data();
    }
    // Longer than sixteen bytes and more: the bytes between the first and last eight count too.
    const std::string_view longest =
        EnumToWireView(THalvoConnectionResult::hcrAuthenticationFailed);
    // With 25 bytes or more, the middle index is at least 12 and lies before the last eight bytes,
    // so the change below hits neither end.
    ASSERT_GT(longest.size(), 24U);
    // If this member were the fallback, the altered text would read as the same member and the
    // last check would prove nothing.
    ASSERT_NE(TEnumWire<THalvoConnectionResult>::Fallback,
              THalvoConnectionResult::hcrAuthenticationFailed);
    std::string changed(longest);
    // Flipping the lowest bit is sure to change the byte and keeps the length. The text has 39
    // bytes, so index 19 is hit and the t in "authentication" becomes u.
    changed[longest.size() / 2] ^= 1;
    EXPECT_EQ(WireToEnum<THalvoConnectionResult>(longest),
              THalvoConnectionResult::hcrAuthenticationFailed);
    EXPECT_EQ(WireToEnum<THalvoConnectionResult>(changed),
              TEnumWire<THalvoConnectionResult>::Fallback);
}

// These texts are spelled out because they can't be derived from the member names: pytComplex is
// MIXED_PAYMENT, stDescend is DESC, and some entries are whole sentences. They are compared
// exactly, so changing one here means changing what goes on the wire.
TEST(WireEnum, SelectedWireStrings)
{
    struct TCase
    {
        QString Actual;
        const char *Expected;
    };
    const TCase cases[] = {
        {EnumToWire(TAdType::atCarousel), "CAROUSEL"},
        {EnumToWire(TAgencyMappingStatus::amsAnotherFendixStoreMapped),
         "ANOTHER_FENDIX_STORE_MAPPED"},
        {EnumToWire(THalvoConnectionResult::hcrAuthenticationFailed),
         "Unknown api key. authentication failed."},
        {EnumToWire(THalvoConnectionResult::hcrUnexpectedException),
         "Unexpected exception occured"},
        {EnumToWire(TCidDeviceType::cdtCallStarX20), "callstar-x20"},
        {EnumToWire(TDeliveriesStatus::dsAllocationChanged), "ALLOCATION_CHANGED"},
        {EnumToWire(TOrderHistoryEditorType::ohetIntegernalSystem), "INTERNAL_SYSTEM"},
        {EnumToWire(TPaymentType::pytComplex), "MIXED_PAYMENT"},
        {EnumToWire(TPaymentsPaymentMethod::ppmMarvoMoney), "MARVO_MONEY"},
        {EnumToWire(TStorePurchaseType::purchaseFendixRegionS), "FENDIX_REGION_S"},
        {EnumToWire(TSortType::stDescend), "DESC"},
        {EnumToWire(TExtraChargeDataType::ecdtNone), "NONE"},
        {EnumToWire(TWidgetType::wtDetail), "DETAIL"},
        {EnumToWire(TPellowAddressType::patSubJibunAddress), "SUB_JIBUN_ADDRESS"},
        {EnumToWire(TOrdersStatus::osNone), ""},
        {EnumToWire(THalvoConnectionResult::bcrSuccess), "Success"},
        {EnumToWire(THalvoDeliveryStatus::bdsDeliveryCompleted), "DELIVERYCOMPLETED"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Actual, QString::fromUtf8(c.Expected));
}

namespace {

// "dctDeliveryAgencyCanNotUntact" -> "DELIVERY_AGENCY_CAN_NOT_UNTACT"
std::string WireFromMemberName(const std::string &AName, std::size_t APrefixLength)
{
    std::string result;
    // The prefix is cut by length and its letters are not checked, so callers pass 3 for dct and 4
    // for dadt. A length greater than the name's makes substr throw.
    const std::string rest = AName.substr(APrefixLength);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char ch = rest[i];
        // Every capital after the first character starts a new word, so Sms becomes SMS while SMS
        // would become S_M_S. The test on i keeps an underscore from leading the result.
        if (i > 0 && ch >= 'A' && ch <= 'Z')
            result += '_';
        // In ASCII a lower-case letter is 32 above its capital. Other characters pass through
        // unchanged, and no locale is involved.
        result += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    }
    return result;
}

} // namespace

// The position in this list is the ordinal that gets compared, so a new enum member must be
// entered here at the same place as in its declaration.
TEST(WireEnum, CancelTypesFollowTheMemberNameRuleInDeclaredOrder)
{
    const std::vector<std::string> members = {"dctNone",
                                              "dctAllocationFailed",
                                              "dctBadWeather",
                                              "dctCancelByCustomer",
                                              "dctCancelByInternalAdmin",
                                              "dctCancelByStore",
                                              "dctChangeCustomerMind",
                                              "dctChangeStore",
                                              "dctCloseAgency",
                                              "dctCloseStore",
                                              "dctComplainByCustomer",
                                              "dctDamageProduct",
                                              "dctDelayDelivery",
                                              "dctDeliveryAgencyCanNotReservation",
                                              "dctDeliveryAgencyCanNotUntact",
                                              "dctDeliveryAgencyDisable",
                                              "dctEtc",
                                              "dctExternalNotFoundResource",
                                              "dctExternalServerError",
                                              "dctExternalServerTimeout",
                                              "dctExternalServerUnavailable",
                                              "dctExternalServiceUnavailable",
                                              "dctExtraChargeNotAccepted",
                                              "dctIncorrectDeliveryPriceSetting",
                                              "dctIncorrectStoreInfoSetting",
                                              "dctInsufficientDeposit",
                                              "dctInternalSystemError",
                                              "dctInvalidAddress",
                                              "dctInvalidArea",
                                              "dctInvalidGoodsPayType",
                                              "dctInvalidGoodsPayTypeOnlyPrepaid",
                                              "dctInvalidGoodsPayTypeOnlyPrepaidOrCard",
                                              "dctMistakeByAdmin",
                                              "dctMaintenanceTime",
                                              "dctNoneDeliveryAgencyMapping",
                                              "dctNotAllowExternal",
                                              "dctNotAnswerReceiver",
                                              "dctNotFoundResource",
                                              "dctOverCapacity",
                                              "dctSoldOut",
                                              "dctStopStoreBusiness",
                                              "dctTimeoutCancel",
                                              "dctTooLongDeliveryDistance",
                                              "dctUnderage",
                                              "dctUnknownStore",
                                              "dctWrongReceiverInfo",
                                              "dctWrongRequest",
                                              "dctNotFoundDeliveryPossibleArea",
                                              "dctOutOfDeliveryPossibleArea",
                                              "dctImpossibleDeliveryArea"};
    // This has to stop the test on a mismatch, because the loop casts every list index to the enum
    // and a longer list would go past the last member.
    ASSERT_EQ(static_cast<int>(members.size()), EnumCount<TDeliveriesCancelType>());
    // The name rule would give NONE for dctNone, but its wire text is empty. It is checked alone
    // and the loop starts at 1.
    EXPECT_EQ(EnumToWireView(TDeliveriesCancelType::dctNone), "");
    for (std::size_t i = 1; i < members.size(); ++i)
        EXPECT_EQ(EnumToWireView(static_cast<TDeliveriesCancelType>(i)),
                  WireFromMemberName(members[i], 3))
            << members[i];
    // The loop knows members only by position; this check uses the real identifiers. Sorting the
    // enum by name would put dctMaintenanceTime before dctMistakeByAdmin and change their
    // ordinals.
    EXPECT_EQ(static_cast<int>(TDeliveriesCancelType::dctMistakeByAdmin) + 1,
              static_cast<int>(TDeliveriesCancelType::dctMaintenanceTime));
}

// Works like the cancel type test, with a four-letter prefix and one exception. Ordinal 0 takes
// part only in the count, as the loop starts at 1.
TEST(WireEnum, DepositTypesFollowTheRuleExceptTheBrandedCashMembers)
{
    const std::vector<std::string> members = {"dadtNone",
                                              "dadtDeposit",
                                              "dadtWithdrawal",
                                              "dadtRevision",
                                              "dadtSms",
                                              "dadtMms",
                                              "dadtDeliveryCharge",
                                              "dadtDeliveryChargeRefund",
                                              "dadtMaintenanceMonthlyFee",
                                              "dadtMaintenanceDailyFee",
                                              "dadtMaintenancePerCaseFee",
                                              "dadtMaintenanceFeeRefund",
                                              "dadtKakaoEntryFee",
                                              "dadtKakaoEntryFeeRefund",
                                              "dadtDeliveryChargeCommission",
                                              "dadtDeliveryChargeCommissionRefund",
                                              "dadtGoodsPriceDeposit",
                                              "dadtGoodsPriceRefund",
                                              "dadtCashRemittance",
                                              "dadtCashDeposit",
                                              "dadtCashDepositAutoCharge",
                                              "dadtCashDepositByHubOrRider",
                                              "dadtEtc"};
    ASSERT_EQ(static_cast<int>(members.size()), EnumCount<TDeliveryAgencyDepositType>());
    for (std::size_t i = 1; i < members.size(); ++i) {
        std::string expected = WireFromMemberName(members[i], 4);
        // rfind with position 0 matches only at the start, so it acts as a prefix test.
        // dadtCashDepositAutoCharge first gives CASH_DEPOSIT_AUTO_CHARGE; substr(5) drops CASH_,
        // and the result is MARVOMONEY_DEPOSIT_AUTO_CHARGE. There is no underscore inside
        // MARVOMONEY here, unlike MARVO_MONEY among the payment methods.
        if (expected.rfind("CASH_", 0) == 0)
            expected = "MARVOMONEY_" + expected.substr(5);
        EXPECT_EQ(EnumToWireView(static_cast<TDeliveryAgencyDepositType>(i)), expected)
            << members[i];
    }
}

TEST(ConstantTables, LabelsNamesAndKinds)
{
    EXPECT_EQ(CategoryLabel(TCategoryCode::ccChicken), QStringLiteral("치킨"));
    EXPECT_EQ(CategoryLabel(TCategoryCode::ccEtc), QStringLiteral("편의점 / 기타"));
    EXPECT_EQ(WidgetMessageName(TWidgetMessageType::wmtDisconnectHalvo),
              QStringLiteral("disconnectHalvo"));
    // TWidgetMessageType is not in WireEnums, so its table size is checked here against the
    // ordinal of wmtDisconnectHalvo. A name added behind that one needs this line changed too.
    EXPECT_EQ(kWidgetMessageNames.size(),
              static_cast<std::size_t>(TWidgetMessageType::wmtDisconnectHalvo) + 1);
    EXPECT_EQ(static_cast<int>(kCategoryLabels.size()), EnumCount<TCategoryCode>());
    EXPECT_EQ(GoodsPriceDepositKindIndex(u"GOODS_PRICE_REFUND"), 2);
    // Unmatched text gives 0, not a negative index, so callers cannot detect it by testing for
    // less than zero.
    EXPECT_EQ(GoodsPriceDepositKindIndex(u"OTHER"), 0);
}

TEST(EnumSet, IncludeExcludeContains)
{
    TOrdersStatuses statuses{TOrdersStatus::osCreated, TOrdersStatus::osAccepted};
    EXPECT_TRUE(statuses.Contains(TOrdersStatus::osCreated));
    EXPECT_FALSE(statuses.Contains(TOrdersStatus::osFailed));
    // Both calls must act on the same set for the chain to work. If Include returned a copy,
    // osCreated would be removed from that copy only and would still be in statuses.
    statuses.Include(TOrdersStatus::osFailed).Exclude(TOrdersStatus::osCreated);
    // The outer parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    EXPECT_EQ(statuses, (TOrdersStatuses{TOrdersStatus::osAccepted, TOrdersStatus::osFailed}));
    EXPECT_EQ(statuses.Count(), 2);
}

// ---------------------------------------------------------------------------------------------

TEST(GqlErrors, InitializeReadsEachElementByItsExtensions)
{
    // The four elements cover the places an error can keep its details: directly in extensions, in
    // convertedError, in exception, or nowhere.
    const json errors = json::parse(R"([
        {"message": "top", "extensions": {"code": "EXPIRED_TOKEN"}},
        {"message": "top", "extensions": {"code": "OUTER",
            "convertedError": {"code": "INNER", "message": "inner message", "category": "CAT"}}},
        {"message": "m", "extensions": {"code": "OUTER",
            "exception": {"category": "EXC", "errorCode": "INSUFFICIENT_DEPOSIT"}}},
        {"message": "no extensions"}
    ])");
    TGqlErrors list;
    list.Initialize(errors);
    // Stops the test if an element was dropped, since the checks below reach up to index 3.
    ASSERT_EQ(list.Count(), 4);

    EXPECT_EQ(list.GetError(0).Code, QStringLiteral("EXPIRED_TOKEN"));
    EXPECT_EQ(list.GetError(0).Message, QStringLiteral("top"));
    EXPECT_TRUE(list.GetError(0).Category.isEmpty());

    // A convertedError takes precedence: its code replaces OUTER, and its message replaces the
    // element's own "top".
    EXPECT_EQ(list.GetError(1).Code, QStringLiteral("INNER"));
    EXPECT_EQ(list.GetError(1).Message, QStringLiteral("inner message"));
    EXPECT_EQ(list.GetError(1).Category, QStringLiteral("CAT"));

    // Here errorCode replaces the outer code and the category comes from exception. That object
    // has no message, so the element's "m" stays.
    EXPECT_EQ(list.GetError(2).Code, QStringLiteral("INSUFFICIENT_DEPOSIT"));
    EXPECT_EQ(list.GetError(2).Category, QStringLiteral("EXC"));
    EXPECT_EQ(list.GetError(2).Message, QStringLiteral("m"));

    // Without extensions even the message stays empty, although the element has one. The text can
    // then be found only in Content.
    EXPECT_TRUE(list.GetError(3).Code.isEmpty());
    EXPECT_TRUE(list.GetError(3).Message.isEmpty());
    EXPECT_TRUE(list.GetError(3).Category.isEmpty());
    // Content is parsed before comparing, so its spacing does not matter.
    EXPECT_EQ(json::parse(list.GetError(3).Content.toStdString()), errors[3]);
}

TEST(GqlErrors, TestsAreExactAndCaseSensitive)
{
    TGqlErrors list;
    // The first argument is the category and the second the code, as the lookups below show.
    list.AddError(QStringLiteral("AUTH"), QStringLiteral("EXPIRED_TOKEN"), QStringLiteral("x"),
                  QString());
    EXPECT_TRUE(list.HasCode(QStringLiteral("EXPIRED_TOKEN")));
    EXPECT_FALSE(list.HasCode(QStringLiteral("expired_token")));
    EXPECT_TRUE(list.HasCodeContains(QStringLiteral("TOKEN")));
    // QString::contains reports true for an empty search text, so this case needs its own
    // handling; otherwise an empty text would match every code.
    EXPECT_FALSE(list.HasCodeContains(QString()));
    EXPECT_TRUE(list.HasCategory(QStringLiteral("AUTH")));
    EXPECT_FALSE(list.HasMessageContains(QStringLiteral("y")));
    EXPECT_EQ(list.GetErrorByCode(QStringLiteral("EXPIRED_TOKEN")).Category,
              QStringLiteral("AUTH"));
    // A lookup that finds nothing still returns an error, one with an empty Code, so callers test
    // that field.
    EXPECT_TRUE(list.GetErrorByCategory(QStringLiteral("NONE")).Code.isEmpty());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(GqlErrors, ANonArrayGivesAnEmptyList)
{
    TGqlErrors list;
    // The list starts with an entry to show that Initialize drops old content even when the new
    // input is not an array.
    list.AddError({}, QStringLiteral("X"), {}, {});
    list.Initialize(json::object());
    EXPECT_TRUE(list.IsEmpty());
}

// ---------------------------------------------------------------------------------------------

TEST(Coordinate, TextUsesThePointWhateverTheLocale)
{
    const TCoordinate c = TCoordinate::Create(37.5665, 126.978);
    EXPECT_EQ(c.ToString(), QStringLiteral("37.5665;126.978"));
    const json j = c.ToJson();
    // Both values are written as JSON strings, not numbers. Comparing the dump also fixes the key
    // order, which ordered_json keeps as inserted.
    EXPECT_EQ(j.dump(), R"({"latitude":"37.5665","longitude":"126.978"})");
}

TEST(Coordinate, FromStringCases)
{
    struct TCase
    {
        const char *Text;
        double Latitude;
        double Longitude;
    };
    // Without a semicolon nothing is read, so "37.5" gives 0 and 0. With one, each part is parsed
    // alone: "37.5;abc" keeps its latitude and only the longitude becomes 0. Blanks around a part
    // are ignored, a decimal comma is not a number, and a third part is dropped.
    const TCase cases[] = {
        {"37.5", 0, 0},
        {"37.5;abc", 37.5, 0},
        {"37.5;127.1", 37.5, 127.1},
        {" 37.5 ; 127.1 ", 37.5, 127.1},
        {"37,5;127,1", 0, 0},
        {"", 0, 0},
        {"1;2;3", 1, 2},
    };
    for (const TCase &c : cases) {
        // Starting from 9 and 9 shows that a part that cannot be read is set to 0 and does not
        // keep its old value.
        TCoordinate coordinate = TCoordinate::Create(9, 9);
        coordinate.FromString(QString::fromUtf8(c.Text));
        EXPECT_DOUBLE_EQ(coordinate.Latitude, c.Latitude) << c.Text;
        EXPECT_DOUBLE_EQ(coordinate.Longitude, c.Longitude) << c.Text;
    }
}

TEST(NumberText, GeneralFormatCases)
{
    EXPECT_EQ(FloatToStrGeneral(5.0), QStringLiteral("5"));
    // The sum is stored as 0.30000000000000004; limiting it to 15 significant digits gives 0.3.
    EXPECT_EQ(FloatToStrGeneral(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(FloatToStrGeneral(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(FloatToStrGeneral(1e-6), QStringLiteral("1E-6"));
    EXPECT_EQ(FloatToStrGeneral(123456789012.5), QStringLiteral("123456789012.5"));
    // The JSON library writes the double 5.0 as "5.0", so a bare 5 means JsonFloat made an integer
    // value of it.
    EXPECT_EQ(JsonFloat(5.0).dump(), "5");
    EXPECT_EQ(JsonFloat(0.1 + 0.2).dump(), "0.3");
    EXPECT_EQ(JsonFloat(1700000000123.0).dump(), "1700000000123");
}

// Whole values have to be recognised before digits are cut. 9007199254740991 has 16 digits and
// would turn into 9007199254740990 if it were rounded to 15 first.
TEST(NumberText, JsonNumbersThatRoundToAWholeNumberHaveNoFraction)
{
    // Arithmetic leaves a whole amount a hair off (1.15 * 100 is 114.99999999999999); cut to 15
    // digits it is whole, and a whole number goes on the wire without a fraction.
    struct TCase
    {
        double Value;
        const char *Json;
    };
    // The large values sit at the integer limits. 9223372036854774784 is the largest double below
    // 2^63 and still fits a signed 64-bit integer, while 2^63 itself needs an unsigned one.
    // 18446744073709549568 is the largest double below 2^64. 1e20 fits neither, so it stays a
    // double and is written with an exponent.
    const TCase cases[] = {
        {1.15 * 100, "115"},
        {0.1 * 3 * 10, "3"},
        {2.9999999999999996, "3"},
        {-(1.15 * 100), "-115"},
        {1000000000000000.2, "1000000000000000"},
        {0.1 * 3, "0.3"},
        {1e300, "1e+300"},
        // A whole number stays exact, also past 15 digits.
        {9007199254740991.0, "9007199254740991"},
        // Every double from 2^53 on is whole and exact: an id read as such goes back as it came,
        // never as a shorter number that names another record.
        {9007199254740992.0, "9007199254740992"},
        {9007199254740994.0, "9007199254740994"},
        {-9007199254740994.0, "-9007199254740994"},
        {1152921504606846976.0, "1152921504606846976"},
        {9223372036854774784.0, "9223372036854774784"},
        {9223372036854775808.0, "9223372036854775808"},
        {18446744073709549568.0, "18446744073709549568"},
        {1e20, "1e+20"},
    };
    // The dumped text is compared because JSON values 3 and 3.0 are equal as numbers and would
    // hide a leftover fraction.
    for (const TCase &c : cases)
        EXPECT_EQ(JsonFloat(c.Value).dump(), c.Json) << c.Json;
}

// ---------------------------------------------------------------------------------------------

TEST(GraphqlObject, ReadsWhatIsPresentAndWritesInTableOrder)
{
    TGraphqlObject object;
    // Two values here are not accepted: SUBSCRIPTION is read as gotUnknown, and "true" is a
    // string, not a JSON boolean, so the flag stays false.
    object.FromJson(json::parse(R"({"queryId":"store.gql","objectType":"SUBSCRIPTION",
        "isAccessTokenRequired":"true","code":"query Store { store { id } }"})"));
    EXPECT_EQ(object.QueryId, QStringLiteral("store.gql"));
    EXPECT_EQ(object.ObjectType, TGraphQlObjectType::gotUnknown);
    EXPECT_FALSE(object.IsAccessTokenRequired);
    // An unknown objectType is left out, while empty strings are still written. The input had
    // isAccessTokenRequired before code; the output has them the other way round, so the order
    // does not come from the input.
    EXPECT_EQ(
        object.ToJson().dump(),
        R"({"queryId":"store.gql","operationName":"","resultTypeName":"","code":"query Store { store { id } }","isAccessTokenRequired":false})");

    object.FromJson(json::parse(R"({"objectType":"MUTATION","isAccessTokenRequired":true})"));
    EXPECT_EQ(object.ObjectType, TGraphQlObjectType::gotMutation);
    EXPECT_TRUE(object.IsAccessTokenRequired);
    EXPECT_EQ(object.ToJson()["objectType"], "MUTATION");
}

TEST(ValueRecords, ClearKeepsWhatItShould)
{
    TMapLocation location;
    location.MainAddress = QStringLiteral("main");
    location.RoadAddress = QStringLiteral("road");
    location.Coordinate = TCoordinate::Create(1, 2);
    location.ChangeSearchType = true;
    // Clear leaves MainAddress alone and resets the other three fields set above. Code that wants
    // an empty location has to reset MainAddress itself.
    location.Clear();
    EXPECT_EQ(location.MainAddress, QStringLiteral("main"));
    EXPECT_TRUE(location.RoadAddress.isEmpty());
    EXPECT_EQ(location.Coordinate, TCoordinate{});
    EXPECT_FALSE(location.ChangeSearchType);

    TOrderHistoryExtraCharges charges;
    charges.Add(QStringLiteral("WEATHER"));
    EXPECT_TRUE(charges.Exist(QStringLiteral("WEATHER")));
    EXPECT_FALSE(charges.Exist(QStringLiteral("weather")));
    // Adding a charge by its code alone leaves its amount at 0.
    EXPECT_EQ(charges.FExtraChargeList.first().beforeCharge, 0);
}
