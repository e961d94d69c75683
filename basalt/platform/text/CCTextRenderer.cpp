/*
 * Keeps one process-wide copy of the text driver; a later install replaces it whole.
 */
#include "basalt/platform/text/CCTextRenderer.h"

namespace basalt {

namespace {

CCTextDriver s_textDriver;

}  // namespace

const CCTextDriver& ccTextDriver()
{
    return s_textDriver;
}

void ccInstallTextDriver(const CCTextDriver& driver)
{
    s_textDriver = driver;
}

}  // namespace basalt
