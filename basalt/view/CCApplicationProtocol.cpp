/*
 * Holds the process's one application pointer; installing replaces it and neither owns nor deletes
 * what it points to.
 */
#include "basalt/view/CCApplicationProtocol.h"

namespace basalt {

namespace {

CCApplicationProtocol* s_pInstalledApplication = nullptr;

}  // namespace

CCApplicationProtocol* ccInstalledApplication()
{
    return s_pInstalledApplication;
}

void ccInstallApplication(CCApplicationProtocol* application)
{
    s_pInstalledApplication = application;
}

}  // namespace basalt
