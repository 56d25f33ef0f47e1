#pragma once

// The store messages kept on disk ("storeMessages.json" in the program's folder): ready-made
// texts for riders from before the server kept them. They are read into the one list
// StoreMessages() and moved to the server once (see UStorePredefinedRiderMessages.h).
// GUI thread only; the file operations are synchronous and never raise.

#include "UFendixModel.Bases.h"

#include <QString>

class TStoreMessage : public TFendixModelBase
{
public:
    enum : int { kStoreMessageId, kStoreMessage, kFieldCount };

    TStoreMessage();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStoreMessageId() const { return GetInt(kStoreMessageId); }
    void SetStoreMessageId(int AValue) { SetInt(kStoreMessageId, AValue); }
    // The text shown to the user.
    [[nodiscard]] QString GetStoreMessage() const { return GetString(kStoreMessage); }
    void SetStoreMessage(const QString &AValue) { SetString(kStoreMessage, AValue); }
};

class TStoreMessageList : public TFendixModelList<TStoreMessage>
{
public:
    // Loads the file into the list, sorted by id. No file: the list keeps what it held. An
    // empty file is first filled with the default messages. A file that cannot be read or is
    // not an array of messages is logged ("STOREMESSAGE_READ_FAILED") and the list kept.
    void ReadStoreMessageList();
    // Writes the list over the file (atomically); a failure is logged ("STOREMESSAGE_SAVE_FAILED").
    void SaveStoreMessageList();
    // Deletes the file if it exists; the list in memory is kept. False when the file could not
    // be deleted (logged as "STOREMESSAGE_DELETE_FAILED").
    bool ClearLocalData();
    // The first visible message with that id, else nullptr.
    [[nodiscard]] TStoreMessage *GetStoreMessageById(int AStoreMessageId) const;

    // The file's path: the program's folder + "/storeMessages.json".
    [[nodiscard]] static QString FilePath();
    // The default content (the "json_storeMessages" resource); empty when it cannot be read.
    [[nodiscard]] static QString DefaultContent();
};

// The program's store messages, created on first use. GUI thread.
[[nodiscard]] TStoreMessageList &StoreMessages();
