#pragma once

// The main window's end of the link to the order platform's relay library, as far as a
// signed-in period's end needs it: a logout and the program's close disconnect it (and with it
// finalise the library). The relay connector (UHalvoDllServices.h) is it. GUI thread only.
class IRelayConnector
{
public:
    virtual ~IRelayConnector() = default;
    // Stops connecting, finalises the library; true when it ended cleanly.
    virtual bool Disconnect() = 0;
};

[[nodiscard]] IRelayConnector &RelayConnector();
