/*
 * Register accessors.  Each is one volatile access of its width at base +
 * offset, in program order.  The only extra work on real hardware is one
 * compare against the trap window, which is empty unless a virtual machine
 * owns register windows; then an access inside it goes to the card model.
 */
#ifndef HWACCESS_MMIO_H
#define HWACCESS_MMIO_H

#include <stdint.h>

#include <sorva/host.h>

struct mmio_trap_s {
    uintptr_t base;
    uintptr_t span;
    sorva_mmio_trap_fn fn;
    void *ctx;
};

extern struct mmio_trap_s mmio_trap;

static inline int mmio_trapped(uintptr_t address)
{
    return __builtin_expect(address - mmio_trap.base < mmio_trap.span, 0) != 0;
}

static inline uint32_t mmio_read32(const volatile void *base, uint32_t offset)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (mmio_trapped(address))
        return mmio_trap.fn(mmio_trap.ctx, address, 32, 0, 0);
    return *(const volatile uint32_t *)address;
}

static inline void mmio_write32(volatile void *base, uint32_t offset, uint32_t value)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (mmio_trapped(address)) {
        mmio_trap.fn(mmio_trap.ctx, address, 32, 1, value);
        return;
    }
    *(volatile uint32_t *)address = value;
}

static inline uint8_t mmio_read8(const volatile void *base, uint32_t offset)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (mmio_trapped(address))
        return (uint8_t)mmio_trap.fn(mmio_trap.ctx, address, 8, 0, 0);
    return *(const volatile uint8_t *)address;
}

static inline void mmio_write8(volatile void *base, uint32_t offset, uint8_t value)
{
    uintptr_t address = (uintptr_t)base + offset;
    if (mmio_trapped(address)) {
        mmio_trap.fn(mmio_trap.ctx, address, 8, 1, value);
        return;
    }
    *(volatile uint8_t *)address = value;
}

#endif /* HWACCESS_MMIO_H */
