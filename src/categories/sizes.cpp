// State sizes: which of three states is the biggest, or the smallest. The answer is
// always the question's state; the draw decides which way it is asked.

#include "categories/categories.h"
#include "questions/wording.h"

namespace triviast {

// Each state's land area. The key is right-aligned with blanks, and a blank sorts
// before every digit, so comparing keys as texts orders the areas. NEW YORK and
// NORTH CAROLINA share " 527", MICHIGAN and OREGON " 971". The area texts keep
// their leading blanks on screen.
constexpr std::array<AreaEntry, stateCount> stateSizes = std::to_array<AreaEntry>({
    {" 517", " 51,700"},  // 1 ALABAMA
    {"5910", "591,000"},  // 2 ALASKA
    {"1140", "114,000"},  // 3 ARIZONA
    {" 532", " 53,200"},  // 4 ARKANSAS
    {"1587", "158,700"},  // 5 CALIFORNIA
    {"1041", "104,100"},  // 6 COLORADO
    {"  50", "  5,000"},  // 7 CONNECTICUT
    {"  20", "  2,000"},  // 8 DELAWARE
    {" 587", " 58,700"},  // 9 FLORIDA
    {" 589", " 58,900"},  // 10 GEORGIA
    {"  65", "  6,500"},  // 11 HAWAII
    {" 836", " 83,600"},  // 12 IDAHO
    {" 579", " 57,900"},  // 13 ILLINOIS
    {" 364", " 36,400"},  // 14 INDIANA
    {" 563", " 56,300"},  // 15 IOWA
    {" 823", " 82,300"},  // 16 KANSAS
    {" 404", " 40,400"},  // 17 KENTUCKY
    {" 478", " 47,800"},  // 18 LOUISIANA
    {" 333", " 33,300"},  // 19 MAINE
    {" 105", " 10,500"},  // 20 MARYLAND
    {"  83", "  8,300"},  // 21 MASSACHUSETTS
    {" 971", " 97,100"},  // 22 MICHIGAN
    {" 866", " 86,600"},  // 23 MINNESOTA
    {" 477", " 47,700"},  // 24 MISSISSIPPI
    {" 697", " 69,700"},  // 25 MISSOURI
    {"1470", "147,000"},  // 26 MONTANA
    {" 774", " 77,400"},  // 27 NEBRASKA
    {"1106", "110,600"},  // 28 NEVADA
    {"  93", "  9,300"},  // 29 NEW HAMPSHIRE
    {"  78", "  7,800"},  // 30 NEW JERSEY
    {"1216", "121,600"},  // 31 NEW MEXICO
    {" 527", " 52,700"},  // 32 NEW YORK
    {" 527", " 52,700"},  // 33 NORTH CAROLINA
    {" 707", " 70,700"},  // 34 NORTH DAKOTA
    {" 448", " 44,800"},  // 35 OHIO
    {" 700", " 70,000"},  // 36 OKLAHOMA
    {" 971", " 97,100"},  // 37 OREGON
    {" 460", " 46,000"},  // 38 PENNSYLVANIA
    {"  12", "  1,200"},  // 39 RHODE ISLAND
    {" 311", " 31,100"},  // 40 SOUTH CAROLINA
    {" 771", " 77,100"},  // 41 SOUTH DAKOTA
    {" 421", " 42,100"},  // 42 TENNESSEE
    {"2668", "266,800"},  // 43 TEXAS
    {" 849", " 84,900"},  // 44 UTAH
    {"  96", "  9,600"},  // 45 VERMONT
    {" 408", " 40,800"},  // 46 VIRGINIA
    {" 681", " 68,100"},  // 47 WASHINGTON
    {" 242", " 24,200"},  // 48 WEST VIRGINIA
    {" 662", " 66,200"},  // 49 WISCONSIN
    {" 978", " 97,800"},  // 50 WYOMING
});

namespace {

// Keys of four characters and area texts of seven, and every state has two others
// smaller or two bigger, so the redraw of the other states ends.
constexpr bool sizesAreSound() {
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const AreaEntry& entry = rowOf(stateSizes, s);
        if (entry.sizeKey.size() != 4 || entry.areaText.size() != 7) return false;
        int smaller = 0;
        int bigger = 0;
        for (StateIndex t = 1; t <= stateCount; ++t) {
            if (rowOf(stateSizes, t).sizeKey < entry.sizeKey) ++smaller;
            if (rowOf(stateSizes, t).sizeKey > entry.sizeKey) ++bigger;
        }
        if (smaller < 2 && bigger < 2) return false;
    }
    return true;
}
static_assert(sizesAreSound());

}  // namespace

QuestionFacts sizeFacts(RandomNumbers& random, StateIndex s) {
    const auto [others, smallest] =
        pickTwoOnOneSide(random, s, [](StateIndex t) { return rowOf(stateSizes, t).sizeKey; });
    QuestionFacts facts;
    facts.form = smallest ? '2' : '1';
    lookUpStateNames(s, others.first, others.second, facts.stateA, facts.stateB, facts.stateC);
    facts.factA = rowOf(stateSizes, s).areaText;
    facts.factB = rowOf(stateSizes, others.first).areaText;
    facts.factC = rowOf(stateSizes, others.second).areaText;
    return facts;
}

void composeSizes(const QuestionFacts& f, Question& q) {
    if (f.form == '1') {
        setText(q.line2, " THE BIGGEST?");
        setText(q.explain1, f.stateA, " IS THE LARGEST, WITH ", f.factA, " SQUARE MILES.");
    } else if (f.form == '2') {
        setText(q.line2, " THE SMALLEST?");
        setText(q.explain1, f.stateA, " IS THE SMALLEST, WITH ", f.factA, " SQUARE MILES.");
    } else {
        return;
    }
    setText(q.line1, "WHICH OF THE FOLLOWING STATES IS");
    setText(q.choice1, f.stateA, ".");
    setText(q.choice2, f.stateB, ".");
    setText(q.choice3, f.stateC, ".");
    setText(q.explain2, " ", f.stateB, " HAS ", f.factB, " SQUARE MILES.");
    setText(q.explain3, " ", f.stateC, " HAS ", f.factC, " SQUARE MILES.");
}

}  // namespace triviast
