// SPDX-License-Identifier: LGPL-2.1-or-later
// Register values and their fields, both ways, per family: the text a value
// decodes to, and the value that text encodes back to.
#include <gtest/gtest.h>

#include "tools/trace_decode/field_text.h"
#include "tests/trace_decode/register_lookup.h"

namespace sorva::trace_decode {
namespace {

using testing::register_named;

// Checks the conversion between register values and field text against the Radeon and NVIDIA
// tables. Each row of field_cases is looked up by family and name, decoded with fields_text and
// encoded again with parse_fields, so one row tests both directions. Other tests cover field text
// that must be refused and the text of a single field's value. The last one checks that names and
// offsets are unique within a family, which the lookups by name rely on.
struct FieldCase {
    const char *family;
    const char *name;
    uint32_t value;
    // The exact text, with fields in the order fields_text prints them; parse_fields must also
    // accept the decimal reading in brackets.
    const char *fields;
};

// In the first row the low half 0x27D8 is 10200, and 10200 / 4096 = 2.4902. In the second, format
// 0xB is YUY2, and the bits 0x8000 and 0x3, which no field covers, are gathered in
// other=0x00008003. Signed fields are sign-extended: the brightness 0xFE0C is 65036 - 65536 =
// -500, and a four-bit tap of 0xF is -1.
const FieldCase field_cases[] = {
    // Radeon: fixed point, flags, enumerations, addresses, signed taps and
    // coefficients, bits no field covers, an unknown enumeration value.
    {"radeon", "OV0_H_INC", 0x09F627D8, "P1=0x27D8 (2.4902) P23=0x09F6 (0.6226)"},
    {"radeon", "OV0_SCALE_CNTL", 0x40009B03, "SURFACE_FORMAT=YUY2 DEINTERLACE SCALE_EN other=0x00008003"},
    {"radeon", "OV0_SCALE_CNTL", 0x80000500, "SURFACE_FORMAT=0x5 SOFT_RESET"},
    {"radeon", "OV0_KEY_CNTL", 0x00000121, "VIDEO_KEY_FN=TRUE GRAPHIC_KEY_FN=EQ CMP_MIX_SEL=AND"},
    {"radeon", "OV0_VID_BUF1_BASE_ADRS", 0x01F60001, "CHROMA ADDRESS=0x01F60000"},
    {"radeon", "OV0_FOUR_TAP_COEF_0", 0x0E1F300F, "TAP0=-1 TAP1=48 TAP2=31 TAP3=-2"},
    {"radeon", "OV0_LIN_TRANS_B", 0x199018FE, "OFFSET=0x18FE (-897) CR=0x0CC8 (1.5977)"},
    {"radeon", "OV0_Y_X_START", 0x00840048, "X=72 Y=132"},
    {"radeon", "CRTC_GEN_CNTL", 0x00000603, "DBL_SCAN INTERLACE PIX_WIDTH=32BPP"},
    {"radeon", "CLOCK_CNTL_INDEX", 0x00000088, "PLL_ADDR=VCLK_ECP_CNTL PLL_WR_EN"},
    {"radeon", "PLL.VCLK_ECP_CNTL", 0x00040203, "VCLK_SRC_SEL=0x3 ECP_DIV=2 IGP_ECP_ON"},
    {"radeon", "RBBM_STATUS", 0x80000040, "CMDFIFO_AVAIL=64 GUI_ACTIVE"},
    // NVIDIA: both overlay classes, the CRTC behind its index, signed terms.
    {"nvidia", "PVIDEO_FORMAT0", 0x00110500, "PITCH=1280 COLOR=YUY2 COLOR_KEY"},
    {"nvidia", "PVIDEO_LUMINANCE0", 0xFE0C1000, "CONTRAST=0x1000 (1) BRIGHTNESS=-500"},
    {"nvidia", "PVIDEO_CHROMINANCE0", 0x0000F002, "COS=-4094 SIN=0"},
    {"nvidia", "PVIDEO_DS_DX0", 0x00280000, "STEP=0x00280000 (2.5)"},
    {"nvidia", "PVIDEO_POINT_OUT0", 0x00840040, "X=64 Y=132"},
    {"nvidia", "PVIDEO_NV04_SCALE", 0x161C140C, "X=0x140C (2.5059) Y=0x161C (2.7637)"},
    {"nvidia", "PVIDEO_NV04_CONTROL", 0x00000111, "ON COLOR_KEY COLOR=YUY2"},
    {"nvidia", "PVIDEO_NV04_SU_STATE", 0x00010000, "BUFFER=1"},
    {"nvidia", "PCIO_CRTC_INDEX", 0x28, "INDEX=PIXEL"},
    {"nvidia", "CRTC.PIXEL", 0x02, "FORMAT=16BPP"},
    {"nvidia", "SEQ.LOCK", 0x57, "KEY=UNLOCK"},
    {"nvidia", "PMC_BOOT_0", 0x040000A1, "REVISION=0xA1 ARCHITECTURE=0x40"},
};

TEST(FieldText, ValuesDecodeToTheirFieldsAndBack)
{
    for (const FieldCase &c : field_cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.name);
        // family_table returns null for a family it does not know, so a row must name radeon or
        // nvidia.
        const RegisterInfo &info = register_named(*family_table(c.family), c.name);
        EXPECT_EQ(fields_text(info, c.value), c.fields);
        // Getting the same value back shows that the text lost no bit. Unnamed enumeration values,
        // such as SURFACE_FORMAT=0x5, and uncovered bits must therefore be spelled out.
        EXPECT_EQ(parse_fields(info, c.fields), c.value);
    }
}

TEST(FieldText, RefusesFieldsTheRegisterCannotHold)
{
    // All of these registers are looked up in the Radeon table, so the rows carry no family.
    const struct {
        const char *name;
        const char *fields;
    } refused[] = {
        {"OV0_H_INC", "P1=0x4000"},              // 15 bits into 14
        {"OV0_H_INC", "WIDTH=1"},                // no such field
        {"OV0_SCALE_CNTL", "SURFACE_FORMAT=YV12"},  // no such value
        {"OV0_SCALE_CNTL", "SCALE_EN=2"},        // a flag holds 0 or 1
        {"OV0_SCALE_CNTL", "SURFACE_FORMAT"},    // a number needs its value
        {"OV0_FOUR_TAP_COEF_0", "TAP0=-9"},      // below -8 in 4 bits
        {"OV0_VID_BUF0_BASE_ADRS", "ADDRESS=0x01F60008"},  // not 16-byte aligned
        {"OV0_SCALE_CNTL", "other=0x00000100"},  // a bit a field covers
    };
    const FamilyTable &radeon = radeon_table();
    for (const auto &c : refused) {
        SCOPED_TRACE(c.fields);
        // A value that does not fit is refused outright, not masked or shortened; otherwise 0x4000
        // in the 14-bit P1 would silently become 0.
        EXPECT_EQ(parse_fields(register_named(radeon, c.name), c.fields), std::nullopt);
    }
}

TEST(FieldText, AFieldsValueAloneNamesNothingElse)
{
    // The value has bits set, yet the text is empty: not even other= is printed for this register.
    EXPECT_EQ(fields_text(register_named(radeon_table(), "OV0_DEINTERLACE_PATTERN"), 0x900AAAAA), "");
    const RegisterInfo &scale = register_named(radeon_table(), "OV0_SCALE_CNTL");
    // Fields are picked by their position in the table, so reordering the fields of this register
    // breaks these checks. Index 2 is the surface format, where 11 is YUY2.
    EXPECT_EQ(field_value_text(scale.fields[2], 11), "YUY2");
    EXPECT_EQ(field_value_text(scale.fields[0], 1), "1");
    const RegisterInfo &h_inc = register_named(radeon_table(), "OV0_H_INC");
    // The number in brackets is the fixed-point reading, 0x1000 / 4096 = 1.
    EXPECT_EQ(field_value_text(h_inc.fields[0], 0x1000), "0x1000 (1)");
}

TEST(FamilyTables, EveryRegisterHasOneNameAndOneOffset)
{
    for (const FamilyTable *table : {&radeon_table(), &nvidia_table()}) {
        // Starting j behind i compares each pair once and no register with itself. A name or
        // offset that occurred twice would make a lookup ambiguous.
        for (size_t i = 0; i < table->registers.size(); ++i)
            for (size_t j = i + 1; j < table->registers.size(); ++j) {
                EXPECT_NE(table->registers[i].offset, table->registers[j].offset) << table->registers[j].name;
                EXPECT_NE(table->registers[i].name, table->registers[j].name);
            }
    }
    EXPECT_EQ(family_table("matrox"), nullptr);
}

}  // namespace
}  // namespace sorva::trace_decode
