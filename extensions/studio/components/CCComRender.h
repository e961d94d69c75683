#pragma once
// Gives its owner node something to draw: a sprite, tile map, particle
// system, armature or widget tree made from the component's scene record.
// The node joins the owner while the owner is in the running scene.

#include <rapidjson/document.h>

#include "basalt/components/CCComponent.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/studio/components/CCComBase.h"

namespace basalt {

class CCNode;

namespace extension {

class CCArmature;

class CCComRender : public CCComponent
{
public:
    CCComRender();
    ~CCComRender() override;

    static CCComRender* create();
    static CCObject* createInstance();

    void onEnter() override;
    void onExit() override;
    // data: a ComponentSerializeData; true when a render node was made.
    bool serialize(void* data) override;
    virtual CCNode* getNode();
    virtual void setNode(CCNode* node);

    bool readJson(const char* fileName, rapidjson::Document& doc);

private:
    CCNode* makeArmature(const char* filePath, const std::string& ext, const char* action);
    CCArmature* loadArmature(const char* filePath, const char* name, const char* action);
    CCNode* m_pRender;
};

}  // namespace extension
}  // namespace basalt
