#include "basalt/textures/CCTextureETC.h"

namespace basalt {

CCTextureETC::CCTextureETC() : _name(0), _width(0), _height(0) {}

CCTextureETC::~CCTextureETC() {}

bool CCTextureETC::initWithFile(const char* file)
{
    (void)file;
    return false;
}

}  // namespace basalt
