/*
 * Runs the HTTP client against a local TLS server whose certificate comes from an authority made
 * for the test, and checks which servers it accepts and how often it builds its store of
 * authorities. The usual path is to make certificates, start the server with its certificate and
 * key, write the authority's PEM into a temporary folder, name that file as the extra CA file and
 * send a GET. The extra CA file and the default timeouts are static settings of the client, shared
 * by all tests in the process, so the fixture saves and restores them. Store builds are checked as
 * a difference from a count read within the test.
 */
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.RestApiModules.h"

#include "TestCertificates.h"
#include "TestHttpServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CurlTlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedCaFile = TCurlClient::ExtraCaFile();
        FSavedTimeouts = TCurlClient::DefaultTimeouts();
        // Handshakes under the sanitizers on a loaded machine can pass the usual ten seconds.
        TCurlClient::SetDefaultTimeouts({120000, 120000});
    }
    // Runs before the fixture's members are destroyed, so the client no longer names a file in
    // FDir by the time that folder is removed.
    void TearDown() override
    {
        TCurlClient::SetExtraCaFile(FSavedCaFile);
        TCurlClient::SetDefaultTimeouts(FSavedTimeouts);
    }

    // The file is closed when the function returns, so its bytes are written out before the client
    // can read them. A second call with the same name overwrites the first bundle, so a test with
    // two bundles gives each its own name.
    QString WriteCa(const QByteArray &APem, const QString &AName = QStringLiteral("ca.pem"))
    {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(APem);
        return path;
    }

    // Sets no timeouts of its own, which is why SetUp changes the defaults.
    THttpResponse Get(const QString &AUrl)
    {
        THttpRequest request;
        request.Url = AUrl.toUtf8() + "/ping";
        return TCurlClient::Perform(request);
    }

    QTemporaryDir FDir;
    QString FSavedCaFile;
    THttpTimeouts FSavedTimeouts;
};

TEST_F(CurlTlsTest, AServerSignedByAnUnknownAuthorityIsRefused)
{
    // The certificate names the address the client connects to, which leaves the unknown authority
    // as the only ground for refusal. The error text is checked too, because a status of -1 alone
    // would not tell a refused certificate from another failed connection.
    const auto certs = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    TTestHttpServer server(certs.ServerCertPem, certs.ServerKeyPem);
    TCurlClient::SetExtraCaFile(QString());
    const THttpResponse response = Get(server.BaseUrl());
    EXPECT_EQ(response.StatusCode, -1);
    EXPECT_TRUE(response.ErrorText.contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << response.ErrorText.toStdString();
}

TEST_F(CurlTlsTest, TheExtraCaBundleIsTrustedBesideTheSystemStore)
{
    const auto certs = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    TTestHttpServer server(certs.ServerCertPem, certs.ServerKeyPem);
    TCurlClient::SetExtraCaFile(WriteCa(certs.CaCertPem));
    const THttpResponse response = Get(server.BaseUrl());
    EXPECT_EQ(response.StatusCode, 200) << response.ErrorText.toStdString();
    EXPECT_EQ(response.Body, "ok");
    EXPECT_EQ(response.Header("content-type"), "text/plain; charset=utf-8");

    // The REST module must accept the same bundle as the plain client.
    int status = 0;
    QString text;
    EXPECT_TRUE(RestApiModule().Get(server.BaseUrl(), QStringLiteral("/x"), {}, {}, status, text))
        << status << " " << text.toStdString();
}

TEST_F(CurlTlsTest, ATrustedCertificateForAnotherHostIsRefused)
{
    // Here the authority is known and only the name differs: the certificate is for other.example,
    // the URL says 127.0.0.1. The request count of 0 shows that the client stopped before it sent
    // anything.
    const auto certs = TTestCertificates::Make({QStringLiteral("DNS:other.example")});
    TTestHttpServer server(certs.ServerCertPem, certs.ServerKeyPem);
    TCurlClient::SetExtraCaFile(WriteCa(certs.CaCertPem));
    const THttpResponse response = Get(server.BaseUrl());
    EXPECT_EQ(response.StatusCode, -1);
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(CurlTlsTest, EveryConnectionSharesOneTrustedStoreUntilTheBundleChanges)
{
    const auto first = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    TTestHttpServer firstServer(first.ServerCertPem, first.ServerKeyPem);
    TCurlClient::SetExtraCaFile(WriteCa(first.CaCertPem, QStringLiteral("first.pem")));
    // Read after the bundle is set, yet one more build is expected below: the store is built for a
    // connection, not by naming the file. Three rounds of two calls then share that one build.
    const int builds = TCurlClient::TrustStoreBuildCount();
    int status = 0;
    QString text;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Get(firstServer.BaseUrl()).StatusCode, 200); // a new connection each time
        EXPECT_TRUE(
            RestApiModule().Get(firstServer.BaseUrl(), QStringLiteral("/x"), {}, {}, status, text))
            << text.toStdString();
    }
    EXPECT_EQ(TCurlClient::TrustStoreBuildCount(), builds + 1);

    // Another bundle: trusted from the next connection on; the old one is not any more.
    const auto second = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    // The first server keeps running, so its -1 below comes from the changed bundle and not from a
    // dead server. That refused call uses the second store and adds no build, hence a total of
    // builds + 2.
    TTestHttpServer secondServer(second.ServerCertPem, second.ServerKeyPem);
    TCurlClient::SetExtraCaFile(WriteCa(second.CaCertPem, QStringLiteral("second.pem")));
    EXPECT_EQ(Get(secondServer.BaseUrl()).StatusCode, 200);
    EXPECT_EQ(Get(firstServer.BaseUrl()).StatusCode, -1);
    EXPECT_EQ(TCurlClient::TrustStoreBuildCount(), builds + 2);
}

TEST_F(CurlTlsTest, AStorePreparedAheadServesTheNextConnectionAndIsBuiltOnce)
{
    const auto certificates = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    TTestHttpServer server(certificates.ServerCertPem, certificates.ServerKeyPem);
    TCurlClient::SetExtraCaFile(WriteCa(certificates.CaCertPem));
    // One build has to cover two prepare calls and two requests, so neither a request after a
    // prepare nor a prepare after a request may build again.
    const int builds = TCurlClient::TrustStoreBuildCount();
    TCurlClient::PrepareTrustStore();
    EXPECT_EQ(Get(server.BaseUrl()).StatusCode, 200);
    TCurlClient::PrepareTrustStore(); // the store stands: nothing is read again
    EXPECT_EQ(Get(server.BaseUrl()).StatusCode, 200);
    EXPECT_EQ(TCurlClient::TrustStoreBuildCount(), builds + 1);
}

} // namespace
