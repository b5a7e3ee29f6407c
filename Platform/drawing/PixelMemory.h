#pragma once

// The memory a bitmap's pixels live in. A window or a whole tab drawn at scale 2 is tens of
// megabytes, most of it still transparent when the drawing ends: such a block is taken from the
// system as fresh pages, which come zeroed and are only paid for where something draws, instead of
// written full of zeros first.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::drawing {

// Zeroed memory of `bytes` bytes (none when it cannot be had), given back with `freePixelMemory`
// and the same size.
void* allocatePixelMemory(std::size_t bytes);
void freePixelMemory(void* memory, std::size_t bytes) noexcept;

// Hands out zeroed memory and leaves a value-initialised element as the memory has it, so a
// bitmap made of a size is not written before it is drawn. An element given an explicit value is
// written as usual: growing a bitmap back after it was shrunk needs the value given (`resize(n,
// 0)`), since the words past its end keep what they held.
template <class T>
struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* memory = allocatePixelMemory(n * sizeof(T));
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, std::size_t n) noexcept { freePixelMemory(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) noexcept {
        static_assert(std::is_trivially_default_constructible_v<U>);
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

// One 32-bit word a pixel.
using PixelWords = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

}  // namespace platform::drawing

// Compiled once, in PixelMemory.cpp, at the drawing library's optimisation. Without it a unit
// compiled at -O0 (the test programs') makes, copies and destroys a bitmap through its own copy,
// a few calls for every pixel: a million pixels took 20 ms to make and let go of (1.6 ms at
// -Og), a third of the CPU of the X11 backend's tests, which read the screen many times a
// second. Optimised units still inline what they call.
extern template class std::vector<std::uint32_t, platform::drawing::PixelAllocator<std::uint32_t>>;
