/*
 * The macros expand in place into the code that uses them, so they see its scope and can evaluate
 * an argument more than once. The pointer macros end a use of memory or of a reference, and the
 * retaining field macro is built on two of them. The field macros are written inside a class body
 * and leave its access level at public, so members declared after one need their own access label.
 * CREATE_FUNC joins a class's constructor, init and autorelease into one static call. CCAssert
 * tests its condition inline and calls the out-of-line ccAssertFailed only when the test is false.
 */
#pragma once
// Helper macros used throughout the engine: safe deletion and reference
// handling, generated getters and setters, two-phase creation, angle
// conversion and the few assertions that stay in release builds.

#include <cstddef>
#include <cstdlib>

#include "basalt/base/ccAngles.h"

// Opens the namespace with its brace, so each use needs a matching NS_CC_END in the same file.
// Neither macro is followed by a semicolon.
#define NS_CC_BEGIN namespace basalt {
// Expands to a single closing brace. It closes whatever scope is innermost at that point, so all
// braces opened since NS_CC_BEGIN must be closed first.
#define NS_CC_END }
// Has no semicolon of its own, so the user writes one after it. In a header it would bring the
// engine's names into each file that includes that header.
#define USING_NS_CC using namespace basalt

// Tells the compiler that a variadic function expects a NULL terminator.
#if defined(__GNUC__)
#define CC_REQUIRES_NULL_TERMINATION __attribute__((sentinel))
#else
#define CC_REQUIRES_NULL_TERMINATION
#endif

// Deleting a null pointer does nothing, so no test is needed, and the null assignment makes a
// second use harmless. The argument is evaluated twice and assigned to, so it must be a plain
// variable or field: with list[i++] the delete and the assignment would hit different elements.
// The do/while (0) wrapper makes the two statements one, so the macro works as the body of an if
// that has an else. Objects that others may still hold a reference to need CC_SAFE_RELEASE
// instead, because delete ignores the reference count.
#define CC_SAFE_DELETE(p)                                                                                              \
    do {                                                                                                               \
        delete (p);                                                                                                    \
        (p) = nullptr;                                                                                                 \
    } while (0)
// For memory from new[] only, since the form of delete must match the form of new. It runs the
// destructor of each element but does not release anything when the elements are themselves
// pointers. As with CC_SAFE_DELETE, the argument must be assignable and free of side effects.
#define CC_SAFE_DELETE_ARRAY(p)                                                                                        \
    do {                                                                                                               \
        delete[](p);                                                                                                   \
        (p) = nullptr;                                                                                                 \
    } while (0)
// For memory from malloc, calloc or realloc; no destructor runs, so it does not fit objects made
// with new. The leading :: selects the global free even inside a class that has a member function
// of that name. The pointer is null afterwards, so a repeated call does nothing.
#define CC_SAFE_FREE(p)                                                                                                \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            ::free(p);                                                                                                 \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// Leaves the pointer as it was, and it dangles if this was the last reference. That suits a
// destructor, or a setter that overwrites the field at once, as CC_SYNTHESIZE_RETAIN does. Where
// the field can be read again later, CC_SAFE_RELEASE_NULL is the one to use. The argument is
// evaluated twice, so an expression that returns a new object on each call must not be passed.
#define CC_SAFE_RELEASE(p)                                                                                             \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
        }                                                                                                              \
    } while (0)
// Also clears the pointer, so a later use of the macro on the same field cannot give up a second
// reference. The order is release first, then null: a destructor started by the release still
// finds the old value in the field. The argument must be assignable, so the result of a getter
// that returns by value does not compile here.
#define CC_SAFE_RELEASE_NULL(p)                                                                                        \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->release();                                                                                            \
            (p) = nullptr;                                                                                             \
        }                                                                                                              \
    } while (0)
// Adds one reference, which must be balanced by one release: an object fresh from new has a count
// of 1, goes to 2 here, and survives its creator's release with 1. Null is skipped, so optional
// objects can be passed without a test. When one object replaces another in a field, retain the
// new one before releasing the old one, because the old one may hold the last reference to the new
// one.
#define CC_SAFE_RETAIN(p)                                                                                              \
    do {                                                                                                               \
        if (p) {                                                                                                       \
            (p)->retain();                                                                                             \
        }                                                                                                              \
    } while (0)
// Deliberately not wrapped in do/while (0) like the macros above: the break would then leave only
// that wrapper and not the caller's loop or switch. As a bare if, it would capture an else written
// after it, so put braces around it when it is the body of another if. A common use is a do/while
// (0) block in which each failed step jumps to the shared code after the block.
#define CC_BREAK_IF(cond)                                                                                              \
    if (cond) break
// The cast to void counts as a use, which silences the unused-parameter warning without generating
// work for a plain variable. CCObject::update does this with its dt, which the base class has no
// need for.
#define CC_UNUSED_PARAM(unusedparam) (void)(unusedparam)

// The argument is parenthesised, so a sum such as a + b is converted as a whole and not just its
// last term. The constant is named from the global scope, so the macro also works outside the
// basalt namespace.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * ::basalt::kCCDegreesToRadians)
// The opposite conversion, with the same handling of its argument. The type of the result follows
// from the operand and the constant, so a double argument gives a double and is not narrowed here.
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * ::basalt::kCCRadiansToDegrees)

// A field with a virtual getter and setter declared here and defined by the class.
#define CC_PROPERTY_READONLY(varType, varName, funName)                                                                \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName(void);

// The same field, but the getter returns a reference to it, which avoids copying a larger value
// such as a rectangle. The caller sees later changes through that reference and must not keep it
// longer than the object lives. The getter is not const, so it cannot be called on a const object.
#define CC_PROPERTY_READONLY_PASS_BY_REF(varType, varName, funName)                                                    \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual const varType& get##funName(void);

// Declares both accessors without bodies, for fields where reading or writing needs extra work.
// The class has to define both, or linking fails once its virtual table is needed. Nothing is
// retained by the declaration itself: if varType is a pointer to an engine object, the setter the
// class writes decides about ownership. The field is protected, so subclasses can change it
// without going through the setter.
#define CC_PROPERTY(varType, varName, funName)                                                                         \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName(void);                                                                                \
                                                                                                                       \
public:                                                                                                                \
    virtual void set##funName(varType var);

// Getter and setter both take the value by const reference, so no copy is made at the call. The
// setter may be handed a reference to the field itself, as in a.setX(a.getX()), so its definition
// must not destroy the old value before reading the argument.
#define CC_PROPERTY_PASS_BY_REF(varType, varName, funName)                                                             \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual const varType& get##funName(void);                                                                         \
                                                                                                                       \
public:                                                                                                                \
    virtual void set##funName(const varType& var);

// A field with its getter (and setter) generated inline.
#define CC_SYNTHESIZE_READONLY(varType, varName, funName)                                                              \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName(void) const                                                                           \
    {                                                                                                                  \
        return varName;                                                                                                \
    }

// Read-only for outside callers, while the class and its subclasses still write the field
// directly. Unlike the getters of the CC_PROPERTY family, this one is const, and an override in a
// subclass must be const too: without it the subclass would declare a separate function that hides
// this one. The returned reference is valid only while the object lives.
#define CC_SYNTHESIZE_READONLY_PASS_BY_REF(varType, varName, funName)                                                  \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual const varType& get##funName(void) const                                                                    \
    {                                                                                                                  \
        return varName;                                                                                                \
    }

// The setter is a plain assignment. For a pointer type it takes no reference, so the pointed-to
// object must be kept alive elsewhere; CC_SYNTHESIZE_RETAIN is the variant that holds one. The
// field has no initial value here, so the constructor must set it before the first read. A type
// with a comma in it, such as std::map<int, int>, would be split into two macro arguments and
// needs a typedef first.
#define CC_SYNTHESIZE(varType, varName, funName)                                                                       \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName(void) const                                                                           \
    {                                                                                                                  \
        return varName;                                                                                                \
    }                                                                                                                  \
                                                                                                                       \
public:                                                                                                                \
    virtual void set##funName(varType var)                                                                             \
    {                                                                                                                  \
        varName = var;                                                                                                 \
    }

// Suits strings and small structures: the setter copies the value into the field, so the caller's
// variable may go away afterwards. The getter gives access to the field itself, and a caller that
// needs the value as it is now must copy it before the next set. Both accessors are virtual, so a
// subclass can override the setter to react to a change, while direct writes to the field bypass
// it.
#define CC_SYNTHESIZE_PASS_BY_REF(varType, varName, funName)                                                           \
protected:                                                                                                             \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual const varType& get##funName(void) const                                                                    \
    {                                                                                                                  \
        return varName;                                                                                                \
    }                                                                                                                  \
                                                                                                                       \
public:                                                                                                                \
    virtual void set##funName(const varType& var)                                                                      \
    {                                                                                                                  \
        varName = var;                                                                                                 \
    }

// An object field that holds one reference to its value: the setter retains
// the new value before releasing the old one, so setting the same value is safe.
#define CC_SYNTHESIZE_RETAIN(varType, varName, funName)                                                                \
private:                                                                                                               \
    varType varName;                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    virtual varType get##funName(void) const                                                                           \
    {                                                                                                                  \
        return varName;                                                                                                \
    }                                                                                                                  \
                                                                                                                       \
public:                                                                                                                \
    virtual void set##funName(varType var)                                                                             \
    {                                                                                                                  \
        if (varName != var) {                                                                                          \
            CC_SAFE_RETAIN(var);                                                                                       \
            CC_SAFE_RELEASE(varName);                                                                                  \
            varName = var;                                                                                             \
        }                                                                                                              \
    }

// Two-phase creation: allocate, run the virtual init, hand the object to the
// autorelease pool on success; a failed init deletes the object.
#define CREATE_FUNC(__TYPE__)                                                                                          \
    static __TYPE__* create()                                                                                          \
    {                                                                                                                  \
        __TYPE__* pRet = new __TYPE__();                                                                               \
        if (pRet && pRet->init()) {                                                                                    \
            pRet->autorelease();                                                                                       \
            return pRet;                                                                                               \
        }                                                                                                              \
        delete pRet;                                                                                                   \
        pRet = 0;                                                                                                      \
        return 0;                                                                                                      \
    }

namespace basalt {
// Prints the failed condition and message to standard error and aborts.
[[noreturn]] void ccAssertFailed(const char* cond, const char* msg, const char* file, int line);
}  // namespace basalt

// Only the assertions that mark programming or platform errors use this; they
// stop the process in every build type, independent of NDEBUG.
#define CCAssert(cond, msg)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            ::basalt::ccAssertFailed(#cond, (msg), __FILE__, __LINE__);                                                \
        }                                                                                                              \
    } while (0)
