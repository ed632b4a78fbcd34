/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Register accessors.  Each is one volatile access of its width at base +
 * offset, in program order.  The only extra work on real hardware is one
 * load and test of a flag that is clear unless a virtual machine owns
 * register windows; then the access takes the out-of-line road, which hands
 * it to the card model when it falls inside the trap window.
 */
#ifndef HWACCESS_MMIO_H
#define HWACCESS_MMIO_H

#include <stdint.h>

#include <sorva/export.h>

/*
 * Register window trap: an access by the register accessors that falls
 * inside [base, base + span) is handed to fn instead of memory.  Only a
 * virtual machine sets one; span 0 (the default) traps nothing.  No client
 * may set it: the shared library exports the setter under the private
 * version SORVA_PRIVATE, for the virtual machine's shared library alone.
 */
typedef uint32_t (*sorva_mmio_trap_fn)(void *ctx, uintptr_t address, unsigned width, int is_write,
                                       uint32_t value);
extern "C" SORVA_API void sorva_set_mmio_trap(uintptr_t base, uintptr_t span, sorva_mmio_trap_fn fn, void *ctx);

struct mmio_trap_s {
    uintptr_t base;
    uintptr_t span;
    sorva_mmio_trap_fn fn;
    void *ctx;
};

/* The trap window, and a flag that is set while it is not empty (a bool,
 * which a 32-bit register store cannot alias, so the test stays out of
 * loops of stores). */
extern struct mmio_trap_s mmio_trap;
extern bool mmio_trap_active;

uint32_t mmio_slow_read(uintptr_t address, unsigned width);
void mmio_slow_write(uintptr_t address, unsigned width, uint32_t value);

static inline uint32_t mmio_read32(const volatile void *base, uint32_t offset)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (__builtin_expect(mmio_trap_active, 0))
        return mmio_slow_read(address, 32);
    return *(const volatile uint32_t *)address;
}

static inline void mmio_write32(volatile void *base, uint32_t offset, uint32_t value)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (__builtin_expect(mmio_trap_active, 0))
        mmio_slow_write(address, 32, value);
    else
        *(volatile uint32_t *)address = value;
}

static inline uint8_t mmio_read8(const volatile void *base, uint32_t offset)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (__builtin_expect(mmio_trap_active, 0))
        return (uint8_t)mmio_slow_read(address, 8);
    return *(const volatile uint8_t *)address;
}

static inline void mmio_write8(volatile void *base, uint32_t offset, uint8_t value)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (__builtin_expect(mmio_trap_active, 0))
        mmio_slow_write(address, 8, value);
    else
        *(volatile uint8_t *)address = value;
}

#endif /* HWACCESS_MMIO_H */
