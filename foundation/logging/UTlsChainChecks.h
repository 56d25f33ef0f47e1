#pragma once

// The one check of a server's certificate chain against the extra CA bundle the program is told
// to trust (the stand-in's test CA, "--ca-file"), for the TLS clients that verify against the
// system's certificates first and ask only for what the system did not trust (the live-event
// socket, the address-services page). Verification stays whole: the chain must lead to a CA of
// the bundle and its leaf must name the host. Any thread.

#include <QByteArray>
#include <QList>
#include <QString>

// Whether a certificate chain (DER, leaf first) that the system did not trust chains to the CA
// bundle in ACaFile and names AHost (a host name, or an IP address checked as one).
[[nodiscard]] bool IsChainTrustedByExtraCa(const QList<QByteArray> &ADerChain, const QString &AHost,
                                           const QString &ACaFile);
