#pragma once

#include "UFrmShowUpdates.h"

// A new version must be installed: the popup plays the popup sound when shown and ends only
// through its restart button (no cancel, no Esc, no press on the dimmed area).
class TFrmShowMandatoryUpdates final : public TUpdateNoticePopup
{
    Q_OBJECT
public:
    explicit TFrmShowMandatoryUpdates(const TCreateArgs &AArgs);

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
};
