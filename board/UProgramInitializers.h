#pragma once

#include "UTypes.Base.h"

#include <QString>

// Start-up chores of the program's own data folder: the default data files written when they are
// missing, and the purge of old delivery photos once a store is current. GUI thread.
class TProgramInitializer final
{
public:
    // The data folder ("<application data>/Marvento/Dalvenor" unless given).
    TProgramInitializer();
    explicit TProgramInitializer(QString ADataFolder);

    // Writes "appSettings.json", "bookmark.json" and "storeMessages.json" from the shipped
    // defaults, each only when it does not exist. A file that cannot be written is logged as a
    // warning and start-up goes on. The result is whether the settings file is in place.
    bool InitializeResources();

    // Deletes the current store's delivery photos ("Temps/<store id>/dropImage/<id>_<date>.jpg",
    // ".jpeg" or ".png", extensions as written) that are 32 days old or older on ANow. Always
    // true.
    bool InitializeAccountData(int AStoreId, TDateTime ANow);

    [[nodiscard]] const QString &DataFolder() const { return FDataFolder; }

private:
    bool WriteDefaultFile(const QString &AFileName, const QString &AResourceName,
                          const QString &ALogCode, const QString &ALogPrefix);

    QString FDataFolder;
};

// The program's initializer on the program data folder; made on first use. GUI thread.
[[nodiscard]] TProgramInitializer &ProgramInitializer();
