#include "basalt/base/CCArray.h"

#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCCommon.h"

#include <cstdarg>

namespace basalt {

CCArray::CCArray()
    : data(nullptr)
{
    init();
}

CCArray::~CCArray()
{
    ccArrayFree(data);
}

CCArray* CCArray::create()
{
    CCArray* pArray = new CCArray();
    pArray->autorelease();
    return pArray;
}

CCArray* CCArray::create(CCObject* pObject, ...)
{
    va_list args;
    va_start(args, pObject);

    CCArray* pArray = create();
    if (pObject) {
        pArray->addObject(pObject);
        CCObject* i = va_arg(args, CCObject*);
        while (i) {
            pArray->addObject(i);
            i = va_arg(args, CCObject*);
        }
    } else {
        // Deleted while its pool entry exists; the destructor takes it out.
        CC_SAFE_DELETE(pArray);
    }

    va_end(args);
    return pArray;
}

CCArray* CCArray::createWithArray(CCArray* otherArray)
{
    CCArray* pRet = static_cast<CCArray*>(otherArray->copy());
    pRet->autorelease();
    return pRet;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* pArray = new CCArray();
    pArray->initWithCapacity(capacity);
    pArray->autorelease();
    return pArray;
}

bool CCArray::init()
{
    return initWithCapacity(1);
}

bool CCArray::initWithCapacity(unsigned int capacity)
{
    ccArrayFree(data);
    data = ccArrayNew(capacity);
    return true;
}

unsigned int CCArray::count() const
{
    return data->num;
}

unsigned int CCArray::capacity() const
{
    return data->max;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    return ccArrayGetIndexOfObject(data, object);
}

// Misuse of the array (an index past the end, a NULL to store) is refused
// with one log line: reading or writing past the storage would corrupt the
// heap, and a stored NULL would end every walk early.
// `index` may equal the count only where `endAllowed` (an insertion there
// appends).
static bool refuseIndex(const char* what, unsigned int index, unsigned int count, bool endAllowed = false)
{
    if (index < count || (endAllowed && index == count)) {
        return false;
    }
    CCLog("CCArray::%s refused: index %u is out of range (%u objects)", what, index, count);
    return true;
}

static bool refuseNull(const char* what, const void* object)
{
    if (object != nullptr) {
        return false;
    }
    CCLog("CCArray::%s refused: NULL cannot be stored", what);
    return true;
}

CCObject* CCArray::objectAtIndex(unsigned int index)
{
    if (refuseIndex("objectAtIndex", index, data->num)) {
        return nullptr;
    }
    return data->arr[index];
}

CCObject* CCArray::lastObject()
{
    if (data->num > 0) {
        return data->arr[data->num - 1];
    }
    return nullptr;
}

bool CCArray::containsObject(CCObject* object) const
{
    return ccArrayContainsObject(data, object);
}

void CCArray::addObject(CCObject* object)
{
    if (refuseNull("addObject", object)) {
        return;
    }
    ccArrayAppendObjectWithResize(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    if (refuseNull("addObjectsFromArray", otherArray)) {
        return;
    }
    ccArrayAppendArrayWithResize(data, otherArray->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    if (refuseNull("insertObject", object) || refuseIndex("insertObject", index, data->num, true)) {
        return;
    }
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    if (data->num == 0) {
        CCLog("CCArray::removeLastObject refused: the array is empty");
        return;
    }
    ccArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    ccArrayRemoveObject(data, object, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    if (refuseIndex("removeObjectAtIndex", index, data->num)) {
        return;
    }
    ccArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void CCArray::removeAllObjects()
{
    ccArrayRemoveAllObjects(data);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject)
{
    if (refuseNull("replaceObjectAtIndex", pObject) || refuseIndex("replaceObjectAtIndex", uIndex, data->num)) {
        return;
    }
    ccArrayInsertObjectAtIndex(data, pObject, uIndex);
    ccArrayRemoveObjectAtIndex(data, uIndex + 1);
}

CCObject* CCArray::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);

    CCArray* pArray = new CCArray();
    pArray->initWithCapacity(data->num > 0 ? data->num : 1);

    // First to last, stopping at a NULL element, like every array walk.
    for (unsigned int i = 0, n = data->num; i < n && data->arr[i] != nullptr; ++i) {
        CCObject* pTmpObj = data->arr[i]->copy();
        // An element that cannot be copied is left out rather than stored
        // as NULL, which no walk would get past.
        if (pTmpObj) {
            pArray->addObject(pTmpObj);
            pTmpObj->release();
        }
    }
    return pArray;
}

void CCArray::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

}  // namespace basalt
