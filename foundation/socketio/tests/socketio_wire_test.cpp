#include "UDataAccess.SocketIOConnections.h"
#include "UDataAccess.SocketIOWires.h"

#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace {

// A wire on one end of a connected socket pair with a small send buffer; the test is the other
// end, plain or a TLS server whose output it hands to the socket itself (all of it, or a part,
// to cut a record).
class TWirePair final
{
public:
    explicit TWirePair(bool isTls)
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        Theirs = ends[1];
        const int bytes = 16 * 1024;
        ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes));
        for (const int end : ends)
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        Wire = std::make_shared<TSocketIoWire>(ends[0]);
        if (isTls)
            StartTls();
    }
    ~TWirePair()
    {
        if (Server)
            SSL_free(Server);
        if (Context)
            SSL_CTX_free(Context);
        if (Theirs >= 0)
            ::close(Theirs);
    }
    TWirePair(const TWirePair &) = delete;
    TWirePair &operator=(const TWirePair &) = delete;

    // What the other end can read now, decrypted with TLS.
    QByteArray Read()
    {
        QByteArray bytes;
        char buffer[65536];
        if (!Server) {
            ssize_t n = 0;
            while ((n = ::read(Theirs, buffer, sizeof(buffer))) > 0)
                bytes.append(buffer, n);
            return bytes;
        }
        int n = 0;
        while ((n = SSL_read(Server, buffer, sizeof(buffer))) > 0)
            bytes.append(buffer, n);
        return bytes;
    }

    // TLS: ABytes as records, of which only the first AHandedBytes reach the socket.
    void SendTls(const QByteArray &bytes, qsizetype handedBytes = -1)
    {
        ASSERT_EQ(SSL_write(Server, bytes.constData(), int(bytes.size())), int(bytes.size()));
        HandOut(handedBytes);
    }

    void CloseTheirs()
    {
        ::close(Theirs);
        Theirs = -1;
    }

    std::shared_ptr<TSocketIoWire> Wire;
    int Theirs = -1;

private:
    void StartTls()
    {
        const TTestCertificates certificates =
            TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
        Context = SSL_CTX_new(TLS_server_method());
        BIO *pem = BIO_new_mem_buf(certificates.ServerCertPem.constData(),
                                   int(certificates.ServerCertPem.size()));
        X509 *certificate = PEM_read_bio_X509(pem, nullptr, nullptr, nullptr);
        BIO_free(pem);
        pem = BIO_new_mem_buf(certificates.ServerKeyPem.constData(),
                              int(certificates.ServerKeyPem.size()));
        EVP_PKEY *key = PEM_read_bio_PrivateKey(pem, nullptr, nullptr, nullptr);
        BIO_free(pem);
        ASSERT_EQ(SSL_CTX_use_certificate(Context, certificate), 1);
        ASSERT_EQ(SSL_CTX_use_PrivateKey(Context, key), 1);
        X509_free(certificate);
        EVP_PKEY_free(key);
        Server = SSL_new(Context);
        Output = BIO_new(BIO_s_mem());
        SSL_set_bio(Server, BIO_new_socket(Theirs, BIO_NOCLOSE), Output);
        SSL_set_accept_state(Server);
        QString error;
        ASSERT_TRUE(Wire->StartTls(QStringLiteral("127.0.0.1"), error)) << error.toStdString();
        // Both ends on this thread, by turns.
        bool isClientDone = false;
        bool isServerDone = false;
        for (int turn = 0; turn < 100 && !(isClientDone && isServerDone); ++turn) {
            if (!isClientDone) {
                const TSocketIoWire::TStep step = Wire->Handshake(error);
                ASSERT_NE(step, TSocketIoWire::wsFailed) << error.toStdString();
                isClientDone = step == TSocketIoWire::wsDone;
            }
            if (!isServerDone) {
                const int result = SSL_do_handshake(Server);
                isServerDone = result == 1;
                HandOut();
                if (!isServerDone) {
                    ASSERT_EQ(SSL_get_error(Server, result), SSL_ERROR_WANT_READ);
                }
            }
        }
        ASSERT_TRUE(isClientDone && isServerDone);
        // The test CA is none of the system's: the session then asks the extra CA bundle.
        EXPECT_FALSE(Wire->VerifyErrors().isEmpty());
        EXPECT_FALSE(Wire->PeerChain().isEmpty());
    }

    // Hands AMaxBytes (all: -1) of the server's output to the socket; the rest is dropped.
    void HandOut(qsizetype maxBytes = -1)
    {
        char *data = nullptr;
        const long bytes = BIO_get_mem_data(Output, &data);
        const qsizetype handed =
            maxBytes < 0 ? qsizetype(bytes) : std::min<qsizetype>(bytes, maxBytes);
        qsizetype sent = 0;
        while (sent < handed) {
            const ssize_t n = ::write(Theirs, data + sent, size_t(handed - sent));
            ASSERT_GT(n, 0) << "the test's own buffer is full";
            sent += n;
        }
        (void)BIO_reset(Output);
    }

    SSL_CTX *Context = nullptr;
    SSL *Server = nullptr;
    BIO *Output = nullptr; // the server's output, handed to the socket by HandOut
};

// Reads what the wire has for the reader into ABytes until it has nothing more; the last
// answer of the wire's read.
qint64 ReadWhatWaits(TSocketIoWire &wire, QByteArray &bytes, QString &error)
{
    char buffer[4096];
    qint64 n = 0;
    while ((n = wire.Read(buffer, sizeof(buffer), error)) > 0)
        bytes.append(buffer, n);
    return n;
}

std::string TransportName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "tls" : "plain";
}

class SocketIoWireTest : public ::testing::TestWithParam<bool>
{
};

// The GUI thread writes directly only into the open connection of its own generation and only
// when no send it handed to the I/O thread waits: a frame never overtakes one made before it.
TEST_P(SocketIoWireTest, DirectWritesNeverOvertakeSendsHandedToTheIoThread)
{
    TWirePair pair(GetParam());
    TSocketIoChannel channel;
    const std::shared_ptr<TSocketIoWire> &wire = pair.Wire;
    EXPECT_EQ(channel.WriteDirect(1, "a"), TSocketIoWire::drNotTaken) << "no connection open";
    ASSERT_TRUE(wire->Write("open"));
    wire->SetDirectOpen(true);
    channel.SetDirectWire(1, wire);
    EXPECT_EQ(channel.WriteDirect(1, "b"), TSocketIoWire::drNotTaken) << "a waits before it";
    // The I/O thread carries both out in order.
    ASSERT_TRUE(wire->Write("a"));
    channel.CountOffQueued();
    EXPECT_EQ(channel.WriteDirect(1, "c"), TSocketIoWire::drNotTaken) << "b waits before it";
    ASSERT_TRUE(wire->Write("b"));
    channel.CountOffQueued();
    ASSERT_TRUE(wire->Write("c"));
    channel.CountOffQueued();
    EXPECT_EQ(channel.WriteDirect(2, "x"), TSocketIoWire::drNotTaken) << "another connection";
    channel.CountOffQueued();
    (void)wire->TakeHasWritten();
    EXPECT_EQ(channel.WriteDirect(1, "d"), TSocketIoWire::drWritten);
    EXPECT_TRUE(wire->TakeHasWritten()) << "the I/O thread hears of the GUI thread's write";
    EXPECT_FALSE(wire->TakeHasWritten());
    EXPECT_EQ(pair.Read(), "openabcd");
    // Leaving the open state, the connection takes no more direct writes, even from a caller
    // that found it open a moment before.
    wire->SetDirectOpen(false);
    EXPECT_EQ(channel.WriteDirect(1, "e"), TSocketIoWire::drNotTaken) << "not open";
    channel.CountOffQueued();
    channel.ClearDirectWire(wire.get());
    EXPECT_EQ(channel.WriteDirect(1, "f"), TSocketIoWire::drNotTaken) << "cleared";
    EXPECT_TRUE(pair.Read().isEmpty());
}

// A frame far larger than the system's buffer, then frames from both threads: what the system
// does not take waits (encrypted already, with TLS), later frames queue behind it, and the bytes
// arrive whole and in order as the I/O thread writes them on.
TEST_P(SocketIoWireTest, WhatTheSystemDoesNotTakeWaitsAndLeavesInOrder)
{
    TWirePair pair(GetParam());
    TSocketIoChannel channel;
    pair.Wire->SetDirectOpen(true);
    channel.SetDirectWire(1, pair.Wire);
    const QByteArray large(1024 * 1024, 'L');
    EXPECT_EQ(channel.WriteDirect(1, large), TSocketIoWire::drWaiting);
    EXPECT_GT(pair.Wire->PendingBytes(), 0);
    EXPECT_EQ(channel.WriteDirect(1, "gui"), TSocketIoWire::drWritten)
        << "queued behind, the I/O thread is asked to write on already";
    ASSERT_TRUE(pair.Wire->Write("pong"));
    const QByteArray expected = large + "gui" + "pong";
    QByteArray received = pair.Read();
    qint64 left = 0;
    do {
        ASSERT_TRUE(pair.Wire->WritePending(left));
        received += pair.Read();
    } while (left > 0);
    received += pair.Read();
    EXPECT_EQ(pair.Wire->PendingBytes(), 0);
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "the bytes arrived broken or out of order";
}

TEST_P(SocketIoWireTest, AFailedWriteIsKeptAndHandsTheConnectionToTheIoThread)
{
    TWirePair pair(GetParam());
    TSocketIoChannel channel;
    pair.Wire->SetDirectOpen(true);
    channel.SetDirectWire(1, pair.Wire);
    pair.CloseTheirs();
    EXPECT_EQ(channel.WriteDirect(1, "a"), TSocketIoWire::drFailed);
    EXPECT_EQ(pair.Wire->FailureText().toStdString(), "The remote host closed the connection");
    EXPECT_FALSE(pair.Wire->Write("pong"));
    qint64 left = 0;
    EXPECT_FALSE(pair.Wire->WritePending(left));
    QString error;
    QByteArray read;
    EXPECT_EQ(ReadWhatWaits(*pair.Wire, read, error), -1);
    EXPECT_EQ(error.toStdString(), "The remote host closed the connection");
    // Closed by the I/O thread: no write reaches the descriptor number any more.
    pair.Wire->Close();
    EXPECT_EQ(pair.Wire->Descriptor(), -1);
    EXPECT_EQ(channel.WriteDirect(1, "b"), TSocketIoWire::drNotTaken)
        << "the I/O thread ends the session and reports the emit";
}

INSTANTIATE_TEST_SUITE_P(Transports, SocketIoWireTest, ::testing::Values(false, true),
                         TransportName);

// The server goes in the middle of a TLS record: what came whole before it is read, the torn
// record never is, and the read tells the end.
TEST(SocketIoWire, ARecordTornByThePeersCloseIsNeverReadAndEndsTheConnection)
{
    TWirePair pair(true);
    pair.SendTls("whole");
    pair.SendTls(QByteArray(1000, 't'), 500);
    QString error;
    QByteArray read;
    EXPECT_EQ(ReadWhatWaits(*pair.Wire, read, error), 0) << "the rest of the record may still come";
    EXPECT_EQ(read, "whole");
    EXPECT_TRUE(error.isEmpty());
    pair.CloseTheirs();
    read.clear();
    EXPECT_EQ(ReadWhatWaits(*pair.Wire, read, error), -1);
    EXPECT_TRUE(read.isEmpty()) << "a part of the torn record was read";
    EXPECT_EQ(error.toStdString(), "The remote host closed the connection");
}

// A TLS read hands out at most what it is asked for; what it decrypted beyond that stays in the
// wire, which says so, since the socket no longer signals it.
TEST(SocketIoWire, DecryptedBytesLeftInTheWireAreToldAndReadLater)
{
    TWirePair pair(true);
    const QByteArray sent(3000, 'r');
    pair.SendTls(sent);
    QString error;
    char small[100];
    ASSERT_EQ(pair.Wire->Read(small, sizeof(small), error), 100);
    EXPECT_TRUE(pair.Wire->HasBufferedInput());
    QByteArray read(small, 100);
    EXPECT_EQ(ReadWhatWaits(*pair.Wire, read, error), 0);
    EXPECT_FALSE(pair.Wire->HasBufferedInput());
    EXPECT_TRUE(read == sent);
}

} // namespace
