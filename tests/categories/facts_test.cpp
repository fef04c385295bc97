// What the fact steps hand to the wordings: which slot holds what.

#include <gtest/gtest.h>

#include "categories/categories.h"
#include "categories/question_reading.h"
#include "questions/ticking_clock.h"

namespace triviast {
namespace {

using namespace states;

// googletest builds this anew for each test, so each one starts from seed 8 and does not depend on
// the order of the tests. device has to be declared before random, which is built from it.
class FactSteps : public testing::Test {
protected:
    FactSteps() { random.seed(8); }
    TickingClock device;
    RandomNumbers random{device};
};

TEST_F(FactSteps, CapitalsPutStatesAndCitiesWhereTheirWordingsReadThem) {
    for (int i = 0; i < 500; ++i) {
        const QuestionFacts texasFacts = capitalFacts(random, texas);
        // In form '4' all three choices are cities of the asked state, so its name fills every
        // state slot. Over the 500 rounds the coin decides which form comes, and anything but '4'
        // or '1' ends the test.
        if (texasFacts.form == '4') {
            EXPECT_EQ(texasFacts.stateA.view(), "TEXAS");
            EXPECT_EQ(texasFacts.stateB.view(), "TEXAS");
            EXPECT_EQ(texasFacts.stateC.view(), "TEXAS");
            EXPECT_EQ(texasFacts.factB.view(), "DALLAS");
            EXPECT_EQ(texasFacts.factC.view(), "HOUSTON");
        } else {
            ASSERT_EQ(texasFacts.form, '1');
        }
        const QuestionFacts idahoFacts = capitalFacts(random, idaho);
        ASSERT_TRUE(idahoFacts.form == '1' || idahoFacts.form == '3');
        EXPECT_EQ(idahoFacts.stateA.view(), "IDAHO");
        EXPECT_EQ(idahoFacts.factA.view(), "BOISE");
        if (idahoFacts.form == '3') {
            // The other state fills both of the last slots; only stateB is shown.
            EXPECT_EQ(idahoFacts.stateB, idahoFacts.stateC);
            // In form '3' the letters of the slots do not pair up: factB is IDAHO's own second
            // city, while stateB names the state whose capital stands in factC.
            EXPECT_EQ(idahoFacts.factB.view(), "AUGUSTA");
            EXPECT_EQ(idahoFacts.factC.view(),
                      rowOf(stateCities, indexOfName(idahoFacts.stateB.view())).capital);
        } else {
            // In form '1' they do pair up, and each wrong state stands beside its own capital.
            EXPECT_EQ(idahoFacts.factB.view(),
                      rowOf(stateCities, indexOfName(idahoFacts.stateB.view())).capital);
            EXPECT_EQ(idahoFacts.factC.view(),
                      rowOf(stateCities, indexOfName(idahoFacts.stateC.view())).capital);
        }
        EXPECT_TRUE(idahoFacts.extra1.empty() && idahoFacts.extra2.empty());
    }
}

TEST_F(FactSteps, BordersNameTheAskedStateInExtra1) {
    for (int i = 0; i < 300; ++i) {
        // stateA is the right answer here, not the asked state, so it must differ from OHIO in
        // either wording.
        const QuestionFacts ohioFacts = borderFacts(random, ohio);
        EXPECT_EQ(ohioFacts.extra1.view(), "OHIO");
        EXPECT_NE(ohioFacts.stateA.view(), "OHIO");
        const QuestionFacts hawaiiFacts = borderFacts(random, hawaii);
        EXPECT_EQ(hawaiiFacts.form, '3');
        EXPECT_EQ(hawaiiFacts.extra1.view(), "HAWAII");
        // Without neighbours the right choice is the sentence that no state borders HAWAII, so the
        // asked state also takes the answer's slot.
        EXPECT_EQ(hawaiiFacts.stateA.view(), "HAWAII");
        EXPECT_TRUE(hawaiiFacts.factA.empty() && hawaiiFacts.extra2.empty());
    }
}

TEST_F(FactSteps, EmblemsGoToTheFactSlotsAndNamesToTheStateSlots) {
    for (int i = 0; i < 300; ++i) {
        const QuestionFacts georgiaFacts = nicknameFacts(random, georgia);
        EXPECT_EQ(georgiaFacts.factA.view(), "EMPIRE STATE OF THE SOUTH");
        EXPECT_EQ(georgiaFacts.stateA.view(), "GEORGIA");
        EXPECT_EQ(georgiaFacts.factB.view(), rowOf(stateNicknames, indexOfName(georgiaFacts.stateB.view())));
        EXPECT_EQ(georgiaFacts.factC.view(), rowOf(stateNicknames, indexOfName(georgiaFacts.stateC.view())));
        const QuestionFacts wyomingFacts = birdFacts(random, wyoming);
        // WYOMING's entry is MEADOWLARK, while KANSAS has WESTERN MEADOWLARK. Emblems are told
        // apart by their exact text, so the two count as different birds.
        EXPECT_EQ(wyomingFacts.factA.view(), "MEADOWLARK");
        EXPECT_EQ(wyomingFacts.stateA.view(), "WYOMING");
        EXPECT_TRUE(wyomingFacts.extra1.empty() && wyomingFacts.extra2.empty());
    }
}

TEST_F(FactSteps, DatesAndSizesPutNamesWideAndTheirFiguresNarrow) {
    for (int i = 0; i < 300; ++i) {
        const QuestionFacts alaskaFacts = statehoodFacts(random, alaska);
        // The form cannot vary: no state is of a later year than ALASKA, so it can only be the
        // last. In the same way RHODE ISLAND, with no smaller state, can only be the smallest.
        EXPECT_EQ(alaskaFacts.form, '2');
        EXPECT_EQ(alaskaFacts.stateA.view(), "ALASKA");
        EXPECT_EQ(alaskaFacts.factA.view(), "JANUARY 03, 1959");
        EXPECT_EQ(alaskaFacts.factB,
                  formatEntryDate(rowOf(statehoodDates, indexOfName(alaskaFacts.stateB.view()))));
        const QuestionFacts rhodeIslandFacts = sizeFacts(random, rhodeIsland);
        EXPECT_EQ(rhodeIslandFacts.form, '2');
        EXPECT_EQ(rhodeIslandFacts.stateA.view(), "RHODE ISLAND");
        // The figure keeps its leading blanks, just as the day above keeps its leading zero; both
        // are compared character by character.
        EXPECT_EQ(rhodeIslandFacts.factA.view(), "  1,200");
        EXPECT_EQ(rhodeIslandFacts.factC.view(),
                  rowOf(stateSizes, indexOfName(rhodeIslandFacts.stateC.view())).areaText);
    }
}

}  // namespace
}  // namespace triviast
