#pragma once

#include "UColorCollections.h"
#include "UComponentTypes.h"
#include "UFendixKitInterfaces.h"

#include <QWidget>

// A one-colour separator line, BorderWidth thick: vertical when aligned left or right,
// horizontal otherwise. Draws ColorsBorder's normal colour, or its disabled colour when
// disabled. GUI thread only.
class TFendixBevel : public QWidget, public IFendixStyled
{
    Q_OBJECT
public:
    explicit TFendixBevel(QWidget *AParent = nullptr);

    [[nodiscard]] TAlign Align() const { return FAlign; }
    void SetAlign(TAlign V);
    [[nodiscard]] int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int V);
    [[nodiscard]] TColorSet &ColorsBorder() { return FColorsBorder; }
    void SetColorsBorder(const TColorSet &V);

    [[nodiscard]] QString StyleId() const override { return FStyleId; }
    void SetStyleId(const QString &V) { FStyleId = V; }
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scBevel; }
    void ApplyStyleValues(const TStyleValues &AValues) override;

    // Fixes the thickness to BorderWidth in the line's direction and frees the other one.
    void AdjustSize();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;

private:
    TColorSet FColorsBorder;
    QString FStyleId;
    int FBorderWidth = 1;
    TAlign FAlign = TAlign::alNone;
};
