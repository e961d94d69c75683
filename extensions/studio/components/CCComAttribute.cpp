/*
 * Resolves the path in a scene record and parses that JSON file into a document the component
 * owns. The dictionary made by init is a separate store, which serialize does not fill.
 */
#include "extensions/studio/components/CCComAttribute.h"

#include <string>

#include "basalt/base/CCDictionary.h"
#include "basalt/platform/files/CCFileUtils.h"

namespace basalt {
namespace extension {

CCComAttribute::CCComAttribute()
    : m_pAttributes(nullptr)
{
    m_strName = "CCComAttribute";
}

CCComAttribute::~CCComAttribute()
{
    if (m_pAttributes) m_pAttributes->release();
}

CCComAttribute* CCComAttribute::create()
{
    CCComAttribute* com = new CCComAttribute();
    if (com->init()) {
        com->autorelease();
        return com;
    }
    delete com;
    return nullptr;
}

CCObject* CCComAttribute::createInstance()
{
    return create();
}

bool CCComAttribute::init()
{
    // A repeated init keeps the first dictionary, so one retain stays matched by the destructor's
    // one release.
    if (m_pAttributes) return true;
    m_pAttributes = CCDictionary::create();
    if (!m_pAttributes) return false;
    m_pAttributes->retain();
    return true;
}

bool CCComAttribute::serialize(void* data)
{
    if (!data) return false;
    const ComponentSerializeData& record = *static_cast<ComponentSerializeData*>(data);
    ComponentRecord rec;
    // A missing resource type reads as -1 and is refused here, as is a record that has just a
    // plist.
    if (!readComponentRecord(record, 3, rec) || !rec.path || rec.resourceType != 0) return false;
    setName(rec.name.empty() ? rec.className.c_str() : rec.name.c_str());
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    return parseJsonFile(files->fullPathForFilename(rec.path), m_doc);
}

}  // namespace extension
}  // namespace basalt
