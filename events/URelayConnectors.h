#pragma once

// The main window's end of the link to the order platform's relay library, as far as a
// signed-in period's end needs it: a logout and the program's close disconnect it (and with it
// finalise the library). The relay binding installs the real connector; until it is part of the
// program the stand-in connector below only writes to the log that there was nothing to
// disconnect. GUI thread only.
class IRelayConnector
{
public:
    virtual ~IRelayConnector() = default;
    // Stops connecting, finalises the library; true when it ended cleanly.
    virtual bool Disconnect() = 0;
};

[[nodiscard]] IRelayConnector &RelayConnector();
// Replaces the connector (nullptr: the stand-in again); returns the one it replaced, or nullptr
// for the stand-in. Not owned.
IRelayConnector *InstallRelayConnector(IRelayConnector *AConnector);
