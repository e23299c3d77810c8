#include "model/workpool.h"

#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace workpool {
namespace {

// One call's parts, as the threads that work on it see them.
struct Job {
    int Count = 0;
    PartFunction Function = nullptr;
    const void* Context = nullptr;
    std::fenv_t Environment{};
};

class Pool {
public:
    explicit Pool(int helpers)
    {
        for (int i = 0; i < helpers; ++i) {
            try {
                helpers_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones made do the work
            }
        }
    }

    ~Pool()
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_) {
            helper.join();
        }
    }

    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    int Threads() const { return static_cast<int>(helpers_.size()) + 1; }

    void Run(int count, PartFunction function, const void* context)
    {
        const std::lock_guard<std::mutex> oneCall(callLock_);
        {
            const std::lock_guard<std::mutex> hold(lock_);
            job_ = {count, function, context, {}};
            std::fegetenv(&job_.Environment);
            next_ = 0;
            raised_ = 0;
            open_ = true;
            ++generation_;
        }
        wake_.notify_all();
        Work(job_);
        int raised;
        {
            std::unique_lock<std::mutex> hold(lock_);
            open_ = false;  // a helper that wakes only now finds nothing to join
            done_.wait(hold, [this] { return working_ == 0; });
            raised = raised_;
        }
        if (raised != 0) {
            std::feraiseexcept(raised);
        }
    }

private:
    // Takes parts until none is left.
    void Work(const Job& job)
    {
        for (int i = next_.fetch_add(1); i < job.Count; i = next_.fetch_add(1)) {
            job.Function(job.Context, i);
        }
    }

    void Serve()
    {
        unsigned long long seen = 0;
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [&] { return stopping_ || (open_ && generation_ != seen); });
            if (stopping_) {
                return;
            }
            seen = generation_;
            ++working_;
            const Job job = job_;
            hold.unlock();
            std::fesetenv(&job.Environment);
            std::feclearexcept(FE_ALL_EXCEPT);
            Work(job);
            const int raised = std::fetestexcept(FE_ALL_EXCEPT);
            hold.lock();
            raised_ |= raised;
            if (--working_ == 0) {
                done_.notify_one();
            }
        }
    }

    std::vector<std::thread> helpers_;
    std::mutex callLock_;  // one call at a time
    std::mutex lock_;      // guards what follows but next_
    std::condition_variable wake_;
    std::condition_variable done_;
    Job job_;
    unsigned long long generation_ = 0;  // one more for each call
    bool open_ = false;                  // the call's parts may still be joined
    bool stopping_ = false;
    int working_ = 0;  // helpers working on the current call
    int raised_ = 0;   // the flags they raised
    std::atomic<int> next_{0};  // the next part to take
};

// Set as the program ends: from then on callers run their parts themselves. Both are
// trivially destructible, so they stay readable to the end, whatever is destroyed
// before them (a training run that is still going when the program ends evaluates on
// its worker thread until that thread is joined).
std::atomic<bool> closing{false};
std::atomic<int> callers{0};  // callers between their look at closing and their call's end

std::once_flag started;
Pool* pool = nullptr;

int HelpersWanted()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? static_cast<int>(cores) - 1 : 0;
}

// Joins the pool's threads as the program ends, once every call under way is done.
struct Owner {
    ~Owner()
    {
        closing = true;
        while (callers != 0) {
            std::this_thread::yield();
        }
        delete pool;
        pool = nullptr;
    }
} owner;

Pool& Started()
{
    std::call_once(started, [] { pool = new Pool(HelpersWanted()); });
    return *pool;
}

}  // namespace

void RunParts(int count, PartFunction function, const void* context)
{
    if (count > 1) {
        ++callers;
        if (!closing) {
            Started().Run(count, function, context);
            --callers;
            return;
        }
        --callers;
    }
    for (int i = 0; i < count; ++i) {
        function(context, i);
    }
}

int ThreadCount()
{
    ++callers;
    const int threads = closing ? 1 : Started().Threads();
    --callers;
    return threads;
}

}  // namespace workpool
