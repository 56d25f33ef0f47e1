#pragma once

#include "UFendixFormBases.h"

#include "UColorCollections.h"
#include "UFendixKitInterfaces.h"

class QPainter;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// The picture of the store-program notice: the old program's window, an arrow, and this
// program's board. Drawn in ColorsLine's normal colour (this program) and disabled colour (the
// old one). GUI thread only.
class TStoreProgramPicture final : public QWidget, public IFendixStyled
{
    Q_OBJECT
public:
    explicit TStoreProgramPicture(QWidget *AParent = nullptr);

    [[nodiscard]] QString StyleId() const override { return FStyleId; }
    void SetStyleId(const QString &V) { FStyleId = V; }
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scBevel; }
    void ApplyStyleValues(const TStyleValues &AValues) override;

    static void Paint(QPainter &APainter, const QRectF &ARect, const QColor &ANew,
                      const QColor &AOld);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TColorSet FColorsLine;
    QString FStyleId;
};

// The notice that the store's program has changed to this one: a fixed picture with two lines,
// and the confirm button, which ends it with mrOk. Esc and a press on the dimmed area end it
// with their results. GUI thread only.
class TFrmChangeStoreProgram final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmChangeStoreProgram(const TCreateArgs &AArgs);

    static bool Execute(QWidget *AParentForm);

    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }

private:
    TFendixPanel *panelMain;
    TStoreProgramPicture *imgNotice;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixButton *btnConfirm;
};
