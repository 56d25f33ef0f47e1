#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The stand-in's fixture user (testserver/fixtures/users.json): login ID, typed password and
// the password's digest the program sends.
inline const QString kFixtureLoginId = QStringLiteral("store01");
inline const QString kFixturePassword = QStringLiteral("pass1234!");
inline const QString kFixturePasswordDigest =
    QStringLiteral("fe6b8c6dc4602d8229a7b2b3f7c2f4da7ab9055e23b12ae00db0dd201351b6c2");

// Runs the Node stand-in server (testserver/server.js) for one test or fixture.
// The constructor starts it on a free loopback port and waits (bounded) for it to listen; the
// destructor kills it. Test thread only; not copyable.
class TTestServer final
{
public:
    struct TOptions
    {
        bool Plain = false;      // plain HTTP instead of HTTPS
        int PingIntervalMs = -1; // Socket.IO ping interval, -1 = the server's default
        int PingTimeoutMs = -1;  // Socket.IO ping timeout, -1 = the server's default
        QStringList ExtraArgs;
        int StartTimeoutMs = 30000;
        // The port to listen on; 0 takes a free one.
        int Port = 0;
        // Kept across Kill and Start (the stand-in's --state-file): its tokens and orders.
        QString StateFile;
    };

    TTestServer();
    explicit TTestServer(const TOptions &AOptions);
    ~TTestServer();

    TTestServer(const TTestServer &) = delete;
    TTestServer &operator=(const TTestServer &) = delete;

    // One stand-in with the default options for every suite of the test process that asks for
    // it (each test resets it through Control("reset")): started on first use, or again when it
    // stopped running, and ended with the application object. Starting node costs about a
    // second of CPU, so suites share it instead of starting their own.
    [[nodiscard]] static std::shared_ptr<TTestServer> Shared();

    // Ends the server at once (SIGKILL), as a crash or a pulled cable would; Start brings it back
    // on the same port, with the state it kept when a state file was given.
    void Kill();
    // Starts it again after Kill (or a failed start); true when it listens again.
    bool Start();

    // False when node did not start or never printed its port; Error() says why.
    [[nodiscard]] bool IsRunning() const;
    [[nodiscard]] QString Error() const { return FError; }

    [[nodiscard]] int Port() const { return FPort; }
    [[nodiscard]] bool IsPlain() const { return FOptions.Plain; }
    // "https://127.0.0.1:<port>" (or http:// with Plain).
    [[nodiscard]] QString BaseUrl() const;
    // BaseUrl() + "/graphql".
    [[nodiscard]] QString GraphqlUrl() const;
    // The test CA that signed the server certificate (testserver/certs/ca.pem).
    [[nodiscard]] static QString CaFile();
    // A CA unrelated to the server certificate, for refusal tests.
    [[nodiscard]] static QString OtherCaFile();
    // The source tree (DALVENOR_SOURCE_DIR, else the compiled-in default).
    [[nodiscard]] static QString SourceDir();

    // POST /control/<name> with a JSON body; blocks until the reply (10 s at most).
    // Throws std::runtime_error when the server cannot be reached or answers non-2xx.
    nlohmann::ordered_json
    Control(const std::string &AName,
            const nlohmann::ordered_json &ABody = nlohmann::ordered_json::object());

    // Everything the server wrote to stderr so far (for failure messages).
    [[nodiscard]] QString StdErr();

private:
    TOptions FOptions;
    std::unique_ptr<QProcess> FProcess;
    int FPort = 0;
    int FListenPort = 0; // the port of the first start, kept for the restarts
    QString FError;
    QByteArray FStdErr;
};
