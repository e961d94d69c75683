#include "basalt/base/CCCommon.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace basalt {

void CCLog(const char* pszFormat, ...)
{
    char szBuf[kMaxLogLen + 1];

    va_list ap;
    va_start(ap, pszFormat);
    vsnprintf(szBuf, sizeof(szBuf), pszFormat, ap);
    va_end(ap);

    // Diagnostics go to standard error, with the app's own; one write per
    // line keeps lines whole when several threads log.
    fprintf(stderr, "Basalt: %s\n", szBuf);
    fflush(stderr);
}

void ccOutOfMemory(const char* what, size_t bytes)
{
    if (bytes > 0) {
        fprintf(stderr, "Basalt: out of memory: %zu bytes for %s; stopping\n", bytes, what ? what : "(unnamed)");
    } else {
        fprintf(stderr, "Basalt: out of memory for %s; stopping\n", what ? what : "(unnamed)");
    }
    fflush(stderr);
    abort();
}

void* ccCheckedAlloc(void* p, size_t bytes, const char* what)
{
    if (p == nullptr && bytes > 0) {
        ccOutOfMemory(what, bytes);
    }
    return p;
}

void ccAssertFailed(const char* cond, const char* msg, const char* file, int line)
{
    fprintf(stderr, "Basalt: assertion failed: %s (%s) at %s:%d\n", cond, msg ? msg : "", file, line);
    fflush(stderr);
    abort();
}

}  // namespace basalt
