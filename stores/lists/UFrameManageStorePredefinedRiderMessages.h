#pragma once

// The store's predefined rider messages (the rider chat's one-click texts): one row per message
// with its text and "수정". The set comes from the server; on the first visit the messages an
// older version kept in the local file move there first (the rider chat does the same move).
// A failed read or move shows the error state with "새로고침". The modify popup takes at most 15
// characters, blanks at both ends not counted and not sent. GUI thread only.

#include "UFendixFormBases.h"
#include "UFrameStoreListPages.h"

#include <cstdint>
#include <memory>
#include <vector>

class TFendixButton;
class TFendixEdit;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TStorePredefinedRiderMessage;
class TStorePredefinedRiderMessages;

// A message's row: its text and "수정".
class TFrameManageStorePredefinedRiderMessageItem final : public TStoreListRow
{
    Q_OBJECT
public:
    explicit TFrameManageStorePredefinedRiderMessageItem(QWidget *AParent);

    // AMessage null: a hidden row.
    void RefreshContents(TStorePredefinedRiderMessage *AMessage);
    [[nodiscard]] TStorePredefinedRiderMessage *Message() const { return FMessage; }

protected:
    void LayOut() override;

private:
    TStorePredefinedRiderMessage *FMessage = nullptr;
};

class TFrameManageStorePredefinedRiderMessages final : public TFrameStoreListPage
{
    Q_OBJECT
public:
    explicit TFrameManageStorePredefinedRiderMessages(QWidget *AParent);
    ~TFrameManageStorePredefinedRiderMessages() override;

    void RefreshStore(TStore *AStore) override;
    // Reads (and on the first visit moves) the current store's messages and shows them.
    void RefreshContents();

    [[nodiscard]] const TStorePredefinedRiderMessages &Messages() const { return *FMessages; }
    // The rows in use, top to bottom.
    [[nodiscard]] std::vector<TFrameManageStorePredefinedRiderMessageItem *> Rows() const;
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] TFendixButton *RefreshButton() const { return btnRefresh; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowMessages();
    void ShowError(const char *AToastKey);
    void Modify(TStorePredefinedRiderMessage *AMessage);
    void LayOut();

    std::shared_ptr<TStorePredefinedRiderMessages> FMessages;
    // The read begun last: only its answer is shown.
    std::uint64_t FReadSerial = 0;
    TStoreListRows<TFrameManageStorePredefinedRiderMessageItem> FFrameList;
    TFendixPanel *panelMain;
    TFendixLabel *lblDesc;
    TFendixPanel *panelError;
    TFendixLabel *lblErrorDesc01;
    TFendixLabel *lblErrorDesc02;
    TFendixButton *btnRefresh;
};

// Rewords one message: the counter of characters without the blanks at both ends, the error from
// the 16th, "수정하기" while 1 to 15 remain. Saved: closes with mrOk; a failed save keeps it open
// with the typed text. GUI thread only.
class TFrmModifyStorePredefinedRiderMessage final : public TFrmStoreListTextPopup
{
    Q_OBJECT
public:
    TFrmModifyStorePredefinedRiderMessage(const TCreateArgs &AArgs,
                                          TStorePredefinedRiderMessage *AMessage);

    static bool Execute(TStorePredefinedRiderMessage *AMessage);

    [[nodiscard]] TFendixEdit *Edit() const { return edtRiderMessage; }

protected:
    [[nodiscard]] QWidget *TypingTarget() const override;
    void TextChanged() override;
    void ConfirmClicked() override;

private:
    TStorePredefinedRiderMessage *FMessage = nullptr;
    TFendixEdit *edtRiderMessage;
};
