// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/trace_decode/trace_difference.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "tools/trace_decode/field_text.h"

namespace sorva::trace_decode {

namespace {

// Myers' linear-space divide and conquer over a[a0, a0 + n) and b[b0, b0 + m),
// giving up (gave_up) past max_edits differences in one part or past its
// work bound in all.
class Aligner {
public:
    // The limit is capped at a quarter of LONG_MAX so that doubling a distance in the search can't
    // overflow, even for a caller passing SIZE_MAX. The sequences are held by reference and must
    // outlive the aligner.
    Aligner(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b, size_t max_edits, uint64_t work)
        : a_(a), b_(b), max_edits_(static_cast<long>(std::min<size_t>(max_edits, LONG_MAX / 4))), work_(work)
    {
    }

    void align(size_t a0, size_t n, size_t b0, size_t m)
    {
        // Once the search has given up, the matches found so far are incomplete and no further
        // part is worth the work.
        if (gave_up)
            return;
        // Equal elements at the start belong to some longest common subsequence, so they are
        // matched at once. Moving the start and shrinking the length together keeps the end of the
        // part in place.
        while (n > 0 && m > 0 && a_[a0] == b_[b0]) {
            matches.emplace_back(a0++, b0++);
            --n;
            --m;
        }
        size_t suffix = 0;
        // The common end is only counted here and stored after the middle part, because matches
        // must stay in ascending order for the callers that walk them.
        while (suffix < n && suffix < m && a_[a0 + n - 1 - suffix] == b_[b0 + m - 1 - suffix])
            ++suffix;
        // If one side is used up, the rest of the other has no match. Otherwise both sides are
        // non-empty and differ at both ends, as middle_snake needs.
        if (n > suffix && m > suffix) {
            Snake snake = middle_snake(a0, static_cast<long>(n - suffix), b0, static_cast<long>(m - suffix));
            if (gave_up)
                return;
            // The snake's corners are relative to a0 and b0. The part before it, the snake itself
            // and the part after it are added in that order, and each recursive call has about
            // half of the differences left to find.
            align(a0, static_cast<size_t>(snake.x), b0, static_cast<size_t>(snake.y));
            for (long i = 0; i < snake.u - snake.x; ++i)
                matches.emplace_back(a0 + static_cast<size_t>(snake.x + i), b0 + static_cast<size_t>(snake.y + i));
            align(a0 + static_cast<size_t>(snake.u), n - suffix - static_cast<size_t>(snake.u),
                  b0 + static_cast<size_t>(snake.v), m - suffix - static_cast<size_t>(snake.v));
        }
        for (size_t i = suffix; i > 0; --i)
            matches.emplace_back(a0 + n - i, b0 + m - i);
    }

    std::vector<std::pair<size_t, size_t>> matches;
    bool gave_up = false;

private:
    struct Snake {
        long x, y, u, v;  // a diagonal run of equal elements from (x, y) to (u, v)
    };

    bool same(size_t a0, long x, size_t b0, long y) const
    {
        return a_[a0 + static_cast<size_t>(x)] == b_[b0 + static_cast<size_t>(y)];
    }

    // The middle snake of a shortest edit script of two sequences whose
    // ends differ (n, m > 0).
    Snake middle_snake(size_t a0, long n, size_t b0, long m)
    {
        // Half of n + m, rounded up: the worst case removes all of one side and adds all of the
        // other, and the two searches share that work.
        const long max = (n + m + 1) / 2;
        const long delta = n - m;
        // The number of differences has the parity of n - m. An odd number is completed by a
        // forward step, an even one by a backward step, so each pass tests for a meeting in just
        // one of the cases.
        const bool odd = delta % 2 != 0;
        // Diagonals only as far as the search goes before it gives up.
        const long reach = std::min(max, max_edits_ / 2 + 2);
        // Slots run from diagonal -(reach + 1) to reach + 1, since a step on the outermost
        // diagonal looks at its neighbour. With reach 3 there are 9 slots, and diagonal -4 is slot
        // 0. The zeros let round 0 start at x = 0.
        std::vector<long> forward(static_cast<size_t>(2 * reach + 3), 0), backward(forward.size(), 0);
        const auto at = [reach](std::vector<long> &v, long k) -> long & {
            return v[static_cast<size_t>(k + reach + 1)];
        };
        for (long d = 0; d <= max; ++d) {
            // The paths meet by d = ceil(D / 2) for D differences.
            if (2 * d - 1 > max_edits_ || !spend(static_cast<uint64_t>(2 * d + 2))) {
                gave_up = true;
                return {0, 0, 0, 0};
            }
            // After d edits a path lies on a diagonal of d's parity. Stepping by 2 therefore reads
            // only neighbours left by the round before, and one array is enough.
            for (long k = -d; k <= d; k += 2) {
                // The path comes from the neighbour that gets further: from k + 1 by skipping an
                // element of b, with x unchanged, or from k - 1 by skipping one of a, with x one
                // more. Neighbours at 3 and 5 give 5; at 4 and 4 they give 5 through k - 1.
                long x = (k == -d || (k != d && at(forward, k - 1) < at(forward, k + 1))) ? at(forward, k + 1)
                                                                                         : at(forward, k - 1) + 1;
                long y = x - k;
                const long x0 = x, y0 = y;
                while (x < n && y < m && same(a0, x, b0, y))
                    ++x, ++y;
                // Equal elements passed over count as work too; the limit is checked at the next
                // round.
                spent_ += static_cast<uint64_t>(x - x0);
                at(forward, k) = x;
                // Backward positions count from the ends, so forward diagonal k is backward
                // diagonal delta - k. With n = 5 and m = 3, k = 1 is c = 1.
                const long c = delta - k;
                // The backward search has only finished round d - 1, hence the narrower range. The
                // paths meet once their lengths along a cover n together.
                if (odd && c >= -(d - 1) && c <= d - 1 && x + at(backward, c) >= n)
                    return {x0, y0, x, y};
            }
            for (long c = -d; c <= d; c += 2) {
                long x = (c == -d || (c != d && at(backward, c - 1) < at(backward, c + 1))) ? at(backward, c + 1)
                                                                                           : at(backward, c - 1) + 1;
                long y = x - c;
                const long x0 = x, y0 = y;
                // The same walk as the forward one, but reading both sequences from their last
                // elements.
                while (x < n && y < m && same(a0, n - 1 - x, b0, m - 1 - y))
                    ++x, ++y;
                spent_ += static_cast<uint64_t>(x - x0);
                at(backward, c) = x;
                const long k = delta - c;
                // The forward search has already done round d, so its full range is valid here.
                // The result is turned back into positions from the start, which swaps the snake's
                // two ends.
                if (!odd && k >= -d && k <= d && x + at(forward, k) >= n)
                    return {n - x, m - y, n - x0, m - y0};
            }
        }
        return {0, 0, 0, 0};  // not reached: the paths meet by d = max
    }

    // The sum runs over all parts of one alignment, so many small parts can use up the bound just
    // as one large part can.
    bool spend(uint64_t steps)
    {
        spent_ += steps;
        return spent_ <= work_;
    }

    const std::vector<uint64_t> &a_;
    const std::vector<uint64_t> &b_;
    const long max_edits_;
    const uint64_t work_;
    uint64_t spent_ = 0;
};

// An upper bound on the alignment's steps: far above what traces a few
// thousand differences apart need, far below quadratic on long ones.
constexpr uint64_t alignment_work = 200'000'000;

// Each value is mixed into the hash so far, so the order of the calls matters and must be the same
// for every entry of a kind.
uint64_t mixed(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

// Equal entries hash alike; the alignment checks each pair it finds, so
// that two different entries that hash alike are still reported.
uint64_t entry_hash(const CompactEntry &entry)
{
    // The seeds 1 and 2 keep events and accesses apart. The line number is not mixed in, or an
    // entry shifted to another line would no longer match its equal.
    if (entry.is_event)
        return mixed(mixed(1, static_cast<unsigned char>(entry.mark)), entry.text);
    uint64_t hash = mixed(2, static_cast<uint64_t>(entry.is_write) << 8 | entry.width);
    hash = mixed(hash, entry.value);
    hash = mixed(hash, entry.count);
    // The register's address stands for the register, so both traces must be decoded with the same
    // table for their entries to match.
    hash = mixed(hash, reinterpret_cast<uintptr_t>(entry.info));
    return mixed(hash, entry.text);
}

std::string changed_fields(const DecodedEntry &a, const DecodedEntry &b)
{
    std::vector<std::string> changes;
    const uint32_t old_value = a.record.value, new_value = b.record.value;
    if (old_value != new_value) {
        // Without fields to name, the whole value is shown at the access's width.
        if (!a.info || a.info->fields.empty()) {
            changes.push_back("value " + value_text(a.record) + " -> " + value_text(b.record));
        } else {
            for (const FieldInfo &field : a.info->fields) {
                const uint32_t before = field_get(field.bits, old_value), after = field_get(field.bits, new_value);
                if (before != after)
                    changes.push_back(field.name + " " + field_value_text(field, before) + " -> " +
                                      field_value_text(field, after));
            }
            // Bits outside the fields are compared as well, or such a change would print no
            // reason. If they are 0xF0, going from 0x13 to 0x23 adds "other 0x00000010 ->
            // 0x00000020".
            const uint32_t other = uncovered_bits(*a.info);
            if ((old_value & other) != (new_value & other)) {
                char text[64];
                std::snprintf(text, sizeof text, "other 0x%08X -> 0x%08X", old_value & other, new_value & other);
                changes.emplace_back(text);
            }
        }
    }
    if (a.count != b.count)
        changes.push_back("reads " + std::to_string(a.count) + " -> " + std::to_string(b.count));
    std::string out;
    for (const std::string &change : changes)
        out += (out.empty() ? "" : ", ") + change;
    return out;
}

std::string line_of(const char *side, const CompactEntry &entry)
{
    return std::string(side) + ":" + std::to_string(entry.line);
}

// The entries of one side's part by register and operation, to find in
// constant time the first one at or after a position.
class PartnerIndex {
public:
    PartnerIndex(const std::vector<CompactEntry> &entries, size_t from, size_t to)
    {
        // Going upwards keeps each list sorted, which first_after relies on. Events are left out,
        // so they are only ever reported as removed or added.
        for (size_t i = from; i < to; ++i)
            if (!entries[i].is_event)
                positions_[key(entries[i])].positions.push_back(i);
    }

    // The first entry at or after from of the same register and operation
    // as entry, or none.
    size_t first_after(const CompactEntry &entry, size_t from, size_t none)
    {
        if (entry.is_event)
            return none;
        const auto found = positions_.find(key(entry));
        if (found == positions_.end())
            return none;
        Positions &list = found->second;
        // The head never moves back, so from must not decrease from one call to the next. In
        // return each position is skipped only once over the life of the index.
        while (list.head < list.positions.size() && list.positions[list.head] < from)
            ++list.head;
        return list.head < list.positions.size() ? list.positions[list.head] : none;
    }

private:
    static uint64_t key(const CompactEntry &entry)
    {
        // The width takes the low 8 bits, the write flag bit 8 and the text number the bits from
        // 16 up: text 5 written at width 32 gives 0x50120. Values and counts are left out, since
        // they are what a pair may differ in.
        return static_cast<uint64_t>(entry.text) << 16 | static_cast<uint64_t>(entry.is_write) << 8 | entry.width;
    }
    struct Positions {
        std::vector<size_t> positions;
        size_t head = 0;
    };
    std::unordered_map<uint64_t, Positions> positions_;
};

// Two traces and the pool of their texts, for the differences' lines.
struct Sides {
    const std::vector<CompactEntry> &a, &b;
    const TextPool &pool;
    const std::function<void(const std::string &)> &out;

    std::string text(const CompactEntry &entry) const { return entry_text(expanded_entry(entry, pool)); }
};

// The differences between a[ai, ai_end) and b[bi, bi_end), which share nothing.
size_t report_gap(const Sides &s, size_t ai, size_t ai_end, size_t bi, size_t bi_end)
{
    // Neighbouring matches leave an empty gap, and this spares building an index for each of them.
    if (ai == ai_end && bi == bi_end)
        return 0;
    PartnerIndex partners(s.b, bi, bi_end);
    size_t count = 0;
    while (ai < ai_end || bi < bi_end) {
        // With A used up, the end of B serves as the partner, so that the loop below prints the
        // rest of B as added.
        const size_t partner = ai < ai_end ? partners.first_after(s.a[ai], bi, bi_end) : bi_end;
        if (ai < ai_end && partner == bi_end) {
            s.out(line_of("A", s.a[ai]) + "  - " + s.text(s.a[ai]));
            ++count;
            ++ai;
            continue;
        }
        // Entries of B passed over here can't be paired any more. If A has X then Y and B has Y
        // then X, with other values, Y is added, X is paired and A's Y is removed: three
        // differences.
        for (; bi < partner; ++bi, ++count)
            s.out(line_of("B", s.b[bi]) + "  + " + s.text(s.b[bi]));
        if (ai == ai_end)
            break;
        const DecodedEntry old_entry = expanded_entry(s.a[ai], s.pool), new_entry = expanded_entry(s.b[bi], s.pool);
        s.out(line_of("A", s.a[ai]) + " " + line_of("B", s.b[bi]) + "  " + operation_text(old_entry.record) + " " +
              old_entry.name + ": " + changed_fields(old_entry, new_entry));
        ++count;
        ++ai;
        ++bi;
    }
    return count;
}

}  // namespace

bool bounded_common_subsequence(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b, size_t max_edits,
                                uint64_t work, std::vector<std::pair<size_t, size_t>> &pairs)
{
    Aligner aligner(a, b, max_edits, work);
    aligner.align(0, a.size(), 0, b.size());
    // Pairs from an earlier call are dropped even when the search gives up, so a false result
    // always comes with an empty list.
    pairs.clear();
    if (aligner.gave_up)
        return false;
    pairs = std::move(aligner.matches);
    return true;
}

std::vector<std::pair<size_t, size_t>> common_subsequence(const std::vector<int> &a, const std::vector<int> &b)
{
    // Widening keeps different ints different, negative ones included, so equality is unchanged.
    const std::vector<uint64_t> wide_a(a.begin(), a.end()), wide_b(b.begin(), b.end());
    std::vector<std::pair<size_t, size_t>> pairs;
    bounded_common_subsequence(wide_a, wide_b, SIZE_MAX, UINT64_MAX, pairs);
    return pairs;
}

size_t trace_differences(const std::vector<CompactEntry> &a, const std::vector<CompactEntry> &b, const TextPool &pool,
                         const std::function<void(const std::string &)> &out,
                         const std::function<void(const std::string &)> &note, size_t max_edits)
{
    const auto hashes = [](const std::vector<CompactEntry> &entries) {
        std::vector<uint64_t> numbers;
        numbers.reserve(entries.size());
        for (const CompactEntry &entry : entries)
            numbers.push_back(entry_hash(entry));
        return numbers;
    };
    const Sides sides{a, b, pool, out};
    std::vector<std::pair<size_t, size_t>> matches;
    // The hash lists are temporaries that live until the call returns; the matches hold only
    // positions, so nothing refers to them afterwards.
    if (!bounded_common_subsequence(hashes(a), hashes(b), max_edits, alignment_work, matches)) {
        // Only the common start and end are aligned; what lies between is
        // paired in order.
        size_t prefix = 0;
        // Here the entries themselves are compared, not their hashes, so the common start and end
        // need no second check.
        while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
            ++prefix;
        size_t suffix = 0;
        // The common end stops where the common start ended, or an entry would count twice: for X
        // X against X the start takes one entry and the end none.
        while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
               a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
            ++suffix;
        const size_t a_rest = a.size() - prefix - suffix, b_rest = b.size() - prefix - suffix;
        std::string where;
        // A trace that ends within the common start has no next entry, so its line is left out of
        // the note.
        if (prefix < a.size())
            where += line_of("A", a[prefix]);
        if (prefix < b.size())
            where += (where.empty() ? "" : " ") + line_of("B", b[prefix]);
        note(where + "  too different to align: " + std::to_string(a_rest) + " entries of A and " +
            std::to_string(b_rest) + " of B from here");
        return report_gap(sides, prefix, prefix + a_rest, prefix, prefix + b_rest);
    }
    // A last pair just past both ends makes the loop report what follows the final match. It
    // refers to no entry, hence the range check before the comparison.
    matches.emplace_back(a.size(), b.size());
    size_t count = 0;
    size_t ai = 0, bi = 0;
    for (const auto &[am, bm] : matches) {
        // Different entries that hash alike stay in the gap.
        if (am < a.size() && !(a[am] == b[bm]))
            continue;
        count += report_gap(sides, ai, am, bi, bm);
        ai = am + 1;
        bi = bm + 1;
    }
    return count;
}

std::vector<std::string> trace_differences(const std::vector<DecodedEntry> &a, const std::vector<DecodedEntry> &b,
                                           size_t max_edits)
{
    // Both sides share one pool, because their entries are compared and paired by text number.
    TextPool pool;
    std::vector<CompactEntry> compact_a, compact_b;
    for (const DecodedEntry &entry : a)
        compact_a.push_back(compact_entry(entry, pool));
    for (const DecodedEntry &entry : b)
        compact_b.push_back(compact_entry(entry, pool));
    std::vector<std::string> lines;
    const auto keep = [&lines](const std::string &line) { lines.push_back(line); };
    trace_differences(compact_a, compact_b, pool, keep, keep, max_edits);
    return lines;
}

}  // namespace sorva::trace_decode
