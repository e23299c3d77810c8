// One set of threads for work that falls into independent parts (the evaluation of
// every used sample): started at its first use, one thread for each core of the machine
// with the caller counted as one, and joined at program exit.
//
// The parts run on the calling thread and the pool's, in no fixed order. Whatever the
// parts compute in a fixed order must therefore be kept per part and combined by the
// caller afterwards.
//
// The pool's threads take the caller's floating-point environment (rounding, the x87's
// precision) for each call, and the flags that the parts raise there are raised on the
// calling thread as well: a check of the flags after the call sees the arithmetic of
// every part, as if the caller had run them all itself.
#pragma once

namespace workpool {

using PartFunction = void (*)(const void* context, int part);

// Calls function(context, i) for each i in 0..count-1, once each, and returns when all
// have returned. With one part, or once the program is ending, the caller runs them all.
// One call at a time: a second caller waits for the first call to end.
void RunParts(int count, PartFunction function, const void* context);

template <typename Part>
void ForEachPart(int count, const Part& part)
{
    RunParts(count, [](const void* context, int i) { (*static_cast<const Part*>(context))(i); }, &part);
}

// The threads that work on a call of more than one part: the pool's and the caller.
// Starts the pool.
int ThreadCount();

}  // namespace workpool
