#pragma once

// When a popup advertisement or the advertisement-consent popup may be shown again to a login
// id, kept in "advertisementReminders.json" in the program's folder. GUI thread only; reading
// and writing never raise (a failed read leaves the list empty).

#include "UTypes.Base.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

inline const QString kAdvertisementIdPopupAdvertisement =
    QStringLiteral("ADVERTISEMENT_ID_POPUP_ADVERTISEMENT");
inline const QString kAdvertisementIdAgreeAdvertisementConsent =
    QStringLiteral("ADVERTISEMENT_ID_AGREE_ADVERTISEMENT_CONSENT");

class TAdvertisementReminder final
{
public:
    QString AdvertisementId;
    QString LoginId;
    TDateTime RemindAt = 0; // local time

    void Clear();
    // Takes "advertisementId" and "loginId" only when they are strings, "remindAt" only when it
    // is a number (Unix ms); the rest keeps its value.
    void FromJson(const nlohmann::ordered_json &AJson);
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
    void FromReminder(const TAdvertisementReminder &AReminder);
};

class TAdvertisementReminders final
{
public:
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] TAdvertisementReminder *Items(int AIndex) const
    {
        return FItems.at(static_cast<std::size_t>(AIndex)).get();
    }
    // Takes ownership; returns the reminder.
    TAdvertisementReminder *Add(std::unique_ptr<TAdvertisementReminder> AReminder);
    // Takes the reminder out of the list and frees it; false when the list does not hold it.
    bool Remove(TAdvertisementReminder *AReminder);
    // Frees every reminder.
    void ClearList();

    // The first reminder with exactly these ids (the list keeps it), else nullptr.
    [[nodiscard]] TAdvertisementReminder *GetReminder(const QString &AAdvertisementId,
                                                      const QString &ALoginId) const;
    // That reminder's RemindAt, else 0.
    [[nodiscard]] TDateTime GetRemindAt(const QString &AAdvertisementId,
                                        const QString &ALoginId) const;
    // Copies of the login id's reminders, in list order.
    [[nodiscard]] std::unique_ptr<TAdvertisementReminders>
    GetReminders(const QString &ALoginId) const;

    // {"advertisementReminders": [...]}; elements that are not objects are skipped.
    void FromJson(const nlohmann::ordered_json &AJson);
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    // Replaces the list with the file's reminders; no file leaves the list empty.
    void ReadFromLocal();
    // Replaces the file atomically.
    void SaveToLocal() const;
    // The program's folder + "/advertisementReminders.json".
    [[nodiscard]] static QString FilePath();

private:
    std::vector<std::unique_ptr<TAdvertisementReminder>> FItems;
};

// The program's reminders, created on first use. GUI thread.
[[nodiscard]] TAdvertisementReminders &AdvertisementReminders();
