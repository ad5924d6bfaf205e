// The libFuzzer entry of one target; CRAYONBOX_FUZZ_ENTRY names the entry in fuzz_targets.h.
#include "tests/fuzz/fuzz_targets.h"

#ifndef CRAYONBOX_FUZZ_ENTRY
#error "CRAYONBOX_FUZZ_ENTRY must name the fuzz entry"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return CRAYONBOX_FUZZ_ENTRY(data, size);
}
