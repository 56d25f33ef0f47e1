#pragma once

#include <QByteArray>
#include <QStringList>

// A throw-away certificate authority and server certificates signed by it (PEM), for TLS tests.
struct TTestCertificates
{
    QByteArray CaCertPem;
    QByteArray ServerCertPem;
    QByteArray ServerKeyPem;

    // A new CA, and a server certificate for the given subject alternative names
    // (for example "IP:127.0.0.1", "DNS:localhost"), valid for a day from an hour ago, or,
    // AIsServerExpired, one that expired an hour ago.
    [[nodiscard]] static TTestCertificates Make(const QStringList &AServerNames,
                                                bool AIsServerExpired = false);
};
