#include "EventWaits.h"
#include "UConvertUtils.h"
#include "UHandOvers.h"
#include "UHistoryHandlers.h"
#include "support/HistoryTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <set>
#include <thread>

namespace history_test {
namespace {

constexpr int kThreadsStore = 3;

THistoryHandlerBase::TEntry CreateNumberedStatus(TOrderStatusHistoryHandler &AHandler, int ANumber)
{
    return AHandler.CreateStatusHistory(
        kThreadsStore, ANumber, 0, {}, {}, TDeliveriesStatus::dsCreated,
        QStringLiteral("status %1").arg(ANumber), {}, {}, {}, {}, {}, 0);
}

// Every entry of the list once, by digest; fails on a double.
std::set<QString> DistinctDigests(const THistoryHandlerBase &AHandler)
{
    std::set<QString> digests;
    for (const auto &entry : AHandler.Histories())
        EXPECT_TRUE(digests.insert(entry->HashValue()).second) << "doubled in the list";
    return digests;
}

using HistoryThreads = HistoryTest;

TEST_F(HistoryThreads, AnEntryMadeWhileALoadReadsIsKeptOnceAndOneMadeBeforeIsNotDoubled)
{
    TOrderStatusHistoryHandler handler(Temps.path());
    const auto before = CreateNumberedStatus(handler, 1);
    Clock->AdvanceSeconds(1);
    // The load has read the folder; then an entry is made; then the load replaces the list.
    THistoryHandlerBase::TScan scan = handler.ScanHistories(kThreadsStore);
    ASSERT_EQ(scan.Entries.size(), 1U);
    const auto during = CreateNumberedStatus(handler, 2);
    handler.ApplyScan(std::move(scan));

    EXPECT_EQ(DistinctDigests(handler),
              (std::set<QString>{before->HashValue(), during->HashValue()}));
    EXPECT_EQ(handler.Count(), 2);
    // The next load finds both files.
    handler.LoadHistories(kThreadsStore);
    EXPECT_EQ(handler.Count(), 2);
}

TEST_F(HistoryThreads, AnEntryKeptOnlyInMemoryIsDroppedByALoadStartedAfterIt)
{
    // A failed write leaves the entry in the list only; a later load reads what is on disk.
    TOrderStatusHistoryHandler handler(Temps.path());
    WriteBytes(Temps.filePath(QString::number(kThreadsStore)), "in the way");
    CreateNumberedStatus(handler, 1);
    ASSERT_EQ(handler.Count(), 1);
    handler.LoadHistories(kThreadsStore);
    EXPECT_EQ(handler.Count(), 0);
}

// The notifications list purges, loads and merges on a worker while the GUI thread keeps making
// entries and reading the merged list. Nothing may be lost or doubled, and the sanitizer sees no
// use of a list being changed.
TEST_F(HistoryThreads, LoadsAndPurgesOnAWorkerWhileTheMainThreadAddsEntries)
{
    constexpr int kEntries = 25;
    constexpr int kMinLoads = 5;
    // The purge compares the files' real times with a limit a week before "now".
    Clock->Set(QDateTimeToDateTime(QDateTime::currentDateTime()));
    THistoryHandlers handlers(Temps.path());
    THistoryHandlerBase global(QStringLiteral("global"));
    std::latch start(2);
    std::atomic<bool> adding{true};
    int loads = 0;

    // Loads over and over for as long as entries are made.
    std::thread worker([&] {
        start.arrive_and_wait();
        while (adding.load() || loads < kMinLoads) {
            handlers.LoadStoreHistories(kThreadsStore, global);
            ++loads;
        }
    });
    start.arrive_and_wait();
    for (int i = 0; i < kEntries; ++i) {
        Clock->AdvanceSeconds(0.001);
        CreateNumberedStatus(handlers.StatusHandler(), i);
        handlers.AlarmHandler().CreateAlarmHistory(
            kThreadsStore, QStringLiteral("A"), QString::number(i), {}, TAlarmType::atInfo, 0, {});
        // Reads the lists the worker is replacing, as the notifications list does while drawing.
        for (int read = 0; read < 50; ++read) {
            for (const THistoryHandlerBase *list :
                 {static_cast<THistoryHandlerBase *>(&global),
                  static_cast<THistoryHandlerBase *>(&handlers.StatusHandler())}) {
                for (const auto &entry : list->Histories())
                    EXPECT_TRUE(entry);
                (void)list->GetHistory(list->Count() - 1);
            }
        }
    }
    adding = false;
    worker.join();
    EXPECT_GE(loads, kMinLoads);

    // Whatever the interleaving, each list holds every entry made, once.
    EXPECT_EQ(DistinctDigests(handlers.StatusHandler()).size(), size_t(kEntries));
    EXPECT_EQ(DistinctDigests(handlers.AlarmHandler()).size(), size_t(kEntries));
    handlers.LoadStoreHistories(kThreadsStore, global);
    EXPECT_EQ(DistinctDigests(global).size(), size_t(2 * kEntries));
    for (int i = 1; i < global.Count(); ++i)
        EXPECT_GE(global.GetHistory(i - 1)->CreatedAt(), global.GetHistory(i)->CreatedAt());
}

TEST_F(HistoryThreads, TheAsyncLoadAnswersOnTheMainThreadNewestFirst)
{
    THistoryHandlers handlers(Temps.path());
    CreateNumberedStatus(handlers.StatusHandler(), 1);
    Clock->AdvanceSeconds(1);
    handlers.AlarmHandler().CreateAlarmHistory(kThreadsStore, QStringLiteral("A"),
                                               QStringLiteral("t"), {}, TAlarmType::atInfo, 0, {});
    handlers.ClearHistories();
    EXPECT_EQ(handlers.StatusHandler().Count(), 0);

    auto global = std::make_shared<THistoryHandlerBase>(QStringLiteral("global"));
    QObject receiver;
    bool done = false;
    bool onMainThread = false;
    handlers.LoadStoreHistoriesAsync(
        kThreadsStore, global, TLifetimeToken::Of(&receiver),
        [&] {
            done = true;
            onMainThread = QThread::currentThread() == receiver.thread();
        },
        [](const TWorkError &AError) { FAIL() << AError.Message.toStdString(); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    EXPECT_TRUE(onMainThread);
    ASSERT_EQ(global->Count(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<const TAlarmHistory>(global->GetHistory(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<const TStatusHistory>(global->GetHistory(1)));
}

} // namespace
} // namespace history_test

namespace history_test {
namespace {

// The program's handlers write files on a writer thread of their own: while the disk is slow
// (the writer held here), making an entry does not wait for it, and once the writer goes on,
// every file is there, written on the writer's thread, and a load reads each once.
TEST_F(HistoryThreads, TheProgramsHandlersNeverWaitForTheDisk)
{
    auto writer = std::make_shared<THistoryFileWriter>();
    std::latch diskFree(1);
    std::atomic<bool> held{false};
    writer->Post([&] {
        held = true;
        diskFree.wait();
    });
    THistoryHandlers handlers(Temps.path(), {}, writer);
    while (!held.load())
        std::this_thread::yield();

    const std::thread::id caller = std::this_thread::get_id();
    std::vector<THistoryHandlerBase::TEntry> made;
    for (int i = 1; i <= 3; ++i) {
        Clock->AdvanceSeconds(1);
        made.push_back(CreateNumberedStatus(handlers.StatusHandler(), i));
    }
    const auto alarm = handlers.AlarmHandler().CreateAlarmHistory(
        kThreadsStore, QStringLiteral("A"), QStringLiteral("t"), {}, TAlarmType::atInfo, 0, {});
    // Nothing is on disk yet, and the entries are listed all the same.
    EXPECT_TRUE(FileNames(handlers.StatusHandler().StoreFolder(kThreadsStore)).isEmpty());
    EXPECT_EQ(handlers.StatusHandler().Count(), 3);

    // The writes follow the held one on the writer's thread, oldest first.
    std::vector<std::thread::id> threads;
    writer->Post([&] { threads.push_back(std::this_thread::get_id()); });
    diskFree.count_down();
    handlers.FlushFiles();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads.front(), caller);
    QStringList expected;
    for (const auto &entry : made)
        expected.push_back(entry->HashValue() + QStringLiteral(".json"));
    expected.sort();
    EXPECT_EQ(FileNames(handlers.StatusHandler().StoreFolder(kThreadsStore)), expected);
    EXPECT_EQ(FileNames(handlers.AlarmHandler().StoreFolder(kThreadsStore)),
              QStringList{alarm->HashValue() + QStringLiteral(".json")});
    // A load now reads each file once.
    handlers.StatusHandler().LoadHistories(kThreadsStore);
    EXPECT_EQ(DistinctDigests(handlers.StatusHandler()).size(), 3u);
    EXPECT_TRUE(NewLogEntries().empty());
}

// A burst of entries made while the writer is busy: the list has them at once, in the order they
// were made, while another thread reads their digests; once the writer goes on, each file holds
// the mark and the compact text of its entry, byte for byte, and is named by that text's digest.
TEST_F(HistoryThreads, ABurstWrittenLaterKeepsItsOrderAndEveryFileByteForByte)
{
    constexpr int kBurst = 40;
    auto writer = std::make_shared<THistoryFileWriter>();
    std::latch diskFree(1);
    writer->Post([&] { diskFree.wait(); });
    THistoryHandlers handlers(Temps.path(), {}, writer);
    TOrderStatusHistoryHandler &status = handlers.StatusHandler();

    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            for (const auto &entry : status.Histories())
                EXPECT_EQ(entry->HashValue().size(), 64);
        }
    });
    std::vector<QByteArray> texts;
    for (int i = 1; i <= kBurst; ++i) {
        Clock->AdvanceSeconds(1);
        status.CreateStatusHistory(kThreadsStore, 9000 + i, i, QStringLiteral("O"),
                                   QStringLiteral("D"), TDeliveriesStatus::dsAllocated,
                                   QStringLiteral("배차 %1").arg(i), QStringLiteral("t"),
                                   QStringLiteral("r"), {}, {}, {}, 255);
        texts.push_back(QStringLiteral(R"({"created-at":%1,"orderId":"%2","deliveryId":"%3",)"
                                       R"("orderAgencyId":"O","deliveryAgencyId":"D",)"
                                       R"("deliveryStatus":"ALLOCATED","title":"배차 %3",)"
                                       R"("text":"t","roadAddress":"r","jibunAddress":"",)"
                                       R"("buildingName":"","detailAddress":"","color":"255"})")
                            .arg(kPinnedUnixMs + 1000LL * i)
                            .arg(9000 + i)
                            .arg(i)
                            .toUtf8());
    }
    ASSERT_EQ(status.Count(), kBurst);
    for (int i = 0; i < kBurst; ++i)
        EXPECT_EQ(status.GetStatusHistory(i)->OrderId(), 9001 + i);
    EXPECT_TRUE(FileNames(status.StoreFolder(kThreadsStore)).isEmpty());

    diskFree.count_down();
    handlers.FlushFiles();
    done = true;
    reader.join();
    const QString folder = status.StoreFolder(kThreadsStore);
    QStringList expectedNames;
    for (int i = 0; i < kBurst; ++i) {
        const QString name = DigestFileName(texts[i]);
        expectedNames.push_back(name);
        EXPECT_EQ(status.GetHistory(i)->HashValue() + QStringLiteral(".json"), name);
        EXPECT_EQ(status.GetHistory(i)->JsonText(), texts[i]);
        EXPECT_EQ(ReadBytes(QDir(folder).filePath(name)), QByteArray("\xEF\xBB\xBF") + texts[i]);
    }
    expectedNames.sort();
    EXPECT_EQ(FileNames(folder), expectedNames);
    EXPECT_TRUE(NewLogEntries().empty());
}

// A load started while writes wait reads them: what was made before it is never dropped.
TEST_F(HistoryThreads, ALoadAfterAnEntryReadsItsFileEvenWhileItWaitsToBeWritten)
{
    auto writer = std::make_shared<THistoryFileWriter>();
    THistoryHandlers handlers(Temps.path(), {}, writer);
    std::latch diskFree(1);
    writer->Post([&] { diskFree.wait(); });
    CreateNumberedStatus(handlers.StatusHandler(), 1);
    handlers.StatusHandler().ClearHistories();
    auto global = std::make_shared<THistoryHandlerBase>(QStringLiteral("global"));
    std::thread load([&] { handlers.LoadStoreHistories(kThreadsStore, *global); });
    diskFree.count_down();
    load.join();
    EXPECT_EQ(global->Count(), 1);
}

// The text and the digest of an entry are the writer's work. While the writer is busy, neither a
// copy of the entry nor a load that keeps it makes them on its own thread; once the writer goes
// on, they are what the writer made. A copy never takes them over: it makes the same of its own
// when asked.
TEST_F(HistoryThreads, CopiesAndLoadsLeaveAnUnwrittenEntrysDigestToTheWriter)
{
    auto writer = std::make_shared<THistoryFileWriter>();
    THistoryHandlers handlers(Temps.path(), {}, writer);
    TOrderStatusHistoryHandler &status = handlers.StatusHandler();
    // A load that has read the (empty) folder and replaces the list after the entry is made.
    THistoryHandlerBase::TScan scan = status.ScanHistories(kThreadsStore);
    std::latch diskFree(1);
    std::atomic<bool> held{false};
    writer->Post([&] {
        held = true;
        diskFree.wait();
    });
    while (!held.load())
        std::this_thread::yield();

    const auto entry = CreateNumberedStatus(status, 1);
    const std::unique_ptr<THistoryBase> early = entry->Clone();
    status.ApplyScan(std::move(scan));
    EXPECT_FALSE(entry->HasFileForm());
    EXPECT_FALSE(early->HasFileForm());
    ASSERT_EQ(status.Count(), 1);
    EXPECT_EQ(status.GetHistory(0), entry);

    diskFree.count_down();
    handlers.FlushFiles();
    EXPECT_TRUE(entry->HasFileForm());
    EXPECT_FALSE(early->HasFileForm());
    const std::unique_ptr<THistoryBase> late = entry->Clone();
    EXPECT_FALSE(late->HasFileForm());
    EXPECT_EQ(late->JsonText(), entry->JsonText());
    EXPECT_EQ(late->HashValue(), entry->HashValue());
    // The early copy too makes the same form of its own when asked.
    EXPECT_EQ(early->JsonText(), entry->JsonText());
    EXPECT_EQ(early->HashValue(), entry->HashValue());
    EXPECT_EQ(FileNames(status.StoreFolder(kThreadsStore)),
              QStringList{entry->HashValue() + QStringLiteral(".json")});
    status.LoadHistories(kThreadsStore);
    EXPECT_EQ(status.Count(), 1);
}

// Copies taken while the writer makes the entries' forms: a copy reads nothing of a form being
// made (the sanitizers see no read of a form while it is written) and makes its own, the same.
TEST_F(HistoryThreads, ACopyTakenWhileTheWriterMakesTheFormMakesItsOwn)
{
    constexpr int kEntries = 30;
    auto writer = std::make_shared<THistoryFileWriter>();
    std::latch diskFree(1);
    writer->Post([&] { diskFree.wait(); });
    THistoryHandlers handlers(Temps.path(), {}, writer);
    TOrderStatusHistoryHandler &status = handlers.StatusHandler();
    for (int i = 1; i <= kEntries; ++i) {
        Clock->AdvanceSeconds(1);
        CreateNumberedStatus(status, i);
    }
    const std::vector<THistoryHandlerBase::TEntry> entries = status.Histories();

    diskFree.count_down();
    while (!entries.back()->HasFileForm()) {
        for (const auto &entry : entries) {
            const std::unique_ptr<THistoryBase> copy = entry->Clone();
            EXPECT_FALSE(copy->HasFileForm());
            EXPECT_EQ(copy->HashValue() + QStringLiteral(".json"),
                      DigestFileName(copy->JsonText()));
        }
    }
    handlers.FlushFiles();
    // Whatever the interleaving, every copy's form is the one the writer made.
    for (const auto &entry : entries) {
        const std::unique_ptr<THistoryBase> copy = entry->Clone();
        ASSERT_TRUE(entry->HasFileForm());
        EXPECT_FALSE(copy->HasFileForm());
        EXPECT_EQ(copy->JsonText(), entry->JsonText());
        EXPECT_EQ(copy->HashValue(), entry->HashValue());
    }
}

} // namespace
} // namespace history_test
