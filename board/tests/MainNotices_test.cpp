// The main window's notices on the stand-in, without a main window: the new notices counted for
// the store light the bell and are told by an alarm once for a count told already (again after
// another sign-in), a count asked before a new notice arrived changes nothing when it answers,
// and the rider messages not read yet are kept once each.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"

#include "UDataAccess.GraphQLModules.h"
#include "UMainNotices.h"
#include "UStoreUsers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class MainNotices : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        TMainNotices::THost host;
        host.Window = &Window;
        host.IsTerminating = [] { return false; };
        host.SignInSerial = [this] { return SignInSerial; };
        host.ImageChanged = [this](int AImage) { Images.push_back(AImage); };
        Notices = std::make_unique<TMainNotices>(std::move(host));
    }
    // Counts the store's new notices again (with the alarm) and waits for the answer.
    void CountAgain()
    {
        const std::size_t before = Images.size();
        UmRefreshNotices count;
        count.ShowAlarm = true;
        Notices->Refresh(count);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Images.size() > before; })) << DumpLogs();
    }
    [[nodiscard]] int Alarms() const { return Main.Count(UmAddAlarm::Id); }

    TMainWindowDouble Main;
    QWidget Window;
    std::unique_ptr<TMainNotices> Notices;
    quint64 SignInSerial = 1;
    std::vector<int> Images;
};

} // namespace

TEST_F(MainNotices, AnUnchangedCountIsToldOnceUntilAnotherSignIn)
{
    // The demo store has unread notices.
    CountAgain();
    EXPECT_EQ(Notices->Image(), 1);
    EXPECT_EQ(Alarms(), 1);
    CountAgain();
    EXPECT_EQ(Alarms(), 1);
    // A new notice told by the server: its own alarm, and counted as told.
    UmRefreshNotices fresh;
    fresh.IsNewNotice = true;
    fresh.ShowAlarm = true;
    Notices->Refresh(fresh);
    EXPECT_EQ(Alarms(), 2);
    CountAgain();
    EXPECT_EQ(Alarms(), 2);
    ++SignInSerial;
    CountAgain();
    EXPECT_EQ(Alarms(), 3);
}

TEST_F(MainNotices, ACountAskedBeforeANewNoticeChangesNothingWhenItAnswers)
{
    Server->Control("delay", {{"operationName", "newNoticeCount"}, {"hold", true}, {"count", 1}});
    UmRefreshNotices count;
    count.ShowAlarm = true;
    Notices->Refresh(count);
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    UmSetNotificationIcon icon;
    icon.Index = 0;
    Notices->SetImageFromOutside(icon.Index);
    Server->Control("release");
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    ProcessEventsFor(20);
    EXPECT_EQ(Images, std::vector<int>{0});
    EXPECT_EQ(Alarms(), 0);
}

TEST_F(MainNotices, ARiderMessageNotReadYetIsKeptOnce)
{
    Notices->UpdateRiderMessage(31, true);
    Notices->UpdateRiderMessage(31, true);
    Notices->UpdateRiderMessage(32, true);
    EXPECT_EQ(Notices->NewRiderMessages(), (std::vector<double>{31, 32}));
    Notices->UpdateRiderMessage(31, false);
    Notices->UpdateRiderMessage(33, false);
    EXPECT_EQ(Notices->NewRiderMessages(), std::vector<double>{32});
}
