#pragma once
// What every scene component's serialize receives, and the shared way of
// reading a component record in either encoding.

#include <rapidjson/document.h>

#include <string>

namespace basalt {
namespace extension {

class CsbLoader;
struct CsbNode;

struct ComponentSerializeData
{
    const rapidjson::Value* json;  // the component's JSON object, or null
    CsbNode* csbNode;              // first child of its ".csb" record, or null
    CsbLoader* loader;             // the loader of the ".csb" data
    // How many children the ".csb" record has. The record is read by
    // position, and a damaged file may hold fewer: children past this count
    // read as absent instead of reading past the record.
    int csbChildCount = 0;
};

// The text of the given child of a ".csb" record; null when absent.
const char* csbChildValue(const ComponentSerializeData& data, int index);

// The fields every resource-backed component record carries.
struct ComponentRecord
{
    std::string className;
    std::string name;  // empty when none is given
    const char* path;
    const char* plistFile;
    int resourceType;
};

// Reads "classname", "name" and the "fileData" reference. For the ".csb"
// form, refIndex is the child holding the resource reference. False when
// the class name or the reference (or both path and plist) is missing.
bool readComponentRecord(const ComponentSerializeData& data, int refIndex, ComponentRecord& out);

// Reads a resolved file ("r" mode) and parses exactly its bytes into doc.
// False, with doc untouched, for a file that is missing, empty or starts
// with 0; otherwise whether the parse succeeded.
bool parseJsonFile(const std::string& fullPath, rapidjson::Document& doc);

}  // namespace extension
}  // namespace basalt
