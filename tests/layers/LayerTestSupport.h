#pragma once
// A director drawing into the harness's headless 640 x 960 context, and
// helpers to draw a node tree and read pixels back.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/director/CCDirector.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/view/CCEGLView.h"
#include "support/HeadlessGL.h"

struct SDL_Window;

namespace layers_test {

using basalt::test::HeadlessGL;
using basalt::test::Pixel;

// The director gets the harness window as its view once per program; its
// design size is the window's.
inline basalt::CCDirector* directorWithView()
{
    HeadlessGL& gl = HeadlessGL::instance();
    gl.makeCurrent();
    basalt::CCDirector* director = basalt::CCDirector::sharedDirector();
    if (!director->getOpenGLView()) {
        basalt::CCEGLView* view = basalt::CCEGLView::sharedOpenGLView();
        view->adoptWindow(static_cast<SDL_Window*>(gl.window()), gl.context());
        view->setDesignResolutionSize(640, 960, basalt::kResolutionNoBorder);
        director->setOpenGLView(view);
    }
    return director;
}

class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_director = directorWithView();
        basalt::CCPoolManager::sharedPoolManager()->push();
        // The director's own projection, freshly set.
        m_director->setProjection(m_director->getProjection());
    }
    void TearDown() override { basalt::CCPoolManager::sharedPoolManager()->pop(); }

    // Clears to a colour and draws the tree the way a frame does.
    void drawFrame(basalt::CCNode* root, float r = 0, float g = 0, float b = 0)
    {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        basalt::kmGLPushMatrix();
        root->visit();
        basalt::kmGLPopMatrix();
    }

    Pixel pixel(int x, int y) { return HeadlessGL::instance().readPixel(x, y); }

    basalt::CCDirector* m_director = nullptr;
};

}  // namespace layers_test
