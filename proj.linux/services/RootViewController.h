#pragma once
// Hosts the GL view. On this platform the window is the view's host; what
// stays is the orientation set and the hidden status bar.

class RootViewController
{
public:
    // Portrait and both landscapes, never upside down.
    static const int kOrientationPortrait = 1 << 1;
    static const int kOrientationLandscapeLeft = 1 << 4;
    static const int kOrientationLandscapeRight = 1 << 3;

    int supportedInterfaceOrientations() const;
    bool shouldAutorotate() const { return true; }
    // The older rotation question: only the two landscapes (3 and 4).
    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    bool prefersStatusBarHidden() const { return true; }
};
