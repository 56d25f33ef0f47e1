// The program's small local files: any bytes as the advertisement reminders file or as the store
// messages file. The first byte picks the file, the rest is its content. Beside "no crash, no
// sanitizer report": a file that is read is written back so that it reads again the same, and a
// store messages file that is not read leaves the messages read before as they were.

#include "UAdvertisementReminders.h"
#include "ULoggers.h"
#include "UStoreMessages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir &DataFolder()
{
    static QTemporaryDir folder;
    return folder;
}

void WriteFile(const QString &APath, const QByteArray &AContent)
{
    QDir().mkpath(QFileInfo(APath).absolutePath());
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(AContent) != AContent.size())
        std::abort();
}

QStringList ReminderKeys(const TAdvertisementReminders &AReminders)
{
    QStringList keys;
    for (int i = 0; i < AReminders.Count(); ++i)
        keys.append(AReminders.Items(i)->AdvertisementId + QLatin1Char('\n')
                    + AReminders.Items(i)->LoginId);
    return keys;
}

void ReadReminders(const QByteArray &AContent)
{
    WriteFile(TAdvertisementReminders::FilePath(), AContent);
    TAdvertisementReminders reminders;
    reminders.ReadFromLocal();
    reminders.SaveToLocal();
    TAdvertisementReminders again;
    again.ReadFromLocal();
    if (ReminderKeys(again) != ReminderKeys(reminders))
        std::abort();
}

QStringList MessageTexts(const TStoreMessageList &AList)
{
    QStringList texts;
    for (const TStoreMessage *message : AList)
        texts.append(QString::number(message->GetStoreMessageId()) + QLatin1Char('\n')
                     + message->GetStoreMessage());
    // Messages of one id may come in either order.
    std::sort(texts.begin(), texts.end());
    return texts;
}

void ReadStoreMessages(const QByteArray &AContent)
{
    TStoreMessageList list;
    if (!list.FromJsonString(QStringLiteral(R"([{"storeMessageId": 1, "storeMessage": "a"}])")))
        std::abort();
    const QStringList before = MessageTexts(list);
    WriteFile(TStoreMessageList::FilePath(), AContent);
    list.ReadStoreMessageList();
    const QStringList read = MessageTexts(list);
    if (read == before)
        return; // not read, or read as the same one message
    list.SaveStoreMessageList();
    TStoreMessageList again;
    again.ReadStoreMessageList();
    if (MessageTexts(again) != read)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!DataFolder().isValid())
        return 1;
    // Before anything asks for the data folder: it is read once.
    qputenv("XDG_DATA_HOME", DataFolder().path().toUtf8());
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    if (ASize == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char *>(AData + 1),
                             static_cast<qsizetype>(ASize - 1));
    if ((AData[0] & 1) == 0)
        ReadReminders(content);
    else
        ReadStoreMessages(content);
    return 0;
}
