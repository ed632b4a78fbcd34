/*
 * The plan of one playback configuration, pure arithmetic over the
 * request, the format description, the chip's traits and the few values
 * the card gives: the frame layout in video memory first, then every
 * scaler value into the shadow record.  No register is read or written
 * here; the playback and the scaler setup program what this computes.
 *
 * The back-end scaler reads plane 1 (the luma plane, or the packed
 * picture) and planes 2 and 3 (the chroma planes, or the packed picture
 * again) from video memory in 16-byte memory words, scales them with 4.12
 * fixed-point increments and shows the result in a window of the screen.
 */
#include "overlay_drivers/radeon/radeon_plan.h"

#include <errno.h>
#include <math.h>

#include "hwaccess/log.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_scaler_tables.h"

namespace radeon_vid {

/* The largest frame size 32 bits hold as whole pages. */
#define RADEON_LARGEST_FRAME (UINT32_MAX & ~(RADEON_FRAME_ALIGN - 1u))

namespace {

/* Bytes the scaler fetches at a time. */
const uint32_t MEM_WORD_BYTES = 16;
/* Pixels of planes 2 and 3 the scaler groups, on every surface. */
const uint32_t P23_GROUP_SIZE = 2;
/* Plane addresses are 16-byte aligned and below 256 MiB. */
const uint32_t ADDRESS_MASK = field_mask(OV0_VID_BUF_BASE_ADRS_ADDRESS);

uint32_t min_u32(uint32_t a, uint32_t b)
{
    return a < b ? a : b;
}

/* value rounded down to a multiple of step; the step sizes come from the
 * increment table, which gives 0 only for an unknown surface code. */
uint32_t down_to_multiple(uint32_t value, uint32_t step)
{
    return step ? value / step * step : value;
}

uint32_t remainder_of(uint32_t value, uint32_t divisor)
{
    return divisor ? value % divisor : 0;
}

/* Whole 1/32 parts of a start point kept to 1/32: its fraction in 1/32
 * steps and its whole part. */
void split_start_point(double start_point, uint32_t *fraction, uint32_t *whole)
{
    double kept = trunc(start_point * 32 + 0.5) / 32;
    *whole = (uint32_t)trunc(kept);
    *fraction = (uint32_t)trunc((kept - trunc(kept)) * 32);
}

/* A 16.16 start position as a horizontal accumulator holds it: the top
 * five bits of the fraction and the whole part. */
uint32_t direct_h_accum(uint32_t start, reg_field accum, reg_field preshift)
{
    return field_put(accum, start >> 11) | field_put(preshift, start >> 16);
}

const char lb_planar_message[] =
    "[radeon]################# FATAL:ceil(SourceWidthInMemWords/2)-1) * 2 > OV0LB_Rows-1";
const char lb_packed_message[] =
    "[radeon]################# FATAL:(ceil(SourceWidthInMemWords/2)-1) > OV0LB_Rows-1";

} // namespace

/* Bytes of one picture line before alignment. */
static uint64_t line_bytes(const fourcc_desc_s *format, uint32_t src_w)
{
    return (uint64_t)src_w * format->line_bytes_per_pixel;
}

/* Lines of a frame, the chroma planes of the planar formats included. */
static uint64_t frame_lines(const fourcc_desc_s *format, uint32_t src_h)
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
    /* A picture shorter than one chroma line still has one. */
    uint32_t plane_lines = src_h / subsample ? src_h / subsample : 1u;
    uint32_t top = src_y / subsample;
    return top < plane_lines ? plane_lines - top : 1u;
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
static uint64_t overlay_fetch_bytes(const fourcc_desc_s *format, const sorva_rect_s *src, uint64_t pitch)
{
    uint64_t luma_lines =
        plane_lines_read(src->y, src->h, 1, OV0_P1_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1);
    if (format->layout == RADEON_PACKED) {
        uint64_t start = (uint64_t)(src->x & ~7u) * 2u;
        return start + luma_lines * pitch;
    }
    uint64_t luma_end = (uint64_t)src->y * pitch + (src->x & ~15u) + luma_lines * pitch;
    if (format->layout == RADEON_LUMA_ONLY)
        return luma_end;

    /* The second chroma plane, a quarter (4:2:0) or a sixteenth (4:1:0)
     * of the luma plane after the first, ends last. */
    uint32_t subsample = format->vert_uv_subsample;
    uint64_t chroma_share = (uint64_t)format->horz_uv_subsample * subsample;
    uint64_t luma_bytes = (uint64_t)src->h * pitch;
    uint64_t second_start = luma_bytes + ((uint64_t)src->y * pitch) / chroma_share +
                            luma_bytes / chroma_share + ((src->x / subsample) & ~15u);
    uint64_t chroma_lines =
        plane_lines_read(src->y, src->h, subsample, OV0_P23_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1);
    uint64_t chroma_end = second_start + chroma_lines * (pitch / subsample);
    return chroma_end > luma_end ? chroma_end : luma_end;
}

static uint64_t frame_bytes_of(const fourcc_desc_s *format, const sorva_rect_s *src, uint64_t pitch)
{
    uint64_t picture = pitch * frame_lines(format, src->h);
    uint64_t fetched = overlay_fetch_bytes(format, src, pitch);
    return round_up(picture > fetched ? picture : fetched, RADEON_FRAME_ALIGN);
}

uint64_t radeon_frame_bytes(uint32_t fourcc, const sorva_rect_s *src, uint32_t pitch)
{
    const fourcc_desc_s *format = radeon_format_for(fourcc);
    return frame_bytes_of(format, src, round_up(line_bytes(format, src->w), pitch));
}

radeon_layout_s radeon_plan_layout(uint32_t fourcc, const sorva_rect_s *src)
{
    radeon_layout_s layout;
    layout.format = radeon_format_for(fourcc);
    layout.pitch_align = radeon_query_pitch(fourcc, &src->pitch);
    layout.pitch = round_up(line_bytes(layout.format, src->w), layout.pitch_align);
    uint64_t bytes = frame_bytes_of(layout.format, src, layout.pitch);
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

x_starts_s ComputeXStartEnd(bes_registers_s *besr, const x_span_s *span)
{
    uint32_t pixels_per_word = span->bytes_per_pixel ? MEM_WORD_BYTES / span->bytes_per_pixel : 0;
    uint32_t val_OV0_P1_X_START = remainder_of(span->left_pixel, pixels_per_word);
    uint32_t val_OV0_P1_X_END = down_to_multiple(span->width_in_pixels + val_OV0_P1_X_START - 1, span->p1_step_size);
    uint32_t val_OV0_P2_X_START = 0;
    uint32_t val_OV0_P2_X_END = 0;

    switch (besr->surf_id) {
    case SURF_RGB15:
    case SURF_RGB16:
        val_OV0_P2_X_START = val_OV0_P1_X_START;
        break;
    case SURF_RGB32:
        val_OV0_P2_X_START = remainder_of(span->left_pixel, pixels_per_word);
        val_OV0_P2_X_END = down_to_multiple(span->width_in_pixels + val_OV0_P1_X_START - 1, span->p23_step_size);
        break;
    case SURF_YUV410:
    case SURF_YUV420:
        val_OV0_P2_X_START = remainder_of(span->left_uv_pixel,
                                span->bytes_per_uv_pixel ? MEM_WORD_BYTES / span->bytes_per_uv_pixel : 0);
        val_OV0_P2_X_END = down_to_multiple(span->uv_width_in_pixels + val_OV0_P2_X_START - 1, span->p23_step_size);
        break;
    case SURF_YUY2:
    case SURF_UYVY:
        /* A chroma sample of a packed 4:2:2 line takes two pixels' bytes. */
        val_OV0_P2_X_START = remainder_of(span->left_uv_pixel,
                                span->bytes_per_pixel ? MEM_WORD_BYTES / (2 * span->bytes_per_pixel) : 0);
        val_OV0_P2_X_END = down_to_multiple(span->uv_width_in_pixels + val_OV0_P2_X_START - 1, span->p23_step_size);
        break;
    default:
        sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "%s\n", "[radeon]################# FATAL:unknown fourcc");
        break;
    }

    besr->p1_x_start_end = field_put(OV0_X_START_END_END, val_OV0_P1_X_END) |
                           field_put(OV0_X_START_END_START, val_OV0_P1_X_START);
    besr->p2_x_start_end = field_put(OV0_X_START_END_END, val_OV0_P2_X_END) |
                           field_put(OV0_X_START_END_START, val_OV0_P2_X_START);
    if (span->is_400)
        besr->p2_x_start_end = 0;
    besr->p3_x_start_end = besr->p2_x_start_end;

    x_starts_s starts = {val_OV0_P1_X_START, val_OV0_P2_X_START};
    return starts;
}

void ComputeAccumInit(bes_registers_s *besr, const x_starts_s *starts, const h_inc_choice_s *inc,
                      uint32_t CRT_V_INC, const lines_in_per_line_out_s *lines)
{
    double ExtraHalfPixel = besr->horz_pick_nearest ? 0.5 : 0.0;
    double tempP1HStartPoint = 2.5 + remainder_of(starts->p1_x_start, inc->p1_group_size) +
                        ExtraHalfPixel + inc->p1_h_inc / 8192.0;
    double tempP23HStartPoint = 2.5 + remainder_of(starts->p2_x_start, P23_GROUP_SIZE) +
                         ExtraHalfPixel + inc->p23_h_inc / 8192.0;
    uint32_t val_OV0_P1_H_ACCUM_INIT, val_OV0_PRESHIFT_P1_TO, val_OV0_P23_H_ACCUM_INIT, val_OV0_PRESHIFT_P23_TO;
    split_start_point(tempP1HStartPoint, &val_OV0_P1_H_ACCUM_INIT, &val_OV0_PRESHIFT_P1_TO);
    split_start_point(tempP23HStartPoint, &val_OV0_P23_H_ACCUM_INIT, &val_OV0_PRESHIFT_P23_TO);

    /* Without pre-decimation the vertical filter starts a line later. */
    double ExtraHalfLine = besr->vert_pick_nearest ? 0.5 : 0.0;
    double ExtraFullLine = inc->p1_h_step_by == 0 ? 1.0 : 0.0;
    double tempP1VStartPoint = 1.5 + ExtraFullLine + ExtraHalfLine + CRT_V_INC / 8192.0;
    if (tempP1VStartPoint > 2.5 + 2 * ExtraFullLine)
        tempP1VStartPoint = 2.5 + 2 * ExtraFullLine;
    uint32_t val_OV0_P1_V_ACCUM_INIT = (uint32_t)trunc(tempP1VStartPoint * 32 + 0.5);

    ExtraFullLine = inc->p23_h_step_by == 0 ? 1.0 : 0.0;
    double tempP23VStartPoint = 0.0;
    if (besr->surf_id == SURF_YUV420)
        tempP23VStartPoint = 1.5 + ExtraFullLine + ExtraHalfLine + CRT_V_INC / 16384.0;
    else if (besr->surf_id == SURF_YUV410)
        tempP23VStartPoint = 1.5 + ExtraFullLine + ExtraHalfLine + CRT_V_INC / 32768.0;
    if (tempP23VStartPoint > 2.5 + 2 * ExtraFullLine)
        tempP23VStartPoint = 2.5 + 2 * ExtraFullLine;
    uint32_t val_OV0_P23_V_ACCUM_INIT = (uint32_t)trunc(tempP23VStartPoint * 32 + 0.5);

    besr->p1_h_accum_init = field_put(OV0_P1_H_ACCUM_INIT_ACCUM, val_OV0_P1_H_ACCUM_INIT) |
                            field_put(OV0_P1_H_ACCUM_INIT_PRESHIFT, val_OV0_PRESHIFT_P1_TO);
    besr->p1_v_accum_init =
        field_put(OV0_P1_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT, lines->p1) |
        field_put(OV0_P1_V_ACCUM_INIT_ACCUM, val_OV0_P1_V_ACCUM_INIT);
    besr->p23_h_accum_init = field_put(OV0_P23_H_ACCUM_INIT_ACCUM, val_OV0_P23_H_ACCUM_INIT) |
                             field_put(OV0_P23_H_ACCUM_INIT_PRESHIFT, val_OV0_PRESHIFT_P23_TO);
    besr->p23_v_accum_init =
        field_put(OV0_P23_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT, lines->p23) |
        field_put(OV0_P23_V_ACCUM_INIT_ACCUM, val_OV0_P23_V_ACCUM_INIT);
}

void ComputeBorders(bes_registers_s *besr, const sorva_playback_s *config,
                    uint32_t VertUVSubSample)
{
    uint32_t sub = VertUVSubSample ? VertUVSubSample : 1;
    uint32_t SourceLinesUsed = radeon_source_lines_used(config->src.y, config->src.h, 1);
    uint32_t SourceUVLinesUsed = radeon_source_lines_used(config->src.y, config->src.h, sub);

    /* No blank lines: a count of 0, minus 1, fills the field. */
    besr->p1_blank_lines_at_top =
        field_mask(OV0_P1_BLANK_LINES_AT_TOP_BLNK_LN_M1) |
        field_put(OV0_P1_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1, SourceLinesUsed - 1);
    besr->p23_blank_lines_at_top =
        field_mask(OV0_P23_BLANK_LINES_AT_TOP_BLNK_LN_M1) |
        field_put(OV0_P23_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1, SourceUVLinesUsed - 1);
}

int radeon_scaler_plan(const radeon_setup_inputs_s *in, sorva_playback_s *config,
                       bes_registers_s *besr, double *h_scale_ratio)
{
    if (!radeon_scaler_sizes_valid(config) || besr->vid_nbufs < 1 ||
        besr->vid_nbufs > RADEON_MAX_BUFFERS)
        return EINVAL;

    const sorva_rect_s *src = &config->src;
    const sorva_rect_s *dest = &config->dest;
    const scaler_screen_s *screen = &in->screen;
    uint32_t fourcc = config->fourcc;
    const fourcc_desc_s *fmt = in->layout.format;
    int is_planar = fmt->layout != RADEON_PACKED;

    /* Source position in 16.16 fixed point. */
    uint32_t left = src->x << 16;
    uint32_t top = src->y << 16;
    uint32_t src_w = src->w;
    uint32_t src_h = src->h;

    /* Within the sizes the scaler takes, the line pitch fits 32 bits. */
    uint32_t best_pitch = in->layout.pitch_align;
    uint32_t pitch = (uint32_t)in->layout.pitch;
    config->dest.pitch.y = best_pitch;
    config->dest.pitch.u = best_pitch;
    config->dest.pitch.v = best_pitch;
    besr->surf_id = fmt->surf_id;
    besr->swap_uv = fmt->swap_uv;
    besr->load_prg_start = fmt->load_prg_start;

    uint32_t LeftPixel = src->x;
    uint32_t RightPixel = src_w - 1;
    uint32_t LeftUVPixel = src->x / fmt->horz_uv_subsample;
    uint32_t RightUVPixel = min_u32((src->x + src_w) / fmt->horz_uv_subsample,
                                    src_w / fmt->horz_uv_subsample) - 1;
    /* One pixel more than the source is wide. */
    uint32_t SourceWidthInPixels = src_w + 1;
    uint32_t SourceUVWidthInPixels = RightUVPixel - LeftUVPixel + 1;
    uint32_t SourceWidthInMemWords = (fmt->bytes_per_pixel * RightPixel) / MEM_WORD_BYTES -
                                     (LeftPixel * fmt->bytes_per_pixel) / MEM_WORD_BYTES + 1;
    uint32_t SourceUVWidthInMemWords =
        (fmt->bytes_per_uv_pixel * RightUVPixel) / MEM_WORD_BYTES -
        (LeftUVPixel * fmt->bytes_per_uv_pixel) / MEM_WORD_BYTES + 1;

    /* The vertical four-tap filter keeps lines of memory words in the line
     * buffer; a line too wide for it loses the filter.  Tests on the halves
     * are signed (a half of 0 gives -1, not a huge count). */
    int DisallowFourTapVertFiltering = 0;
    int DisallowFourTapUVVertFiltering = 0;
    const uint32_t OV0LB_last_row = OV0LB_Rows - 1;
    const uint32_t W = SourceWidthInMemWords;
    const uint32_t U = SourceUVWidthInMemWords;
    const double w_half = (double)(W / 2);
    const double u_half = (double)(U / 2);
    if (fmt->surf_id == SURF_YUV410 || fmt->surf_id == SURF_YUV420) {
        if ((w_half - 1) * 2 > OV0LB_last_row)
            sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "%s\n", lb_planar_message);
        else if ((W - 1) * 2 > OV0LB_last_row)
            DisallowFourTapVertFiltering = 1;
        if ((u_half - 1) * 4 + 1 <= OV0LB_last_row && (U - 1) * 4 + 1 > OV0LB_last_row)
            DisallowFourTapUVVertFiltering = 1;
        if ((u_half - 1) * 4 + 3 <= OV0LB_last_row && (U - 1) * 4 + 3 > OV0LB_last_row)
            DisallowFourTapUVVertFiltering = 1;
    } else {
        if (w_half - 1 > OV0LB_last_row)
            sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "%s\n", lb_packed_message);
        else if (W - 1 > OV0LB_last_row)
            DisallowFourTapVertFiltering = 1;
    }

    uint32_t dest_w = dest->w;
    uint32_t dest_h = screen->double_scan ? dest->h * 2 : dest->h;
    besr->dest_bpp = screen->dest_bpp;
    besr->fourcc = fourcc;
    uint32_t interlace_factor = screen->interlace ? 2 : 1;
    uint32_t horz_repl_factor = 1u << field_get(VCLK_ECP_CNTL_ECP_DIV, screen->vclk_ecp_cntl);

    double H_scale_ratio = ceil((dest_w + 1.0) / horz_repl_factor) / src_w;
    double V_scale_ratio = (dest_h + 1.0) / src_h;
    *h_scale_ratio = H_scale_ratio;
    lines_in_per_line_out_s max_lines = {1, 1};
    if (H_scale_ratio < 0.5 && V_scale_ratio < 0.5) {
        max_lines.p1 = 3;
        max_lines.p23 = 2;
    } else if (H_scale_ratio < 1 && V_scale_ratio < 1) {
        max_lines.p1 = 2;
        max_lines.p23 = 1;
    }

    /* An interlaced mode shows every other line per field; the
     * accumulators start from the single-field increment. */
    uint32_t v_inc = radeon_round_low16(4096.0 / V_scale_ratio * interlace_factor);
    besr->v_inc = field_put(OV0_V_INC_V_INC, v_inc);
    uint32_t CRT_V_INC = v_inc / interlace_factor;

    const h_inc_choice_s inc = Calc_H_INC_STEP_BY(besr, (int)besr->surf_id, H_scale_ratio,
                                                  DisallowFourTapVertFiltering,
                                                  DisallowFourTapUVVertFiltering);

    /* Above the hard minimum the scaler needs no pre-decimation: the
     * increments come straight from the sizes.  They stay below 0x4000,
     * within their fields. */
    int direct = H_scale_ratio > MinHScaleHard;
    uint32_t h_inc = 0;
    if (direct) {
        h_inc = (src_w * 4096) / dest_w;
        besr->step_by = field_put(OV0_STEP_BY_P1, 1) | field_put(OV0_STEP_BY_P23, 1);
        uint32_t uv_inc;
        if (fmt->surf_id == SURF_RGB15 || fmt->surf_id == SURF_RGB16 || fmt->surf_id == SURF_RGB32)
            uv_inc = h_inc;
        else if (fmt->surf_id == SURF_YUV410)
            uv_inc = h_inc >> 2;
        else
            uv_inc = h_inc >> 1;
        besr->h_inc = field_put(OV0_H_INC_P23, uv_inc) | field_put(OV0_H_INC_P1, h_inc);
    }

    besr->horz_pick_nearest = 0;
    besr->vert_pick_nearest = 0;

    const x_span_s span = {fmt->layout == RADEON_LUMA_ONLY, LeftPixel, LeftUVPixel,
                           fmt->bytes_per_pixel, fmt->bytes_per_uv_pixel, SourceWidthInPixels,
                           SourceUVWidthInPixels, inc.p1_step_size, inc.p23_step_size};
    const x_starts_s starts = ComputeXStartEnd(besr, &span);

    if (direct) {
        /* 16.16 start positions: 2.5 pixels ahead, 1.5 lines down. */
        uint32_t a = (left & 0x3FFFF) + h_inc * 8 + 0x28000;
        besr->p1_h_accum_init =
            direct_h_accum(a, OV0_P1_H_ACCUM_INIT_ACCUM, OV0_P1_H_ACCUM_INIT_PRESHIFT);
        /* 1.5 lines in 1/32 steps, one line in per line out. */
        besr->p1_v_accum_init =
            field_put(OV0_P1_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT, 1) |
            field_put(OV0_P1_V_ACCUM_INIT_ACCUM, 0x18000 >> 11);
        a = ((left >> 1) & 0x1FFFF) + h_inc * 4 + 0x28000;
        besr->p23_h_accum_init =
            direct_h_accum(a, OV0_P23_H_ACCUM_INIT_ACCUM, OV0_P23_H_ACCUM_INIT_PRESHIFT);
        if (fmt->layout == RADEON_PLANAR_420 || fmt->layout == RADEON_PLANAR_410) {
            a = ((top >> 1) & 0xFFFF) + 0x18000;
            besr->p23_v_accum_init =
                field_put(OV0_P23_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT, 1) |
                field_put(OV0_P23_V_ACCUM_INIT_ACCUM, a >> 11);
        } else {
            besr->p23_v_accum_init = 0;
        }
    } else {
        ComputeAccumInit(besr, &starts, &inc, CRT_V_INC, &max_lines);
    }

    besr->base_addr = screen->display_base_addr;

    /* Frame buffers lie back to back from overlay_off on. */
    uint32_t nbufs = besr->vid_nbufs;
    config->offsets[0] = 0;
    for (uint32_t i = 1; i < nbufs; i++)
        config->offsets[i] = config->offsets[i - 1] + config->frame_size;

    uint32_t base = (uint32_t)in->overlay_off;
    if (is_planar) {
        /* Y plane first, then V and U, each from the first shown line. */
        uint32_t d1line = src->y * pitch;
        uint32_t d2line = 0, d3line = 0;
        if (fmt->layout == RADEON_PLANAR_420) {
            d2line = src_h * pitch + (d1line >> 2);
            d3line = d2line + ((src_h * pitch) >> 2);
        } else if (fmt->layout == RADEON_PLANAR_410) {
            d2line = src_h * pitch + (d1line >> 4);
            d3line = d2line + ((src_h * pitch) >> 4);
        }
        d1line += src->x & ~15u;
        uint32_t uv_x = fmt->layout == RADEON_PLANAR_420 ? src->x >> 1 : src->x >> 2;
        d2line += uv_x & ~15u;
        d3line += uv_x & ~15u;

        config->offset.y = d1line & ADDRESS_MASK;
        if (fmt->layout == RADEON_LUMA_ONLY) {
            config->offset.v = 0;
            config->offset.u = 0;
        } else {
            config->offset.v = d2line & ADDRESS_MASK;
            config->offset.u = d3line & ADDRESS_MASK;
        }

        /* I420 and IYUV keep U before V: the plane after Y is theirs. */
        int u_first = fmt->u_plane_first;
        const uint32_t chroma = field_put(OV0_VID_BUF_BASE_ADRS_CHROMA, 1);
        for (uint32_t i = 0; i < nbufs; i++) {
            uint32_t frame = base + config->offsets[i];
            besr->vid_buf_base_adrs_y[i] = (frame + config->offset.y) & ADDRESS_MASK;
            if (fmt->layout == RADEON_LUMA_ONLY) {
                besr->vid_buf_base_adrs_u[i] = 0;
                besr->vid_buf_base_adrs_v[i] = 0;
                continue;
            }
            uint32_t second = ((frame + config->offset.v) & ADDRESS_MASK) | chroma;
            uint32_t third = ((frame + config->offset.u) & ADDRESS_MASK) | chroma;
            besr->vid_buf_base_adrs_u[i] = u_first ? second : third;
            besr->vid_buf_base_adrs_v[i] = u_first ? third : second;
        }

        config->offset.y = (besr->vid_buf_base_adrs_y[0] & ADDRESS_MASK) - base;
        if (fmt->layout != RADEON_LUMA_ONLY) {
            config->offset.v = (besr->vid_buf_base_adrs_v[0] & ADDRESS_MASK) - base;
            config->offset.u = (besr->vid_buf_base_adrs_u[0] & ADDRESS_MASK) - base;
        }
    } else {
        /* Packed pictures are read from the first line of the frame. */
        uint32_t start = ((src->x & ~7u) * 2) & ADDRESS_MASK;
        config->offset.y = start;
        config->offset.u = start;
        config->offset.v = start;
        for (uint32_t i = 0; i < nbufs; i++) {
            uint32_t address = base + config->offsets[i] + start;
            besr->vid_buf_base_adrs_y[i] = address;
            besr->vid_buf_base_adrs_u[i] = address;
            besr->vid_buf_base_adrs_v[i] = address;
        }
    }

    /* The window's end is one past its last pixel and line. */
    uint32_t shift = in->traits.window_x_shift;
    besr->y_x_start = field_put(OV0_Y_X_X, dest->x + shift) | field_put(OV0_Y_X_Y, dest->y);
    besr->y_x_end = field_put(OV0_Y_X_X, dest->x + dest_w + shift) |
                    field_put(OV0_Y_X_Y, dest->y + dest_h);

    ComputeBorders(besr, config, fmt->vert_uv_subsample);

    besr->vid_buf_pitch0_value = pitch;
    if (fmt->layout == RADEON_PLANAR_410)
        besr->vid_buf_pitch1_value = pitch >> 2;
    else if (fmt->layout == RADEON_PLANAR_420)
        besr->vid_buf_pitch1_value = pitch >> 1;
    else
        besr->vid_buf_pitch1_value = pitch;

    if (direct) {
        /* Without the table the filter runs in its plain modes; the
         * coefficients of an earlier setup stay. */
        besr->filter_cntl |= field_mask(OV0_FILTER_CNTL_MODES);
    } else {
        FilterSetup(besr, inc.p1_h_inc);
        besr->filter_cntl = field_put(OV0_FILTER_CNTL_NO_4TAP_VERT_Y,
                                      (uint32_t)DisallowFourTapVertFiltering) |
                            field_put(OV0_FILTER_CNTL_NO_4TAP_VERT_UV,
                                      (uint32_t)DisallowFourTapUVVertFiltering);
    }
    return 0;
}

} // namespace radeon_vid
