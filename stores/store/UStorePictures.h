#pragma once

// The pictures of the store page, drawn: a shop front with a badge telling whether the store
// waits (a clock), its link waits (a person) or the store was rejected or has ended (a cross),
// and the small alert mark beside a rejection's title. GUI thread only.

#include <QWidget>

enum class TStorePictureKind : int {
    spkStoreWaiting, // picture 0
    spkLinkWaiting,  // picture 1
    spkRejected,     // picture 2
    spkAlert
};

class TStorePicture final : public QWidget
{
public:
    TStorePicture(QWidget *AParent, TStorePictureKind AKind);

    [[nodiscard]] TStorePictureKind Kind() const { return FKind; }
    void SetKind(TStorePictureKind AKind);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TStorePictureKind FKind;
};
