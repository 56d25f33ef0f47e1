#include "URelayConnectors.h"

#include "ULoggers.h"

namespace {

class TRelayConnectorNotBuilt final : public IRelayConnector
{
public:
    bool Disconnect() override
    {
        LoggerHandler().Info(QStringLiteral("RELAY_BINDING_NOT_BUILT"),
                             QStringLiteral("the relay link is not part of this build yet: "
                                            "nothing to disconnect"));
        return true;
    }
};

TRelayConnectorNotBuilt &NotBuilt()
{
    static TRelayConnectorNotBuilt connector;
    return connector;
}

IRelayConnector *GInstalled = nullptr;

} // namespace

IRelayConnector &RelayConnector()
{
    return GInstalled ? *GInstalled : NotBuilt();
}

IRelayConnector *InstallRelayConnector(IRelayConnector *AConnector)
{
    IRelayConnector *previous = GInstalled;
    GInstalled = AConnector;
    return previous;
}
