#include "extensions/studio/components/CCComAttribute.h"

#include <string>

#include "basalt/base/CCDictionary.h"
#include "basalt/platform/CCFileUtils.h"

namespace basalt {
namespace extension {

ObjectFactory::TInfo CCComAttribute::Type("CCComAttribute", &CCComAttribute::createInstance);

CCComAttribute::CCComAttribute() : m_pAttributes(nullptr)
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
    if (!readComponentRecord(record, 3, rec) || !rec.path || rec.resourceType != 0) return false;
    setName(rec.name.empty() ? rec.className.c_str() : rec.name.c_str());
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string filePath = files->fullPathForFilename(rec.path);
    unsigned long size = 0;
    unsigned char* bytes = files->getFileData(filePath.c_str(), "r", &size);
    if (!bytes || size == 0 || bytes[0] == 0) {
        delete[] bytes;
        return false;
    }
    std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    m_doc.Parse<0>(text.c_str());
    return !m_doc.HasParseError();
}

}  // namespace extension
}  // namespace basalt
