/*
 * Checks how Korean addresses are classified, masked, shortened and put on one line, and how a
 * drop address is written into request variables. A table of cases drives the first three through
 * one parameterized test, and a separate test covers the one-line form for each serve type. The
 * drop address tests fill a TOrderDropAddress by setters or from JSON, then check whether it
 * counts as present and what WriteDropAddressInfo adds to the variables.
 */
#include "UOrderDropAddress.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TAddressCase
{
    // Name also becomes part of the test's name, so it must be unique and made of letters and
    // digits. The pointers refer to string literals, so copying a case is cheap and leaves nothing
    // dangling.
    const char *Name;
    const char16_t *Input;
    TAddressType Type;
    const char16_t *Masked;
    const char16_t *Short;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const TAddressCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class AddressGoldenTest : public ::testing::TestWithParam<TAddressCase>
{
};

TEST_P(AddressGoldenTest, TypeMaskAndShortForm)
{
    const TAddressCase &c = GetParam();
    const QString input = QString::fromUtf16(c.Input);
    // EXPECT rather than ASSERT, so one run shows which of the three results are wrong for a case.
    EXPECT_EQ(TAddressUtil::GetAddressType(input), c.Type);
    EXPECT_EQ(TAddressUtil::GetMaskingAddress(input), QString::fromUtf16(c.Masked));
    EXPECT_EQ(TAddressUtil::GetShortAddress(input), QString::fromUtf16(c.Short));
}

// The rows pin the edges as well as the plain forms. In "종로1가 1" the digit inside the town name
// stays and only the lot number is masked. Text without a known type still loses its last word
// ("Hello ***"), a lone "강남구" keeps its word and gains the mask, and an empty input stays empty.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressGoldenTest,
    ::testing::Values(
        TAddressCase{"jibun", u"서울특별시 강남구 역삼동 123-45", TAddressType::atJibun,
                     u"서울특별시 강남구 역삼동 ***", u"역삼동 123-45"},
        TAddressCase{"road", u"서울특별시 강남구 테헤란로 123", TAddressType::atRoad,
                     u"서울특별시 강남구 테헤란로 ***", u"테헤란로 123"},
        TAddressCase{"districtNotInTable", u"경기도 성남시 분당구 정자동 178-1",
                     TAddressType::atJibun, u"경기도 성남시 분당구 정자동 ***",
                     u"분당구 정자동 178-1"},
        TAddressCase{"numberInsideTheWord", u"서울 종로구 종로1가 1", TAddressType::atJibun,
                     u"서울 종로구 종로1가 ***", u"종로1가 1"},
        TAddressCase{"latin", u"Hello world", TAddressType::atNone, u"Hello ***", u"Hello world"},
        TAddressCase{"noBlankAfterTheName", u"강남구", TAddressType::atNone, u"강남구 ***",
                     u"강남구"},
        TAddressCase{"eachNameOnce", u"서울 서울 강남구 역삼동", TAddressType::atNone, u"서울 ***",
                     u"서울 강남구 역삼동"},
        TAddressCase{"empty", u"", TAddressType::atNone, u"", u""}),
    [](const ::testing::TestParamInfo<TAddressCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

TEST(AddressUtil, TheOneLineAddressFollowsTheServeType)
{
    const QString road = QStringLiteral("서울특별시 강남구 테헤란로 152");
    const QString jibun = QStringLiteral("서울특별시 강남구 역삼동 1");
    // A road address wanted but empty: the short lot address stands in.
    EXPECT_EQ(TAddressUtil::GetShortAddressString(TAddressType::atRoad, QString(), jibun,
                                                  QStringLiteral("3층"), QStringLiteral("A1"),
                                                  QStringLiteral("DELIVERY")),
              QStringLiteral("역삼동 1 3층"));
    // Both addresses are present here, so the wanted type decides and the lot address wins. For a
    // delivery the detail "3층" is appended and the order number is not shown.
    EXPECT_EQ(TAddressUtil::GetShortAddressString(TAddressType::atJibun, road, jibun,
                                                  QStringLiteral("3층"), QStringLiteral("A1"),
                                                  QStringLiteral("DELIVERY")),
              QStringLiteral("역삼동 1 3층"));
    // For HALL, as for PACKING below, the address plays no part: the result is a label and the
    // order number.
    EXPECT_EQ(TAddressUtil::GetShortAddressString(TAddressType::atRoad, road, jibun, QString(),
                                                  QStringLiteral("A1"), QStringLiteral("HALL")),
              QStringLiteral("홀 (주문번호 A1)"));
    EXPECT_EQ(TAddressUtil::GetShortAddressString(TAddressType::atRoad, road, jibun, QString(),
                                                  QStringLiteral("A1"), QStringLiteral("PACKING")),
              QStringLiteral("포장 (주문번호 A1)"));
    // An empty serve type has no label, yet the blank before the bracket stays, so the expected
    // text starts with a space.
    EXPECT_EQ(TAddressUtil::GetShortAddressString(TAddressType::atRoad, road, jibun, QString(),
                                                  QStringLiteral("A1"), QString()),
              QStringLiteral(" (주문번호 A1)"));
}

TEST(OrderDropAddress, HoldsAnAddressOnlyWithProvinceDistrictAndTown)
{
    TOrderDropAddress address;
    address.SetSiDo(QStringLiteral("서울특별시"));
    address.SetSiGunGu(QStringLiteral("강남구"));
    // Province and district without a town do not yet make an address.
    EXPECT_FALSE(address.IsNotNull());
    address.SetEupMyeonDong(QStringLiteral("역삼동"));
    EXPECT_TRUE(address.IsNotNull());
}

TEST(OrderDropAddress, WritesItsVariablesWithCLocaleCoordinates)
{
    // A decimal comma in the user's locale changes nothing on the wire.
    const QLocale previous;
    // German writes a decimal comma. The default is switched before the address is parsed and
    // written, so a locale-dependent conversion in either step would show up.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TOrderDropAddress address;
    nlohmann::ordered_json variables = nlohmann::ordered_json::object();
    WriteDropAddressInfo(variables, QStringLiteral("data.dropAddressInfo."), address);
    EXPECT_EQ(variables.dump(), "{}"); // no address: no object at all

    // Latitude comes as a number and longitude as a string on purpose: both forms must be read,
    // and both are expected as strings in the output.
    ASSERT_TRUE(address.FromJsonString(QStringLiteral(
        R"({"siDo":"서울특별시","siGunGu":"강남구","eupMyeonDong":"역삼동","roadName":"테헤란로",
            "location":{"latitude":37.500622,"longitude":"127.036456"}})")));
    WriteDropAddressInfo(variables, QStringLiteral("data.dropAddressInfo."), address);
    // The comparison fixes the key order too, since ordered_json keeps the order of insertion.
    // Parts without a value, such as "ri", are written as empty strings rather than left out.
    EXPECT_EQ(
        variables.dump(),
        R"({"data":{"dropAddressInfo":{"location":{"latitude":"37.500622","longitude":"127.036456"},)"
        R"("siDo":"서울특별시","siGunGu":"강남구","eupMyeonDong":"역삼동","ri":"","mainLandNumber":"",)"
        R"("subLandNumber":"","roadName":"테헤란로","mainBuildingNumber":"","subBuildingNumber":"",)"
        R"("buildingName":""}}})");
}

// An address without a usable coordinate goes out without one, never as the point 0, 0.
TEST(OrderDropAddress, WritesNoCoordinateItHasNot)
{
    TOrderDropAddress address;
    ASSERT_TRUE(address.FromJsonString(
        QStringLiteral(R"({"siDo":"서울특별시","siGunGu":"강남구","eupMyeonDong":"역삼동"})")));
    nlohmann::ordered_json variables = nlohmann::ordered_json::object();
    WriteDropAddressInfo(variables, QStringLiteral("data.dropAddressInfo."), address);
    const auto &info = variables["data"]["dropAddressInfo"];
    // Checked before the missing location, so that an address left out as a whole cannot pass as
    // one without a coordinate.
    EXPECT_EQ(info.value("eupMyeonDong", std::string()), "역삼동");
    EXPECT_FALSE(info.contains("location")) << variables.dump();
}

} // namespace
