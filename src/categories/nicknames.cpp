// State nicknames, and the emblem scheme that nicknames, flowers, birds and trees
// share: one text per state, asked either way round, with two other states whose
// texts differ from the answer's and from each other.

#include "categories/categories.h"
#include "questions/wording.h"

namespace triviast {

QuestionFacts buildEmblemFacts(RandomNumbers& random, const EmblemTable& table, StateIndex s) {
    const std::string_view answer = rowOf(table, s);
    QuestionFacts facts;
    facts.form = random.oneUpTo(2) == 1 ? '1' : '2';
    // Only the pair is drawn again; the form stays.
    StatePair others{};
    std::string_view w1;
    std::string_view w2;
    do {
        others = pickTwoOthers(random, s, stateCount);
        w1 = rowOf(table, others.first);
        w2 = rowOf(table, others.second);
    } while (answer == w1 || answer == w2 || w1 == w2);
    lookUpStateNames(s, others.first, others.second, facts.stateA, facts.stateB, facts.stateC);
    facts.factA = answer;
    facts.factB = w1;
    facts.factC = w2;
    return facts;
}

void composeEmblem(const QuestionFacts& f, const EmblemWording& w, Question& q) {
    if (f.form != '1' && f.form != '2') return;
    if (f.form == w.emblemFirstForm) {
        setText(q.line1, "THE ", f.factA, w.emblemFirstLine1);
        setText(q.line2, w.emblemFirstLine2);
        setText(q.choice1, f.stateA, ".");
        setText(q.choice2, f.stateB, ".");
        setText(q.choice3, f.stateC, ".");
    } else {
        setText(q.line1, w.stateFirstLine1, f.stateA, "?");
        setText(q.line2, "");
        setText(q.choice1, w.choiceArticle, f.factA, ".");
        setText(q.choice2, w.choiceArticle, f.factB, ".");
        setText(q.choice3, w.choiceArticle, f.factC, ".");
    }
    setText(q.explain1, "THE ", f.factA, w.explainAnswer, f.stateA, ".");
    setText(q.explain2, " ", f.stateB, w.explainOther, f.factB, ".");
    setText(q.explain3, " ", f.stateC, w.explainOther, f.factC, ".");
}

// Each state's nickname; all fifty differ. GEORGIA's "EMPIRE STATE OF THE SOUTH"
// and NEW YORK's "EMPIRE STATE" are different texts.
constexpr EmblemTable stateNicknames = std::to_array<std::string_view>({
    "HEART OF DIXIE",             // 1 ALABAMA
    "LAST FRONTIER",              // 2 ALASKA
    "GRAND CANYON STATE",         // 3 ARIZONA
    "LAND OF OPPORTUNITY",        // 4 ARKANSAS
    "GOLDEN STATE",               // 5 CALIFORNIA
    "CENTENNIAL STATE",           // 6 COLORADO
    "CONSTITUTION STATE",         // 7 CONNECTICUT
    "FIRST STATE",                // 8 DELAWARE
    "SUNSHINE STATE",             // 9 FLORIDA
    "EMPIRE STATE OF THE SOUTH",  // 10 GEORGIA
    "ALOHA STATE",                // 11 HAWAII
    "GEM STATE",                  // 12 IDAHO
    "PRAIRIE STATE",              // 13 ILLINOIS
    "HOOSIER STATE",              // 14 INDIANA
    "HAWKEYE STATE",              // 15 IOWA
    "SUNFLOWER STATE",            // 16 KANSAS
    "BLUEGRASS STATE",            // 17 KENTUCKY
    "PELICAN STATE",              // 18 LOUISIANA
    "PINE TREE STATE",            // 19 MAINE
    "OLD LINE STATE",             // 20 MARYLAND
    "BAY STATE",                  // 21 MASSACHUSETTS
    "GREAT LAKE STATE",           // 22 MICHIGAN
    "NORTH STAR STATE",           // 23 MINNESOTA
    "MAGNOLIA STATE",             // 24 MISSISSIPPI
    "SHOW ME STATE",              // 25 MISSOURI
    "TREASURE STATE",             // 26 MONTANA
    "CORNHUSKER STATE",           // 27 NEBRASKA
    "SAGEBRUSH STATE",            // 28 NEVADA
    "GRANITE STATE",              // 29 NEW HAMPSHIRE
    "GARDEN STATE",               // 30 NEW JERSEY
    "LAND OF ENCHANTMENT",        // 31 NEW MEXICO
    "EMPIRE STATE",               // 32 NEW YORK
    "TAR HEEL STATE",             // 33 NORTH CAROLINA
    "PEACE GARDEN STATE",         // 34 NORTH DAKOTA
    "BUCKEYE STATE",              // 35 OHIO
    "SOONER STATE",               // 36 OKLAHOMA
    "BEAVER STATE",               // 37 OREGON
    "KEYSTONE STATE",             // 38 PENNSYLVANIA
    "OCEAN STATE",                // 39 RHODE ISLAND
    "PALMETTO STATE",             // 40 SOUTH CAROLINA
    "COYOTE STATE",               // 41 SOUTH DAKOTA
    "VOLUNTEER STATE",            // 42 TENNESSEE
    "LONE STAR STATE",            // 43 TEXAS
    "BEEHIVE STATE",              // 44 UTAH
    "GREEN MOUNTAIN STATE",       // 45 VERMONT
    "OLD DOMINION",               // 46 VIRGINIA
    "EVERGREEN STATE",            // 47 WASHINGTON
    "MOUNTAIN STATE",             // 48 WEST VIRGINIA
    "BADGER STATE",               // 49 WISCONSIN
    "EQUALITY STATE",             // 50 WYOMING
});
static_assert(emblemTableIsSound(stateNicknames));

namespace {

constexpr EmblemWording nicknameWording{
    .emblemFirstForm = '1',
    .emblemFirstLine1 = " IS THE NICKNAME OF",
    .emblemFirstLine2 = " WHICH STATE?",
    .stateFirstLine1 = "WHAT IS THE STATE NICKNAME OF ",
    .choiceArticle = "THE ",
    .explainAnswer = " IS THE STATE NICKNAME OF ",
    .explainOther = "`S STATE NICKNAME IS THE ",
};

}  // namespace

QuestionFacts nicknameFacts(RandomNumbers& random, StateIndex s) {
    return buildEmblemFacts(random, stateNicknames, s);
}

void composeNicknames(const QuestionFacts& facts, Question& question) {
    composeEmblem(facts, nicknameWording, question);
}

}  // namespace triviast
