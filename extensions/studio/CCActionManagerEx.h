#pragma once
// The UI actions of every layout read so far, filed by the layout's file
// name (the part after its last "/"), each file's actions in stored order.

#include <string>

#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCObject.h"
#include "extensions/studio/CCActionObject.h"
#include "extensions/studio/DictionaryHelper.h"

namespace basalt {
namespace extension {

class CsbLoader;
struct CsbNode;

class ActionManager : public CCObject
{
public:
    // The single manager, made on first use and kept for the process.
    static ActionManager* shareManager();
    ~ActionManager() override;

    // Reads a layout's "animation" section; replaces what was filed under
    // the same key.
    void initWithDictionary(const char* jsonName, const rapidjson::Value& dic, CCObject* root);
    void initWithBinary(const char* file, CCObject* root, CsbLoader* loader, CsbNode* node);

    // The action of that name read from the file, or null.
    ActionObject* getActionByName(const char* jsonName, const char* actionName);
    // Plays it; returns it, or null (and a log line) when there is none.
    ActionObject* playActionByName(const char* jsonName, const char* actionName);
    // Forgets every file's actions, stopping those that play.
    void releaseActions();

    // The key a file's actions are filed under.
    static std::string fileKey(const char* fileName);

private:
    ActionManager();
    CCDictionary* m_pActionDic;
};

}  // namespace extension
}  // namespace basalt
