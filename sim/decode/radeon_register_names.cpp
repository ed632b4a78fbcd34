#include "sim/cards/radeon/radeon_register_map.h"
#include "sim/decode/register_table.h"

namespace sorva::sim::decode {

const FamilyTable &radeon_table()
{
    static const FamilyTable table = [] {
        FamilyTable built;
        built.family = "radeon";
        return built;
    }();
    return table;
}

}  // namespace sorva::sim::decode
