/*
 * Looks a text up in localizedStrings; a missing table or key gives an empty string instead of
 * null.
 */
#include "app/AppStrings.h"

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
