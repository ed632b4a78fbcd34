#include "overlay_drivers/radeon/radeon_playback.h"

#include <errno.h>
#include <stddef.h>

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

int radeon_config_playback(sorva_playback_s *info)
{
    if (radeon_find_format(info->fourcc) == NULL)
        return ENOSYS;
    /* The scale ratios divide by these sizes: refused before anything is
     * changed or read. */
    if (!radeon_scaler_sizes_valid(info))
        return EINVAL;

    if (info->num_frames > RADEON_MAX_BUFFERS)
        info->num_frames = RADEON_MAX_BUFFERS;
    const radeon_layout_s layout = radeon_plan_layout(info->fourcc, &info->src);
    info->frame_size = layout.frame_size;

    /* Read in this order: width, height, depth. */
    radeon_desktop_s desktop;
    desktop.xres = radeon_get_xres();
    desktop.yres = radeon_get_yres();
    desktop.pixel_width_code = radeon_pixel_width_code();
    desktop.bpp = radeon_bpp_of_code(desktop.pixel_width_code);
    if (!radeon_desktop_usable(&desktop))
        return ENODEV;

    /* The configuration in force stays as it is until the new one fits. */
    radeon_frame_placement_s place = radeon_place_frames(
        radeon.radeon_ram_size, radeon_desktop_bytes(&desktop), info->num_frames, info->frame_size);
    if (place.num_frames == 0)
        return EINVAL;

    radeon.besr.double_buff = info->num_frames == 1 ? 0 : 1;
    radeon.radeon_overlay_off = place.overlay_off;
    info->num_frames = place.num_frames;
    radeon.besr.vid_nbufs = place.num_frames;
    info->dga_addr = radeon.radeon_mem_base + place.overlay_off;
    radeon_vid_setup(info, &layout);
    return 0;
}

void radeon_vid_display_video(void)
{
    volatile uint8_t *mmio = radeon.radeon_mmio_base;
    const bes_registers_s *besr = &radeon.besr;

    _radeon_fifo_wait(2);
    radeon_take_reg_load_lock();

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

    radeon_release_reg_load_lock();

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
    return radeon_engine_result();
}

int radeon_playback_off(void)
{
    radeon_vid_stop_video();
    return radeon_engine_result();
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
    radeon_take_reg_load_lock();
    mmio_write32(mmio, OV0_VID_BUF0_BASE_ADRS, shown[0]);
    mmio_write32(mmio, OV0_VID_BUF1_BASE_ADRS, shown[1]);
    mmio_write32(mmio, OV0_VID_BUF2_BASE_ADRS, shown[2]);
    mmio_write32(mmio, OV0_VID_BUF3_BASE_ADRS, previous[0]);
    mmio_write32(mmio, OV0_VID_BUF4_BASE_ADRS, previous[1]);
    mmio_write32(mmio, OV0_VID_BUF5_BASE_ADRS, previous[2]);
    radeon_release_reg_load_lock();

    /* With two buffers the client draws into the one just hidden: let the
     * card finish showing it first. */
    if (nbufs == 2)
        radeon_wait_vsync();
    if (radeon.verbose > 0)
        radeon_vid_dump_regs();
    return radeon_engine_result();
}

} // namespace radeon_vid
