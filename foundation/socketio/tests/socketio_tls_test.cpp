/*
 * Runs a Socket.IO client against TLS servers on the loopback interface and checks how connection
 * attempts end. The first test walks a table of cases, each with its own certificates and scripted
 * peer, and compares the outcome with the expected error text. The second uses a bare listening
 * socket that stays silent, and looks at the connect time-out and at destroying the client during
 * the handshake. Connect starts an attempt and the result arrives later through events, so both
 * tests process events before they look at the ends the harness recorded.
 */
#include "support/SocketIoTestSupport.h"

#include "HostileSocketPeer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const QString kTlsToken = QStringLiteral("at-tls-token");

// A PEM file that lives as long as the test.
std::unique_ptr<QTemporaryFile> PemFile(const QByteArray &pem)
{
    auto file = std::make_unique<QTemporaryFile>();
    if (file->open()) {
        file->write(pem);
        // Closing flushes the PEM but leaves the file on disk, as QTemporaryFile removes it on
        // destruction. The caller therefore keeps the returned pointer for as long as the path is
        // in use.
        file->close();
    }
    return file;
}

} // namespace

// The live connection's TLS verification: the system's certificates, or else the extra CA
// setting, and always the host name and the validity dates. A refused chain ends the attempt
// before a byte of the upgrade request leaves, with what verification found wrong as the error.
TEST(SocketIoTls, ChainsAreAcceptedOrRefusedByTheSystemsCertificatesOrTheExtraCa)
{
    // Ends in "; " because it is put in front of unknownIssuer: the findings are reported as one
    // text, joined by that separator and compared whole, so their order counts too.
    const QString wrongHost =
        QStringLiteral("The host name did not match any of the valid hosts for this certificate; ");
    // Also expected in refused cases that do set the right extra CA: a wrong host name or an
    // expired certificate is reported together with the unknown issuer.
    const QString unknownIssuer =
        QStringLiteral("The issuer certificate of a locally looked up certificate could not be "
                       "found; No certificates could be verified");
    enum TCa { caOwn, caOther, caNone };
    struct TCase
    {
        const char *Name;
        QStringList ServerNames;
        QString Host;
        TCa Ca;
        bool IsExpired;
        QString Error; // empty: accepted
    };
    const std::vector<TCase> cases = {
        {"address named, extra CA", {"IP:127.0.0.1"}, "https://127.0.0.1", caOwn, false, {}},
        {"host named, extra CA", {"DNS:localhost"}, "https://localhost", caOwn, false, {}},
        {"no extra CA", {"IP:127.0.0.1"}, "https://127.0.0.1", caNone, false, unknownIssuer},
        {"an unrelated extra CA",
         {"IP:127.0.0.1"},
         "https://127.0.0.1",
         caOther,
         false,
         unknownIssuer},
        {"another address",
         {"IP:127.0.0.2"},
         "https://127.0.0.1",
         caOwn,
         false,
         wrongHost + unknownIssuer},
        {"another host",
         {"DNS:example.com"},
         "https://localhost",
         caOwn,
         false,
         wrongHost + unknownIssuer},
        // An address matches only an address entry of the certificate.
        {"a name where an address is asked",
         {"DNS:127.0.0.1"},
         "https://127.0.0.1",
         caOwn,
         false,
         wrongHost + unknownIssuer},
        {"expired",
         {"IP:127.0.0.1"},
         "https://127.0.0.1",
         caOwn,
         true,
         unknownIssuer + QStringLiteral("; The certificate has expired")},
    };
    // Just the CA of this second set is used. The peer never presents its server certificate.
    const TTestCertificates other = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    const std::unique_ptr<QTemporaryFile> otherCa = PemFile(other.CaCertPem);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TTestCertificates certificates = TTestCertificates::Make(c.ServerNames, c.IsExpired);
        // Declared before the harness and so destroyed after it: the CA file exists as long as the
        // harness's client does.
        const std::unique_ptr<QTemporaryFile> ownCa = PemFile(certificates.CaCertPem);
        THostileSocketPeer peer(certificates.ServerCertPem, certificates.ServerKeyPem);
        ASSERT_TRUE(peer.IsListening());
        TSocketIoHarness harness(peer.Port(), ownCa->fileName());
        harness.IsAutoJoin = false;
        // The harness was constructed with the path of the server's own CA. The other cases
        // replace its client with a new one, so name and protocol version are set again here, and
        // caNone gets no CA file.
        if (c.Ca != caOwn) {
            harness.Client = std::make_unique<TSocketIoClient>();
            harness.Client->SetName(QStringLiteral("Socket"));
            harness.Client->SetSocketIoVersion(TSocketIoVersion::siv4);
            if (c.Ca == caOther) {
                ASSERT_TRUE(harness.Client->SetCaCertificatesFile(otherCa->fileName()));
            }
        }
        bool isConnected = false;
        harness.Client->OnSocketIoConnected = [&](TSocketIoClient *) { isConnected = true; };
        // True for the refused chains as well: it tells that the attempt began, not that the
        // server was accepted.
        ASSERT_TRUE(harness.Client->Connect(c.Host, QString(), peer.Port(), kTlsToken));
        if (c.Error.isEmpty()) {
            ASSERT_TRUE(peer.Accept());
            EXPECT_TRUE(peer.Request().startsWith("GET /socket.io/"));
            peer.OpenSession();
            EXPECT_TRUE(ProcessEventsUntil([&] { return isConnected; }));
            EXPECT_TRUE(harness.Ends.empty());
            continue;
        }
        EXPECT_FALSE(peer.Accept()) << "the upgrade request left on a refused chain";
        // The assertion leaves the test if no end arrives, which keeps Ends[0] below from reading
        // an empty list.
        ASSERT_TRUE(harness.WaitEnded(1, 60000));
        EXPECT_FALSE(isConnected);
        EXPECT_EQ(harness.Ends[0].Message.toStdString(), c.Error.toStdString());
        EXPECT_EQ(TSocketIoClient::GetLastErrorMessage().toStdString(), c.Error.toStdString());
    }
}

// A server that takes the connection but never answers the TLS handshake: the attempt ends with
// the connect time-out, and a client that goes meanwhile goes at once and reports nothing.
TEST(SocketIoTls, AHandshakeTheServerNeverAnswersTimesOutOrEndsWithTheClient)
{
    // Connections wait in the listener's backlog, never accepted, never read.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, so the port is 0 and bind picks a free one. getsockname below reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const quint16 port = ntohs(address.sin_port);
    const TTestCertificates certificates =
        TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    const std::unique_ptr<QTemporaryFile> ca = PemFile(certificates.CaCertPem);
    for (const bool isClientGoing : {false, true}) {
        SCOPED_TRACE(isClientGoing ? "the client goes" : "time-out");
        TSocketIoHarness harness(port, ca->fileName());
        // The round that destroys the client gets a limit far beyond its own length, so a time-out
        // cannot be the end it must not see.
        harness.Client->SetConnectTimeOut(isClientGoing ? 60000 : 300);
        ASSERT_TRUE(harness.Connect(kTlsToken));
        if (isClientGoing) {
            // The condition is never true, so events run for the full 100 ms and the attempt is
            // under way before the client goes.
            ProcessEventsUntil([] { return false; }, 100);
            QElapsedTimer timer;
            timer.start();
            harness.Client.reset();
            // Well below the 60000 connect limit: a destructor that waited for the time-out would
            // fail here.
            EXPECT_LT(timer.elapsed(), 5000) << "the I/O thread stops without the server";
            // Gives a late report the chance to be delivered before the list is checked for being
            // empty.
            ProcessEventsUntil([] { return false; }, 100);
            EXPECT_TRUE(harness.Ends.empty());
            // The client is null from here on, and the checks below dereference it.
            continue;
        }
        ASSERT_TRUE(harness.WaitEnded(1, 60000));
        EXPECT_EQ(harness.Ends[0].Message.toStdString(),
                  "Timed out while connecting to the socket server");
        EXPECT_FALSE(harness.Client->Connected());
    }
    ::close(listener);
}
