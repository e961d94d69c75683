#pragma once
// Loads a JSON file of attributes for game code to consult.

#include <rapidjson/document.h>

#include "basalt/components/CCComponent.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/studio/components/CCComBase.h"

namespace basalt {

class CCDictionary;

namespace extension {

class CCComAttribute : public CCComponent
{
public:
    CCComAttribute();
    ~CCComAttribute() override;

    static CCComAttribute* create();
    static CCObject* createInstance();

    bool init() override;
    // data: a ComponentSerializeData; true when the attribute file parsed.
    bool serialize(void* data) override;

    CCDictionary* getDict() const { return m_pAttributes; }
    const rapidjson::Document& getDoc() const { return m_doc; }

private:
    CCDictionary* m_pAttributes;
    rapidjson::Document m_doc;
};

}  // namespace extension
}  // namespace basalt
