#pragma once
// A question whose every text names its own field, so that a test can see where
// each one went after a shuffle or a hand-over.

#include "questions/question.h"

namespace triviast {

inline Question markedQuestion() {
    Question q;
    q.line1 = "L1";
    q.line2 = "L2";
    q.choice1 = "C1";
    q.choice2 = "C2";
    q.choice3 = "C3";
    q.explain1 = "E1";
    q.explain2 = "E2";
    q.explain3 = "E3";
    return q;
}

}  // namespace triviast
