#pragma once
// Loader for ETC1-compressed ".pkm" files. The GL must report
// GL_OES_compressed_ETC1_RGB8_texture; elsewhere loading fails with one log
// line, as it does for a damaged file.

#include <GLES2/gl2.h>

#include "basalt/base/CCObject.h"

namespace basalt {

class CCTextureETC : public CCObject
{
public:
    CCTextureETC();
    ~CCTextureETC() override;

    // Reads the file and uploads it as a GL texture (left bound). False, with
    // one log line giving the path and the reason, when the file is missing,
    // is not an ETC1 file, is shorter than its header says, or the GL takes
    // no ETC1 textures. The texture name then belongs to the caller, which
    // deletes it: this object never does.
    bool initWithFile(const char* file);

    GLuint getName() const { return _name; }
    // The size of the stored image, in whole 4 x 4 blocks.
    unsigned int getWidth() const { return _width; }
    unsigned int getHeight() const { return _height; }
    // The size of the picture within it (the file's original size).
    unsigned int getContentWidth() const { return _contentWidth; }
    unsigned int getContentHeight() const { return _contentHeight; }

private:
    GLuint _name;
    unsigned int _width;
    unsigned int _height;
    unsigned int _contentWidth;
    unsigned int _contentHeight;
};

}  // namespace basalt
