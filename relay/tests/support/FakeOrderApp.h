#pragma once

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The order app's side of the relay link, for the tests: listens on 127.0.0.1 (a free port),
// answers the handshake as told, records every line the library sends (deciphered) and sends
// messages, raw bytes or a close on request. Its cipher is written apart from the library's
// (CBC, then CFB from the last ciphertext block for the tail) so that both must agree on the
// wire. One connection at a time; a new one replaces the old. Thread-safe.
class TFakeOrderApp final
{
public:
    enum class THandshake {
        hsAccept,      // code 200 and the sign key
        hsReply,       // ReplyText as the reply's plaintext
        hsSilent,      // no reply at all
        hsAcceptClose, // code 200 and the sign key, then the link closes
    };
    struct TOptions
    {
        std::string InitPassPhrase;
        std::string SignKey = "sign-key-1";
        THandshake Handshake = THandshake::hsAccept;
        std::string ReplyText;
    };
    // One line from the library.
    struct TReceived
    {
        std::string Line;      // as it came, without CR LF
        std::string PlainText; // deciphered; empty when it did not decipher
        nlohmann::json Message;
    };

    explicit TFakeOrderApp(TOptions AOptions);
    // Accepts every handshake under AInitPassPhrase.
    explicit TFakeOrderApp(std::string AInitPassPhrase);
    ~TFakeOrderApp();
    TFakeOrderApp(const TFakeOrderApp &) = delete;
    TFakeOrderApp &operator=(const TFakeOrderApp &) = delete;

    [[nodiscard]] uint16_t Port() const { return FPort; }
    void SetHandshake(THandshake AHandshake, std::string AReplyText = {});

    // Enciphers AMessage with the sign key and sends it as one line.
    void Send(const nlohmann::json &AMessage);
    void SendRaw(const std::string &ABytes);
    // {"rspCode":"200","rspMsg":"OK","data":{"code":ACode, ...AData}}
    void SendData(const std::string &ACode, nlohmann::json AData);
    void CloseConnection();
    // While paused the app reads nothing, as an app that hangs: the library's writes fill the
    // socket buffers and then block.
    void PauseReading(bool AIsPaused) { FIsReadingPaused = AIsPaused; }

    // Every line received so far, over all connections.
    [[nodiscard]] std::vector<TReceived> Received() const;
    [[nodiscard]] size_t CountOf(const std::string &ARequestCode) const;
    // The AIndex-th message with that request code, waiting up to ATimeout for it.
    [[nodiscard]] std::optional<nlohmann::json>
    WaitFor(const std::string &ARequestCode, size_t AIndex = 0,
            std::chrono::milliseconds ATimeout = std::chrono::seconds(5)) const;
    [[nodiscard]] size_t ConnectionCount() const;
    [[nodiscard]] bool
    WaitForConnectionClosed(std::chrono::milliseconds ATimeout = std::chrono::seconds(5)) const;

    // The data of a handed-over delivery (CT_NEW_DELIVERY) to a fixed address, with these
    // number, amount text, phone and payment type.
    [[nodiscard]] static nlohmann::json Delivery(const std::string &AOrderNo,
                                                 const std::string &AAmount = "18000",
                                                 const std::string &APhone = "050-7123-4567",
                                                 int APaymentType = 1);

    // The app's own cipher, for the tests that check the wire form.
    [[nodiscard]] static std::string Encipher(const std::string &APlain,
                                              const std::string &APassPhrase);
    [[nodiscard]] static std::optional<std::string> Decipher(const std::string &ALine,
                                                             const std::string &APassPhrase);

private:
    void Run();
    void Serve(int AFd);
    void HandleLine(const std::string &ALine, bool AIsFirst);
    void WriteLine(const std::string &APlain, const std::string &APassPhrase);

    TOptions FOptions;
    int FListenFd = -1;
    uint16_t FPort = 0;
    int FWakeFds[2] = {-1, -1};
    std::atomic<bool> FIsReadingPaused{false};
    std::thread FThread;
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    int FConnectionFd = -1; // under FLock
    bool FIsConnected = false;
    size_t FConnections = 0;
    std::vector<TReceived> FReceived;
};
