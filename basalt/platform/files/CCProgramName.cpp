/*
 * Keeps one process-wide program name, set by the caller or derived from the executable when first
 * asked for, and builds environment setting names and log prefixes from it. Setter and getter
 * share one string in which empty means not chosen yet; the getter stores its default there. The
 * name belongs before the first reader, since folders and settings already built from an earlier
 * name are not revised.
 */
#include "basalt/platform/files/CCProgramName.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "basalt/base/CCCommon.h"

namespace basalt {

namespace {

bool isProgramName(const char* name)
{
    size_t length = name ? strlen(name) : 0;
    if (length == 0 || length > kMaxProgramNameLength || name[0] == '.') {
        return false;
    }
    for (const char* p = name; *p; ++p) {
        // isalnum is defined only for unsigned char values and EOF, so a byte of 0x80 or more must
        // not reach it as a negative char.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!isalnum(c) && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string& programName()
{
    static std::string name;
    return name;
}

}  // namespace

bool ccSetProgramName(const char* name)
{
    // Tested before isProgramName, which would refuse an empty name; clearing makes the next
    // ccProgramName work out the default again.
    if (name && !*name) {
        programName().clear();
        return true;
    }
    if (!isProgramName(name)) {
        CCLog("program name \"%.80s\" refused: 1 to %zu letters, digits, '-', '_' or '.', not starting with '.'",
              name ? name : "(null)", kMaxProgramNameLength);
        return false;
    }
    programName() = name;
    return true;
}

const std::string& ccProgramName()
{
    std::string& name = programName();
    if (name.empty()) {
        // The executable's own file name, as the C library took it from argv[0].
        const char* executable = program_invocation_short_name;
        name = isProgramName(executable) ? executable : "basalt";
    }
    return name;
}

std::string ccProgramSetting(const char* what)
{
    std::string setting = ccProgramName();
    for (char& c : setting) {
        c = (c == '-' || c == '.') ? '_' : static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return setting + "_" + (what ? what : "");
}

void ccProgramLog(const char* format, ...)
{
    char line[kMaxLogLen + 1];
    va_list ap;
    va_start(ap, format);
    if (format) {
        // A longer message is cut to kMaxLogLen characters, the last byte being kept for the zero.
        vsnprintf(line, sizeof(line), format, ap);
    } else {
        line[0] = '\0';
    }
    va_end(ap);
    // One write per line, as CCLog does, so that threads' lines stay whole.
    fprintf(stderr, "%s: %s\n", ccProgramName().c_str(), line);
    fflush(stderr);
}

}  // namespace basalt
