// State trees, one of the four emblem categories. The choices of the wording that
// names the state are the bare trees, while the explanations put "THE " before them.

#include "categories/categories.h"

namespace triviast {

// Each state's tree: 38 different texts. SUGAR MAPLE belongs to four states, WHITE OAK
// and COTTONWOOD to three each, and five more trees to two each. "PINE", "WHITE PINE"
// and "EASTERN WHITE PINE" are different trees.
constexpr EmblemTable stateTrees = std::to_array<std::string_view>({
    "SOUTHERN PINE",         // 1 ALABAMA
    "SITKA SPRUCE",          // 2 ALASKA
    "PALOVERDE",             // 3 ARIZONA
    "PINE",                  // 4 ARKANSAS
    "CALIFORNIA REDWOOD",    // 5 CALIFORNIA
    "COLORADO BLUE SPRUCE",  // 6 COLORADO
    "WHITE OAK",             // 7 CONNECTICUT
    "AMERICAN HOLLY",        // 8 DELAWARE
    "SABAL PALMETTO PALM",   // 9 FLORIDA
    "LIVE OAK",              // 10 GEORGIA
    "CANDLENUT",             // 11 HAWAII
    "WHITE PINE",            // 12 IDAHO
    "WHITE OAK",             // 13 ILLINOIS
    "TULIP POPLAR",          // 14 INDIANA
    "OAK",                   // 15 IOWA
    "COTTONWOOD",            // 16 KANSAS
    "KENTUCKY COFFEE TREE",  // 17 KENTUCKY
    "CYPRESS",               // 18 LOUISIANA
    "EASTERN WHITE PINE",    // 19 MAINE
    "WHITE OAK",             // 20 MARYLAND
    "AMERICAN ELM",          // 21 MASSACHUSETTS
    "WHITE PINE",            // 22 MICHIGAN
    "RED PINE",              // 23 MINNESOTA
    "MAGNOLIA",              // 24 MISSISSIPPI
    "DOGWOOD",               // 25 MISSOURI
    "PONDEROSA PINE",        // 26 MONTANA
    "COTTONWOOD",            // 27 NEBRASKA
    "SINGLE-LEAF PINON",     // 28 NEVADA
    "WHITE BIRCH",           // 29 NEW HAMPSHIRE
    "RED OAK",               // 30 NEW JERSEY
    "PINON",                 // 31 NEW MEXICO
    "SUGAR MAPLE",           // 32 NEW YORK
    "PINE",                  // 33 NORTH CAROLINA
    "AMERICAN ELM",          // 34 NORTH DAKOTA
    "BUCKEYE",               // 35 OHIO
    "REDBUD",                // 36 OKLAHOMA
    "DOUGLAS FIR",           // 37 OREGON
    "HEMLOCK",               // 38 PENNSYLVANIA
    "RED MAPLE",             // 39 RHODE ISLAND
    "PALMETTO",              // 40 SOUTH CAROLINA
    "BLACK HILLS SPRUCE",    // 41 SOUTH DAKOTA
    "TULIP POPLAR",          // 42 TENNESSEE
    "PECAN",                 // 43 TEXAS
    "BLUE SPRUCE",           // 44 UTAH
    "SUGAR MAPLE",           // 45 VERMONT
    "DOGWOOD",               // 46 VIRGINIA
    "WESTERN HEMLOCK",       // 47 WASHINGTON
    "SUGAR MAPLE",           // 48 WEST VIRGINIA
    "SUGAR MAPLE",           // 49 WISCONSIN
    "COTTONWOOD",            // 50 WYOMING
});
static_assert(emblemTableIsSound(stateTrees));

namespace {

constexpr EmblemWording treeWording{
    .emblemFirstForm = '1',
    .emblemFirstLine1 = " IS THE STATE TREE",
    .emblemFirstLine2 = " OF WHICH OF THESE STATES?",
    .stateFirstLine1 = "WHAT IS THE STATE TREE OF ",
    .choiceArticle = "",
    .explainAnswer = " IS THE STATE TREE OF ",
    .explainOther = "`S STATE TREE IS THE ",
};

}  // namespace

QuestionFacts treeFacts(RandomNumbers& random, StateIndex s) {
    return buildEmblemFacts(random, stateTrees, s);
}

void composeTrees(const QuestionFacts& facts, Question& question) {
    composeEmblem(facts, treeWording, question);
}

}  // namespace triviast
