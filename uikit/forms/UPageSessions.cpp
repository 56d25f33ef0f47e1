/*
 * Records page views and tracks which one is current. A TPageSession gathers times, clicks and
 * copies of child sessions; OpenSession starts a view, FinalizeSession stamps its end, and ToJson
 * turns it into the data that LogPageSession writes. TGlobalSession holds plain pointers to the
 * current and previous session and calls their hooks on a change; the session's destructor removes
 * itself from there. Clearing drops clicks and children, so a session has to be logged or sent
 * before it is closed.
 */
#include "UPageSessions.h"

#include "UComponentTypes.h"
#include "UFendixKitHost.h"
#include "UFendixScaling.h"

#include <QCursor>
#include <QUuid>

#include <cmath>

namespace {

QString NewSessionId()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace

TPageSession::TPageSession() : FSessionId(NewSessionId()) {}

// While the owner is still being constructed, metaObject answers for the class built so far, so
// this name is provisional until OpenSession.
TPageSession::TPageSession(QWidget *AOwner) : FSessionId(NewSessionId()), FOwner(AOwner)
{
    if (AOwner)
        FSessionName = QString::fromLatin1(AOwner->metaObject()->className());
}

TPageSession::~TPageSession()
{
    GlobalSession().FreeNotification(this);
}

qint64 TPageSession::RetentionTimeMs() const
{
    // An entry at 10:00:00 and an exit at 10:00:02.500 give 2500; a session finalized without ever
    // being opened gives 0.
    return Closed() && Opened() ? FEntryTime.msecsTo(FExitTime) : 0;
}

void TPageSession::OpenSession(const TPageSession *AParentSession)
{
    FSessionId = NewSessionId();
    // The page's own class: known for sure only once the page is fully built.
    if (FOwner)
        FSessionName = QString::fromLatin1(FOwner->metaObject()->className());
    FParentSessionName = AParentSession ? AParentSession->SessionName() : QString();
    FEntryTime = KitHost().Now();
    // Clearing the exit time lets FinalizeSession work again for this view. Clicks and children of
    // an earlier view stay until ClearSession.
    FExitTime = QDateTime();
}

void TPageSession::FinalizeSession()
{
    // A second call keeps the first exit time. Children closed earlier keep theirs too, by the
    // same check.
    if (Closed())
        return;
    FExitTime = KitHost().Now();
    for (const auto &child : FChildSessions)
        child->FinalizeSession();
}

void TPageSession::CloseSession()
{
    // Id, names and times survive the clearing; clicks and children do not.
    FinalizeSession();
    ClearSession();
}

void TPageSession::ClearSession()
{
    ClearHitMaps();
    ClearChildSessions();
}

void TPageSession::ClearChildSessions()
{
    FChildSessions.clear();
}

void TPageSession::AddHitInfo(int AX, int AY, const QDateTime &AHitTime,
                              const QString &AControlName, const QString &AClassName)
{
    // Coordinates are stored as given, so the caller converts them to design pixels. Appending
    // keeps the newest click last, which TagTriggeringHit relies on.
    FHitMap.push_back(TPageHitInfo{AX, AY, AHitTime, AControlName, AClassName, QString()});
}

void TPageSession::AddChildSession(const TPageSession &AChildSession)
{
    // Later changes to the original do not reach the copy. A child added while still open gets its
    // exit time when this session is finalized.
    FChildSessions.push_back(AChildSession.Clone());
}

std::unique_ptr<TPageSession> TPageSession::Clone() const
{
    // The constructor's fresh id is overwritten. The hooks are not copied, so SaveSessionData on a
    // copy does nothing.
    auto copy = std::make_unique<TPageSession>();
    copy->FSessionId = FSessionId;
    copy->FOwner = FOwner;
    copy->FSessionName = FSessionName;
    copy->FParentSessionName = FParentSessionName;
    copy->FEntryTime = FEntryTime;
    copy->FExitTime = FExitTime;
    for (const auto &child : FChildSessions)
        copy->FChildSessions.push_back(child->Clone());
    for (const TPageHitInfo &hit : FHitMap)
        copy->FHitMap.push_back(
            TPageHitInfo{hit.X, hit.Y, hit.HitTime, hit.ControlName, hit.ControlClassName, {}});
    return copy;
}

void TPageSession::SaveSessionData()
{
    if (OnSendSessionData) {
        // Runs a copy, so the handler may replace OnSendSessionData during the call.
        const TOnSendSessionData send = OnSendSessionData;
        send(this);
    }
}

nlohmann::ordered_json TPageSession::ToJson() const
{
    // Keys keep this order. Missing times, parent and trigger tags are left out, while hitMaps and
    // childSessions are written even when empty. Times are milliseconds since the Unix epoch.
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["sessionId"] = FSessionId.toStdString();
    if (Opened())
        result["entryTime"] = FEntryTime.toMSecsSinceEpoch();
    if (Closed())
        result["exitTime"] = FExitTime.toMSecsSinceEpoch();
    result["name"] = FSessionName.toStdString();
    if (!FParentSessionName.isEmpty())
        result["parentSession"] = FParentSessionName.toStdString();
    nlohmann::ordered_json hits = nlohmann::ordered_json::array();
    for (const TPageHitInfo &hit : FHitMap) {
        nlohmann::ordered_json h = nlohmann::ordered_json::object();
        h["x"] = hit.X;
        h["y"] = hit.Y;
        h["hitTime"] = hit.HitTime.toMSecsSinceEpoch();
        h["controlName"] = hit.ControlName.toStdString();
        h["className"] = hit.ControlClassName.toStdString();
        if (!hit.TriggeringSessionId.isEmpty())
            h["triggeringSessionId"] = hit.TriggeringSessionId.toStdString();
        hits.push_back(std::move(h));
    }
    result["hitMaps"] = std::move(hits);
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const auto &child : FChildSessions)
        children.push_back(child->ToJson());
    result["childSessions"] = std::move(children);
    return result;
}

// ---------------------------------------------------------------------------------------------

void TGlobalSession::OpenSession(const TPageSession *AParentSession, TPageSession *ASession)
{
    // The hook runs while its session is still current. FCurrent is read again afterwards: if the
    // hook destroyed that session, FreeNotification has set it to null, so FPrev does not dangle.
    if (FCurrent && FCurrent->OnBeforeOpenSession) {
        const TPageSession::TOnOpenSession leave = FCurrent->OnBeforeOpenSession;
        leave(FCurrent);
    }
    FPrev = FCurrent;
    FCurrent = ASession;
    if (!ASession)
        return;
    ASession->OpenSession(AParentSession);
    // Opening the session that is already current gives it a new id and entry time, but no arrival
    // call.
    if (ASession != FPrev && ASession->OnAfterOpenSession) {
        const TPageSession::TOnOpenSession arrive = ASession->OnAfterOpenSession;
        arrive(FPrev);
    }
}

void TGlobalSession::RestoreSession(TPageSession *ASession)
{
    // Kept only for comparing, as FCurrent may change during the leave hook; it is never
    // dereferenced.
    TPageSession *old = FCurrent;
    if (FCurrent && FCurrent->OnBeforeOpenSession) {
        const TPageSession::TOnOpenSession leave = FCurrent->OnBeforeOpenSession;
        leave(FCurrent);
    }
    FPrev = FCurrent;
    FCurrent = ASession;
    if (ASession && ASession != old && ASession->OnAfterOpenSession) {
        const TPageSession::TOnOpenSession arrive = ASession->OnAfterOpenSession;
        arrive(FPrev);
    }
}

void TGlobalSession::CloseSession(TPageSession *ASession)
{
    // ClearSession sets no exit time and drops the recorded data, so finalize and log the session
    // first.
    if (ASession && ASession == FCurrent)
        ASession->ClearSession();
    FCurrent = FPrev;
}

void TGlobalSession::ClearCurrentSession()
{
    FCurrent = nullptr;
    FPrev = nullptr;
}

void TGlobalSession::FreeNotification(const TPageSession *ASession)
{
    // Called from the session's destructor, so the pointer is only compared.
    if (FCurrent == ASession)
        FCurrent = nullptr;
    if (FPrev == ASession)
        FPrev = nullptr;
}

TGlobalSession &GlobalSession()
{
    static TGlobalSession session;
    return session;
}

bool PageSessionsOn()
{
    // Asked anew on each call, as the user's agreement can change. The session classes do not
    // check it themselves, so callers ask before recording.
    return KitHost().SendPatternData();
}

void LogPageSession(const TPageSession &ASession)
{
    // An open session would be logged without exitTime, so finalize it first.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["sessionInfo"] = ASession.ToJson();
    KitHost().Log(TKitLogLevel::Info, QStringLiteral("PAGE_SESSION_CLOSED"),
                  QStringLiteral("PAGE SESSION CLOSED"), data);
}

double SessionScaleOf(const QWidget *APage)
{
    if (!APage)
        return 1.0;
    // children() also holds layouts and other objects that are not widgets; the cast skips them.
    for (QObject *child : APage->children())
        if (auto *w = qobject_cast<QWidget *>(child))
            return ScaleFactorOf(w);
    return ScaleFactorOf(APage);
}

void TagTriggeringHit(TPageSession &ASession, const TPageSession &AOpened, double AScale,
                      int ARadius)
{
    QWidget *owner = ASession.Owner();
    // Without the owner the cursor cannot be mapped, and the scale is a divisor below.
    if (!owner || AScale <= 0)
        return;
    const QPoint cursor = owner->mapFromGlobal(QCursor::pos());
    // A cursor at 300 client pixels with scale 1.5 is at 200 design pixels. With a radius of 5 a
    // click at 196 matches and one at 195 does not.
    const int x = KitRound(cursor.x() / AScale);
    const int y = KitRound(cursor.y() / AScale);
    std::vector<TPageHitInfo> &hits = ASession.HitMap();
    // Newest first, and only the first match is tagged.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // The difference is entry minus click: a click 999 ms after the entry gives -999 and still
        // counts, one 1000 ms after does not. Clicks before the entry give a positive value and
        // pass.
        if (std::abs(it->X - x) < ARadius && std::abs(it->Y - y) < ARadius
            && it->HitTime.msecsTo(AOpened.EntryTime()) > -1000) {
            it->TriggeringSessionId = AOpened.SessionId();
            return;
        }
    }
}
