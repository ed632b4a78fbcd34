#include "hwaccess/mmio.h"

struct mmio_trap_s mmio_trap = {0, 0, 0, 0};

extern "C" void sorva_set_mmio_trap(uintptr_t base, uintptr_t span, sorva_mmio_trap_fn fn, void *ctx)
{
    mmio_trap.span = 0;
    mmio_trap.base = base;
    mmio_trap.fn = fn;
    mmio_trap.ctx = ctx;
    mmio_trap.span = fn ? span : 0;
}
