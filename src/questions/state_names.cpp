#include "questions/state_names.h"

namespace triviast {

StatePair pickTwoOthers(RandomNumbers& random, StateIndex a, int limit) {
    for (;;) {
        const StateIndex p = random.randomBelow(limit + 1);
        // While the clock shows the same reading, a rejected pair comes back on the
        // next pass; the loop ends once the clock has moved on and a pair qualifies.
        random.reseedFromClock();
        const StateIndex q = random.randomBelow(limit + 1);
        if (p != a && p != q && q != a && p != 0 && q != 0) return {p, q};
    }
}

}  // namespace triviast
