#pragma once

// The pane the current-orders page shows while no order falls under the chosen tab: a picture
// and the title saying the store waits for orders, up to two hint links to something useful
// meanwhile (UNoOrderHints), and the board's advertisement picture when one runs. The hints look
// at the store's products and its finished orders of the last day: both are read by the model
// (their replies parsed off the GUI thread) and the counts are reused for kHintReadReuseMs, so a
// board that empties and fills all day does not read them at every show. GUI thread only.

#include "UFendixFormBases.h"
#include "UNoOrderHints.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TAdvertisement;
class TFendixImage;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TOrderList;
class TStoreProductList;

class TFrameNoOrder final : public TFendixFormBase
{
    Q_OBJECT
public:
    // How long the counts read for the hints are used again (monotonic clock).
    static constexpr qint64 kHintReadReuseMs = 5 * 60 * 1000;
    // The advertisement slot of the board.
    static constexpr int kAdvertisementSlotId = 9100;

    explicit TFrameNoOrder(QWidget *AParent);
    ~TFrameNoOrder() override;

    // Builds the hints; the products and the day's finished orders are read first unless they
    // were read for this store within kHintReadReuseMs (the hints show at once meanwhile).
    void RefreshControls();
    // Shows AAdvertisement's picture (slot 9100), or hides it for none.
    void RefreshAdvertisement(const TAdvertisement *AAdvertisement);

    [[nodiscard]] const QList<TNoOrderHint> &Hints() const { return FHints; }
    [[nodiscard]] TFendixLinkLabel *Link(int AIndex) const;
    [[nodiscard]] TFendixImage *AdvertisementImage() const { return imgAdvertisement; }
    // Reads for the hints started so far, and whether one runs (tests).
    [[nodiscard]] int HintReads() const { return FHintReads; }
    [[nodiscard]] bool IsReading() const { return FReading; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ReadCompletedOrders(int AStoreId);
    // True when the current store is no longer AReadStoreId, whose reads just answered: their
    // answer is dropped and the current store's reads start.
    bool ReadAgainForAnotherStore(int AReadStoreId);
    void HintDataRead(int AStoreId);
    void BuildHints();
    void LinkClicked(int AIndex);
    void AdvertisementClicked();
    void LayOut();

    std::unique_ptr<TStoreProductList> FProducts;
    std::unique_ptr<TOrderList> FCompletedOrders;
    std::optional<int> FProductCount;
    int FFinishedCount = 0;
    int FReadStoreId = 0;
    qint64 FReadAtMs = 0;
    bool FHasRead = false;
    bool FReading = false;
    int FHintReads = 0;
    QList<TNoOrderHint> FHints;
    QString FLandingUrl;
    // Counts the advertisements shown: a picture answers only for the last one.
    quint64 FAdvertisementRequest = 0;

    TFendixPanel *panelMain;
    TFendixImage *imgLogo;
    TFendixLabel *lblTitle;
    TFendixLinkLabel *linkQuestion01;
    TFendixLinkLabel *linkQuestion02;
    TFendixImage *imgAdvertisement;
};
