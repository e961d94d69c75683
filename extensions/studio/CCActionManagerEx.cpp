/*
 * Keeps the UI actions of the layouts read so far in one dictionary, with one array of
 * ActionObject under each file key. The two init methods build a whole array from JSON or from a
 * binary node tree and then file it. Lookups turn the given path into the same key and search that
 * array by action name. Playing hands over to the action found, and releasing stops the filed
 * actions before the dictionary lets go of them.
 */
#include "extensions/studio/CCActionManagerEx.h"

#include <cstring>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCCommon.h"
#include "extensions/studio/CsbLoader.h"

namespace basalt {
namespace extension {

ActionManager* ActionManager::shareManager()
{
    static ActionManager* manager = new ActionManager();
    return manager;
}

ActionManager::ActionManager()
    : m_pActionDic(CCDictionary::create())
{
    // The retain keeps the created dictionary for the manager's whole life; the release in the
    // destructor pairs with it.
    m_pActionDic->retain();
}

ActionManager::~ActionManager()
{
    m_pActionDic->removeAllObjects();
    m_pActionDic->release();
}

std::string ActionManager::fileKey(const char* fileName)
{
    std::string path = fileName ? fileName : "";
    // "ui/menu/Main.json" gives "Main.json", and a name without a slash is its own key. Files of
    // the same name in different folders therefore share a key, and the later read replaces the
    // earlier.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ActionManager::initWithDictionary(const char* jsonName, const rapidjson::Value& dic, CCObject* root)
{
    DictionaryHelper* helper = DictionaryHelper::sharedHelper();
    std::string key = fileKey(jsonName);
    CCArray* actions = CCArray::create();
    int count = helper->getArrayCount(dic, "actionlist");
    int emptied = 0;
    for (int i = 0; i < count; ++i) {
        ActionObject* action = new ActionObject();
        action->autorelease();
        action->initWithDictionary(helper->getDictionaryFromArray(dic, "actionlist", i), root);
        emptied += action->getEmptiedTrackCount();
        actions->addObject(action);
    }
    if (emptied > 0) {
        CCLog("layout %s: %d action track(s) of more than %d frames left empty", jsonName ? jsonName : "(null)",
              emptied, ActionNode::kMaxTrackFrames);
    }
    m_pActionDic->setObject(actions, key);
}

void ActionManager::initWithBinary(const char* file, CCObject* root, CsbLoader* loader, CsbNode* node)
{
    std::string key = fileKey(file);
    CCArray* actions = CCArray::create();
    // Without a loader or a node the empty array is still filed, so actions filed earlier under
    // this key are replaced in that case too.
    if (loader && node) {
        CsbNode* children = node->GetChildArray(loader);
        int childCount = node->GetChildNum();
        for (int i = 0; i < childCount; ++i) {
            const char* name = children[i].GetName(loader);
            if (!name || std::strcmp(name, "actionlist") != 0) continue;
            CsbNode* records = children[i].GetChildArray(loader);
            int recordCount = children[i].GetChildNum();
            for (int j = 0; j < recordCount; ++j) {
                ActionObject* action = new ActionObject();
                action->autorelease();
                action->initWithBinary(loader, &records[j], root);
                actions->addObject(action);
            }
            break;
        }
    }
    m_pActionDic->setObject(actions, key);
}

ActionObject* ActionManager::getActionByName(const char* jsonName, const char* actionName)
{
    CCArray* actions = dynamic_cast<CCArray*>(m_pActionDic->objectForKey(fileKey(jsonName)));
    if (!actions || !actionName) return nullptr;
    for (unsigned int i = 0; i < actions->count(); ++i) {
        ActionObject* action = static_cast<ActionObject*>(actions->objectAtIndex(i));
        // Names need not be unique: the first match in stored order wins.
        if (std::strcmp(action->getName(), actionName) == 0) return action;
    }
    return nullptr;
}

ActionObject* ActionManager::playActionByName(const char* jsonName, const char* actionName)
{
    ActionObject* action = getActionByName(jsonName, actionName);
    if (!action) {
        CCLog("ActionManager::playActionByName refused: no action \"%s\" in \"%s\"", actionName ? actionName : "(null)",
              jsonName ? jsonName : "(null)");
        return nullptr;
    }
    action->play();
    return action;
}

void ActionManager::releaseActions()
{
    CCDictElement* element = nullptr;
    CCDICT_FOREACH(m_pActionDic, element)
    {
        CCArray* actions = dynamic_cast<CCArray*>(element->getObject());
        if (!actions) continue;
        for (unsigned int i = 0; i < actions->count(); ++i) {
            // Stopped while the dictionary still holds them. The removal waits until the loop is
            // over, because it would change the dictionary being walked.
            static_cast<ActionObject*>(actions->objectAtIndex(i))->stop();
        }
    }
    m_pActionDic->removeAllObjects();
}

}  // namespace extension
}  // namespace basalt
