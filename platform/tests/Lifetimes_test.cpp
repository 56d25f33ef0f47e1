/*
 * Tests tokens that tell whether their owner, a TLifetime or a QObject, still exists. A token is
 * asked after its owner is destroyed, so its answer must not depend on the owner's memory.
 */
#include "ULifetimes.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

TEST(Lifetimes, ATokenExpiresWithItsOwner)
{
    auto owner = std::make_unique<TLifetime>();
    const TLifetimeToken token = owner->Token();
    const TLifetimeToken copy = token;
    EXPECT_TRUE(token.IsAlive());
    owner.reset();
    EXPECT_FALSE(token.IsAlive());
    EXPECT_FALSE(copy.IsAlive());
}

TEST(Lifetimes, ExpireEndsTheTokensHandedOutSoFar)
{
    TLifetime owner;
    const TLifetimeToken early = owner.Token();
    owner.Expire();
    EXPECT_FALSE(early.IsAlive());
    // Expiring does not use the owner up: tokens taken afterwards start alive.
    EXPECT_TRUE(owner.Token().IsAlive());
}

TEST(Lifetimes, ACopiedOwnerHasALifetimeOfItsOwn)
{
    auto original = std::make_unique<TLifetime>();
    const TLifetime copy = *original;
    const TLifetimeToken ofCopy = copy.Token();
    original.reset();
    EXPECT_TRUE(ofCopy.IsAlive());
}

TEST(Lifetimes, ATokenOfAQtObjectExpiresWithTheObject)
{
    auto object = std::make_unique<QObject>();
    const TLifetimeToken token = TLifetimeToken::Of(object.get());
    EXPECT_TRUE(token.IsAlive());
    object.reset();
    EXPECT_FALSE(token.IsAlive());
    // A token made from null counts as expired, unlike a default-made one, which watches nothing
    // and stays alive.
    EXPECT_FALSE(TLifetimeToken::Of(nullptr).IsAlive());
}

TEST(Lifetimes, AnUnwatchedTokenIsAlwaysAlive)
{
    const TLifetimeToken token;
    EXPECT_TRUE(token.IsAlive());
    EXPECT_FALSE(token.IsWatching());
}
