// What hostile live-event input costs in memory, beside the floor of its own text:
// - one event of about 15 MB for each shape a server may give it (the parsed form held, and the
//   most held while it is read), and the same text read whole as a reply by the JSON reader of
//   the REST replies;
// - a flood of tiny events, a ping among every thousand, from a server that reads the pongs,
//   while the GUI thread takes nothing: the most memory held during the flood (beside the
//   client's bounds: parsed events and events kept as text), the pings answered, and what stays
//   once the GUI thread has taken every event.
// - events the client accepts, one of each kind whose values take the most beside their text
//   (arrays, objects, strings, numbers, flags) and orders as the server sends them: what reading
//   one takes at the most, the reader alone and the whole client (the frame read, the event
//   parsed and delivered), for the first such event of a connection and a later one;
// - a burst of orders of about 200 KB each, beyond what the parsed events' bound holds, arriving
//   while the GUI thread is busy (it takes nothing until the last has been read), and the same
//   burst taken as it comes: the most memory held, beside the burst's text and that bound.
// Memory is counted through the sanitizer allocator's hooks: run it from the sanitizer build
// (elsewhere it prints that it cannot count).

#include "AllocationWatch.h"
#include "EventWaits.h"
#include "HostileSocketPeer.h"
#include "LiveEventTexts.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDataAccess.SocketIOConnections.h"
#include "UDataAccess.SocketIOPackets.h"
#include "UJsonLimits.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kMb = 1024.0 * 1024.0;
constexpr qsizetype kEventBytes = 15 * 1024 * 1024;

struct TShape
{
    const char *Name;
    QByteArray Element; // repeated with commas between, inside the data's array
};

const std::vector<TShape> &Shapes()
{
    static const std::vector<TShape> shapes = {
        {"nested empty arrays", "[[[[[[[[]]]]]]]]"},
        {"empty arrays", "[]"},
        {"zeros", "0"},
        {"empty strings", "\"\""},
        {"empty objects", "{}"},
        {"objects of empty names", "{\"\":0,\"\":0}"},
    };
    return shapes;
}

QByteArray EventText(const TShape &AShape)
{
    QByteArray text = "42/ORDER_INFO,[\"E\",[" + AShape.Element;
    text.reserve(kEventBytes + AShape.Element.size() + 4);
    while (text.size() < kEventBytes)
        text += ',' + AShape.Element;
    text += "]]";
    return text;
}

void AnEventOfEachShape(benchmark::State &AState, size_t AShape, bool AIsReply)
{
    const TShape &shape = Shapes()[AShape];
    const QByteArray text = EventText(shape);
    // The reply is the event's data alone.
    const qsizetype dataAt = text.indexOf("\"E\",") + 4;
    const std::string_view reply(text.constData() + dataAt, size_t(text.size() - 1 - dataAt));
    double liveMb = 0;
    double peakMb = 0;
    for (auto _ : AState) {
        const TAllocationWatch watch;
        if (AIsReply) {
            const nlohmann::ordered_json value = ParseBoundedJson(reply);
            if (value.is_discarded())
                AState.SkipWithError("the reply does not parse");
            liveMb = double(watch.LiveBytes()) / kMb;
        } else {
            const TSocketIoPacket packet = ParseSocketIoText(text);
            benchmark::DoNotOptimize(packet.Kind);
            liveMb = double(watch.LiveBytes()) / kMb;
        }
        peakMb = double(watch.PeakBytes()) / kMb;
    }
    const double textMb = double(text.size()) / kMb;
    AState.counters["text_MB"] = textMb;
    AState.counters["held_MB"] = liveMb;
    AState.counters["peak_MB"] = peakMb;
    AState.counters["held_x_text"] = liveMb / textMb;
    AState.counters["peak_x_text"] = peakMb / textMb;
    std::printf("%-26s %-6s %5.1f MB of text: %6.1f MB held (%4.1f x), %6.1f MB at the peak "
                "(%4.1f x)\n",
                shape.Name, AIsReply ? "reply" : "event", textMb, liveMb, liveMb / textMb, peakMb,
                peakMb / textMb);
}

void ATinyEventFlood(benchmark::State &AState)
{
    THostileSocketPeer peer;
    TSocketIoClient client;
    client.SetName(QStringLiteral("Socket"));
    client.SetSocketIoVersion(TSocketIoVersion::siv4);
    int connected = 0;
    int delivered = 0;
    client.OnSocketIoConnected = [&](TSocketIoClient *) { ++connected; };
    client.OnSocketIoEvent = [&](TSocketIoClient *, const QString &, const QString &,
                                 const TJsonPayload &) { ++delivered; };
    constexpr int kChunkEvents = 1000;
    QByteArray chunk;
    for (int i = 0; i < kChunkEvents; ++i)
        chunk += THostileSocketPeer::Frame(0x1, R"(42/ORDER_INFO,["E",{"i":)"
                                                    + QByteArray::number(i) + "}]");
    chunk += THostileSocketPeer::Frame(0x1, "2");

    for (auto _ : AState) {
        const TAllocationWatch watch;
        if (!client.Connect(QStringLiteral("http://127.0.0.1"), QString(), peer.Port(),
                            QStringLiteral("at-bench"))
            || !peer.Accept()) {
            AState.SkipWithError("no connection");
            return;
        }
        peer.OpenSession(1000, 60000);
        if (!ProcessEventsUntil([&] { return connected == 1; })) {
            AState.SkipWithError("no session");
            return;
        }
        // The GUI thread takes nothing until the client has ended the connection.
        peer.StartFlood(chunk, true);
        const bool isEnded = peer.WaitFloodEnded(600000);
        const qint64 flooded = peer.StopFlood();
        const double peakMb = double(watch.PeakBytes()) / kMb;
        ProcessEventsUntil([&] { return delivered > 0 && !client.Connected(); }, 120000);
        // Whatever was parsed is delivered, then the loop turns a few more times.
        int last = -1;
        while (last != delivered) {
            last = delivered;
            ProcessEventsUntil([] { return false; }, 200);
        }
        const double afterMb = double(watch.LiveBytes()) / kMb;
        const qint64 pings = flooded / chunk.size();
        AState.counters["flooded_MB"] = double(flooded) / kMb;
        AState.counters["peak_MB"] = peakMb;
        AState.counters["after_MB"] = afterMb;
        AState.counters["pings"] = double(pings);
        AState.counters["pongs"] = peer.FloodPongs();
        std::printf(
            "tiny-event flood: %s after %.1f MB (%lld events, %lld pings, %d answered); "
            "%.1f MB at the peak (bounds: %.0f MB of parsed events + %.0f MB kept as text), "
            "%.1f MB held once %d events were delivered\n",
            isEnded ? "ended by the client" : "NOT ENDED", double(flooded) / kMb,
            static_cast<long long>(pings * kChunkEvents), static_cast<long long>(pings),
            peer.FloodPongs(), peakMb, double(TSocketIoChannel::kMaxParsedBytes) / kMb,
            double(TSocketIoSession::kMaxDeferredBytes) / kMb, afterMb, delivered);
    }
}

// A client connected to a hostile peer, its session open; its event handler only counts.
class TOpenClient final
{
public:
    TOpenClient()
    {
        Client.SetName(QStringLiteral("Socket"));
        Client.SetSocketIoVersion(TSocketIoVersion::siv4);
        Client.OnSocketIoConnected = [this](TSocketIoClient *) { ++Connected; };
        Client.OnSocketIoEvent = [this](TSocketIoClient *, const QString &, const QString &,
                                        const TJsonPayload &) { ++Delivered; };
    }

    bool Open()
    {
        if (!Client.Connect(QStringLiteral("http://127.0.0.1"), QString(), Peer.Port(),
                            QStringLiteral("at-bench"))
            || !Peer.Accept())
            return false;
        // No ping for a long while: the GUI thread may be kept busy.
        Peer.OpenSession(60000, 60000);
        return ProcessEventsUntil([&] { return Connected == 1; });
    }

    // Sends AFrames, the last of them a ping, while the GUI thread takes nothing, until the
    // client has read them all (the ping is answered); then lets the GUI thread take them.
    bool SendWhileBusy(const QByteArray &AFrames, int AEvents)
    {
        const int target = Delivered + AEvents;
        if (!Peer.SendRaw(AFrames) || !Peer.WaitForText("3", 120000))
            return false;
        return ProcessEventsUntil([&] { return Delivered == target; }, 120000);
    }

    // Sends AFrames from another thread while the GUI thread takes the events as they come.
    bool SendWhileFree(const QByteArray &AFrames, int AEvents)
    {
        const int target = Delivered + AEvents;
        bool isSent = false;
        std::thread sender([&] { isSent = Peer.SendRaw(AFrames); });
        const bool isDelivered = ProcessEventsUntil([&] { return Delivered == target; }, 120000);
        sender.join();
        return isSent && isDelivered;
    }

    THostileSocketPeer Peer;
    TSocketIoClient Client;
    int Connected = 0;
    int Delivered = 0;
};

// Events the client reads (none refused), one of each kind at the largest cost beside its text
// that the client accepts: long ones are read as a stream, the 200 KB order with the document
// reader.
struct TAcceptedShape
{
    const char *Name;
    QByteArray Text;
};

const std::vector<TAcceptedShape> &AcceptedShapes()
{
    constexpr qsizetype kBytes = 2 * 1024 * 1024;
    static const std::vector<TAcceptedShape> shapes = {
        {"arrays of two texts", RepeatedElementEvent(R"(["abcdefgh","abcdefgh"])", kBytes)},
        {"objects of one text", RepeatedElementEvent(R"({"name":"abcdefghi"})", kBytes)},
        {"texts of four letters", RepeatedElementEvent(R"("abcd")", kBytes)},
        {"integers", RepeatedElementEvent("12345", kBytes)},
        {"fractions", RepeatedElementEvent("1234.25", kBytes)},
        {"falses", RepeatedElementEvent("false", kBytes)},
        {"an order of 2 MB", OrderEvent(kBytes)},
        {"an order of 200 KB", OrderEvent(200 * 1024)},
        // Accepted since a value's node takes eight bytes, at the largest cost accepted.
        {"empty arrays", RepeatedElementEvent("[]", kBytes)},
        {"empty objects", RepeatedElementEvent("{}", kBytes)},
        {"empty texts", RepeatedElementEvent(R"("")", kBytes)},
        {"numbers of two digits", RepeatedElementEvent("10", kBytes)},
    };
    return shapes;
}

void AnAcceptedEvent(benchmark::State &AState, size_t AShape)
{
    const TAcceptedShape &shape = AcceptedShapes()[AShape];
    const double textMb = double(shape.Text.size()) / kMb;
    const QByteArray frame = THostileSocketPeer::Frame(0x1, shape.Text);
    double readerMb = 0;
    double firstMb = 0;
    double laterMb = 0;
    for (auto _ : AState) {
        // The reader alone; the thread's reused document reader has read such an event before.
        (void)ParseSocketIoText(shape.Text);
        {
            const TAllocationWatch watch;
            const TSocketIoPacket packet = ParseSocketIoText(shape.Text);
            if (packet.Kind != TSocketIoPacketKind::spkEvent)
                AState.SkipWithError("the event was not read");
            readerMb = double(watch.PeakBytes()) / kMb;
        }
        // The whole client: the first such event of a connection (its buffers and readers grow
        // to it), then a later one.
        TOpenClient open;
        if (!open.Open()) {
            AState.SkipWithError("no session");
            return;
        }
        const QByteArray small = THostileSocketPeer::Frame(0x1, R"(42/ORDER_INFO,["SMALL",1])");
        for (double *peakMb : {&firstMb, &laterMb}) {
            // A small event first: the room the event before took is given back before the count.
            if (!open.SendWhileFree(small, 1))
                AState.SkipWithError("the small event was not delivered");
            const TAllocationWatch watch;
            if (!open.SendWhileFree(frame, 1))
                AState.SkipWithError("the event was not delivered");
            *peakMb = double(watch.PeakBytes()) / kMb;
        }
    }
    AState.counters["text_MB"] = textMb;
    AState.counters["reader_x_text"] = readerMb / textMb;
    AState.counters["first_x_text"] = firstMb / textMb;
    AState.counters["later_x_text"] = laterMb / textMb;
    std::printf("accepted %-22s %5.2f MB of text, at the peak: the reader %5.2f MB (%4.2f x); "
                "the client, first %5.2f MB (%4.2f x), later %5.2f MB (%4.2f x)\n",
                shape.Name, textMb, readerMb, readerMb / textMb, firstMb, firstMb / textMb, laterMb,
                laterMb / textMb);
}

void AnOrderBurst(benchmark::State &AState, bool AIsBusy)
{
    constexpr int kOrders = 100;
    QByteArray frames;
    for (int i = 0; i < kOrders; ++i)
        frames += THostileSocketPeer::Frame(0x1, OrderEvent(200 * 1024, 6000 + i));
    const QByteArray warm = THostileSocketPeer::Frame(0x1, OrderEvent(200 * 1024));
    if (AIsBusy)
        frames += THostileSocketPeer::Frame(0x1, "2");
    for (auto _ : AState) {
        TOpenClient open;
        if (!open.Open() || !open.SendWhileFree(warm, 1)) {
            AState.SkipWithError("no session");
            return;
        }
        const TAllocationWatch watch;
        if (!(AIsBusy ? open.SendWhileBusy(frames, kOrders) : open.SendWhileFree(frames, kOrders)))
            AState.SkipWithError("the burst was not delivered");
        const double peakMb = double(watch.PeakBytes()) / kMb;
        const double textMb = double(frames.size()) / kMb;
        AState.counters["text_MB"] = textMb;
        AState.counters["peak_MB"] = peakMb;
        std::printf("%d orders of 200 KB, the window %s: %.1f MB of text, %.1f MB at the peak "
                    "(bound of parsed events: %.0f MB)\n",
                    kOrders, AIsBusy ? "busy until all are read" : "taking them as they come",
                    textMb, peakMb, double(TSocketIoChannel::kMaxParsedBytes) / kMb);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!TAllocationWatch::IsAvailable()) {
        std::printf("memory is counted through the sanitizer's allocator: run this from the "
                    "sanitizer build\n");
        return 0;
    }
    for (size_t i = 0; i < Shapes().size(); ++i) {
        for (const bool isReply : {false, true}) {
            const std::string name =
                std::string(isReply ? "Hostile/Reply/" : "Hostile/Event/") + std::to_string(i);
            benchmark::RegisterBenchmark(name.c_str(), [i, isReply](benchmark::State &s) {
                AnEventOfEachShape(s, i, isReply);
            })->Iterations(1);
        }
    }
    for (size_t i = 0; i < AcceptedShapes().size(); ++i) {
        const std::string name = "Hostile/Accepted/" + std::to_string(i);
        benchmark::RegisterBenchmark(name.c_str(), [i](benchmark::State &s) {
            AnAcceptedEvent(s, i);
        })->Iterations(1);
    }
    for (const bool isBusy : {true, false}) {
        const std::string name = std::string("Hostile/OrderBurst/") + (isBusy ? "Busy" : "Free");
        benchmark::RegisterBenchmark(name.c_str(), [isBusy](benchmark::State &s) {
            AnOrderBurst(s, isBusy);
        })->Iterations(1);
    }
    benchmark::RegisterBenchmark("Hostile/TinyEventFlood", ATinyEventFlood)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
