#pragma once

// The main window's pages that are made on their first opening and then kept (null until then):
// each a frame of the window's content area, or of its left menu and title bar beside it. The
// board and the left menu are made with the window and are not among them.

class TFrameCompletedOrderDetailMain;
class TFrameCompletedOrdersMain;
class TFrameContentDepositHistories;
class TFrameContentOrderAgencyStoreProducts;
class TFrameContentOrderProducts;
class TFrameContentStoreProducts;
class TFrameCreateOrdersMain;
class TFrameCurrentOrderDetailMain;
class TFrameDetailSalesMain;
class TFrameLeftMenuOrderAgencyProducts;
class TFrameLeftMenuOrderProducts;
class TFrameLeftMenuStoreProducts;
class TFrameManageStores;
class TFrameModifyOrder;
class TFrameSettingsMain;
class TFrameTitleBarCurrentOrderDetail;
class TFrameTitleBarFinishedOrderStat;
class TFrameTitleBarOrderAgencyProducts;
class TFrameTitleBarOrderInfo;
class TFrameTitleBarOrderProducts;
class TFrameTitleBarStoreProducts;

struct TMainPageFrames
{
    // The current-order detail page and its title bar: made a moment after the board's first
    // read (or on first use, when that comes first).
    TFrameCurrentOrderDetailMain *CurrentOrderDetailMain = nullptr;
    TFrameTitleBarCurrentOrderDetail *TitleBarCurrentOrderDetail = nullptr;
    // The completed-order detail page and its title bar.
    TFrameCompletedOrderDetailMain *CompletedOrderDetailMain = nullptr;
    TFrameTitleBarOrderInfo *TitleBarOrderInfo = nullptr;
    // The completed-orders page, the sales page and the balance history, with their title bar.
    TFrameCompletedOrdersMain *CompletedOrdersMain = nullptr;
    TFrameDetailSalesMain *DetailSalesMain = nullptr;
    TFrameContentDepositHistories *ContentDepositHistories = nullptr;
    TFrameTitleBarFinishedOrderStat *TitleBarFinishedOrderStat = nullptr;
    // The create-orders page and the modify-order page.
    TFrameCreateOrdersMain *CreateOrdersMain = nullptr;
    TFrameModifyOrder *ModifyOrder = nullptr;
    // The order products picker: its group menu, title bar and content area.
    TFrameLeftMenuOrderProducts *LeftMenuOrderProducts = nullptr;
    TFrameTitleBarOrderProducts *TitleBarOrderProducts = nullptr;
    TFrameContentOrderProducts *ContentOrderProducts = nullptr;
    // The store products page's three frames.
    TFrameLeftMenuStoreProducts *LeftMenuStoreProducts = nullptr;
    TFrameTitleBarStoreProducts *TitleBarStoreProducts = nullptr;
    TFrameContentStoreProducts *ContentStoreProducts = nullptr;
    // The platform menu import's three frames.
    TFrameLeftMenuOrderAgencyProducts *LeftMenuOrderAgencyProducts = nullptr;
    TFrameTitleBarOrderAgencyProducts *TitleBarOrderAgencyProducts = nullptr;
    TFrameContentOrderAgencyStoreProducts *ContentOrderAgencyStoreProducts = nullptr;
    // The settings page and the store-management page.
    TFrameSettingsMain *SettingsMain = nullptr;
    TFrameManageStores *ManageStores = nullptr;
};
