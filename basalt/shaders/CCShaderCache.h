#pragma once
// The nine built-in shader programs, compiled once on first use and handed
// out by key to every drawing node.

#include "basalt/base/CCObject.h"

namespace basalt {

class CCGLProgram;
class CCDictionary;

class CCShaderCache : public CCObject
{
public:
    CCShaderCache();
    ~CCShaderCache() override;

    // The process-wide cache; the first call compiles the built-in programs.
    static CCShaderCache* sharedShaderCache();
    // Drops the cache and its programs; the next sharedShaderCache() compiles
    // everything again.
    static void purgeSharedShaderCache();

    void loadDefaultShaders();
    // The program stored under the key, or NULL. Before the GL context
    // exists the built-in keys hold refused programs, which draw nothing.
    CCGLProgram* programForKey(const char* key);
    // Stores (and retains) a program under a key, replacing any earlier one.
    void addProgram(CCGLProgram* program, const char* key);

private:
    bool init();
    void loadDefaultShader(CCGLProgram* program, int type);

    CCDictionary* m_pPrograms;
    // False while the built-in programs wait for a GL context.
    bool m_bDefaultsCompiled;
};

}  // namespace basalt
