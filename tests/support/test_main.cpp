// The tests' entry: GoogleTest in a UTF-8 locale, where the game's players usually
// are, so that characters take the columns a terminal gives them.

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
