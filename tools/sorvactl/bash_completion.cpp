// SPDX-License-Identifier: LGPL-2.1-or-later
#include "tools/sorvactl/bash_completion.h"

#include <set>

#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "tools/sorvactl/command.h"
#include "tools/sorvactl/fourcc_names.h"

namespace sorvactl {

namespace {

// Turns the command table into a bash script whose word lists are fixed when it is written. One
// pass over the commands collects the command names, a case row for each option that takes a
// value, and a case row of options for each command. These rows are then set into a script that
// picks one list by the position of the cursor and lets compgen filter it. Presets, faults and
// FourCC names come from the tables of the simulator and the tool, so the script must be written
// again when one of them changes.
std::string words(const std::vector<std::string> &list)
{
    std::string joined;
    for (const std::string &word : list)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// Joins card and host faults into one list. A fault that must have a number is offered as NAME=,
// and the script looks for that trailing equals sign to leave out the space after the word.
std::string fault_words()
{
    std::vector<std::string> list;
    for (const auto *knobs : {&sorva::sim::card_fault_knobs(), &sorva::sim::host_fault_knobs()})
        for (const sorva::sim::FaultKnob &knob : *knobs)
            list.push_back(std::string(knob.name) + (knob.value_required ? "=" : ""));
    return words(list);
}

// What completes the value of an option, by the name of its value: a
// compgen argument list, or empty when nothing can be offered.
std::string value_completion(const std::string &value)
{
    if (value == "PRESET") {
        std::vector<std::string> names;
        for (const sorva::sim::Preset &preset : sorva::sim::presets())
            names.push_back(preset.name);
        return "-W \"" + words(names) + "\"";
    }
    if (value == "NAME[=N]")
        return "-W \"" + fault_words() + "\"";
    if (value == "CODE") {
        std::vector<std::string> names;
        for (const FourccName &entry : fourcc_names())
            names.push_back(entry.name);
        return "-W \"" + words(names) + "\"";
    }
    // Bars separate choices to be typed as they stand, but a choice with a capital letter is a
    // placeholder and is left out: "on|off|N" offers "on off". A value with a bracket is not
    // split, since its bars may belong to an optional part.
    if (value.find('|') != std::string::npos && value.find('[') == std::string::npos) {
        std::vector<std::string> choices;
        size_t start = 0;
        // For "on|off|N" the start moves from 0 to 3 to 7, taking "on" and "off". The search then
        // finds no bar, and the rest, "N", is added after the loop.
        for (size_t bar; (bar = value.find('|', start)) != std::string::npos; start = bar + 1)
            choices.push_back(value.substr(start, bar - start));
        choices.push_back(value.substr(start));
        std::vector<std::string> literal;
        for (const std::string &choice : choices)
            if (choice.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos)
                literal.push_back(choice);
        return literal.empty() ? "" : "-W \"" + words(literal) + "\"";
    }
    if (value == "DIR")
        return "-d";
    // Compares the first four letters only, so a value whose name goes on after FILE also
    // completes to file names.
    if (value.compare(0, 4, "FILE") == 0)
        return "-f";
    // The option still gets a case row, with an empty list. The script then knows that a value
    // belongs here and offers nothing, instead of falling through to the option names.
    return "";
}

}  // namespace

// The two sets of rows answer different questions: value_cases says what may follow an option,
// whichever command it belongs to, and option_cases says which options a command has.
std::string bash_completion()
{
    std::vector<std::string> command_names;
    std::string value_cases;
    std::string option_cases;
    // Shared by all commands, because the script looks up values by option name alone. When
    // several commands have an option of the same name, the first one in the table decides its
    // values.
    std::set<std::string> seen;
    for (const Command &command : commands()) {
        command_names.push_back(command.name);
        std::vector<std::string> option_names;
        for (const OptionRows *rows : {&command.options, &command.operations})
            for (const Option &row : *rows) {
                option_names.push_back(row.name);
                if (row.alias)
                    option_names.push_back(row.alias);
                // The null test comes first, so an option without a value is not recorded as seen,
                // and a later command may still add a row for the same name with a value.
                if (!row.value || !seen.insert(row.name).second)
                    continue;
                const std::string completion = value_completion(row.value);
                value_cases += std::string("        ") + row.name + ") values=(" + completion + ") ;;\n";
            }
        // The table has no row for --help, so it is added to each command here.
        option_names.push_back("--help");
        option_cases += std::string("            ") + command.name + ") values=(-W \"" + words(option_names) +
                        "\") ;;\n";
    }
    // Used twice in the script: for the first word after the tool's name and for the argument of
    // help. A line ending in a space gets an empty last word, so "sorvactl " counts two words and
    // offers the commands. The cut works on the typed word: with "--x=ab" and an equals sign among
    // the breaks, keep is 4 and the answer "--x=abc" is returned as "abc".
    const std::string commands_list = words(command_names);
    // Presets hold a colon and faults an equals sign, both word breaks of
    // bash (COMP_WORDBREAKS): the words are taken from the line itself, and
    // each answer is cut to the part bash replaces, the part after the last
    // break, so that it completes alike with and without the helpers of the
    // bash-completion package.
    return "# bash completion for sorvactl, written from its command table.\n"
           "\n"
           "# The compgen arguments for the value of option $1 into values; false\n"
           "# when $1 takes none.\n"
           "_sorvactl_values()\n"
           "{\n"
           "    case $1 in\n" + value_cases +
           "        *) return 1 ;;\n"
           "    esac\n"
           "}\n"
           "\n"
           "_sorvactl()\n"
           "{\n"
           "    local line\n"
           "    if [[ -v COMP_LINE ]]; then\n"
           "        line=${COMP_LINE:0:COMP_POINT}\n"
           "    else\n"
           "        # Called by hand with the words only: those up to the cursor's.\n"
           "        line=\"${COMP_WORDS[*]:0:COMP_CWORD+1}\"\n"
           "    fi\n"
           "    local -a words values=()\n"
           "    read -r -a words <<< \"$line\"\n"
           "    [[ -z $line || $line == *[[:space:]] ]] && words+=(\"\")\n"
           "    local count=${#words[@]}\n"
           "    local typed=${words[count-1]} prev=${words[count-2]}\n"
           "    local cur=$typed prefix= command=${words[1]}\n"
           "    if (( count == 2 )); then\n"
           "        values=(-W \"" + commands_list + " help --help --version\")\n"
           "    elif [[ $cur == --*=* ]]; then\n"
           "        prefix=${cur%%=*}=\n"
           "        cur=${cur#*=}\n"
           "        _sorvactl_values \"${prefix%=}\"\n"
           "    elif [[ $prev == -* ]] && _sorvactl_values \"$prev\"; then\n"
           "        :\n"
           "    elif [[ $command == trace && $count == 3 ]]; then\n"
           "        values=(-W \"show diff\")\n"
           "    elif [[ $command == trace && $cur != -* ]]; then\n"
           "        values=(-f)\n"
           "    else\n"
           "        case $command in\n" + option_cases +
           "            help) values=(-W \"" + commands_list + "\") ;;\n"
           "        esac\n"
           "    fi\n"
           "    COMPREPLY=()\n"
           "    (( ${#values[@]} )) || return 0\n"
           "    [[ ${values[0]} == -[fd] ]] && compopt -o filenames 2>/dev/null\n"
           "    local keep=0 i answer\n"
           "    for (( i = 0; i < ${#typed}; i++ )); do\n"
           "        [[ $COMP_WORDBREAKS == *\"${typed:i:1}\"* ]] && keep=$(( i + 1 ))\n"
           "    done\n"
           "    while IFS= read -r answer; do\n"
           "        answer=$prefix$answer\n"
           "        COMPREPLY+=(\"${answer:keep}\")\n"
           "    done < <(compgen \"${values[@]}\" -- \"$cur\")\n"
           "    # A fault's NAME= waits for its number.\n"
           "    if (( ${#COMPREPLY[@]} == 1 )) && [[ ${COMPREPLY[0]} == *= ]]; then\n"
           "        compopt -o nospace 2>/dev/null\n"
           "    fi\n"
           "    return 0\n"
           "}\n"
           "complete -F _sorvactl sorvactl\n";
}

}  // namespace sorvactl
