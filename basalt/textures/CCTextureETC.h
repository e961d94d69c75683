#pragma once
// Loader for ETC-compressed ".pkm" files. No GL this engine runs on offers
// ETC textures, so loading always fails; the class keeps the shape callers
// expect.

#include <GLES2/gl2.h>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCTextureETC : public CCObject
{
public:
    CCTextureETC();
    ~CCTextureETC() override;

    // Always false; nothing is read.
    bool initWithFile(const char* file);

    GLuint getName() const { return _name; }
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }

private:
    GLuint _name;
    unsigned int _width;
    unsigned int _height;
};

}  // namespace basalt
