// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Where one configuration's frames lie: the line pitch and frame size of a
 * request, the desktop the frames keep clear of, and the placement of the
 * frames near the top of video memory.  Pure arithmetic over the request,
 * the format description and what the card reported.
 */
#include "overlay_drivers/radeon/radeon_layout.h"

#include "overlay_drivers/radeon/radeon_log.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_registers.h"

namespace radeon_vid {

/* The largest frame size 32 bits hold as whole pages. */
#define RADEON_LARGEST_FRAME (UINT32_MAX & ~(RADEON_FRAME_ALIGN - 1u))

/* Bytes of one picture line before alignment. */
static uint64_t line_bytes(const radeon_format_s *format, uint32_t src_w)
{
    return (uint64_t)src_w * format->line_bytes_per_pixel;
}

/* Lines of a frame, the chroma planes of the planar formats included. */
static uint64_t frame_lines(const radeon_format_s *format, uint32_t src_h)
{
    uint32_t divisor = format->chroma_lines_divisor;
    return (uint64_t)src_h + (divisor ? src_h / divisor : 0u);
}

static uint64_t round_up(uint64_t value, uint64_t align)
{
    return (value + align - 1u) / align * align;
}

uint32_t radeon_source_lines_used(uint32_t src_y, uint32_t src_h, uint32_t subsample)
{
    /* A chroma plane has a line for every subsample lines of the picture
     * and one for the rest (an odd height's last line has its own). */
    uint32_t plane_lines = radeon_plane_lines(src_h, subsample);
    uint32_t top = src_y / subsample;
    return top < plane_lines ? plane_lines - top : 1u;
}

uint32_t radeon_plane_lines(uint32_t src_h, uint32_t subsample)
{
    return (uint32_t)(((uint64_t)src_h + subsample - 1u) / subsample);
}

uint64_t radeon_chroma_plane_bytes(const radeon_format_s *format, uint32_t src_h, uint64_t pitch)
{
    return (uint64_t)radeon_plane_lines(src_h, format->vert_uv_subsample) * (pitch / format->horz_uv_subsample);
}

uint64_t radeon_packed_start(const radeon_format_s *format, const sorva_rect_s *src, uint64_t pitch)
{
    return (uint64_t)src->y * pitch + (((uint64_t)src->x * format->bytes_per_pixel) & ~(uint64_t)15u);
}

/* Lines the overlay reads from a plane, as many as the plane's
 * active-lines field holds. */
static uint64_t plane_lines_read(uint32_t src_y, uint32_t src_h, uint32_t subsample, reg_field active_lines_m1)
{
    uint32_t used = radeon_source_lines_used(src_y, src_h, subsample);
    return (uint64_t)field_get(active_lines_m1, field_put(active_lines_m1, used - 1u)) + 1u;
}

/* Bytes from a frame's start to the end of what the overlay reads of it:
 * each plane starts at the first shown line and pixel and is read for
 * whole lines, so a source offset, an odd height or a chroma plane of a
 * very short picture reaches past the picture's own bytes. */
static uint64_t overlay_fetch_bytes(const radeon_format_s *format, const sorva_rect_s *src, uint64_t pitch)
{
    uint64_t luma_lines =
        plane_lines_read(src->y, src->h, 1, OV0_P1_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1);
    if (format->layout == RADEON_PACKED)
        return radeon_packed_start(format, src, pitch) + luma_lines * pitch;
    uint64_t luma_end = (uint64_t)src->y * pitch + (src->x & ~15u) + luma_lines * pitch;
    if (format->layout == RADEON_LUMA_ONLY)
        return luma_end;

    /* The second chroma plane, after the luma plane and the first chroma
     * plane, ends last. */
    uint32_t subsample = format->vert_uv_subsample;
    uint64_t chroma_pitch = pitch / format->horz_uv_subsample;
    uint64_t second_start = (uint64_t)src->h * pitch + radeon_chroma_plane_bytes(format, src->h, pitch) +
                            (uint64_t)(src->y / subsample) * chroma_pitch +
                            ((src->x / format->horz_uv_subsample) & ~15u);
    uint64_t chroma_lines =
        plane_lines_read(src->y, src->h, subsample, OV0_P23_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1);
    uint64_t chroma_end = second_start + chroma_lines * chroma_pitch;
    return chroma_end > luma_end ? chroma_end : luma_end;
}

/* Bytes a client paints of a picture shown from its first pixel: the Y
 * plane, then the two chroma planes back to back, each of as many lines as
 * the picture has chroma lines at the Y pitch divided by the subsampling. */
static uint64_t painted_bytes(const radeon_format_s *format, uint32_t src_h, uint64_t pitch)
{
    uint64_t luma_bytes = (uint64_t)src_h * pitch;
    if (format->layout == RADEON_PACKED || format->layout == RADEON_LUMA_ONLY)
        return luma_bytes;
    return luma_bytes + 2u * radeon_chroma_plane_bytes(format, src_h, pitch);
}

static uint64_t frame_bytes_of(const radeon_format_s *format, const sorva_rect_s *src, uint64_t pitch)
{
    uint64_t picture = pitch * frame_lines(format, src->h);
    uint64_t painted = painted_bytes(format, src->h, pitch);
    uint64_t fetched = overlay_fetch_bytes(format, src, pitch);
    uint64_t bytes = picture > painted ? picture : painted;
    return round_up(bytes > fetched ? bytes : fetched, RADEON_FRAME_ALIGN);
}

uint64_t radeon_frame_bytes(uint32_t fourcc, const sorva_rect_s *src, uint32_t pitch)
{
    const radeon_format_s format = radeon_format_for(fourcc);
    return frame_bytes_of(&format, src, round_up(line_bytes(&format, src->w), pitch));
}

radeon_layout_s radeon_plan_layout(uint32_t fourcc, const sorva_rect_s *src)
{
    radeon_layout_s layout;
    layout.format = radeon_format_for(fourcc);
    layout.pitch_align = radeon_query_pitch(fourcc, &src->pitch);
    layout.pitch = round_up(line_bytes(&layout.format, src->w), layout.pitch_align);
    uint64_t bytes = frame_bytes_of(&layout.format, src, layout.pitch);
    layout.frame_size = bytes > RADEON_LARGEST_FRAME ? RADEON_LARGEST_FRAME : (uint32_t)bytes;
    return layout;
}

void radeon_compute_framesize(sorva_playback_s *info)
{
    info->frame_size = radeon_plan_layout(info->fourcc, &info->src).frame_size;
}

int radeon_desktop_usable(const radeon_desktop_s *desktop)
{
    uint32_t code = desktop->pixel_width_code;
    int known_format = code >= CRTC_PIX_WIDTH_8BPP && code <= CRTC_PIX_WIDTH_32BPP;
    if (known_format && desktop->xres >= RADEON_MIN_DESKTOP_SIDE &&
        desktop->yres >= RADEON_MIN_DESKTOP_SIDE)
        return 1;
    sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON,
              "[radeon] no graphics desktop to show the overlay on: the CRTC describes %ux%u with "
              "pixel format %u%s\n",
              desktop->xres, desktop->yres, code, known_format ? "" : " (not a graphics format)");
    return 0;
}

uint64_t radeon_desktop_bytes(const radeon_desktop_s *desktop)
{
    return (uint64_t)desktop->xres * desktop->yres * ((desktop->bpp + 7u) / 8u);
}

/* Offset of frame buffer 0 when frames frames end at the top of video
 * memory, aligned down to 64 KiB.  Signed and in 64 bits: an offset below
 * 0 stays below 0 instead of wrapping to a high address. */
static int64_t overlay_offset_for(uint32_t ram_size, uint32_t frames, uint32_t frame_size)
{
    int64_t offset = (int64_t)ram_size - (int64_t)frames * frame_size;
    return offset & ~(int64_t)(RADEON_OVERLAY_ALIGN - 1u);
}

radeon_frame_placement_s radeon_place_frames(uint32_t ram_size, uint64_t desktop_bytes,
                                             uint32_t num_frames, uint32_t frame_size)
{
    radeon_frame_placement_s above_desktop = {0, 0};
    for (uint32_t frames = num_frames; frames >= 1; frames--) {
        int64_t offset = overlay_offset_for(ram_size, frames, frame_size);
        if (offset >= 0 && (uint64_t)offset >= desktop_bytes) {
            above_desktop.num_frames = frames;
            above_desktop.overlay_off = (int32_t)offset;
            break;
        }
    }
    if (above_desktop.num_frames > RADEON_FEW_FRAMES)
        return above_desktop;

    /* Few frames fit above the desktop: start again from the whole request
     * and let the frames cover the desktop. */
    radeon_frame_placement_s anywhere = {0, 0};
    for (uint32_t frames = num_frames; frames >= 1; frames--) {
        int64_t offset = overlay_offset_for(ram_size, frames, frame_size);
        if (offset > 0) {
            anywhere.num_frames = frames;
            anywhere.overlay_off = (int32_t)offset;
            break;
        }
    }
    return anywhere;
}

int radeon_scaler_sizes_valid(const sorva_playback_s *config)
{
    /* The first and last source pixels live in 11-bit fields, the window's
     * corners in 16-bit halves; the first shown pixel and line lie inside
     * the source. */
    return config->src.w != 0 && config->src.h != 0 && config->src.x < config->src.w &&
           config->src.y < config->src.h && config->dest.w != 0 &&
           config->dest.h != 0 && config->src.w <= RADEON_MAX_SOURCE &&
           config->src.h <= RADEON_MAX_SOURCE && config->dest.w <= 0xFFFFu &&
           config->dest.h <= 0xFFFFu;
}

} // namespace radeon_vid
