#pragma once

#include "UFendixFormBases.h"

#include <vector>

class TFendixPanel;

// The page's two columns in design pixels, shared by the page and its skeleton.
namespace OrderDetailLayout {
inline constexpr int kMargin = 16;
inline constexpr int kRightWidth = 480;
} // namespace OrderDetailLayout

// The loading placeholder of the current-order detail page: grey bars in the shape of the order
// info column and the delivery column, drawn while the order is read. No data. GUI thread only.
class TFrameSkeletonOrderDetail final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSkeletonOrderDetail(QWidget *AParent);
    // Fills AParent and shows.
    [[nodiscard]] static TFrameSkeletonOrderDetail *Attach(QWidget *AParent);

    void ShowSkeleton();
    void HideSkeleton();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *FBack;
    TFendixPanel *FLeft;
    TFendixPanel *FRight;
    std::vector<TFendixPanel *> FLeftBars;
    std::vector<TFendixPanel *> FRightBars;
};
