/*
 * Keeps the reminders as a list that owns them and moves that list to and from one JSON file.
 * ReadFromLocal replaces the whole list from disk, with the list's FromJson handing each array
 * element to a reminder's own FromJson; SaveToLocal goes the opposite way through ToJson. Adding,
 * removing or editing a reminder changes memory only, so a caller that wants the change to last
 * has to call SaveToLocal. Lookups scan the list from the front and compare both ids exactly.
 */
#include "UAdvertisementReminders.h"

#include "UConstants.h"
#include "UConvertUtils.h"
#include "UJsonLimits.h"
#include "URecordOperations.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

using json = nlohmann::ordered_json;

} // namespace

void TAdvertisementReminder::Clear()
{
    AdvertisementId.clear();
    LoginId.clear();
    RemindAt = 0;
}

void TAdvertisementReminder::FromJson(const json &AJson)
{
    if (!AJson.is_object())
        return;
    if (const auto it = AJson.find("advertisementId"); it != AJson.end() && it->is_string())
        AdvertisementId = QString::fromStdString(it->get<std::string>());
    if (const auto it = AJson.find("loginId"); it != AJson.end() && it->is_string())
        LoginId = QString::fromStdString(it->get<std::string>());
    if (const auto it = AJson.find("remindAt"); it != AJson.end() && it->is_number()) {
        // Read as a double so that whole and fractional numbers both pass: 1500.6 is rounded to
        // 1501 ms.
        const double ms = it->get<double>();
        // Rounding an infinity or NaN gives no usable integer, so such a value leaves RemindAt as
        // it was.
        if (std::isfinite(ms))
            RemindAt = TConvertUtil::UnixToDateTime(static_cast<std::int64_t>(std::llround(ms)));
    }
}

json TAdvertisementReminder::ToJson() const
{
    json result = json::object();
    result["advertisementId"] = AdvertisementId.toStdString();
    result["loginId"] = LoginId.toStdString();
    // Written in Unix ms, the unit FromJson reads; the two must change together.
    result["remindAt"] = TConvertUtil::DateTimeToUnix(RemindAt);
    return result;
}

void TAdvertisementReminder::FromReminder(const TAdvertisementReminder &AReminder)
{
    AdvertisementId = AReminder.AdvertisementId;
    LoginId = AReminder.LoginId;
    RemindAt = AReminder.RemindAt;
}

TAdvertisementReminder *
TAdvertisementReminders::Add(std::unique_ptr<TAdvertisementReminder> AReminder)
{
    // A null is refused because the scans below dereference each entry without checking it.
    if (!AReminder)
        return nullptr;
    FItems.push_back(std::move(AReminder));
    // The pointer is to the reminder itself, not to a place in the vector, so it survives later
    // additions and ends with Remove or ClearList.
    return FItems.back().get();
}

bool TAdvertisementReminders::Remove(TAdvertisementReminder *AReminder)
{
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        // Matched by address, not by ids, so an equal copy from GetReminders removes nothing here.
        if (it->get() == AReminder) {
            FItems.erase(it);
            return true;
        }
    }
    return false;
}

void TAdvertisementReminders::ClearList()
{
    FItems.clear();
}

TAdvertisementReminder *TAdvertisementReminders::GetReminder(const QString &AAdvertisementId,
                                                             const QString &ALoginId) const
{
    // Add does not refuse a second reminder with the same ids; the earlier one then wins.
    for (const auto &reminder : FItems) {
        if (reminder->AdvertisementId == AAdvertisementId && reminder->LoginId == ALoginId)
            return reminder.get();
    }
    return nullptr;
}

TDateTime TAdvertisementReminders::GetRemindAt(const QString &AAdvertisementId,
                                               const QString &ALoginId) const
{
    const TAdvertisementReminder *reminder = GetReminder(AAdvertisementId, ALoginId);
    // A 0 can mean no reminder or one whose time is 0; GetReminder tells them apart.
    return reminder ? reminder->RemindAt : 0;
}

std::unique_ptr<TAdvertisementReminders>
TAdvertisementReminders::GetReminders(const QString &ALoginId) const
{
    auto result = std::make_unique<TAdvertisementReminders>();
    for (const auto &reminder : FItems) {
        if (reminder->LoginId == ALoginId) {
            auto copy = std::make_unique<TAdvertisementReminder>();
            copy->FromReminder(*reminder);
            result->Add(std::move(copy));
        }
    }
    return result;
}

void TAdvertisementReminders::FromJson(const json &AJson)
{
    // Emptied before the checks, so a document of the wrong shape gives an empty list, not the old
    // one.
    ClearList();
    if (!AJson.is_object())
        return;
    const auto list = AJson.find("advertisementReminders");
    if (list == AJson.end() || !list->is_array())
        return;
    for (const json &element : *list) {
        if (!element.is_object())
            continue;
        auto reminder = std::make_unique<TAdvertisementReminder>();
        reminder->FromJson(element);
        Add(std::move(reminder));
    }
}

json TAdvertisementReminders::ToJson() const
{
    json list = json::array();
    for (const auto &reminder : FItems)
        list.push_back(reminder->ToJson());
    json result = json::object();
    result["advertisementReminders"] = std::move(list);
    return result;
}

QString TAdvertisementReminders::FilePath()
{
    return QDir(ProgramDataPath()).filePath(QStringLiteral("advertisementReminders.json"));
}

void TAdvertisementReminders::ReadFromLocal()
{
    const QString path = FilePath();
    // No file (never written, or deleted while the program runs) is no reminder: what an
    // earlier read left in the list goes too.
    if (!QFile::exists(path)) {
        ClearList();
        return;
    }
    try {
        const QByteArray text = ReadLocalFile(path);
        FromJson(ReadBoundedJson(text.toStdString()));
    } catch (const std::exception &) {
        // The exception may come after some reminders were added; this drops such a partial list.
        ClearList();
    }
}

void TAdvertisementReminders::SaveToLocal() const
{
    try {
        WriteLocalFileAtomically(FilePath(), IndentedJsonText(ToJson()));
    } catch (const std::exception &) {
        // Swallowed: a reminder not saved only means a popup may show again.
    }
}

TAdvertisementReminders &AdvertisementReminders()
{
    // The const fixes the pointer only; the list behind it stays changeable.
    static const std::unique_ptr<TAdvertisementReminders> list =
        std::make_unique<TAdvertisementReminders>();
    return *list;
}
