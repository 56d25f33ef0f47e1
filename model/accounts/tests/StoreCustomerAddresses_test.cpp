/*
 * Checks the customer address record that is looked up by store id and phone number. The plain
 * tests work on JSON alone, while the fixture's tests send the query to a test server and read the
 * record once the probe has seen a callback. AnswerNext and PointAt change what the following
 * request meets, so they come before the call they are meant for. The phone is the field to watch:
 * it can come from the request or from the reply, and it must stay out of the logs.
 */
#include "RecordsTestSupport.h"
#include "UStoreCustomerAddresses.h"

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// Written without hyphens, as the server's reply spells it; the first lookup asks with hyphens to
// tell the two spellings apart.
const QString kKnownPhone = QStringLiteral("01011112222");

// Adds nothing to its base. It exists for its name, because gtest does not let plain TEST and
// TEST_F share one suite name.
class StoreCustomerAddressTest : public RecordsServerTest
{
};

TEST(StoreCustomerAddress, ReadsTheFlagsOnlyFromJsonBooleans)
{
    TStoreCustomerAddress address;
    ASSERT_TRUE(address.FromJson(json::parse(R"({"notFound": true, "errorOccured": false})")));
    EXPECT_TRUE(address.NotFound());
    // Neither string is a boolean, so both flags keep what the first parse set: NotFound stays
    // true despite "false", and ErrorOccured stays false despite "true".
    address.FromJson(json::parse(R"({"notFound": "false", "errorOccured": "true"})"));
    EXPECT_TRUE(address.NotFound());
    EXPECT_FALSE(address.ErrorOccured());
    TStoreCustomerAddress copy;
    copy.FromModel(address, TAssignOp::aoCopy);
    EXPECT_TRUE(copy.NotFound());
    // Clear has to reset the flags too, or a reused record would still report the last lookup's
    // outcome.
    copy.Clear();
    EXPECT_FALSE(copy.NotFound());
}

TEST(StoreCustomerAddress, LogCopiesHideThePhoneAndTheAddress)
{
    // The phone sits inside "conditions" and the latitude inside "location", so masking only the
    // top level would let both through.
    const json masked = TStoreCustomerAddress::MaskedForLog(json::parse(
        R"({"conditions": {"storeId": 101, "phone": "01011112222"}, "jibunAddress": "서울특별시 강남구 역삼동 648-1",
            "detailAddress": "301호", "location": {"latitude": "37.5", "longitude": "127.0"}})"));
    const QString text = QString::fromStdString(masked.dump());
    EXPECT_FALSE(text.contains(QStringLiteral("01011112222")));
    EXPECT_FALSE(text.contains(QStringLiteral("648-1")));
    EXPECT_FALSE(text.contains(QStringLiteral("301호")));
    EXPECT_FALSE(text.contains(QStringLiteral("37.5")));
    // Masking is selective: the store id keeps its value, which lets a log entry still be tied to
    // a store.
    EXPECT_EQ(masked["conditions"]["storeId"], 101);
}

TEST_F(StoreCustomerAddressTest, FindsTheAddressOfAKnownPhone)
{
    TStoreCustomerAddress address;
    TProbe probe;
    address.ReadStoreCustomerAddressAsync(kStoreId, QStringLiteral("010-1111-2222"),
                                          probe.OnCompleted(), probe.OnError());
    // The lookup is asynchronous, so the record may only be checked after one of the callbacks has
    // run.
    ASSERT_TRUE(probe.Wait());
    ASSERT_TRUE(probe.Completed) << probe.Content.toStdString();
    EXPECT_FALSE(address.NotFound());
    EXPECT_EQ(address.GetRoadAddress(), QStringLiteral("서울특별시 강남구 논현로 508"));
    EXPECT_EQ(address.GetDetailAddress(), QStringLiteral("301호"));
    EXPECT_EQ(address.GetLocation(), TCoordinate::Create(37.5036, 127.0367));
    EXPECT_EQ(address.GetStoreCustomerAddressId(), 5001);
    // The reply's spelling of the number wins over the one asked for.
    EXPECT_EQ(address.GetPhone(), kKnownPhone);
    // The phone goes out exactly as the caller typed it, hyphens included; the client does not
    // normalise it.
    EXPECT_EQ(VariablesOf("storeCustomerAddress").at(0),
              json::parse(R"({"conditions":{"storeId":101,"phone":"010-1111-2222"}})"));
}

TEST_F(StoreCustomerAddressTest, AnUnknownPhoneIsNotFound)
{
    TStoreCustomerAddress address;
    TProbe unknown;
    address.ReadStoreCustomerAddressAsync(kStoreId, QStringLiteral("01099998888"),
                                          unknown.OnCompleted(), unknown.OnError());
    ASSERT_TRUE(unknown.Wait());
    ASSERT_TRUE(unknown.Completed);
    // An unknown phone arrives through the completed callback, not the error one. Callers have to
    // look at NotFound to tell it from a hit.
    EXPECT_TRUE(address.NotFound());
    EXPECT_FALSE(address.ErrorOccured());
    EXPECT_EQ(address.GetPhone(), QStringLiteral("01099998888"));
    EXPECT_TRUE(address.GetRoadAddress().isEmpty());
}

TEST_F(StoreCustomerAddressTest, WhatAReplyLacksKeepsItsEarlierValue)
{
    TStoreCustomerAddress address;
    TProbe known;
    address.ReadStoreCustomerAddressAsync(kStoreId, kKnownPhone, known.OnCompleted(),
                                          known.OnError());
    ASSERT_TRUE(known.Wait());
    // The scripted reply holds nothing but the flag, so whatever else the record shows afterwards
    // comes from the request or from the first lookup.
    AnswerNext("storeCustomerAddress", json{{"notFound", true}});
    TProbe sparse;
    address.ReadStoreCustomerAddressAsync(kStoreId, QStringLiteral("01099998888"),
                                          sparse.OnCompleted(), sparse.OnError());
    ASSERT_TRUE(sparse.Wait());
    ASSERT_TRUE(sparse.Completed);
    EXPECT_TRUE(address.NotFound());
    EXPECT_EQ(address.GetPhone(), QStringLiteral("01099998888"));
    // The building name is left from the first lookup while the phone is already the second one.
    // After a miss on a reused record, NotFound must be read before the address fields.
    EXPECT_EQ(address.GetBuildingName(), QStringLiteral("역삼빌딩"));
}

TEST_F(StoreCustomerAddressTest, FailuresStillSetThePhoneAndNeverLogItInTheClear)
{
    TStoreCustomerAddress address;
    TProbe refused;
    address.ReadStoreCustomerAddressAsync(999, kKnownPhone, refused.OnCompleted(),
                                          refused.OnError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_FALSE(refused.Completed);
    // A store the server refuses is an error with a code, unlike an unknown phone in a valid
    // store, which completes with NotFound set.
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("NOT_FOUND_RESOURCE"));
    EXPECT_EQ(address.GetPhone(), kKnownPhone);

    // A reply that is not an address object: logged masked, reported as CLIENT_EXCEPTION.
    const std::size_t logsBefore = LogCount();
    // The array carries a phone and a road address on purpose: logging the reply unmasked would
    // put both into the text searched below.
    AnswerNext("storeCustomerAddress",
               json::array({json{{"phone", "01011112222"},
                                 {"roadAddress", "서울특별시 강남구 논현로 508"}}}));
    TStoreCustomerAddress other;
    TProbe unreadable;
    other.ReadStoreCustomerAddressAsync(kStoreId, kKnownPhone, unreadable.OnCompleted(),
                                        unreadable.OnError());
    ASSERT_TRUE(unreadable.Wait());
    EXPECT_EQ(unreadable.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    // The request itself was answered; the failure arises while reading the reply, and it is
    // passed on with status 0.
    EXPECT_EQ(unreadable.Status, 0);
    EXPECT_EQ(other.GetPhone(), kKnownPhone);
    const QString logs = LogTextSince(logsBefore);
    // The entry has to exist first, since the two checks after it would also hold for an empty
    // log.
    EXPECT_TRUE(logs.contains(QStringLiteral("MODEL_GQL_ERROR"))) << logs.toStdString();
    EXPECT_FALSE(logs.contains(kKnownPhone)) << logs.toStdString();
    EXPECT_FALSE(logs.contains(QStringLiteral("논현로 508"))) << logs.toStdString();

    // Comes last because requests made from here on go to the dead address.
    PointAt(DeadBaseUrl());
    TStoreCustomerAddress third;
    TProbe failed;
    third.ReadStoreCustomerAddressAsync(kStoreId, QStringLiteral("01022223333"),
                                        failed.OnCompleted(), failed.OnError());
    ASSERT_TRUE(failed.Wait());
    EXPECT_EQ(failed.FirstCode(), QStringLiteral("REQUEST_FAIL"));
    EXPECT_EQ(third.GetPhone(), QStringLiteral("01022223333"));
}

} // namespace
