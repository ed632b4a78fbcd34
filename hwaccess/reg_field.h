/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Bit fields of card registers.  A register header lists each register
 * with its fields beneath it as constexpr reg_field values; drivers and
 * card models compose and take apart register words only through these
 * helpers, so that a field's position is written down once.
 *
 *   constexpr reg_field OV0_SCALE_CNTL_SURFACE_FORMAT = {8, 4};
 *   word |= field_put(OV0_SCALE_CNTL_SURFACE_FORMAT, surf_id);
 */
#ifndef HWACCESS_REG_FIELD_H
#define HWACCESS_REG_FIELD_H

#include <stdint.h>

struct reg_field {
    uint8_t shift; /* lowest bit */
    uint8_t width; /* bits, 1 to 32 */
};

/* The field's bits in place. */
constexpr uint32_t field_mask(reg_field f)
{
    return (f.width >= 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1u)) << f.shift;
}

/* The field's value in a register word. */
constexpr uint32_t field_get(reg_field f, uint32_t word)
{
    return (word & field_mask(f)) >> f.shift;
}

/* The field's value read as a two's-complement number of its width. */
constexpr int32_t field_get_signed(reg_field f, uint32_t word)
{
    return (int32_t)((int64_t)(field_get(f, word) ^ (1u << (f.width - 1))) - ((int64_t)1 << (f.width - 1)));
}

/* value moved into the field; bits the field cannot hold are dropped. */
constexpr uint32_t field_put(reg_field f, uint32_t value)
{
    return (value << f.shift) & field_mask(f);
}

/* word with the field replaced by value. */
constexpr uint32_t field_set(reg_field f, uint32_t word, uint32_t value)
{
    return (word & ~field_mask(f)) | field_put(f, value);
}

/* Whether value can be held by the field without losing bits. */
constexpr bool field_fits(reg_field f, uint32_t value)
{
    return (field_mask(f) >> f.shift) >= value;
}

/* A one-bit field as a mask. */
constexpr uint32_t bit(unsigned n)
{
    return 1u << n;
}

#endif /* HWACCESS_REG_FIELD_H */
