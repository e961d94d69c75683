/*
 * Builds the visible node a scene record describes and attaches it to the owner while the
 * component is entered. The serialize method picks a builder from the class name, resource type
 * and file name, then passes the result to setNode, which holds a reference. Armatures take a
 * longer path: the file is opened once to find the armature's name, then given to the data
 * manager, which must know that name before an armature is created. Call serialize or setNode
 * before onEnter, because setNode itself does not touch the owner's children.
 */
#include "extensions/studio/components/CCComRender.h"

#include <cctype>
#include <cstring>
#include <string>

#include "basalt/nodes/CCNode.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/tilemaps/CCTMXTiledMap.h"
#include "extensions/GUI/TouchGroup.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/DictionaryHelper.h"
#include "extensions/studio/armature/CCArmature.h"
#include "extensions/studio/armature/CCArmatureAnimation.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"

namespace basalt {
namespace extension {

namespace {

// From the last "." to the end, in ASCII upper case; a name without "."
// comes back whole, so it matches no extension.
std::string upperExtension(const std::string& path)
{
    // For example, "ui/Hero.ExportJson" becomes ".EXPORTJSON", so later comparisons need one
    // spelling per extension.
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return path;
    std::string ext = path.substr(dot);
    // The unsigned char cast is required because toupper is undefined for negative values, which
    // non-ASCII bytes can be in a plain char.
    for (char& c : ext) c = (char)std::toupper((unsigned char)c);
    return ext;
}

void playSelected(CCArmature* armature, const char* action)
{
    // A record with no selected action passes null here, and the armature is left without a play
    // call.
    if (armature && action && armature->getAnimation()) {
        armature->getAnimation()->play(action, -1, -1, -1, 10000);
    }
}

}  // namespace

CCComRender::CCComRender()
    : m_pRender(nullptr)
{
    m_strName = "CCComRender";
}

CCComRender::~CCComRender()
{
    // Balances the retain taken in setNode.
    if (m_pRender) m_pRender->release();
}

CCComRender* CCComRender::create()
{
    CCComRender* com = new CCComRender();
    if (com->init()) {
        com->autorelease();
        return com;
    }
    delete com;
    return nullptr;
}

CCObject* CCComRender::createInstance()
{
    return create();
}

void CCComRender::onEnter()
{
    if (m_pOwner && m_pRender) m_pOwner->addChild(m_pRender);
}

void CCComRender::onExit()
{
    // The component's own reference outlives the removal, so a later onEnter can add the same node
    // again.
    if (m_pOwner && m_pRender) m_pOwner->removeChild(m_pRender, true);
}

CCNode* CCComRender::getNode()
{
    return m_pRender;
}

void CCComRender::setNode(CCNode* node)
{
    if (node == m_pRender) return;
    // The new node is retained before the old one is released, so releasing the old one cannot
    // destroy a new node that it alone was keeping alive.
    if (node) node->retain();
    if (m_pRender) m_pRender->release();
    m_pRender = node;
}

bool CCComRender::readJson(const char* fileName, rapidjson::Document& doc)
{
    CCFileUtils* files = fileName ? CCFileUtils::sharedFileUtils() : nullptr;
    if (!files) return false;  // no name, or no platform backend (said)
    return parseJsonFile(files->fullPathForFilename(fileName), doc);
}

// Loads the armature file and makes the armature of that name; a name the
// file did not bring into the data manager makes nothing (an armature of no
// bones would pass for success).
CCArmature* CCComRender::loadArmature(const char* filePath, const char* name, const char* action)
{
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // Must come before the lookup below, which checks what the manager holds after loading.
    manager->addArmatureFileInfo(filePath);
    if (!manager->getArmatureData(name)) {
        CCLog("armature file %s refused: no armature named \"%s\" was loaded from it", filePath, name);
        return nullptr;
    }
    CCArmature* armature = CCArmature::create(name);
    playSelected(armature, action);
    return armature;
}

CCNode* CCComRender::makeArmature(const char* filePath, const std::string& ext, const char* action)
{
    if (ext == ".JSON" || ext == ".EXPORTJSON") {
        rapidjson::Document doc;
        // This parse serves just to find the name; loadArmature then receives the path, not this
        // document.
        if (!readJson(filePath, doc)) return nullptr;
        const char* name = nullptr;
        if (doc.IsObject()) {
            // The name comes from element 0 of the array, so later armatures in the file are not
            // created here.
            const rapidjson::Value& first = DictionaryHelper::sharedHelper()->getDictionaryFromArray(
                doc, "armature_data", 0);
            name = DictionaryHelper::sharedHelper()->getStringValue(first, "name");
        }
        if (!name) {
            CCLog("armature file %s refused: no armature name in \"armature_data\"", filePath);
            return nullptr;
        }
        return loadArmature(filePath, name, action);
    }
    // ".CSB"
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return nullptr;  // no platform backend: said
    std::string full = files->fullPathForFilename(filePath);
    unsigned long size = 0;
    unsigned char* bytes = files->getFileDataAtFullPath(full, &size, kMaxDataFileBytes);
    if (!bytes || size == 0 || bytes[0] == 0) {
        CCLog("armature file %s refused: %s", filePath, !bytes ? ccDataFileRefusal() : "it is empty");
        delete[] bytes;
        return nullptr;
    }
    CCNode* made = nullptr;
    {
        // This inner block destroys the loader before the buffer it was given is freed below.
        CsbLoader loader;
        CsbNode* root = nullptr;
        if (!loader.ReadCsbBinBuff(bytes, size)) {
            CCLog("armature file %s refused: %s", filePath, loader.GetError() ? loader.GetError() : "damaged");
        } else if (!(root = loader.GetRootCsbNode()) || root->GetType(&loader) != kCsbObject) {
            CCLog("armature file %s refused: its root is no object", filePath);
        } else {
            bool named = false;
            CsbNode* children = root->GetChildArray(&loader);
            for (int i = 0; children && i < root->GetChildNum(); ++i) {
                const char* key = children[i].GetName(&loader);
                // Entries with another key or with no children are skipped; the check also
                // guarantees there is a first element to look into below.
                if (!key || std::strcmp(key, "armature_data") != 0 || children[i].GetChildNum() < 1) continue;
                CsbNode* element = children[i].GetChildArray(&loader);
                // The pointer addresses the first element of "armature_data", so its fields alone
                // are searched.
                CsbNode* fields = element ? element->GetChildArray(&loader) : nullptr;
                for (int j = 0; fields && j < element->GetChildNum(); ++j) {
                    const char* fieldKey = fields[j].GetName(&loader);
                    const char* value = fields[j].GetValue(&loader);
                    if (!fieldKey || std::strcmp(fieldKey, "name") != 0 || !value) continue;
                    named = true;
                    // Called while the loader is still alive, since value was obtained from it. If
                    // several "name" fields load, the last one wins; a failed load does not clear
                    // an earlier success.
                    if (CCArmature* armature = loadArmature(filePath, value, action)) made = armature;
                }
            }
            // A name that was found but did not load has already been logged by loadArmature, so
            // this message covers just the case of no name.
            if (!named) CCLog("armature file %s refused: no armature name in \"armature_data\"", filePath);
        }
    }
    delete[] bytes;
    return made;
}

bool CCComRender::serialize(void* data)
{
    if (!data) return false;
    const ComponentSerializeData& record = *static_cast<ComponentSerializeData*>(data);
    ComponentRecord rec;
    if (!readComponentRecord(record, 4, rec)) return false;
    // Set before anything is built, so the component keeps the new name even when false is
    // returned later.
    setName(rec.name.empty() ? rec.className.c_str() : rec.name.c_str());

    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    // A missing path becomes an empty string, which matches none of the file tests for resource
    // type 0.
    std::string filePath = rec.path ? files->fullPathForFilename(rec.path) : std::string();
    std::string plistPath = rec.plistFile ? files->fullPathForFilename(rec.plistFile) : std::string();

    CCNode* node = nullptr;
    const std::string& cls = rec.className;
    if (rec.resourceType == 0) {
        std::string ext = upperExtension(filePath);
        bool layoutFile = ext == ".JSON" || ext == ".EXPORTJSON" || ext == ".CSB";
        if (cls == "CCSprite") {
            // Unlike the ext comparisons, this search is case-sensitive and accepts the text
            // anywhere in the path.
            if (filePath.find(".png") != std::string::npos || filePath.find(".pvr.ccz") != std::string::npos) {
                node = CCSprite::create(filePath.c_str());
            }
        } else if (cls == "CCTMXTiledMap") {
            if (filePath.find(".tmx") != std::string::npos) node = CCTMXTiledMap::create(filePath.c_str());
        } else if (cls == "CCParticleSystemQuad") {
            if (filePath.find(".plist") != std::string::npos) {
                CCParticleSystemQuad* particles = CCParticleSystemQuad::create(filePath.c_str());
                if (particles) particles->setPosition(CCPoint(0, 0));
                node = particles;
            }
        } else if (cls == "CCArmature") {
            if (layoutFile) {
                const char* action = nullptr;
                if (record.csbNode && record.loader) {
                    // In the ".csb" form the action is the record's child 6; a shorter record
                    // gives null, and the armature is made without playing.
                    action = csbChildValue(record, 6);
                } else if (record.json) {
                    action = DictionaryHelper::sharedHelper()->getStringValue(*record.json, "selectedactionname");
                }
                node = makeArmature(filePath.c_str(), ext, action);
            }
        } else if (cls == "GUIComponent") {
            if (layoutFile) {
                // Since layoutFile already holds, anything other than ".CSB" here is one of the
                // two JSON extensions.
                ui::Widget* root = ext == ".CSB" ? GUIReader::shareReader()->widgetFromBinaryFile(filePath.c_str())
                                                 : GUIReader::shareReader()->widgetFromJsonFile(filePath.c_str());
                if (root) {
                    ui::TouchGroup* group = ui::TouchGroup::create();
                    if (group) {
                        group->addWidget(root);
                        // The touch group becomes the render node, with the loaded widget inside
                        // it; without a group the record fails.
                        node = group;
                    }
                }
            }
        }
    } else if (rec.resourceType == 1 && cls == "CCSprite") {
        size_t at = plistPath.find(".plist");
        if (at != std::string::npos) {
            // The image is expected beside the plist under the same name: for "ui/hero.plist" the
            // match is at 7, giving "ui/hero.png".
            std::string image = plistPath.substr(0, at) + ".png";
            // The frames must be in the cache before the next line looks one up by name.
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plistPath.c_str(), image.c_str());
            node = CCSprite::createWithSpriteFrameName(filePath.c_str());
        }
    }
    // Unknown classes, unsuitable files and failed loads all end here, leaving any node set
    // earlier in place.
    if (!node) return false;
    setNode(node);
    return true;
}

}  // namespace extension
}  // namespace basalt
