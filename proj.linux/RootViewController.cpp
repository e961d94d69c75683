/*
 * Answers orientation queries and turns the root view's appearing and disappearing into the
 * current application's foreground and background calls, holding no state of its own.
 */
#include "RootViewController.h"

#include "basalt/application/CCApplication.h"

using namespace basalt;

int RootViewController::supportedInterfaceOrientations() const
{
    return kOrientationPortrait | kOrientationLandscapeLeft | kOrientationLandscapeRight;
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == 3 || orientation == 4;
}

void RootViewController::viewWillAppear()
{
    // With no current application the event is dropped, not kept for later.
    if (CCApplication::currentApplication()) CCApplication::currentApplication()->applicationWillEnterForeground();
}

void RootViewController::viewWillDisappear()
{
    if (CCApplication::currentApplication()) CCApplication::currentApplication()->applicationDidEnterBackground();
}
