#include "overlay_drivers/radeon/radeon_playback.h"

#include <errno.h>
#include <stdio.h>

#include <sorva/fourcc.h>

#include "hwaccess/mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_dump.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_scaler.h"
#include "hwaccess/log.h"

namespace radeon_vid {

/* Values the playback start writes around the overlay registers. */
constexpr uint32_t FCP_CNTL_PLAYBACK = 4;
constexpr uint32_t VID_BUFFER_CONTROL_PLAYBACK = 0x00010001;
constexpr uint32_t OV0_AUTO_FLIP_CNTL_PLAYBACK = 0x10;

/* The largest frame size 32 bits hold as whole pages. */
#define RADEON_LARGEST_FRAME (UINT32_MAX & ~(RADEON_FRAME_ALIGN - 1u))

static int is_planar_420(uint32_t fourcc)
{
    return fourcc == SORVA_FOURCC_YV12 || fourcc == SORVA_FOURCC_I420 || fourcc == SORVA_FOURCC_IYUV;
}

static int is_planar_410(uint32_t fourcc)
{
    return fourcc == SORVA_FOURCC_YVU9 || fourcc == SORVA_FOURCC_IF09;
}

/* Bytes of one picture line before alignment. */
static uint64_t line_bytes(uint32_t fourcc, uint32_t src_w)
{
    if (fourcc == SORVA_FOURCC_Y800 || is_planar_420(fourcc) || is_planar_410(fourcc))
        return src_w;
    if (fourcc == SORVA_FOURCC_RGB32 || fourcc == SORVA_FOURCC_BGR32)
        return (uint64_t)src_w * 4u;
    return (uint64_t)src_w * 2u;
}

/* Lines of a frame, the chroma planes of the planar formats included. */
static uint64_t frame_lines(uint32_t fourcc, uint32_t src_h)
{
    if (is_planar_420(fourcc))
        return (uint64_t)src_h + src_h / 2u;
    if (is_planar_410(fourcc))
        return (uint64_t)src_h + src_h / 8u;
    return src_h;
}

static uint64_t round_up(uint64_t value, uint64_t align)
{
    return (value + align - 1u) / align * align;
}

/* Lines the overlay reads from a plane: from the source's first shown line
 * (of subsampled lines, for a chroma plane) to its last, as many as the
 * plane's active-lines field holds. */
static uint64_t plane_lines_read(uint32_t src_y, uint32_t src_h, uint32_t subsample, reg_field active_lines_m1)
{
    uint32_t top = src_y / subsample;
    uint32_t bottom_end = (src_y + src_h) / subsample;
    uint32_t bottom = (bottom_end < src_h / subsample ? bottom_end : src_h / subsample) - 1u;
    uint32_t used = bottom >= top ? bottom - top + 1u : 1u;
    return (uint64_t)field_get(active_lines_m1, field_put(active_lines_m1, used - 1u)) + 1u;
}

/* Bytes from a frame's start to the end of what the overlay reads of it:
 * each plane starts at the first shown line and pixel and is read for
 * whole lines, so a source offset, an odd height or a chroma plane of a
 * very short picture reaches past the picture's own bytes. */
static uint64_t overlay_fetch_bytes(uint32_t fourcc, const sorva_rect_s *src, uint64_t pitch)
{
    uint64_t luma_lines =
        plane_lines_read(src->y, src->h, 1, OV0_P1_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1);
    if (!is_planar_420(fourcc) && !is_planar_410(fourcc) && fourcc != SORVA_FOURCC_Y800) {
        uint64_t start = (uint64_t)(src->x & ~7u) * 2u;
        return start + luma_lines * pitch;
    }
    uint64_t luma_end = (uint64_t)src->y * pitch + (src->x & ~15u) + luma_lines * pitch;
    if (fourcc == SORVA_FOURCC_Y800)
        return luma_end;

    /* The second chroma plane, a quarter (4:2:0) or a sixteenth (4:1:0)
     * of the luma plane after the first, ends last. */
    uint32_t shift = is_planar_420(fourcc) ? 2u : 4u;
    uint32_t subsample = is_planar_420(fourcc) ? 2u : 4u;
    uint64_t luma_bytes = (uint64_t)src->h * pitch;
    uint64_t second_start = luma_bytes + (((uint64_t)src->y * pitch) >> shift) + (luma_bytes >> shift) +
                            ((src->x / subsample) & ~15u);
    uint64_t chroma_lines =
        plane_lines_read(src->y, src->h, subsample, OV0_P23_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1);
    uint64_t chroma_end = second_start + chroma_lines * (pitch / subsample);
    return chroma_end > luma_end ? chroma_end : luma_end;
}

uint64_t radeon_frame_bytes(uint32_t fourcc, const sorva_rect_s *src, uint32_t pitch)
{
    uint64_t awidth = round_up(line_bytes(fourcc, src->w), pitch);
    uint64_t picture = awidth * frame_lines(fourcc, src->h);
    uint64_t fetched = overlay_fetch_bytes(fourcc, src, awidth);
    return round_up(picture > fetched ? picture : fetched, RADEON_FRAME_ALIGN);
}

void radeon_compute_framesize(sorva_playback_s *info)
{
    uint32_t pitch = radeon_query_pitch(info->fourcc, &info->src.pitch);
    uint64_t bytes = radeon_frame_bytes(info->fourcc, &info->src, pitch);
    info->frame_size = bytes > RADEON_LARGEST_FRAME ? RADEON_LARGEST_FRAME : (uint32_t)bytes;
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

uint32_t radeon_overlay_control_word(const bes_registers_s *besr)
{
    uint32_t word = OV0_SCALE_CNTL_SHOW;
    word |= field_put(OV0_SCALE_CNTL_DOUBLE_BUFFER, besr->double_buff != 0);
    word |= field_put(OV0_SCALE_CNTL_DEINTERLACE, besr->deinterlace_on != 0);
    word |= field_put(OV0_SCALE_CNTL_HORZ_PICK_NEAREST, besr->horz_pick_nearest != 0);
    word |= field_put(OV0_SCALE_CNTL_VERT_PICK_NEAREST, besr->vert_pick_nearest != 0);
    word |= field_put(OV0_SCALE_CNTL_SURFACE_FORMAT, besr->surf_id);
    word |= field_put(OV0_SCALE_CNTL_PRG_LOAD_START, besr->load_prg_start != 0);
    return word;
}

static int format_supported(uint32_t fourcc)
{
    sorva_fourcc_s query;
    query.fourcc = fourcc;
    return radeon_query_fourcc(&query) == 0;
}

int radeon_config_playback(sorva_playback_s *info)
{
    if (!format_supported(info->fourcc))
        return ENOSYS;
    /* The scale ratios divide by these sizes: refused before anything is
     * changed or read. */
    if (!radeon_scaler_sizes_valid(info))
        return EINVAL;

    if (info->num_frames > RADEON_MAX_BUFFERS)
        info->num_frames = RADEON_MAX_BUFFERS;
    radeon_compute_framesize(info);

    /* Read left to right, as the product is written. */
    uint64_t xres = radeon_get_xres();
    uint64_t yres = radeon_get_yres();
    uint64_t bytes_per_pixel = (radeon_vid_get_dbpp() + 7u) / 8u;
    uint64_t desktop_bytes = xres * yres * bytes_per_pixel;

    /* The configuration in force stays as it is until the new one fits. */
    radeon_frame_placement_s place =
        radeon_place_frames(radeon.radeon_ram_size, desktop_bytes, info->num_frames, info->frame_size);
    if (place.num_frames == 0)
        return EINVAL;

    radeon.besr.double_buff = info->num_frames == 1 ? 0 : 1;
    radeon.radeon_overlay_off = place.overlay_off;
    info->num_frames = place.num_frames;
    radeon.besr.vid_nbufs = place.num_frames;
    info->dga_addr = radeon.radeon_mem_base + place.overlay_off;
    radeon_vid_init_video(info);
    return 0;
}

/* Asks for the register-load lock and waits, a bounded number of reads,
 * until the card grants it.  A card that never grants it is loaded anyway:
 * the client is not held, and the release still latches the values. */
static void take_register_load_lock(void)
{
    mmio_write32(radeon.radeon_mmio_base, OV0_REG_LOAD_CNTL, field_put(OV0_REG_LOAD_CNTL_LOCK, 1));
    _radeon_engine_idle();
    radeon_wait_reg_load_lock();
}

static void release_register_load_lock(void)
{
    mmio_write32(radeon.radeon_mmio_base, OV0_REG_LOAD_CNTL, 0);
}

void radeon_vid_display_video(void)
{
    volatile uint8_t *mmio = radeon.radeon_mmio_base;
    const bes_registers_s *besr = &radeon.besr;

    _radeon_fifo_wait(2);
    take_register_load_lock();

    _radeon_fifo_wait(15);
    mmio_write32(mmio, FCP_CNTL, FCP_CNTL_PLAYBACK);
    mmio_write32(mmio, CAP0_TRIG_CNTL, 0);
    mmio_write32(mmio, VID_BUFFER_CONTROL, VID_BUFFER_CONTROL_PLAYBACK);
    mmio_write32(mmio, DISP_TEST_DEBUG_CNTL, 0);
    mmio_write32(mmio, OV0_AUTO_FLIP_CNTL, OV0_AUTO_FLIP_CNTL_PLAYBACK);
    if (besr->deinterlace_on != 0)
        mmio_write32(mmio, OV0_DEINTERLACE_PATTERN, besr->deinterlace_pattern);

    _radeon_fifo_wait(2);
    mmio_write32(mmio, OV0_GRAPHICS_KEY_MSK, besr->graphics_key_msk);
    mmio_write32(mmio, OV0_GRAPHICS_KEY_CLR, besr->graphics_key_clr);
    mmio_write32(mmio, OV0_KEY_CNTL, besr->ckey_cntl);
    mmio_write32(mmio, OV0_H_INC, besr->h_inc);
    mmio_write32(mmio, OV0_STEP_BY, besr->step_by);
    mmio_write32(mmio, OV0_Y_X_START, besr->y_x_start);
    mmio_write32(mmio, OV0_Y_X_END, besr->y_x_end);
    mmio_write32(mmio, OV0_V_INC, besr->v_inc);
    mmio_write32(mmio, OV0_P1_BLANK_LINES_AT_TOP, besr->p1_blank_lines_at_top);
    mmio_write32(mmio, OV0_P23_BLANK_LINES_AT_TOP, besr->p23_blank_lines_at_top);
    mmio_write32(mmio, OV0_VID_BUF_PITCH0_VALUE, besr->vid_buf_pitch0_value);
    mmio_write32(mmio, OV0_VID_BUF_PITCH1_VALUE, besr->vid_buf_pitch1_value);
    mmio_write32(mmio, OV0_P1_X_START_END, besr->p1_x_start_end);
    mmio_write32(mmio, OV0_P2_X_START_END, besr->p2_x_start_end);
    mmio_write32(mmio, OV0_P3_X_START_END, besr->p3_x_start_end);
    mmio_write32(mmio, OV0_BASE_ADDR, besr->base_addr);
    mmio_write32(mmio, OV0_VID_BUF0_BASE_ADRS, besr->vid_buf_base_adrs_y[0]);
    mmio_write32(mmio, OV0_VID_BUF1_BASE_ADRS, besr->vid_buf_base_adrs_v[0]);
    mmio_write32(mmio, OV0_VID_BUF2_BASE_ADRS, besr->vid_buf_base_adrs_u[0]);

    /* Buffers 3 to 5 repeat buffers 0 to 2. */
    _radeon_fifo_wait(9);
    mmio_write32(mmio, OV0_VID_BUF3_BASE_ADRS, besr->vid_buf_base_adrs_y[0]);
    mmio_write32(mmio, OV0_VID_BUF4_BASE_ADRS, besr->vid_buf_base_adrs_v[0]);
    mmio_write32(mmio, OV0_VID_BUF5_BASE_ADRS, besr->vid_buf_base_adrs_u[0]);
    mmio_write32(mmio, OV0_P1_V_ACCUM_INIT, besr->p1_v_accum_init);
    mmio_write32(mmio, OV0_P1_H_ACCUM_INIT, besr->p1_h_accum_init);
    mmio_write32(mmio, OV0_P23_H_ACCUM_INIT, besr->p23_h_accum_init);
    mmio_write32(mmio, OV0_P23_V_ACCUM_INIT, besr->p23_v_accum_init);

    uint32_t scaler = radeon_overlay_control_word(besr);
    mmio_write32(mmio, OV0_SCALE_CNTL, scaler);

    _radeon_fifo_wait(6);
    mmio_write32(mmio, OV0_FILTER_CNTL, besr->filter_cntl);
    mmio_write32(mmio, OV0_FOUR_TAP_COEF_0, besr->four_tap_coeff[0]);
    mmio_write32(mmio, OV0_FOUR_TAP_COEF_1, besr->four_tap_coeff[1]);
    mmio_write32(mmio, OV0_FOUR_TAP_COEF_2, besr->four_tap_coeff[2]);
    mmio_write32(mmio, OV0_FOUR_TAP_COEF_3, besr->four_tap_coeff[3]);
    mmio_write32(mmio, OV0_FOUR_TAP_COEF_4, besr->four_tap_coeff[4]);
    if (besr->swap_uv != 0)
        mmio_write32(mmio, OV0_TEST, field_set(OV0_TEST_SWAP_UV, mmio_read32(mmio, OV0_TEST), 1));

    release_register_load_lock();

    if (radeon.verbose > 0) {
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]we wanted: scaler=%08X\n", scaler);
        radeon_vid_dump_regs();
    }
}

/* Whether a configuration has placed frames that the overlay can show. */
static int configured(void)
{
    return radeon.besr.vid_nbufs != 0;
}

int radeon_playback_on(void)
{
    if (!configured())
        return EINVAL;
    radeon_vid_display_video();
    return 0;
}

int radeon_playback_off(void)
{
    radeon_vid_stop_video();
    return 0;
}

int radeon_frame_select(uint32_t frame)
{
    if (!configured())
        return EINVAL;
    const bes_registers_s *besr = &radeon.besr;
    uint32_t nbufs = besr->vid_nbufs;
    /* From the caller's number, before it is brought into range. */
    uint32_t prev_frame = (frame + nbufs - 1u) % nbufs;
    if (besr->double_buff == 0)
        return 0;
    if (frame >= nbufs)
        frame = nbufs - 1u;

    uint32_t shown[3] = {besr->vid_buf_base_adrs_y[frame], besr->vid_buf_base_adrs_v[frame],
                         besr->vid_buf_base_adrs_u[frame]};
    uint32_t previous[3] = {besr->vid_buf_base_adrs_y[prev_frame], besr->vid_buf_base_adrs_v[prev_frame],
                            besr->vid_buf_base_adrs_u[prev_frame]};

    volatile uint8_t *mmio = radeon.radeon_mmio_base;
    _radeon_fifo_wait(8);
    take_register_load_lock();
    mmio_write32(mmio, OV0_VID_BUF0_BASE_ADRS, shown[0]);
    mmio_write32(mmio, OV0_VID_BUF1_BASE_ADRS, shown[1]);
    mmio_write32(mmio, OV0_VID_BUF2_BASE_ADRS, shown[2]);
    mmio_write32(mmio, OV0_VID_BUF3_BASE_ADRS, previous[0]);
    mmio_write32(mmio, OV0_VID_BUF4_BASE_ADRS, previous[1]);
    mmio_write32(mmio, OV0_VID_BUF5_BASE_ADRS, previous[2]);
    release_register_load_lock();

    /* With two buffers the client draws into the one just hidden: let the
     * card finish showing it first. */
    if (nbufs == 2)
        radeon_wait_vsync();
    if (radeon.verbose > 0)
        radeon_vid_dump_regs();
    return 0;
}

} // namespace radeon_vid
