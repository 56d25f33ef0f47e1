/*
 * Hands out the same relay connector, narrowed to disconnecting.
 */
#include "URelayConnectors.h"

#include "UHalvoDllServices.h"

IRelayConnector &RelayConnector()
{
    return HalvoDllServiceHelper();
}
