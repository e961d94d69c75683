#pragma once
// Umbrella header of the basalt engine: one include for what a game uses.

#include "basalt/base/CCObject.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCSet.h"
#include "basalt/base/CCString.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCBool.h"
#include "basalt/base/CCDouble.h"
#include "basalt/base/CCFloat.h"
#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCAffineTransform.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/platform/CCCommon.h"
#include "basalt/platform/CCPlatformMacros.h"
