#pragma once
// The platform application object the game's delegate derives from.
//
// The application's face, what the engine below the loop asks of it (the
// game's launch, the display link's interval, the loop's stop), is not in
// this folder: it stands below the director, in
// basalt/view/CCApplicationProtocol.h (CCApplicationProtocol, installed once
// with ccInstallApplication). This folder holds the loop that implements it:
// the application, the display link and the backend's install, in linux/.
#include "basalt/application/linux/CCApplication.h"
