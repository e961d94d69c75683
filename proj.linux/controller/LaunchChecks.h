#pragma once
// What kelmor does with its command line before anything starts: the
// options read, the deployment settings taken, the games registered, the
// resource folder and the home folder checked. Each refusal is one line on
// standard error (--help prints on standard output); the process entry
// ends with the code prepareLaunch gives, or starts the app.

#include <string>

namespace launch {

// The README's option and exit-code tables say the same as this text, cause
// for cause: a test holds the two equal.
extern const char kHelp[];

struct Options
{
    bool headless = false;
    bool help = false;
    long frames = -1;  // run until the window closes
    int game = 0;      // the id pressed when gameGiven
    bool gameGiven = false;
    std::string gameAsGiven;  // --game's value as written, for what is said of it
    unsigned int seed = 0;    // used when seedGiven
    bool seedGiven = false;
    bool fixedStep = false;
    bool verbose = false;
    std::string screenshot;
};

// What prepareLaunch gives when the app is to start; any other value is the
// process's exit code: 0 after --help, 1 for a resource or home folder that
// cannot be used, 2 for a refused argument.
const int kStart = -1;

// Reads the options into opt and checks, in order, what the launch needs.
// Run once per process: the home folder's lock it takes is held until exit.
int prepareLaunch(int argc, char** argv, Options& opt);

}  // namespace launch
