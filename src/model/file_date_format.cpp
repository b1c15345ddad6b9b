/*
 * Narrows a fixed set of candidate date formats line by line until what is left tells how a file
 * writes its dates. ScanText works out a text's day under each candidate without changing any
 * state; Read then drops the candidates that fail the line and writes a provisional day through
 * the caller's pointer. Lines on which the surviving readings differ are kept in undecided_.
 * Finish, called after the last Read, groups the survivors by the days they give, picks one or
 * reports an ambiguity, and corrects the provisional days through the kept pointers.
 */
#include "model/file_date_format.h"

#include <algorithm>

namespace rach {

namespace {

// Position by position, which part stands there: 0 is the day, 1 the month, 2 the year, so {1, 0,
// 2} is month, day, year.
constexpr FieldOrder kDayMonthYear = {0, 1, 2};
constexpr FieldOrder kYearMonthDay = {2, 1, 0};

// The digits a field shows: 1 without a leading zero, 2 with one, 0 when it cannot tell.
int DigitsShown(int value, int digits) {
    // "5" gives 1 and "05" gives 2, but "12" gives 0, because it looks the same with or without
    // padding.
    if (digits == 1) return 1;
    if (digits == 2 && value < 10) return 2;
    return 0;
}

// The first line that shows a width settles it; a shown of 0 leaves it open for a later line.
void Remember(int& digits, int shown) {
    if (digits == 0) digits = shown;
}

// Whether a date line's marks are the shape's: blanks after the separator or not, one more at
// the end or not. A year-first line reads in every format.
bool HasMarksOf(const DateShape& shape, const DateNumbers& numbers) {
    return numbers.yearFirst || (numbers.blankAfterSeparator == shape.blankAfterSeparator &&
                                 numbers.separatorAtEnd == shape.separatorAtEnd);
}

}  // namespace

bool DatesCanReadInAnotherOrder(const DateShape& shape) {
    if (shape.order == kYearMonthDay) return false;
    return !(shape.order == kDayMonthYear && shape.separator == '.');
}

// The positions matter: Preferred favours 0 and 1, and Finish treats 0 as the current format and 1
// as d.M.y. candidates_ is built from stored_, which must therefore stay declared before it. dates
// is held by reference and must outlive this object.
FileDateFormat::FileDateFormat(const RegionalDates& dates, std::optional<DateOrder> known)
    : dates_(dates),
      stored_(dates),
      known_(known),
      candidates_{Candidate{stored_.StoredShape().order, stored_.StoredShape().separator, true},
                  Candidate{kDayMonthYear, '.'},
                  Candidate{{1, 0, 2}, '/'},
                  Candidate{kDayMonthYear, '/'},
                  Candidate{kYearMonthDay, '/'},
                  Candidate{{1, 0, 2}, '-'},
                  Candidate{kDayMonthYear, '-'},
                  Candidate{kYearMonthDay, '-'}} {}

// It uses only the order, separator and asStored of the candidates, which Read never changes, so a
// scan does not depend on how far the reading has got.
FileDateFormat::Scan FileDateFormat::ScanText(std::string_view cp1250Text) const {
    Scan scan;
    scan.numbers = RegionalDates::ScanDate(cp1250Text);
    if (!scan.numbers) return scan;
    const DateNumbers& numbers = *scan.numbers;
    DateTime ignored = 0.0;
    // A date of three numbers is a whole day.
    const auto keep = [&scan](std::size_t i, DateTime day) {
        scan.values[i] = static_cast<std::int32_t>(day);
        scan.reads |= 1u << i;
    };
    for (std::size_t i = 0; i < kCandidates; ++i) {
        const Candidate& c = candidates_[i];
        // Only the current format insists on its marks here. The same order and separator without
        // that condition may still read the line as another candidate.
        if (DateTime day = 0.0; (!c.asStored || HasMarksOf(stored_.StoredShape(), numbers)) &&
                                dates_.DayOf(numbers, c.separator, c.order, day))
            keep(i, day);
        // Tried again without the marks, so that Read can answer otherFormat rather than notADate
        // for a line whose blanks or end mark alone are different.
        scan.readsUnmarked = scan.readsUnmarked || (scan.reads & 1u << i) != 0 ||
                             dates_.DayOf(numbers, c.separator, c.order, ignored);
    }
    if (DateTime day = 0.0; stored_.DayOfStoredLine(numbers, day)) keep(kAsToday, day);
    scan.readsUnmarked = scan.readsUnmarked || (scan.reads & 1u << kAsToday) != 0;
    return scan;
}

FileDateFormat::Line FileDateFormat::Read(const Scan& line, DateTime* day) {
    if (!line.numbers) return Line::notADate;
    const DateNumbers* const numbers = &*line.numbers;
    std::array<bool, kCandidates + 1> reads{};
    bool anyAlive = false;
    for (std::size_t i = 0; i < kCandidates; ++i) {
        // A candidate that failed an earlier line stays out, even if it reads this one.
        reads[i] = candidates_[i].alive && (line.reads & 1u << i) != 0;
        anyAlive = anyAlive || reads[i];
    }
    reads[kAsToday] = asToday_ && (line.reads & 1u << kAsToday) != 0;
    // Nothing read so far is changed, so FormatsSoFar still names the formats before it.
    if (!anyAlive && !reads[kAsToday])
        return line.readsUnmarked ? Line::otherFormat : Line::notADate;

    ++lines_;
    allYearFirst_ = allYearFirst_ && numbers->yearFirst;
    for (std::size_t i = 0; i < kCandidates; ++i) {
        Candidate& c = candidates_[i];
        c.alive = reads[i];
        // A year-first line has its numbers in year, month, day order whatever the candidate's own
        // order, so taking digits from it below would mix up the fields.
        if (!c.alive || numbers->yearFirst) continue;
        if (!c.marksKnown) {
            c.marksKnown = true;
            c.blankAfterSeparator = numbers->blankAfterSeparator;
            c.separatorAtEnd = numbers->separatorAtEnd;
        }
        // For 10/03/2026 under {1, 0, 2}, the month 10 tells nothing and the day 03 sets dayDigits
        // to 2.
        for (std::size_t field = 0; field < 3; ++field) {
            const int shown = DigitsShown(numbers->values[field], numbers->digits[field]);
            if (c.order[field] == 0) Remember(c.dayDigits, shown);
            if (c.order[field] == 1) Remember(c.monthDigits, shown);
        }
    }
    asToday_ = reads[kAsToday];
    if (numbers->yearFirst) {
        // Finish uses yearFirst_ only when all lines are year first, and then the first line
        // accepted is the one whose marks count.
        if (lines_ == 1) {
            yearFirst_.separator = numbers->separator;
            yearFirst_.blankAfterSeparator = numbers->blankAfterSeparator;
            yearFirst_.separatorAtEnd = numbers->separatorAtEnd;
        }
        Remember(yearFirst_.monthDigits, DigitsShown(numbers->values[1], numbers->digits[1]));
        Remember(yearFirst_.dayDigits, DigitsShown(numbers->values[2], numbers->digits[2]));
    }

    // The alive flags are already narrowed by this line, so Preferred names a reading that
    // succeeded and not the 0 left by a failed one.
    const Days& values = line.values;
    *day = values[Preferred()];
    // A line left out of undecided_ has one day under all the readings still possible. Since
    // readings are only ever dropped, it needs no correction in Finish.
    for (std::size_t i = 0; i <= kCandidates; ++i) {
        if (reads[i] && values[i] != *day) {
            undecided_.push_back({day, values});
            break;
        }
    }
    return Line::read;
}

std::size_t FileDateFormat::Preferred() const {
    for (std::size_t i = 0; i < 2; ++i)
        if (candidates_[i].alive) return i;
    // kAsToday doubles as "none found yet": the first survivor is kept in case none has the order
    // of the regional short date.
    std::size_t other = kAsToday;
    for (std::size_t i = 2; i < kCandidates; ++i) {
        if (!candidates_[i].alive) continue;
        if (candidates_[i].order == dates_.shortShape().order) return i;
        if (other == kAsToday) other = i;
    }
    return other;
}

std::string FileDateFormat::FormatsSoFar() const {
    std::string names;
    const auto add = [&names](const std::string& name) {
        if (names.find(name) != std::string::npos) return;
        names += names.empty() ? "" : ", ";
        names += name;
    };
    if (candidates_[0].alive) add(dates_.shortPattern());
    for (std::size_t i = 1; i < kCandidates; ++i)
        if (candidates_[i].alive) add(ShapeName(candidates_[i].shape()));
    if (names.empty() && asToday_) {
        add(dates_.shortPattern());
        add(ShapeName(DateShape{kDayMonthYear, '.'}));
    }
    return names;
}

FileDateFormat::Result FileDateFormat::Finish() {
    Result result;
    if (lines_ == 0) return result;
    if (allYearFirst_) {
        // Every format read these lines alike; the file keeps them as they stand unless the
        // current format writes them so (digits no line shows are taken as its own).
        const DateShape& current = stored_.StoredShape();
        DateShape found = yearFirst_;
        const auto digits = [](int shown, int own) { return shown ? shown : own; };
        found.dayDigits = digits(found.dayDigits, current.dayDigits);
        found.monthDigits = digits(found.monthDigits, current.monthDigits);
        // Widths no line showed were filled from the current format just for this comparison. When
        // the shapes differ they become 2 instead, so a file showing only 2026-10-12 gets 5 March
        // as 2026-03-05.
        if (found != current) {
            found.dayDigits = digits(yearFirst_.dayDigits, 2);
            found.monthDigits = digits(yearFirst_.monthDigits, 2);
            result.format = found;
        }
        return result;
    }
    std::size_t chosen = kAsToday;
    const std::vector<std::vector<std::size_t>> groups = ReadingGroups();
    const auto isKnown = [this](std::size_t candidate) {
        // Without the test of known_, a candidate whose order is none of the three would match an
        // absent known order, nothing being equal to nothing.
        return known_ && DateOrderOf(candidates_[candidate].order) == known_;
    };
    const auto knownIn = [&](const std::vector<std::size_t>& group) {
        return std::find_if(group.begin(), group.end(), isKnown);
    };
    if (groups.size() > 1) {
        const auto taken = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
            return knownIn(group) != group.end();
        });
        // Also reached when an order is known but no survivor has it. undecided_ and the
        // provisional days stay untouched.
        if (taken == groups.end()) return Ambiguity(groups);
        // With M/d/y and d/M/y left for 3/10/2026 and day-month-year known, the second is chosen
        // and the loop at the end turns 10 March into 3 October.
        chosen = *knownIn(*taken);
    } else if (!groups.empty()) {
        // Every format left gives the same days; the known order still says how new ones are
        // written.
        const auto known = knownIn(groups.front());
        chosen = known != groups.front().end() ? *known : Preferred();
    }
    if (chosen != kAsToday) result.order = DateOrderOf(candidates_[chosen].order);
    // Candidate 0 and the line-by-line reading leave result.format at its default, which stands
    // for the current format.
    if (chosen != 0 && chosen != kAsToday) {
        const Candidate& c = candidates_[chosen];
        // Digits no line showed: those of the d.MM.y of the files made under Polish settings.
        DateShape shape = c.shape();
        if (shape.dayDigits == 0) shape.dayDigits = 1;
        if (shape.monthDigits == 0) shape.monthDigits = chosen == 1 ? 2 : 1;
        result.format = shape;
    }
    for (const Undecided& line : undecided_) *line.day = line.values[chosen];
    undecided_.clear();
    return result;
}

std::vector<std::vector<std::size_t>> FileDateFormat::ReadingGroups() const {
    std::vector<std::vector<std::size_t>> groups;
    // Comparing undecided_ is enough, as the other lines cannot separate survivors. When it is
    // empty, all of them fall into one group.
    const auto sameDays = [this](std::size_t a, std::size_t b) {
        return std::all_of(undecided_.begin(), undecided_.end(),
                           [&](const Undecided& line) { return line.values[a] == line.values[b]; });
    };
    for (std::size_t i = 0; i < kCandidates; ++i) {
        if (!candidates_[i].alive) continue;
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& g) { return sameDays(g.front(), i); });
        if (group != groups.end())
            group->push_back(i);
        else
            groups.push_back({i});
    }
    return groups;
}

FileDateFormat::Result FileDateFormat::Ambiguity(
    const std::vector<std::vector<std::size_t>>& groups) const {
    constexpr std::size_t kExamples = 2;
    Result result;
    // The shape of the lines as they stand, digits as they show them.
    const auto shapeOf = [this](std::size_t candidate) {
        DateShape shape = candidates_[candidate].shape();
        if (shape.dayDigits == 0) shape.dayDigits = 1;
        if (shape.monthDigits == 0) shape.monthDigits = 1;
        return shape;
    };
    for (const auto& group : groups) {
        const std::optional<DateOrder> order = DateOrderOf(candidates_[group.front()].order);
        // A current format of another order than the three is left out: it reads as one of
        // them or not at all.
        if (!order) continue;
        result.ambiguous.push_back({*order, ShapeName(shapeOf(group.front())), {}});
    }
    std::vector<DateTime> shown;
    for (const Undecided& line : undecided_) {
        if (result.exampleTexts.size() == kExamples) break;
        const DateTime first = line.values[groups.front().front()];
        // Checked again among the survivors: the line may have been kept because of a candidate
        // dropped since.
        const bool differs = std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
            return line.values[group.front()] != first;
        });
        if (!differs || std::find(shown.begin(), shown.end(), first) != shown.end()) continue;
        shown.push_back(first);
        // Writing the first reading's day in that reading's own shape gives back the file's text:
        // 3/10/2026 read as M/d/y is 10 March, written 3/10/2026 again.
        result.exampleTexts.push_back(
            stored_.StoredDate(first, StoredDateFormat{shapeOf(groups.front().front())}));
        // Counts only groups that have an entry in result.ambiguous, so the test below must skip
        // the same groups as the loop that filled it.
        std::size_t reading = 0;
        for (const auto& group : groups) {
            if (!DateOrderOf(candidates_[group.front()].order)) continue;
            result.ambiguous[reading++].examples.push_back(line.values[group.front()]);
        }
    }
    return result;
}

}  // namespace rach
