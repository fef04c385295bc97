/*
 * Gives screen tests a game state on a console whose device keeps the screen shown at each key
 * read: a test queues its keys, runs the game code, then looks back at those screens.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "watched_console.h"

namespace triviast {

// A game state with its title, on a watched console.
class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override { initDeck(state.deck, state.titleLine); }

    void type(std::string_view keys) { w.device.type(keys); }
    [[nodiscard]] const Screen& atKey(std::size_t index) const { return w.device.atKeys.at(index); }
    [[nodiscard]] const Screen& now() const { return w.console.screen(); }
    [[nodiscard]] std::size_t keysRead() const { return w.device.atKeys.size(); }
    [[nodiscard]] std::size_t keysLeft() const { return w.device.inner.keysLeft(); }
    [[nodiscard]] const std::vector<ToneEvent>& tones() const { return w.device.inner.toneLog(); }

    WatchedConsole w;
    // Refers into w, so w has to stay declared before it.
    Console& console = w.console;
    GameState state;
};

}  // namespace triviast
