// The bookmark file of the simple address search: any bytes as "bookmark.json", rewritten from an
// older form and then read. Beside "no crash, no sanitizer report": a file that is not read is
// kept aside (never left to be replaced), and one that is read is written back the same way it
// reads again.

#include "UAddressBookmarks.h"
#include "UAddressSimpleSearches.h"
#include "ULoggers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir &Folder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    return Folder().isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    QDir folder(Folder().path());
    const QString path = folder.filePath(QStringLiteral("bookmark.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(AData), static_cast<qint64>(ASize))
                   != static_cast<qint64>(ASize))
            std::abort();
    }
    const TAddressBookmarkFile bookmarks(path);
    bookmarks.Migrate();
    TAddressSimpleSearchList list;
    if (bookmarks.Load(list)) {
        if (!bookmarks.Save(list))
            std::abort();
        TAddressSimpleSearchList again;
        if (!bookmarks.Load(again) || again.Count() != list.Count())
            std::abort();
    } else if (QFile::exists(path)) {
        std::abort(); // an unreadable file stays where a save would replace it
    }
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
    return 0;
}
