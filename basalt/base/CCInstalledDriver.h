#pragma once
// The one installed driver of a service: a table of hooks, every hook empty
// until a backend installs the service's table, each install replacing it
// whole. Each service's face names its own accessor and install over it.

namespace basalt {

template <typename Driver> class CCInstalledDriver
{
public:
    static const Driver& get() { return slot(); }
    static void install(const Driver& driver) { slot() = driver; }

private:
    static Driver& slot()
    {
        static Driver driver;
        return driver;
    }
};

}  // namespace basalt
