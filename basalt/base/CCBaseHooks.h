#pragma once
// What the base classes need from rooms that stand above them: reading a
// file (the file utilities), telling a script engine that an object goes
// and running a timer's script handler (the script support). Those rooms use the base classes, so the base
// classes do not name them. Who fills each hook, and when, is listed with
// the engine's other seams in basalt/platform/CCPlatformBackend.h.

namespace basalt {

class CCDictionary;
class CCObject;

struct CCBaseHooks
{
    // The file's bytes (allocated with new[]; the caller deletes them) and
    // their count; NULL when it cannot be read.
    unsigned char* (*readFile)(const char* path, unsigned long* size) = nullptr;
    // The dictionary a property-list file holds, not autoreleased; NULL when
    // it cannot be read.
    CCDictionary* (*readDictionary)(const char* path) = nullptr;
    // Called from the object's destructor, so that a script engine drops
    // what it holds for the object.
    void (*objectDeleted)(CCObject* object) = nullptr;
    // Runs the script handler a scheduler timer carries, with the seconds
    // the timer fired after.
    void (*runTimerScript)(int handler, float elapsed) = nullptr;
};

CCBaseHooks& ccBaseHooks();

// Logs that what the named hook serves cannot be used because no platform
// backend was installed in this program; the first such line of the process
// also says how to mend the program.
void ccMissingBackend(const char* hook);

}  // namespace basalt
