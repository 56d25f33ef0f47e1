#pragma once

#include "UMainWindowNotices.h"

// The server keeps failing: the popup says that the service is unavailable, and its one button,
// close the program, ends it with mrOk; nothing else ends it. At most one is open (a second
// request answers mrAbort at once). GUI thread only.
class TFrmBlockInternalServerError final : public TOneButtonNotice
{
    Q_OBJECT
public:
    explicit TFrmBlockInternalServerError(const TCreateArgs &AArgs);

    static TModalResult ExecuteWith(QWidget *AParentForm);
};
