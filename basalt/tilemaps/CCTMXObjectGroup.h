#pragma once
// One object group of a tile map: its named objects (dictionaries of
// strings, polygons as arrays of point dictionaries) and its properties.

#include <string>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCArray;
class CCDictionary;
class CCString;

class CCTMXObjectGroup : public CCObject
{
public:
    CCTMXObjectGroup();
    ~CCTMXObjectGroup() override;

    // Pixels.
    virtual const CCPoint& getPositionOffset() const { return m_tPositionOffset; }
    virtual void setPositionOffset(const CCPoint& offset) { m_tPositionOffset = offset; }
    virtual CCDictionary* getProperties() const { return m_pProperties; }
    virtual void setProperties(CCDictionary* pProperties);
    virtual CCArray* getObjects() const { return m_pObjects; }
    virtual void setObjects(CCArray* pObjects);

    const char* getGroupName() const { return m_sGroupName.c_str(); }
    void setGroupName(const char* groupName) { m_sGroupName = groupName ? groupName : ""; }

    // The group property of that name, or NULL.
    CCString* propertyNamed(const char* propertyName);
    // The first object whose "name" is objectName, or NULL.
    CCDictionary* objectNamed(const char* objectName);

protected:
    CCPoint m_tPositionOffset;
    CCDictionary* m_pProperties;
    CCArray* m_pObjects;
    std::string m_sGroupName;
};

}  // namespace basalt
