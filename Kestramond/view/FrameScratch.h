#pragma once

// Storage that one frame's computation borrows and hands back, kept for the life of the process,
// so a frame allocates nothing once it has grown to the ring's size. A borrow made while the
// storage is lent (a computation run inside another) gets storage of its own, so nothing is
// overwritten under a caller. What is kept holds values only, never references. Main thread only.

namespace kestramond {

template <class T>
class FrameScratch {
public:
    // The one process-wide scratch of type T for the caller `Tag`.
    template <class Tag>
    static FrameScratch& shared() {
        static auto* kept = new FrameScratch;  // kept for the life of the process
        return *kept;
    }

    class Lease {
    public:
        explicit Lease(FrameScratch& scratch) : kept_(scratch.lent_ ? nullptr : &scratch) {
            if (kept_) kept_->lent_ = true;
        }
        ~Lease() {
            if (kept_) kept_->lent_ = false;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // Whatever the last borrower left: clear it before use.
        T& operator*() { return kept_ ? kept_->value_ : own_; }
        T* operator->() { return &**this; }

    private:
        FrameScratch* kept_;
        T own_{};
    };

    bool lent() const { return lent_; }

private:
    T value_{};
    bool lent_ = false;
};

}  // namespace kestramond
