#include "calc/CDisplayCalcResultData.h"

#include <memory>
#include <new>
#include <vector>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace {

// A free list of row-sized blocks, carved from chunks that live as long as the program. The
// program calculates on one thread only.
//
// Under AddressSanitizer a block on the free list is poisoned, link included: a use of a
// deleted row is reported as a use of poisoned memory, as the global allocator would report a
// use after free. The pool opens a block only to read or write its link.
class RowPool {
public:
    ~RowPool()
    {
        for (const auto &chunk : chunks_)
            ASAN_UNPOISON_MEMORY_REGION(chunk.get(), kChunkRows * sizeof(Block));
    }

    void *Take()
    {
        if (!free_) {
            auto chunk = std::make_unique<Block[]>(kChunkRows);
            for (size_t i = 0; i < kChunkRows; ++i) {
                chunk[i].next = free_;
                free_ = &chunk[i];
                ASAN_POISON_MEMORY_REGION(&chunk[i], sizeof(Block));
            }
            chunks_.push_back(std::move(chunk));
        }
        Block *block = free_;
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(Block));
        free_ = block->next;
        return block;
    }

    void Give(void *memory) noexcept
    {
        auto *block = static_cast<Block *>(memory);
        block->next = free_;
        free_ = block;
        ASAN_POISON_MEMORY_REGION(block, sizeof(Block));
    }

private:
    union Block {
        Block *next;
        alignas(CDisplayCalcResultData) unsigned char row[sizeof(CDisplayCalcResultData)];
    };
    static constexpr size_t kChunkRows = 1024;
    Block *free_ = nullptr;
    std::vector<std::unique_ptr<Block[]>> chunks_;
};

RowPool &Pool()
{
    static RowPool pool;
    return pool;
}

} // namespace

void *CDisplayCalcResultData::operator new(size_t size)
{
    if (size != sizeof(CDisplayCalcResultData))
        return ::operator new(size); // a derived class: not pooled
    return Pool().Take();
}

void CDisplayCalcResultData::operator delete(void *memory, size_t size) noexcept
{
    if (!memory)
        return;
    if (size != sizeof(CDisplayCalcResultData)) {
        ::operator delete(memory);
        return;
    }
    Pool().Give(memory);
}
