#pragma once

#include "UMainWindowNotices.h"

// The session has ended for good (the server no longer renews the sign-in): the popup says so
// and its one button, logout, ends it with mrOk; nothing else ends it. At most one is open
// (a second request answers mrAbort at once). GUI thread only.
class TFrmLogOutUserByRefreshTokenExpired final : public TOneButtonNotice
{
    Q_OBJECT
public:
    explicit TFrmLogOutUserByRefreshTokenExpired(const TCreateArgs &AArgs);

    static TModalResult ExecuteWith(QWidget *AParentForm);
};
