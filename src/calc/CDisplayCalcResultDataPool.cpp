#include "calc/CDisplayCalcResultData.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// A free list of row-sized blocks, carved from chunks that live as long as the program. The
// program calculates on one thread only.
class RowPool {
public:
    void *Take()
    {
        if (!free_) {
            auto chunk = std::make_unique<Block[]>(kChunkRows);
            for (size_t i = 0; i < kChunkRows; ++i) {
                chunk[i].next = free_;
                free_ = &chunk[i];
            }
            chunks_.push_back(std::move(chunk));
        }
        Block *block = free_;
        free_ = block->next;
        return block;
    }

    void Give(void *memory) noexcept
    {
        auto *block = static_cast<Block *>(memory);
        block->next = free_;
        free_ = block;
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

// Under AddressSanitizer every row goes through the global allocator, so that a use of a
// deleted row is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void *CDisplayCalcResultData::operator new(size_t size)
{
    if (!kPooled || size != sizeof(CDisplayCalcResultData))
        return ::operator new(size); // a derived class: not pooled
    return Pool().Take();
}

void CDisplayCalcResultData::operator delete(void *memory, size_t size) noexcept
{
    if (!memory)
        return;
    if (!kPooled || size != sizeof(CDisplayCalcResultData)) {
        ::operator delete(memory);
        return;
    }
    Pool().Give(memory);
}
