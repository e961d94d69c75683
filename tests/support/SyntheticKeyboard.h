#pragma once
// Keyboard text and keys pushed on the SDL queue for a view's window, and
// the queue pumped through the view, as the run loop does.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "basalt/view/CCEGLView.h"

namespace basalt {
namespace test {

inline void pushText(CCEGLView* view, const std::string& text)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(view->getWindow());
    std::strncpy(e.text.text, text.c_str(), sizeof(e.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

inline void pushKey(CCEGLView* view, SDL_Keycode key)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(view->getWindow());
    e.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

inline void pumpEvents(CCEGLView* view)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) view->handleEvent(e);
}

}  // namespace test
}  // namespace basalt
