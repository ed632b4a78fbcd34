// SPDX-License-Identifier: LGPL-2.1-or-later
// Turns the PCI ID list (pci.ids) into the C++ source of the compiled-in name
// table: vendors sorted by id, each with its own device list sorted by id and
// closed by an end row {0xFFFF, NULL}.  Only vendor and device lines are
// taken; subsystem lines and the device class section are skipped.
//
//   make_pci_id_table <pci.ids> <output.cpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Vendor {
    std::string name;
    std::map<uint16_t, std::string> devices; // sorted by id
};

class ParseError : public std::runtime_error {
public:
    ParseError(const std::string &file, int line, const std::string &what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what)
    {
    }
};

std::optional<uint16_t> hex4(const std::string &s, size_t at)
{
    if (s.size() < at + 4)
        return std::nullopt;
    unsigned value = 0;
    for (size_t i = at; i < at + 4; i++) {
        char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return static_cast<uint16_t>(value);
}

// ASCII spellings of the Latin-1 letters U+00C0 to U+00FF.
const char *const kLatin1Ascii[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y"};

// The name as plain ASCII; a character without an ASCII spelling stops the
// build rather than slipping into the table.
std::string ascii_name(const std::string &utf8, const std::string &file, int line)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); i++) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
                   (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            unsigned cp = (c & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            if (cp < 0xC0 || cp > 0xFF) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", cp);
                throw ParseError(file, line, std::string("no ASCII spelling for ") + hex);
            }
            out += kLatin1Ascii[cp - 0xC0];
            i++;
        } else {
            throw ParseError(file, line, "name is neither ASCII nor a Latin-1 letter in UTF-8");
        }
    }
    return out;
}

std::map<uint16_t, Vendor> parse(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::map<uint16_t, Vendor> vendors;
    Vendor *current = nullptr;
    bool in_class_section = false;
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.compare(0, 2, "C ") == 0) {
            in_class_section = true;
            current = nullptr;
            continue;
        }
        if (line.compare(0, 2, "\t\t") == 0) // subsystem, or a class's programming interface
            continue;
        if (line[0] == '\t') {
            if (in_class_section)
                continue;
            auto id = hex4(line, 1);
            if (!id || line.compare(5, 2, "  ") != 0 || line.size() == 7)
                throw ParseError(path, number, "malformed device line");
            if (!current)
                throw ParseError(path, number, "device line before any vendor");
            if (!current->devices.emplace(*id, ascii_name(line.substr(7), path, number)).second)
                throw ParseError(path, number, "device listed twice");
            continue;
        }
        auto id = hex4(line, 0);
        if (!id || line.compare(4, 2, "  ") != 0 || line.size() == 6)
            throw ParseError(path, number, "malformed vendor line");
        in_class_section = false;
        auto [it, fresh] = vendors.emplace(*id, Vendor{ascii_name(line.substr(6), path, number), {}});
        if (!fresh)
            throw ParseError(path, number, "vendor listed twice");
        current = &it->second;
    }
    return vendors;
}

std::string c_string(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\' || c == '?') // '?' keeps "??x" from reading as a trigraph
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string hex_id(uint16_t id)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", id);
    return buf;
}

std::string edition(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && !line.empty() && line[0] == '#') {
        auto at = line.find("Version:");
        if (at != std::string::npos)
            return line.substr(at + 9);
    }
    return "unknown";
}

std::string table_source(const std::map<uint16_t, Vendor> &vendors, const std::string &ids_edition)
{
    std::ostringstream out;
    out << "/* PCI vendor and device names, generated by make_pci_id_table from pci.ids\n"
        << " * version " << ids_edition << ".  Do not edit. */\n"
        << "#include <stddef.h>\n\n"
        << "#include \"hwaccess/pci_ids/pci_id_table.h\"\n";
    for (const auto &[vid, vendor] : vendors) {
        out << "\nstatic const device_id_s devices_" << hex_id(vid).substr(2) << "[] = {\n";
        // A real device 0xFFFF sorts last, just before the end row.
        for (const auto &[did, name] : vendor.devices)
            out << "    {" << hex_id(did) << ", " << c_string(name) << "},\n";
        out << "    {PCI_ID_LIST_END, NULL},\n};\n";
    }
    out << "\nconst vendor_id_s vendor_ids[] = {\n";
    for (const auto &[vid, vendor] : vendors)
        out << "    {" << hex_id(vid) << ", " << c_string(vendor.name) << ", devices_" << hex_id(vid).substr(2)
            << "},\n";
    out << "};\n\nconst unsigned vendor_ids_count = " << vendors.size() << ";\n";
    return out.str();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_pci_id_table <pci.ids> <output.cpp>\n";
        return 2;
    }
    try {
        const std::string source = table_source(parse(argv[1]), edition(argv[1]));
        const std::string temporary = std::string(argv[2]) + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary);
            out << source;
            if (!out.flush())
                throw std::runtime_error("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), argv[2]) != 0)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception &e) {
        std::cerr << "make_pci_id_table: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
