/* SPDX-License-Identifier: LGPL-2.1-or-later */
/* The lines of the kernel's text files the Linux host services read to
 * name what holds a card: /proc/iomem and /proc/locks. */
#ifndef HWACCESS_HOST_LINUX_PROC_LINES_H
#define HWACCESS_HOST_LINUX_PROC_LINES_H

#include <stddef.h>

/* "  e0000000-e05fffff : vesafb": 1 with the range and the name (cut to
 * room - 1 bytes, room > 0), 0 for any other line. */
int parse_iomem_line(const char *line, unsigned long long *start, unsigned long long *end, char *name, size_t room);

/* A lock of /proc/locks ("1: FLOCK  ADVISORY  WRITE 1234 00:17:5678 0 EOF"):
 * 1 with its kind ("FLOCK", cut to room - 1 bytes, room > 0), the holding
 * process and the file's device and inode; 0 for any other line. */
struct proc_lock_s {
    char kind[16];
    long pid;
    unsigned dev_major, dev_minor;
    unsigned long inode;
};
int parse_lock_line(const char *line, struct proc_lock_s *lock);

#endif /* HWACCESS_HOST_LINUX_PROC_LINES_H */
