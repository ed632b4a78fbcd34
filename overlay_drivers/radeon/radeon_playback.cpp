// SPDX-License-Identifier: LGPL-2.1-or-later
#include "overlay_drivers/radeon/radeon_playback.h"

#include <errno.h>
#include <stddef.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "hwaccess/reg_field.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_dump.h"
#include "overlay_drivers/radeon/radeon_engine.h"
#include "overlay_drivers/radeon/radeon_inputs.h"
#include "overlay_drivers/radeon/radeon_operations.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_scaler.h"
#include "overlay_drivers/radeon/radeon_log.h"

namespace radeon_vid {

/* Values the playback start writes around the overlay registers. */
constexpr uint32_t FCP_CNTL_PLAYBACK = 4;
constexpr uint32_t VID_BUFFER_CONTROL_PLAYBACK = 0x00010001;
constexpr uint32_t OV0_AUTO_FLIP_CNTL_PLAYBACK = 0x10;

// Builds the word purely from the shadow record and touches no register, so it can be computed at
// any point after the record is filled. Flags that may hold any nonzero value are reduced to 0 or
// 1 by the != 0 test before field_put; surf_id goes in as the surface code itself.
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

// Checks first, then commits: the format, the sizes, the desktop and the placement must all pass
// before dev->besr changes. info is less protected, since num_frames may already be capped and
// frame_size filled in when EINVAL or ENODEV comes back. Success only prepares the record;
// radeon_playback_on writes it to the overlay.
int radeon_config_playback(radeon_device *dev, sorva_playback_s *info)
{
    if (radeon_find_format(info->fourcc) == NULL)
        return ENOSYS;
    /* The scale ratios divide by these sizes: refused before anything is
     * changed or read. */
    if (!radeon_scaler_sizes_valid(info))
        return EINVAL;

    // Too large a request is lowered rather than refused, and the caller learns the real count
    // from info->num_frames. The cap must precede the placement, which takes this count.
    if (info->num_frames > RADEON_MAX_BUFFERS)
        info->num_frames = RADEON_MAX_BUFFERS;
    const radeon_layout_s layout = radeon_plan_layout(info->fourcc, &info->src);
    info->frame_size = layout.frame_size;

    const radeon_desktop_s desktop = radeon_read_desktop(dev);
    if (!radeon_desktop_usable(&desktop))
        return ENODEV;

    /* The configuration in force stays as it is until the new one fits. */
    radeon_frame_placement_s place = radeon_place_frames(
        dev->radeon_ram_size, radeon_desktop_bytes(&desktop), info->num_frames, info->frame_size);
    // A count of zero means the placement failed. Returning here leaves vid_nbufs and the frame
    // addresses of the former configuration usable.
    if (place.num_frames == 0)
        return EINVAL;

    // Taken from the capped request, before num_frames is overwritten with the placed count two
    // lines down.
    dev->besr.double_buff = info->num_frames == 1 ? 0 : 1;
    dev->radeon_overlay_off = place.overlay_off;
    info->num_frames = place.num_frames;
    // Must be stored before radeon_vid_init_video: the scaler plan expects a placed count of at
    // least 1 in the record. A nonzero value is also what makes configured() accept a later start
    // or frame selection.
    dev->besr.vid_nbufs = place.num_frames;
    info->dga_addr = dev->radeon_mem_base + place.overlay_off;
    radeon_vid_init_video(dev, info, &layout);
    return 0;
}

// Copies the shadow record to the card and computes nothing except the control word. The overlay
// writes stay between taking and releasing the register load lock, so an early return added in
// between would have to release it.
void radeon_vid_display_video(radeon_device *dev)
{
    const bes_registers_s *besr = &dev->besr;

    _radeon_fifo_wait(dev, 2);
    radeon_take_reg_load_lock(dev);

    _radeon_fifo_wait(dev, 15);
    write_reg(dev, FCP_CNTL, FCP_CNTL_PLAYBACK);
    write_reg(dev, CAP0_TRIG_CNTL, 0);
    write_reg(dev, VID_BUFFER_CONTROL, VID_BUFFER_CONTROL_PLAYBACK);
    write_reg(dev, DISP_TEST_DEBUG_CNTL, 0);
    write_reg(dev, OV0_AUTO_FLIP_CNTL, OV0_AUTO_FLIP_CNTL_PLAYBACK);
    // The same field drives the deinterlace bit of the control word, so the pattern is written
    // just when that bit will be set.
    if (besr->deinterlace_on != 0)
        write_reg(dev, OV0_DEINTERLACE_PATTERN, besr->deinterlace_pattern);

    _radeon_fifo_wait(dev, 2);
    write_reg(dev, OV0_GRAPHICS_KEY_MSK, besr->graphics_key_msk);
    write_reg(dev, OV0_GRAPHICS_KEY_CLR, besr->graphics_key_clr);
    write_reg(dev, OV0_KEY_CNTL, besr->ckey_cntl);
    write_reg(dev, OV0_H_INC, besr->h_inc);
    write_reg(dev, OV0_STEP_BY, besr->step_by);
    write_reg(dev, OV0_Y_X_START, besr->y_x_start);
    write_reg(dev, OV0_Y_X_END, besr->y_x_end);
    write_reg(dev, OV0_V_INC, besr->v_inc);
    write_reg(dev, OV0_P1_BLANK_LINES_AT_TOP, besr->p1_blank_lines_at_top);
    write_reg(dev, OV0_P23_BLANK_LINES_AT_TOP, besr->p23_blank_lines_at_top);
    write_reg(dev, OV0_VID_BUF_PITCH0_VALUE, besr->vid_buf_pitch0_value);
    write_reg(dev, OV0_VID_BUF_PITCH1_VALUE, besr->vid_buf_pitch1_value);
    write_reg(dev, OV0_P1_X_START_END, besr->p1_x_start_end);
    write_reg(dev, OV0_P2_X_START_END, besr->p2_x_start_end);
    write_reg(dev, OV0_P3_X_START_END, besr->p3_x_start_end);
    write_reg(dev, OV0_BASE_ADDR, besr->base_addr);
    /* Every start shows frame 0 of the configuration in force, so a
     * reconfiguration never shows a frame it does not have. */
    write_reg(dev, OV0_VID_BUF0_BASE_ADRS, besr->vid_buf_base_adrs_y[0]);
    // Buffer 1 takes the v address and buffer 2 the u address. radeon_frame_select uses the same
    // order, and the two must stay in step or the chroma planes would trade places at the first
    // frame change.
    write_reg(dev, OV0_VID_BUF1_BASE_ADRS, besr->vid_buf_base_adrs_v[0]);
    write_reg(dev, OV0_VID_BUF2_BASE_ADRS, besr->vid_buf_base_adrs_u[0]);

    /* Buffers 3 to 5 repeat buffers 0 to 2. */
    _radeon_fifo_wait(dev, 9);
    write_reg(dev, OV0_VID_BUF3_BASE_ADRS, besr->vid_buf_base_adrs_y[0]);
    write_reg(dev, OV0_VID_BUF4_BASE_ADRS, besr->vid_buf_base_adrs_v[0]);
    write_reg(dev, OV0_VID_BUF5_BASE_ADRS, besr->vid_buf_base_adrs_u[0]);
    write_reg(dev, OV0_P1_V_ACCUM_INIT, besr->p1_v_accum_init);
    write_reg(dev, OV0_P1_H_ACCUM_INIT, besr->p1_h_accum_init);
    write_reg(dev, OV0_P23_H_ACCUM_INIT, besr->p23_h_accum_init);
    write_reg(dev, OV0_P23_V_ACCUM_INIT, besr->p23_v_accum_init);

    // Kept in a local because the verbose message below reports the very value that was written.
    uint32_t scaler = radeon_overlay_control_word(besr);
    write_reg(dev, OV0_SCALE_CNTL, scaler);

    _radeon_fifo_wait(dev, 6);
    write_reg(dev, OV0_FILTER_CNTL, besr->filter_cntl);
    write_reg(dev, OV0_FOUR_TAP_COEF_0, besr->four_tap_coeff[0]);
    write_reg(dev, OV0_FOUR_TAP_COEF_1, besr->four_tap_coeff[1]);
    write_reg(dev, OV0_FOUR_TAP_COEF_2, besr->four_tap_coeff[2]);
    write_reg(dev, OV0_FOUR_TAP_COEF_3, besr->four_tap_coeff[3]);
    write_reg(dev, OV0_FOUR_TAP_COEF_4, besr->four_tap_coeff[4]);
    // Read, change, write back: the other fields of OV0_TEST keep their values, which a plain
    // write would overwrite.
    if (besr->swap_uv != 0)
        write_reg(dev, OV0_TEST, field_set(OV0_TEST_SWAP_UV, read_reg(dev, OV0_TEST), 1));

    radeon_release_reg_load_lock(dev);

    if (dev->verbose > 0) {
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]we wanted: scaler=%08X\n", scaler);
        radeon_vid_dump_regs(dev);
    }
}

/* Whether a configuration has placed frames that the overlay can show. */
static int configured(radeon_device *dev)
{
    // Besides guarding the start, this test keeps the modulo in radeon_frame_select from dividing
    // by zero.
    return dev->besr.vid_nbufs != 0;
}

int radeon_playback_on(radeon_device *dev)
{
    if (!configured(dev))
        return EINVAL;
    // The start returns nothing itself, so a failure can reach the caller only through
    // radeon_engine_result.
    radeon_vid_display_video(dev);
    return radeon_engine_result(dev);
}

// Needs no configuration, unlike the start.
int radeon_playback_off(radeon_device *dev)
{
    radeon_vid_stop_video(dev);
    return radeon_engine_result(dev);
}

// Puts the chosen frame in buffers 0 to 2 and the one before it in buffers 3 to 5. With 3 frames,
// frame 1 has predecessor (1 + 2) % 3 = 0, and frame 0 wraps to 2.
int radeon_frame_select(radeon_device *dev, uint32_t frame)
{
    if (!configured(dev))
        return EINVAL;
    const bes_registers_s *besr = &dev->besr;
    uint32_t nbufs = besr->vid_nbufs;
    /* From the caller's number, before it is brought into range. */
    uint32_t prev_frame = (frame + nbufs - 1u) % nbufs;
    // With a single buffer the addresses written at the start remain right, so success is reported
    // without touching the card.
    if (besr->double_buff == 0)
        return 0;
    // A number past the end selects the last frame instead of failing, which also bounds the array
    // indices below. With 3 frames, a request for 5 shows frame 2, and its predecessor is (5 + 2)
    // % 3 = 1.
    if (frame >= nbufs)
        frame = nbufs - 1u;

    uint32_t shown[3] = {besr->vid_buf_base_adrs_y[frame], besr->vid_buf_base_adrs_v[frame],
                         besr->vid_buf_base_adrs_u[frame]};
    uint32_t previous[3] = {besr->vid_buf_base_adrs_y[prev_frame], besr->vid_buf_base_adrs_v[prev_frame],
                            besr->vid_buf_base_adrs_u[prev_frame]};

    _radeon_fifo_wait(dev, 8);
    // Held across all six address writes, so that the planes of one frame are not loaded together
    // with those of another.
    radeon_take_reg_load_lock(dev);
    write_reg(dev, OV0_VID_BUF0_BASE_ADRS, shown[0]);
    write_reg(dev, OV0_VID_BUF1_BASE_ADRS, shown[1]);
    write_reg(dev, OV0_VID_BUF2_BASE_ADRS, shown[2]);
    write_reg(dev, OV0_VID_BUF3_BASE_ADRS, previous[0]);
    write_reg(dev, OV0_VID_BUF4_BASE_ADRS, previous[1]);
    write_reg(dev, OV0_VID_BUF5_BASE_ADRS, previous[2]);
    radeon_release_reg_load_lock(dev);

    /* With two buffers the client draws into the one just hidden: let the
     * card finish showing it first. */
    if (nbufs == 2)
        radeon_wait_vsync(dev);
    if (dev->verbose > 0)
        radeon_vid_dump_regs(dev);
    return radeon_engine_result(dev);
}

} // namespace radeon_vid
