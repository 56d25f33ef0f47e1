/*
 * Checks a settings table read from JSON text, in which the name under "current-target" selects
 * the object that GetValue and GetJsonValue search. Small tables given to the TEnvironment
 * constructor cover value conversion and broken input, which must lead to empty text or a null
 * pointer, not to an exception. The later tests use the shared Environment() and the table
 * resource shipped with the program, checking its defaults, its keys for each target and the
 * creation of the shared instances under several threads.
 */
#include "UEnvironments.h"

#include "UResourceUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The qc object holds each kind of JSON value, so the conversion to text can be checked kind by
// kind. The production host differs, so a look-up in the wrong target would be noticed.
const QString kTable = QStringLiteral(R"({
    "current-target": "qc",
    "qc-version": "QC-7",
    "production": {"host": "https://production.invalid"},
    "qc": {"host": "https://127.0.0.1:8443", "port": 8443, "ratio": 1.5, "flag": true,
           "object": {"a": 1}, "array": [1, 2], "null": null, "korean": "주문"}
})");

} // namespace

TEST(Environment, ValuesOfTheCurrentTargetReadAsText)
{
    const TEnvironment environment(kTable);
    EXPECT_EQ(environment.CurrentTarget(), QStringLiteral("qc"));
    EXPECT_EQ(environment.QcVersion(), QStringLiteral("QC-7"));
    // Numbers and booleans are turned into text, while objects, arrays, null and missing keys all
    // read as empty. An empty result therefore does not tell which of these it was.
    const struct
    {
        const char *Key;
        const char *Expected;
    } cases[] = {
        {"host", "https://127.0.0.1:8443"},
        {"port", "8443"},
        {"ratio", "1.5"},
        {"flag", "true"},
        {"object", ""},
        {"array", ""},
        {"null", ""},
        {"missing", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(environment.GetValue(QString::fromLatin1(c.Key)), QString::fromLatin1(c.Expected))
            << c.Key;
    // Kept out of the table above because its texts go through fromLatin1, which cannot carry
    // Korean.
    EXPECT_EQ(environment.GetValue(QStringLiteral("korean")), QStringLiteral("주문"));
}

TEST(Environment, JsonValueIsTheStoredValueOrNothing)
{
    const TEnvironment environment(kTable);
    const nlohmann::ordered_json *object = environment.GetJsonValue(QStringLiteral("object"));
    // Ends the test before a null pointer would be dereferenced below.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->at("a"), 1);
    EXPECT_EQ(environment.GetJsonValue(QStringLiteral("missing")), nullptr);
}

TEST(Environment, BrokenTablesGiveEmptyValues)
{
    // In the second case the host is present under the current target, yet the look-up must give
    // nothing: a missing "qc-version" makes the whole table unusable.
    const struct
    {
        const char *Name;
        QString Table;
        // The target name that CurrentTarget must still report: it is kept when it was readable,
        // even though look-ups under it fail.
        QString Target;
    } cases[] = {
        {"target missing", QStringLiteral(R"({"current-target": "staging", "qc-version": "x",
                                              "qc": {"host": "h"}})"),
         QStringLiteral("staging")},
        {"qc-version missing", QStringLiteral(R"({"current-target": "qc", "qc": {"host": "h"}})"),
         QStringLiteral("qc")},
        {"no current target", QStringLiteral(R"({"qc": {"host": "h"}})"), QString()},
        {"not JSON", QStringLiteral("{\"current-target\": "), QString()},
        {"empty", QString(), QString()},
        {"target not an object", QStringLiteral(R"({"current-target": "qc", "qc-version": "x",
                                                   "qc": "host"})"),
         QStringLiteral("qc")},
    };
    for (const auto &c : cases) {
        // Construction from broken text must not throw either, as an exception here would fail the
        // test.
        const TEnvironment environment(c.Table);
        EXPECT_TRUE(environment.GetValue(QStringLiteral("host")).isEmpty()) << c.Name;
        EXPECT_EQ(environment.GetJsonValue(QStringLiteral("host")), nullptr) << c.Name;
        EXPECT_EQ(environment.CurrentTarget(), c.Target) << c.Name;
    }
}

TEST(Environment, ShippedTableTalksToTheLocalStandInByDefault)
{
    // The values below are fixed by the shipped resource, so changing its default target or port
    // means changing this test too.
    EXPECT_EQ(Environment().CurrentTarget(), QStringLiteral("qc"));
    EXPECT_TRUE(Environment()
                    .GetValue(QStringLiteral("host-presenter"))
                    .startsWith(QStringLiteral("https://127.0.0.1:")));
    EXPECT_EQ(Environment().GetValue(QStringLiteral("port-socket")), QStringLiteral("8443"));
    const nlohmann::ordered_json *loggers = Environment().GetJsonValue(QStringLiteral("loggers"));
    ASSERT_NE(loggers, nullptr);
    EXPECT_TRUE(loggers->is_array());
}

TEST(Environment, ShippedTableHasEveryKeyForEveryTarget)
{
    // Parses the resource directly because Environment() looks only into its current target, while
    // this test needs all three. Malformed JSON makes parse throw, which fails the test.
    const auto table = nlohmann::ordered_json::parse(
        ResourceUtil()
            .LoadStringResource(QStringLiteral("json_fendixDesktopClient"))
            .toStdString());
    // Only the presence of these keys is checked, not their values. A new key is covered only once
    // it is added to this list.
    const char *keys[] = {"host-presenter",
                          "host-presenter-readonly",
                          "host-socket",
                          "path-socket",
                          "port-socket",
                          "host-cloudfront",
                          "path-map-page",
                          "path-channel-talk",
                          "path-wexo-banner",
                          "path-ad-guide",
                          "pellow-host",
                          "pellow-apikey",
                          "marvento-oauth-host",
                          "marvento-oauth-client-id",
                          "marvento-oauth-client-secret",
                          "marvento-client-host",
                          "halvo-api-key",
                          "halvo-aes256-key",
                          "halvo-aes256-iv",
                          "download-surtax-url",
                          "loggers"};
    for (const char *target : {"production", "staging", "qc"}) {
        // Stops the test here if a target is missing, since at() in the loop below would throw.
        ASSERT_TRUE(table.contains(target)) << target;
        for (const char *key : keys)
            EXPECT_TRUE(table.at(target).contains(key)) << target << " " << key;
    }
}

TEST(Environment, SharedInstancesAreCreatedOnceWhenFirstUsedFromManyThreads)
{
    // Each test runs in a process of its own, so this is the first use of every accessor.
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // Each thread writes only to its own element and the vectors are never resized, so no lock is
    // needed.
    std::vector<const void *> environments(kThreads), resources(kThreads);
    std::vector<QString> targets(kThreads);
    std::atomic<bool> go{false};
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, i] {
            // The threads wait here until all have been created, so their first calls fall close
            // together. Without this gate an early thread could finish creating the instances
            // before the last one started.
            while (!go)
                std::this_thread::yield();
            environments[i] = &Environment();
            resources[i] = &ResourceUtil();
            // Read at once, so an instance handed out before its table was loaded would show up as
            // a wrong target.
            targets[i] = Environment().CurrentTarget();
        });
    }
    go = true;
    // Joining makes the threads' writes visible to the checks below; destroying a thread that was
    // not joined would also end the program.
    for (std::thread &thread : threads)
        thread.join();
    // Equal addresses in all elements mean that a single instance was created, however many
    // threads asked first.
    for (int i = 1; i < kThreads; ++i) {
        EXPECT_EQ(environments[i], environments[0]);
        EXPECT_EQ(resources[i], resources[0]);
    }
    for (const QString &target : targets)
        EXPECT_EQ(target, QStringLiteral("qc"));
}
