// Cost of visiting the scene graph: a tree of plain nodes (transform and
// matrix-stack work only), in ns per node, and coloured layers drawn headless
// through the shader and the GL state cache, in us per layer; and the sort
// of a parent's children, in falling z order against rising (the reference).

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/math/kmGLMatrix.h"
#include "support/GLTestSetup.h"
#include "support/HeadlessGL.h"

#include "PerUnit.h"

using namespace basalt;

namespace {

// A tree of `count` plain nodes (root included): ten branches under the
// root sharing the rest, so the walk has depth as well as breadth.
CCNode* plainTree(int count)
{
    CCNode* root = new CCNode();
    const int branches = 10;
    int remaining = count - 1 - branches;
    for (int b = 0; b < branches; ++b) {
        CCNode* branch = CCNode::create();
        branch->setPosition(static_cast<float>(b * 10), 5.0f);
        root->addChild(branch, b % 3);
        int leaves = remaining / (branches - b);
        remaining -= leaves;
        for (int i = 0; i < leaves; ++i) {
            CCNode* leaf = CCNode::create();
            leaf->setPosition(static_cast<float>(i % 640), static_cast<float>(i % 960));
            leaf->setRotation(static_cast<float>(i % 360));
            branch->addChild(leaf, i % 5 - 2);
        }
    }
    return root;
}

// Visit of 10,000 plain nodes; every frame also moves one node per branch
// so some transforms are recomputed, as in a live scene.
void BM_VisitPlainNodes(benchmark::State& state)
{
    CCPoolManager::sharedPoolManager()->push();
    const int count = static_cast<int>(state.range(0));
    CCNode* root = plainTree(count);
    float x = 0;
    auto frame = [&] {
        CCObject* obj;
        CCARRAY_FOREACH(root->getChildren(), obj)
        {
            static_cast<CCNode*>(obj)->setPositionX(x);
        }
        x += 1.0f;
        kmGLPushMatrix();
        root->visit();
        kmGLPopMatrix();
    };
    // The first visit sorts every child list and computes every transform
    // for the first time: not what a running frame costs.
    frame();
    bench::runPerUnit(state, "node", count, bench::TimeUnit::kNanoseconds, frame);
    root->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_VisitPlainNodes)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 1,000 small coloured layers drawn into the headless context; glFinish
// makes the GL work count inside the timed frame.
void BM_DrawColourLayers(benchmark::State& state)
{
    basalt::test::HeadlessGL::instance().makeCurrent();
    CCPoolManager::sharedPoolManager()->push();
    basalt::test::set2DProjection(640, 960);
    const int count = static_cast<int>(state.range(0));
    CCScene* scene = new CCScene();
    for (int i = 0; i < count; ++i) {
        CCLayerColor* layer = CCLayerColor::create(
            ccc4(static_cast<GLubyte>(i * 7), static_cast<GLubyte>(i * 13), static_cast<GLubyte>(i * 29), 200), 32, 32);
        layer->setPosition(static_cast<float>((i * 37) % 608), static_cast<float>((i * 53) % 928));
        scene->addChild(layer);
    }
    auto frame = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        kmGLPushMatrix();
        scene->visit();
        kmGLPopMatrix();
        glFinish();
    };
    // The first frame links the shader and warms the driver's caches.
    frame();
    bench::runPerUnit(state, "layer", count, bench::TimeUnit::kMicroseconds, frame);
    scene->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_DrawColourLayers)->Arg(1000)->Unit(benchmark::kMillisecond);

// The sort of children by z order, then arrival, reaches the protected
// helper every node uses.
struct ChildSorter : CCNode
{
    static void sort(CCArray* nodes) { sortByZOrderAndArrival(nodes); }
};

// 20,000 children in falling z order (a layout's panels, added top first)
// sorted from scratch each iteration, against the same children already in
// rising order, which costs one pass: the ratio stays near log2 n when the
// sort is n log n (insertion alone made it thousands).
void BM_SortChildrenInFallingZ(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    CCPoolManager::sharedPoolManager()->push();
    const int count = static_cast<int>(state.range(0));
    CCArray* nodes = CCArray::createWithCapacity(count);
    nodes->retain();
    for (int i = 0; i < count; ++i) {
        CCNode* node = CCNode::create();
        node->setZOrderValue(count - i);
        node->setOrderOfArrival(static_cast<unsigned>(i));
        nodes->addObject(node);
    }
    std::vector<CCObject*> falling(nodes->data->arr, nodes->data->arr + count);
    double fallingNs = 0, risingNs = 0;
    for (auto _ : state) {
        std::memcpy(nodes->data->arr, falling.data(), falling.size() * sizeof(CCObject*));
        Clock::time_point t0 = Clock::now();
        ChildSorter::sort(nodes);  // falling to rising
        Clock::time_point t1 = Clock::now();
        ChildSorter::sort(nodes);  // already rising
        Clock::time_point t2 = Clock::now();
        fallingNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        risingNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ns_per_child_falling"] = fallingNs / n / count;
    state.counters["ns_per_child_rising"] = risingNs / n / count;
    state.counters["falling_to_rising_ratio"] = fallingNs / risingNs;
    nodes->release();
    CCPoolManager::sharedPoolManager()->pop();
}
BENCHMARK(BM_SortChildrenInFallingZ)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
