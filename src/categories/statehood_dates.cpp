// Statehood dates: which of three states entered the Union first, or last. The
// answer is always the question's state; the draw decides which way it is asked.

#include "categories/categories.h"
#include "questions/wording.h"

namespace triviast {

// Each state's date of entry, texts as stored. Only the years are compared, and
// several states share one: eight of 1788, three of 1787, two of 1959 and of 1912.
constexpr std::array<EntryDate, stateCount> statehoodDates = std::to_array<EntryDate>({
    {"1819", "12", "14"},  // 1 ALABAMA
    {"1959", "01", "03"},  // 2 ALASKA
    {"1912", "02", "14"},  // 3 ARIZONA
    {"1836", "06", "15"},  // 4 ARKANSAS
    {"1850", "09", "09"},  // 5 CALIFORNIA
    {"1876", "08", "01"},  // 6 COLORADO
    {"1788", "01", "09"},  // 7 CONNECTICUT
    {"1787", "12", "07"},  // 8 DELAWARE
    {"1845", "03", "03"},  // 9 FLORIDA
    {"1788", "01", "02"},  // 10 GEORGIA
    {"1959", "08", "21"},  // 11 HAWAII
    {"1890", "07", "03"},  // 12 IDAHO
    {"1818", "12", "03"},  // 13 ILLINOIS
    {"1816", "12", "11"},  // 14 INDIANA
    {"1846", "12", "28"},  // 15 IOWA
    {"1861", "01", "29"},  // 16 KANSAS
    {"1792", "06", "01"},  // 17 KENTUCKY
    {"1812", "04", "03"},  // 18 LOUISIANA
    {"1820", "03", "15"},  // 19 MAINE
    {"1788", "04", "28"},  // 20 MARYLAND
    {"1788", "02", "06"},  // 21 MASSACHUSETTS
    {"1837", "01", "26"},  // 22 MICHIGAN
    {"1858", "05", "11"},  // 23 MINNESOTA
    {"1817", "12", "10"},  // 24 MISSISSIPPI
    {"1821", "08", "10"},  // 25 MISSOURI
    {"1889", "11", "08"},  // 26 MONTANA
    {"1867", "03", "01"},  // 27 NEBRASKA
    {"1864", "10", "31"},  // 28 NEVADA
    {"1788", "06", "21"},  // 29 NEW HAMPSHIRE
    {"1787", "12", "18"},  // 30 NEW JERSEY
    {"1912", "01", "06"},  // 31 NEW MEXICO
    {"1788", "06", "26"},  // 32 NEW YORK
    {"1789", "11", "21"},  // 33 NORTH CAROLINA
    {"1889", "11", "02"},  // 34 NORTH DAKOTA
    {"1803", "03", "01"},  // 35 OHIO
    {"1907", "11", "16"},  // 36 OKLAHOMA
    {"1859", "02", "14"},  // 37 OREGON
    {"1787", "12", "12"},  // 38 PENNSYLVANIA
    {"1790", "05", "29"},  // 39 RHODE ISLAND
    {"1788", "05", "23"},  // 40 SOUTH CAROLINA
    {"1889", "11", "02"},  // 41 SOUTH DAKOTA
    {"1796", "06", "01"},  // 42 TENNESSEE
    {"1845", "12", "29"},  // 43 TEXAS
    {"1896", "01", "04"},  // 44 UTAH
    {"1791", "03", "04"},  // 45 VERMONT
    {"1788", "06", "25"},  // 46 VIRGINIA
    {"1889", "11", "11"},  // 47 WASHINGTON
    {"1863", "06", "20"},  // 48 WEST VIRGINIA
    {"1848", "05", "29"},  // 49 WISCONSIN
    {"1890", "07", "10"},  // 50 WYOMING
});

// Each ends in the blank that parts it from the day.
// clang-format off
constexpr std::array<std::string_view, 12> monthNames = std::to_array<std::string_view>({
    "JANUARY ", "FEBRUARY ", "MARCH ", "APRIL ", "MAY ", "JUNE ", "JULY ", "AUGUST ", "SEPTEMBER ",
    "OCTOBER ", "NOVEMBER ", "DECEMBER ",
});
// clang-format on

namespace {

constexpr bool isDigits(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr int monthNumber(std::string_view month) {
    return (month[0] - '0') * 10 + (month[1] - '0');
}

// Every month names one of the twelve, and every state has two others of earlier
// years or two of later ones, so the redraw of the other states ends.
constexpr bool datesAreSound() {
    for (StateIndex s = 1; s <= stateCount; ++s) {
        const EntryDate& date = rowOf(statehoodDates, s);
        if (!isDigits(date.year, 4) || !isDigits(date.month, 2) || !isDigits(date.day, 2)) return false;
        if (monthNumber(date.month) < 1 || monthNumber(date.month) > 12) return false;
        int earlier = 0;
        int later = 0;
        for (StateIndex t = 1; t <= stateCount; ++t) {
            if (rowOf(statehoodDates, t).year < date.year) ++earlier;
            if (rowOf(statehoodDates, t).year > date.year) ++later;
        }
        if (earlier < 2 && later < 2) return false;
    }
    return true;
}
static_assert(datesAreSound());

}  // namespace

FixedText<30> formatEntryDate(const EntryDate& date) {
    const std::string_view month = monthNames[static_cast<std::size_t>(monthNumber(date.month) - 1)];
    return joinText<30>(month, date.day, ", ", date.year);
}

QuestionFacts statehoodFacts(RandomNumbers& random, StateIndex s) {
    const auto [others, first] =
        pickTwoOnOneSide(random, s, [](StateIndex t) { return rowOf(statehoodDates, t).year; });
    QuestionFacts facts;
    facts.form = first ? '1' : '2';
    facts.factA = formatEntryDate(rowOf(statehoodDates, s));
    facts.factB = formatEntryDate(rowOf(statehoodDates, others.first));
    facts.factC = formatEntryDate(rowOf(statehoodDates, others.second));
    lookUpStateNames(s, others.first, others.second, facts.stateA, facts.stateB, facts.stateC);
    return facts;
}

void composeStatehoodDates(const QuestionFacts& f, Question& q) {
    if (f.form == '1') {
        setText(q.line1, "WHICH OF THESE STATES WAS THE FIRST TO BE");
    } else if (f.form == '2') {
        setText(q.line1, "WHICH OF THESE STATES WAS THE LAST TO BE");
    } else {
        return;
    }
    setText(q.line2, " INDUCTED INTO THE UNITED STATES?");
    setText(q.choice1, f.stateA, ".");
    setText(q.choice2, f.stateB, ".");
    setText(q.choice3, f.stateC, ".");
    setText(q.explain1, f.stateA, " BECAME A STATE ON ", f.factA, ".");
    setText(q.explain2, " ", f.stateB, "`S ENTRY DATE WAS ", f.factB, ".");
    setText(q.explain3, " ", f.stateC, "`S ENTRY DATE WAS ", f.factC, ".");
}

}  // namespace triviast
