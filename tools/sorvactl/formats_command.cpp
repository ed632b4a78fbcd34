// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl formats: the pixel formats the driver takes on the card, as
// svlQueryFourcc answers for each FourCC the tool knows, with the source
// sizes the device shows.  The library's own lines are kept below warnings.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sorva/sorva.h>

#include "tools/sorvactl/fourcc_names.h"
#include "tools/sorvactl/machine_options.h"
#include "tools/sorvactl/standard_output.h"

namespace sorvactl {

namespace {

struct BitName {
    unsigned bit;
    const char *name;
};

// Joins the names of the set bits with commas, in the order of the list and not of the bit values.
// Bits without an entry are dropped, and "-" stands for no name at all so that the column is never
// blank. With the 16 and 32 bpp bits set, depth_text gives "16,32".
std::string bit_names(unsigned bits, std::initializer_list<BitName> names)
{
    std::string text;
    for (const BitName &entry : names)
        if (bits & entry.bit)
            text += (text.empty() ? "" : ",") + std::string(entry.name);
    return text.empty() ? "-" : text;
}

std::string depth_text(unsigned depth)
{
    return bit_names(depth, {{VID_DEPTH_1BPP, "1"}, {VID_DEPTH_2BPP, "2"}, {VID_DEPTH_4BPP, "4"},
                             {VID_DEPTH_8BPP, "8"}, {VID_DEPTH_12BPP, "12"}, {VID_DEPTH_15BPP, "15"},
                             {VID_DEPTH_16BPP, "16"}, {VID_DEPTH_24BPP, "24"}, {VID_DEPTH_32BPP, "32"}});
}

std::string cap_text(unsigned flags)
{
    return bit_names(flags, {{VID_CAP_EXPAND, "expand"},
                             {VID_CAP_SHRINK, "shrink"},
                             {VID_CAP_BLEND, "blend"},
                             {VID_CAP_COLORKEY, "colorkey"},
                             {VID_CAP_ALPHAKEY, "alphakey"},
                             {VID_CAP_COLORKEY_ISRANGE, "colorkey-range"},
                             {VID_CAP_ALPHAKEY_ISRANGE, "alphakey-range"},
                             {VID_CAP_COLORKEY_ISMAIN, "colorkey-on-desktop"},
                             {VID_CAP_COLORKEY_ISOVERLAY, "colorkey-on-overlay"},
                             {VID_CAP_ALPHAKEY_ISMAIN, "alphakey-on-desktop"},
                             {VID_CAP_ALPHAKEY_ISOVERLAY, "alphakey-on-overlay"}});
}

bool list_formats(SVXContext *ctx)
{
    sorva_capability_s caps{};
    // The result is an error number, not a flag, so it goes straight to strerror; errno is not
    // consulted.
    const int rc = svlGetCapability(ctx, &caps);
    if (rc != 0) {
        std::fprintf(stderr, "svlGetCapability: %s\n", std::strerror(rc));
        return false;
    }
    std::printf("driver %s: %s, device %04X:%04X\n", ctx->drv->name, caps.name, caps.vendor_id, caps.device_id);
    std::printf("sources from %dx%d to %dx%d pixels\n", caps.minwidth, caps.minheight, caps.maxwidth, caps.maxheight);
    // The widths repeat those of the row format below and must change with it. All nine depths
    // together, "1,2,4,8,12,15,16,24,32", take 22 characters and so fit the column of 24.
    std::printf("%-6s %-10s %-24s %s\n", "FOURCC", "CODE", "DESKTOP DEPTHS (BPP)", "OVERLAY CAN");
    for (const FourccName &entry : fourcc_names()) {
        sorva_fourcc_s query{};
        query.fourcc = entry.code;
        // A non-zero answer leaves the format out of the listing and is not an error, so the
        // function still returns true if no format is listed.
        if (svlQueryFourcc(ctx, &query) != 0)
            continue;
        std::printf("%-6s 0x%08X %-24s %s\n", entry.name, entry.code, depth_text(query.depth).c_str(),
                    cap_text(query.flags).c_str());
    }
    return true;
}

// The driver's list on the chosen machine: true when the library opened.
bool formats_session()
{
    const int level = svlGetLogLevel();
    svlSetLogLevel(SVL_LOG_WARNING);
    SVXContext *ctx = svlOpen(".", nullptr, 0, 0);
    // Saved at once, because restoring the log level or flushing the output could change errno
    // before it is printed.
    const int open_error = errno;
    svlSetLogLevel(level);
    if (ctx == nullptr) {
        flush_standard_output();
        std::fprintf(stderr, "svlOpen: %s\n", std::strerror(open_error));
        return false;
    }
    // The result is kept so that the context is closed whether or not the listing succeeded.
    const bool listed = list_formats(ctx);
    svlClose(ctx);
    return listed;
}

}  // namespace

int formats_command(const Arguments &args)
{
    // The whole session, from svlOpen to svlClose, runs inside the body, while run_on_machine
    // keeps the virtual machine alive.
    return run_on_machine(command_named("formats"), args, [] { return formats_session() ? 0 : exit_failure; });
}

}  // namespace sorvactl
