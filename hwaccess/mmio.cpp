// SPDX-License-Identifier: LGPL-2.1-or-later
#include "hwaccess/mmio.h"

struct mmio_trap_s mmio_trap = {0, 0, 0, 0};
bool mmio_trap_active = false;

static int trapped(uintptr_t address)
{
    // Unsigned wrap checks both bounds at once: with base 0x1000 and span 0x100, 0x10FF gives
    // 0xFF, inside, while 0x0FFF wraps to a huge value.
    return address - mmio_trap.base < mmio_trap.span;
}

uint32_t mmio_slow_read(uintptr_t address, unsigned width)
{
    if (trapped(address))
        return mmio_trap.fn(mmio_trap.ctx, address, width, 0, 0);
    if (width == 8)
        return *(const volatile uint8_t *)address;
    return *(const volatile uint32_t *)address;
}

void mmio_slow_write(uintptr_t address, unsigned width, uint32_t value)
{
    if (trapped(address))
        mmio_trap.fn(mmio_trap.ctx, address, width, 1, value);
    else if (width == 8)
        *(volatile uint8_t *)address = (uint8_t)value;
    else
        *(volatile uint32_t *)address = value;
}

extern "C" void sorva_set_mmio_trap(uintptr_t base, uintptr_t span, sorva_mmio_trap_fn fn, void *ctx)
{
    mmio_trap.base = base;
    mmio_trap.fn = fn;
    mmio_trap.ctx = ctx;
    // A null fn empties the window, so no address matches and fn is not called.
    mmio_trap.span = fn ? span : 0;
    mmio_trap_active = mmio_trap.span != 0;
}
