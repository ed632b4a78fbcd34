/*
 * Compares two decoded traces and reports what was removed, added or changed. Each entry is
 * reduced to a number that is equal for equal text, and a longest common subsequence of the two
 * number lists gives the entries that agree. The stretches between those matches go to report_gap,
 * which pairs accesses to the same register and spells out their differing fields. Identical
 * traces give an empty result.
 */
#include "sim/decode/trace_difference.h"

#include <cstdio>
#include <map>

#include "sim/decode/field_text.h"

namespace sorva::sim::decode {

namespace {

// Myers' linear-space divide and conquer over a[a0, a0 + n) and b[b0, b0 + m).
class Aligner {
public:
    // Holds references only, so both sequences must outlive the aligner.
    Aligner(const std::vector<int> &a, const std::vector<int> &b) : a_(a), b_(b) {}

    // Appends the matched index pairs in rising order: common prefix, left part, middle snake,
    // right part, common suffix. trace_differences walks them in that order, so the steps must not
    // be swapped.
    void align(size_t a0, size_t n, size_t b0, size_t m)
    {
        while (n > 0 && m > 0 && a_[a0] == b_[b0]) {
            matches.emplace_back(a0++, b0++);
            --n;
            --m;
        }
        size_t suffix = 0;
        while (suffix < n && suffix < m && a_[a0 + n - 1 - suffix] == b_[b0 + m - 1 - suffix])
            ++suffix;
        // Past this test both remainders are non-empty and differ at both ends, so at least two
        // edits are needed. The middle snake splits those edits between the two halves, which is
        // why the recursion ends. If either side is used up, there is nothing left to match.
        if (n > suffix && m > suffix) {
            Snake snake = middle_snake(a0, static_cast<long>(n - suffix), b0, static_cast<long>(m - suffix));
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
    Snake middle_snake(size_t a0, long n, size_t b0, long m) const
    {
        // Half the worst case of n + m edits, rounded up, because each search covers only its half
        // of the path.
        const long max = (n + m + 1) / 2;
        const long delta = n - m;
        const bool odd = delta % 2 != 0;
        std::vector<long> forward(static_cast<size_t>(2 * max + 3), 0), backward(forward.size(), 0);
        // Diagonals run from -max - 1 to max + 1 when neighbours are included, so the shift by max
        // + 1 maps them to 0 through 2 * max + 2, the full size of the vectors.
        const auto at = [max](std::vector<long> &v, long k) -> long & { return v[static_cast<size_t>(k + max + 1)]; };
        for (long d = 0; d <= max; ++d) {
            for (long k = -d; k <= d; k += 2) {
                // Each diagonal k = x - y is reached from the neighbour that got further: from k +
                // 1 by skipping an element of b, or from k - 1 by skipping one of a.
                long x = (k == -d || (k != d && at(forward, k - 1) < at(forward, k + 1))) ? at(forward, k + 1)
                                                                                         : at(forward, k - 1) + 1;
                long y = x - k;
                const long x0 = x, y0 = y;
                while (x < n && y < m && same(a0, x, b0, y))
                    ++x, ++y;
                at(forward, k) = x;
                // The backward search counts from the ends, so forward diagonal k is its diagonal
                // delta - k. With an odd delta the paths can only meet here, where the backward
                // side has made d - 1 steps.
                const long c = delta - k;
                if (odd && c >= -(d - 1) && c <= d - 1 && x + at(backward, c) >= n)
                    return {x0, y0, x, y};
            }
            for (long c = -d; c <= d; c += 2) {
                long x = (c == -d || (c != d && at(backward, c - 1) < at(backward, c + 1))) ? at(backward, c + 1)
                                                                                           : at(backward, c - 1) + 1;
                long y = x - c;
                const long x0 = x, y0 = y;
                while (x < n && y < m && same(a0, n - 1 - x, b0, m - 1 - y))
                    ++x, ++y;
                at(backward, c) = x;
                const long k = delta - c;
                // With an even delta they meet here after d steps each. The coordinates are turned
                // back to count from the start, which swaps the run's two ends. For a = [1], b =
                // [2] this returns (1, 0) to (1, 0): no match, one removal and one addition.
                if (!odd && k >= -d && k <= d && x + at(forward, k) >= n)
                    return {n - x, m - y, n - x0, m - y0};
            }
        }
        return {0, 0, 0, 0};  // not reached: the paths meet by d = max
    }

    const std::vector<int> &a_;
    const std::vector<int> &b_;
};

// Entries compare by what they read: name, operation, value, count.
std::string entry_key(const DecodedEntry &entry)
{
    // The text includes the read count, so polls of different length do not match here; they meet
    // again in report_gap as a change in reads.
    return entry_text(entry) + "|" + std::to_string(entry.record.width);
}

bool same_register(const DecodedEntry &a, const DecodedEntry &b)
{
    return !a.record.is_event && !b.record.is_event && a.record.kind == b.record.kind &&
           a.record.width == b.record.width && a.name == b.name;
}

std::string changed_fields(const DecodedEntry &a, const DecodedEntry &b)
{
    std::vector<std::string> changes;
    const uint32_t old_value = a.record.value, new_value = b.record.value;
    if (old_value != new_value) {
        // Without known fields the value can only be compared as a whole.
        if (!a.info || a.info->fields.empty()) {
            changes.push_back("value " + value_text(a.record) + " -> " + value_text(b.record));
        } else {
            for (const FieldInfo &field : a.info->fields) {
                const uint32_t before = field_get(field.bits, old_value), after = field_get(field.bits, new_value);
                if (before != after)
                    changes.push_back(field.name + " " + field_value_text(field, before) + " -> " +
                                      field_value_text(field, after));
            }
            // Bits outside the named fields are compared too, so that a change in them is not
            // lost.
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

std::string line_of(const char *side, const DecodedEntry &entry)
{
    return std::string(side) + ":" + std::to_string(entry.record.line);
}

// The differences between a[ai, ai_end) and b[bi, bi_end), which share nothing.
void report_gap(const std::vector<DecodedEntry> &a, size_t ai, size_t ai_end, const std::vector<DecodedEntry> &b,
                size_t bi, size_t bi_end, std::vector<std::string> &out)
{
    while (ai < ai_end || bi < bi_end) {
        // bi_end means no partner. The search takes the first access in b to the same register,
        // which keeps the output in the order of both traces.
        size_t partner = bi_end;
        if (ai < ai_end)
            for (size_t j = bi; j < bi_end && partner == bi_end; ++j)
                if (same_register(a[ai], b[j]))
                    partner = j;
        if (ai < ai_end && partner == bi_end) {
            out.push_back(line_of("A", a[ai]) + "  - " + entry_text(a[ai]));
            ++ai;
            continue;
        }
        // Entries of b before the partner are additions. Once a is used up, partner is bi_end and
        // this loop empties b; the break then keeps a[ai] from being read past its range.
        for (; bi < partner; ++bi)
            out.push_back(line_of("B", b[bi]) + "  + " + entry_text(b[bi]));
        if (ai == ai_end)
            break;
        out.push_back(line_of("A", a[ai]) + " " + line_of("B", b[bi]) + "  " + operation_text(a[ai].record) + " " +
                      a[ai].name + ": " + changed_fields(a[ai], b[bi]));
        ++ai;
        ++bi;
    }
}

}  // namespace

std::vector<std::pair<size_t, size_t>> common_subsequence(const std::vector<int> &a, const std::vector<int> &b)
{
    Aligner aligner(a, b);
    aligner.align(0, a.size(), 0, b.size());
    return aligner.matches;
}

std::vector<std::string> trace_differences(const std::vector<DecodedEntry> &a, const std::vector<DecodedEntry> &b)
{
    // One map serves both traces, so equal text gets the same number in each. emplace leaves a
    // known key alone and returns its number: keys p, q, p become 0, 1, 0.
    std::map<std::string, int> numbers;
    const auto number = [&numbers](const std::vector<DecodedEntry> &entries) {
        std::vector<int> out;
        out.reserve(entries.size());
        for (const DecodedEntry &entry : entries)
            out.push_back(numbers.emplace(entry_key(entry), static_cast<int>(numbers.size())).first->second);
        return out;
    };
    const std::vector<int> a_numbers = number(a), b_numbers = number(b);
    std::vector<std::pair<size_t, size_t>> matches = common_subsequence(a_numbers, b_numbers);
    // A closing pair just past both ends makes the loop report the final gap as well, or the whole
    // of both traces when nothing matched.
    matches.emplace_back(a.size(), b.size());
    std::vector<std::string> out;
    size_t ai = 0, bi = 0;
    for (const auto &[am, bm] : matches) {
        report_gap(a, ai, am, b, bi, bm, out);
        ai = am + 1;
        bi = bm + 1;
    }
    return out;
}

}  // namespace sorva::sim::decode
