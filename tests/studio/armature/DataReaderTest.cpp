#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <cmath>
#include <string>
#include <vector>

#include "ArmatureTestSupport.h"
#include "support/LoggedLines.h"
#include "support/XmlParserWork.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/ccAngles.h"
#include "basalt/xml/XmlLimits.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

const float kDeg = kCCDegreesToRadians;

struct Options
{
    double version = 0.1;
    bool xmlComparable = true;  // only what the XML encoding can say
};

Doc frame(const Options& o, int start, int duration, std::vector<Doc> extra)
{
    // "dI" first: below version 1.1 a ".csb" record's first member would
    // otherwise be taken for its colour.
    Doc f = obj("", {num("dI", 0)});
    f.add(num("x", 0));
    f.add(num("y", 0));
    f.add(num("z", 0));
    f.add(num("kX", 0));
    f.add(num("kY", 0));
    f.add(num("cX", 1));
    f.add(num("cY", 1));
    f.add(num("twE", 0));
    f.add(num("bd_src", 1));
    f.add(num("bd_dst", 771));
    f.add(boolean("tweenFrame", true));
    if (o.version < 0.3)
        f.add(num("dr", duration));
    else
        f.add(num("fi", start));
    for (Doc& e : extra) {
        bool replaced = false;
        for (Doc& m : f.items)
            if (m.key == e.key) {
                m = e;
                replaced = true;
            }
        if (!replaced) f.add(e);
    }
    return f;
}

Doc color(int a, int r, int g, int b)
{
    return obj("color", {num("a", a), num("r", r), num("g", g), num("b", b)});
}

Doc bone(const Options& o, const std::string& name, const std::string& parent, int z, std::vector<Doc> displays)
{
    Doc b = obj("", {str("name", name)});
    if (!o.xmlComparable) {
        b.add(num("x", 3));
        b.add(num("y", -4));
        b.add(num("kX", 0.25));
        b.add(num("kY", -0.25));
        b.add(num("cX", 1.5));
        b.add(num("cY", 0.5));
        if (o.version >= 1.1) b.add(color(128, 255, 0, 64));
    }
    b.add(num("z", z));
    if (!parent.empty()) b.add(str("parent", parent));
    b.add(arr("display_data", std::move(displays)));
    return b;
}

// The armature "hero": a body and an arm whose parent ("ghost") does not
// exist; a walk of 9 frames whose arm frames turn from 170 to -170 degrees
// (an unwrapped jump in old data); a sub-texture with one contour.
Doc heroDoc(const Options& o)
{
    Doc root = obj("");
    root.add(num("content_scale", 1));

    Doc skin = obj("", {num("x", 0), num("y", 0), num("cX", 1), num("cY", 1), num("kX", 0), num("kY", 0)});
    if (!o.xmlComparable)
        skin = obj("", {num("x", 2), num("y", 3), num("cX", 2), num("cY", 1), num("kX", 0.5), num("kY", 0)});
    std::vector<Doc> bodyDisplays = {
        obj("", {str("name", "body.png"), num("displayType", 0), arr("skin_data", {skin})})};
    std::vector<Doc> armDisplays = {
        obj("", {str("name", "arm.png"), num("displayType", 0), arr("skin_data", {skin})}),
        obj("", {str("name", "sword"), num("displayType", 1)}),
    };
    if (!o.xmlComparable) {
        armDisplays.push_back(obj("", {str("name", ""), num("displayType", 2), str("plist", "fire.plist")}));
    }
    root.add(arr("armature_data",
                 {obj("", {str("__type", "ArmatureData"), num("version", o.version), str("name", "hero"),
                           arr("bone_data",
                               {bone(o, "body", "", 0, bodyDisplays), bone(o, "arm", "ghost", 2, armDisplays)})})}));

    std::vector<Doc> f1 = {num("x", 10),       num("y", -20),      num("kX", 170 * kDeg), num("twE", 5),
                           str("evt", "step"), num("bd_src", 770), num("bd_dst", 1),      num("z", 1)};
    if (!o.xmlComparable) {
        f1.push_back(arr("twEP", {num("", 0.1), num("", 0.2), num("", 0.3), num("", 0.4)}));
        if (o.version >= 1.1) f1.push_back(color(100, 10, 20, 30));
    }
    std::vector<Doc> armFrames = {
        frame(o, 0, 2, f1),
        frame(o, 2, 3, {num("kX", -170 * kDeg), num("cX", 2), num("dI", 1), boolean("tweenFrame", false)}),
        frame(o, 5, 4, {num("x", 5)}),
    };
    Doc movement = obj("", {str("name", "walk"), num("dr", 9), num("to", 2), num("drTW", 12), boolean("lp", true),
                            num("sc", 1), num("twE", 5)});
    movement.add(
        arr("mov_bone_data", {obj("", {str("name", "arm"), num("dl", 0.5), arr("frame_data", armFrames)}),
                              obj("", {str("name", "body"), num("dl", 0), arr("frame_data", {frame(o, 0, 9, {})})})}));
    root.add(arr("animation_data", {obj("", {str("name", "hero"), arr("mov_data", {movement})})}));

    Doc texture = obj("", {str("name", "body.png"), num("pX", 0.25), num("pY", 0.5)});
    if (!o.xmlComparable) {
        texture.add(num("width", 40));
        texture.add(num("height", 60));
    }
    texture.add(arr("contour_data",
                    {obj("", {arr("vertex", {obj("", {num("x", 5), num("y", 6)}), obj("", {num("x", 3), num("y", 4)}),
                                             obj("", {num("x", 1), num("y", 2)})})})}));
    root.add(arr("texture_data", {texture}));
    return root;
}

const char* kHeroXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="hero" version="1.9">
 <armatures>
  <armature name="hero">
   <b name="body" z="0"><d name="body.png"/></b>
   <b name="arm" parent="ghost" z="2"><d name="arm.png" isArmature="0"/><d name="sword" isArmature="1"/></b>
  </armature>
 </armatures>
 <animations>
  <animation name="hero">
   <mov name="walk" dr="9" to="2" drTW="12" lp="1" twE="5">
    <b name="arm" dl="1.5">
     <f x="10" y="20" kX="170" dr="2" twE="5" tweenFrame="true" evt="step" bd="8" z="1"/>
     <f kX="-170" cX="2" dr="3" dI="1" tweenFrame="false"/>
     <f x="5" dr="4"/>
    </b>
    <b name="body"><f dr="9"/></b>
   </mov>
  </animation>
 </animations>
 <TextureAtlas>
  <SubTexture name="body.png" pX="10" pY="30" width="40" height="60">
   <con><con_vt x="1" y="-2"/><con_vt x="3" y="-4"/><con_vt x="5" y="-6"/></con>
  </SubTexture>
 </TextureAtlas>
</skeleton>
)";

std::string writeCsb(const TempDir& dir, const std::string& name, const Doc& doc, bool compress)
{
    CsbWriter w;
    std::string path = dir.file(name);
    EXPECT_TRUE(writeBytes(path, w.write(doc, compress)));
    return path;
}

std::string writeFile(const TempDir& dir, const std::string& name, const std::string& text)
{
    std::string path = dir.file(name);
    EXPECT_TRUE(writeText(path, text));
    return path;
}

class DataReaderTest : public ::testing::Test
{
protected:
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
    TempDir dir;
};

}  // namespace

TEST_F(DataReaderTest, OneArmatureInThreeEncodingsGivesTheSameRecords)
{
    Options o;
    std::string xml = loadAndDump(writeFile(dir, "hero.xml", kHeroXml));
    std::string json = loadAndDump(writeFile(dir, "hero.json", toJson(heroDoc(o))));
    std::string exportJson = loadAndDump(writeFile(dir, "hero.ExportJson", toJson(heroDoc(o))));
    std::string csb = loadAndDump(writeCsb(dir, "hero.csb", heroDoc(o), false));
    std::string csbPacked = loadAndDump(writeCsb(dir, "packed.csb", heroDoc(o), true));
    EXPECT_EQ(json, xml);
    EXPECT_EQ(exportJson, xml);
    EXPECT_EQ(csb, xml);
    EXPECT_EQ(csbPacked, xml);
    // Old data: frame starts add up the durations, a closing copy of the
    // last frame ends the list, and the jump from 170 to -170 degrees is
    // unwrapped on the earlier frame.
    const float unwrapped = (float)(170 * kDeg - 2 * kCCPi);
    EXPECT_EQ(xml, "armature hero v0.1\n"
                   " bone arm parent=ghost x0 y0 z2 k0,0 s1,1 twR0\n"
                   "  display t0 arm.png skin x0 y0 z0 k0,0 s1,1 twR0\n"
                   "  display t1 sword\n"
                   " bone body parent= x0 y0 z0 k0,0 s1,1 twR0\n"
                   "  display t0 body.png skin x0 y0 z0 k0,0 s1,1 twR0\n"
                   "animation hero\n"
                   " movement walk dr9 to2 drTW12 lp1 sc1 twE5\n"
                   "  bone arm dl0.5 sc1 dr9\n"
                   "   frame fi0 dr2 twE5 tw1 dI0 bd770,1 evt=step x10 y-20 z1 k" +
                       f4(unwrapped) +
                       ",0 s1,1 twR0\n"
                       "   frame fi2 dr3 twE0 tw0 dI1 bd1,771 evt= x0 y0 z0 k-2.967,0 s2,1 twR0\n"
                       "   frame fi5 dr4 twE0 tw1 dI0 bd1,771 evt= x5 y0 z0 k0,0 s1,1 twR0\n"
                       "   frame fi9 dr4 twE0 tw1 dI0 bd1,771 evt= x5 y0 z0 k0,0 s1,1 twR0\n"
                       "  bone body dl0 sc1 dr9\n"
                       "   frame fi0 dr9 twE0 tw1 dI0 bd1,771 evt= x0 y0 z0 k0,0 s1,1 twR0\n"
                       "   frame fi9 dr9 twE0 tw1 dI0 bd1,771 evt= x0 y0 z0 k0,0 s1,1 twR0\n"
                       "texture body.png w0 h0 p0.25,0.5\n"
                       " contour (1,2) (3,4) (5,6)\n");
}

namespace {

// Sets every number of the tree stored under key to text.
void setNumbers(Doc& doc, const std::string& key, const std::string& text)
{
    if (doc.kind == Doc::Number && doc.key == key) doc.text = text;
    for (Doc& item : doc.items) setNumbers(item, key, text);
}

}  // namespace

// Durations and frame indexes count frames, and the tween keeps a track's
// length as a float and casts it back: values past 2^24 frames are held at
// it when read, in every encoding, with one line naming the file and the
// bound. (2147483647 frames would become 2^31 as a float, out of the int
// range.) Values within the bound read as they are (see above).
TEST_F(DataReaderTest, DurationsPastTheFrameBoundAreHeldAtItInOneLine)
{
    const std::string big = "2147483647", low = "-2147483648";
    std::string xml = kHeroXml;
    auto swap = [&xml](const std::string& from, const std::string& to) {
        ASSERT_NE(xml.find(from), std::string::npos) << from;
        xml.replace(xml.find(from), from.size(), to);
    };
    swap("dr=\"9\" to=\"2\" drTW=\"12\"", "dr=\"" + big + "\" to=\"" + big + "\" drTW=\"" + low + "\"");
    swap("<b name=\"body\"><f dr=\"9\"/>", "<b name=\"body\"><f dr=\"" + big + "\"/>");
    Doc doc = heroDoc(Options());
    Doc& movement = doc.items[2].items[0].items[1].items[0];
    setNumbers(movement, "to", big);
    setNumbers(movement, "drTW", low);
    for (Doc& member : movement.items) {
        if (member.key == "dr") member.text = big;
    }
    setNumbers(movement.items.back().items[1], "dr", big);  // the body's one frame

    const std::string bound = std::to_string(kMaxArmatureFrames);
    struct Case
    {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"XML", writeFile(dir, "long.xml", xml)},
        {"JSON", writeFile(dir, "long.json", toJson(doc))},
        {".csb", writeCsb(dir, "long.csb", doc, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dump;
        const std::vector<std::string> lines = loggedLines([&] { dump = loadAndDump(c.path); });
        EXPECT_NE(dump.find(" movement walk dr" + bound + " to" + bound + " drTW-" + bound + " "), std::string::npos)
            << dump;
        // The body's frame lasts the bound; the arm's track is untouched.
        EXPECT_NE(dump.find("  bone body dl0 sc1 dr1.678e+07\n   frame fi0 dr" + bound + " "), std::string::npos)
            << dump;
        EXPECT_NE(dump.find("   frame fi5 dr4 twE0 tw1 dI0"), std::string::npos) << dump;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(bound), std::string::npos) << lines[0];
    }
}

// An armature's bones are bounded (real ones have dozens): one past
// kMaxArmatureBones, in XML or JSON, and the armature is not kept, with one
// line naming the file, the armature and the bound; the file's other
// records still load. At the bound, a chain of every bone reads whole. (A
// ".csb" node counts its children in a byte: 255 bones at most.)
TEST_F(DataReaderTest, ArmatureOfMoreBonesThanTheBoundIsRefusedInOneLine)
{
    const std::string bound = std::to_string(kMaxArmatureBones);
    for (int bones : {kMaxArmatureBones, kMaxArmatureBones + 1}) {
        const bool past = bones > kMaxArmatureBones;
        std::string xmlBones;
        std::vector<Doc> docBones;
        for (int i = 0; i < bones; ++i) {
            const std::string name = "b" + std::to_string(i), parent = i ? "b" + std::to_string(i - 1) : "";
            xmlBones += "<b name=\"" + name + "\"" + (i ? " parent=\"" + parent + "\"" : "") + "/>";
            docBones.push_back(obj("", {str("name", name), str("parent", parent)}));
        }
        const std::string xml = "<skeleton><armatures><armature name=\"chain\">" + xmlBones +
                                "</armature><armature name=\"small\"><b name=\"one\"/></armature></armatures>"
                                "<TextureAtlas><SubTexture name=\"t\"/></TextureAtlas></skeleton>";
        auto armature = [](const std::string& name, std::vector<Doc> records) {
            return obj("", {str("__type", "ArmatureData"), num("version", 0.3), str("name", name),
                            arr("bone_data", std::move(records))});
        };
        Doc doc = obj("", {num("content_scale", 1),
                           arr("armature_data",
                               {armature("chain", docBones), armature("small", {obj("", {str("name", "one")})})}),
                           arr("texture_data", {obj("", {str("name", "t")})})});
        struct Case
        {
            const char* what;
            std::string path;
        };
        const std::string tag = std::to_string(bones);
        const Case cases[] = {
            {"XML", writeFile(dir, "chain" + tag + ".xml", xml)},
            {"JSON", writeFile(dir, "chain" + tag + ".json", toJson(doc))},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + tag + " bones");
            std::string dump;
            const std::vector<std::string> lines = loggedLines([&] { dump = loadAndDump(c.path); });
            EXPECT_NE(dump.find("armature small "), std::string::npos) << dump;
            EXPECT_NE(dump.find("texture t "), std::string::npos) << dump;
            EXPECT_EQ(dump.find("armature chain "), past ? std::string::npos : 0u) << dump.substr(0, 200);
            if (!past) {
                EXPECT_NE(
                    dump.find(" bone b" + std::to_string(bones - 1) + " parent=b" + std::to_string(bones - 2) + " "),
                    std::string::npos);
                EXPECT_TRUE(lines.empty()) << lines[0];
                continue;
            }
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("\"chain\""), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(bound), std::string::npos) << lines[0];
        }
    }
}

// Many armatures past the bone bound in one file are said in one line
// with their count, in XML and JSON alike, and the armatures within it
// load.
TEST_F(DataReaderTest, ManyArmaturesPastTheBoneBoundAreOneLineWithTheirCount)
{
    const int past = 12;
    std::string xmlBones, jsonBones;
    for (int i = 0; i <= kMaxArmatureBones; ++i) {
        xmlBones += "<b name=\"b" + std::to_string(i) + "\"/>";
        jsonBones += std::string(i ? "," : "") + "{\"name\":\"b" + std::to_string(i) + "\"}";
    }
    std::string xml = "<skeleton><armatures>", json = "{\"content_scale\":1,\"armature_data\":[";
    for (int i = 0; i < past; ++i) {
        xml += "<armature name=\"big" + std::to_string(i) + "\">" + xmlBones + "</armature>";
        json += "{\"name\":\"big" + std::to_string(i) + "\",\"bone_data\":[" + jsonBones + "]},";
    }
    xml += "<armature name=\"small\"><b name=\"one\"/></armature></armatures></skeleton>";
    json += "{\"name\":\"small\",\"bone_data\":[{\"name\":\"one\"}]}]}";
    for (const std::string& path : {writeFile(dir, "many.xml", xml), writeFile(dir, "many.json", json)}) {
        SCOPED_TRACE(path);
        std::string dump;
        const std::vector<std::string> lines = loggedLines([&] { dump = loadAndDump(path); });
        EXPECT_NE(dump.find("armature small "), std::string::npos) << dump;
        EXPECT_EQ(dump.find("armature big"), std::string::npos);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(": " + std::to_string(past) + " armatures not loaded"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::to_string(kMaxArmatureBones)), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("\"big0\""), std::string::npos) << lines[0];
    }
}

// JSON and ".csb" carry more than XML: bone transforms, skins, particles,
// easing parameters, sizes and, from 1.1 on, colours. Across the data
// versions both give the same records, and the version rules show.
TEST_F(DataReaderTest, JsonAndCsbAgreeAcrossDataVersions)
{
    for (double version : {0.2, 0.5, 0.9, 1.0, 1.1}) {
        Options o;
        o.version = version;
        o.xmlComparable = false;
        std::string tag = std::to_string(version);
        std::string json = loadAndDump(writeFile(dir, "v" + tag + ".json", toJson(heroDoc(o))));
        std::string csb = loadAndDump(writeCsb(dir, "v" + tag + ".csb", heroDoc(o), false));
        EXPECT_EQ(csb, json) << "version " << version;

        const bool old = version < 0.3;
        // Closing frames only below 0.3; frame starts as given from 0.3 on.
        EXPECT_EQ(json.find("frame fi9") != std::string::npos, old) << version;
        EXPECT_NE(json.find("frame fi5 dr" + std::string(old ? "4" : "1")), std::string::npos) << version;
        EXPECT_EQ(json.find("bone arm dl0.5 sc1 dr" + std::string(old ? "9" : "0")) != std::string::npos, true)
            << version;
        // Skews are unwrapped below 1.0 only.
        EXPECT_EQ(json.find("k-3.316") != std::string::npos, version < 1.0) << version;
        // Colours from the "color" member from 1.1 on.
        EXPECT_EQ(json.find("argb128,255,0,64") != std::string::npos, version >= 1.1) << version;
        EXPECT_EQ(json.find("argb100,10,20,30") != std::string::npos, version >= 1.1) << version;
        EXPECT_NE(json.find("twEP0.1,0.2,0.3,0.4"), std::string::npos);
        EXPECT_NE(json.find("display t2 " + dir.path() + "/fire.plist"), std::string::npos);
        EXPECT_NE(json.find("skin x2 y3 z0 k0.5,0 s2,1"), std::string::npos);
        EXPECT_NE(json.find("texture body.png w40 h60 p0.25,0.5"), std::string::npos);
        EXPECT_NE(json.find("armature hero v" + f4((float)version)), std::string::npos);
    }
}

TEST_F(DataReaderTest, ContentScaleMultipliesPositionsAndSkins)
{
    Options o;
    o.xmlComparable = false;
    Doc doc = heroDoc(o);
    doc.items[0] = num("content_scale", 2);
    std::string json = loadAndDump(writeFile(dir, "scaled.json", toJson(doc)));
    EXPECT_NE(json.find("bone body parent= x6 y-8"), std::string::npos) << json;
    EXPECT_NE(json.find("skin x4 y6"), std::string::npos) << json;
    // In ".csb" the scale applies to what follows it: moved after the
    // armatures, it leaves them unscaled but scales the animations.
    Doc late = heroDoc(o);
    Doc scale = num("content_scale", 2);
    late.items.erase(late.items.begin());
    late.items.insert(late.items.begin() + 1, scale);
    std::string csb = loadAndDump(writeCsb(dir, "late.csb", late, false));
    EXPECT_NE(csb.find("bone body parent= x3 y-4"), std::string::npos) << csb;
    EXPECT_NE(csb.find("frame fi0 dr2 twE5 tw1 dI0 bd770,1 evt=step x20 y-40"), std::string::npos) << csb;
}

TEST_F(DataReaderTest, XmlVersionPicksThePositionKeysAndColourTransforms)
{
    struct Case
    {
        const char* version;
        const char* frameAttrs;
        const char* expect;
    } cases[] = {
        {"2.0", R"(x="1" basalt_x="7" y="1" basalt_y="8")", "x7 y-8"},
        {"1.9", R"(x="1" basalt_x="7" y="1" basalt_y="8")", "x1 y-1"},
        {"1.0", R"(kY="90")", "k0,-1.571"},
        {"1.0", R"(bd="3")", "bd774,771"},
        {"1.0", R"(bd="5")", "bd1,769"},
        {"1.0", R"(bd="4")", "bd1,771"},
        {"1.0", R"(twE="NaN")", "twE0"},
        {"1.0", R"(twE="2")", "twE3"},
        {"1.0", R"(twE="5")", "twE5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string xml = std::string("<skeleton version=\"") + c.version +
                          "\"><animations><animation name=\"a\"><mov name=\"m\"><b name=\"b\"><f " + c.frameAttrs +
                          " dr=\"1\"/></b></mov></animation></animations></skeleton>";
        std::string dump = loadAndDump(writeFile(dir, "v" + std::to_string(n++) + ".xml", xml));
        EXPECT_NE(dump.find(c.expect), std::string::npos) << c.frameAttrs << "\n" << dump;
    }
    std::string colours = loadAndDump(
        writeFile(dir, "colour.xml",
                  R"(<skeleton><animations><animation name="a"><mov name="m"><b name="b">)"
                  R"(<f dr="1"><colorTransform a="10" r="10" g="10" b="10" aM="50" rM="50" gM="50" bM="50"/></f>)"
                  R"(<f dr="1"><colorTransform a="0" r="0" g="0" b="0" aM="100" rM="100" gM="100" bM="100"/></f>)"
                  R"(<f dr="1"><colorTransform a="0" r="0" g="0" b="-1" aM="100" rM="1" gM="99" bM="20"/></f>)"
                  R"(</b></mov></animation></animations></skeleton>)"));
    // 255 x multiplier / 100 + offset, rounded to the nearest (halves up).
    EXPECT_NE(colours.find("argb138,138,138,138"), std::string::npos) << colours;
    EXPECT_NE(colours.find("argb255,255,255,255"), std::string::npos) << colours;
    EXPECT_NE(colours.find("argb255,3,252,50"), std::string::npos) << colours;
}

// A frame of a bone whose parent the movement animates is re-expressed in
// the parent frame's space.
TEST_F(DataReaderTest, XmlFramesOfAChildBoneAreRelativeToTheParentFrame)
{
    std::string dump = loadAndDump(writeFile(
        dir, "parent.xml",
        R"(<skeleton><armatures><armature name="a"><b name="root"/><b name="kid" parent="root"/></armature></armatures>)"
        R"(<animations><animation name="a"><mov name="m">)"
        R"(<b name="kid"><f x="15" y="-3" dr="2"/><f x="25" dr="2"/></b>)"
        R"(<b name="root"><f x="10" dr="2"/><f x="20" dr="2"/></b>)"
        R"(</mov></animation></animations></skeleton>)"));
    EXPECT_NE(dump.find("bone kid dl0 sc1 dr4\n   frame fi0 dr2 twE0 tw1 dI0 bd1,771 evt= x5 y3 "), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("   frame fi2 dr2 twE0 tw1 dI0 bd1,771 evt= x5 y0 "), std::string::npos) << dump;
}

// A bone naming itself, or a bone that is missing, as its parent: the
// movement still decodes, with the frames as stored.
TEST_F(DataReaderTest, BoneParentedToItselfOrToNothingDecodesWithoutParentFrames)
{
    std::string dump = loadAndDump(writeFile(
        dir, "selfparent.xml",
        R"(<skeleton><armatures><armature name="a"><b name="me" parent="me"/><b name="lost" parent="nobody"/></armature></armatures>)"
        R"(<animations><animation name="a"><mov name="m">)"
        R"(<b name="me"><f x="15" dr="2"/></b><b name="lost"><f x="7" dr="1"/></b><b name="stray"><f x="1"/></b>)"
        R"(</mov></animation></animations></skeleton>)"));
    EXPECT_NE(dump.find("bone me parent=me"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  bone me dl0 sc1 dr2\n   frame fi0 dr2 twE0 tw1 dI0 bd1,771 evt= x15 "), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("  bone lost dl0 sc1 dr1\n   frame fi0 dr1 twE0 tw1 dI0 bd1,771 evt= x7 "), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("  bone stray"), std::string::npos) << dump;
}

// An element of tens of thousands of attributes is refused before the XML
// parser sees it: nothing of the file is loaded.
// An element of very many attributes costs the parser quadratic time: the
// file is refused before it is parsed, in one line naming it and the bound,
// wherever the attributes stand; the parser reads an end tag's as a start
// tag's ("</x/>" is an empty element).
TEST_F(DataReaderTest, XmlElementOfTooManyAttributesIsRefused)
{
    // The hero file with `from` replaced by `to`.
    auto hero = [](const std::string& from, const std::string& to) {
        std::string xml = kHeroXml;
        xml.replace(xml.find(from), from.size(), to);
        return xml;
    };
    struct Case
    {
        const char* what;
        std::string xml;
        const char* armature;
        bool loads;
    };
    const Case cases[] = {
        {"a start tag of 20,000", hero("<armature name=\"hero\"", "<armature name=\"wide\"" + emptyAttributes(20000)),
         "wide", false},
        {"an end tag of 300", hero("</armature>", "</armature" + emptyAttributes(300) + ">"), "hero", false},
        {"the root's end tag, in single quotes", hero("</skeleton>", "</skeleton" + emptyAttributes(300, '\'') + ">"),
         "hero", false},
        {"an end tag kept as an empty element", hero("</armature>", "</x" + emptyAttributes(300) + "/></armature>"),
         "hero", false},
        {"an end tag of 256", hero("</armature>", "</armature" + emptyAttributes(256) + ">"), "hero", true},
    };
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = writeFile(dir, "wide.xml", c.xml);
        const std::vector<std::string> lines = loggedLines([&] { m->addArmatureFileInfo(path.c_str()); });
        EXPECT_EQ(m->getArmatureData(c.armature) != nullptr, c.loads);
        if (c.loads) {
            EXPECT_TRUE(lines.empty());
        } else if (lines.size() != 1u) {
            ADD_FAILURE() << lines.size() << " lines";
        } else {
            EXPECT_NE(lines[0].find("wide.xml"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("more than 256 attributes"), std::string::npos) << lines[0];
        }
        m->removeArmatureFileInfo(path.c_str());
    }
}

// The XML parser builds the whole document before the records' bounds
// apply: past 256 Ki elements the file is refused before it is parsed, past
// 16 MiB before it is read, in one line naming the file and the bound (and
// a file that cannot be read in one line naming the file and why).
TEST_F(DataReaderTest, XmlFilesOfTooManyElementsOrTooManyBytesAreRefused)
{
    const std::string hero = kHeroXml;
    const size_t end = hero.rfind("</skeleton>");
    // Empty elements the decoders skip, up to n elements in all.
    auto withElements = [&](size_t n) {
        const std::string extra = "<x/>";
        size_t present = 0;
        for (size_t at = hero.find('<'); at != std::string::npos; at = hero.find('<', at + 1))
            if (hero[at + 1] != '/' && hero[at + 1] != '?' && hero[at + 1] != '!') ++present;
        return hero.substr(0, end) + basalt::test::repeated(extra, n - present) + hero.substr(end);
    };
    auto withBytes = [&](size_t n) {
        return hero.substr(0, end) + "<!--" + std::string(n - hero.size() - 7, 'x') + "-->" + hero.substr(end);
    };
    struct Case
    {
        const char* what;
        std::string text;
        const char* refusal;  // nullptr: it loads
        bool written = true;  // false: no file of the name
    };
    const Case cases[] = {
        {"256 Ki elements", withElements(kMaxXmlElements), nullptr},
        {"256 Ki elements and one more", withElements(kMaxXmlElements + 1), "more than 262144 elements"},
        {"16 MiB and one byte", withBytes(kMaxXmlFileBytes + 1), "larger than the 16777216 bytes taken"},
        {"no file", "", "No such file or directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.written ? writeFile(dir, "big.xml", c.text) : dir.file("big.xml");
        if (!c.written) std::remove(path.c_str());
        std::string dump;
        const std::vector<std::string> lines = loggedLines([&] { dump = loadAndDump(path); });
        if (c.refusal) {
            EXPECT_EQ(dump, "");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("big.xml"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.refusal), std::string::npos) << lines[0];
        } else {
            EXPECT_NE(dump.find("armature hero"), std::string::npos) << dump.substr(0, 200);
            EXPECT_TRUE(lines.empty());
        }
    }
}

TEST_F(DataReaderTest, PathIsReadOncePerProcessUntilRemoved)
{
    std::string path = writeFile(dir, "once.json", toJson(heroDoc(Options())));
    CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
    m->addArmatureFileInfo(path.c_str());
    ASSERT_NE(m->getArmatureData("hero"), nullptr);
    m->removeArmatureData("hero");
    m->addArmatureFileInfo(path.c_str());  // not read again
    EXPECT_EQ(m->getArmatureData("hero"), nullptr);
    m->removeArmatureFileInfo(path.c_str());
    EXPECT_EQ(m->getAnimationData("hero"), nullptr);
    m->addArmatureFileInfo(path.c_str());  // forgotten, so read again
    EXPECT_NE(m->getArmatureData("hero"), nullptr);
    m->removeArmatureFileInfo(path.c_str());
    EXPECT_EQ(m->getArmatureData("hero"), nullptr);
    EXPECT_FALSE(m->hasRelativeData(path.c_str()));

    // A name that no decoder takes is read and decodes nothing.
    std::string upper = writeFile(dir, "HERO.XML", kHeroXml);
    EXPECT_EQ(loadAndDump(upper), "");
}

// Bad outside input: whatever is sound is kept, the rest gives defaults or
// nothing, and nothing crashes.
TEST_F(DataReaderTest, HostileJsonFiles)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string expect;  // a line the dump must hold ("" for nothing stored)
    } cases[] = {
        {"not JSON", "{\"armature_data\": [", ""},
        {"empty", "", ""},
        {"a top level array", "[1, 2, 3]", ""},
        {"members of other types",
         R"({"armature_data": {"name": 1}, "animation_data": "x", "texture_data": [1, "t", null, {"name": "t", "pX": "a", "width": [1]}]})",
         "texture t w0 h0 p0,0"},
        {"unknown display type",
         R"({"armature_data": [{"name": "a", "bone_data": [{"name": "b", "display_data": [{"displayType": 7, "name": "n"}]}]}]})",
         "  display t7 "},
        {"absurd values",
         R"({"animation_data": [{"name": "a", "mov_data": [{"name": "m", "dr": 1e300, "mov_bone_data": [{"name": "b", "frame_data": [{"dr": 2147483647}, {"dr": 2147483647}, {"dr": -5}]}]}]}]})",
         "  bone b dl0 sc1 dr1.678e+07"},
        {"key frames out of order",
         R"({"armature_data": [{"name": "a", "version": 0.5}], "animation_data": [{"name": "a", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [{"fi": 8, "x": 3}, {"fi": 2, "x": 1}, {"fi": 5, "x": 2}]}]}]}]})",
         "   frame fi2 dr1 twE0 tw1 dI0 bd1,771 evt= x1 y0 z0 k0,0 s1,1 twR0\n"
         "   frame fi5 dr1 twE0 tw1 dI0 bd1,771 evt= x2 y0 z0 k0,0 s1,1 twR0\n"
         "   frame fi8 dr1 twE0 tw1 dI0 bd1,771 evt= x3"},
        {"a deep nest", std::string(100000, '[') + std::string(100000, ']'), ""},
        {"config paths that are no strings", R"({"config_file_path": [3, "x.png"]})", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string dump = loadAndDump(writeFile(dir, "hostile" + std::to_string(n++) + ".json", c.text));
        if (c.expect.empty())
            EXPECT_EQ(dump, "") << c.what;
        else
            EXPECT_NE(dump.find(c.expect), std::string::npos) << c.what << "\n" << dump;
    }
}

TEST_F(DataReaderTest, HostileXmlFiles)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string expect;
    } cases[] = {
        {"not XML", "<skeleton><armatures>", ""},
        {"no sections", "<skeleton version=\"abc\"/>", ""},
        {"no root", "", ""},
        // Records without a name cannot be stored by name.
        {"nameless records", "<skeleton><armatures><armature><b><d/></b></armature></armatures></skeleton>", ""},
        {"a movement bone without frames",
         "<skeleton><animations><animation name=\"a\"><mov name=\"m\"><b "
         "name=\"b\"/></mov></animation></animations></skeleton>",
         "  bone b dl0 sc1 dr0\n"},
        {"a sub-texture of no size",
         "<skeleton><TextureAtlas><SubTexture name=\"t\" pX=\"3\"/></TextureAtlas></skeleton>",
         "texture t w0 h0 p0.5,0.5"},
        {"absurd durations",
         "<skeleton><animations><animation name=\"a\"><mov name=\"m\"><b name=\"b\"><f dr=\"2147483647\"/><f "
         "dr=\"2147483647\"/><f dr=\"2147483647\"/></b></mov></animation></animations></skeleton>",
         "  bone b dl0 sc1 dr1.678e+07"},
        {"a deep nest",
         "<skeleton>" +
             [] {
                 std::string open, close;
                 for (int i = 0; i < 20000; ++i) {
                     open += "<armatures>";
                     close += "</armatures>";
                 }
                 return open + close;
             }() +
             "</skeleton>",
         ""},
        {"a second bone of one name",
         "<skeleton><animations><animation name=\"a\"><mov name=\"m\"><b name=\"b\"><f x=\"1\"/></b><b name=\"b\"><f "
         "x=\"2\"/></b></mov></animation></animations></skeleton>",
         "evt= x1 "},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string dump = loadAndDump(writeFile(dir, "hostile" + std::to_string(n++) + ".xml", c.text));
        if (c.expect.empty())
            EXPECT_EQ(dump, "") << c.what;
        else
            EXPECT_NE(dump.find(c.expect), std::string::npos) << c.what << "\n" << dump;
    }
}

TEST_F(DataReaderTest, HostileCsbFiles)
{
    Options o;
    o.xmlComparable = false;
    o.version = 1.1;
    CsbWriter w;
    const std::vector<unsigned char> good = w.write(heroDoc(o));
    const std::string full = loadAndDump(writeCsb(dir, "good.csb", heroDoc(o), false));
    ASSERT_NE(full, "");

    // Every truncation and a bad offset in every node record: refused
    // whole (the container checks before anything is read) or, where the
    // damage leaves a sound tree, read as far as it goes.
    std::vector<std::vector<unsigned char>> bad;
    for (size_t cut : truncationPoints(good.size())) bad.emplace_back(good.begin(), good.begin() + (long)cut);
    const size_t nodes = 88 + CsbWriter::get32(good, 80);
    const size_t strings = 88 + CsbWriter::get32(good, 84);
    for (size_t at = nodes; at + 16 <= strings; at += 16) {
        std::vector<unsigned char> b = good;
        CsbWriter::set32(b, at + 12, 0xFFFFFFF0u);
        bad.push_back(b);
        b = good;
        b[at + 4] = 255;
        bad.push_back(b);
        b = good;
        CsbWriter::set32(b, at + 8, (uint32_t)(b.size()));
        bad.push_back(b);
    }
    int n = 0;
    for (const auto& b : bad) {
        std::string path = dir.file("bad" + std::to_string(n++) + ".csb");
        ASSERT_TRUE(writeBytes(path, b));
        std::string dump = loadAndDump(path);
        EXPECT_TRUE(dump.empty() || dump.size() <= full.size() + 200) << path;
    }

    // A root that is no object, a display record without "displayType",
    // records shorter than their positional members.
    Doc arrayRoot = arr("", {num("", 1)});
    EXPECT_EQ(loadAndDump(writeCsb(dir, "arrayroot.csb", arrayRoot, false)), "");
    Doc shortRecords = obj(
        "", {arr("armature_data",
                 {obj("", {str("__type", "A")}),
                  obj("", {str("t", "A"), num("version", 0.5), str("name", "b"),
                           arr("bone_data",
                               {obj("", {str("name", "bone"),
                                         arr("display_data",
                                             {obj("", {str("name", "x")}), obj("", {str("name", "y"), num("kind", 1)}),
                                              obj("", {str("name", "z"), num("displayType", 0)})})})})})}),
             arr("texture_data",
                 {obj("", {str("name", "t"),
                           arr("contour_data", {obj("", {arr("vertex", {obj("", {num("x", 1)}),
                                                                        obj("", {num("x", 2), num("y", 3)})})})})})})});
    std::string dump = loadAndDump(writeCsb(dir, "short.csb", shortRecords, false));
    // The record of one member has no name and cannot be stored.
    EXPECT_EQ(dump.find("armature  "), std::string::npos) << dump;
    EXPECT_NE(dump.find("armature b v0.5\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" bone bone parent= x0 y0 z0 k0,0 s1,1 twR0\n  display t0 z skin x0 y0"), std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("display t0 x"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" contour (2,3)\n"), std::string::npos) << dump;
}

namespace {

// The arm's first key frame of heroDoc: the one that carries an easing.
Doc& firstArmFrame(Doc& doc)
{
    Doc& movement = doc.items[2].items[0].items[1].items[0];
    return movement.items.back().items[0].items[2].items[0];
}

// Sets the member of that key, adding it when missing.
void setMember(Doc& object, Doc member)
{
    for (Doc& m : object.items)
        if (m.key == member.key) {
            m = member;
            return;
        }
    object.add(member);
}

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A custom Bezier easing (-1) takes its four control points from a list of
// 8 values. A frame with a shorter list (or none: the XML encoding has no
// list) is read as it stands, names the file in one line, and plays as a
// straight line (TweenFunction.CurvesReadTheirListOnlyWithinItsLength):
// lists of 0 to 8 values in JSON and ".csb", and two short frames in one
// file still give one line.
TEST_F(DataReaderTest, BezierEasingOfFewerThanEightValuesIsNamedInOneLine)
{
    struct Case
    {
        std::string what;
        std::string path;
        size_t lines;
    };
    std::vector<Case> cases;
    for (int count = 0; count <= 8; ++count) {
        Doc doc = heroDoc(Options());
        Doc& frame = firstArmFrame(doc);
        setMember(frame, num("twE", -1));
        std::vector<Doc> values;
        for (int i = 0; i < count; ++i) values.push_back(num("", 0.125 * i));
        if (count > 0) setMember(frame, arr("twEP", values));
        const std::string name = "bezier" + std::to_string(count);
        const size_t lines = count < 8 ? 1 : 0;
        cases.push_back({"JSON of " + std::to_string(count), writeFile(dir, name + ".json", toJson(doc)), lines});
        cases.push_back({".csb of " + std::to_string(count), writeCsb(dir, name + ".csb", doc, false), lines});
        if (count == 3) {
            // The arm's second frame too.
            Doc& movement = doc.items[2].items[0].items[1].items[0];
            Doc& second = movement.items.back().items[0].items[2].items[1];
            setMember(second, num("twE", -1));
            cases.push_back({"JSON of two short frames", writeFile(dir, "two.json", toJson(doc)), 1});
        }
    }
    std::string xml = kHeroXml;
    const std::string easing = "twE=\"5\" tweenFrame";
    ASSERT_NE(xml.find(easing), std::string::npos);
    xml.replace(xml.find(easing), easing.size(), "twE=\"-1\" tweenFrame");
    cases.push_back({"XML", writeFile(dir, "bezier.xml", xml), 1});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dump;
        const std::vector<std::string> lines = loggedLines([&] { dump = loadAndDump(c.path); });
        EXPECT_NE(dump.find("   frame fi0 dr2 twE-1 "), std::string::npos) << dump;
        EXPECT_EQ(lines.size(), c.lines);
        if (lines.size() != 1 || c.lines != 1) continue;
        EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("not 8"), std::string::npos) << lines[0];
    }
}

// Colour channels (alpha, red, green, blue) of bones and key frames are
// held within 0..255 when read, in every encoding, so that no channel a
// file gives leaves the byte range (the tween keeps a channel as a float
// between two frames: 2147483647 would come back as 2^31).
TEST_F(DataReaderTest, ColourChannelsAreHeldWithinTheByteRangeInEveryEncoding)
{
    struct Row
    {
        const char* text;
        int expect;
    } rows[] = {{"2147483647", 255}, {"-2147483648", 0}, {"2147483585", 255}, {"256", 255}, {"-1", 0},
                {"255", 255},        {"0", 0},           {"77", 77}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::string e = std::to_string(row.expect);
        const std::string argb = "argb" + e + "," + e + "," + e + "," + e;
        Options o;
        o.version = 1.1;  // colours as a "color" member
        o.xmlComparable = false;
        Doc doc = heroDoc(o);
        for (const char* key : {"a", "r", "g", "b"}) setNumbers(doc, key, row.text);
        const std::string name = std::string("colour") + row.text;
        for (const std::string& path :
             {writeFile(dir, name + ".json", toJson(doc)), writeCsb(dir, name + ".csb", doc, false)}) {
            const std::string dump = loadAndDump(path);
            // The body bone and the arm's first frame.
            EXPECT_GE(occurrences(dump, argb), 2u) << path << "\n" << dump;
            EXPECT_EQ(occurrences(dump, argb), occurrences(dump, "argb")) << path << "\n" << dump;
        }
        // XML: the channel as an offset, with no multiplier; and as a
        // multiplier in percent, with no offset.
        const std::string xml =
            std::string(R"(<skeleton><animations><animation name="a"><mov name="m"><b name="b">)") +
            R"(<f dr="1"><colorTransform a="V" r="V" g="V" b="V"/></f>)" +
            R"(<f dr="1"><colorTransform a="0" r="0" g="0" b="0" aM="V" rM="V" gM="V" bM="V"/></f>)" +
            R"(</b></mov></animation></animations></skeleton>)";
        std::string text = xml;
        for (size_t at; (at = text.find("\"V\"")) != std::string::npos;)
            text.replace(at, 3, std::string("\"") + row.text + "\"");
        const std::string dump = loadAndDump(writeFile(dir, name + ".xml", text));
        EXPECT_NE(dump.find(argb), std::string::npos) << dump;
        EXPECT_GE(occurrences(dump, "argb"), 2u) << dump;
        for (size_t at = dump.find("argb"); at != std::string::npos; at = dump.find("argb", at + 1)) {
            int a = -1, r = -1, g = -1, b = -1;
            ASSERT_EQ(std::sscanf(dump.c_str() + at, "argb%d,%d,%d,%d", &a, &r, &g, &b), 4);
            for (int channel : {a, r, g, b}) {
                EXPECT_GE(channel, 0) << dump;
                EXPECT_LE(channel, 255) << dump;
            }
        }
    }
}
