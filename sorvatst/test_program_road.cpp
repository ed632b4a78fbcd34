// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sorvatst/test_program_road.h"

#include <stdio.h>
#include <string.h>

#include <sorva/fourcc.h>
#include <sorva/host.h>
#include <sorva/sorva.h>

// Shows one painted YUY2 frame through the public library calls and waits for a key.
// test_program_run goes through open, capability query, format query, configuration, playback on,
// painting and playback off in that order, and a failing step ends the run through fail. The
// handle and the published layout are file-wide state, so two runs must not overlap.
static const uint32_t BYTES_PER_PIXEL = 2; /* packed 4:2:2 */

static SVXContext *handle;
// A copy of the record as the driver left it, so the pointer from test_program_layout does not
// refer to a local of the run.
static sorva_playback_s layout;
static int layout_made;

const sorva_playback_s *test_program_layout(void)
{
    return layout_made ? &layout : NULL;
}

// The sum srcLen + align - 1 must fit in 32 bits. A length of 1300 with align 64 gives 1363 / 64 =
// 21 units, so 1344.
uint32_t calcScanLength(uint32_t srcLen, uint32_t align)
{
    if (align == 0)
        return srcLen;
    return ((srcLen + align - 1) / align) * align;
}

// Returns the exit status for failure, so a step can report and leave in one statement.
static int fail(const char *text)
{
    puts(text);
    fflush(stdout);
    return 1;
}

static void print_capabilities(const sorva_capability_s *caps)
{
    puts("Device caps:");
    printf(" name: %s\n", caps->name);
    printf(" author: %s\n", caps->author);
    printf(" Device type: %X\n", (unsigned)caps->type);
    printf(" dimensions: %ix%i -> %ix%i\n", caps->minwidth, caps->minheight, caps->maxwidth, caps->maxheight);
    printf(" maxframerate (-1 if unlimited): %i\n", caps->maxframerate);
    printf(" Device flags: %X\n", (unsigned)caps->flags);
    printf(" Device ID: %04X:%04X\n", caps->vendor_id, caps->device_id);
    fflush(stdout);
}

void test_program_print_layout(const sorva_playback_s *play, const sorva_fourcc_s *format)
{
    printf("BES memory addr=%p\n", play->dga_addr);
    printf("frame 0 offset=%d\n", (int)play->offsets[0]);
    printf("y plane offset=%d\n", (int)play->offset.y);
    printf("u plane offset=%d\n", (int)play->offset.u);
    printf("v plane offset=%d\n", (int)play->offset.v);
    printf("y plane pitch=%d\n", (int)play->dest.pitch.y);
    printf("u plane pitch=%d\n", (int)play->dest.pitch.u);
    printf("v plane pitch=%d\n", (int)play->dest.pitch.v);
    // The width goes in as pixels: 640 at an alignment of 64 prints 640, while paint_first_frame
    // steps by 1280 bytes.
    uint32_t scan_y = calcScanLength(play->src.w, play->dest.pitch.y);
    uint32_t scan_u = calcScanLength(play->src.w, play->dest.pitch.u);
    uint32_t scan_v = calcScanLength(play->src.w, play->dest.pitch.v);
    printf("y plane scan length=%d\n", (int)scan_y);
    printf("u plane scan length=%d\n", (int)scan_u);
    printf("v plane scan length=%d\n", (int)scan_v);
    printf("color depth=%x\n", (unsigned)format->depth);
    fflush(stdout);
}

/* Every line of the first frame gets the byte value 1, at the frame's real
 * line pitch: the line length rounded up to the driver's alignment. */
static void paint_first_frame(const sorva_playback_s *play)
{
    uint8_t *base = static_cast<uint8_t *>(play->dga_addr) + play->offsets[0] + play->offset.y;
    uint32_t line_bytes = play->src.w * BYTES_PER_PIXEL;
    // 640 pixels take 1280 bytes; an alignment of 1024 makes the pitch 2048. Only the 1280 bytes
    // are painted, and the padding behind them stays untouched.
    uint32_t pitch = calcScanLength(line_bytes, play->dest.pitch.y);
    for (uint32_t row = 0; row < play->src.h; row++)
        memset(base + (size_t)row * pitch, 1, line_bytes);
}

int test_program_run(void)
{
    sorva_capability_s caps;
    sorva_fourcc_s format;
    sorva_playback_s play;

    // Withdraws the layout of an earlier run before anything can fail, so a caller does not take
    // it for this one's.
    layout_made = 0;
    // No name and no required capability: the first driver whose probe and capability query
    // succeed is chosen.
    handle = svlOpen(".", NULL, 0, 1);
    if (handle == NULL)
        return fail("svlOpen error");

    if (svlGetCapability(handle, &caps) != 0)
        return fail("svlGetCapability(1) error");
    print_capabilities(&caps);

    memset(&format, 0, sizeof format);
    format.fourcc = SORVA_FOURCC_YUY2;
    if (svlQueryFourcc(handle, &format) != 0)
        return fail("svlQueryFourcc error");

    memset(&play, 0, sizeof play);
    play.fourcc = SORVA_FOURCC_YUY2;
    play.capability = (uint32_t)caps.flags;
    play.blend_factor = 0;
    play.src.w = 640;
    play.src.h = 352;
    play.dest.x = 64;
    play.dest.y = 132;
    play.dest.w = 256;
    play.dest.h = 128;
    play.num_frames = 1;
    // The address and offsets are still zero going in, so printing and painting have to wait until
    // the driver has accepted the record.
    if (svlConfigPlayback(handle, &play) != 0)
        return fail("svlConfigPlayback error");
    layout = play;
    layout_made = 1;
    test_program_print_layout(&play, &format);

    if (svlPlaybackOn(handle) != 0)
        return fail("svlPlaybackOn error");
    printf("playing start");
    fflush(stdout);

    paint_first_frame(&play);
    sorva_console_wait_key();
    puts("playing end");

    if (svlPlaybackOff(handle) != 0)
        return fail("svlPlaybackOff error");
    svlClose(handle);
    return 0;
}
