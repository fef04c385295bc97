// State flowers, one of the four emblem categories.

#include "categories/categories.h"

namespace triviast {

// Each state's flower: 45 different texts. APPLE BLOSSOM, MOUNTAIN LAUREL, GOLDENROD,
// MAGNOLIA and DOGWOOD belong to two states each, so a question about one of those
// states never offers the other. Texts that only look alike ("ROSE", "WILD ROSE")
// are different flowers.
constexpr EmblemTable stateFlowers = std::to_array<std::string_view>({
    "CAMELLIA",                       // 1 ALABAMA
    "FORGET-ME-NOT",                  // 2 ALASKA
    "SAGUARO CACTUS BLOSSOM",         // 3 ARIZONA
    "APPLE BLOSSOM",                  // 4 ARKANSAS
    "GOLDEN POPPY",                   // 5 CALIFORNIA
    "ROCKY MOUNTAIN POPPY",           // 6 COLORADO
    "MOUNTAIN LAUREL",                // 7 CONNECTICUT
    "PEACH BLOSSOM",                  // 8 DELAWARE
    "ORANGE BLOSSOM",                 // 9 FLORIDA
    "CHEROKEE ROSE",                  // 10 GEORGIA
    "HIBISCUS",                       // 11 HAWAII
    "SYRINGA",                        // 12 IDAHO
    "NATIVE VIOLET",                  // 13 ILLINOIS
    "PEONY",                          // 14 INDIANA
    "WILD ROSE",                      // 15 IOWA
    "NATIVE SUNFLOWER",               // 16 KANSAS
    "GOLDENROD",                      // 17 KENTUCKY
    "MAGNOLIA",                       // 18 LOUISIANA
    "WHITE PINE CONE & TASSLE",       // 19 MAINE
    "BLACK-EYED SUSAN",               // 20 MARYLAND
    "MAYFLOWER",                      // 21 MASSACHUSETTS
    "APPLE BLOSSOM",                  // 22 MICHIGAN
    "PINK AND WHITE LADY`S-SLIPPER",  // 23 MINNESOTA
    "MAGNOLIA",                       // 24 MISSISSIPPI
    "HAWTHORN",                       // 25 MISSOURI
    "BITTERROOT",                     // 26 MONTANA
    "GOLDENROD",                      // 27 NEBRASKA
    "SAGEBRUSH",                      // 28 NEVADA
    "PURPLE LILAC",                   // 29 NEW HAMPSHIRE
    "PURPLE VIOLET",                  // 30 NEW JERSEY
    "YUCCA",                          // 31 NEW MEXICO
    "ROSE",                           // 32 NEW YORK
    "DOGWOOD",                        // 33 NORTH CAROLINA
    "WILD PRAIRIE ROSE",              // 34 NORTH DAKOTA
    "SCARLET CARNATION",              // 35 OHIO
    "MISTLETOE",                      // 36 OKLAHOMA
    "OREGON GRAPE",                   // 37 OREGON
    "MOUNTAIN LAUREL",                // 38 PENNSYLVANIA
    "VIOLET",                         // 39 RHODE ISLAND
    "YELLOW JESSAMINE",               // 40 SOUTH CAROLINA
    "PASQUE FLOWER",                  // 41 SOUTH DAKOTA
    "IRIS",                           // 42 TENNESSEE
    "BLUEBONNET",                     // 43 TEXAS
    "SEGO LILY",                      // 44 UTAH
    "RED CLOVER",                     // 45 VERMONT
    "DOGWOOD",                        // 46 VIRGINIA
    "WESTERN RHODODENDRON",           // 47 WASHINGTON
    "BIG RHODODENDRON",               // 48 WEST VIRGINIA
    "WOOD VIOLET",                    // 49 WISCONSIN
    "INDIAN PAINTBRUSH",              // 50 WYOMING
});
static_assert(emblemTableIsSound(stateFlowers));

namespace {

constexpr EmblemWording flowerWording{
    .emblemFirstForm = '1',
    .emblemFirstLine1 = " IS THE STATE FLOWER",
    .emblemFirstLine2 = " OF WHICH OF THESE STATES?",
    .stateFirstLine1 = "WHAT IS THE STATE FLOWER OF ",
    .choiceArticle = "THE ",
    .explainAnswer = " IS THE STATE FLOWER OF ",
    .explainOther = "`S STATE FLOWER IS THE ",
};

}  // namespace

QuestionFacts flowerFacts(RandomNumbers& random, StateIndex s) {
    return buildEmblemFacts(random, stateFlowers, s);
}

void composeFlowers(const QuestionFacts& facts, Question& question) {
    composeEmblem(facts, flowerWording, question);
}

}  // namespace triviast
