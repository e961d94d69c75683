#pragma once
// Serializes a scene component from a JSON record written in the test;
// "@DIR@" in the record stands for the test's folder.

#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "basalt/components/CCComponent.h"
#include "extensions/studio/components/CCComBase.h"

namespace basalt {
namespace test {

inline bool serializeJsonRecord(CCComponent* com, std::string json, const std::string& dir)
{
    for (size_t at; (at = json.find("@DIR@")) != std::string::npos;) json.replace(at, 5, dir);
    rapidjson::Document doc;
    doc.Parse<0>(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    extension::ComponentSerializeData data{&doc, nullptr, nullptr};
    return com->serialize(&data);
}

}  // namespace test
}  // namespace basalt
