#pragma once
// One object group of a tile map: its named objects (dictionaries of
// strings, polygons as arrays of point dictionaries) and its properties.

#include <string>

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"
#include "basalt/base/ccTypes.h"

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

    // How the map editor shows the group: hidden when it or any group
    // around it is, the opacities (and tints' alpha) multiplied, the tints
    // multiplied. The objects are the map's to draw; these say how.
    bool isVisible() const { return m_bVisible; }
    void setVisible(bool visible) { m_bVisible = visible; }
    unsigned char getOpacity() const { return m_cOpacity; }
    void setOpacity(unsigned char opacity) { m_cOpacity = opacity; }
    const ccColor3B& getColor() const { return m_tColor; }
    void setColor(const ccColor3B& color) { m_tColor = color; }

    const char* getGroupName() const { return m_sGroupName.c_str(); }
    void setGroupName(const char* groupName) { m_sGroupName = groupName ? groupName : ""; }

    // The group property of that name, or NULL.
    CCString* propertyNamed(const char* propertyName);
    // The first object whose "name" is objectName, or NULL.
    CCDictionary* objectNamed(const char* objectName);

protected:
    CCPoint m_tPositionOffset;
    bool m_bVisible;
    unsigned char m_cOpacity;
    ccColor3B m_tColor;
    CCDictionary* m_pProperties;
    CCArray* m_pObjects;
    std::string m_sGroupName;
};

}  // namespace basalt
