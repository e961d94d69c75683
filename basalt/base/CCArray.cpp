#include "basalt/base/CCArray.h"

#include "basalt/base/CCDataVisitor.h"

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
    if (pObject)
    {
        pArray->addObject(pObject);
        CCObject* i = va_arg(args, CCObject*);
        while (i)
        {
            pArray->addObject(i);
            i = va_arg(args, CCObject*);
        }
    }
    else
    {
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

CCObject* CCArray::objectAtIndex(unsigned int index)
{
    return data->arr[index];
}

CCObject* CCArray::lastObject()
{
    if (data->num > 0)
    {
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
    ccArrayAppendObjectWithResize(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    ccArrayAppendArrayWithResize(data, otherArray->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject(bool bReleaseObj)
{
    ccArrayRemoveObjectAtIndex(data, data->num - 1, bReleaseObj);
}

void CCArray::removeObject(CCObject* object, bool bReleaseObj)
{
    ccArrayRemoveObject(data, object, bReleaseObj);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool bReleaseObj)
{
    ccArrayRemoveObjectAtIndex(data, index, bReleaseObj);
}

void CCArray::removeAllObjects()
{
    ccArrayRemoveAllObjects(data);
}

void CCArray::replaceObjectAtIndex(unsigned int uIndex, CCObject* pObject)
{
    ccArrayInsertObjectAtIndex(data, pObject, uIndex);
    ccArrayRemoveObjectAtIndex(data, uIndex + 1);
}

CCObject* CCArray::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);

    CCArray* pArray = new CCArray();
    pArray->initWithCapacity(data->num > 0 ? data->num : 1);

    // First to last, stopping at a NULL element, like every array walk.
    for (unsigned int i = 0, n = data->num; i < n && data->arr[i] != nullptr; ++i)
    {
        CCObject* pTmpObj = data->arr[i]->copy();
        // An element that cannot be copied is left out rather than stored
        // as NULL, which no walk would get past.
        if (pTmpObj)
        {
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
