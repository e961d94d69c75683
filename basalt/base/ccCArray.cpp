#include "basalt/base/ccCArray.h"

#include "basalt/base/CCCommon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace basalt {

// Storage allocation failure is not recoverable for a container whose callers
// cannot report it: ccCheckedAlloc says so and stops.
static void* checkedAlloc(void* p, size_t bytes)
{
    return ccCheckedAlloc(p, bytes, "array storage");
}

ccArray* ccArrayNew(unsigned int capacity)
{
    if (capacity == 0) {
        capacity = 1;
    }

    ccArray* arr = static_cast<ccArray*>(checkedAlloc(malloc(sizeof(ccArray)), sizeof(ccArray)));
    arr->num = 0;
    arr->max = capacity;
    arr->arr = static_cast<CCObject**>(checkedAlloc(calloc(capacity, sizeof(CCObject*)), capacity * sizeof(CCObject*)));
    return arr;
}

void ccArrayFree(ccArray*& arr)
{
    if (arr == nullptr) {
        return;
    }
    ccArrayRemoveAllObjects(arr);

    free(arr->arr);
    free(arr);
    arr = nullptr;
}

void ccArrayDoubleCapacity(ccArray* arr)
{
    unsigned int oldMax = arr->max;
    arr->max *= 2;
    size_t bytes = arr->max * sizeof(CCObject*);
    arr->arr = static_cast<CCObject**>(checkedAlloc(realloc(arr->arr, bytes), bytes));
    // Every slot past the count stays NULL (see ccArrayRemoveObjectAtIndex).
    memset(arr->arr + oldMax, 0, (arr->max - oldMax) * sizeof(CCObject*));
}

void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra)
{
    while (arr->max < arr->num + extra) {
        ccArrayDoubleCapacity(arr);
    }
}

unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object)
{
    for (unsigned int i = 0; i < arr->num; i++) {
        if (arr->arr[i] == object) {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccArrayContainsObject(ccArray* arr, CCObject* object)
{
    return ccArrayGetIndexOfObject(arr, object) != CC_INVALID_INDEX;
}

void ccArrayAppendObject(ccArray* arr, CCObject* object)
{
    object->retain();
    arr->arr[arr->num] = object;
    arr->num++;
}

void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object)
{
    ccArrayEnsureExtraCapacity(arr, 1);
    ccArrayAppendObject(arr, object);
}

void ccArrayAppendArray(ccArray* arr, ccArray* plusArr)
{
    // Counted once, so that appending an array to itself terminates.
    unsigned int n = plusArr->num;
    for (unsigned int i = 0; i < n; i++) {
        ccArrayAppendObject(arr, plusArr->arr[i]);
    }
}

void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr)
{
    ccArrayEnsureExtraCapacity(arr, plusArr->num);
    ccArrayAppendArray(arr, plusArr);
}

void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index)
{
    ccArrayEnsureExtraCapacity(arr, 1);

    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(CCObject*) * remaining);
    }

    object->retain();
    arr->arr[index] = object;
    arr->num++;
}

void ccArrayRemoveAllObjects(ccArray* arr)
{
    // num goes down before each release, so a destructor that looks at the
    // array sees only the elements still held.
    while (arr->num > 0) {
        CCObject* object = arr->arr[--arr->num];
        arr->arr[arr->num] = nullptr;
        CC_SAFE_RELEASE(object);
    }
}

void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj)
{
    CCObject* object = arr->arr[index];

    arr->num--;
    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        memmove(&arr->arr[index], &arr->arr[index + 1], remaining * sizeof(CCObject*));
    }
    // The vacated slot is cleared: a walk whose bounds were counted before
    // the removal then ends at it instead of reading a pointer the array no
    // longer holds (and may already have released).
    arr->arr[arr->num] = nullptr;

    // Released once the array is consistent again: the release may destroy
    // the object, and its destructor may touch this array.
    if (bReleaseObj) {
        CC_SAFE_RELEASE(object);
    }
}

void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj)
{
    unsigned int index = ccArrayGetIndexOfObject(arr, object);
    if (index != CC_INVALID_INDEX) {
        ccArrayRemoveObjectAtIndex(arr, index, bReleaseObj);
    }
}

ccCArray* ccCArrayNew(unsigned int capacity)
{
    if (capacity == 0) {
        capacity = 1;
    }

    ccCArray* arr = static_cast<ccCArray*>(checkedAlloc(malloc(sizeof(ccCArray)), sizeof(ccCArray)));
    arr->num = 0;
    arr->max = capacity;
    arr->arr = static_cast<void**>(checkedAlloc(malloc(capacity * sizeof(void*)), capacity * sizeof(void*)));
    return arr;
}

void ccCArrayFree(ccCArray* arr)
{
    if (arr == nullptr) {
        return;
    }
    free(arr->arr);
    free(arr);
}

void ccCArrayDoubleCapacity(ccCArray* arr)
{
    arr->max *= 2;
    size_t bytes = arr->max * sizeof(void*);
    arr->arr = static_cast<void**>(checkedAlloc(realloc(arr->arr, bytes), bytes));
}

unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value)
{
    for (unsigned int i = 0; i < arr->num; i++) {
        if (arr->arr[i] == value) {
            return i;
        }
    }
    return CC_INVALID_INDEX;
}

bool ccCArrayContainsValue(ccCArray* arr, void* value)
{
    return ccCArrayGetIndexOfValue(arr, value) != CC_INVALID_INDEX;
}

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index)
{
    // Growing when the insert would fill the last slot keeps one slot free.
    if (arr->num + 1 == arr->max) {
        ccCArrayDoubleCapacity(arr);
    }

    unsigned int remaining = arr->num - index;
    if (remaining > 0) {
        memmove(&arr->arr[index + 1], &arr->arr[index], sizeof(void*) * remaining);
    }

    arr->arr[index] = value;
    arr->num++;
}

void ccCArrayAppendValue(ccCArray* arr, void* value)
{
    arr->arr[arr->num] = value;
    arr->num++;
    if (arr->num >= arr->max) {
        ccCArrayDoubleCapacity(arr);
    }
}

void ccCArrayRemoveAllValues(ccCArray* arr)
{
    arr->num = 0;
}

void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index)
{
    for (unsigned int last = --arr->num; index < last; index++) {
        arr->arr[index] = arr->arr[index + 1];
    }
}

void ccCArrayRemoveValue(ccCArray* arr, void* value)
{
    unsigned int index = ccCArrayGetIndexOfValue(arr, value);
    if (index != CC_INVALID_INDEX) {
        ccCArrayRemoveValueAtIndex(arr, index);
    }
}

}  // namespace basalt
