// SPDX-License-Identifier: LGPL-2.1-or-later
#include "hwaccess/host/linux_proc_lines.h"

#include <stdio.h>
#include <string.h>

// Both parsers let sscanf match a kernel line's layout and succeed only when each wanted field
// converted.
int parse_iomem_line(const char *line, unsigned long long *start, unsigned long long *end, char *name, size_t room)
{
    char text[128];
    if (room == 0 || sscanf(line, " %llx-%llx : %127[^\n]", start, end, text) != 3)
        return 0;
    snprintf(name, room, "%s", text);
    return 1;
}

int parse_lock_line(const char *line, struct proc_lock_s *lock)
{
    memset(lock, 0, sizeof *lock);
    // The %* fields are skipped and not counted, hence 5; %15s leaves room for kind's terminator.
    return sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%lu", lock->kind, &lock->pid, &lock->dev_major,
                  &lock->dev_minor, &lock->inode) == 5;
}
