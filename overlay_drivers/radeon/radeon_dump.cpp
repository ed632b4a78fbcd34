#include "overlay_drivers/radeon/radeon_dump.h"

#include <stdio.h>

#include "overlay_drivers/radeon/radeon_mmio.h"
#include "overlay_drivers/radeon/radeon_display.h"
#include "overlay_drivers/radeon/radeon_registers.h"
#include "overlay_drivers/radeon/radeon_state.h"
#include "hwaccess/log.h"

namespace radeon_vid {

const video_registers_s vregs[RADEON_DUMP_REGISTERS] = {
    {"VIDEOMUX_CNTL", VIDEOMUX_CNTL, 0},
    {"VIPPAD_MASK", VIPPAD_MASK, 0},
    {"VIPPAD1_A", VIPPAD1_A, 0},
    {"VIPPAD1_EN", VIPPAD1_EN, 0},
    {"VIPPAD1_Y", VIPPAD1_Y, 0},

    {"OV0_Y_X_START", OV0_Y_X_START, 0},
    {"OV0_Y_X_END", OV0_Y_X_END, 0},
    {"OV1_Y_X_START", OV1_Y_X_START, 0},
    {"OV1_Y_X_END", OV1_Y_X_END, 0},
    {"OV0_PIPELINE_CNTL", OV0_PIPELINE_CNTL, 0},
    {"OV0_EXCLUSIVE_HORZ", OV0_EXCLUSIVE_HORZ, 0},
    {"OV0_EXCLUSIVE_VERT", OV0_EXCLUSIVE_VERT, 0},

    {"OV0_REG_LOAD_CNTL", OV0_REG_LOAD_CNTL, 0},
    {"OV0_SCALE_CNTL", OV0_SCALE_CNTL, 0},
    {"OV0_V_INC", OV0_V_INC, 0},
    {"OV0_P1_V_ACCUM_INIT", OV0_P1_V_ACCUM_INIT, 0},
    {"OV0_P23_V_ACCUM_INIT", OV0_P23_V_ACCUM_INIT, 0},
    {"OV0_P1_BLANK_LINES_AT_TOP", OV0_P1_BLANK_LINES_AT_TOP, 0},
    {"OV0_P23_BLANK_LINES_AT_TOP", OV0_P23_BLANK_LINES_AT_TOP, 0},

    {"OV0_BASE_ADDR", OV0_BASE_ADDR, 0},
    {"OV0_VID_BUF0_BASE_ADRS", OV0_VID_BUF0_BASE_ADRS, 0},
    {"OV0_VID_BUF1_BASE_ADRS", OV0_VID_BUF1_BASE_ADRS, 0},
    {"OV0_VID_BUF2_BASE_ADRS", OV0_VID_BUF2_BASE_ADRS, 0},
    {"OV0_VID_BUF3_BASE_ADRS", OV0_VID_BUF3_BASE_ADRS, 0},
    {"OV0_VID_BUF4_BASE_ADRS", OV0_VID_BUF4_BASE_ADRS, 0},
    {"OV0_VID_BUF5_BASE_ADRS", OV0_VID_BUF5_BASE_ADRS, 0},
    {"OV0_VID_BUF_PITCH0_VALUE", OV0_VID_BUF_PITCH0_VALUE, 0},
    {"OV0_VID_BUF_PITCH1_VALUE", OV0_VID_BUF_PITCH1_VALUE, 0},
    {"OV0_AUTO_FLIP_CNTL", OV0_AUTO_FLIP_CNTL, 0},
    {"OV0_DEINTERLACE_PATTERN", OV0_DEINTERLACE_PATTERN, 0},
    {"OV0_SUBMIT_HISTORY", OV0_SUBMIT_HISTORY, 0},

    {"OV0_H_INC", OV0_H_INC, 0},
    {"OV0_STEP_BY", OV0_STEP_BY, 0},
    {"OV0_P1_H_ACCUM_INIT", OV0_P1_H_ACCUM_INIT, 0},
    {"OV0_P23_H_ACCUM_INIT", OV0_P23_H_ACCUM_INIT, 0},
    {"OV0_P1_X_START_END", OV0_P1_X_START_END, 0},
    {"OV0_P2_X_START_END", OV0_P2_X_START_END, 0},
    {"OV0_P3_X_START_END", OV0_P3_X_START_END, 0},
    {"OV0_FILTER_CNTL", OV0_FILTER_CNTL, 0},

    {"OV0_FOUR_TAP_COEF_0", OV0_FOUR_TAP_COEF_0, 0},
    {"OV0_FOUR_TAP_COEF_1", OV0_FOUR_TAP_COEF_1, 0},
    {"OV0_FOUR_TAP_COEF_2", OV0_FOUR_TAP_COEF_2, 0},
    {"OV0_FOUR_TAP_COEF_3", OV0_FOUR_TAP_COEF_3, 0},
    {"OV0_FOUR_TAP_COEF_4", OV0_FOUR_TAP_COEF_4, 0},
    {"OV0_FLAG_CNTL", OV0_FLAG_CNTL, 0},
    {"OV0_SLICE_CNTL", OV0_SLICE_CNTL, 0},

    {"OV0_VID_KEY_CLR", OV0_VID_KEY_CLR, 0},
    {"OV0_VID_KEY_MSK", OV0_VID_KEY_MSK, 0},
    {"OV0_GRAPHICS_KEY_CLR", OV0_GRAPHICS_KEY_CLR, 0},
    {"OV0_GRAPHICS_KEY_MSK", OV0_GRAPHICS_KEY_MSK, 0},
    {"OV0_KEY_CNTL", OV0_KEY_CNTL, 0},
    {"OV0_TEST", OV0_TEST, 0},

    {"OV0_LIN_TRANS_A", OV0_LIN_TRANS_A, 0},
    {"OV0_LIN_TRANS_B", OV0_LIN_TRANS_B, 0},
    {"OV0_LIN_TRANS_C", OV0_LIN_TRANS_C, 0},
    {"OV0_LIN_TRANS_D", OV0_LIN_TRANS_D, 0},
    {"OV0_LIN_TRANS_E", OV0_LIN_TRANS_E, 0},
    {"OV0_LIN_TRANS_F", OV0_LIN_TRANS_F, 0},

    {"OV0_GAMMA_0_F", OV0_GAMMA_0_F, 0},
    {"OV0_GAMMA_10_1F", OV0_GAMMA_10_1F, 0},
    {"OV0_GAMMA_20_3F", OV0_GAMMA_20_3F, 0},
    {"OV0_GAMMA_40_7F", OV0_GAMMA_40_7F, 0},
    {"OV0_GAMMA_380_3BF", OV0_GAMMA_380_3BF, 0},
    {"OV0_GAMMA_3C0_3FF", OV0_GAMMA_3C0_3FF, 0},

    {"SUBPIC_CNTL", SUBPIC_CNTL, 0},
    {"SUBPIC_DEFCOLCON", SUBPIC_DEFCOLCON, 0},
    {"SUBPIC_Y_X_START", SUBPIC_Y_X_START, 0},
    {"SUBPIC_Y_X_END", SUBPIC_Y_X_END, 0},
    {"SUBPIC_V_INC", SUBPIC_V_INC, 0},
    {"SUBPIC_H_INC", SUBPIC_H_INC, 0},
    {"SUBPIC_BUF0_OFFSET", SUBPIC_BUF0_OFFSET, 0},
    {"SUBPIC_BUF1_OFFSET", SUBPIC_BUF1_OFFSET, 0},
    {"SUBPIC_LC0_OFFSET", SUBPIC_LC0_OFFSET, 0},
    {"SUBPIC_LC1_OFFSET", SUBPIC_LC1_OFFSET, 0},
    {"SUBPIC_PITCH", SUBPIC_PITCH, 0},
    {"SUBPIC_BTN_HLI_COLCON", SUBPIC_BTN_HLI_COLCON, 0},
    {"SUBPIC_BTN_HLI_Y_X_START", SUBPIC_BTN_HLI_Y_X_START, 0},
    {"SUBPIC_BTN_HLI_Y_X_END", SUBPIC_BTN_HLI_Y_X_END, 0},
    {"SUBPIC_PALETTE_INDEX", SUBPIC_PALETTE_INDEX, 0},
    {"SUBPIC_PALETTE_DATA", SUBPIC_PALETTE_DATA, 0},
    {"SUBPIC_H_ACCUM_INIT", SUBPIC_H_ACCUM_INIT, 0},
    {"SUBPIC_V_ACCUM_INIT", SUBPIC_V_ACCUM_INIT, 0},

    {"IDCT_RUNS", IDCT_RUNS, 0},
    {"IDCT_LEVELS", IDCT_LEVELS, 0},
    {"IDCT_AUTH_CONTROL", IDCT_AUTH_CONTROL, 0},
    {"IDCT_AUTH", IDCT_AUTH, 0},
    {"IDCT_CONTROL", IDCT_CONTROL, 0},

    {"DMA_GUI_TABLE_ADDR", DMA_GUI_TABLE_ADDR, 0},
    {"DMA_GUI_SRC_ADDR", DMA_GUI_SRC_ADDR, 0},
    {"DMA_GUI_DST_ADDR", DMA_GUI_DST_ADDR, 0},
    {"DMA_GUI_COMMAND", DMA_GUI_COMMAND, 0},
    {"DMA_GUI_STATUS", DMA_GUI_STATUS, 0},
    {"DMA_GUI_ACT_DSCRPTR", DMA_GUI_ACT_DSCRPTR, 0},
    {"DMA_VID_SRC_ADDR", DMA_VID_SRC_ADDR, 0},
    {"DMA_VID_DST_ADDR", DMA_VID_DST_ADDR, 0},
    {"DMA_VID_COMMAND", DMA_VID_COMMAND, 0},
    {"DMA_VID_STATUS", DMA_VID_STATUS, 0},
    {"DMA_VID_ACT_DSCRPTR", DMA_VID_ACT_DSCRPTR, 0},
};

void radeon_vid_dump_regs(radeon_device *dev)
{
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]*** Begin of DRIVER variables dump ***\n");
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_mmio_base=%p\n", (void *)dev->radeon_mmio_base);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_mem_base=%p\n", (void *)dev->radeon_mem_base);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_overlay_off=%08X\n", (uint32_t)dev->radeon_overlay_off);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]radeon_ram_size=%08X\n", dev->radeon_ram_size);
    /* The mode registers are read in the order the line shows them. */
    uint32_t xres = radeon_get_xres(dev);
    uint32_t yres = radeon_get_yres(dev);
    uint32_t bpp = radeon_vid_get_dbpp(dev);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]video mode: %ux%u@%u\n", xres, yres, bpp);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]H_scale_ratio=%8.2f\n", dev->H_scale_ratio);
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]*** Begin of OV0 registers dump ***\n");
    for (unsigned i = 0; i < RADEON_DUMP_REGISTERS; i++)
        sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]%s = %08X\n", vregs[i].sname, read_reg(dev, vregs[i].name));
    sorva_log(SVL_LOG_VERBOSE, LOG_SOURCE_RADEON, "[radeon]*** End of OV0 registers dump ***\n");
}

} // namespace radeon_vid
