// SPDX-License-Identifier: LGPL-2.1-or-later
// The compiled-in PCI name table against the vendored pci.ids, read here by
// a parser of its own, and the lookup rules.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "hwaccess/pci_ids/pci_id_table.h"
#include "hwaccess/pci_names.h"

namespace {

// The map keeps devices in ascending id order whatever their order in the file, which is the order
// the compiled table must have.
struct FileVendor {
    std::string name;
    std::map<unsigned, std::string> devices;
};

// Non-ASCII names of this edition and the spelling the table must carry.
const std::map<std::string, std::string> kAsciiSpellings = {
    {"Hilscher Gesellschaft f\xC3\xBCr Systemautomation mbH", "Hilscher Gesellschaft fur Systemautomation mbH"},
};

// Plain ASCII names pass through unchanged. The loop variable is unsigned because a signed char
// would hold bytes such as 0xC3 as negative numbers, and the test against 0x80 would miss them.
std::string expected_spelling(const std::string &name)
{
    for (unsigned char c : name)
        if (c >= 0x80) {
            auto it = kAsciiSpellings.find(name);
            // A name without a known spelling becomes a marker text, so the comparison with the
            // table fails and shows which name needs an entry.
            return it != kAsciiSpellings.end() ? it->second : "<no ASCII spelling known: " + name + ">";
        }
    return name;
}

const std::map<unsigned, FileVendor> &vendored_list()
{
    // The file is parsed on the first call only, and later calls share the result.
    static const std::map<unsigned, FileVendor> list = [] {
        std::map<unsigned, FileVendor> out;
        std::ifstream in(SORVA_PCI_IDS_FILE);
        // regex_match must cover the whole line. A subsystem line has a second tab where the
        // device pattern wants a hex digit, so it matches neither pattern and is passed over.
        const std::regex vendor_line("([0-9a-f]{4})  (.+)");
        const std::regex device_line("\t([0-9a-f]{4})  (.+)");
        // Points into the map at the vendor whose devices are being read; inserting into a
        // std::map does not move existing elements.
        FileVendor *vendor = nullptr;
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (line.rfind("C ", 0) == 0)
                vendor = nullptr; // the class section runs to the end of the file
            else if (std::regex_match(line, m, vendor_line))
                vendor = &(out[static_cast<unsigned>(std::stoul(m[1], nullptr, 16))] = {expected_spelling(m[2]), {}});
            else if (vendor && std::regex_match(line, m, device_line))
                vendor->devices[static_cast<unsigned>(std::stoul(m[1], nullptr, 16))] = expected_spelling(m[2]);
        }
        return out;
    }();
    return list;
}

TEST(PciIdTable, HoldsEveryVendorAndDeviceOfTheVendoredListInOrder)
{
    const auto &file = vendored_list();
    // An unreadable file gives an empty map, and the tests that loop over it would then pass
    // without checking anything.
    ASSERT_GT(file.size(), 2000u) << "vendored list not read";
    ASSERT_EQ(vendor_ids_count, file.size());
    unsigned row = 0;
    for (const auto &[vid, vendor] : file) {
        // Table and map are walked side by side. The equal counts asserted above keep row inside
        // the table.
        const vendor_id_s &v = vendor_ids[row++];
        ASSERT_EQ(v.id, vid);
        EXPECT_STREQ(v.name, vendor.name.c_str());
        const device_id_s *d = v.dev_list;
        for (const auto &[did, name] : vendor.devices) {
            // This has to stop the test: after a mismatch d may already be at the end row, and
            // further steps would leave the list.
            ASSERT_EQ(d->id, did) << "vendor " << std::hex << vid;
            ASSERT_NE(d->name, nullptr);
            EXPECT_STREQ(d->name, name.c_str());
            d++;
        }
        EXPECT_EQ(d->id, PCI_ID_LIST_END) << "vendor " << std::hex << vid;
        EXPECT_EQ(d->name, nullptr) << "vendor " << std::hex << vid;
    }
}

TEST(PciIdTable, TextsArePlainAscii)
{
    for (unsigned i = 0; i < vendor_ids_count; i++) {
        for (const char *p = vendor_ids[i].name; *p; p++)
            ASSERT_TRUE(*p >= 0x20 && *p < 0x7F) << vendor_ids[i].name;
        // The null name ends the walk, not an id, since FFFF can be a real row.
        for (const device_id_s *d = vendor_ids[i].dev_list; d->name; d++)
            for (const char *p = d->name; *p; p++)
                ASSERT_TRUE(*p >= 0x20 && *p < 0x7F) << d->name;
    }
}

TEST(PciNames, EveryListedDeviceIsFoundByName)
{
    for (const auto &[vid, vendor] : vendored_list()) {
        EXPECT_STREQ(pci_vendor_name(static_cast<int>(vid)), vendor.name.c_str());
        for (const auto &[did, name] : vendor.devices) {
            // The table holds FFFF devices, but the lookup never returns them, so they are left
            // out here and checked in a test of their own.
            if (did != 0xFFFF) {
                EXPECT_STREQ(pci_device_name(static_cast<int>(vid), static_cast<int>(did)), name.c_str());
            }
        }
    }
}

TEST(PciNames, KnownNamesOfThisEdition)
{
    // These names are spelled out by hand, so they would catch a mistake shared by the parser
    // above and the generator. They must be updated along with the vendored list.
    EXPECT_STREQ(pci_vendor_name(0x1002), "Advanced Micro Devices, Inc. [AMD/ATI]");
    EXPECT_STREQ(pci_vendor_name(0x10DE), "NVIDIA Corporation");
    EXPECT_STREQ(pci_vendor_name(0x12D2), "NVidia / SGS Thomson (Joint Venture)");
    EXPECT_STREQ(pci_vendor_name(0xFFFF), "Illegal Vendor ID");
    EXPECT_STREQ(pci_device_name(0x1002, 0x5144), "R100 [Radeon 7200 / All-In-Wonder Radeon]");
    EXPECT_STREQ(pci_device_name(0x1002, 0x5157), "RV200 [Radeon 7500/7500 LE]");
    EXPECT_STREQ(pci_device_name(0x10DE, 0x0020), "NV4 [Riva TNT]");
    EXPECT_STREQ(pci_device_name(0x10DE, 0x0110), "NV11 [GeForce2 MX/MX 400]");
    EXPECT_STREQ(pci_device_name(0x1092, 0x9999), "DMD-I0928-1 \"Monster sound\" sound chip");
    EXPECT_STREQ(pci_device_name(0x109E, 0x036C), "Bt879(\?\?) Video Capture");
}

TEST(PciNames, UnknownIdsGiveNull)
{
    EXPECT_EQ(pci_vendor_name(0x0000), nullptr);
    EXPECT_EQ(pci_device_name(0x1002, 0x0001), nullptr); // vendor known, device not
    EXPECT_EQ(pci_device_name(0x0000, 0x5144), nullptr); // vendor not in the table
    EXPECT_EQ(pci_device_name(0x0001, 0x0000), nullptr); // vendor with an empty list
    EXPECT_EQ(pci_device_name(0xFFFF, 0x0000), nullptr); // class lines are not devices
    EXPECT_EQ(pci_device_name(0xFFFF, 0x0300), nullptr);
}

TEST(PciNames, DeviceFFFFIsNeverFound)
{
    // These four vendors do list a device FFFF. Without such rows the loop below would prove
    // nothing about hiding them.
    for (unsigned vid : {0x1014u, 0x1260u, 0x12ABu, 0x3D3Du})
        ASSERT_EQ(vendored_list().at(vid).devices.count(0xFFFF), 1u) << "edition changed: " << std::hex << vid;
    for (unsigned i = 0; i < vendor_ids_count; i++)
        EXPECT_EQ(pci_device_name(vendor_ids[i].id, 0xFFFF), nullptr) << std::hex << vendor_ids[i].id;
}

TEST(PciNames, OnlyTheLowSixteenBitsCount)
{
    // Ids are cut to 16 bits before the lookup: 0x11002 becomes 0x1002, -1 becomes 0xFFFF, and
    // -0x10000 + 0x10DE becomes 0x10DE.
    EXPECT_STREQ(pci_vendor_name(0x11002), "Advanced Micro Devices, Inc. [AMD/ATI]");
    EXPECT_STREQ(pci_vendor_name(-1), "Illegal Vendor ID");
    EXPECT_STREQ(pci_device_name(0x11002, 0x5144), pci_device_name(0x1002, 0x5144));
    EXPECT_STREQ(pci_device_name(0x1002, 0x7FFF5144), pci_device_name(0x1002, 0x5144));
    EXPECT_STREQ(pci_device_name(-0x10000 + 0x10DE, 0x0020), "NV4 [Riva TNT]");
    // -1 becomes device FFFF, which vendor 0x1014 does list, yet the answer is still null.
    EXPECT_EQ(pci_device_name(0x1014, -1), nullptr);
}

} // namespace
