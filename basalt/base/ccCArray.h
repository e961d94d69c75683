#pragma once
// Growable C arrays of pointers.
//
// ccArray holds CCObject pointers and keeps one reference per element.
// ccCArray holds untyped pointers that it neither retains nor releases.
// Both grow by doubling only and never shrink; removal keeps order.

#include "basalt/base/CCObject.h"

#include <climits>

// Result of the index searches when the value is absent.
#ifndef CC_INVALID_INDEX
#define CC_INVALID_INDEX 0xffffffffu
#endif

namespace basalt {

typedef struct _ccArray
{
    unsigned int num;
    unsigned int max;
    CCObject** arr;
} ccArray;

// New array of the given capacity (0 becomes 1), zero-filled.
ccArray* ccArrayNew(unsigned int capacity);
// Releases every element (last to first) and frees the array; NULL is ignored.
void ccArrayFree(ccArray*& arr);
void ccArrayDoubleCapacity(ccArray* arr);
// Doubles the capacity until extra more elements fit.
void ccArrayEnsureExtraCapacity(ccArray* arr, unsigned int extra);

unsigned int ccArrayGetIndexOfObject(ccArray* arr, CCObject* object);
bool ccArrayContainsObject(ccArray* arr, CCObject* object);

// Retains and appends; the caller guarantees room.
void ccArrayAppendObject(ccArray* arr, CCObject* object);
void ccArrayAppendObjectWithResize(ccArray* arr, CCObject* object);
// Appends (retaining) every element of plusArr; the caller guarantees room.
void ccArrayAppendArray(ccArray* arr, ccArray* plusArr);
void ccArrayAppendArrayWithResize(ccArray* arr, ccArray* plusArr);
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);

// Releases the elements from last to first; the capacity is kept.
void ccArrayRemoveAllObjects(ccArray* arr);
void ccArrayRemoveObjectAtIndex(ccArray* arr, unsigned int index, bool bReleaseObj = true);
// Removes the first occurrence; an absent object is ignored.
void ccArrayRemoveObject(ccArray* arr, CCObject* object, bool bReleaseObj = true);

typedef struct _ccCArray
{
    unsigned int num;
    unsigned int max;
    void** arr;
} ccCArray;

// New array of the given capacity (0 becomes 1); storage is not zero-filled.
// Appends and inserts always leave at least one free slot (num < max).
ccCArray* ccCArrayNew(unsigned int capacity);
void ccCArrayFree(ccCArray* arr);
void ccCArrayDoubleCapacity(ccCArray* arr);
unsigned int ccCArrayGetIndexOfValue(ccCArray* arr, void* value);
bool ccCArrayContainsValue(ccCArray* arr, void* value);
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
void ccCArrayAppendValue(ccCArray* arr, void* value);
void ccCArrayRemoveAllValues(ccCArray* arr);
void ccCArrayRemoveValueAtIndex(ccCArray* arr, unsigned int index);
// Removes the first occurrence; an absent value is ignored.
void ccCArrayRemoveValue(ccCArray* arr, void* value);

}  // namespace basalt
