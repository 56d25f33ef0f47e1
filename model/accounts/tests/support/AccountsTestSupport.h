#pragma once

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UTypes.Model.h"
#include "support/RequestsToEnd.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

// The outcome of one record operation, filled by its callbacks.
struct TOutcome
{
    bool Completed = false;
    bool Failed = false;
    int Status = 0;
    TGqlErrors Errors;
    QString Content;
    TObject *Sender = nullptr;

    [[nodiscard]] bool Done() const { return Completed || Failed; }
    [[nodiscard]] TOnQueryCompletedRef OnCompleted();
    [[nodiscard]] TOnQueryErrorRef OnError();
};

// Runs the records against the stand-in (one per suite, reset before each test): the program's
// GraphQL definitions, the endpoints pointed at the stand-in, its test CA trusted, the user
// signed out, and a main-window double that renews an expired token the way the main window does
// (CurrentUser()->GenerateAccessToken).
class AccountsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Waits (bounded) until the outcome is in.
    static bool Wait(const std::shared_ptr<TOutcome> &AOutcome);
    void SignIn();
    int RequestCount(const char *APath = "/graphql");

    inline static std::shared_ptr<TTestServer> Server;
    TScopedCapturingLogger Logs;
    TMainWindowDouble Window;
};
