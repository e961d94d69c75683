// The app's text is drawn with the faces it ships, whatever fonts the
// machine offers: a machine whose font configuration hands out another face
// for the names the app asks for (as one with more fonts installed does)
// draws the app's labels pixel for pixel as the project's own configuration
// does. A program of its own: it loads the machine's font configuration
// anew, which no other test should see.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "DrawnText.h"
#include "app/base/AppFonts.h"
#include "basalt/platform/text/linux/CCTextRendererLinux.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFiles.h"

using namespace basalt;
using font_test::Drawn;

namespace {

// What the machine's font configuration picks for a family name: its file.
std::string machineFileFor(const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* text = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
        file = reinterpret_cast<const char*>(text);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Label
{
    const char* text;
    const char* font;
};

// English and Chinese, in the names the app's screens use (Chinese bold
// drawn emboldened from the shipped face, the machine's as the app's).
const Label kLabels[] = {
    {"Tap to swing the copter", "Arial"},
    {"Tap to swing the copter", "Verdana-Bold"},
    {"Game Over", "DejaVu Sans"},
    {"\xe7\x82\xb9\xe5\x87\xbb\xe5\xb1\x8f\xe5\xb9\x95\xe5\xbc\x80\xe5\xa7\x8b 3:05", "Arial"},  // 点击屏幕开始
    {"\xe9\x87\x8d\xe6\x96\xb0\xe5\xbc\x80\xe5\xa7\x8b", "Verdana"},                             // 重新开始
    {"\xe9\x87\x8d\xe6\x96\xb0\xe5\xbc\x80\xe5\xa7\x8b", "Verdana-Bold"},  // 重新开始, in a bold title
};

std::vector<Drawn> drawAll()
{
    std::vector<Drawn> all;
    for (const Label& label : kLabels) all.push_back(font_test::draw(label.text, label.font, 30));
    return all;
}

}  // namespace

TEST(MachineFonts, TheAppsLabelsAreDrawnAlikeWhateverFaceTheMachineGivesTheirNames)
{
    const char* const dejavu = "/usr/share/fonts/truetype/dejavu";
    struct stat st;
    ASSERT_EQ(0, stat((std::string(dejavu) + "/DejaVuSerif.ttf").c_str(), &st))
        << "fonts-dejavu-core provides DejaVu Serif";

    // The project's own configuration (the tests' environment): the app's
    // names resolved by the machine, before the app names its font set.
    const std::vector<Drawn> own = drawAll();
    for (size_t i = 0; i < own.size(); ++i) ASSERT_FALSE(own[i].pixels.empty()) << kLabels[i].text;

    // A machine that gives those names DejaVu Serif, and has no Chinese face.
    test::TempDir dir;
    std::ofstream(dir.file("fonts.conf"))
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        << "  <dir>" << dejavu << "</dir>\n  <cachedir>" << dir.file("cache") << "</cachedir>\n"
        << "  <match target=\"pattern\">\n    <test name=\"family\"><string>Arial</string></test>\n"
        << "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Serif</string></edit>\n"
        << "  </match>\n  <match target=\"pattern\">\n    <test name=\"family\"><string>Verdana</string></test>\n"
        << "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Serif</string></edit>\n"
        << "  </match>\n  <match target=\"pattern\">\n    <test name=\"family\"><string>DejaVu Sans</string></test>\n"
        << "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>DejaVu Serif</string></edit>\n"
        << "  </match>\n</fontconfig>\n";
    {
        test::ScopedEnvironment env;
        env.set("FONTCONFIG_FILE", dir.file("fonts.conf"));
        ASSERT_TRUE(FcInitReinitialize());
        for (const char* family : {"Arial", "Verdana", "DejaVu Sans"}) {
            EXPECT_TRUE(endsWith(machineFileFor(family), "/DejaVuSerif.ttf"))
                << family << ": " << machineFileFor(family);
        }

        // Drawn with the machine's fonts, the labels change: the machine's
        // answer reaches the renderer.
        const std::vector<Drawn> machines = drawAll();
        for (size_t i = 0; i < own.size(); ++i) EXPECT_FALSE(own[i] == machines[i]) << kLabels[i].text;

        // With the app's font set, they are drawn as before.
        ASSERT_TRUE(useAppFonts());
        EXPECT_TRUE(endsWith(CCTextRendererLinux::instance().fontFileForCharacter("Arial", 'A'),
                             "/resources/fonts/DejaVuSans.ttf"));
        const std::vector<Drawn> apps = drawAll();
        for (size_t i = 0; i < own.size(); ++i) EXPECT_TRUE(own[i] == apps[i]) << kLabels[i].text;
    }
    // The tests' own configuration again, for whatever runs after.
    EXPECT_TRUE(FcInitReinitialize());
}
