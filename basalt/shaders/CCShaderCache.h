#pragma once
// The nine built-in shader programs, each compiled on its first request and
// handed out by key to every drawing node.

#include "basalt/base/CCObject.h"

namespace basalt {

class CCGLProgram;
class CCDictionary;

class CCShaderCache : public CCObject
{
public:
    CCShaderCache();
    ~CCShaderCache() override;

    // The process-wide cache. A built-in program is compiled on the first
    // programForKey() for it made with a GL context.
    static CCShaderCache* sharedShaderCache();
    // Drops the cache and its programs; the next sharedShaderCache() puts
    // new built-in programs in place, each compiled on its next request.
    static void purgeSharedShaderCache();

    // Puts a new, not yet compiled program under every built-in key.
    void loadDefaultShaders();
    // The program stored under the key, or NULL. Before the GL context
    // exists the built-in keys hold refused programs, which draw nothing;
    // the first request with a context compiles the key's program (a new
    // object: one handed out before stays refused).
    CCGLProgram* programForKey(const char* key);
    // Stores (and retains) a program under a key, replacing any earlier one.
    void addProgram(CCGLProgram* program, const char* key);

private:
    bool init();
    void loadDefaultShader(CCGLProgram* program, int type);

    CCDictionary* m_pPrograms;
    static constexpr int kDefaultProgramCount = 9;
    // True while a built-in key holds the program made for it and not yet
    // compiled: no request with a GL context has come for it.
    bool m_bPending[kDefaultProgramCount] = {};
};

}  // namespace basalt
