/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* A C99 client that tests overlay code on a virtual GeForce2 through the
 * installed simulation library, as a client's own CI would. */
#include <sorva/sim.h>
#include <sorva/sorva.h>

#include <stdio.h>
#include <string.h>

/* Runs one overlay session on a simulated machine: create and attach it, open the driver,
   configure and start playback, fill a frame, stop, close and destroy. A failed check prints one
   line and ends the program with status 1. */
static int fail(const char *what)
{
    fprintf(stderr, "%s\n", what);
    return 1;
}

int main(void)
{
    sorva_sim_error_s error;
    sorva_sim_machine *machine = sorva_sim_create("sim:nvidia", 0, NULL, &error);
    sorva_capability_s caps;
    sorva_playback_s play;
    SVXContext *ctx;
    size_t trace_length;

    if (machine == NULL)
        return fail(error.text);
    if (sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, &error) != SORVA_SIM_OK)
        return fail(error.text);

    ctx = svlOpen(".", "nvidia", 0, 0);
    if (ctx == NULL)
        return fail("no driver on the virtual card");
    if (svlGetCapability(ctx, &caps) != 0 || caps.device_id != 0x0110)
        return fail("wrong capabilities");

    /* Fields not set below go in as 0 instead of whatever the stack held. */
    memset(&play, 0, sizeof play);
    play.fourcc = 0x32595559u; /* YUY2 */
    play.src.w = 64;
    play.src.h = 64;
    play.dest.w = 128;
    play.dest.h = 128;
    play.num_frames = 1;
    if (svlConfigPlayback(ctx, &play) != 0 || svlPlaybackOn(ctx) != 0)
        return fail("playback did not start");
    /* The address, offset and frame size come from svlConfigPlayback, so the frame can be written
       only after that call. */
    memset((unsigned char *)play.dga_addr + play.offsets[0], 0x80, play.frame_size);
    if (svlPlaybackOff(ctx) != 0)
        return fail("playback did not stop");
    svlClose(ctx);

    /* Read while the machine still exists; the null buffer asks for the length alone. */
    trace_length = sorva_sim_read_trace(machine, NULL, 0);
    if (sorva_sim_destroy(machine, &error) != SORVA_SIM_OK)
        return fail(error.text);
    if (trace_length == 0)
        return fail("no register access was traced");
    return 0;
}
