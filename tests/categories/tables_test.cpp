// The fact tables' quirks, which the game keeps as they are, and the written dates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "categories/categories.h"

namespace triviast {
namespace {

using namespace states;

// Copies just the first neighbourCount slots of the state's row, in stored order, so whatever the
// row holds past its count never reaches a comparison. A count of 0 gives an empty vector.
std::vector<StateIndex> neighbours(StateIndex s) {
    const BorderRow& row = rowOf(stateBorders, s);
    return {row.neighbours.begin(), row.neighbours.begin() + row.neighbourCount};
}

// Argument order matters to isNeighbour: the first state is the one whose list is asked. Iowa's
// row holds Kansas while Kansas's row lacks Iowa, so a caller that swaps the two gets another
// answer.
TEST(BorderTable, RowsNeedNotAgreeWithEachOther) {
    EXPECT_TRUE(isNeighbour(iowa, kansas));
    EXPECT_FALSE(isNeighbour(kansas, iowa));
    // Checks twelve ordered pairs, 4 states times 3 others, since one direction proves nothing
    // about the reverse. Arizona and Colorado, like New Mexico and Utah, touch only at a corner
    // and still count as neighbours.
    for (StateIndex s : {arizona, colorado, newMexico, utah})
        for (StateIndex t : {arizona, colorado, newMexico, utah})
            if (s != t) {
                EXPECT_TRUE(isNeighbour(s, t)) << stateName(s) << " lists " << stateName(t);
            }
}

TEST(BorderTable, KeepsTheStoredOrderAndTheCounts) {
    // Vectors compare position by position, so a reordered row fails even with the same states in
    // it. The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(neighbours(tennessee), (std::vector<StateIndex>{kentucky, virginia, northCarolina, georgia,
                                                              alabama, mississippi, arkansas, missouri}));
    EXPECT_EQ(neighbours(iowa), (std::vector<StateIndex>{minnesota, wisconsin, illinois, missouri, kansas,
                                                         nebraska, southDakota}));
    EXPECT_EQ(neighbours(maine), (std::vector<StateIndex>{newHampshire}));
    std::map<int, std::set<StateIndex>> byCount;
    for (StateIndex s = 1; s <= stateCount; ++s) byCount[rowOf(stateBorders, s).neighbourCount].insert(s);
    EXPECT_EQ(byCount[0], (std::set<StateIndex>{alaska, hawaii}));
    EXPECT_EQ(byCount[1], (std::set<StateIndex>{maine}));
    // Must stay ahead of the byCount[8] lookup: operator[] on a map inserts a missing key, so
    // looking up 8 first would make 8 the largest key even if no state had that many neighbours.
    EXPECT_EQ(byCount.rbegin()->first, 8);
    EXPECT_EQ(byCount[8], (std::set<StateIndex>{missouri, tennessee}));
}

TEST(CityTable, KeepsItsSpellingsAndItsRepeatedCities) {
    EXPECT_EQ(rowOf(stateCities, newMexico).capital, "SANTE FE");
    EXPECT_EQ(rowOf(stateCities, northDakota).capital, "BISMARK");
    EXPECT_EQ(rowOf(stateCities, indiana).otherCity1, "FT. WAYNE");
    std::map<std::string_view, int> seen;
    int withTwoOthers = 0;
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const CityRow& row = rowOf(stateCities, s);
        // An empty string means no city and is not counted. With 16 rows having a second other
        // city, 34 have none, and those blanks would otherwise look like one city repeated 34
        // times.
        for (std::string_view city : {row.capital, row.otherCity1, row.otherCity2})
            if (!city.empty()) seen[city] += 1;
        if (!row.otherCity2.empty()) ++withTwoOthers;
    }
    std::set<std::string_view> twice;
    for (const auto& [city, count] : seen) {
        // The set below takes only counts of exactly two, so a city found three times would be
        // missing from it; this bound reports such a city by name.
        EXPECT_LE(count, 2) << city;
        if (count == 2) twice.insert(city);
    }
    EXPECT_EQ(twice,
              (std::set<std::string_view>{"AUGUSTA", "SPRINGFIELD", "KANSAS CITY", "CHARLESTON", "MADISON"}));
    EXPECT_EQ(withTwoOthers, 16);
}

// The states of each text that several states share.
std::map<std::string_view, std::set<StateIndex>> sharedTexts(const EmblemTable& table,
                                                             std::size_t& different) {
    std::map<std::string_view, std::set<StateIndex>> byText;
    for (StateIndex s = 1; s <= stateCount; ++s) byText[rowOf(table, s)].insert(s);
    // Taken before the erase, so it counts the texts of single states too, not only the shared
    // ones that are returned.
    different = byText.size();
    std::erase_if(byText, [](const auto& entry) { return entry.second.size() < 2; });
    return byText;
}

TEST(EmblemTables, ShareExactlyTheTextsTheyShare) {
    std::size_t different = 0;
    // The call sets different as a side effect, so each count check has to follow its own table's
    // call and precede the next one.
    EXPECT_TRUE(sharedTexts(stateNicknames, different).empty());
    EXPECT_EQ(different, 50U);

    using Shared = std::map<std::string_view, std::set<StateIndex>>;
    EXPECT_EQ(sharedTexts(stateFlowers, different), (Shared{{"APPLE BLOSSOM", {arkansas, michigan}},
                                                            {"MOUNTAIN LAUREL", {connecticut, pennsylvania}},
                                                            {"GOLDENROD", {kentucky, nebraska}},
                                                            {"MAGNOLIA", {louisiana, mississippi}},
                                                            {"DOGWOOD", {northCarolina, virginia}}}));
    // Five texts of two states each cover 10 states; the other 40 have a text of their own, and 40
    // + 5 = 45.
    EXPECT_EQ(different, 45U);

    EXPECT_EQ(
        sharedTexts(stateBirds, different),
        (Shared{{"CARDINAL", {illinois, indiana, kentucky, northCarolina, ohio, virginia, westVirginia}},
                {"MOCKINGBIRD", {arkansas, florida, mississippi, tennessee, texas}},
                {"WESTERN MEADOWLARK", {kansas, montana, nebraska, northDakota, oregon}},
                {"MOUNTAIN BLUEBIRD", {idaho, nevada}},
                {"EASTERN GOLDFINCH", {iowa, newJersey}},
                {"CHICKADEE", {maine, massachusetts}},
                {"ROBIN", {michigan, wisconsin}},
                {"BLUEBIRD", {missouri, newYork}}}));
    // The eight shared birds cover 7 + 5 + 5 + 5 * 2 = 27 states, which leaves 23 single ones: 23
    // + 8 = 31. Texts match only when identical, so BLUEBIRD and MOUNTAIN BLUEBIRD are different
    // birds.
    EXPECT_EQ(different, 31U);

    EXPECT_EQ(sharedTexts(stateTrees, different),
              (Shared{{"SUGAR MAPLE", {newYork, vermont, westVirginia, wisconsin}},
                      {"WHITE OAK", {connecticut, illinois, maryland}},
                      {"COTTONWOOD", {kansas, nebraska, wyoming}},
                      {"PINE", {arkansas, northCarolina}},
                      {"WHITE PINE", {idaho, michigan}},
                      {"TULIP POPLAR", {indiana, tennessee}},
                      {"AMERICAN ELM", {massachusetts, northDakota}},
                      {"DOGWOOD", {missouri, virginia}}}));
    // Here 4 + 3 + 3 + 5 * 2 = 20 states share eight trees, so 30 + 8 = 38.
    EXPECT_EQ(different, 38U);
}

TEST(EntryDates, AreWrittenWithTheMonthsNameAndTheStoredDay) {
    struct Written {
        StateIndex s;
        std::string_view text;
    };
    // The twelve cases name each month once, and days below ten keep their leading zero.
    const Written cases[] = {
        {alabama, "DECEMBER 14, 1819"}, {alaska, "JANUARY 03, 1959"},  {california, "SEPTEMBER 09, 1850"},
        {colorado, "AUGUST 01, 1876"},  {louisiana, "APRIL 03, 1812"}, {newYork, "JUNE 26, 1788"},
        {nevada, "OCTOBER 31, 1864"},   {oregon, "FEBRUARY 14, 1859"}, {florida, "MARCH 03, 1845"},
        {minnesota, "MAY 11, 1858"},    {idaho, "JULY 03, 1890"},      {montana, "NOVEMBER 08, 1889"},
    };
    for (const Written& c : cases)
        EXPECT_EQ(formatEntryDate(rowOf(statehoodDates, c.s)).view(), c.text) << stateName(c.s);

    std::size_t longest = 0;
    for (StateIndex s = 1; s <= stateCount; ++s)
        longest = std::max(longest, formatEntryDate(rowOf(statehoodDates, s)).length());
    // SEPTEMBER has nine letters, and a blank, a two-digit day, a comma, a blank and a four-digit
    // year add nine more.
    EXPECT_EQ(longest, 18U);
    EXPECT_EQ(formatEntryDate(rowOf(statehoodDates, northDakota)).view(),
              formatEntryDate(rowOf(statehoodDates, southDakota)).view());
}

// Reads the digits and skips everything else, so padding and the thousands comma do not matter: "
// 52,700" gives 52700 and " 527" gives 527. A text without digits gives 0.
int area(std::string_view text) {
    int value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

TEST(SizeTable, KeysCompareAsTheAreasDo) {
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const AreaEntry& a = rowOf(stateSizes, s);
        // The key is the area in hundreds of square miles: 52,700 / 100 = 527.
        EXPECT_EQ(area(a.sizeKey), area(a.areaText) / 100) << stateName(s);
        for (StateIndex t = 1; t <= stateCount; ++t) {
            const AreaEntry& b = rowOf(stateSizes, t);
            // Keys are ordered as text, which agrees with the numbers only while shorter ones are
            // padded on the left, a blank sorting before any digit. Two areas less than a hundred
            // apart with the same key would fail here too.
            EXPECT_EQ(a.sizeKey < b.sizeKey, area(a.areaText) < area(b.areaText))
                << stateName(s) << " against " << stateName(t);
        }
    }
    EXPECT_LT(rowOf(stateSizes, connecticut).sizeKey, rowOf(stateSizes, alabama).sizeKey);
    EXPECT_LT(rowOf(stateSizes, alabama).sizeKey, rowOf(stateSizes, colorado).sizeKey);
}

TEST(SizeTable, KeepsTheSharedEntries) {
    // States of equal size have equal keys, so neither is below the other.
    EXPECT_EQ(rowOf(stateSizes, newYork).sizeKey, " 527");
    EXPECT_EQ(rowOf(stateSizes, northCarolina).sizeKey, " 527");
    EXPECT_EQ(rowOf(stateSizes, northCarolina).areaText, " 52,700");
    EXPECT_EQ(rowOf(stateSizes, michigan).sizeKey, " 971");
    EXPECT_EQ(rowOf(stateSizes, oregon).sizeKey, " 971");
    EXPECT_EQ(rowOf(stateSizes, oregon).areaText, " 97,100");
    // The padding to seven characters is part of the stored text.
    EXPECT_EQ(rowOf(stateSizes, rhodeIsland).areaText, "  1,200");
    EXPECT_EQ(rowOf(stateSizes, alaska).areaText, "591,000");
}

}  // namespace
}  // namespace triviast
