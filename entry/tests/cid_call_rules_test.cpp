#include "support/EntryTestSupport.h"

#include "UCidCallRules.h"
#include "UFrmShowCidCallOrders.h"
#include "UStoreCustomerAddresses.h"

#include <gtest/gtest.h>

// The caller-ID calls' decisions as tables: the callers' number rule, what the call list shows of
// a call, and the coasting of a dragged list.

using namespace entry_test;

namespace {

using CidCallRules = OrderWindowTest;

std::unique_ptr<TStoreCustomerAddress> Address(const json &AJson)
{
    auto address = std::make_unique<TStoreCustomerAddress>();
    EXPECT_TRUE(address->FromJson(AJson));
    return address;
}

} // namespace

TEST_F(CidCallRules, TheCallersNumberRule)
{
    struct TCase
    {
        const char *Text;
        const char *Number; // "" for none
    };
    const TCase cases[] = {
        {"0212345678", "0212345678"},   // Seoul, 8 digits after 02
        {"021234567", "021234567"},     // Seoul, 7 digits
        {"01012345678", "01012345678"}, // mobile
        {"0311234567", "0311234567"},   // provincial, 7 digits
        {"0551234567", "0551234567"},
        {"07012345678", "07012345678"},
        {"05051234567", "05051234567"}, // 050 and a digit
        {"0111234567", "0111234567"},   // the older mobile prefixes
        {"01612345678", "01612345678"},
        {"0171234567", "0171234567"},
        {"0181234567", "0181234567"},
        {"01912345678", "01912345678"},
        {"15881234", "15881234"}, // a service number
        {"1588123", ""},          // one digit short
        {"0131234567", ""},       // no such prefix
        {"0341234567", ""},
        {"", ""},
        {"P", ""},                        // a withheld number
        {"x01012345678", ""},             // anchored at the start
        {"01012345678#9", "01012345678"}, // what follows is no part of it
        {"0212345678123", "0212345678"},  // at most 8 digits after the prefix
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MatchCallerNumber(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Number))
            << c.Text;
}

TEST_F(CidCallRules, WhatTheCallListShowsOfACall)
{
    const json known = {{"phone", "01011112222"},
                        {"roadAddress", "서울특별시 강남구 논현로 508"},
                        {"jibunAddress", "서울특별시 강남구 역삼동 648-1"},
                        {"buildingName", "역삼빌딩"},
                        {"detailAddress", "301호"},
                        {"notFound", false}};
    struct TCase
    {
        const char *Name;
        json Address;
        TAddressType Main;
        bool Failed, FirstCall;
        QString MainLine, MainBadge, SubLine, SubBadge;
    };
    const QString road = T("text.Settings.SettingsGeneral.RoadAddress");
    const QString jibun = T("text.Settings.SettingsGeneral.JibunAddress");
    const TCase cases[] = {
        {"RoadFirst", known, TAddressType::atRoad, false, false,
         QStringLiteral("논현로 508 역삼빌딩 301호"), road, QStringLiteral("역삼동 648-1 역삼빌딩"),
         jibun},
        {"JibunFirst", known, TAddressType::atJibun, false, false,
         QStringLiteral("역삼동 648-1 역삼빌딩 301호"), jibun,
         QStringLiteral("논현로 508 역삼빌딩"), road},
        // No jibun address with jibun first: the road line takes its place, with its own badge.
        {"OnlyARoadAddress",
         With(known, {{"jibunAddress", ""}}),
         TAddressType::atJibun,
         false,
         false,
         QStringLiteral("논현로 508 역삼빌딩 301호"),
         road,
         {},
         {}},
        // A building name the address holds already is not said twice.
        {"BuildingInTheAddress",
         With(known, {{"buildingName", "논현로 508"}, {"jibunAddress", ""}}),
         TAddressType::atRoad,
         false,
         false,
         QStringLiteral("논현로 508 301호"),
         road,
         {},
         {}},
        {"NotFound",
         {{"phone", "0212345678"}, {"notFound", true}},
         TAddressType::atRoad,
         false,
         true,
         {},
         {},
         {},
         {}},
        {"Failed",
         {{"phone", "0212345678"}, {"errorOccured", true}},
         TAddressType::atRoad,
         true,
         false,
         {},
         {},
         {},
         {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto address = Address(c.Address);
        const TCidCallLines lines = CidCallLines(*address, c.Main);
        EXPECT_EQ(lines.Failed, c.Failed);
        EXPECT_EQ(lines.FirstCall, c.FirstCall);
        EXPECT_EQ(lines.Main, c.MainLine);
        EXPECT_EQ(lines.MainBadge, c.MainBadge);
        EXPECT_EQ(lines.Sub, c.SubLine);
        EXPECT_EQ(lines.SubBadge, c.SubBadge);
    }
}

TEST_F(CidCallRules, ADraggedListCoastsToAStop)
{
    TDragInertia inertia;
    inertia.AddMove(6);
    inertia.AddMove(4);
    std::vector<int> steps;
    for (int step = inertia.Step(true); step != 0; step = inertia.Step(true))
        steps.push_back(step);
    // The velocity loses 2 each step and stops once it is 3 or less.
    EXPECT_EQ(steps, (std::vector<int>{10, 8, 6, 4}));
    EXPECT_EQ(inertia.Velocity(), 0);
    inertia.AddMove(-9);
    EXPECT_EQ(inertia.Step(true), -9);
    EXPECT_EQ(inertia.Step(true), -7);
    // A list that cannot move stops it at once.
    EXPECT_EQ(inertia.Step(false), 0);
    EXPECT_EQ(inertia.Velocity(), 0);
}

TEST_F(CidCallRules, TheLinesAWrappedAddressTakes)
{
    struct Case
    {
        const char *Name;
        int Needed;
        int FontHeight;
        int LineSpacing;
        int Lines;
    };
    const Case cases[] = {
        {"one line, spacing below the font height", 26, 26, 22, 1},
        {"one line, spacing above it", 20, 20, 24, 1},
        {"two lines", 48, 26, 22, 2},
        {"three lines", 70, 26, 22, 3},
        {"a box rounded up a pixel is still one line", 21, 20, 20, 1},
        {"two lines rounded up a pixel", 41, 20, 20, 2},
        {"an empty text", 0, 26, 22, 1},
        {"no spacing", 80, 26, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WrappedLineCount(c.Needed, c.FontHeight, c.LineSpacing), c.Lines);
    }
}
