/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Video memory is mapped write-combining on the hardware: a client's pixel
 * stores may still sit in the processor's write-combining buffers, unordered
 * with the register stores that follow them, when a call programs the card
 * to show the frame.  A store fence before those register stores makes
 * every earlier store visible to the card first.
 */
#ifndef HWACCESS_STORE_FENCE_H
#define HWACCESS_STORE_FENCE_H

/* Always inlined: the fence is an instruction of the call that shows the
 * frame, in every build. */
static inline __attribute__((always_inline)) void video_memory_store_fence(void)
{
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_sfence();
#else
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
#endif
}

#endif /* HWACCESS_STORE_FENCE_H */
