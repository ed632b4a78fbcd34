#include "tools/sorvactl/bash_completion.h"

#include <set>

#include "sim/overrides.h"
#include "sim/presets/presets.h"
#include "tools/sorvactl/command.h"
#include "tools/sorvactl/fourcc_names.h"

namespace sorvactl {

namespace {

std::string words(const std::vector<std::string> &list)
{
    std::string joined;
    for (const std::string &word : list)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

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
    if (value.find('|') != std::string::npos && value.find('[') == std::string::npos) {
        std::vector<std::string> choices;
        size_t start = 0;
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
    if (value.compare(0, 4, "FILE") == 0)
        return "-f";
    return "";
}

}  // namespace

std::string bash_completion()
{
    std::vector<std::string> command_names;
    std::string value_cases;
    std::string option_cases;
    std::set<std::string> seen;
    for (const Command &command : commands()) {
        command_names.push_back(command.name);
        std::vector<std::string> option_names;
        for (const OptionRows *rows : {&command.options, &command.operations})
            for (const Option &row : *rows) {
                option_names.push_back(row.name);
                if (row.alias)
                    option_names.push_back(row.alias);
                if (!row.value || !seen.insert(row.name).second)
                    continue;
                const std::string completion = value_completion(row.value);
                value_cases += std::string("        ") + row.name + ")\n            _sorvactl_reply " +
                               (completion.empty() ? "-W \"\"" : completion) + "\n            return ;;\n";
            }
        option_names.push_back("--help");
        option_cases += std::string("        ") + command.name + ") options=\"" + words(option_names) + "\" ;;\n";
    }
    const std::string commands_list = words(command_names);
    // Presets hold a colon and faults an equals sign, both word breaks of
    // bash: bash-completion's helpers keep such words whole where installed.
    return "# bash completion for sorvactl, written from its command table.\n"
           "_sorvactl_reply()\n"
           "{\n"
           "    COMPREPLY=($(compgen \"$@\" -- \"$cur\"))\n"
           "    if declare -F __ltrim_colon_completions >/dev/null; then __ltrim_colon_completions \"$cur\"; fi\n"
           "}\n"
           "_sorvactl()\n"
           "{\n"
           "    local cur prev options\n"
           "    if declare -F _get_comp_words_by_ref >/dev/null; then\n"
           "        _get_comp_words_by_ref -n := cur prev\n"
           "    else\n"
           "        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    fi\n"
           "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "        _sorvactl_reply -W \"" + commands_list + " help --help --version\"\n"
           "        return\n"
           "    fi\n"
           "    case $prev in\n" + value_cases +
           "    esac\n"
           "    case ${COMP_WORDS[1]} in\n" + option_cases +
           "        help) options=\"" + commands_list + "\" ;;\n"
           "        *) options=\"\" ;;\n"
           "    esac\n"
           "    _sorvactl_reply -W \"$options\"\n"
           "}\n"
           "complete -F _sorvactl sorvactl\n";
}

}  // namespace sorvactl
