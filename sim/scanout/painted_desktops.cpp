/*
 * Keeps copies of painted desktops in one list shared by the whole process and guarded by a mutex.
 * Saving and restoring walk the rows through the same helper, so packed bytes return to their
 * places when the keys match. The list is ordered by use: a hit moves to the front, and a full
 * list drops its last entry. A miss leaves video memory untouched.
 */
#include "sim/scanout/painted_desktops.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "sim/scanout/desktop_pixels.h"

namespace sorva::sim {

namespace {

constexpr size_t kept_desktops = 8;
// Split evenly this allows 8 MiB a desktop: 1920 x 1080 at 4 bytes a pixel takes 8294400 bytes and
// fits.
constexpr size_t kept_bytes = size_t{64} << 20;

// What a painted desktop depends on: its mode and place, and where video
// memory cuts it off.
struct DesktopKey {
    unsigned width, height, bits_per_pixel;
    uint64_t start, line_bytes, reach;

    bool operator==(const DesktopKey &o) const
    {
        return width == o.width && height == o.height && bits_per_pixel == o.bits_per_pixel && start == o.start &&
               line_bytes == o.line_bytes && reach == o.reach;
    }
};

DesktopKey key_of(const DesktopView &d, MemorySpan vram)
{
    // Ends at the last row's last pixel, so memories of different sizes share an entry when both
    // hold the whole desktop.
    const uint64_t end = uint64_t{d.start} + uint64_t{d.height ? d.height - 1 : 0} * d.line_bytes +
                         uint64_t{d.width} * bytes_per_desktop_pixel(d.bits_per_pixel);
    return {d.width, d.height, d.bits_per_pixel, d.start, d.line_bytes, std::min<uint64_t>(end, vram.size)};
}

// Calls row(at, bytes) for each row's whole pixels inside video memory.
template <typename Row> void for_each_row(const DesktopView &d, MemorySpan vram, Row row)
{
    const unsigned bytes = bytes_per_desktop_pixel(d.bits_per_pixel);
    for (unsigned y = 0; y < d.height && d.width != 0 && bytes != 0; ++y) {
        const uint64_t at = uint64_t{d.start} + uint64_t{y} * d.line_bytes;
        if (at >= vram.size)
            return;
        // Dividing first drops a cut pixel: 10 bytes left at 4 bytes a pixel give 8.
        row(size_t(at), size_t(std::min<uint64_t>(d.width, (vram.size - at) / bytes) * bytes));
    }
}

struct Kept {
    DesktopKey key;
    std::vector<uint8_t> rows;  // each row's bytes, one after the other
};

std::mutex kept_mutex;
std::vector<Kept> kept;  // the most recently used first

}  // namespace

bool copy_painted_desktop(const DesktopView &desktop, MemorySpan vram)
{
    const DesktopKey key = key_of(desktop, vram);
    // Held through the copy, because from points into the shared list.
    std::lock_guard<std::mutex> lock(kept_mutex);
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) { return k.key == key; });
    if (found == kept.end())
        return false;
    std::rotate(kept.begin(), found, found + 1);
    const uint8_t *from = kept.front().rows.data();
    for_each_row(desktop, vram, [&](size_t at, size_t bytes) {
        std::memcpy(vram.data + at, from, bytes);
        from += bytes;
    });
    return true;
}

void keep_painted_desktop(const DesktopView &desktop, MemorySpan vram)
{
    Kept painted{key_of(desktop, vram), {}};
    for_each_row(desktop, vram, [&](size_t at, size_t bytes) {
        painted.rows.insert(painted.rows.end(), vram.data + at, vram.data + at + bytes);
    });
    if (painted.rows.size() > kept_bytes / kept_desktops)
        return;
    std::lock_guard<std::mutex> lock(kept_mutex);
    if (kept.size() == kept_desktops)
        kept.pop_back();
    kept.insert(kept.begin(), std::move(painted));
}

}  // namespace sorva::sim
