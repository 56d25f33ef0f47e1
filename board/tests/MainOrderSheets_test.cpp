// The main window's new-order sheets on a cache folder of their own, without a main window: the
// sheet selected after one goes, the lone empty sheet giving way to the calls' sheets, a sheet
// whose file cannot be written told once, and the sheet of a made order that came back from its
// file going with it.

#include "MainWindowDouble.h"
#include "NotificationTests.h"
#include "WindowTests.h"

#include "UMainOrderSheets.h"
#include "UNewOrderSheetCaches.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UStoreCustomerAddresses.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSheetsStoreId = 101;

class MainOrderSheets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shown as the program's is: what it tells stands in it.
        Main.show();
        auto cache = std::make_unique<TNewOrderSheetCache>(Temps.path());
        TMainOrderSheets::THost host;
        host.Window = &Main;
        host.IsTerminating = [] { return false; };
        host.CurrentStoreId = [] { return kSheetsStoreId; };
        host.MakePage = [] {};
        host.PageOnTop = [this] { return PageOnTop; };
        host.ShowPageWith = [this](TOrder *ASheet) { Shown.push_back(ASheet); };
        host.ReleaseEditors = [] {};
        // The popups close at the next turn, as a modal run that returns does.
        host.CloseAllPopups = [this](std::function<void()> AThen) {
            Closings.push_back(std::move(AThen));
        };
        Sheets = std::make_unique<TMainOrderSheets>(std::move(host), std::move(cache));
        Messages.On<UmDeleteSavedNewOrder>([this](UmDeleteSavedNewOrder &AMsg) {
            Sheets->DeleteSaved(dynamic_cast<const TOrder *>(AMsg.Order), AMsg.StoreId);
        });
    }
    // Runs what waited for the popups to close.
    void PopupsClosed()
    {
        for (const auto &then : std::exchange(Closings, {}))
            then();
    }
    TOrder *SheetWithPhone(const QString &APhone)
    {
        TOrder *sheet = Sheets->Add();
        sheet->SetOrdererPhone(APhone);
        return sheet;
    }
    [[nodiscard]] QStringList Phones()
    {
        QStringList phones;
        for (const TOrder *sheet : Sheets->Sheets())
            phones.append(sheet->GetOrdererPhone());
        return phones;
    }

    TWindowKit Kit;
    TKitMainForm Main;
    TMainWindowDouble Messages;
    QTemporaryDir Temps;
    std::unique_ptr<TMainOrderSheets> Sheets;
    bool PageOnTop = false;
    std::vector<TOrder *> Shown;
    std::vector<std::function<void()>> Closings;
};

// Three sheets A, B and C; one is selected and one goes.
struct TRemoveCase
{
    const char *Name;
    int Selected; // index, -1: none
    int Removed;
    const char *SelectedAfter; // its phone, empty: none
};

void PrintTo(const TRemoveCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainOrderSheetRemoval : public MainOrderSheets,
                              public ::testing::WithParamInterface<TRemoveCase>
{
};

// The calls made into sheets over the sheets there were.
struct TCallsCase
{
    const char *Name;
    std::vector<const char *> Before; // the sheets' phones ("": an empty sheet)
    bool WriteNow;
    std::vector<const char *> After;
};

void PrintTo(const TCallsCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainOrderSheetCalls : public MainOrderSheets, public ::testing::WithParamInterface<TCallsCase>
{
};

} // namespace

TEST_P(MainOrderSheetRemoval, TheNextSheetElseThePreviousOneIsSelected)
{
    const TRemoveCase &removal = GetParam();
    std::vector<TOrder *> sheets;
    for (const char *phone : {"A", "B", "C"})
        sheets.push_back(SheetWithPhone(QString::fromLatin1(phone)));
    Sheets->Select(removal.Selected >= 0 ? sheets[static_cast<std::size_t>(removal.Selected)]
                                         : nullptr);
    Sheets->Remove(sheets[static_cast<std::size_t>(removal.Removed)]);
    EXPECT_EQ(Sheets->Sheets().Count(), 2);
    EXPECT_EQ(Sheets->Selected() ? Sheets->Selected()->GetOrdererPhone() : QString(),
              QString::fromLatin1(removal.SelectedAfter));
    EXPECT_EQ(Messages.Count(UmDeleteSavedNewOrder::Id), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainOrderSheetRemoval,
                         ::testing::Values(TRemoveCase{"selected_first", 0, 0, "B"},
                                           TRemoveCase{"selected_middle", 1, 1, "C"},
                                           TRemoveCase{"selected_last", 2, 2, "B"},
                                           TRemoveCase{"another_one", 0, 2, "A"},
                                           TRemoveCase{"none_selected", -1, 1, ""}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainOrderSheets, TheOnlySheetGoingLeavesNoneSelected)
{
    TOrder *only = SheetWithPhone(QStringLiteral("A"));
    Sheets->Select(only);
    // On the page the page is shown again; elsewhere the left menu counts the sheets again.
    PageOnTop = true;
    Sheets->Remove(only);
    EXPECT_EQ(Sheets->Sheets().Count(), 0);
    EXPECT_EQ(Sheets->Selected(), nullptr);
    EXPECT_EQ(Messages.Count(UmShowCreateOrders::Id), 1);
    EXPECT_EQ(Messages.Count(UmRefreshLeftMenu::Id), 0);
}

TEST_P(MainOrderSheetCalls, TheLoneEmptySheetGivesWayAndWriteNowOpensTheFirstCall)
{
    const TCallsCase &calls = GetParam();
    for (const char *phone : calls.Before)
        SheetWithPhone(QString::fromLatin1(phone));
    TStoreCustomerAddresses addresses;
    for (const char *phone : {"01011112222", "01033334444"}) {
        auto *address = new TStoreCustomerAddress();
        address->SetPhone(QString::fromLatin1(phone));
        addresses.AddItem(address);
    }
    UmCreateCidOrders message;
    message.WriteNow = calls.WriteNow;
    Sheets->OpenCalls(addresses, message);
    QStringList after;
    for (const char *phone : calls.After)
        after.append(QString::fromLatin1(phone));
    EXPECT_EQ(Phones(), after);
    EXPECT_EQ(addresses.Count(), 0);
    // With WriteNow the first call's sheet opens once the popups have closed.
    EXPECT_TRUE(Shown.empty());
    PopupsClosed();
    if (calls.WriteNow) {
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0]->GetOrdererPhone(), QStringLiteral("01011112222"));
        EXPECT_EQ(message.SelectedOrder, Shown[0]);
    } else {
        EXPECT_TRUE(Shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainOrderSheetCalls,
    ::testing::Values(
        TCallsCase{"over_an_empty_sheet", {""}, false, {"01011112222", "01033334444"}},
        TCallsCase{"over_a_written_sheet",
                   {"01099990000"},
                   false,
                   {"01099990000", "01011112222", "01033334444"}},
        TCallsCase{"over_two_sheets_one_empty",
                   {"", "01099990000"},
                   false,
                   {"", "01099990000", "01011112222", "01033334444"}},
        TCallsCase{"written_now", {""}, true, {"01011112222", "01033334444"}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainOrderSheets, ASheetThatCannotBeKeptIsToldOnceUntilOneIsKeptAgain)
{
    TRecordedSounds heard;
    bool writes = false;
    Sheets->Cache().BeforeCommit = [&writes] {
        if (!writes)
            throw std::runtime_error("the disk is full");
    };
    TOrder *sheet = SheetWithPhone(QStringLiteral("01011112222"));
    const auto toasts = [&heard] {
        return std::count(heard.Played.begin(), heard.Played.end(),
                          TSoundEffectType::sftToastWarning);
    };
    Sheets->Save(sheet);
    Sheets->Save(sheet);
    EXPECT_EQ(toasts(), 1);
    writes = true;
    Sheets->Save(sheet);
    writes = false;
    Sheets->Save(sheet);
    EXPECT_EQ(toasts(), 2);
}

TEST_F(MainOrderSheets, TheSheetOfAMadeOrderBackFromItsFileGoesWithIt)
{
    TOrder *sheet = SheetWithPhone(QStringLiteral("01011112222"));
    Sheets->Save(sheet);
    ASSERT_FALSE(sheet->CacheFileName().isEmpty());
    // The order is being made from a copy of the sheet; the sheet is let go meanwhile and the
    // store entered again, which brings it back from its file.
    TOrder made;
    made.FromModel(*sheet, TAssignOp::aoCopy);
    made.SetCacheFileName(sheet->CacheFileName());
    Sheets->Clear();
    Sheets->Restore();
    ASSERT_EQ(Phones(), QStringList{QStringLiteral("01011112222")});
    // The order is made: its file goes, and the sheet back from it too.
    Sheets->DeleteSaved(&made, 0);
    EXPECT_EQ(Sheets->Sheets().Count(), 0);
    Sheets->Restore();
    EXPECT_EQ(Sheets->Sheets().Count(), 0);
}
