#pragma once

// The integrations tab of the store-management page: one row per order platform the store can
// link (the four fixed ones first, then the client-mappable platforms, linked ones before the
// others), each with its link status; a row opens its platform's frame in place of the list:
// the relay platform's page, the coupling-code platform's page, or the generic frame, which
// lists the store's active links at the platform, pauses one, and adds one (the three link
// forms, the Yogiyo flow, or a coupling code for angelsoft). Every frame's back button shows
// the list again, read afresh. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QString>

#include <memory>

class QScrollArea;
class TFendixActivityIndicator;
class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TFendixScrollBar;
class TFrameManageHalvoDllOrderAgencyStores;
class TFrameManageHalvoV2;
class TFrameManageStoreIntegrations;
class TOrderAgency;
class TOrderAgencyList;
class TOrderAgencyStore;
class TStore;

// The platform's name as the store sees it (the catalogue's display name, else the server's).
[[nodiscard]] QString OrderAgencyDisplayName(const TOrderAgency &AOrderAgency);

// One platform row.
class TFrameOrderAgencyItem final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameOrderAgencyItem(QWidget *AParent, TFrameManageStoreIntegrations *AOwnerForm);
    void RefreshItem(TStore *AStore, TOrderAgency *AOrderAgency);
    // The row's design height: 109 with a second line, else 88.
    [[nodiscard]] int DesignHeight() const;
    [[nodiscard]] QString OrderAgencyId() const { return FOrderAgencyId; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblOrderAgencyName; }
    [[nodiscard]] TFendixLabel *StatusLabel() const { return lblIntegration; }
    [[nodiscard]] TFendixLabel *InfoLabel01() const { return lblIntegrationInfo01; }
    [[nodiscard]] TFendixLabel *InfoLabel02() const { return lblIntegrationInfo02; }
    [[nodiscard]] TFendixActivityIndicator *Loading() const { return imgLoading; }

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFrameManageStoreIntegrations *FOwnerForm;
    QString FOrderAgencyId;
    TFendixPanel *panelItem;
    TFendixImage *imgOrderAgencyLogo;
    TFendixLabel *lblOrderAgencyName;
    TFendixLabel *lblAgencyPhone;
    TFendixLabel *lblIntegrationInfo01;
    TFendixLabel *lblIntegrationInfo02;
    TFendixLabel *lblIntegration;
    TFendixActivityIndicator *imgLoading;
    TFendixButton *btnManageIntegration;
};

class TFrameManageOrderAgencyStores;

// One active link of the generic frame.
class TFrameOrderAgencyStoreItem final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameOrderAgencyStoreItem(QWidget *AParent, TFrameManageOrderAgencyStores *AOwnerForm);
    void RefreshItem(TStore *AStore, TOrderAgency *AOrderAgency,
                     TOrderAgencyStore *AOrderAgencyStore);
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblOrderAgencyStoreName; }
    [[nodiscard]] TFendixButton *StopButton() const { return btnStopIntegration; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void StopIntegration();

    TFrameManageOrderAgencyStores *FOwnerForm;
    TStore *FStore = nullptr;
    TOrderAgency *FOrderAgency = nullptr;
    TOrderAgencyStore *FOrderAgencyStore = nullptr;
    // From the question to the server's answer: a second press asks nothing.
    bool FStopping = false;
    TFendixPanel *panelItem;
    TFendixLabel *lblOrderAgencyStoreName;
    TFendixButton *btnStopIntegration;
};

// The frame of one platform: its active links, pause and add.
class TFrameManageOrderAgencyStores final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameManageOrderAgencyStores(QWidget *AParent);
    ~TFrameManageOrderAgencyStores() override;

    // Copies AStore and AOrderAgency and reads the store afresh before it shows them.
    void RefreshContents(TStore *AStore, TOrderAgency *AOrderAgency);
    // Reads the frame's own store again (after a link changed).
    void RefreshIntegrations();
    [[nodiscard]] TStore *Store() const { return FStore.get(); }
    [[nodiscard]] TOrderAgency *OrderAgency() const { return FOrderAgency.get(); }
    [[nodiscard]] QList<TFrameOrderAgencyStoreItem *> VisibleItems() const;
    [[nodiscard]] TFendixButton *AddButton() const { return btnAddIntegration; }
    [[nodiscard]] TFendixButton *BackButton() const { return btnPrev; }
    [[nodiscard]] TFendixPanel *StoreListPanel() const { return panelStoreList; }
    [[nodiscard]] TFendixScrollBar *StoreListBar() const { return sbVert; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblOrderAgencyName; }
    [[nodiscard]] TFendixLabel *CheckListLabel() const { return lblCheckList; }
    [[nodiscard]] TFendixLinkLabel *ManualLink() const { return linkShowManual; }
    [[nodiscard]] bool Reading() const { return FReading; }

signals:
    void PrevButtonClick();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowContents();
    void AddIntegration();
    void LayOut();

    std::unique_ptr<TStore> FStore;
    std::unique_ptr<TOrderAgency> FOrderAgency;
    QList<TFrameOrderAgencyStoreItem *> FFrameList;
    bool FReading = false;
    bool FAdding = false;
    TFendixImage *imgOrderAgencyLogo;
    TFendixLabel *lblOrderAgencyName;
    TFendixLabel *lblPrepareIntegrated;
    TFendixButton *btnPrev;
    TFendixButton *btnAddIntegration;
    TFendixPanel *panelCheckList;
    TFendixLabel *lblCheckList;
    TFendixLinkLabel *linkShowManual;
    TFendixPanel *panelStoreList;
    TFendixLabel *lblStoreListTitle;
    QScrollArea *sbMain;
    QWidget *sbContent;
    TFendixScrollBar *sbVert;
};

class TFrameManageStoreIntegrations final : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameManageStoreIntegrations(QWidget *AParent);
    ~TFrameManageStoreIntegrations() override;

    // The list again, from its top: the platforms read from the server for AStore (none:
    // empty).
    void RefreshStore(TStore *AStore);
    void RefreshItems();
    void ClearItems();
    // Hides the three platform frames.
    void InitializeFrames();
    // A row was chosen: that platform's frame in place of the list.
    void ShowOrderAgencyIntegration(const QString &AOrderAgencyId);
    // The relay's connection changed; a coupling-code platform's link changed.
    void RefreshHalvoDllConnectionStatus();
    void RefreshHalvoV2();
    void RefreshAngelsoft();

    [[nodiscard]] const QList<TFrameOrderAgencyItem *> &Items() const { return FFrameList; }
    [[nodiscard]] QList<TFrameOrderAgencyItem *> VisibleItems() const;
    [[nodiscard]] TFrameManageOrderAgencyStores *GenericFrame() const
    {
        return FFrameManageOrderAgencyStores;
    }
    [[nodiscard]] TFrameManageHalvoV2 *HalvoV2Frame() const { return FFrameManageHalvoV2; }
    [[nodiscard]] TFrameManageHalvoDllOrderAgencyStores *RelayFrame() const
    {
        return FFrameManageHalvoDll;
    }
    [[nodiscard]] QWidget *ListPanel() const { return panelList; }
    [[nodiscard]] QScrollArea *ListBox() const { return sbList; }
    [[nodiscard]] TFendixScrollBar *ListBar() const { return sbVert; }
    [[nodiscard]] TStore *Store() const { return FStore; }
    [[nodiscard]] bool Reading() const { return FReading; }
    // Replies to the list's reads so far, those of reads overtaken by a later one included.
    [[nodiscard]] int ListReadsAnswered() const { return FListReadsAnswered; }

signals:
    // The platforms could not be read: the page shows its retry frame.
    void ReadFailed();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void BackToList();
    // After a link changed: the rows for the current store again, and AFrame again with its
    // platform AOrderAgencyId when it shows (and AFrameShowsPlatform: it shows that platform).
    template <typename TFrame>
    void RefreshAfterLinkChange(TFrame *AFrame, const QString &AOrderAgencyId,
                                bool AFrameShowsPlatform);
    // The platforms read again for AStore; the list keeps its scroll position.
    void ReadList(TStore *AStore);
    void LayOut();

    TStore *FStore = nullptr;
    std::unique_ptr<TOrderAgencyList> FOrderAgencies;
    QList<TFrameOrderAgencyItem *> FFrameList;
    bool FReading = false;
    quint64 FListReadSerial = 0;
    int FListReadsAnswered = 0;
    QScrollArea *sbList;
    QWidget *panelList;
    TFendixScrollBar *sbVert;
    TFrameManageOrderAgencyStores *FFrameManageOrderAgencyStores;
    TFrameManageHalvoV2 *FFrameManageHalvoV2;
    TFrameManageHalvoDllOrderAgencyStores *FFrameManageHalvoDll;
};
