// The generated test registry: every export with its definition and, for the table-driven ones, a
// caller that takes the arguments as arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/command_def.h"

namespace hidctl_test {

struct RegistryEntry {
    const char* name;
    const hidctl::CommandDef* def;  // null for the link exports
    int (*call)(const uint32_t* in, void* const* out);  // null for hand-written exports
    int inCount;
    int outCount;
};

extern const RegistryEntry kRegistry[];
extern const size_t kRegistrySize;

// One export of the sweep: the request for each value set (null: refused), the first value set
// that is sent, and for each reply the result and the out values (0xA5... where untouched).
struct SweepCase {
    const char* name;
    const char* requests[5];
    int firstSentValueSet;
    struct {
        int result;
        uint32_t outs[6];
    } replies[4];
};

}  // namespace hidctl_test
