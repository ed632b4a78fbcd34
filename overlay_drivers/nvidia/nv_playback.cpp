// SPDX-License-Identifier: LGPL-2.1-or-later
#include <errno.h>
#include <stdio.h>

#include "overlay_drivers/nvidia/nv_device.h"
#include "overlay_drivers/nvidia/nv_formats.h"
#include "overlay_drivers/nvidia/nv_overlay.h"
#include "overlay_drivers/nvidia/nv_overlay_plan.h"
#include "overlay_drivers/nvidia/nv_registers.h"
#include "overlay_drivers/nvidia/nv_log.h"

namespace nvidia_vid {

constexpr uint32_t NV_OFFERED_FRAMES = 3u;

/* Sizes the overlay can be programmed with: a source within the advertised
 * maximum, a window the scale can divide by (on the NV04 class not one
 * pixel, as its scale divides by the size less one), and a window size and
 * scale that fit their register fields. */
static int window_sizes_usable(const sorva_playback_s *vinfo, const nv_overlay_class_s *overlay)
{
    if (vinfo->src.w == 0 || vinfo->src.h == 0 || vinfo->src.w > NV_MAX_SOURCE_SIDE ||
        vinfo->src.h > NV_MAX_SOURCE_SIDE)
        return 0;
    if (vinfo->dest.w < overlay->min_window || vinfo->dest.h < overlay->min_window ||
        !overlay->window_fits(vinfo->dest.w, vinfo->dest.h))
        return 0;
    uint32_t h_scale, v_scale;
    return overlay->scale(vinfo->src.w, vinfo->src.h, vinfo->dest.w, vinfo->dest.h, &h_scale, &v_scale) == 0;
}

/* The smallest screen the overlay is keyed into: one 8x8 character cell. */
constexpr uint32_t NV_MIN_SCREEN_SIDE = 8u;

/* Whether the mode read at init is a graphics screen the overlay can be
 * keyed into: the CRTC's pixel-format code 0 (depth 4) is the VGA text and
 * planar modes. */
static int screen_usable(const rivatv_info *info)
{
    if (info->depth != 4u && info->screen_x >= NV_MIN_SCREEN_SIDE && info->screen_y >= NV_MIN_SCREEN_SIDE)
        return 1;
    sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA,
              "[nvidia_vid] no graphics screen to show the overlay on: the CRTC describes %ux%u at "
              "depth %u%s\n",
              info->screen_x, info->screen_y, info->depth, info->depth == 4u ? " (a text mode)" : "");
    return 0;
}

/* Only a successful nv_config_playback sets a window size. */
static int window_configured(const rivatv_info *info)
{
    return info->d_width != 0 && info->d_height != 0;
}

/* Playback on and frame selection show the configured window. */
static int playback_configured(const rivatv_info *info)
{
    if (window_configured(info))
        return 1;
    sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] no playback configured\n");
    return 0;
}

/* A source offset inside the source, entering its lines at a whole pixel
 * pair of the packed formats (a line started inside a pair would read the
 * pair's chroma bytes crosswise). */
static int source_offset_usable(const sorva_playback_s *vinfo)
{
    if (vinfo->src.x >= vinfo->src.w || vinfo->src.y >= vinfo->src.h) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] source offset %u,%u lies outside the %ux%u source\n",
                  vinfo->src.x, vinfo->src.y, vinfo->src.w, vinfo->src.h);
        return 0;
    }
    const uint32_t pair = 1u << sorva_format_find(vinfo->fourcc)->chroma_shift_x;
    if (vinfo->src.x % pair != 0) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA,
                  "[nvidia_vid] source offset x %u splits a pixel pair: the overlay enters a line at a whole pair\n",
                  vinfo->src.x);
        return 0;
    }
    return 1;
}

/* 0 when the request can be shown, else the error, with its message; the
 * frame size is set for a request that can. */
static int check_request(const rivatv_info *info, const sorva_playback_s *vinfo, uint32_t pitch,
                         uint64_t *frame_size)
{
    if (!screen_usable(info))
        return ENODEV;
    /* Sized in 64 bits: a frame that does not fit 32 bits is refused too. */
    *frame_size = (uint64_t)pitch * vinfo->src.h;
    if (pitch == 0 || !window_sizes_usable(vinfo, info->chip.overlay) || *frame_size > UINT32_MAX) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] cannot show a %ux%u source in a %ux%u window\n",
                  vinfo->src.w, vinfo->src.h, vinfo->dest.w, vinfo->dest.h);
        return EINVAL;
    }
    if (!source_offset_usable(vinfo))
        return EINVAL;
    /* A client given no frame would paint frame 0 past video memory. */
    uint32_t area = info->chip.fbsize - info->picture_offset;
    if (*frame_size > area) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA,
                  "[nvidia_vid] a frame of %u bytes does not fit the overlay area of %u bytes\n",
                  (unsigned)*frame_size, area);
        return EINVAL;
    }
    return 0;
}

int nv_device_config_playback(nv_device *dev, sorva_playback_s *vinfo)
{
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "called %s\n", "nv_config_playback");

    if (!nv_format_find(vinfo->fourcc))
        return ENOSYS;

    rivatv_info *info = dev->info;
    uint32_t pitch = nv_frame_pitch(vinfo->src.w, nv_format_bytes_per_pixel(vinfo->fourcc));
    uint64_t frame_size = 0;
    int err = check_request(info, vinfo, pitch, &frame_size);
    if (err)
        return err;
    uint32_t area = info->chip.fbsize - info->picture_offset;

    /* The frame shown must be one of this configuration's: a frame
     * selected before may lie past the frames that fit now. */
    info->cur_frame = 0;
    info->width = vinfo->src.w;
    info->height = vinfo->src.h;
    info->src_x = vinfo->src.x;
    info->src_y = vinfo->src.y;
    info->d_width = vinfo->dest.w;
    info->d_height = vinfo->dest.h;
    info->wx = vinfo->dest.x;
    info->wy = vinfo->dest.y;
    info->format = vinfo->fourcc;
    sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] setting up a %dx%d-%dx%d video window (src %dx%d), format 0x%X\n",
           (int)info->d_width, (int)info->d_height, (int)info->wx, (int)info->wy, (int)info->width,
           (int)info->height, info->format);

    vinfo->dga_addr = info->picture_base;
    vinfo->dest.pitch.y = NV_PITCH_ALIGN;
    vinfo->dest.pitch.u = 0;
    vinfo->dest.pitch.v = 0;
    vinfo->offset.y = 0;
    vinfo->offset.u = 0;
    vinfo->offset.v = 0;

    info->pitch = pitch;
    vinfo->frame_size = (uint32_t)frame_size;
    info->buffer_size = vinfo->frame_size;

    uint32_t frames = area / vinfo->frame_size;
    info->num_frames = frames;
    vinfo->num_frames = frames < NV_OFFERED_FRAMES ? frames : NV_OFFERED_FRAMES;
    for (uint32_t i = 0; i < vinfo->num_frames; i++)
        vinfo->offsets[i] = i * vinfo->frame_size;
    return 0;
}

int nv_device_playback_on(nv_device *dev)
{
    if (!playback_configured(dev->info))
        return EINVAL;
    rivatv_overlay_start(dev->info, &dev->eq, (int32_t)dev->info->cur_frame);
    dev->info->playing = 1;
    return 0;
}

int nv_device_playback_off(nv_device *dev)
{
    rivatv_overlay_stop(dev->info);
    dev->info->playing = 0;
    return 0;
}

int nv_device_frame_sel(nv_device *dev, unsigned frame)
{
    rivatv_info *info = dev->info;
    if (!playback_configured(info))
        return EINVAL;
    /* Frames beyond the 3 offered may be shown, but not beyond video memory. */
    uint64_t end = info->picture_offset + ((uint64_t)frame + 1) * info->buffer_size;
    if (end > info->chip.fbsize) {
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_NVIDIA, "[nvidia_vid] frame %u lies beyond video memory\n", frame);
        return EINVAL;
    }
    rivatv_overlay_start(info, &dev->eq, (int32_t)frame);
    info->playing = 1;
    /* A configuration always leaves at least one frame. */
    info->cur_frame = frame;
    return 0;
}

int nv_device_set_gkeys(nv_device *dev, const sorva_grkey_s *grkey)
{
    rivatv_info *info = dev->info;
    if (grkey->ckey.op == CKEY_FALSE) {
        info->use_colorkey = 0;
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] colorkeying disabled\n");
    } else {
        info->use_colorkey = 1;
        info->sorvacolorkey = ((uint32_t)grkey->ckey.red << 16) | ((uint32_t)grkey->ckey.green << 8) |
                              grkey->ckey.blue;
        sorva_log(SVL_LOG_INFO, LOG_SOURCE_NVIDIA, "[nvidia_vid] set colorkey 0x%x\n", info->sorvacolorkey);
    }
    if (window_configured(info)) {
        rivatv_overlay_start(info, &dev->eq, 0);
        info->playing = 1;
    }
    return 0;
}

} // namespace nvidia_vid
