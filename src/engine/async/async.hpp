// The async module in one include: Task<T>, TaskCompletionSource<T>, frame-clock waits, WhenAll/WhenAny and
// component-owned routines.
#pragma once

#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "engine/async/task_completion_source.hpp"
#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
