#pragma once
// The full-screen request to rate the app that stands in place of a locked
// photo result: a background, a heading and a body of fixed texts, a go
// button that rates the app and a cancel button. Shown over the running
// scene at z 200, it takes every touch so nothing below it reacts; its own
// menu gets the touches first.

#include "app/alerts/ModalLayer.h"
#include "basalt/menus/CCMenuItem.h"

// The tag the photo tests show it with.
const int kUnlockLayerTag = 1000;

class UnlockLayer : public ModalLayer
{
public:
    // Creates the dialog and adds it to the running scene at z 200 under
    // the tag. Only the tag is used: the texts and buttons are the dialog's
    // own. Null when no scene runs.
    static UnlockLayer* show(const char* text, basalt::CCObject* target, basalt::SEL_MenuHandler goHandler,
                             basalt::SEL_MenuHandler cancelHandler, int tag);
    using ModalLayer::init;
    virtual bool init(const char* text, basalt::CCObject* target, basalt::SEL_MenuHandler goHandler,
                      basalt::SEL_MenuHandler cancelHandler, int tag);

    // Go rates the app (the gate is open from then on) and closes the
    // dialog; cancel only closes it.
    void onGo(basalt::CCObject* sender);
    void onCancel(basalt::CCObject* sender);

    // The two buttons (tests press them).
    basalt::CCMenuItem* goItem() const { return m_pGo; }
    basalt::CCMenuItem* cancelItem() const { return m_pCancel; }

private:
    void takeDown();

    basalt::CCMenuItem* m_pGo = nullptr;
    basalt::CCMenuItem* m_pCancel = nullptr;
};
