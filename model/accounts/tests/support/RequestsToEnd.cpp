/*
 * Polls both counts in one condition, so both must be zero at once.
 */
#include "RequestsToEnd.h"

#include "MainWindowDouble.h"
#include "UDataAccess.GraphQLModules.h"
#include "UHandOvers.h"

bool WaitForRequestsToEnd()
{
    return ProcessEventsUntil(
        [] { return GraphQLModule().RunningThreadCount() == 0 && HandOverPool().Pending() == 0; });
}
