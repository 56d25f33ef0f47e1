#include "UDataAccess.SocketIOWires.h"

#include <QHostAddress>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace {

// Written or compacted away once the bytes before the first unwritten one pass this.
constexpr qsizetype kPendingCompactBytes = 1024 * 1024;
// TLS encrypts a large frame in pieces of this size, each handed on at once, so that its
// memory buffer stays small.
constexpr qsizetype kTlsWritePieceBytes = 64 * 1024;
// TLS output up to this size (a usual frame) goes to the system from the stack.
constexpr qsizetype kTlsSmallOutputBytes = 16 * 1024;

const QString kRemoteClosedText = QStringLiteral("The remote host closed the connection");

// The text of a failed read or write, as the socket layer words the same failure.
QString SystemErrorText(int error)
{
    if (error == EPIPE || error == ECONNRESET)
        return kRemoteClosedText;
    return QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

// One read from the descriptor without waiting: the bytes read, 0 when none are there yet, -1
// (with its text) when the peer closed or the read failed.
qint64 ReceiveSome(int descriptor, char *into, qint64 maxBytes, QString &error)
{
    for (;;) {
        const ssize_t n = ::recv(descriptor, into, size_t(maxBytes), MSG_DONTWAIT);
        if (n > 0)
            return n;
        if (n == 0) {
            error = kRemoteClosedText;
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        error = SystemErrorText(errno);
        return -1;
    }
}

// What the system takes of the bytes now, without waiting: the count sent (perhaps fewer than
// given), or -1 (with its text) when the write failed.
qint64 SendSome(int descriptor, const char *data, qint64 size, QString &error)
{
    qint64 sent = 0;
    while (sent < size) {
        const ssize_t n =
            ::send(descriptor, data + sent, size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        error = SystemErrorText(n < 0 ? errno : EPIPE);
        return -1;
    }
    return sent;
}

QString TlsErrorText()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown error");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof(text));
    return QString::fromLatin1(text);
}

// What a verification error says, in the words the program has always logged for it.
QString VerifyErrorText(int error)
{
    switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        return QStringLiteral("The issuer certificate could not be found");
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        return QStringLiteral("The certificate signature could not be decrypted");
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return QStringLiteral("The signature of the certificate is invalid");
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("The certificate is not yet valid");
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QStringLiteral("The certificate has expired");
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
        return QStringLiteral("The certificate's notBefore field contains an invalid time");
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return QStringLiteral("The certificate's notAfter field contains an invalid time");
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return QStringLiteral("The certificate is self-signed, and untrusted");
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return QStringLiteral("The root certificate of the certificate chain is self-signed, "
                              "and untrusted");
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return QStringLiteral(
            "The issuer certificate of a locally looked up certificate could not be found");
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return QStringLiteral("No certificates could be verified");
    case X509_V_ERR_INVALID_CA:
        return QStringLiteral("One of the CA certificates is invalid");
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        return QStringLiteral("The basicConstraints path length parameter has been exceeded");
    case X509_V_ERR_INVALID_PURPOSE:
        return QStringLiteral("The supplied certificate is unsuitable for this purpose");
    case X509_V_ERR_CERT_UNTRUSTED:
        return QStringLiteral("The root CA certificate is not trusted for this purpose");
    case X509_V_ERR_CERT_REJECTED:
        return QStringLiteral("The root CA certificate is marked to reject the specified purpose");
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return QStringLiteral(
            "The host name did not match any of the valid hosts for this certificate");
    default:
        return QString::fromLatin1(X509_verify_cert_error_string(error));
    }
}

int VerifyErrorsIndex()
{
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Every certificate of the chain is checked and every error kept (the handshake goes on), so
// that the chain can still be judged as a whole afterwards: trusted, or leading to the extra CA.
// An error that cannot be kept fails the handshake.
int CollectVerifyErrors(int isValid, X509_STORE_CTX *context)
{
    if (isValid == 1)
        return 1;
    auto *ssl = static_cast<SSL *>(
        X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto *errors =
        ssl ? static_cast<std::vector<int> *>(SSL_get_ex_data(ssl, VerifyErrorsIndex())) : nullptr;
    if (errors == nullptr)
        return 0;
    const int error = X509_STORE_CTX_get_error(context);
    if (std::find(errors->begin(), errors->end(), error) == errors->end())
        errors->push_back(error);
    return 1;
}

// The one client context of the process: reading the system's certificates takes a core some
// tens of milliseconds, so it is done once, not at every connect. Its settings are the same for
// every connection (what differs, the host to check and the error list, is set on each
// connection); OpenSSL lets connections of any thread share it. Null, with AError, when it
// cannot be made; the next connect tries again.
ssl_ctx_st *SharedClientContext(QString &AError)
{
    static std::mutex lock;
    static SSL_CTX *shared = nullptr;
    std::lock_guard guard(lock);
    if (shared == nullptr) {
        SSL_CTX *context = SSL_CTX_new(TLS_client_method());
        if (context == nullptr) {
            AError = TlsErrorText();
            return nullptr;
        }
        // TLS 1.2, and no renegotiation: after the handshake, writing never needs to read.
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
        SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
        // The system's certificates.
        if (SSL_CTX_set_default_verify_paths(context) != 1) {
            AError = TlsErrorText();
            SSL_CTX_free(context);
            return nullptr;
        }
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, CollectVerifyErrors);
        shared = context;
    }
    // Each connection holds a reference of its own, given back when the wire goes.
    SSL_CTX_up_ref(shared);
    return shared;
}

} // namespace

TSocketIoWire::TSocketIoWire(int descriptor) : FDescriptor(descriptor) {}

TSocketIoWire::~TSocketIoWire()
{
    Close();
    if (FSsl)
        SSL_free(FSsl);
    if (FContext)
        SSL_CTX_free(FContext);
}

bool TSocketIoWire::StartTls(const QString &host, QString &error)
{
    std::lock_guard guard(FLock);
    ERR_clear_error();
    FContext = SharedClientContext(error);
    if (FContext == nullptr)
        return false;
    FSsl = SSL_new(FContext);
    FTlsIn = BIO_new(BIO_s_mem());
    FTlsOut = BIO_new(BIO_s_mem());
    if (FSsl == nullptr || FTlsIn == nullptr || FTlsOut == nullptr) {
        BIO_free(FTlsIn);
        BIO_free(FTlsOut);
        SSL_free(FSsl);
        FSsl = nullptr;
        FTlsIn = FTlsOut = nullptr;
        error = TlsErrorText();
        return false;
    }
    // An empty input means "more to come", not the end of the stream.
    BIO_set_mem_eof_return(FTlsIn, -1);
    SSL_set_bio(FSsl, FTlsIn, FTlsOut);
    SSL_set_ex_data(FSsl, VerifyErrorsIndex(), &FVerifyErrors);
    SSL_set_connect_state(FSsl);
    const QByteArray name = host.toUtf8();
    X509_VERIFY_PARAM *param = SSL_get0_param(FSsl);
    bool isSet = false;
    if (!QHostAddress(host).isNull()) {
        isSet = X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1;
    } else {
        isSet = SSL_set_tlsext_host_name(FSsl, name.constData()) == 1
                && SSL_set1_host(FSsl, name.constData()) == 1;
    }
    if (!isSet) {
        error = TlsErrorText();
        return false;
    }
    return true;
}

int TSocketIoWire::FeedTlsLocked(char *scratch, qint64 scratchBytes, QString &error)
{
    const qint64 n = ReceiveSome(FDescriptor, scratch, scratchBytes, error);
    if (n <= 0)
        return int(n);
    if (BIO_write(FTlsIn, scratch, int(n)) != int(n)) {
        error = TlsErrorText();
        return -1;
    }
    return 1;
}

TSocketIoWire::TStep TSocketIoWire::Handshake(QString &error)
{
    std::lock_guard guard(FLock);
    if (FSsl == nullptr || FDescriptor < 0)
        return wsFailed;
    char scratch[16 * 1024];
    for (;;) {
        ERR_clear_error();
        const int result = SSL_do_handshake(FSsl);
        if (!FlushTlsLocked()) {
            error = FFailureText;
            return wsFailed;
        }
        if (result == 1)
            return wsDone;
        const int reason = SSL_get_error(FSsl, result);
        if (reason != SSL_ERROR_WANT_READ) {
            error = QStringLiteral("Error during SSL handshake: ") + TlsErrorText();
            return wsFailed;
        }
        const int fed = FeedTlsLocked(scratch, sizeof(scratch), error);
        if (fed < 0)
            return wsFailed;
        if (fed == 0)
            return wsWaiting;
    }
}

QStringList TSocketIoWire::VerifyErrors() const
{
    std::lock_guard guard(FLock);
    QStringList texts;
    // A wrong name is told first, then the chain's faults in the order they were found.
    const auto isNameError = [](int error) {
        return error == X509_V_ERR_HOSTNAME_MISMATCH || error == X509_V_ERR_IP_ADDRESS_MISMATCH;
    };
    for (const int error : FVerifyErrors)
        if (isNameError(error))
            texts << VerifyErrorText(error);
    for (const int error : FVerifyErrors)
        if (!isNameError(error))
            texts << VerifyErrorText(error);
    // A peer without a certificate fails the handshake itself; this is a last guard.
    if (FSsl != nullptr && SSL_get0_peer_certificate(FSsl) == nullptr)
        texts << QStringLiteral("The peer did not present any certificate");
    return texts;
}

QString TSocketIoWire::UnrecordedVerifyError() const
{
    std::lock_guard guard(FLock);
    if (FSsl == nullptr)
        return QStringLiteral("The connection has no TLS");
    const long result = SSL_get_verify_result(FSsl);
    if (result == X509_V_OK || !FVerifyErrors.empty())
        return {};
    return VerifyErrorText(int(result));
}

QList<QByteArray> TSocketIoWire::PeerChain() const
{
    std::lock_guard guard(FLock);
    QList<QByteArray> chain;
    if (FSsl == nullptr)
        return chain;
    STACK_OF(X509) *certificates = SSL_get_peer_cert_chain(FSsl);
    for (int i = 0; certificates != nullptr && i < sk_X509_num(certificates); ++i) {
        X509 *certificate = sk_X509_value(certificates, i);
        const int bytes = i2d_X509(certificate, nullptr);
        if (bytes <= 0)
            continue;
        QByteArray der(bytes, Qt::Uninitialized);
        auto *out = reinterpret_cast<unsigned char *>(der.data());
        (void)i2d_X509(certificate, &out);
        chain << der;
    }
    return chain;
}

qint64 TSocketIoWire::Read(char *into, qint64 maxBytes, QString &error)
{
    if (FSsl == nullptr) {
        // Plain: only this thread reads, and the descriptor closes on this thread too.
        return ReceiveSome(FDescriptor, into, maxBytes, error);
    }
    std::lock_guard guard(FLock);
    if (FDescriptor < 0) {
        error = kRemoteClosedText;
        return -1;
    }
    const int chunk = int(std::min<qint64>(maxBytes, 1 << 30));
    for (;;) {
        ERR_clear_error();
        const int result = SSL_read(FSsl, into, chunk);
        if (result > 0)
            return result;
        const int reason = SSL_get_error(FSsl, result);
        if (reason == SSL_ERROR_ZERO_RETURN) {
            error = kRemoteClosedText;
            return -1;
        }
        if (reason != SSL_ERROR_WANT_READ) {
            error = QStringLiteral("Error while reading: ") + TlsErrorText();
            return -1;
        }
        // INTO is scratch room until TLS writes the plain bytes into it.
        const int fed = FeedTlsLocked(into, maxBytes, error);
        if (fed <= 0)
            return fed;
    }
}

bool TSocketIoWire::HasBufferedInput() const
{
    // TLS is set up and freed on the I/O thread only, so its presence is read without the lock.
    if (FSsl == nullptr)
        return false;
    std::lock_guard guard(FLock);
    return SSL_pending(FSsl) > 0 || BIO_ctrl_pending(FTlsIn) > 0;
}

bool TSocketIoWire::Write(QByteArrayView bytes)
{
    std::lock_guard guard(FLock);
    return WriteLocked(bytes);
}

bool TSocketIoWire::WriteLocked(QByteArrayView bytes)
{
    if (FDescriptor < 0 || !FFailureText.isEmpty())
        return false;
    FHasWritten = true;
    if (FSsl == nullptr)
        return SendLocked(bytes);
    // Into memory: TLS takes every piece whole, as records in order, and under the one lock
    // the frame's records follow each other.
    for (qsizetype done = 0; done < bytes.size();) {
        const qsizetype piece = std::min(kTlsWritePieceBytes, bytes.size() - done);
        ERR_clear_error();
        if (SSL_write(FSsl, bytes.data() + done, int(piece)) != int(piece)) {
            FFailureText = QStringLiteral("Error while writing: ") + TlsErrorText();
            return false;
        }
        done += piece;
        if (!FlushTlsLocked())
            return false;
    }
    return true;
}

bool TSocketIoWire::FlushTlsLocked()
{
    // The output is read out of TLS's buffer, never reset there: a reset clears the buffer's
    // whole room each time.
    const auto bytes = qsizetype(BIO_ctrl_pending(FTlsOut));
    if (bytes <= 0)
        return true;
    if (bytes <= kTlsSmallOutputBytes) {
        char output[kTlsSmallOutputBytes];
        const int read = BIO_read(FTlsOut, output, int(bytes));
        return SendLocked(QByteArrayView(output, std::max(read, 0)));
    }
    CompactPendingLocked();
    const qsizetype at = FPending.size();
    FPending.resize(at + bytes);
    const int read = BIO_read(FTlsOut, FPending.data() + at, int(bytes));
    FPending.resize(at + std::max(read, 0));
    return SendPendingLocked();
}

void TSocketIoWire::CompactPendingLocked()
{
    if (FPendingStart == FPending.size()) {
        FPending.clear();
        FPendingStart = 0;
    } else if (FPendingStart >= kPendingCompactBytes && FPendingStart * 2 >= FPending.size()) {
        FPending.remove(0, FPendingStart);
        FPendingStart = 0;
    }
}

bool TSocketIoWire::SendLocked(QByteArrayView bytes)
{
    CompactPendingLocked();
    if (!FPending.isEmpty()) {
        // Behind what waits, whole.
        FPending.append(bytes);
        return true;
    }
    const qint64 sent = SendSome(FDescriptor, bytes.data(), bytes.size(), FFailureText);
    if (sent < 0)
        return false;
    if (sent < bytes.size())
        FPending = bytes.sliced(sent).toByteArray();
    return true;
}

bool TSocketIoWire::SendPendingLocked()
{
    const qint64 sent = SendSome(FDescriptor, FPending.constData() + FPendingStart,
                                 FPending.size() - FPendingStart, FFailureText);
    if (sent < 0)
        return false;
    FPendingStart += sent;
    if (FPendingStart < FPending.size())
        return true;
    FPending.clear();
    FPendingStart = 0;
    return true;
}

bool TSocketIoWire::WritePending(qint64 &left)
{
    std::lock_guard guard(FLock);
    const bool isWritten = FDescriptor >= 0 && FFailureText.isEmpty() && SendPendingLocked();
    left = FPending.size() - FPendingStart;
    return isWritten;
}

qint64 TSocketIoWire::PendingBytes() const
{
    std::lock_guard guard(FLock);
    return FPending.size() - FPendingStart;
}

QString TSocketIoWire::FailureText() const
{
    std::lock_guard guard(FLock);
    return FFailureText;
}

void TSocketIoWire::SetDirectOpen(bool isOpen)
{
    std::lock_guard guard(FLock);
    FIsDirectOpen = isOpen;
}

TSocketIoWire::TDirectResult TSocketIoWire::WriteDirect(QByteArrayView frame)
{
    std::lock_guard guard(FLock);
    if (!FIsDirectOpen || FDescriptor < 0)
        return drNotTaken;
    // Bytes waiting already have the I/O thread's write notifier on, or a drain on its way.
    const bool wasIdle = FPendingStart == FPending.size();
    if (!WriteLocked(frame))
        return drFailed;
    return wasIdle && FPendingStart < FPending.size() ? drWaiting : drWritten;
}

void TSocketIoWire::Close()
{
    std::lock_guard guard(FLock);
    FIsDirectOpen = false;
    if (FDescriptor < 0)
        return;
    if (FSsl != nullptr && FFailureText.isEmpty() && SSL_is_init_finished(FSsl) == 1) {
        // The goodbye goes only when nothing waits before it and the system takes it now.
        ERR_clear_error();
        if (FPendingStart == FPending.size() && SSL_shutdown(FSsl) >= 0)
            (void)FlushTlsLocked();
        ERR_clear_error();
    }
    ::close(FDescriptor);
    FDescriptor = -1;
    FPending.clear();
    FPendingStart = 0;
}
