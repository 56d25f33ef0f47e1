#pragma once

// The first-start wizard: the pages for each road (the very first start, sign-up asked for at
// the login window, a signed-in user without a store) in one page wizard window. The wizard
// ends with OK (a store user was made and the user signed in again), Cancel (closed), or with
// the road back to the login window (200: back, 201: account made, sign in by hand), which
// the sign-in road then takes (never a login window inside the wizard's run). GUI thread only.

#include "UComponentTypes.h"
#include "USignInRoutes.h"

class TDefaultAppSetting;
class TFrmPageWizard;

class TPageFirstStart final
{
public:
    TPageFirstStart() = delete;

    // Runs the wizard with the program's settings, and the login window after it when the
    // wizard asks for it, and so on. True when a user is signed in with a store user.
    static bool Execute(TFirstStartType AType);
    // Shows one wizard of AType modally with ASettings and gives its result.
    static TModalResult Run(TFirstStartType AType, TDefaultAppSetting &ASettings);
    // A wizard with the pages of AType, not shown yet; the caller owns it.
    [[nodiscard]] static TFrmPageWizard *CreateWizard(TFirstStartType AType,
                                                      TDefaultAppSetting &ASettings);
};
