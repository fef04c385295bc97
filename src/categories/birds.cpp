// State birds, one of the four emblem categories. Unlike the other three, form '1'
// is the wording that names the state and form '2' the one that names the bird.

#include "categories/categories.h"

namespace triviast {

// Each state's bird: 31 different texts. CARDINAL belongs to seven states,
// MOCKINGBIRD and WESTERN MEADOWLARK to five each, and five more birds to two each.
// "MEADOWLARK" and "WESTERN MEADOWLARK", "ROBIN" and "AMERICAN ROBIN" are different.
constexpr EmblemTable stateBirds = std::to_array<std::string_view>({
    "YELLOWHAMMER",              // 1 ALABAMA
    "WILLOW PTARMIGAN",          // 2 ALASKA
    "CACTUS WREN",               // 3 ARIZONA
    "MOCKINGBIRD",               // 4 ARKANSAS
    "CALIFORNIA VALLEY QUAIL",   // 5 CALIFORNIA
    "LARK BUNTING",              // 6 COLORADO
    "AMERICAN ROBIN",            // 7 CONNECTICUT
    "BLUE HEN CHICKEN",          // 8 DELAWARE
    "MOCKINGBIRD",               // 9 FLORIDA
    "BROWN THRASHER",            // 10 GEORGIA
    "HAWAIIAN GOOSE",            // 11 HAWAII
    "MOUNTAIN BLUEBIRD",         // 12 IDAHO
    "CARDINAL",                  // 13 ILLINOIS
    "CARDINAL",                  // 14 INDIANA
    "EASTERN GOLDFINCH",         // 15 IOWA
    "WESTERN MEADOWLARK",        // 16 KANSAS
    "CARDINAL",                  // 17 KENTUCKY
    "EASTERN BROWN PELICAN",     // 18 LOUISIANA
    "CHICKADEE",                 // 19 MAINE
    "BALTIMORE ORIOLE",          // 20 MARYLAND
    "CHICKADEE",                 // 21 MASSACHUSETTS
    "ROBIN",                     // 22 MICHIGAN
    "COMMON LOON",               // 23 MINNESOTA
    "MOCKINGBIRD",               // 24 MISSISSIPPI
    "BLUEBIRD",                  // 25 MISSOURI
    "WESTERN MEADOWLARK",        // 26 MONTANA
    "WESTERN MEADOWLARK",        // 27 NEBRASKA
    "MOUNTAIN BLUEBIRD",         // 28 NEVADA
    "PURPLE FINCH",              // 29 NEW HAMPSHIRE
    "EASTERN GOLDFINCH",         // 30 NEW JERSEY
    "ROADRUNNER",                // 31 NEW MEXICO
    "BLUEBIRD",                  // 32 NEW YORK
    "CARDINAL",                  // 33 NORTH CAROLINA
    "WESTERN MEADOWLARK",        // 34 NORTH DAKOTA
    "CARDINAL",                  // 35 OHIO
    "SCISSORTAILED FLYCATCHER",  // 36 OKLAHOMA
    "WESTERN MEADOWLARK",        // 37 OREGON
    "RUFFED GROUSE",             // 38 PENNSYLVANIA
    "RHODE ISLAND RED",          // 39 RHODE ISLAND
    "CAROLINA WREN",             // 40 SOUTH CAROLINA
    "RINGNECKED PHEASANT",       // 41 SOUTH DAKOTA
    "MOCKINGBIRD",               // 42 TENNESSEE
    "MOCKINGBIRD",               // 43 TEXAS
    "SEAGULL",                   // 44 UTAH
    "HERMIT THRUSH",             // 45 VERMONT
    "CARDINAL",                  // 46 VIRGINIA
    "WILLOW GOLDFINCH",          // 47 WASHINGTON
    "CARDINAL",                  // 48 WEST VIRGINIA
    "ROBIN",                     // 49 WISCONSIN
    "MEADOWLARK",                // 50 WYOMING
});
static_assert(emblemTableIsSound(stateBirds));

namespace {

constexpr EmblemWording birdWording{
    .emblemFirstForm = '2',
    .emblemFirstLine1 = " IS THE STATE BIRD",
    .emblemFirstLine2 = " OF WHICH OF THESE STATES?",
    .stateFirstLine1 = "WHAT IS THE STATE BIRD OF ",
    .choiceArticle = "THE ",
    .explainAnswer = " IS THE STATE BIRD OF ",
    .explainOther = "`S STATE BIRD IS THE ",
};

}  // namespace

QuestionFacts birdFacts(RandomNumbers& random, StateIndex s) {
    return buildEmblemFacts(random, stateBirds, s);
}

void composeBirds(const QuestionFacts& facts, Question& question) {
    composeEmblem(facts, birdWording, question);
}

}  // namespace triviast
