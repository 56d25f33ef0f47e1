#pragma once

// The forgotten-ID road of the login window. Step 1: the user's name and mobile number; the
// server answers with the login IDs registered for them, masked. Step 2 lists them (most
// recently used first) and, after a code sent by text message was typed in time, lists the
// same IDs in full. A full ID is never shown before that check. The found IDs are the login
// window's list. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

class TFendixButton;
class TFendixEdit;
class TFendixImage;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TFendixScrollBar;
class TForgotLoginId;
class TForgotLoginIdList;
class TFrmLoginMain;

class TFrameForgotLoginId01 final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameForgotLoginId01(QWidget *AParent, TFrmLoginMain *AOwnerForm);

    // Keeps the list the search fills.
    void RefreshInfo(TForgotLoginIdList *ALoginIds);
    // Empties both boxes and hides the error line.
    void Clear();
    [[nodiscard]] bool Searching() const { return FSearching; }
    void FindLoginId();

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblDesc = nullptr;
    TFendixEdit *edtUserName = nullptr;
    TFendixEdit *edtUserPhone = nullptr;
    TFendixLabel *lblError = nullptr;
    TFendixButton *btnFindLoginId = nullptr;
    TFendixLinkLabel *linkLogin = nullptr;

private:
    void UpdateActions();

    TFrmLoginMain *FOwnerForm;
    TForgotLoginIdList *FForgotLoginIds = nullptr;
    bool FSearching = false;
};

// One found ID: the ID as the list holds it and when it was last used.
class TFrameLoginIdItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameLoginIdItem(QWidget *AParent);

    // A new row in AParent (scaled and styled with it).
    static TFrameLoginIdItem *Attach(QWidget *AParent);
    void RefreshInfo(const TForgotLoginId &AForgotLoginId);

    TFendixLabel *lblLoginId = nullptr;
    TFendixLabel *lblLastLoggedInDateTime = nullptr;
};

class TFrameForgotLoginId02 final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameForgotLoginId02(QWidget *AParent, TFrmLoginMain *AOwnerForm);

    // Shows the step as it starts: the verification button and its (empty) error panel.
    void Reset();
    // Keeps the list, the number and the name the search used and lists the IDs.
    void RefreshInfo(TForgotLoginIdList *AForgotLoginIds, const QString &AUserPhone,
                     const QString &AUserName);
    // The rows shown, in list order.
    [[nodiscard]] QList<TFrameLoginIdItem *> ShownRows() const;
    // Sends the code and, once the code popup accepted it, lists the full IDs.
    void VerifyMobile();

    TFendixLabel *lblTitle = nullptr;
    TFendixPanel *panelContent = nullptr;
    TFendixPanel *sbList = nullptr;
    TFendixScrollBar *sbVert = nullptr;
    TFendixPanel *panelTrick = nullptr;
    TFendixPanel *panelError = nullptr;
    TFendixImage *imgError = nullptr;
    TFendixLabel *lblError = nullptr;
    TFendixButton *btnMobileVerification = nullptr;
    TFendixButton *btnFindPassword = nullptr;
    TFendixLinkLabel *linkLogin = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void RebuildRows();
    void ScrollTo(int APosition);
    void ShowVerificationError(bool AShown);

    TFrmLoginMain *FOwnerForm;
    TForgotLoginIdList *FForgotLoginIdList = nullptr;
    QString FUserPhone;
    QString FUserName;
    int FPrevY = 0;
    int FPosition = 0;
    bool FVerifying = false;
    QList<TFrameLoginIdItem *> FrameLoinIdItemList; // rows, reused; children of sbList
};
