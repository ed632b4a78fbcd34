/* Mapping of physical ranges into the process. */
#ifndef HWACCESS_PHYSMEM_H
#define HWACCESS_PHYSMEM_H

#include <stdint.h>

/* The linear address of the 4096-byte page that holds base, or NULL. */
void *map_phys_mem(uint32_t base, uint32_t size);
/* Releases one mapping's share of the list of live mappings. */
void unmap_phys_mem(void *base, uint32_t size);
/* Memory type request for a range (1: write-combining); 0. */
int mtrr_set_type(uint32_t base, uint32_t size, int type);

#endif /* HWACCESS_PHYSMEM_H */
