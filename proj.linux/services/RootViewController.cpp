/*
 * Answers rotation questions with fixed values; the supported mask is 2 | 16 | 8 = 26.
 */
#include "proj.linux/services/RootViewController.h"

int RootViewController::supportedInterfaceOrientations() const
{
    return kOrientationPortrait | kOrientationLandscapeLeft | kOrientationLandscapeRight;
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == 3 || orientation == 4;
}
