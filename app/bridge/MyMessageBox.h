#pragma once
// The app's modal two-button box: a dimmed backdrop, a framed text, OK on
// the right and Cancel on the left. Shown over the running scene at z 200,
// it takes every touch so nothing below it reacts; its own menu gets the
// touches first. The caller's handlers act on the box's tag.

#include "app/alerts/ModalLayer.h"
#include "basalt/menus/CCMenuItem.h"

// Tags in use.
enum MessageBoxTag {
    kMessageBoxRateGate = 789,
    kMessageBoxRatePrompt = 10000,
    kMessageBoxShareHint = 12345,
    kMessageBoxRedeemNotice = 76543,
};

class MyMessageBox : public ModalLayer
{
public:
    // Creates the box, scales it to 0.8 and adds it to the running scene
    // at z 200 under the tag. Null when no scene runs.
    static MyMessageBox* show(const char* text, basalt::CCObject* target, basalt::SEL_MenuHandler okHandler,
                              basalt::SEL_MenuHandler cancelHandler, int tag);
    using ModalLayer::init;
    virtual bool init(const char* text, basalt::CCObject* target, basalt::SEL_MenuHandler okHandler,
                      basalt::SEL_MenuHandler cancelHandler, int tag);

    // The handler pair of the menu, the result panel and the photo tests:
    // closes the box the pressed item belongs to (item, menu, box); OK on
    // the rate boxes (789, 10000) rates, Cancel rates only when the remote
    // rate switch is on; OK on the redeem notice rates; OK on the share hint
    // shares the screen under gameId, as the screens' own Share buttons do.
    static void handleButton(basalt::CCObject* sender, bool ok, int gameId);

    // The OK and Cancel items (tests press them).
    basalt::CCMenuItem* okItem() const { return m_pOk; }
    basalt::CCMenuItem* cancelItem() const { return m_pCancel; }

private:
    basalt::CCMenuItem* m_pOk = nullptr;
    basalt::CCMenuItem* m_pCancel = nullptr;
};
