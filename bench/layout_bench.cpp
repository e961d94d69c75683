// Reading a layout of 500 widgets (a root, four containers and 495 leaves
// with the common properties: name, tag, position, scale, rotation, colour,
// opacity, anchor), per file, from JSON and from ".csb". References timed
// in the same run:
// - "x_parse": the file's decoding alone (rapidjson's parse of the text, the
//   container's binding of the bytes), which every read pays;
// - "x_code": the same 500 widgets created and set up by plain code, what
//   the file stands in for.
// The leaves are of a class of the benchmark's own, made by the name it
// registers and read by the common widget reader (the search for a
// program's class: its name, its reader's name, its nearest class), or
// ("/library") of the library's own "Layout" class. Times are the main
// thread's CPU, the read and both references taken in turn in every
// iteration, so that a loaded machine weighs on all three alike.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "BenchTiming.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/GUI/Layout.h"
#include "extensions/GUI/ObjectFactory.h"
#include "extensions/studio/CCActionManagerEx.h"
#include "extensions/studio/CCSGUIReader.h"
#include "extensions/studio/CsbLoader.h"
#include "extensions/studio/WidgetReader.h"
#include "studio/DocTree.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

class BenchWidget : public ui::Widget
{
public:
    static CCObject* createInstance()
    {
        BenchWidget* widget = new BenchWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
};

const int kWidgets = 500;

Doc widgetOptions(int i)
{
    return obj("options",
               {str("name", "w" + std::to_string(i)), num("tag", i), num("x", i % 480), num("y", i % 320),
                num("scaleX", 1.5), num("rotation", i % 360), num("opacity", 200), num("colorR", 10), num("colorG", 20),
                num("colorB", 30), num("anchorPointX", 0.25), num("width", 20), num("height", 10)});
}

// A ".csb" node holds at most 255 children: the 495 leaves sit in four
// containers under the root, 500 widgets in all.
const int kContainers = 4;

Doc layout(const char* leafClass)
{
    Doc root = obj("");
    root.add(str("version", "1.2.0.0"));
    root.add(num("designWidth", 480));
    root.add(num("designHeight", 320));
    Doc tree = obj("widgetTree");
    tree.add(str("classname", "Layout"));
    tree.add(obj("options", {}));
    Doc containers = arr("children");
    int leaf = 0;
    for (int c = 0; c < kContainers; ++c) {
        Doc container = obj("");
        container.add(str("classname", "Layout"));
        container.add(obj("options", {}));
        Doc children = arr("children");
        for (int i = 0; i < (kWidgets - 1 - kContainers + c) / kContainers; ++i) {
            Doc child = obj("");
            child.add(str("classname", leafClass));
            child.add(widgetOptions(++leaf));
            child.add(arr("children"));
            children.add(child);
        }
        container.add(children);
        containers.add(container);
    }
    tree.add(containers);
    root.add(tree);
    return root;
}

int countWidgets(ui::Widget* widget)
{
    int n = 1;
    CCArray* children = widget->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        ui::Widget* child = dynamic_cast<ui::Widget*>(children->objectAtIndex(i));
        if (child) n += countWidgets(child);
    }
    return n;
}

// The same tree by plain code.
ui::Widget* byCode(ObjectCreator makeLeaf)
{
    ui::Layout* root = ui::Layout::create();
    root->setSize(CCSize(480, 320));
    int leaf = 0;
    for (int c = 0; c < kContainers; ++c) {
        ui::Layout* container = ui::Layout::create();
        root->addChild(container);
        for (int i = 0; i < (kWidgets - 1 - kContainers + c) / kContainers; ++i) {
            ++leaf;
            ui::Widget* w = static_cast<ui::Widget*>(makeLeaf());
            w->setName(("w" + std::to_string(leaf)).c_str());
            w->setTag(leaf);
            w->setPosition(CCPoint((float)(leaf % 480), (float)(leaf % 320)));
            w->setScaleX(1.5f);
            w->setRotation((float)(leaf % 360));
            w->setOpacity(200);
            w->setColor(ccc3(10, 20, 30));
            w->setAnchorPoint(CCPoint(0.25f, 0.5f));
            w->setSize(CCSize(20, 10));
            container->addChild(w);
        }
    }
    return root;
}

struct Leaves
{
    const char* name;
    ObjectCreator create;
};

const Leaves kLeaves[] = {{"BenchWidget", &BenchWidget::createInstance}, {"Layout", &ui::Layout::createInstance}};

struct Files
{
    explicit Files(const Leaves& leaves)
    {
        Doc doc = layout(leaves.name);
        json = toJson(doc);
        csb = CsbWriter().write(doc);
        jsonPath = dir.file("layout.json");
        csbPath = dir.file("layout.csb");
        writeText(jsonPath, json);
        writeBytes(csbPath, csb);
    }
    TempDir dir;
    std::string json, jsonPath, csbPath;
    std::vector<unsigned char> csb;
};

Files& files(int leaves)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        // The benchmark's widget class, made by name as a game's own are.
        ObjectFactory::TInfo type("BenchWidget", &BenchWidget::createInstance);
    }
    static Files own(kLeaves[0]), library(kLeaves[1]);
    return leaves == 0 ? own : library;
}

// The main thread's CPU seconds of one call of fn, the autoreleased
// objects it made released.
template <typename Fn> double cpuOf(Fn fn)
{
    const double start = bench::threadCpuSeconds();
    fn();
    CCPoolManager::sharedPoolManager()->pop();
    return bench::threadCpuSeconds() - start;
}

// Times reading the file (after one checked read), making the same tree by
// code and decoding the file alone, in turn in each iteration.
template <typename Read, typename Decode>
void timeReads(benchmark::State& state, ObjectCreator makeLeaf, Read read, Decode decode)
{
    bench::setUpDrawing();
    ui::Widget* check = read();
    if (!check || countWidgets(check) != kWidgets) {
        state.SkipWithError("the layout did not read into 500 widgets");
        return;
    }
    CCPoolManager::sharedPoolManager()->pop();
    double reading = 0, code = 0, decoding = 0;
    for (auto _ : state) {
        reading += cpuOf([&] { benchmark::DoNotOptimize(read()); });
        code += cpuOf([&] { benchmark::DoNotOptimize(byCode(makeLeaf)); });
        decoding += cpuOf(decode);
    }
    state.counters["ms_per_file"] = reading / (double)state.iterations() * 1e3;
    state.counters["x_parse"] = reading / decoding;
    state.counters["x_code"] = reading / code;
}

void BM_ReadLayoutJson(benchmark::State& state)
{
    const Files& f = files((int)state.range(0));
    timeReads(
        state, kLeaves[state.range(0)].create,
        [&] { return GUIReader::shareReader()->widgetFromJsonFile(f.jsonPath.c_str()); },
        [&] {
            rapidjson::Document document;
            document.Parse<0>(f.json.c_str());
            benchmark::DoNotOptimize(document.IsObject());
        });
}
BENCHMARK(BM_ReadLayoutJson)->ArgName("library")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadLayoutCsb(benchmark::State& state)
{
    const Files& f = files((int)state.range(0));
    timeReads(
        state, kLeaves[state.range(0)].create,
        [&] { return GUIReader::shareReader()->widgetFromBinaryFile(f.csbPath.c_str()); },
        [&] {
            std::vector<unsigned char> copy = f.csb;  // binding may rewrite texts in place
            CsbLoader loader;
            benchmark::DoNotOptimize(loader.ReadCsbBinBuff(copy.data(), copy.size()));
        });
}
BENCHMARK(BM_ReadLayoutCsb)->ArgName("library")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
