#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

// Page sessions: how the program's pages are used, recorded only while the signed-in user has
// agreed to it (the host's SendPatternData). One session per page view: entry and exit time,
// the clicks made on the page (in design pixels) and which click opened the next page; popups
// opened from a page travel as child sessions inside it. A finished top-level session is
// logged once as "PAGE_SESSION_CLOSED".
//
// No picture of the screen is ever taken: the pages show customers' names and addresses, and
// the session goes to the log and the server.
//
// GUI thread only. The forms own their sessions; the global pointer owns none.

// One click on a page.
struct TPageHitInfo
{
    int X = 0; // design pixels of the page
    int Y = 0;
    QDateTime HitTime;
    QString ControlName;
    QString ControlClassName;
    QString TriggeringSessionId; // the session this click opened; empty otherwise
};

class TPageSession final
{
public:
    // (the global session, the session leaving or arriving)
    using TOnOpenSession = std::function<void(TPageSession *APrevSession)>;
    using TOnSendSessionData = std::function<void(TPageSession *ASession)>;

    TPageSession();
    // AOwner: the page (not owned); the session's name is the page's class name.
    explicit TPageSession(QWidget *AOwner);
    ~TPageSession();
    TPageSession(const TPageSession &) = delete;
    TPageSession &operator=(const TPageSession &) = delete;

    [[nodiscard]] QString SessionId() const { return FSessionId; }
    [[nodiscard]] QWidget *Owner() const { return FOwner; }
    [[nodiscard]] QString SessionName() const { return FSessionName; }
    // The name of the session of the page that opened this one; empty for none.
    [[nodiscard]] QString ParentSessionName() const { return FParentSessionName; }
    [[nodiscard]] QDateTime EntryTime() const { return FEntryTime; }
    [[nodiscard]] QDateTime ExitTime() const { return FExitTime; }
    [[nodiscard]] bool Opened() const { return FEntryTime.isValid(); }
    [[nodiscard]] bool Closed() const { return FExitTime.isValid(); }
    // Milliseconds between entry and exit; 0 while open.
    [[nodiscard]] qint64 RetentionTimeMs() const;
    [[nodiscard]] const std::vector<std::unique_ptr<TPageSession>> &ChildSessions() const
    {
        return FChildSessions;
    }
    [[nodiscard]] std::vector<TPageHitInfo> &HitMap() { return FHitMap; }
    [[nodiscard]] const std::vector<TPageHitInfo> &HitMap() const { return FHitMap; }

    // A new id, the parent's name, entry time now, no exit time.
    void OpenSession(const TPageSession *AParentSession);
    // Once: the exit time, then every child session.
    void FinalizeSession();
    void CloseSession();
    void ClearSession();
    void ClearHitMaps() { FHitMap.clear(); }
    void ClearChildSessions();
    void AddHitInfo(int AX, int AY, const QDateTime &AHitTime, const QString &AControlName,
                    const QString &AClassName);
    // Keeps a copy of AChildSession (which stays with its owner).
    void AddChildSession(const TPageSession &AChildSession);
    // Same id, owner, names and times, children copied; hits without their trigger tags.
    [[nodiscard]] std::unique_ptr<TPageSession> Clone() const;
    void SaveSessionData();
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    TOnOpenSession OnBeforeOpenSession;
    TOnOpenSession OnAfterOpenSession;
    TOnSendSessionData OnSendSessionData;

private:
    QString FSessionId;
    QPointer<QWidget> FOwner;
    QString FSessionName;
    QString FParentSessionName;
    QDateTime FEntryTime;
    QDateTime FExitTime;
    std::vector<std::unique_ptr<TPageSession>> FChildSessions;
    std::vector<TPageHitInfo> FHitMap;
};

// The current page session and the one before it. Holds no session; a destroyed session is
// forgotten.
class TGlobalSession final
{
public:
    [[nodiscard]] TPageSession *Current() const { return FCurrent; }
    [[nodiscard]] TPageSession *Prev() const { return FPrev; }

    // The current session hears it is left, ASession opens (with AParentSession) and becomes
    // current, then hears it arrived (with the one left) unless it was current already.
    void OpenSession(const TPageSession *AParentSession, TPageSession *ASession);
    // As OpenSession, but ASession keeps its id and entry time.
    void RestoreSession(TPageSession *ASession);
    // Clears ASession when it is current; the previous one becomes current.
    void CloseSession(TPageSession *ASession);
    void ClearCurrentSession();
    void FreeNotification(const TPageSession *ASession);

private:
    TPageSession *FPrev = nullptr;
    TPageSession *FCurrent = nullptr;
};

[[nodiscard]] TGlobalSession &GlobalSession();

// Whether sessions are recorded now (the host's SendPatternData).
[[nodiscard]] bool PageSessionsOn();
// Writes ASession as the log entry "PAGE_SESSION_CLOSED".
void LogPageSession(const TPageSession &ASession);
// The factor that turns a page's client pixels into design pixels: the scale of its first
// child widget, or its own without children.
[[nodiscard]] double SessionScaleOf(const QWidget *APage);
// Tags the last hit of ASession within ARadius pixels (both ways) of the cursor (in
// AOwner's design pixels by AScale) and not more than a second after AOpened's entry as the
// click that opened AOpened.
void TagTriggeringHit(TPageSession &ASession, const TPageSession &AOpened, double AScale,
                      int ARadius);
