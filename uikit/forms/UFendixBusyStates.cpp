/*
 * Passes busy changes from one shared state to each link's callback, and lets a link swap its
 * state without missing a change.
 */
#include "UFendixBusyStates.h"

#include <utility>

void TFendixBusyState::SetBusy(bool ABusy)
{
    if (FBusy == ABusy)
        return;
    FBusy = ABusy;
    emit BusyChanged(ABusy);
}

TFendixBusyLink::TFendixBusyLink(QObject *AContext, std::function<void(bool)> AOnChange)
    : FContext(AContext), FOnChange(std::move(AOnChange))
{
    Follow(std::make_shared<TFendixBusyState>());
}

TFendixBusyLink::~TFendixBusyLink()
{
    // The state and the context may both outlive this link, and the connected lambda holds a bare
    // this.
    QObject::disconnect(FConnection);
}

void TFendixBusyLink::Share(std::shared_ptr<TFendixBusyState> AState)
{
    if (!AState || AState == FState)
        return;
    // Read before Follow replaces FState: an idle link given a busy state reports true once, and
    // equal values report nothing.
    const bool was = FState->IsBusy();
    QObject::disconnect(FConnection);
    Follow(std::move(AState));
    if (FState->IsBusy() != was && FOnChange)
        FOnChange(FState->IsBusy());
}

void TFendixBusyLink::Follow(std::shared_ptr<TFendixBusyState> AState)
{
    FState = std::move(AState);
    FConnection = QObject::connect(FState.get(), &TFendixBusyState::BusyChanged, FContext,
                                   [this](bool ABusy) {
                                       if (FOnChange)
                                           FOnChange(ABusy);
                                   });
}
