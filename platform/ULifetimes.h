#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

// The one way to notice that the receiver of a late answer is gone.
//
// An object that others may outlive (a record waiting for a server reply, a window waiting for a
// worker) owns a TLifetime; whoever holds on to the object across threads or event-loop turns
// keeps a TLifetimeToken instead and asks IsAlive() right before touching it. A QObject needs no
// TLifetime of its own: TLifetimeToken::Of watches it directly.
//
// Ask IsAlive() on the thread that owns the object (the GUI thread for records and windows):
// only there can the answer not change before the object is used. Tokens may be copied and
// carried on any thread.

class TLifetimeToken final
{
public:
    // A token that watches nothing: the answer has no receiver that could go away, so IsAlive()
    // is always true.
    TLifetimeToken() = default;

    // A token that expires when AObject is destroyed. A null object gives an expired token.
    [[nodiscard]] static TLifetimeToken Of(const QObject *AObject)
    {
        TLifetimeToken token;
        token.FKind = TKind::QtObject;
        token.FQtObject = AObject;
        return token;
    }

    [[nodiscard]] bool IsAlive() const
    {
        switch (FKind) {
        case TKind::Unwatched:
            return true;
        case TKind::Owned:
            return !FOwned.expired();
        case TKind::QtObject:
            return !FQtObject.isNull();
        }
        return false;
    }
    [[nodiscard]] bool IsWatching() const { return FKind != TKind::Unwatched; }

private:
    friend class TLifetime;
    enum class TKind { Unwatched, Owned, QtObject };

    TKind FKind = TKind::Unwatched;
    std::weak_ptr<const int> FOwned;
    QPointer<const QObject> FQtObject;
};

// Owned by value by the object whose end it marks; its tokens expire when it is destroyed or
// when Expire() is called (a destructor calls it first, so that no answer reaches an object that
// is half torn down). A copy of the owner starts a lifetime of its own.
class TLifetime final
{
public:
    TLifetime() = default;
    TLifetime(const TLifetime &) {}
    TLifetime &operator=(const TLifetime &) { return *this; }
    ~TLifetime() = default;

    // Made on first use. Owner's thread (GUI thread for records).
    [[nodiscard]] TLifetimeToken Token() const
    {
        if (!FAlive)
            FAlive = std::make_shared<const int>(0);
        TLifetimeToken token;
        token.FKind = TLifetimeToken::TKind::Owned;
        token.FOwned = FAlive;
        return token;
    }
    // Expires every token handed out so far; later tokens watch a new lifetime.
    void Expire() { FAlive.reset(); }

private:
    mutable std::shared_ptr<const int> FAlive;
};
