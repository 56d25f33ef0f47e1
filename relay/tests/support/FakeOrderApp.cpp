/*
 * Plays the order app's end of the relay link on a loopback port for tests. One background thread
 * runs Run, which accepts a connection and stays in Serve until it ends, so one client is served
 * at a time; Serve cuts the bytes into lines and HandleLine deciphers, records and, for a
 * connection's first line, answers them. The first line and its reply use the initial pass phrase,
 * later traffic the sign key. Test threads send and wait through the other methods, sharing the
 * descriptor, flags and received list under FLock, with FChanged announcing changes.
 */
#include "FakeOrderApp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace {

// Expects a 32-byte key and a 16-byte IV, and for CBC an input of whole 16-byte blocks, because
// padding is switched off and the output is as long as the input.
std::string Aes(const EVP_CIPHER *AMode, const std::string &AKey, const std::string &AIv,
                const std::string &AInput, bool AEncrypt)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    std::string output(AInput.size() + 32, '\0');
    int written = 0;
    int last = 0;
    EVP_CipherInit_ex(ctx, AMode, nullptr, reinterpret_cast<const unsigned char *>(AKey.data()),
                      reinterpret_cast<const unsigned char *>(AIv.data()), AEncrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char *>(output.data()), &written,
                     reinterpret_cast<const unsigned char *>(AInput.data()),
                     static_cast<int>(AInput.size()));
    EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char *>(output.data()) + written, &last);
    EVP_CIPHER_CTX_free(ctx);
    output.resize(static_cast<size_t>(written + last));
    return output;
}

// SHA-256 gives exactly the 32 bytes an AES-256 key needs. The salt goes before the pass phrase,
// and both directions must keep that order.
std::string KeyOf(const std::string &ASalt, const std::string &APassPhrase)
{
    const std::string material = ASalt + APassPhrase;
    std::string key(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char *>(material.data()), material.size(),
           reinterpret_cast<unsigned char *>(key.data()));
    return key;
}

// CBC over the whole blocks, CFB-128 from the last ciphertext block (or the IV) for the tail.
std::string Transform(const std::string &AKey, const std::string &AIv, const std::string &AInput,
                      bool AEncrypt)
{
    // For 40 bytes, whole is 32: CBC covers the first 32 and CFB the remaining 8. For 10 bytes it
    // is 0 and only CFB runs; empty input returns empty text.
    const size_t whole = AInput.size() / 16 * 16;
    std::string output =
        whole ? Aes(EVP_aes_256_cbc(), AKey, AIv, AInput.substr(0, whole), AEncrypt) : "";
    if (whole == AInput.size())
        return output;
    // The ciphertext is the output when encrypting but the input when decrypting. With 40 bytes
    // both directions take ciphertext bytes 16 to 31 as the IV for the tail, so they agree.
    const std::string previous =
        whole == 0 ? AIv : (AEncrypt ? output : AInput).substr(whole - 16, 16);
    output += Aes(EVP_aes_256_cfb128(), AKey, previous, AInput.substr(whole), AEncrypt);
    return output;
}

std::string ToBase64(const std::string &ABytes)
{
    // EVP_EncodeBlock also writes a closing NUL, hence the extra byte: 24 input bytes need 33
    // here, and the returned length of 32 trims the NUL off.
    std::string text(4 * ((ABytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(text.data()),
                                       reinterpret_cast<const unsigned char *>(ABytes.data()),
                                       static_cast<int>(ABytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> FromBase64(const std::string &AText)
{
    std::string clean;
    // Drops the TABs that Encipher puts between chunks, which would otherwise break the
    // multiple-of-four check below.
    for (const char ch : AText) {
        if (ch != '\t' && ch != '\r' && ch != '\n')
            clean += ch;
    }
    if (clean.empty() || clean.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(clean.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
                                       reinterpret_cast<const unsigned char *>(clean.data()),
                                       static_cast<int>(clean.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts each '=' as a zero byte. "QQ==" decodes to length 3, and taking off
    // the padding of 2 leaves the single real byte.
    size_t padding = 0;
    while (padding < 2 && clean[clean.size() - 1 - padding] == '=')
        ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

} // namespace

std::string TFakeOrderApp::Encipher(const std::string &APlain, const std::string &APassPhrase)
{
    std::string salt(8, '\0');
    std::string iv(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), 8);
    RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), 16);
    const std::string text =
        ToBase64(salt + iv + Transform(KeyOf(salt, APassPhrase), iv, APlain, true));
    // The app breaks its Base64 every 76 characters; on the line each break is a TAB.
    std::string line;
    // A text of 136 characters becomes 76, a TAB and 60. One of exactly 76 gets no TAB, since the
    // loop ends before a second chunk.
    for (size_t i = 0; i < text.size(); i += 76) {
        if (i > 0)
            line += '\t';
        line += text.substr(i, 76);
    }
    return line;
}

// Returns nothing for bad Base64 or fewer than 24 bytes, the 8 of salt plus 16 of IV; exactly 24
// gives an empty text. A wrong pass phrase is not noticed here: it yields garbled bytes, which
// HandleLine then tries to parse as JSON.
std::optional<std::string> TFakeOrderApp::Decipher(const std::string &ALine,
                                                   const std::string &APassPhrase)
{
    const auto blob = FromBase64(ALine);
    if (!blob || blob->size() < 24)
        return std::nullopt;
    const std::string salt = blob->substr(0, 8);
    const std::string iv = blob->substr(8, 16);
    return Transform(KeyOf(salt, APassPhrase), iv, blob->substr(24), false);
}

TFakeOrderApp::TFakeOrderApp(TOptions AOptions) : FOptions(std::move(AOptions))
{
    FListenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one and getsockname reads it back. The
    // socket listens before the constructor returns, so a client may connect at once.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListenFd < 0 || bind(FListenFd, reinterpret_cast<sockaddr *>(&address), length) != 0
        || listen(FListenFd, 4) != 0
        || getsockname(FListenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0
        || pipe(FWakeFds) != 0)
        throw std::runtime_error("fake order app: cannot listen");
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Run(); });
}

TFakeOrderApp::TFakeOrderApp(std::string AInitPassPhrase)
    : TFakeOrderApp(TOptions{std::move(AInitPassPhrase), "sign-key-1", THandshake::hsAccept, {}})
{
}

TFakeOrderApp::~TFakeOrderApp()
{
    // The byte is never read from the pipe, so it stays readable and ends both loops: first the
    // one in Serve, then the one in Run. The descriptors are closed only after the join, when the
    // thread no longer polls them.
    const char wake = 'x';
    (void)!write(FWakeFds[1], &wake, 1);
    FThread.join();
    close(FListenFd);
    close(FWakeFds[0]);
    close(FWakeFds[1]);
}

// Only a connection's first line consults these settings, so a change does not affect a link whose
// handshake is already done.
void TFakeOrderApp::SetHandshake(THandshake AHandshake, std::string AReplyText)
{
    std::lock_guard lock(FLock);
    FOptions.Handshake = AHandshake;
    FOptions.ReplyText = std::move(AReplyText);
}

void TFakeOrderApp::Run()
{
    for (;;) {
        pollfd waiters[2] = {{FListenFd, POLLIN, 0}, {FWakeFds[0], POLLIN, 0}};
        if (poll(waiters, 2, -1) < 0)
            continue;
        if (waiters[1].revents)
            return;
        const int fd = accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            Serve(fd);
    }
}

void TFakeOrderApp::Serve(int AFd)
{
    {
        std::lock_guard lock(FLock);
        FConnectionFd = AFd;
        FIsConnected = true;
        ++FConnections;
    }
    FChanged.notify_all();
    std::string buffer;
    bool isFirst = true;
    for (;;) {
        // A paused app leaves the connection out of the poll (a negative descriptor).
        pollfd waiters[2] = {{FIsReadingPaused ? -1 : AFd, POLLIN, 0}, {FWakeFds[0], POLLIN, 0}};
        // The 20 ms limit makes the loop look again at the pause flag and at waiting connections
        // even when the client sends nothing.
        if (poll(waiters, 2, 20) < 0)
            continue;
        if (waiters[1].revents)
            break;
        // A new connection waiting replaces this one, as the app does.
        pollfd pending{FListenFd, POLLIN, 0};
        if (poll(&pending, 1, 0) == 1)
            break;
        // Also skips a paused connection, as poll reports no events for a negative descriptor. Its
        // unread bytes wait in the socket until reading resumes.
        if (!(waiters[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[4096];
        const ssize_t received = recv(AFd, chunk, sizeof chunk, 0);
        if (received <= 0)
            break;
        buffer.append(chunk, static_cast<size_t>(received));
        size_t end = 0;
        // One read may hold several lines or part of one. From "abc\r\nde" the line "abc" is
        // handled and "de" stays in the buffer for the next read.
        while ((end = buffer.find("\r\n")) != std::string::npos) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 2);
            HandleLine(line, isFirst);
            isFirst = false;
        }
    }
    // Closing and resetting the descriptor under the lock keeps SendRaw and CloseConnection from
    // using a number that has been closed and perhaps reused.
    std::lock_guard lock(FLock);
    close(AFd);
    FConnectionFd = -1;
    FIsConnected = false;
    FChanged.notify_all();
}

void TFakeOrderApp::HandleLine(const std::string &ALine, bool AIsFirst)
{
    THandshake handshake;
    std::string replyText;
    {
        // Copied before the line is recorded, so a test that sees the line and then calls
        // SetHandshake cannot alter the reply to it. The lock is released before WriteLine,
        // because SendRaw takes it again.
        std::lock_guard lock(FLock);
        handshake = FOptions.Handshake;
        replyText = FOptions.ReplyText;
    }
    TReceived received;
    received.Line = ALine;
    const auto plain = Decipher(ALine, AIsFirst ? FOptions.InitPassPhrase : FOptions.SignKey);
    if (plain) {
        received.PlainText = *plain;
        // With exceptions off, bad JSON gives a discarded value instead of a throw. The line is
        // still recorded, but CountOf and WaitFor pass over it because it is not an object.
        received.Message = nlohmann::json::parse(*plain, nullptr, false);
    }
    {
        std::lock_guard lock(FLock);
        FReceived.push_back(received);
    }
    FChanged.notify_all();
    if (!AIsFirst)
        return;
    switch (handshake) {
    case THandshake::hsAccept:
    case THandshake::hsAcceptClose:
        // Sent under the initial pass phrase because this reply is what hands the client the sign
        // key.
        WriteLine(nlohmann::json{{"rspCode", 200},
                                 {"rspMsg", "OK"},
                                 {"data", {{"signKey", FOptions.SignKey}}}}
                      .dump(),
                  FOptions.InitPassPhrase);
        if (handshake == THandshake::hsAcceptClose)
            CloseConnection();
        break;
    case THandshake::hsReply:
        WriteLine(replyText, FOptions.InitPassPhrase);
        break;
    case THandshake::hsSilent:
        break;
    }
}

void TFakeOrderApp::WriteLine(const std::string &APlain, const std::string &APassPhrase)
{
    SendRaw(Encipher(APlain, APassPhrase) + "\r\n");
}

void TFakeOrderApp::Send(const nlohmann::json &AMessage)
{
    WriteLine(AMessage.dump(), FOptions.SignKey);
}

void TFakeOrderApp::SendRaw(const std::string &ABytes)
{
    // The lock also keeps lines from different threads from mixing. Without a connection the bytes
    // are dropped silently, and MSG_NOSIGNAL prevents a SIGPIPE when the peer has gone.
    std::lock_guard lock(FLock);
    if (FConnectionFd >= 0)
        (void)!send(FConnectionFd, ABytes.data(), ABytes.size(), MSG_NOSIGNAL);
}

void TFakeOrderApp::SendData(const std::string &ACode, nlohmann::json AData)
{
    // Overwrites any "code" already in AData. Here rspCode is the text "200", while the handshake
    // reply carries the number 200.
    AData["code"] = ACode;
    Send({{"rspCode", "200"}, {"rspMsg", "OK"}, {"data", std::move(AData)}});
}

void TFakeOrderApp::CloseConnection()
{
    std::lock_guard lock(FLock);
    // Only shuts the socket down: recv in Serve then returns 0 once pending input is read, and
    // Serve, which owns the descriptor, closes it.
    if (FConnectionFd >= 0)
        shutdown(FConnectionFd, SHUT_RDWR);
}

std::vector<TFakeOrderApp::TReceived> TFakeOrderApp::Received() const
{
    std::lock_guard lock(FLock);
    return FReceived;
}

size_t TFakeOrderApp::CountOf(const std::string &ARequestCode) const
{
    std::lock_guard lock(FLock);
    size_t count = 0;
    for (const auto &received : FReceived) {
        if (received.Message.is_object()
            && received.Message.value("requestCode", "") == ARequestCode)
            ++count;
    }
    return count;
}

// AIndex counts from zero among messages with this code, so 4 waits for the fifth. Passing an
// earlier CountOf result waits for the next new one. Returns nothing on timeout.
std::optional<nlohmann::json> TFakeOrderApp::WaitFor(const std::string &ARequestCode, size_t AIndex,
                                                     std::chrono::milliseconds ATimeout) const
{
    std::unique_lock lock(FLock);
    std::optional<nlohmann::json> found;
    FChanged.wait_for(lock, ATimeout, [&] {
        // Each wake-up recounts from the start of the list, so the counter must begin at zero
        // inside the predicate. It advances only on a matching code, as the tests before it
        // short-circuit.
        size_t seen = 0;
        for (const auto &received : FReceived) {
            if (received.Message.is_object()
                && received.Message.value("requestCode", "") == ARequestCode && seen++ == AIndex) {
                found = received.Message;
                return true;
            }
        }
        return false;
    });
    return found;
}

size_t TFakeOrderApp::ConnectionCount() const
{
    std::lock_guard lock(FLock);
    return FConnections;
}

bool TFakeOrderApp::WaitForConnectionClosed(std::chrono::milliseconds ATimeout) const
{
    std::unique_lock lock(FLock);
    // Requiring at least one connection keeps this from succeeding before a client has ever linked
    // up.
    return FChanged.wait_for(lock, ATimeout, [&] { return FConnections > 0 && !FIsConnected; });
}

// Builds sample order data to pass to SendData, which adds the code. Amount and coordinates are
// texts, while quantity and payment type are numbers.
nlohmann::json TFakeOrderApp::Delivery(const std::string &AOrderNo, const std::string &AAmount,
                                       const std::string &APhone, int APaymentType)
{
    return nlohmann::json{{"orderNo", AOrderNo},
                          {"roadNameAddress", "서울특별시 중구 세종대로 110"},
                          {"address", "서울특별시 중구 태평로1가 31"},
                          {"addressDetail", "3층 301호"},
                          {"phoneNo", APhone},
                          {"latitude", "37.5663"},
                          {"longitude", "126.9779"},
                          {"title", "김치찌개 외 1건"},
                          {"quantity", 2},
                          {"amount", AAmount},
                          {"paymentType", APaymentType},
                          {"memo", "문 앞에 놓아 주세요"}};
}
