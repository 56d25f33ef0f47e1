/*
 * Keeps a stack of pages, each a set of up to three frames for the left, title bar and content
 * hosts, and shows the topmost one. Pushing or popping runs in a fixed order: the session of the
 * page being left is finalised while that page is still on top, its frames are hidden, the stack
 * changes, the new top is shown, and its session is opened last. Default frames stand in for areas
 * a page leaves out. A counter of stack changes lets a removal notice that the stack moved while
 * it waited for an answer.
 */
#include "UFrameStacks.h"

#include "UFendixFormBases.h"
#include "UPageSessions.h"
#include "UPressSettles.h"

#include <QEvent>

TFrameSet::TFrameSet(TFendixContentFrame *ALeftArea, TFendixContentFrame *ATitleBarArea,
                     TFendixContentFrame *AContentArea)
    : FLeftArea(ALeftArea), FTitleBarArea(ATitleBarArea), FContentArea(AContentArea)
{
    // Each frame of the set learns all three areas, itself included, so it can reach its
    // neighbours. An area without a frame is passed on as null.
    for (TFendixContentFrame *frame : {ALeftArea, ATitleBarArea, AContentArea}) {
        if (!frame)
            continue;
        frame->SetLeftArea(ALeftArea);
        frame->SetTitleBarArea(ATitleBarArea);
        frame->SetContentArea(AContentArea);
    }
}

TFrameStack &TFrameStack::Instance()
{
    static TFrameStack *stack = new TFrameStack;
    return *stack;
}

TFrameStack &FrameStack()
{
    return TFrameStack::Instance();
}

void TFrameStack::Initialize(QWidget *AMainForm, QWidget *AParentLeftArea,
                             QWidget *AParentTitleBarArea, QWidget *AParentContentArea,
                             TFendixContentFrame *ADefaultLeftArea,
                             TFendixContentFrame *ADefaultTitleBarArea,
                             TFendixContentFrame *ADefaultContentArea)
{
    // The old hosts must be released before the members are overwritten; otherwise a second call
    // would leave this filter on hosts no longer in use.
    for (QWidget *host :
         {FParentLeftArea.data(), FParentTitleBarArea.data(), FParentContentArea.data()})
        if (host)
            host->removeEventFilter(this);
    FMainForm = AMainForm;
    FParentLeftArea = AParentLeftArea;
    FParentTitleBarArea = AParentTitleBarArea;
    FParentContentArea = AParentContentArea;
    FDefaultLeftArea = ADefaultLeftArea;
    FDefaultTitleBarArea = ADefaultTitleBarArea;
    FDefaultContentArea = ADefaultContentArea;
    WatchHost(AParentLeftArea);
    WatchHost(AParentTitleBarArea);
    WatchHost(AParentContentArea);
}

void TFrameStack::WatchHost(QWidget *AHost)
{
    if (AHost)
        AHost->installEventFilter(this);
}

bool TFrameStack::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Resize) {
        // The parent check skips a frame that has since been moved to another host, which must not
        // take this one's size.
        if (AWatched == FParentLeftArea && FFilledLeft && FFilledLeft->parentWidget() == AWatched)
            FFilledLeft->setGeometry(FParentLeftArea->rect());
        if (AWatched == FParentTitleBarArea && FFilledTitleBar
            && FFilledTitleBar->parentWidget() == AWatched)
            FFilledTitleBar->setGeometry(FParentTitleBarArea->rect());
        if (AWatched == FParentContentArea) {
            // The page shown follows its host (a resized window), the pages below are fitted
            // when they show again.
            TFendixContentFrame *content =
                FStack.empty() ? FDefaultContentArea.data() : FStack.back()->ContentArea();
            if (content && content->parentWidget() == AWatched)
                content->setGeometry(FParentContentArea->rect());
        }
    }
    // The hosts still handle the event themselves, since the filter only looks on and does not
    // consume it.
    return QObject::eventFilter(AWatched, AEvent);
}

void TFrameStack::Fill(QWidget *AFrame, QWidget *AHost)
{
    // Reparenting hides a widget in Qt, so it is done only when the host differs, and show() has
    // to come after it.
    if (AFrame->parentWidget() != AHost)
        AFrame->setParent(AHost);
    AFrame->setGeometry(AHost->rect());
    AFrame->show();
    AFrame->raise();
}

// What this does depends on whether the stack is empty at the time of the call. With pages stacked
// it hides all their frames and the defaults; with none it puts the defaults on show. Callers that
// pop or clear therefore call it before they touch the stack, and StackFrame calls it after the
// push.
void TFrameStack::HideAll()
{
    for (auto it = FStack.rbegin(); it != FStack.rend(); ++it)
        for (TFendixContentFrame *frame :
             {(*it)->LeftArea(), (*it)->TitleBarArea(), (*it)->ContentArea()})
            if (frame)
                frame->hide();
    if (!FStack.empty()) {
        // The default frames show only for an empty stack or as part of a page.
        for (TFendixContentFrame *frame :
             {FDefaultLeftArea.data(), FDefaultTitleBarArea.data(), FDefaultContentArea.data()})
            if (frame)
                frame->hide();
        return;
    }
    // Nothing stacked: the default frames show.
    const std::pair<TFendixContentFrame *, QWidget *> defaults[] = {
        {FDefaultLeftArea, FParentLeftArea},
        {FDefaultTitleBarArea, FParentTitleBarArea},
        {FDefaultContentArea, FParentContentArea}};
    for (const auto &[frame, host] : defaults)
        if (frame && host)
            Fill(frame, host);
    // Remembered for eventFilter, which refits these frames when their hosts are resized.
    FFilledLeft = FParentLeftArea ? FDefaultLeftArea.data() : nullptr;
    FFilledTitleBar = FParentTitleBarArea ? FDefaultTitleBarArea.data() : nullptr;
}

// Expects HideAll to have run, since it only shows frames and hides none. The left and title bar
// areas fall back to the default frames here, while the content is taken from the set alone.
void TFrameStack::ShowSet(const TFrameSet &ASet)
{
    if (FParentLeftArea) {
        QWidget *left = ASet.LeftArea() ? ASet.LeftArea() : FDefaultLeftArea.data();
        if (left)
            Fill(left, FParentLeftArea);
        FFilledLeft = left;
    }
    if (FParentTitleBarArea) {
        QWidget *title = ASet.TitleBarArea() ? ASet.TitleBarArea() : FDefaultTitleBarArea.data();
        if (title)
            Fill(title, FParentTitleBarArea);
        FFilledTitleBar = title;
    }
    if (TFendixContentFrame *content = ASet.ContentArea(); content && FParentContentArea) {
        // Fitted to the host each time it is shown, also after the host was resized meanwhile.
        if (content->parentWidget() != FParentContentArea)
            content->setParent(FParentContentArea);
        content->setGeometry(0, 0, FParentContentArea->width(), FParentContentArea->height());
        content->show();
        content->raise();
    }
}

// Acts on whatever page is on top, so it has to run before a push or pop; afterwards it would
// close the session of the wrong page.
void TFrameStack::FinalizeTopSession()
{
    if (!PageSessionsOn() || FStack.empty())
        return;
    if (TFendixContentFrame *content = FStack.back()->ContentArea()) {
        GlobalSession().RestoreSession(&content->Session());
        content->Session().FinalizeSession();
    }
}

void TFrameStack::OpenTopSession()
{
    if (!PageSessionsOn() || FStack.empty())
        return;
    if (TFendixContentFrame *content = FStack.back()->ContentArea())
        GlobalSession().OpenSession(nullptr, &content->Session());
}

TFrameStack::TShown TFrameStack::Shown() const
{
    const auto shownIn = [](QWidget *AHost) -> QWidget * {
        if (!AHost)
            return nullptr;
        // Takes the first content frame among the host's direct children that is not hidden.
        // isHidden() is asked rather than isVisible() because the latter is also false for a frame
        // whose window is not on screen yet.
        for (QObject *child : AHost->children())
            if (auto *frame = qobject_cast<TFendixContentFrame *>(child);
                frame && !frame->isHidden())
                return frame;
        return nullptr;
    };
    return {shownIn(FParentLeftArea), shownIn(FParentTitleBarArea), shownIn(FParentContentArea)};
}

void TFrameStack::NoteCame()
{
    const TShown now = Shown();
    const bool changed = now.Left != FLastShown.Left || now.TitleBar != FLastShown.TitleBar
                         || now.Content != FLastShown.Content;
    // Stored before the early return and compared on the next call, so stacking a set that shows
    // the same three frames again does not count as a new page.
    FLastShown = now;
    if (!changed)
        return;
    // Another page: its content was not there to aim at, and what the title bar lays out around
    // the page's title (the store's name where the back button stood) came under the press that
    // led here.
    if (now.Content)
        TPressSettle::Came(now.Content);
    TPressSettle::CameUnderLastPress();
}

void TFrameStack::StackFrame(TFendixContentFrame *ALeftArea, TFendixContentFrame *ATitleBarArea,
                             TFendixContentFrame *AContentArea)
{
    FinalizeTopSession();
    // Missing areas are replaced by the defaults before the set is built, so the other frames are
    // given the default as their neighbour instead of null.
    auto set =
        std::make_unique<TFrameSet>(ALeftArea ? ALeftArea : FDefaultLeftArea.data(),
                                    ATitleBarArea ? ATitleBarArea : FDefaultTitleBarArea.data(),
                                    AContentArea ? AContentArea : FDefaultContentArea.data());
    FStack.push_back(std::move(set));
    ++FChangeCount;
    // With the new set on the stack, the default frames hide too unless the set shows them.
    HideAll();
    ShowSet(*FStack.back());
    NoteCame();
    OpenTopSession();
}

bool TFrameStack::CanRemoveFrame()
{
    if (!OnBeforeRemoveFrame || FStack.empty())
        return true;
    // Removal is allowed unless the handler sets this to false.
    bool canRemove = true;
    // The handler is called through a copy, so it stays alive even if OnBeforeRemoveFrame is
    // reassigned while it runs.
    const TOnBeforeRemoveFrame veto = OnBeforeRemoveFrame;
    veto(FStack.back().get(), canRemove);
    return canRemove;
}

bool TFrameStack::RemoveLastFrame()
{
    // Suppose the count is 5 when the question is asked. If another removal succeeds while the
    // handler waits, the count becomes 6 and this call gives up without popping a second page.
    const quint64 asked = FChangeCount;
    if (!CanRemoveFrame())
        return false;
    // The veto may run a confirmation's event loop, in which the page asked about can be left
    // (another back, another menu): the page now on top was not asked.
    if (asked != FChangeCount)
        return false;
    // Checked after the veto, so the handler is asked about the bottom page too, although the
    // answer cannot remove it.
    if (FStack.size() <= 1)
        return false; // the bottom page is never popped
    FinalizeTopSession();
    // Must come before the pop, because the frames to hide are found through the sets on the
    // stack. Frames the next page shares with this one are hidden as well and shown again by
    // ShowSet.
    HideAll();
    FStack.pop_back();
    ++FChangeCount;
    ShowSet(*FStack.back());
    NoteCame();
    // The handler receives the page that is now on top, already shown but before its session is
    // opened.
    if (OnAfterRemoveFrame) {
        const TOnAfterRemoveFrame after = OnAfterRemoveFrame;
        after(FStack.back().get());
    }
    OpenTopSession();
    return true;
}

void TFrameStack::ClearStack()
{
    FinalizeTopSession();
    // Runs while the pages are still stacked, as their frames can no longer be reached once the
    // sets are gone.
    HideAll();
    RemoveAllStacks();
    // With no frame recorded, a resize of these two hosts leaves their frames alone until
    // something is filled in again.
    FFilledLeft = nullptr;
    FFilledTitleBar = nullptr;
}

TFrameSet *TFrameStack::LastFrame() const
{
    // The stack keeps ownership, so the pointer is valid only until that set is popped or the
    // stack is cleared.
    return FStack.empty() ? nullptr : FStack.back().get();
}

void TFrameStack::RemoveAllStacks()
{
    // Sets are destroyed from the top down, the reverse of the order in which they were stacked.
    while (!FStack.empty())
        FStack.pop_back();
    // Counted even when the stack was already empty, so a RemoveLastFrame still waiting on its
    // veto sees the change and stops.
    ++FChangeCount;
}
