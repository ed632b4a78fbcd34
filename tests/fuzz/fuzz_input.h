/* SPDX-License-Identifier: LGPL-2.1-or-later */
// Reading a fuzzer's input as a sequence of choices and records: what runs
// out reads as zeros, so every input is a whole case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return used_ >= size_; }
    uint8_t byte()
    {
        return empty() ? 0 : data_[used_++];
    }
    // Fills a plain record from the input.
    template <typename Record>
    void fill(Record &record)
    {
        std::memset(&record, 0, sizeof record);
        const size_t n = size_ - used_ < sizeof record ? size_ - used_ : sizeof record;
        if (n > 0)
            std::memcpy(&record, data_ + used_, n);
        used_ += n;
    }

private:
    const uint8_t *data_;
    size_t size_;
    size_t used_ = 0;
};

}  // namespace fuzzing
