#pragma once

// One call of the caller-ID call list: the number, then the caller's last address with the kind
// of each line (the main line wraps), or that the caller is new, or that the lookup failed. Its
// height follows what it shows. It shows the record it is given (the main window's; it never
// keeps it). GUI thread only.

#include "UFendixFormBases.h"

class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TStoreCustomerAddress;

class TFrameShowCidCallOrderItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowCidCallOrderItem(QWidget *AParent);
    [[nodiscard]] static TFrameShowCidCallOrderItem *Attach(QWidget *AParent);

    // Shows AAddress at AWidth; the frame takes the height it needs.
    void RefreshContents(const TStoreCustomerAddress &AAddress, int AWidth);

    [[nodiscard]] TFendixLabel *PhoneNumber() const { return lblPhoneNumber; }
    [[nodiscard]] TFendixLabel *FirstCall() const { return lblIsFirstCall; }
    [[nodiscard]] TFendixLabel *MainAddress() const { return lblMainAddress; }
    [[nodiscard]] TFendixLabel *SubAddress() const { return lblSubAddress; }
    [[nodiscard]] TFendixPanel *MainAddressType() const { return panelMainAddressType; }
    [[nodiscard]] TFendixPanel *SubAddressType() const { return panelSubAddressType; }
    [[nodiscard]] TFendixPanel *AddressPanel() const { return panelAddress; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }

private:
    void LayOut(int AWidth);

    TFendixPanel *panelMain;
    TFendixImage *imgPhone;
    TFendixLabel *lblPhoneNumber;
    TFendixLabel *lblIsFirstCall;
    TFendixPanel *panelAddress;
    TFendixLabel *lblMainAddress;
    TFendixPanel *panelMainAddressType;
    TFendixLabel *lblSubAddress;
    TFendixPanel *panelSubAddressType;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
};
