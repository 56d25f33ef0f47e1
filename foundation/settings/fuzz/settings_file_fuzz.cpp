// The settings file: any bytes as the program's settings file, read the way the program starts
// (load, conversion of older layouts, save), then through the typed settings and the device
// lists, and saved again. Beside "no crash, no sanitizer report": the text reader never throws,
// what a save writes reads back as the same document, and the file on disk is what was saved.

#include "UAppSettings.Bases.h"
#include "UAppSettings.Default.h"
#include "ULoggers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Memory-backed storage when the machine has it: every run writes and renames files.
QTemporaryDir &Folder()
{
    static QTemporaryDir folder = [] {
        if (QDir(QStringLiteral("/dev/shm")).exists())
            return QTemporaryDir(QStringLiteral("/dev/shm/dalvenor-settings-fuzz-XXXXXX"));
        return QTemporaryDir();
    }();
    return folder;
}

QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text reader alone: what a save writes reads back as the same document.
void CheckTextRoundTrip(const QByteArray &ABytes)
{
    bool validText = true;
    const TAppSettingBase::TJson document = TAppSettingBase::ParseSettingText(ABytes, validText);
    if (document.is_discarded())
        return;
    if (!document.is_object())
        std::abort();
    const QByteArray saved = TAppSettingBase::SettingText(document);
    bool savedValid = false;
    const TAppSettingBase::TJson reread = TAppSettingBase::ParseSettingText(saved, savedValid);
    if (reread.is_discarded() || !savedValid || TAppSettingBase::SettingText(reread) != saved)
        std::abort();
}

void ReadThroughTheProgramsSettings(const QString &APath)
{
    TDefaultAppSetting settings(APath);
    (void)settings.MonitorIndex();
    (void)settings.ScreenScale();
    (void)settings.UserId();
    (void)settings.Password();
    (void)settings.MainAddressType();
    (void)settings.SubAddressType();
    (void)settings.AddressSearchType();
    (void)settings.StyleName();
    (void)settings.SoundEffectVolume();
    (void)settings.WidgetType();
    (void)settings.NotPrintOrderAgencyIds();
    (void)settings.IsPrintableOrderAgencyId(QStringLiteral("agency"));
    (void)settings.GetAllPrinterSettings();
    (void)settings.GetAllCidSettings();
    for (int i = 0; i < std::min(settings.PrinterCount(), 4); ++i)
        (void)settings.GetPrinterDeviceSetting(i).ToJson();
    for (int i = 0; i < std::min(settings.CidDeviceCount(), 4); ++i)
        (void)settings.GetCidDeviceSetting(i);
    (void)settings.ToJsonExceptPassword();
    settings.SaveSettingFile();
    if (ReadAll(APath) != TAppSettingBase::SettingText(settings.ToJson()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // No file or server logger: what the inputs cause is logged to nowhere.
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *AData, size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
    CheckTextRoundTrip(bytes);

    QDir folder(Folder().path());
    const QString path = folder.filePath(QStringLiteral("appSettings.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size())
            std::abort();
    }
    ReadThroughTheProgramsSettings(path);
    // Files kept aside (unreadable, damaged text) would pile up over the run.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
    return 0;
}
