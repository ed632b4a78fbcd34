/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Register map of the Radeon chips as the overlay driver uses it: byte
 * offsets in the register window (base address 2), each register with the
 * fields the driver composes or tests beneath it.  Every register is 32
 * bits wide; the one narrower access is the byte store of the PLL index.
 */
#ifndef OVERLAY_DRIVERS_RADEON_RADEON_REGISTERS_H
#define OVERLAY_DRIVERS_RADEON_RADEON_REGISTERS_H

#include <stdint.h>

#include "hwaccess/reg_field.h"

namespace radeon_vid {

/* Bytes of the register window that the driver maps. */
constexpr uint32_t RADEON_REGISTER_WINDOW_SIZE = 0xFFFF;
/* One past the highest register the driver touches (RB2D_DSTCACHE_CTLSTAT):
 * a shorter window than asked for will do as long as it reaches this far. */
constexpr uint32_t RADEON_REGISTERS_END = 0x3430;

/* ---- The registers of the diagnostic dump -----------------------------------
 * Defined here once, in the order the dump prints them (radeon_dump.cpp
 * walks this list); their fields stand with their concern below. */
#define RADEON_DUMPED_REGISTERS(X) \
    X(VIDEOMUX_CNTL, 0x0190) \
    X(VIPPAD_MASK, 0x0198) \
    X(VIPPAD1_A, 0x01AC) \
    X(VIPPAD1_EN, 0x01B0) \
    X(VIPPAD1_Y, 0x01B4) \
    X(OV0_Y_X_START, 0x0400) \
    X(OV0_Y_X_END, 0x0404) \
    X(OV1_Y_X_START, 0x0600) \
    X(OV1_Y_X_END, 0x0604) \
    X(OV0_PIPELINE_CNTL, 0x0408) \
    X(OV0_EXCLUSIVE_HORZ, 0x0408) /* OV0_PIPELINE_CNTL under a second name */ \
    X(OV0_EXCLUSIVE_VERT, 0x040C) \
    X(OV0_REG_LOAD_CNTL, 0x0410) \
    X(OV0_SCALE_CNTL, 0x0420) \
    X(OV0_V_INC, 0x0424) \
    X(OV0_P1_V_ACCUM_INIT, 0x0428) \
    X(OV0_P23_V_ACCUM_INIT, 0x042C) \
    X(OV0_P1_BLANK_LINES_AT_TOP, 0x0430) \
    X(OV0_P23_BLANK_LINES_AT_TOP, 0x0434) \
    X(OV0_BASE_ADDR, 0x043C) \
    X(OV0_VID_BUF0_BASE_ADRS, 0x0440) \
    X(OV0_VID_BUF1_BASE_ADRS, 0x0444) \
    X(OV0_VID_BUF2_BASE_ADRS, 0x0448) \
    X(OV0_VID_BUF3_BASE_ADRS, 0x044C) \
    X(OV0_VID_BUF4_BASE_ADRS, 0x0450) \
    X(OV0_VID_BUF5_BASE_ADRS, 0x0454) \
    X(OV0_VID_BUF_PITCH0_VALUE, 0x0460) \
    X(OV0_VID_BUF_PITCH1_VALUE, 0x0464) \
    X(OV0_AUTO_FLIP_CNTL, 0x0470) \
    X(OV0_DEINTERLACE_PATTERN, 0x0474) \
    X(OV0_SUBMIT_HISTORY, 0x0478) \
    X(OV0_H_INC, 0x0480) \
    X(OV0_STEP_BY, 0x0484) \
    X(OV0_P1_H_ACCUM_INIT, 0x0488) \
    X(OV0_P23_H_ACCUM_INIT, 0x048C) \
    X(OV0_P1_X_START_END, 0x0494) \
    X(OV0_P2_X_START_END, 0x0498) \
    X(OV0_P3_X_START_END, 0x049C) \
    X(OV0_FILTER_CNTL, 0x04A0) \
    X(OV0_FOUR_TAP_COEF_0, 0x04B0) \
    X(OV0_FOUR_TAP_COEF_1, 0x04B4) \
    X(OV0_FOUR_TAP_COEF_2, 0x04B8) \
    X(OV0_FOUR_TAP_COEF_3, 0x04BC) \
    X(OV0_FOUR_TAP_COEF_4, 0x04C0) \
    X(OV0_FLAG_CNTL, 0x04DC) \
    X(OV0_SLICE_CNTL, 0x04E0) \
    X(OV0_VID_KEY_CLR, 0x04E4) \
    X(OV0_VID_KEY_MSK, 0x04E8) \
    X(OV0_GRAPHICS_KEY_CLR, 0x04EC) \
    X(OV0_GRAPHICS_KEY_MSK, 0x04F0) \
    X(OV0_KEY_CNTL, 0x04F4) \
    X(OV0_TEST, 0x04F8) \
    X(OV0_LIN_TRANS_A, 0x0D20) \
    X(OV0_LIN_TRANS_B, 0x0D24) \
    X(OV0_LIN_TRANS_C, 0x0D28) \
    X(OV0_LIN_TRANS_D, 0x0D2C) \
    X(OV0_LIN_TRANS_E, 0x0D30) \
    X(OV0_LIN_TRANS_F, 0x0D34) \
    X(OV0_GAMMA_0_F, 0x0D40) \
    X(OV0_GAMMA_10_1F, 0x0D44) \
    X(OV0_GAMMA_20_3F, 0x0D48) \
    X(OV0_GAMMA_40_7F, 0x0D4C) \
    X(OV0_GAMMA_380_3BF, 0x0D50) \
    X(OV0_GAMMA_3C0_3FF, 0x0D54) \
    X(SUBPIC_CNTL, 0x0540) \
    X(SUBPIC_DEFCOLCON, 0x0544) \
    X(SUBPIC_Y_X_START, 0x054C) \
    X(SUBPIC_Y_X_END, 0x0550) \
    X(SUBPIC_V_INC, 0x0554) \
    X(SUBPIC_H_INC, 0x0558) \
    X(SUBPIC_BUF0_OFFSET, 0x055C) \
    X(SUBPIC_BUF1_OFFSET, 0x0560) \
    X(SUBPIC_LC0_OFFSET, 0x0564) \
    X(SUBPIC_LC1_OFFSET, 0x0568) \
    X(SUBPIC_PITCH, 0x056C) \
    X(SUBPIC_BTN_HLI_COLCON, 0x0570) \
    X(SUBPIC_BTN_HLI_Y_X_START, 0x0574) \
    X(SUBPIC_BTN_HLI_Y_X_END, 0x0578) \
    X(SUBPIC_PALETTE_INDEX, 0x057C) \
    X(SUBPIC_PALETTE_DATA, 0x0580) \
    X(SUBPIC_H_ACCUM_INIT, 0x0584) \
    X(SUBPIC_V_ACCUM_INIT, 0x0588) \
    X(IDCT_RUNS, 0x1F80) \
    X(IDCT_LEVELS, 0x1F84) \
    X(IDCT_AUTH_CONTROL, 0x1F88) \
    X(IDCT_AUTH, 0x1F8C) \
    X(IDCT_CONTROL, 0x1FBC) \
    X(DMA_GUI_TABLE_ADDR, 0x0780) \
    X(DMA_GUI_SRC_ADDR, 0x0784) \
    X(DMA_GUI_DST_ADDR, 0x0788) \
    X(DMA_GUI_COMMAND, 0x078C) \
    X(DMA_GUI_STATUS, 0x0790) \
    X(DMA_GUI_ACT_DSCRPTR, 0x0794) \
    X(DMA_VID_SRC_ADDR, 0x07A4) \
    X(DMA_VID_DST_ADDR, 0x07A8) \
    X(DMA_VID_COMMAND, 0x07AC) \
    X(DMA_VID_STATUS, 0x07B0) \
    X(DMA_VID_ACT_DSCRPTR, 0x07B4)

#define RADEON_DEFINE_REGISTER(name, offset) constexpr uint32_t name = offset;
RADEON_DUMPED_REGISTERS(RADEON_DEFINE_REGISTER)
#undef RADEON_DEFINE_REGISTER

/* ---- PLL access pair ---------------------------------------------------- */

/* Byte stores only: the PLL register index, bit 7 enabling a data write.
 * Nothing may store into it between the index and the data access. */
constexpr uint32_t CLOCK_CNTL_INDEX = 0x0008;
constexpr reg_field CLOCK_CNTL_INDEX_PLL_ADDR = {0, 6};
constexpr reg_field CLOCK_CNTL_INDEX_PLL_WR_EN = {7, 1};

constexpr uint32_t CLOCK_CNTL_DATA = 0x000C;

/* PLL registers (indices behind CLOCK_CNTL_INDEX) */
constexpr uint8_t VCLK_ECP_CNTL = 0x08;
constexpr reg_field VCLK_ECP_CNTL_ECP_DIV = {8, 2};      /* overlay clock divider code */
constexpr reg_field VCLK_ECP_CNTL_IGP_ECP_ON = {18, 1};  /* set on integrated chips */

constexpr uint8_t MCLK_CNTL = 0x12;
constexpr reg_field MCLK_CNTL_FORCE_ON = {16, 6};        /* held on during an engine reset */

/* ---- Status, configuration and monitors --------------------------------- */

constexpr uint32_t BIOS_4_SCRATCH = 0x0020;
/* Monitors on the DVI port */
constexpr reg_field BIOS_4_SCRATCH_DVI_LCD = {2, 1};
constexpr reg_field BIOS_4_SCRATCH_DVI_DFP = {3, 1};
constexpr reg_field BIOS_4_SCRATCH_DVI_CTV = {4, 1};
constexpr reg_field BIOS_4_SCRATCH_DVI_STV = {5, 1};
constexpr reg_field BIOS_4_SCRATCH_DVI_CRT = {9, 1};
/* Monitors on the CRT port */
constexpr reg_field BIOS_4_SCRATCH_CRT_CRT = {1, 1};
constexpr reg_field BIOS_4_SCRATCH_CRT_LCD = {10, 1};
constexpr reg_field BIOS_4_SCRATCH_CRT_DFP = {11, 1};
constexpr reg_field BIOS_4_SCRATCH_CRT_CTV = {12, 1};
constexpr reg_field BIOS_4_SCRATCH_CRT_STV = {13, 1};

constexpr uint32_t GEN_INT_STATUS = 0x0044;
constexpr reg_field GEN_INT_STATUS_VSYNC = {2, 1};       /* set at each vertical sync; writing 1 clears */

constexpr uint32_t CRTC_GEN_CNTL = 0x0050;
constexpr reg_field CRTC_GEN_CNTL_DBL_SCAN = {0, 1};
constexpr reg_field CRTC_GEN_CNTL_INTERLACE = {1, 1};
constexpr reg_field CRTC_GEN_CNTL_PIX_WIDTH = {8, 4};    /* desktop pixel-format code */
/* Pixel-format codes; every other code is read as a 32 bpp desktop, and
 * only 6 is one (0 is the VGA text and planar modes). */
constexpr uint32_t CRTC_PIX_WIDTH_8BPP = 2;
constexpr uint32_t CRTC_PIX_WIDTH_15BPP = 3;
constexpr uint32_t CRTC_PIX_WIDTH_16BPP = 4;
constexpr uint32_t CRTC_PIX_WIDTH_24BPP = 5;
constexpr uint32_t CRTC_PIX_WIDTH_32BPP = 6;

constexpr uint32_t RBBM_SOFT_RESET = 0x00F0;
constexpr reg_field RBBM_SOFT_RESET_ENGINE = {0, 8};     /* pulsed by the engine reset */

constexpr uint32_t CONFIG_MEMSIZE = 0x00F8;
constexpr reg_field CONFIG_MEMSIZE_SIZE = {24, 5};       /* video memory in bytes, bits 24-28 */

/* ---- CRTCs ---------------------------------------------------------------- */

constexpr uint32_t CRTC_H_TOTAL_DISP = 0x0200;
constexpr reg_field CRTC_H_TOTAL_DISP_H_DISP = {16, 16}; /* width in units of 8 pixels, minus 1 */

constexpr uint32_t CRTC_V_TOTAL_DISP = 0x0208;
constexpr reg_field CRTC_V_TOTAL_DISP_V_DISP = {16, 16}; /* displayed lines, minus 1 */

constexpr uint32_t DISPLAY_BASE_ADDR = 0x023C;           /* desktop base in the card's address space */

constexpr uint32_t FP_GEN_CNTL = 0x0284;
constexpr reg_field FP_GEN_CNTL_PANEL_ON_CRT = {7, 1};   /* a digital flat panel drives the first port */

/* Printed beside BIOS_4_SCRATCH by the monitor detection, nothing more. */
constexpr uint32_t MONITOR_DIAG_0288 = 0x0288;

constexpr uint32_t CRTC2_H_TOTAL_DISP = 0x0300;
constexpr uint32_t CRTC2_V_TOTAL_DISP = 0x0308;

/* ---- Overlay 0 ------------------------------------------------------------ */

/* OV0_Y_X_START and OV0_Y_X_END */
constexpr reg_field OV0_Y_X_X = {0, 16};
constexpr reg_field OV0_Y_X_Y = {16, 16};

/* OV0_REG_LOAD_CNTL, the register-load lock: write 1 to request, bit 3
 * reads 1 once the overlay registers may be written, write 0 to let the
 * card take them. */
constexpr reg_field OV0_REG_LOAD_CNTL_LOCK = {0, 1};
constexpr reg_field OV0_REG_LOAD_CNTL_LOCK_READBACK = {3, 1};

/* OV0_SCALE_CNTL */
constexpr reg_field OV0_SCALE_CNTL_HORZ_PICK_NEAREST = {2, 1};
constexpr reg_field OV0_SCALE_CNTL_VERT_PICK_NEAREST = {3, 1};
constexpr reg_field OV0_SCALE_CNTL_SURFACE_FORMAT = {8, 4};
constexpr reg_field OV0_SCALE_CNTL_DEINTERLACE = {12, 1};
constexpr reg_field OV0_SCALE_CNTL_DOUBLE_BUFFER = {24, 1};
constexpr reg_field OV0_SCALE_CNTL_PRG_LOAD_START = {28, 1};
/* Bits the playback start always sets, and the word the overlay stop writes. */
constexpr uint32_t OV0_SCALE_CNTL_SHOW = 0x40008003;
constexpr uint32_t OV0_SCALE_CNTL_STOP = 0x80000000;

/* OV0_V_INC */
constexpr reg_field OV0_V_INC_V_INC = {8, 16};           /* 4.12 fixed point */

/* OV0_P1_V_ACCUM_INIT */
constexpr reg_field OV0_P1_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT = {0, 2};
constexpr reg_field OV0_P1_V_ACCUM_INIT_ACCUM = {15, 11};

/* OV0_P23_V_ACCUM_INIT */
constexpr reg_field OV0_P23_V_ACCUM_INIT_MAX_LN_IN_PER_LN_OUT = {0, 2};
constexpr reg_field OV0_P23_V_ACCUM_INIT_ACCUM = {15, 10};

/* OV0_P1_BLANK_LINES_AT_TOP */
constexpr reg_field OV0_P1_BLANK_LINES_AT_TOP_BLNK_LN_M1 = {0, 12};
constexpr reg_field OV0_P1_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1 = {16, 12};

/* OV0_P23_BLANK_LINES_AT_TOP */
constexpr reg_field OV0_P23_BLANK_LINES_AT_TOP_BLNK_LN_M1 = {0, 11};
constexpr reg_field OV0_P23_BLANK_LINES_AT_TOP_ACTIVE_LINES_M1 = {16, 11};

/* OV0_VID_BUF0_BASE_ADRS to OV0_VID_BUF5_BASE_ADRS: a 16-byte aligned
 * address below 256 MiB; bit 0 marks a chroma plane. */
constexpr reg_field OV0_VID_BUF_BASE_ADRS_ADDRESS = {4, 24};
constexpr reg_field OV0_VID_BUF_BASE_ADRS_CHROMA = {0, 1};

/* OV0_H_INC */
constexpr reg_field OV0_H_INC_P1 = {0, 14};              /* 4.12 fixed point */
constexpr reg_field OV0_H_INC_P23 = {16, 14};

/* OV0_STEP_BY */
constexpr reg_field OV0_STEP_BY_P1 = {0, 3};
constexpr reg_field OV0_STEP_BY_P23 = {8, 3};

/* OV0_P1_H_ACCUM_INIT */
constexpr reg_field OV0_P1_H_ACCUM_INIT_ACCUM = {15, 5};
constexpr reg_field OV0_P1_H_ACCUM_INIT_PRESHIFT = {28, 4};

/* OV0_P23_H_ACCUM_INIT */
constexpr reg_field OV0_P23_H_ACCUM_INIT_ACCUM = {15, 5};
constexpr reg_field OV0_P23_H_ACCUM_INIT_PRESHIFT = {28, 3};

/* OV0_P1_X_START_END, OV0_P2_X_START_END, OV0_P3_X_START_END */
constexpr reg_field OV0_X_START_END_END = {0, 11};
constexpr reg_field OV0_X_START_END_START = {16, 11};

/* OV0_FILTER_CNTL */
constexpr reg_field OV0_FILTER_CNTL_MODES = {0, 4};      /* all four set: no four-tap filtering */
constexpr reg_field OV0_FILTER_CNTL_NO_4TAP_VERT_Y = {2, 1};
constexpr reg_field OV0_FILTER_CNTL_NO_4TAP_VERT_UV = {3, 1};

/* OV0_FOUR_TAP_COEF_0 to OV0_FOUR_TAP_COEF_4: signed taps in two's
 * complement, 4 bits outside, 7 bits inside. */
constexpr reg_field OV0_FOUR_TAP_COEF_TAP0 = {0, 4};
constexpr reg_field OV0_FOUR_TAP_COEF_TAP1 = {8, 7};
constexpr reg_field OV0_FOUR_TAP_COEF_TAP2 = {16, 7};
constexpr reg_field OV0_FOUR_TAP_COEF_TAP3 = {24, 4};

/* OV0_KEY_CNTL words: keying off, keyed on the graphics colour, and the
 * word the overlay stop leaves. */
constexpr uint32_t OV0_KEY_CNTL_OFF = 0x111;
constexpr uint32_t OV0_KEY_CNTL_GRAPHICS_KEY = 0x121;
constexpr uint32_t OV0_KEY_CNTL_STOPPED = 0x20;

/* OV0_TEST */
constexpr reg_field OV0_TEST_SWAP_UV = {5, 1};

/* ---- Capture ---------------------------------------------------------------- */

constexpr uint32_t VID_BUFFER_CONTROL = 0x0900;
constexpr uint32_t FCP_CNTL = 0x0910;
constexpr uint32_t CAP0_TRIG_CNTL = 0x0950;

/* ---- Display ------------------------------------------------------------------ */

constexpr uint32_t DISP_TEST_DEBUG_CNTL = 0x0D10;

/* OV0_LIN_TRANS_A to OV0_LIN_TRANS_F, the colour conversion: one output
 * channel per pair of registers.  Coefficients are 15-bit two's complement
 * with 11 fraction bits, offsets 13-bit two's complement with 1 fraction
 * bit. */
/* A, C, E: luma coefficient and the coefficient of Cb */
constexpr reg_field OV0_LIN_TRANS_CB = {1, 15};
constexpr reg_field OV0_LIN_TRANS_LUMA = {17, 15};
/* B, D, F: the coefficient of Cr and the channel offset */
constexpr reg_field OV0_LIN_TRANS_OFFSET = {0, 13};
constexpr reg_field OV0_LIN_TRANS_CR = {17, 15};

/* Gamma segments (the first six are dumped, above): slope in bits 16-31,
 * offset in bits 0-15. */
constexpr uint32_t OV0_GAMMA_80_BF = 0x0E00;
constexpr uint32_t OV0_GAMMA_C0_FF = 0x0E04;
constexpr uint32_t OV0_GAMMA_100_13F = 0x0E08;
constexpr uint32_t OV0_GAMMA_140_17F = 0x0E0C;
constexpr uint32_t OV0_GAMMA_180_1BF = 0x0E10;
constexpr uint32_t OV0_GAMMA_1C0_1FF = 0x0E14;
constexpr uint32_t OV0_GAMMA_200_23F = 0x0E18;
constexpr uint32_t OV0_GAMMA_240_27F = 0x0E1C;
constexpr uint32_t OV0_GAMMA_280_2BF = 0x0E20;
constexpr uint32_t OV0_GAMMA_2C0_2FF = 0x0E24;
constexpr uint32_t OV0_GAMMA_300_33F = 0x0E28;
constexpr uint32_t OV0_GAMMA_340_37F = 0x0E2C;
constexpr reg_field OV0_GAMMA_OFFSET = {0, 16};
constexpr reg_field OV0_GAMMA_SLOPE = {16, 16};

constexpr uint32_t DISP_MERGE_CNTL = 0x0D60;
/* Merge words: graphics over video, and blended by the desktop's alpha. */
constexpr uint32_t DISP_MERGE_CNTL_OPAQUE = 0xFFFF0000;
constexpr uint32_t DISP_MERGE_CNTL_ALPHA = 0xFFFF0001;

/* ---- Command FIFO and 2D engine -------------------------------------------- */

constexpr uint32_t RBBM_STATUS = 0x0E40;
constexpr reg_field RBBM_STATUS_FIFO_FREE = {0, 7};      /* free command-FIFO entries */
constexpr reg_field RBBM_STATUS_ACTIVE = {31, 1};        /* engine busy */

constexpr uint32_t DP_GUI_MASTER_CNTL = 0x146C;
/* Bits the engine re-initialisation sets. */
constexpr uint32_t DP_GUI_MASTER_CNTL_ENGINE_DEFAULTS = 0x30D0;

constexpr uint32_t DP_BRUSH_BKGD_CLR = 0x1478;
constexpr uint32_t DP_BRUSH_FRGD_CLR = 0x147C;
constexpr uint32_t DP_SRC_FRGD_CLR = 0x15D8;
constexpr uint32_t DP_SRC_BKGD_CLR = 0x15DC;
constexpr uint32_t DST_LINE_START = 0x1600;
constexpr uint32_t DST_LINE_END = 0x1604;

constexpr uint32_t DP_DATATYPE = 0x16C4;
constexpr reg_field DP_DATATYPE_BIT29 = {29, 1};         /* cleared by the re-initialisation */

constexpr uint32_t DP_WRITE_MASK = 0x16CC;

constexpr uint32_t DEFAULT_PITCH_OFFSET = 0x16E0;
constexpr reg_field DEFAULT_PITCH_OFFSET_OFFSET = {0, 22};
constexpr reg_field DEFAULT_PITCH_OFFSET_PITCH = {22, 8}; /* desktop pitch in 64-byte units */
constexpr reg_field DEFAULT_PITCH_OFFSET_TILE = {30, 2};

constexpr uint32_t DEFAULT_SC_BOTTOM_RIGHT = 0x16E8;
constexpr reg_field DEFAULT_SC_RIGHT = {0, 13};
constexpr reg_field DEFAULT_SC_BOTTOM = {16, 13};

constexpr uint32_t RB2D_DSTCACHE_MODE = 0x3428;

constexpr uint32_t RB2D_DSTCACHE_CTLSTAT = 0x342C;
constexpr reg_field RB2D_DSTCACHE_CTLSTAT_FLUSH = {0, 4};
constexpr reg_field RB2D_DSTCACHE_CTLSTAT_BUSY = {31, 1};

} // namespace radeon_vid

#endif /* OVERLAY_DRIVERS_RADEON_RADEON_REGISTERS_H */
