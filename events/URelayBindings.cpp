/*
 * Hands out the one relay connector as the status push.
 */
#include "URelayBindings.h"

#include "UHalvoDllServices.h"

IRelayStatusPush &RelayStatusPush()
{
    return HalvoDllServiceHelper();
}
