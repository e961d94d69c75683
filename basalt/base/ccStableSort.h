#pragma once
// A stable sort for arrays that are mostly in order already, as a node's
// children are between two draws: one pass when nothing moved, insertion
// for the few elements a reorder or an addition left out of place, and a
// merge sort once those moves pass the array's length, so that no order of
// the elements (thousands of children added in falling z order) costs more
// than about n log n comparisons. Elements that compare equal keep their
// order.

#include <algorithm>
#include <cstddef>

namespace basalt {

template <typename T, typename Less> void ccStableSort(T* first, T* last, Less less)
{
    if (last - first < 2) return;
    T* unsorted = first + 1;
    while (unsorted != last && !less(*unsorted, *(unsorted - 1))) ++unsorted;
    if (unsorted == last) return;

    // Each insertion moves only past strictly greater elements, so what the
    // insertions did stays a stable step of the merge sort that may follow.
    std::ptrdiff_t moves = last - first;
    for (T* at = unsorted; at != last; ++at) {
        T item = *at;
        T* hole = at;
        for (; hole != first && less(item, *(hole - 1)); --hole) {
            *hole = *(hole - 1);
            if (--moves < 0) break;
        }
        *hole = item;
        if (moves < 0) {
            std::stable_sort(first, last, less);
            return;
        }
    }
}

}  // namespace basalt
