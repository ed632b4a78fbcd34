/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * yv12_player: plays a YUV4MPEG2 clip (8-bit 4:2:0) on a virtual Radeon
 * card as a video player would, and writes a screenshot after every flip.
 *
 *     yv12_player CLIP.y4m OUTPUT_DIR
 *
 * The virtual machine (sorva/sim.h) stands in for the hardware: the same
 * code runs on a real card without the sim_* lines.
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sorva/fourcc.h>
#include <sorva/sim.h>
#include <sorva/sorva.h>

#define BUFFERS 3

static int fail(const char *what, const char *why)
{
    fprintf(stderr, "yv12_player: %s: %s\n", what, why);
    return 1;
}

/* Reads the clip's header line; 0 unless it is 8-bit 4:2:0 of a known size. */
static int read_header(FILE *clip, unsigned *width, unsigned *height)
{
    char line[256];
    const char *colour, *w, *h;
    if (fgets(line, sizeof line, clip) == NULL || strncmp(line, "YUV4MPEG2 ", 10) != 0)
        return 0;
    colour = strstr(line, " C");
    /* No C is 4:2:0; C420p10 and the like have samples of more than 8 bits. */
    if (colour != NULL && (strncmp(colour, " C420", 5) != 0 || strncmp(colour + 5, "p1", 2) == 0))
        return 0;
    w = strstr(line, " W");
    h = strstr(line, " H");
    return w != NULL && h != NULL && sscanf(w, " W%u", width) == 1 && sscanf(h, " H%u", height) == 1 &&
           *width > 0 && *height > 0;
}

/* Copies one plane of the clip into a frame buffer, line by line. */
static int copy_plane(FILE *clip, unsigned char *frame, const sorva_plane_s *plane)
{
    unsigned line;
    for (line = 0; line < plane->lines; line++)
        if (fread(frame + plane->offset + (size_t)line * plane->pitch, 1, plane->line_bytes, clip) !=
            plane->line_bytes)
            return 0;
    return 1;
}

/* Reads the next frame of the clip into buffer `frame`; 0 at its end. */
static int paint_frame(FILE *clip, const sorva_playback_s *play, unsigned frame)
{
    char line[64];
    unsigned char *base = (unsigned char *)play->dga_addr + play->offsets[frame];
    /* Where each plane lies and its line pitch: the chroma planes take half
     * of the Y pitch, which is not their own width rounded up. */
    sorva_plane_s planes[3];
    if (svlGetFramePlanes(play, planes) != 3)
        return 0;
    if (fgets(line, sizeof line, clip) == NULL || strncmp(line, "FRAME", 5) != 0)
        return 0;
    /* A y4m frame holds Y, Cb (U), Cr (V), the order of the planes. */
    return copy_plane(clip, base, &planes[0]) && copy_plane(clip, base, &planes[1]) &&
           copy_plane(clip, base, &planes[2]);
}

int main(int argc, char **argv)
{
    sorva_sim_error_s error;
    sorva_sim_machine *machine;
    SVXContext *ctx;
    sorva_playback_s play;
    FILE *clip;
    unsigned width, height, shown = 0, frames = 0;
    char png[4096];
    int ok = 1;

    if (argc != 3)
        return fail("usage", "yv12_player CLIP.y4m OUTPUT_DIR");
    clip = fopen(argv[1], "rb");
    if (clip == NULL)
        return fail(argv[1], strerror(errno));
    if (!read_header(clip, &width, &height))
        return fail(argv[1], "not an 8-bit 4:2:0 YUV4MPEG2 clip");

    /* A virtual Radeon 7200 with a 1280x1024 desktop, in place of the host. */
    machine = sorva_sim_create("sim:radeon", 0, NULL, &error);
    if (machine == NULL || sorva_sim_attach(machine, SORVA_SIM_ROAD_DIRECT, &error) != SORVA_SIM_OK)
        return fail("virtual machine", error.text);

    /* The library writes only its errors and warnings, on standard error;
     * SORVA_LOG=info in the environment shows what the driver found. */
    ctx = svlOpen(".", NULL, 0, 0);
    if (ctx == NULL)
        return fail("svlOpen", strerror(errno));

    /* The request: the clip's size, shown twice as large at 100,100. */
    memset(&play, 0, sizeof play);
    play.fourcc = SORVA_FOURCC_YV12;
    play.src.w = width;
    play.src.h = height;
    play.dest.x = 100;
    play.dest.y = 100;
    play.dest.w = 2 * width;
    play.dest.h = 2 * height;
    play.num_frames = BUFFERS;
    if (svlConfigPlayback(ctx, &play) != 0 || play.num_frames < 2)
        return fail("svlConfigPlayback", "no two YV12 buffers of that size");

    /* The first frame goes into buffer 0, which playback shows first. */
    ok = paint_frame(clip, &play, 0) && svlPlaybackOn(ctx) == 0;
    while (ok) {
        snprintf(png, sizeof png, "%s/flip-%03u.png", argv[2], frames++);
        if (sorva_sim_write_png(machine, 0, png, &error) != SORVA_SIM_OK)
            return fail(png, error.text);
        /* The next frame goes into the buffer that is not on screen, which
         * is then selected: the picture never changes while it is shown. */
        shown = (shown + 1) % play.num_frames;
        if (!paint_frame(clip, &play, shown))
            break;
        ok = svlPlaybackFrameSelect(ctx, shown) == 0;
    }
    svlPlaybackOff(ctx);
    svlClose(ctx);
    fclose(clip);
    sorva_sim_destroy(machine, NULL);
    printf("%u frames shown\n", frames);
    return ok ? 0 : 1;
}
