#pragma once

// Bringing over a store that used the maker's earlier agency program: the user signs in with
// that program's ID and password (sent in the form body of a verified TLS request, never in an
// address), the store registered for that account is read, this system's server is asked to
// transfer it, and the confirmation page follows. A refused transfer is explained by one of
// three messages. The typed password is used for the one request and kept nowhere. GUI thread
// only.

#include "USignInPages.h"
#include "USignInRules.h"

#include <memory>

class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TStore;

// The messages that explain a refused transfer: one frame each, lines of locale texts.
class TFrameTransferError : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameTransferError(QWidget *AParent, const QStringList &ALineKeys, int AHeight);
    // The design height the frame takes when shown.
    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }

private:
    int FDesignHeight;
};

class TFrameErrorStoreAlreadyMapped final : public TFrameTransferError
{
    Q_OBJECT
public:
    explicit TFrameErrorStoreAlreadyMapped(QWidget *AParent);
    static TFrameErrorStoreAlreadyMapped *Attach(QWidget *AParent);
};

class TFrameErrorBrandDistributor final : public TFrameTransferError
{
    Q_OBJECT
public:
    explicit TFrameErrorBrandDistributor(QWidget *AParent);
    static TFrameErrorBrandDistributor *Attach(QWidget *AParent);
};

class TFrameErrorInvalidAddress final : public TFrameTransferError
{
    Q_OBJECT
public:
    explicit TFrameErrorInvalidAddress(QWidget *AParent);
    static TFrameErrorInvalidAddress *Attach(QWidget *AParent);
};

class TFrameCreateStoreFromMarvento01 final : public TSignInPage
{
    Q_OBJECT
public:
    explicit TFrameCreateStoreFromMarvento01(QWidget *AParent = nullptr);
    ~TFrameCreateStoreFromMarvento01() override;

    // What the next button (and Enter in the password box) does.
    void Next();
    void TransferMarventoStore(const QString &ADistributorId, const QString &AStoreCode);

    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] bool NextEnabled() const;
    // The error frame shown now, or nullptr.
    [[nodiscard]] TFrameTransferError *ShownErrorFrame() const;

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblDesc = nullptr;
    TFendixPanel *panelContents = nullptr;
    TFendixEdit *edtLoginId = nullptr;
    TFendixEdit *edtPassword = nullptr;
    TFendixLabel *lblErrorAuthentication = nullptr;
    TFendixPanel *panelNotFound = nullptr;
    TFendixButton *btnNext = nullptr;
    TFrameErrorStoreAlreadyMapped *FFrameErrorStoreAlreadyMapped = nullptr;
    TFrameErrorBrandDistributor *FFrameErrorBrandDistributor = nullptr;
    TFrameErrorInvalidAddress *FFrameErrorInvalidAddress = nullptr;

protected:
    void BackClicked(bool &ACanMove) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void PageShown();
    void ResetMessages();
    void BoxChanged(TFendixEdit *ABox);
    void Failed();
    void ShowStoreNotFound();
    void ShowErrorFrame(SignInRules::TTransferError AError);
    void UpdateActions();

    std::unique_ptr<TStore> FStore;
    bool FUpdating = false;
    bool FIsValid = true;
};
