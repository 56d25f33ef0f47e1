#pragma once

// The contact centre's chat page for the signed-in user of a store, as the server issues it: the
// address carries a ticket the server keeps; the program adds nothing to it. GUI thread only.

#include "UFendixModel.Bases.h"

class TContactChatLink : public TFendixModelBase
{
public:
    enum : int { kUrl, kFieldCount };

    TContactChatLink();
    [[nodiscard]] static const TModelClass &ModelClass();

    // The page's address; empty unless it is an absolute https address with a host.
    [[nodiscard]] QString GetUrl() const;

    // Asks the server for the link of AStoreId's chat; the record is the callbacks' sender.
    void ReadContactChatLinkAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError);
};
