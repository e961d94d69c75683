#pragma once
// Callbacks are a target object plus a pointer to one of its member
// functions. The member pointers are typed on CCObject; the *_selector
// macros convert a subclass's member function to them.

#include "basalt/base/CCObject.h"

namespace basalt {

class CCNode;
class CCEvent;

typedef void (CCObject::*SEL_SCHEDULE)(float);
typedef void (CCObject::*SEL_CallFunc)();
typedef void (CCObject::*SEL_CallFuncN)(CCNode*);
typedef void (CCObject::*SEL_CallFuncND)(CCNode*, void*);
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);
typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
typedef void (CCObject::*SEL_EventHandler)(CCEvent*);

}  // namespace basalt

#define schedule_selector(_SELECTOR) static_cast<::basalt::SEL_SCHEDULE>(&_SELECTOR)
#define callfunc_selector(_SELECTOR) static_cast<::basalt::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::basalt::SEL_CallFuncN>(&_SELECTOR)
#define callfuncND_selector(_SELECTOR) static_cast<::basalt::SEL_CallFuncND>(&_SELECTOR)
#define callfuncO_selector(_SELECTOR) static_cast<::basalt::SEL_CallFuncO>(&_SELECTOR)
#define menu_selector(_SELECTOR) static_cast<::basalt::SEL_MenuHandler>(&_SELECTOR)
#define event_selector(_SELECTOR) static_cast<::basalt::SEL_EventHandler>(&_SELECTOR)
