/*
 * Keeps the taken spans disjoint, so a new span needs comparing with its two neighbours only.
 */
#include "library/archive/data_spans.h"

namespace wf {

bool DataSpans::claim(DataSpan span) {
    const auto next = taken_.lower_bound(span.begin);
    if (next != taken_.end() && next->first < span.end) return false;
    // Ends are exclusive: after 10-20 is taken, 20-30 fits and 19-30 does not.
    if (next != taken_.begin() && std::prev(next)->second > span.begin) return false;
    taken_.emplace_hint(next, span.begin, span.end);
    return true;
}

}  // namespace wf
