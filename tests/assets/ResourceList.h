#pragma once
// What the resource tests expect to find: the app's required files, sprite
// sheets and frames, atlas, character map, string keys, level list,
// particle files and sounds. The Python asset tools own these lists and
// write them as plain text ("tools/assets/required.txt") so that this test
// and the generator cannot disagree; the asset check fails while that file
// is stale.

#include <string>
#include <vector>

namespace basalt {
namespace test {

struct SheetFrame
{
    std::string name;
    // Untrimmed size in pixels the app relies on; 0 x 0 when free.
    int width = 0;
    int height = 0;
};

struct Sheet
{
    std::string plist;
    std::string texture;
    std::vector<SheetFrame> frames;
};

struct ResourceList
{
    std::vector<std::string> files;
    // Files the launch reads whole before its first frame.
    std::vector<std::string> launchRead;
    std::vector<Sheet> sheets;
    std::string atlasImage, atlasText;
    int atlasSize = 0;
    std::vector<std::string> atlasRects;
    std::string charmapImage;
    int glyphWidth = 0, glyphHeight = 0, glyphCount = 0;
    std::vector<std::string> stringTables;
    std::vector<std::string> stringKeys;
    std::string levels;
    int levelFields = 0;
    std::vector<std::string> particles;
    std::vector<std::string> sounds;

    // Lines that could not be understood, each with its line number; empty
    // when the whole list was read.
    std::vector<std::string> problems;
};

// Parses the list's text: one fact a line, words separated by single
// spaces, '#' starting a comment line.
ResourceList parseResourceList(const std::string& text);

// The list beside the asset manifest in the source tree, read once.
const ResourceList& resourceList();
std::string resourceListPath();

// The resource folder the engine reads ($KELMOR_RESOURCES in tests).
std::string resourceFolder();
// Names of the regular files directly in the resource folder, sorted, whose
// lower-cased name ends in one of the suffixes.
std::vector<std::string> resourceFilesEndingIn(const std::vector<std::string>& suffixes);

}  // namespace test
}  // namespace basalt
