// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * The scaler plan of one playback configuration, pure arithmetic over the
 * request, its frame layout, the chip's traits and the few values the card
 * gives: every scaler value into the shadow record, in named steps
 * (radeon_scaler_plan at the end).  No register is read or written here;
 * the scaler setup and the playback start program what this computes.
 *
 * The back-end scaler reads plane 1 (the luma plane, or the packed
 * picture) and planes 2 and 3 (the chroma planes, or the packed picture
 * again) from video memory in 16-byte memory words, scales them with 4.12
 * fixed-point increments and shows the result in a window of the screen.
 */
#include "overlay_drivers/radeon/radeon_plan.h"

#include <math.h>

#include "overlay_drivers/radeon/radeon_log.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_scaler_tables.h"

namespace radeon_vid {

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
                      uint32_t CRT_V_INC, const lines_in_per_line_out_s *lines,
                      const chroma_offset_s *chroma_offset)
{
    double ExtraHalfPixel = besr->horz_pick_nearest ? 0.5 : 0.0;
    double tempP1HStartPoint = 2.5 + remainder_of(starts->p1_x_start, inc->p1_group_size) +
                        ExtraHalfPixel + inc->p1_h_inc / 8192.0;
    /* A first shown pixel inside a chroma pixel starts the chroma that far
     * into it, counted in the pre-decimated pixels the accumulator steps. */
    const uint32_t p23_decimation = 1u << (inc->p23_h_step_by >= 1 ? inc->p23_h_step_by - 1 : 0);
    double tempP23HStartPoint = 2.5 + remainder_of(starts->p2_x_start, P23_GROUP_SIZE) +
                         ExtraHalfPixel + inc->p23_h_inc / 8192.0 + chroma_offset->left / p23_decimation;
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
    /* A first shown line inside a chroma line (an odd one on 4:2:0) starts
     * the chroma planes that far into their first line. */
    tempP23VStartPoint += chroma_offset->top;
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

/* The source's extent in pixels and 16-byte memory words, per plane. */
typedef struct source_span_s {
    uint32_t left_pixel, right_pixel;       /* plane 1 */
    uint32_t left_uv_pixel, right_uv_pixel; /* planes 2 and 3 */
    uint32_t width_in_pixels;               /* shown pixels and one more */
    uint32_t uv_width_in_pixels;
    uint32_t width_in_mem_words;
    uint32_t uv_width_in_mem_words;
} source_span_s;

static source_span_s measure_source(const sorva_rect_s *src, const radeon_format_s *fmt)
{
    source_span_s span;
    span.left_pixel = src->x;
    span.right_pixel = src->w - 1;
    span.left_uv_pixel = src->x / fmt->horz_uv_subsample;
    span.right_uv_pixel =
        min_u32((src->x + src->w) / fmt->horz_uv_subsample, src->w / fmt->horz_uv_subsample) - 1;
    /* From the first shown pixel to one past the source's last, the pixel
     * the filter's last tap takes: a source offset shortens the luma line
     * as it does the chroma lines, and no plane is read past the source. */
    span.width_in_pixels = src->w - src->x + 1;
    span.uv_width_in_pixels = span.right_uv_pixel - span.left_uv_pixel + 1;
    span.width_in_mem_words = (fmt->bytes_per_pixel * span.right_pixel) / MEM_WORD_BYTES -
                              (span.left_pixel * fmt->bytes_per_pixel) / MEM_WORD_BYTES + 1;
    span.uv_width_in_mem_words = (fmt->bytes_per_uv_pixel * span.right_uv_pixel) / MEM_WORD_BYTES -
                                 (span.left_uv_pixel * fmt->bytes_per_uv_pixel) / MEM_WORD_BYTES + 1;
    return span;
}

/* Whether the vertical four-tap filter keeps its lines of memory words in
 * the line buffer, per plane group; a line too wide for it loses the
 * filter.  Tests on the halves are signed (a half of 0 gives -1, not a
 * huge count). */
typedef struct line_buffer_fit_s {
    int no_4tap_vert;    /* DisallowFourTapVertFiltering */
    int no_4tap_uv_vert; /* DisallowFourTapUVVertFiltering */
} line_buffer_fit_s;

static line_buffer_fit_s fit_line_buffer(uint32_t surf_id, const source_span_s *span)
{
    line_buffer_fit_s fit = {0, 0};
    const uint32_t last_row = OV0LB_Rows - 1;
    const uint32_t W = span->width_in_mem_words;
    const uint32_t U = span->uv_width_in_mem_words;
    const double w_half = (double)(W / 2);
    const double u_half = (double)(U / 2);
    if (surf_id == SURF_YUV410 || surf_id == SURF_YUV420) {
        if ((w_half - 1) * 2 > last_row)
            sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "%s\n", lb_planar_message);
        else if ((W - 1) * 2 > last_row)
            fit.no_4tap_vert = 1;
        if ((u_half - 1) * 4 + 1 <= last_row && (U - 1) * 4 + 1 > last_row)
            fit.no_4tap_uv_vert = 1;
        if ((u_half - 1) * 4 + 3 <= last_row && (U - 1) * 4 + 3 > last_row)
            fit.no_4tap_uv_vert = 1;
    } else {
        if (w_half - 1 > last_row)
            sorva_log(SVL_LOG_ERROR, LOG_SOURCE_RADEON, "%s\n", lb_packed_message);
        else if (W - 1 > last_row)
            fit.no_4tap_vert = 1;
    }
    return fit;
}

/* The scale ratios of the window to the source and what follows from them
 * alone: the vertical increment and the most lines the filter takes.
 *
 * The ratios count one window pixel and line more than the window has, so
 * a source shown at its own height would be stretched by a line, every
 * line a blend of two.  A vertical axis of equal sizes steps exactly one
 * line a line instead.  What the scaler reads past the source's last line
 * does not grow by it: output line j samples source line j * v_inc (the
 * 1.5-line pre-roll of the accumulator start is the same either way), and
 * the vertical filter takes floor(j * v_inc) and the line below.  With n
 * lines, src/(dest+1) puts the last output line at n - 2 + 2/(n + 1),
 * reading lines n - 2 and n - 1; exactly 1:1 puts it at n - 1, reading line
 * n - 1 and line n with weight 0.  The scaler fetches no more than the
 * plane's active lines (OV0_P1/P23_BLANK_LINES_AT_TOP: n, from the first
 * shown line on), so line n is never fetched from memory: the last line's
 * second tap is line n - 1 again, and nothing past the source is read, as
 * with the formula's values.  The horizontal axis needs no such step: at
 * equal widths the ratio (w + 1) / w takes the direct path, whose
 * increment is src/dest, 1.0, already. */
typedef struct scale_s {
    double h_ratio;             /* H_scale_ratio */
    uint32_t crt_v_inc;         /* the single-field vertical increment */
    lines_in_per_line_out_s max_lines;
} scale_s;

static scale_s scale_window(const sorva_rect_s *src, uint32_t dest_w, uint32_t dest_h,
                            const scaler_screen_s *screen, bes_registers_s *besr)
{
    scale_s scale;
    uint32_t interlace_factor = screen->interlace ? 2 : 1;
    uint32_t horz_repl_factor = 1u << field_get(VCLK_ECP_CNTL_ECP_DIV, screen->vclk_ecp_cntl);
    scale.h_ratio = ceil((dest_w + 1.0) / horz_repl_factor) / src->w;
    double V_scale_ratio = src->h == dest_h ? 1.0 : (dest_h + 1.0) / src->h;
    scale.max_lines.p1 = 1;
    scale.max_lines.p23 = 1;
    if (scale.h_ratio < 0.5 && V_scale_ratio < 0.5) {
        scale.max_lines.p1 = 3;
        scale.max_lines.p23 = 2;
    } else if (scale.h_ratio < 1 && V_scale_ratio < 1) {
        scale.max_lines.p1 = 2;
        scale.max_lines.p23 = 1;
    }
    /* An interlaced mode shows every other line per field; the
     * accumulators start from the single-field increment. */
    uint32_t v_inc = radeon_round_low16(4096.0 / V_scale_ratio * interlace_factor);
    besr->v_inc = field_put(OV0_V_INC_V_INC, v_inc);
    scale.crt_v_inc = v_inc / interlace_factor;
    return scale;
}

/* Above the hard minimum the scaler needs no pre-decimation: the
 * increments come straight from the sizes.  They stay below 0x4000, within
 * their fields.  Returns the plane-1 increment. */
static uint32_t direct_increments(bes_registers_s *besr, uint32_t src_w, uint32_t dest_w)
{
    uint32_t h_inc = (src_w * 4096) / dest_w;
    besr->step_by = field_put(OV0_STEP_BY_P1, 1) | field_put(OV0_STEP_BY_P23, 1);
    uint32_t uv_inc;
    if (besr->surf_id == SURF_RGB15 || besr->surf_id == SURF_RGB16 || besr->surf_id == SURF_RGB32)
        uv_inc = h_inc;
    else if (besr->surf_id == SURF_YUV410)
        uv_inc = h_inc >> 2;
    else
        uv_inc = h_inc >> 1;
    besr->h_inc = field_put(OV0_H_INC_P23, uv_inc) | field_put(OV0_H_INC_P1, h_inc);
    return h_inc;
}

/* The accumulator starts of the direct path in 16.16 fixed point: 2.5
 * pixels ahead plus half an increment, 1.5 lines down, one line in per
 * line out.  The chroma planes start where the first shown pixel and line
 * fall in their own samples: half (4:2:x) or a quarter (4:1:0) of the luma
 * position, with half of their own increment (h_inc >> 1, h_inc >> 2). */
static void direct_accumulators(bes_registers_s *besr, const sorva_rect_s *src, uint32_t h_inc,
                                const radeon_format_s *fmt)
{
    const uint32_t left = src->x << 16;
    const uint32_t top = src->y << 16;
    const uint32_t chroma_shift = fmt->layout == RADEON_PLANAR_410 ? 2 : 1;
    uint32_t a = (left & 0x3FFFF) + h_inc * 8 + 0x28000;
    besr->p1_h_accum_init = direct_h_accum(a, OV0_P1_H_ACCUM_INIT_ACCUM, OV0_P1_H_ACCUM_INIT_PRESHIFT);
    besr->p1_v_accum_init = field_put(OV0_P1_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT, 1) |
                            field_put(OV0_P1_V_ACCUM_INIT_ACCUM, 0x18000 >> 11);
    a = ((left >> chroma_shift) & (0x3FFFF >> chroma_shift)) + (h_inc * 8 >> chroma_shift) + 0x28000;
    besr->p23_h_accum_init = direct_h_accum(a, OV0_P23_H_ACCUM_INIT_ACCUM, OV0_P23_H_ACCUM_INIT_PRESHIFT);
    if (fmt->layout == RADEON_PLANAR_420 || fmt->layout == RADEON_PLANAR_410) {
        a = ((top >> chroma_shift) & 0xFFFF) + 0x18000;
        besr->p23_v_accum_init = field_put(OV0_P23_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT, 1) |
                                 field_put(OV0_P23_V_ACCUM_INIT_ACCUM, a >> 11);
    } else {
        besr->p23_v_accum_init = 0;
    }
}

/* The planes of one frame: where each starts (the picture's first line),
 * and where the scaler starts reading it (its first shown line, at the
 * 16-byte memory word of its first shown pixel).  "second" is the plane
 * right after Y (V, or U for I420 and IYUV), "third" the one after it. */
typedef struct frame_planes_s {
    uint32_t y, second, third;             /* plane starts in the frame */
    uint32_t y_shown, second_shown, third_shown;
} frame_planes_s;

/* The Y plane, then the two chroma planes back to back
 * (radeon_chroma_plane_bytes); every start stays 16-byte aligned. */
static frame_planes_s planar_planes(const sorva_rect_s *src, const radeon_format_s *fmt, uint32_t pitch)
{
    frame_planes_s p = {0, 0, 0, 0, 0, 0};
    p.y_shown = src->y * pitch + (src->x & ~15u);
    if (fmt->layout == RADEON_LUMA_ONLY)
        return p;
    const uint32_t chroma_pitch = pitch / fmt->horz_uv_subsample;
    const uint32_t chroma_shown = (src->y / fmt->vert_uv_subsample) * chroma_pitch +
                                  ((src->x / fmt->horz_uv_subsample) & ~15u);
    p.second = src->h * pitch;
    p.third = p.second + (uint32_t)radeon_chroma_plane_bytes(fmt, src->h, pitch);
    p.second_shown = p.second + chroma_shown;
    p.third_shown = p.third + chroma_shown;
    return p;
}

/* The answer's plane starts (config->offset) and every frame's scaler
 * addresses; I420 and IYUV keep U before V: the plane after Y is theirs. */
static void planar_buffer_addresses(bes_registers_s *besr, sorva_playback_s *config,
                                    const radeon_format_s *fmt, const frame_planes_s *p, uint32_t base)
{
    const int luma_only = fmt->layout == RADEON_LUMA_ONLY;
    config->offset.y = p->y;
    config->offset.u = luma_only ? 0 : fmt->u_plane_first ? p->second : p->third;
    config->offset.v = luma_only ? 0 : fmt->u_plane_first ? p->third : p->second;
    const uint32_t chroma = field_put(OV0_VID_BUF_BASE_ADRS_CHROMA, 1);
    for (uint32_t i = 0; i < besr->vid_nbufs; i++) {
        uint32_t frame = base + config->offsets[i];
        besr->vid_buf_base_adrs_y[i] = (frame + p->y_shown) & ADDRESS_MASK;
        if (luma_only) {
            besr->vid_buf_base_adrs_u[i] = 0;
            besr->vid_buf_base_adrs_v[i] = 0;
            continue;
        }
        uint32_t second = ((frame + p->second_shown) & ADDRESS_MASK) | chroma;
        uint32_t third = ((frame + p->third_shown) & ADDRESS_MASK) | chroma;
        besr->vid_buf_base_adrs_u[i] = fmt->u_plane_first ? second : third;
        besr->vid_buf_base_adrs_v[i] = fmt->u_plane_first ? third : second;
    }
}

/* A packed picture starts its frame; the scaler reads it from the first
 * shown line, at the memory word of the first shown pixel. */
static void packed_buffer_addresses(bes_registers_s *besr, sorva_playback_s *config,
                                    const radeon_format_s *fmt, uint32_t pitch, uint32_t base)
{
    uint32_t start = (uint32_t)radeon_packed_start(fmt, &config->src, pitch);
    config->offset.y = 0;
    config->offset.u = 0;
    config->offset.v = 0;
    for (uint32_t i = 0; i < besr->vid_nbufs; i++) {
        uint32_t address = (base + config->offsets[i] + start) & ADDRESS_MASK;
        besr->vid_buf_base_adrs_y[i] = address;
        besr->vid_buf_base_adrs_u[i] = address;
        besr->vid_buf_base_adrs_v[i] = address;
    }
}

/* Frame buffers lie back to back from overlay_off on: their offsets and
 * the planes' starts into the answer (the client paints the whole picture
 * there), every plane's first shown byte of every frame into besr. */
static void buffer_addresses(bes_registers_s *besr, sorva_playback_s *config,
                             const radeon_setup_inputs_s *in)
{
    config->offsets[0] = 0;
    for (uint32_t i = 1; i < besr->vid_nbufs; i++)
        config->offsets[i] = config->offsets[i - 1] + config->frame_size;

    const radeon_format_s *fmt = &in->layout.format;
    uint32_t base = (uint32_t)in->overlay_off;
    if (fmt->layout == RADEON_PACKED) {
        packed_buffer_addresses(besr, config, fmt, (uint32_t)in->layout.pitch, base);
        return;
    }
    const frame_planes_s planes = planar_planes(&config->src, fmt, (uint32_t)in->layout.pitch);
    planar_buffer_addresses(besr, config, fmt, &planes, base);
}

/* The window's corners; its end is one past its last pixel and line. */
static void window_corners(bes_registers_s *besr, const sorva_rect_s *dest, uint32_t dest_h,
                           uint32_t x_shift)
{
    besr->y_x_start = field_put(OV0_Y_X_X, dest->x + x_shift) | field_put(OV0_Y_X_Y, dest->y);
    besr->y_x_end = field_put(OV0_Y_X_X, dest->x + dest->w + x_shift) |
                    field_put(OV0_Y_X_Y, dest->y + dest_h);
}

/* Plane 1's line pitch, and the chroma planes' (the packed picture's own). */
static void line_pitches(bes_registers_s *besr, const radeon_format_s *fmt, uint32_t pitch)
{
    besr->vid_buf_pitch0_value = pitch;
    if (fmt->layout == RADEON_PLANAR_410)
        besr->vid_buf_pitch1_value = pitch >> 2;
    else if (fmt->layout == RADEON_PLANAR_420)
        besr->vid_buf_pitch1_value = pitch >> 1;
    else
        besr->vid_buf_pitch1_value = pitch;
}

/* The filter: without the table it runs in its plain modes and the
 * coefficients of an earlier setup stay. */
static void filter_choice(bes_registers_s *besr, int direct, const h_inc_choice_s *inc,
                          const line_buffer_fit_s *fit)
{
    if (direct) {
        besr->filter_cntl |= field_mask(OV0_FILTER_CNTL_MODES);
        return;
    }
    FilterSetup(besr, inc->p1_h_inc);
    besr->filter_cntl = field_put(OV0_FILTER_CNTL_NO_4TAP_VERT_Y, (uint32_t)fit->no_4tap_vert) |
                        field_put(OV0_FILTER_CNTL_NO_4TAP_VERT_UV, (uint32_t)fit->no_4tap_uv_vert);
}

/* The format's surface and the answer's line alignment. */
static void surface_of(bes_registers_s *besr, sorva_playback_s *config, const radeon_setup_inputs_s *in)
{
    const radeon_format_s *fmt = &in->layout.format;
    config->dest.pitch.y = in->layout.pitch_align;
    config->dest.pitch.u = in->layout.pitch_align;
    config->dest.pitch.v = in->layout.pitch_align;
    besr->surf_id = fmt->surf_id;
    besr->swap_uv = fmt->swap_uv;
    besr->load_prg_start = fmt->load_prg_start;
    besr->dest_bpp = in->screen.dest_bpp;
    besr->fourcc = config->fourcc;
}

void radeon_scaler_plan(const radeon_setup_inputs_s *in, sorva_playback_s *config,
                        bes_registers_s *besr, double *h_scale_ratio)
{
    const radeon_format_s *fmt = &in->layout.format;
    const sorva_rect_s *src = &config->src;
    const uint32_t dest_h = in->screen.double_scan ? config->dest.h * 2 : config->dest.h;

    surface_of(besr, config, in);
    const source_span_s span = measure_source(src, fmt);
    const line_buffer_fit_s fit = fit_line_buffer(fmt->surf_id, &span);
    const scale_s scale = scale_window(src, config->dest.w, dest_h, &in->screen, besr);
    *h_scale_ratio = scale.h_ratio;

    const h_inc_choice_s inc = Calc_H_INC_STEP_BY(besr, (int)besr->surf_id, scale.h_ratio,
                                                  fit.no_4tap_vert, fit.no_4tap_uv_vert);
    const int direct = scale.h_ratio > MinHScaleHard;
    const uint32_t h_inc = direct ? direct_increments(besr, src->w, config->dest.w) : 0;
    besr->horz_pick_nearest = 0;
    besr->vert_pick_nearest = 0;

    const x_span_s x_span = {fmt->layout == RADEON_LUMA_ONLY, span.left_pixel, span.left_uv_pixel,
                             fmt->bytes_per_pixel, fmt->bytes_per_uv_pixel, span.width_in_pixels,
                             span.uv_width_in_pixels, inc.p1_step_size, inc.p23_step_size};
    const x_starts_s starts = ComputeXStartEnd(besr, &x_span);
    const chroma_offset_s chroma = {(double)(src->x % fmt->horz_uv_subsample) / fmt->horz_uv_subsample,
                                    (double)(src->y % fmt->vert_uv_subsample) / fmt->vert_uv_subsample};
    if (direct)
        direct_accumulators(besr, src, h_inc, fmt);
    else
        ComputeAccumInit(besr, &starts, &inc, scale.crt_v_inc, &scale.max_lines, &chroma);

    besr->base_addr = in->screen.display_base_addr;
    buffer_addresses(besr, config, in);
    window_corners(besr, &config->dest, dest_h, in->traits.window_x_shift);
    ComputeBorders(besr, config, fmt->vert_uv_subsample);
    line_pitches(besr, fmt, (uint32_t)in->layout.pitch);
    filter_choice(besr, direct, &inc, &fit);
}

} // namespace radeon_vid
