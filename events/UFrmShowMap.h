#pragma once

// The map popup of an order: the static-content host's map page from the store to the drop
// address in the program's web view, with the drop address under it (main and sub address,
// each with its road or lot tag) and a close button (mrCancel). It shows a copy of the order it
// is given. Made, run and freed by each call (OpenOrderMap in UOrderMapPages.h decides between
// it and the browser). GUI thread only.

#include "UFendixFormBases.h"

#include <QUrl>

#include <memory>

class IOrderMapView;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TOrder;

// What the map popup shows under the page: the main address with its tag, and the sub address
// with its tag (an empty sub address hides that line).
struct TOrderMapAddressLines
{
    QString Main;
    QString MainTag;
    QString Sub;
    QString SubTag;
};
// The lines for AOrder with the main address kind of the settings: main = the short drop
// address of that kind and the detail, sub = the short drop address of the other kind. Without
// a sub address the main tag names the kind found in the main text (unchanged when none is).
[[nodiscard]] TOrderMapAddressLines OrderMapAddressLines(const TOrder &AOrder);

class TFrmShowMap final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // AView: the page's view (made without a parent), placed in the popup; APage its address.
    TFrmShowMap(const TCreateArgs &AArgs, const TOrder &AOrder, const QUrl &APage,
                std::unique_ptr<IOrderMapView> AView);
    ~TFrmShowMap() override;

    // Runs the popup over the main window; mrCancel when closed.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const QUrl &APage, std::unique_ptr<IOrderMapView> AView);

    [[nodiscard]] IOrderMapView *View() const { return FView.get(); }
    [[nodiscard]] const QUrl &Page() const { return FPage; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void Fill();
    void LayOut();
    // Places one address line (its tag at the left, the text beside it, one or two lines) at
    // ATop; returns its height.
    int PlaceLine(TFendixPanel *APanel, TFendixLabel *ALabel, TFendixPanel *ATag, int ATop);

    std::unique_ptr<TOrder> FOrder;
    QUrl FPage;
    bool FOpened = false;
    std::unique_ptr<IOrderMapView> FView;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *panelWeb;
    TFendixPanel *panelMainAddress;
    TFendixLabel *lblMainAddress;
    TFendixPanel *panelMainAddressType;
    TFendixPanel *panelSubAddress;
    TFendixLabel *lblSubAddress;
    TFendixPanel *panelSubAddressType;
    TFendixButton *btnClose;
};
