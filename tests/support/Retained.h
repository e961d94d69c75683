#pragma once
// Holds a reference to an engine object for as long as the test keeps it:
// a check that the object is gone from a scene, or that a new object is not
// the old one, must not look at a freed block that a later object reuses.

#include "basalt/base/CCObject.h"

namespace basalt {
namespace test {

template <class T> class Retained
{
public:
    explicit Retained(T* object = nullptr)
        : m_object(object)
    {
        if (m_object) m_object->retain();
    }
    ~Retained()
    {
        if (m_object) m_object->release();
    }
    Retained(const Retained&) = delete;
    Retained& operator=(const Retained&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    operator T*() const { return m_object; }

private:
    T* m_object;
};

}  // namespace test
}  // namespace basalt
