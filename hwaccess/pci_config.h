/* SPDX-License-Identifier: LGPL-2.1-or-later */
/*
 * Snapshot of one function's configuration header, as the PCI scan reads it.
 * The members lie at their configuration-space offsets, each register also
 * reachable as the bytes or halves of the standard header layout.
 */
#ifndef HWACCESS_PCI_CONFIG_H
#define HWACCESS_PCI_CONFIG_H

#include <stddef.h>
#include <stdint.h>

#include "hwaccess/pci.h"

/* Unnamed structs inside the unions give the header's field names directly. */
#if defined(__GNUC__)
#define PCI_FIELDS __extension__ struct
#else
#define PCI_FIELDS struct
#endif

typedef struct pci_config_reg_s {
    union {
        uint32_t device_vendor;
        PCI_FIELDS { uint16_t vendor; uint16_t device; };
    } dv_id;
    union {
        uint32_t status_command;
        PCI_FIELDS { uint16_t command; uint16_t status; };
    } stat_cmd;
    union {
        uint32_t class_revision;
        PCI_FIELDS { uint8_t rev_id; uint8_t prog_if; uint8_t sub_class; uint8_t base_class; };
    } class_rev;
    union {
        uint32_t bist_header_latency_cache;
        PCI_FIELDS { uint8_t cache_line_size; uint8_t latency_timer; uint8_t header_type; uint8_t bist; };
    } bhlc;
    union {
        PCI_FIELDS {
            uint32_t dv_base0;
            uint32_t dv_base1;
            uint32_t dv_base2;
            uint32_t dv_base3;
            uint32_t dv_base4;
            uint32_t dv_base5;
        };
        PCI_FIELDS {
            uint32_t bg_rsrvd[2];
            uint8_t primary_bus_number;
            uint8_t secondary_bus_number;
            uint8_t subordinate_bus_number;
            uint8_t secondary_latency_timer;
            uint8_t io_base;
            uint8_t io_limit;
            uint16_t secondary_status;
            uint16_t mem_base;
            uint16_t mem_limit;
            uint16_t prefetch_mem_base;
            uint16_t prefetch_mem_limit;
        };
    } bc;
    uint32_t rsvd1;
    uint32_t rsvd2;
    uint32_t _baserom;
    uint32_t rsvd3;
    uint32_t rsvd4;
    union {
        uint32_t max_min_ipin_iline;
        PCI_FIELDS { uint8_t int_line; uint8_t int_pin; uint8_t min_gnt; uint8_t max_lat; };
    } mmii;
    union {
        uint32_t user_config;
        PCI_FIELDS { uint8_t user_config_0; uint8_t user_config_1; uint8_t user_config_2; uint8_t user_config_3; };
    } uc;
    int32_t pcibus;
    int32_t pcicard;
    int32_t pcifunc;
} pci_config_reg_s;

#undef PCI_FIELDS

static_assert(offsetof(pci_config_reg_s, bhlc.header_type) == 0x0E, "header type at 0x0E");
static_assert(offsetof(pci_config_reg_s, bc.secondary_bus_number) == 0x19, "secondary bus at 0x19");
static_assert(offsetof(pci_config_reg_s, bc.prefetch_mem_limit) == 0x26, "bridge fields end at 0x28");
static_assert(offsetof(pci_config_reg_s, _baserom) == 0x30, "expansion ROM at 0x30");
static_assert(offsetof(pci_config_reg_s, mmii.max_lat) == 0x3F, "interrupt register at 0x3C");
static_assert(offsetof(pci_config_reg_s, pcibus) == 0x44, "header ends with user_config at 0x40");

/* Byte offsets of the header registers in configuration space, taken from
 * the layout above: the scan, the virtual bus and the test host all place
 * and find registers through these. */
#define PCI_CFG_VENDOR_ID offsetof(pci_config_reg_s, dv_id.vendor)
#define PCI_CFG_DEVICE_ID offsetof(pci_config_reg_s, dv_id.device)
#define PCI_CFG_COMMAND offsetof(pci_config_reg_s, stat_cmd.command)
#define PCI_CFG_CLASS_REVISION offsetof(pci_config_reg_s, class_rev)
#define PCI_CFG_BHLC offsetof(pci_config_reg_s, bhlc)
#define PCI_CFG_HEADER_TYPE offsetof(pci_config_reg_s, bhlc.header_type)
#define PCI_CFG_BASE_ADDRESS(n) (offsetof(pci_config_reg_s, bc.dv_base0) + 4u * (n))
#define PCI_CFG_PRIMARY_BUS offsetof(pci_config_reg_s, bc.primary_bus_number)
#define PCI_CFG_SECONDARY_BUS offsetof(pci_config_reg_s, bc.secondary_bus_number)
#define PCI_CFG_SUBORDINATE_BUS offsetof(pci_config_reg_s, bc.subordinate_bus_number)
#define PCI_CFG_ROM_ADDRESS offsetof(pci_config_reg_s, _baserom)
#define PCI_CFG_INTERRUPT offsetof(pci_config_reg_s, mmii)
#define PCI_CFG_USER_CONFIG offsetof(pci_config_reg_s, uc)
#define PCI_CFG_BASE_ADDRESS_COUNT 6

/* Header type bit 7: the device has more functions than function 0. */
#define PCI_HEADER_MULTI_FUNCTION 0x80
#define PCI_HEADER_TYPE_BRIDGE 0x01

/* Class codes: base class << 16 | sub-class << 8 | programming interface;
 * the class/revision register holds them above the revision byte. */
#define PCI_CLASS_CODE_HOST_BRIDGE 0x060000u
#define PCI_CLASS_CODE_PCI_BRIDGE 0x060400u
#define PCI_CLASS_CODE_DISPLAY 0x030000u

/* Appends the record for one snapshot; nothing once PCI_MAX_CARDS are held. */
void identify_card(const pci_config_reg_s *pcr, pciinfo_s *pci_lst, unsigned *pcicards);

#endif /* HWACCESS_PCI_CONFIG_H */
