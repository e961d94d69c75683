// Process entry of kelmor. Until the engine's platform view and the app are
// in place this only brings up the view, clears it and runs a plain frame loop.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    bool headless = false;
    long frames = -1;  // run until the window closes
    std::string screenshot;
};

bool parseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            out.frames = strtol(argv[++i], &end, 10);
            if (!end || *end || out.frames < 0) {
                fprintf(stderr, "kelmor: --frames takes a whole number\n");
                return false;
            }
        } else if (arg == "--screenshot" && i + 1 < argc) {
            out.screenshot = argv[++i];
        } else {
            fprintf(stderr, "usage: kelmor [--headless] [--frames N] [--screenshot FILE.png]\n");
            return false;
        }
    }
    return true;
}

bool writePNG(const std::string& path, int w, int h) {
    std::vector<unsigned char> data(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(fp);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = h - 1; row >= 0; --row) png_write_row(png, data.data() + static_cast<size_t>(row) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(fp) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseOptions(argc, argv, opt)) return 2;
    if (opt.headless || (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        opt.headless = true;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "kelmor: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (opt.headless ? SDL_WINDOW_HIDDEN : 0);
    SDL_Window* window = SDL_CreateWindow("kelmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 / 2,
                                          960 / 2, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        fprintf(stderr, "kelmor: cannot create an OpenGL ES 2.0 view: %s\n", SDL_GetError());
        return 1;
    }
    bool running = true;
    for (long frame = 0; running && (opt.frames < 0 || frame < opt.frames); ++frame) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) running = false;
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.11f, 0.13f, 0.18f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bool last = opt.frames >= 0 && frame + 1 == opt.frames;
        if (last && !opt.screenshot.empty() && !writePNG(opt.screenshot, w, h)) {
            fprintf(stderr, "kelmor: cannot write %s\n", opt.screenshot.c_str());
            return 1;
        }
        SDL_GL_SwapWindow(window);
        if (!opt.headless) SDL_Delay(16);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
