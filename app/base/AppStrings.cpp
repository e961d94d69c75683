/*
 * Looks up the player's texts in one shared table, which is replaced only after a new one has
 * loaded.
 */
#include "app/base/AppStrings.h"

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"

using namespace basalt;

CCDictionary* localizedStrings = nullptr;

const char* localizedString(const std::string& key)
{
    if (!localizedStrings) return "";
    const CCString* text = localizedStrings->valueForKey(key);
    return text ? text->getCString() : "";
}

bool useStringTable(const std::string& file)
{
    CCDictionary* strings = CCDictionary::createWithContentsOfFile(file.c_str());
    if (!strings) return false;
    // The table's own reference, held until another table replaces this one.
    strings->retain();
    if (localizedStrings) localizedStrings->release();
    localizedStrings = strings;
    return true;
}
