#pragma once
// The one way the composers write a text: pieces joined left to right with nothing
// between them, then cut to the field's width.

#include "console/fixed_text.h"

namespace triviast {

template <std::size_t Width, typename... Pieces>
void setText(FixedText<Width>& field, const Pieces&... pieces) {
    field = joinText<Width>(pieces...);
}

}  // namespace triviast
