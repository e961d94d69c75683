#pragma once
// Environment variables set for a scope: each is put back as it was (its
// old value, or unset) when the scope ends, the last set first.

#include <cstdlib>
#include <string>
#include <vector>

namespace basalt {
namespace test {

class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets the variable; a null value unsets it.
    void set(const std::string& name, const char* value)
    {
        const char* before = getenv(name.c_str());
        m_saved.push_back({name, before != nullptr, before ? before : ""});
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) { set(name, value.c_str()); }

    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->wasSet) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved
    {
        std::string name;
        bool wasSet;
        std::string value;
    };
    std::vector<Saved> m_saved;
};

}  // namespace test
}  // namespace basalt
