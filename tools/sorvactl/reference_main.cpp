// SPDX-License-Identifier: LGPL-2.1-or-later
// sorvactl_reference: writes the manual page or the bash completion of
// sorvactl from its command table, for the build to install.
//   sorvactl_reference man TEMPLATE OUTPUT
//   sorvactl_reference bash-completion OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/sorvactl/bash_completion.h"
#include "tools/sorvactl/manual_page.h"

namespace {

bool write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "sorvactl_reference: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "man" && argc == 4) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream page_template;
        page_template << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "sorvactl_reference: cannot read %s\n", argv[2]);
            return 1;
        }
        return write_file(argv[3], sorvactl::manual_page(page_template.str())) ? 0 : 1;
    }
    if (what == "bash-completion" && argc == 3)
        return write_file(argv[2], sorvactl::bash_completion()) ? 0 : 1;
    std::fprintf(stderr, "usage: sorvactl_reference man TEMPLATE OUTPUT | bash-completion OUTPUT\n");
    return 2;
}
