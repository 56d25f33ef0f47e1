// The rider chat with 500 messages, offscreen: the opening (the conversation built with its
// separators, every line laid out, the first picture painted) and one wheel notch of scrolling
// with the repaint (one frame), beside the repaint alone as the floor. A frame must stay under
// 16 ms; prints the figures and the ratio to the floor.

#include "BenchProgram.h"
#include "UConvertUtils.h"
#include "UFendixFormBases.h"
#include "UFrmShowRiderMessage.h"
#include "URiderMessagePresentations.h"
#include "USystemTimes.h"

#include <QDate>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMessages = 500;
const QSize kChatSize(696, 420);

TDateTime Day(int ADaysBack, int AMinute)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 14))) - ADaysBack
           + (8 * 60.0 + AMinute) / (24 * 60.0);
}

// 500 messages over five days, two riders taking turns each day, a long one now and then.
std::vector<TRiderChatEntry> Messages()
{
    static const QString kShort = QStringLiteral("네, 곧 도착합니다");
    static const QString kLong = QStringLiteral(
        "건물 정문은 밤 열 시 이후에 닫혀 있어서 옆쪽 주차장 입구로 들어오신 뒤 엘리베이터를 타고 "
        "12층으로 올라와 주세요. 음료는 흔들리지 않게 세워서 전해 주세요.");
    std::vector<TRiderChatEntry> messages;
    for (int i = 0; i < kMessages; ++i) {
        TRiderChatEntry entry;
        entry.Sender =
            i % 3 == 0 ? TDeliveryMessageSender::dmsStore : TDeliveryMessageSender::dmsRider;
        entry.RiderName =
            (i / 50) % 2 == 0 ? QStringLiteral("김라이더") : QStringLiteral("박라이더");
        entry.Text = i % 7 == 0 ? kLong : kShort;
        entry.CreatedAt = Day(4 - i / 100, i % 100);
        messages.push_back(entry);
    }
    return messages;
}

// A form holding the conversation as the chat does (its styles applied as a form applies them).
class TChatHost final : public TFendixFormBase
{
public:
    explicit TChatHost(QWidget *AParent = nullptr) : TFendixFormBase(AParent)
    {
        List = new TFrameRiderMessageList(this);
        resize(kChatSize);
    }
    void resizeEvent(QResizeEvent *AEvent) override
    {
        TFendixFormBase::resizeEvent(AEvent);
        List->setGeometry(rect());
    }
    TFrameRiderMessageList *List;
};

struct TFixture
{
    TFixture()
    {
        InstallKitHost(&ProgramKitHost());
        Clock = std::make_unique<TScopedLocalClock>(Day(0, 12 * 60));
        Source = Messages();
        Host.reset(TFendixFormBase::CreateForm<TChatHost>());
        ShowOffscreen(*Host);
        Chat = BuildRiderChat(Source, SystemNow());
        Host->List->SetChat(&Chat);
    }
    std::unique_ptr<TScopedLocalClock> Clock;
    std::vector<TRiderChatEntry> Source;
    TRiderChat Chat;
    std::unique_ptr<TChatHost> Host;
    QImage Frame{kChatSize, QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<TFixture> GFixture;

void BM_ChatPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    for (auto _ : AState) {
        f.Host->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_ChatPaint)->Unit(benchmark::kMillisecond);

// One wheel notch up (20 px), back to the end at the top, and the chat painted.
void BM_ChatScrollFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    TFrameRiderMessageList *list = f.Host->List;
    for (auto _ : AState) {
        if (list->Position() == 0)
            list->ScrollTo(list->ContentHeight());
        list->WheelScroll(120);
        f.Host->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_ChatScrollFrame)->Unit(benchmark::kMillisecond);

// The opening: the conversation built from the 500 messages read, every line laid out, the
// view at the end, the first picture painted.
void BM_ChatOpen(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    TRiderChat chat;
    for (auto _ : AState) {
        chat = BuildRiderChat(f.Source, SystemNow());
        f.Host->List->SetChat(&chat);
        f.Host->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
    f.Host->List->SetChat(&f.Chat);
}
BENCHMARK(BM_ChatOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchProgram(
        argc, argv, GFixture,
        [](const TBenchReporter &AReporter) {
            PrintFrameTimes(AReporter, {"BM_ChatScrollFrame", "BM_ChatOpen"}, "BM_ChatPaint",
                            "painting the chat alone");
        },
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true"});
}
