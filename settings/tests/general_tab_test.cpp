// The general tab's own services: the desktop's autostart entry in a temporary configuration
// folder, and the automatic sign-in, which keeps the session's token in the credential store and
// never the password's digest in the settings file.

#include "support/SettingsTestSupport.h"

#include "UAppSettings.h"
#include "UCredentialStores.h"
#include "UFendixToggleSwitches.h"
#include "UFrameSettingsGeneral.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UProgramAutoStarts.h"
#include "UUsers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using GeneralSettings::TSettingsTab;

// XDG_CONFIG_HOME in a folder of its own for the object's lifetime.
class TScopedConfigHome final
{
public:
    // The old value is read in the initializer list, before the body overwrites it.
    TScopedConfigHome() : FPrevious(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", Dir.path().toUtf8());
    }
    ~TScopedConfigHome()
    {
        // qgetenv gives an empty array for a variable that is not set, so empty here means
        // removing the variable again and not setting it to an empty text.
        if (FPrevious.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FPrevious);
    }
    // Public, so that tests can compare paths with it and put files of their own into the folder.
    // It is removed with the object, after the destructor's body has restored the variable.
    QTemporaryDir Dir;

private:
    QByteArray FPrevious;
};

// Gives an empty text when the entry cannot be opened, so a missing entry fails a test's content
// check and needs no handling of its own.
QString EntryText()
{
    QFile file(ProgramAutoStart::EntryPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProgramAutoStart, TheEntryStartsTheProgramWithItsPathQuotedAndGoesAgain)
{
    TScopedConfigHome home;
    // The entry path follows XDG_CONFIG_HOME as it is now, so the tests never touch the desktop's
    // real autostart folder while a TScopedConfigHome lives.
    EXPECT_EQ(ProgramAutoStart::EntryPath(), home.Dir.path() + "/autostart/dalvenor.desktop");
    const struct
    {
        QString Program;
        QString Exec;
    } cases[] = {
        {QStringLiteral("/opt/dalvenor/Dalvenor"),
         QStringLiteral("Exec=\"/opt/dalvenor/Dalvenor\"")},
        {QStringLiteral("/home/가게 1/bin/Dalvenor"),
         QStringLiteral("Exec=\"/home/가게 1/bin/Dalvenor\"")},
        // A quote, a dollar, a field code's per cent and a backslash stay themselves.
        {QStringLiteral("/t/a\"b$c%d\\e"),
         QStringLiteral("Exec=\"/t/a\\\\\"b\\\\$c%%d\\\\\\\\e\"")},
    };
    // In the last case the quote becomes two backslashes and a quote, the dollar two backslashes
    // and a dollar, the per cent two of them, and the single backslash four. The doubling comes
    // from two rounds of escaping, one for the quoted argument and one for the entry's string
    // value. The entry is not removed between cases, so Enable also has to replace an existing
    // one.
    for (const auto &c : cases) {
        QString error;
        ASSERT_TRUE(ProgramAutoStart::Enable(c.Program, error)) << error.toStdString();
        EXPECT_TRUE(ProgramAutoStart::IsEnabled());
        // Compared line by line, so an Exec with something before or after it on its line would
        // not pass.
        const QStringList lines = EntryText().split(u'\n');
        EXPECT_TRUE(lines.contains(QStringLiteral("[Desktop Entry]")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
        EXPECT_TRUE(lines.contains(c.Exec)) << EntryText().toStdString();
    }
    QString error;
    EXPECT_TRUE(ProgramAutoStart::Disable(error));
    EXPECT_FALSE(ProgramAutoStart::IsEnabled());
    EXPECT_FALSE(QFile::exists(ProgramAutoStart::EntryPath()));
    // Nothing there: nothing to remove, and no failure.
    EXPECT_TRUE(ProgramAutoStart::Disable(error));
    // A line break would start a line of its own in the entry.
    EXPECT_FALSE(ProgramAutoStart::Enable(QStringLiteral("/t/a\nX-Other=1"), error));
    // The refused path must leave no entry behind; the one from the cases was removed above.
    EXPECT_FALSE(ProgramAutoStart::IsEnabled());
}

// Opens the general tab for each test in the constructor. A test that changes the surroundings
// afterwards, such as the configuration folder, can call RefreshSettings(true) to make the tab
// look again.
class GeneralTab : public ::testing::Test, public SettingsPageFixture
{
protected:
    GeneralTab()
    {
        Open(TSettingsTab::stGeneral);
        Tab = TabOf<TFrameSettingsGeneral>(TSettingsTab::stGeneral);
    }
    ~GeneralTab() override
    {
        // CurrentUser() is shared by the tests, so a login, token or digest left in it would give
        // the next test a session it did not ask for.
        TUser *user = CurrentUser();
        user->SetLoginId(QString());
        user->SetRefreshToken(QString());
        user->SetPassword(QString());
    }
    // An empty text stands for no toast, so a test can compare without asking for the toast first.
    QString ShownToast() const
    {
        const TFrmToastMessage *toast = TFrmToastMessage::Instance();
        return toast != nullptr ? toast->Message() : QString();
    }

    TFrameSettingsGeneral *Tab = nullptr;
};

TEST_F(GeneralTab, AutoStartWritesAndRemovesTheEntryAndShowsWhatIsThere)
{
    // Set after the fixture has opened the tab, hence the RefreshSettings(true) below before the
    // first check.
    TScopedConfigHome home;
    // Replaces the program's own path, which would be the test's executable, with a fixed one the
    // entry can be compared with.
    Tab->ProgramFile = [] { return QStringLiteral("/opt/dalvenor/Dalvenor"); };
    Tab->RefreshSettings(true);
    EXPECT_FALSE(Tab->toggleProgramAutoExecute->Checked());
    ClickOn(Tab->toggleProgramAutoExecute);
    EXPECT_TRUE(ProgramAutoStart::IsEnabled());
    EXPECT_TRUE(EntryText().contains(QStringLiteral("Exec=\"/opt/dalvenor/Dalvenor\"")));
    EXPECT_EQ(
        SettingsTests::ValueAt(SettingsTests::SettingsFile(), "general.use-program-auto-execute"),
        true);
    ClickOn(Tab->toggleProgramAutoExecute);
    EXPECT_FALSE(ProgramAutoStart::IsEnabled());
    EXPECT_EQ(
        SettingsTests::ValueAt(SettingsTests::SettingsFile(), "general.use-program-auto-execute"),
        false);
    // An entry the desktop holds shows switched on, whatever the file says.
    QString error;
    // Written past the tab, while the settings file still says false from the second click; the
    // refreshed switch must follow the entry.
    ASSERT_TRUE(ProgramAutoStart::Enable(QStringLiteral("/opt/dalvenor/Dalvenor"), error));
    Tab->RefreshSettings(true);
    EXPECT_TRUE(Tab->toggleProgramAutoExecute->Checked());
}

TEST_F(GeneralTab, AnAutoStartThatCannotBeWrittenSaysSoAndShowsTheRealState)
{
    TScopedConfigHome home;
    // The autostart folder cannot be made: a file stands where it would.
    QFile blocker(home.Dir.filePath(QStringLiteral("autostart")));
    // Opening for writing creates the file, and a folder cannot be made under a name a file
    // already has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ClickOn(Tab->toggleProgramAutoExecute);
    // The switch goes back and the setting stays off, so neither claims an autostart the desktop
    // does not have.
    EXPECT_FALSE(Tab->toggleProgramAutoExecute->Checked());
    EXPECT_FALSE(AppSettings().Default().UseProgramAutoExecute());
    EXPECT_EQ(ShownToast(),
              LocaleText(QStringLiteral("text.Settings.SettingsGeneral.errorProgramAutoExecute")));
}

TEST_F(GeneralTab, AutoLoginKeepsTheSessionTokenAndNeverTheDigest)
{
    QTemporaryDir folder;
    // Declared after its folder, so the store is destroyed before the folder is removed.
    TFileCredentialStore store(folder.path());
    // Hands out a reference, so the tab writes to the very store the test reads from.
    Tab->CredentialStoreSource = [&store]() -> ICredentialStore & { return store; };
    const QString digest =
        QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    TUser *user = CurrentUser();
    user->SetLoginId(QStringLiteral("store01"));
    user->SetRefreshToken(QStringLiteral("refresh-token-1"));
    user->SetPassword(digest);
    // An older version's digest in the file goes as well.
    AppSettings().Default().SetPassword(digest);
    AppSettings().Default().SaveSettingFile();

    ClickOn(Tab->toggleAutoLogin);
    nlohmann::ordered_json file = SettingsTests::SettingsFile();
    EXPECT_EQ(SettingsTests::ValueAt(file, "user.auto-login"), true);
    EXPECT_EQ(SettingsTests::ValueAt(file, "user.user-password"), "");
    // Searches the whole file's text, so the digest is found under whatever key it might have been
    // written.
    EXPECT_EQ(file.dump().find(digest.toStdString()), std::string::npos);
    EXPECT_EQ(AppSettings().Default().UserId(), QStringLiteral("store01"));
    // The token is filed under the login id, which the settings file keeps as the user's id.
    EXPECT_EQ(store.Load(QStringLiteral("store01")), QStringLiteral("refresh-token-1"));

    ClickOn(Tab->toggleAutoLogin);
    file = SettingsTests::SettingsFile();
    EXPECT_EQ(SettingsTests::ValueAt(file, "user.auto-login"), false);
    EXPECT_EQ(SettingsTests::ValueAt(file, "user.user-password"), "");
    // Switching off removes the token from the store as well, not just the flag from the file.
    EXPECT_FALSE(store.Load(QStringLiteral("store01")).has_value());
}

TEST_F(GeneralTab, AutoLoginWithoutASessionToKeepStaysOffAndSaysSo)
{
    QTemporaryDir folder;
    TFileCredentialStore store(folder.path());
    Tab->CredentialStoreSource = [&store]() -> ICredentialStore & { return store; };
    // A login id alone is not enough: no refresh token is set, so there is nothing to keep, and
    // the switch must fall back to off.
    CurrentUser()->SetLoginId(QStringLiteral("store01"));
    ClickOn(Tab->toggleAutoLogin);
    EXPECT_FALSE(Tab->toggleAutoLogin->Checked());
    EXPECT_EQ(SettingsTests::ValueAt(SettingsTests::SettingsFile(), "user.auto-login"), false);
    EXPECT_EQ(ShownToast(),
              LocaleText(QStringLiteral("text.Settings.SettingsGeneral.errorAutoLogin")));
}

} // namespace
